#pragma once
#include "imports/Zems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::imports {

// The tables of a .ZEMSX archive (a ZIP): the entries whose base name matches
// "SOGGETTI.*" or "IMMOBILI.*" are written flat into `cartella` under their base name.
// An archive with an entry that has an absolute path, a ".." segment or is a link is
// refused whole (ErroreImportazione) before anything is written. Returns the files written.
QStringList EstraiTabelleZemsx(const QString& archivio, const QString& cartella);
QStringList EstraiTabelleZemsx(const QByteArray& archivio, const QString& cartella);

// Reads the persons and properties of a .ZEMSX archive: its tables (our table format,
// SOGGETTI and IMMOBILI) are extracted into `cartellaTemporanea` and removed afterwards.
DatiZems LeggiFileZemsx(const QString& archivio, const QString& cartellaTemporanea);

// CONSISTENZA of a .ZEMSX property: buildings by category from the number, land the area
// in square metres from "ha.aa.ca" (0 unless three numeric parts).
QString ConsistenzaZemsx(const QString& catasto, const QString& categoria, double consistenza, const QString& ettari);

} // namespace vx::imports
