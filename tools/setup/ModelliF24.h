#pragma once
#include <QString>
#include <QTextStream>
#include <QVector>

namespace vx::setup {

// A box of a blank form as its form field gives it: name, page, rectangle in points
// with the origin at the bottom-left corner, comb cells (maxlen).
struct CampoModulo {
    QString nome;
    int pagina = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int celle = 0;
};

// Reads a table written by tools/data/leggi_campi_pdf.py.
QVector<CampoModulo> LeggiCampiModulo(const QString& file);

// Installs the F24 models under SystemPath from the coordinate files of `cartellaDati`:
// MODELLOF24 (modello.pdf with three copies of the slip, POSIZIONI and POSIZIONIMOD) and
// MODELLOF24SEMPLIFICATO (modello.pdf, the slip twice on one page, and POSIZIONI). A
// model file or a table that exists is left alone.
void CreaModelliF24(const QString& cartellaSistema, const QString& cartellaDati, QTextStream& log);

} // namespace vx::setup
