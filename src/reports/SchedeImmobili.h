#pragma once
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <functional>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// ---- Property worksheet of one taxpayer ----

// The worksheet of the taxpayer current in `soggetti`: one row per property of `immobili`
// (ranged on that taxpayer, in its order), the municipality's code from `comuni`. The
// property table is back on its row afterwards.
report::Documento BrogliaccioImmobili(db::Table& soggetti, db::Table& immobili, db::Table& comuni,
                                      const QString& ragioneSociale, const QDate& oggi);

// Writes it as "BROGLIACCIO IMMOBILI.PDF" in the taxpayer's documents folder (with the
// taxpayer's name when AddNomeAStampe is on), opens and registers it. Returns the file.
QString EseguiStampaBrogliaccioImmobili(const Archivio& archivio, db::Table& soggetti, db::Table& immobili,
                                        db::Table& comuni, db::Table* documenti = nullptr);

// ---- Property worksheet of the whole archive ----

// Progress of a whole-archive run: called after each taxpayer (done, of all); false
// stops the run.
using ProgressoStampa = std::function<bool(int fatti, int totale)>;

// Every taxpayer of the archive (primary-index order) with its properties, shaded every
// other row, then a closing page of tax by municipality. Reads its own cursors of the
// archive. Empty optional when the progress stopped the run.
std::optional<report::Documento> BrogliaccioImmobiliFull(const Archivio& archivio, const QDate& oggi,
                                                         const ProgressoStampa& progresso = {});

// Writes it as "BROGLIACCIO IMMOBILI (IMU DOVUTA).PDF" in the documents folder of the
// taxpayer `idSoggettoCorrente`, opens it, registers nothing. The progress window shows
// the taxpayers and can stop the run: then nothing is written and the result is empty.
QString EseguiStampaBrogliaccioImmobiliFull(const Archivio& archivio, qint64 idSoggettoCorrente);

} // namespace vx
