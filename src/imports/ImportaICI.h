#pragma once
#include "imports/ImportaArchivio.h"

#include <QString>

namespace vx {
class Archivio;
}

namespace vx::imports {

// The use written for a kind of property of the older ICI archive (its TIPO); "" when the
// kind is not one of the known ones.
QString UtilizzoDaTipoICI(const QString& tipo);

// After "Importare tutti i dati presenti nell'archivio di Quadrix.ICI?" (Ok), every
// taxpayer of the ICI archive in `cartella` (tables SOGGETTI and IMMOBILI, read-only) is
// appended with its properties: those owned with a share (DIVENDO > 0, DIVORE > 0) for
// the year (MESIPRIMO <= 0 or MESISECONDO >= 6) of an owner code CODICE of the archive
// (SOGGETTO, matched ignoring case: the first taxpayer of a code takes them). Each gets
// one share period and, for the known kinds, one use period over 2021. Each taxpayer with
// its properties and periods is one transaction. A cancel answer returns an empty result.
EsitoImportaArchivio ImportaArchivioQuadrix(const Archivio& archivio, const QString& cartella,
                                            const ProgressoImportazione& progresso = {});

} // namespace vx::imports
