#pragma once
#include <QString>
#include <QTextStream>
#include <QVector>

namespace vx::setup {

// A box of the declaration's model: one row of its coordinate table.
struct CasellaDichiarazione {
    QString nome;       // NOMECAMPO
    QString etichetta;  // printed above the box
    int parte = 1;      // page of the copy
    double colonna = 0; // left edge, mm
    double riga = 0;    // the line the text sits on, mm from the top
    double dim = 0;     // width, mm
    int font = 4;       // Helvetica
    int punti = 8;
    QString giustifica = QStringLiteral("SINISTRA");
};

// The 169 boxes of one copy, in the order of the declaration's values (page 1 first).
QVector<CasellaDichiarazione> CaselleDichiarazione();

// SystemPath + "/DICHIARAZIONE": "dichiarazioneIMU-1.pdf" and "dichiarazioneIMU-2.pdf" (one
// copy of two A4 pages each, drawn from the boxes) and their POSIZIONI. Files and rows
// already there are kept.
void CreaModelliDichiarazione(const QString& cartellaSistema, QTextStream& log);

} // namespace vx::setup
