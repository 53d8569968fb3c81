/*
 * Computes the VALORE of a property and prepares its monthly parameters for display. The two
 * calculations read fields of the current row and write the result back without posting, so the
 * caller decides whether to post or cancel; ParametriMensili only reads.
 */
#include "entry/Calcolatori.h"
#include "core/Routines.h"
#include "platform/Formati.h"

namespace vx {

double CoefficienteSC(int anno)
{
    static const double coeff[] = {3.21, 3.04, 2.86, 2.68, 2.50, 2.32, 2.14, 2.05, 1.96, 1.87,  // 1982-1991
                                   1.84, 1.82, 1.79, 1.73, 1.68, 1.63, 1.59, 1.57, 1.54, 1.49,  // 1992-2001
                                   1.46, 1.41, 1.36, 1.29, 1.25, 1.22, 1.18, 1.13, 1.12, 1.11,  // 2002-2011
                                   1.07, 1.05, 1.04, 1.04, 1.04, 1.04, 1.03, 1.02, 1.01, 1.01}; // 2012-2021
    // The bounds also protect the array index, which is the distance from PrimoAnnoSC: 1982 reads
    // entry 0 and 2021 entry 39. Changing either constant requires the table to keep exactly one
    // entry per year.
    if (anno < PrimoAnnoSC || anno > UltimoAnnoSC)
        return 0;
    return coeff[anno - PrimoAnnoSC];
}

ValoreSC CalcolaValoreSC(db::Table& immobili)
{
    ValoreSC r;
    immobili.edit();
    // With 1000 in SC1982 and 1000 in SC2021 the products are 3210 and 1010, and VALORE becomes
    // 4220. A product is kept for every year, zero included, so the index in `prodotti` always
    // maps to a year.
    for (int anno = PrimoAnnoSC; anno <= UltimoAnnoSC; ++anno) {
        const double p = immobili[QStringLiteral("SC%1").arg(anno)].asFloat() * CoefficienteSC(anno);
        r.prodotti << p;
        r.valore += p;
    }
    immobili["VALORE"] = r.valore;
    return r;
}

void CalcolaValoreAree(db::Table& immobili)
{
    immobili.edit();
    const double mq = immobili["SUPMQ"].asFloat();
    const double valoreMq = immobili["VALOREMQ"].asFloat();
    if (mq != 0 && valoreMq != 0)
        immobili["VALORE"] = mq * valoreMq;
}

QVector<ParametriMese> ParametriMensili(db::Table& immobili)
{
    QVector<ParametriMese> righe;
    for (int m = 1; m <= 12; ++m) {
        const QString n = QString::number(m);
        const db::Field quota = immobili["QUOTA" + n];
        const double q = quota.asFloat();
        const int teste = immobili["NUMEROTESTE" + n].asInteger();
        // a floating field has no scale of its own: shares are shown with two decimals
        const int decimali = quota.type() == db::FieldType::Decimal ? quota.scale() : 2;
        righe.push_back({MaiuscoleAZ(NomeMese(m)), q > 0 ? Formati::numero(q, decimali) : QString(),
                         immobili["TIPO" + n].asString(), teste > 0 ? QString::number(teste) : QString()});
    }
    return righe;
}

} // namespace vx
