#pragma once
#include "platform/Table.h"

#include <QString>
#include <QVector>

namespace vx {

// Revaluation coefficients of the book values of category D buildings by year
// (decree of 07/05/2021); 1982 stands for every year up to 1982.
constexpr int PrimoAnnoSC = 1982;
constexpr int UltimoAnnoSC = 2021;
double CoefficienteSC(int anno);

struct ValoreSC {
    QVector<double> prodotti; // one per year, PrimoAnnoSC first
    double valore = 0;
};

// Products of the book values SC<year> of the current property and their sum, written
// into VALORE (the row is put in edit state and left there; the value is not rounded).
ValoreSC CalcolaValoreSC(db::Table& immobili);

// Building land: VALORE = SUPMQ x VALOREMQ when both are not zero, else VALORE is kept.
// The row is put in edit state and left there.
void CalcolaValoreAree(db::Table& immobili);

// One line of the monthly parameters view.
struct ParametriMese {
    QString mese;   // GENNAIO ... DICEMBRE
    QString quota;  // empty when 0 or less
    QString tipo;
    QString teste;  // empty when 0
};
QVector<ParametriMese> ParametriMensili(db::Table& immobili);

} // namespace vx
