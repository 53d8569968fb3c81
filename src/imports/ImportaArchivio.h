#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace vx {
class Archivio;
}

namespace vx::imports {

// Taxpayers done and to do; returning false stops the import before the next taxpayer.
using ProgressoImportazione = std::function<bool(int fatti, int totale)>;

struct EsitoImportaArchivio {
    int soggetti = 0;   // taxpayers copied
    int immobili = 0;   // properties copied
    bool annullato = false;
    QList<qint64> nuovi; // IDUNICO of the new taxpayers, in order
};

// The old names of municipalities that changed name, with the new ones, in the order
// they are applied.
const QList<QPair<QString, QString>>& RinominheComuni();

// Copies the taxpayers `idSoggetti` of the archive in `cartella` (an earlier edition of
// year `anno`, 2012..2020, or 2021 for another archive of the current layout) with their
// properties and periods into the archive: new ids, old use descriptions converted
// (TABCONVALI and the fixed rename), ends of `anno` moved to 31/12/2021, properties
// flagged SOLATASICONDUTTORE skipped. Each taxpayer with its properties and periods is one
// transaction: an error or a cancel leaves no half-copied taxpayer. Then the old groups
// missing from the archive are added and the municipality renames run over the whole
// property table. The source is only read.
EsitoImportaArchivio ImportaArchivioPrecedente(const Archivio& archivio, const QString& cartella, int anno,
                                              const QList<qint64>& idSoggetti, const ProgressoImportazione& progresso = {});

// The renames over every property of the archive, in one transaction.
void RinominaComuni(const Archivio& archivio);

} // namespace vx::imports
