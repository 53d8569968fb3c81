#pragma once
#include "f24/ModelliPdf.h"
#include "f24/ModelloF24.h"

#include <QChar>
#include <QString>

namespace vx::f24 {

// The scripts of the fillable F24's fields, for a decimal separator.
QString ScriptFormatoNumerico(QChar separatore);
QString ScriptFormatoSaldo(QChar separatore);
QString ScriptTastoNumerico();
QString ScriptZeroVuoto();
// "-" for a negative balance, "+" for a positive one, nothing for zero or empty: the
// number is tested, so a balance between 0 and 1 gets its sign too.
QString ScriptSegno(const QString& campoSaldo);

// Field name of a row: VARIABILE + the slip and document numbers, else "CAMPO" + the
// row's place on the page + those numbers (from slip 11 on with a "-" before them, so
// that no two boxes share a name).
QString NomeCampoF24(const Posizione& riga, int posizione, int slip, int documento);

// Creates the form fields of one slip on pages 1 to 3 of its copy of the model, from the
// rows of POSIZIONIMOD with their values, with the scripts, the calculation order
// (each sign after its balance) and NeedAppearances.
void DisegnaCampiF24(pdf::DocumentoPdf& copia, QVector<Posizione>& righe, int slip, int documento,
                     QChar separatore = QLatin1Char(','));

// The slip drawer of the fillable run (StampaModello with `modificabile` and
// POSIZIONIMOD): document number `documento` within a group run, 0 otherwise.
DisegnoSlip DisegnoModificabile(int documento, QChar separatore = QLatin1Char(','));

// ---- The fillable slips of the F24 entry routine ----

// The values of one fillable slip, one a row of POSIZIONIMOD, consuming up to four lines
// from `prossima` on. Amounts with two decimals, `separatore` and no thousands separator.
ValoriModelloF24 CompilaPosizioniModificabile(const AnagraficaF24& anagrafica, const std::vector<LineaIMU>& linee,
                                              size_t& prossima, QChar separatore = QLatin1Char(','));

// The fillable run of the entry routine (VariantiModelloF24::modificabile): the slips of
// the run on the F24 model with form fields, merged, through the documents protocol.
void StampaPDFModificabile(CorsaModelloF24& corsa);

} // namespace vx::f24
