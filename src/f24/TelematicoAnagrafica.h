#pragma once
#include "f24/Telematico.h"

#include <QDate>

namespace vx::db {
class Table;
}

namespace vx::f24 {

// The taxpayer's data of the payment from the current SOGGETTI row: the fiscal domicile
// is the residence of a person and the registered office of a company, the sex its first
// letter, the IBAN without blanks; the payment date is `oggi`.
AnagraficaTelematica PreparaAnagrafica(db::Table& soggetti, const QDate& oggi);

// The intermediary from the current INTERMEDIARIOF24 row.
SoggettoTelematico CaricaIntermediario(db::Table& intermediari);

} // namespace vx::f24
