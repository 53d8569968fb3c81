#pragma once
#include <QString>
#include <QVector>

namespace vx::setup {

// One row of the install data for COMUNI (municipalities and foreign states).
struct RigaComune {
    QString comune;    // name, upper case
    QString provincia; // province abbreviation, "EE" for a foreign state
    QString codice;    // cadastral code: one letter and three digits
    QString cap;       // postal code, may be empty
    QString istat;     // statistical code, empty for foreign states
};

// Reads a UTF-8 file with the header "COMUNE;PROVINCIA;CODICE;CAP;CODICEISTAT" and one
// row of five ";"-separated fields per line (no quoting). Throws vx::Errore naming the file
// and the line on a missing file, a wrong header or a malformed row.
QVector<RigaComune> LeggiComuni(const QString& percorsoCsv);

} // namespace vx::setup
