#pragma once
#include <QString>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// Tax year of the program.
inline constexpr int AnnoImposta = 2021;

// In-memory copies of the share periods (PROVENIENZA) and use periods (UTILIZZO) of one
// property: a table of "MEMORY" with the columns and indexes of the archive table, named
// after the table object (the archive table's name when the object has none).

// Drops the object's previous copy, copies the property's rows of the archive's PROVENIENZA
// into a new copy and opens it on the object (primary index).
void CaricaProvenienza(const Archivio& archivio, db::Table& copia, qint64 idImmobile);
// Replaces the property's rows of PROVENIENZA with the rows of the copy (when it is open),
// in one transaction: on failure the stored periods stay as they were. Every saved row
// belongs to `idImmobile`.
void SalvaProvenienza(const Archivio& archivio, db::Table& copia, qint64 idImmobile);
void CaricaUtilizzo(const Archivio& archivio, db::Table& copia, qint64 idImmobile);
void SalvaUtilizzo(const Archivio& archivio, db::Table& copia, qint64 idImmobile);

// Copies the periods of property `sorgente` to property `destinazione`, replacing its own.
void CopiaProvenienza(const Archivio& archivio, qint64 destinazione, qint64 sorgente);
void CopiaUtilizzo(const Archivio& archivio, qint64 destinazione, qint64 sorgente);

// Closes the copy and drops its table.
void EliminaCopiaPeriodi(db::Table& copia);

} // namespace vx
