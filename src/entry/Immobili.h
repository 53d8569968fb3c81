#pragma once
#include "entry/AzioniGriglia.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// The yearly computation for the current taxpayer (lAcconto: first-instalment pass);
// returns the anomaly notices.
using CalcoloFn = std::function<QString(bool lAcconto)>;
// Value of a property from category, farmer flag and cadastral income.
using ValoreFn = std::function<double(const QString& categoria, bool agricoltore, double rendita)>;
// Farm-land exemption code of a municipality for "TERRENI AGRICOLI" (0, 1 or 2).
using EsenzioneTerreniFn = std::function<int(const QString& comune)>;

// Colour of read-only editors, as the program's colour number (hex A6CAF0, that is
// red 240, green 202, blue 166).
inline constexpr unsigned ColoreSolaLettura = 10930928;

inline constexpr const char* AbitazionePrincipale = "ABITAZIONE PRINCIPALE";

// ---- Record actions on the properties page ----

// A new property of the taxpayer: CALCOLO on, "NCEU", simplified input with share 100 and
// reduction "NESSUNA"; posted and current. Unless it is being inserted, ORDINE := IDUNICO.
void AppendiImmobile(db::Table& immobili, qint64 idSoggetto, bool daInserisci = false);
// Inserisci: the new property takes the current one's place (RinumeraDopoAppendi).
void InserisciImmobile(db::Table& immobili, qint64 idSoggetto);
// Duplica: a copy of the current property (ORDINE = its IDUNICO) and, unless simplified,
// of its periods, in one transaction; the copy is current. False without a current row.
bool DuplicaImmobile(const Archivio& archivio, db::Table& immobili);
// A copy of property `idImmobile` (with its periods unless simplified) for taxpayer
// `idSoggetto`, ORDINE = its own IDUNICO; returns the copy's IDUNICO.
qint64 CopiaImmobileConPeriodi(const Archivio& archivio, qint64 idImmobile, qint64 idSoggetto);
// Elimina: after "Eliminare l'immobile selezionato?" / "Eliminare gli immobili
// selezionati?" (OK / Annulla), the selected properties with their periods, in one
// transaction. True when deleted.
bool EliminaImmobili(const Archivio& archivio, db::Table& immobili, const Segnalibri& selezione);

// ---- Property panel ----

struct StatoPannelloImmobile {
    bool terrenoImpAgricoloVisibile = false; // TERRENOIMPAGRICOLO: land register only
    bool porzioneAbPrincVisibile = false;    // PORZIONEABPRINC: any other register
    bool terrenoZaVisibile = false;          // TERRENOZA: land in a partially delimited municipality
    bool calcolaCatDVisibile = false;        // "Calcola valore cat. D"
    bool valoreSolaLettura = false;          // CALCOLO on: read-only, out of tab order, ColoreSolaLettura
    bool periodiVisibili = false;            // SIMPLEINPUT off: period group and use item
    bool semplificatoVisibile = false;       // SIMPLEINPUT on: the two simplified groups
    bool numeroTesteVisibile = false;        // SIMPLETIPO is a main residence
    bool riduzionePercModificabile = false;  // SIMPLERIDUZIONE "ALTRO"
};
// The panel for the current property (register, category, compute switch, simplified
// input, use and reduction reactions together). Without `esenzione` the municipalities
// and rates of the archive's SystemPath are read.
StatoPannelloImmobile CalcolaStatoPannello(const Archivio& archivio, db::Table& immobili,
                                           const EsenzioneTerreniFn& esenzione = {});

// Reduction percentage that goes with a simplified reduction: 0 clears the percentage
// (empty or "NESSUNA"), -1 leaves it ("ALTRO" and unknown texts).
double PercentualeRiduzioneSemplificata(const QString& riduzione);
// SIMPLERIDUZIONE changed in its editor: unless the table is browsing or the reduction is
// "ALTRO", sets (or clears) SIMPLERIDUZIONEPERC (left in edit state).
void ReazioneRiduzioneSemplificata(db::Table& immobili);

// Uses offered for the simplified use: DESCRIZIONE of the municipality's rates in table
// order; `aliquote` stays restricted to that municipality. Empty when the municipality is
// empty or not in `comuni`.
QStringList UsiSemplificati(db::Table& comuni, db::Table& aliquote, const QString& comune);
// Check of a property's municipality before a municipality dialog: the message to show
// (empty when `comuni` is positioned on it).
QString VerificaComuneImmobile(db::Table& comuni, const QString& comune);
// Ellipsis of the municipality: after the check and the question, `cerca`(CODICE, COMUNE)
// looks up the deliberation. COMUNI's position is kept.
void CercaDeliberaComune(db::Table& comuni, const QString& comune,
                         const std::function<void(const QString& codice, const QString& nome)>& cerca);
// Share button of the simplified share: a fraction above 0 becomes SIMPLEQUOTA (percent).
void ImpostaQuotaSemplificata(db::Table& immobili, double frazione);

// "Calcola valore area fabbricabile" / "Calcola valore cat. D": the question; on yes the
// property is in edit with CALCOLO off, ready for the calculator.
bool PreparaCalcoloAreaFabbricabile(db::Table& immobili);
bool PreparaCalcoloCategoriaD(db::Table& immobili);

// ---- Shares and uses of the selected properties ----

// The shares dialog (EseguiProvenienza): period text out, negated property ids in.
using EseguiProvenienzaFn = std::function<bool(QString& testo, const QList<qint64>& ids)>;
// The uses dialog (EseguiUtilizzo): text in and out, common use out, the rates of the
// municipality, negated ids.
using EseguiUtilizzoFn =
    std::function<bool(QString& testo, QString& tipo, db::Table& aliquote, const QList<qint64>& ids)>;

// "Assegna quote di possesso ad immobili selezionati": the dialog for the selected
// properties; when confirmed each gets the share text and a simplified one becomes a
// detailed one (its simplified use turned into a use period). True when confirmed. The
// property scroll reaction is the window's part.
bool AssegnaQuotePossesso(const Archivio& archivio, db::Table& immobili, const Segnalibri& selezione, const EseguiProvenienzaFn& esegui);
// "Assegna periodi di utilizzo ad immobili selezionati": the selected properties must lie in
// one municipality found in `comuni`; `aliquote` is restricted to it while the dialog runs.
bool AssegnaUtilizzo(const Archivio& archivio, db::Table& immobili, const Segnalibri& selezione, db::Table& comuni, db::Table& aliquote,
                     const EseguiUtilizzoFn& esegui);

// ---- Values and order ----

// "Ricalcola valore immobili": after the question, VALORE of every property with CALCOLO on
// (the taxpayer's, or the whole archive's) from its register, category and income.
bool RicalcolaValoreImmobili(const Archivio& archivio, db::Table& immobili, qint64 idSoggetto, bool interoArchivio, const ValoreFn& valore);
// Value of the current row of a properties table as the recomputation gives it.
double ValoreRicalcolato(db::Table& immobili, const ValoreFn& valore);

// "Riordina immobili": the question, then OrdinaImmobiliSoggetto(immobili, true).
bool RiordinaImmobili(db::Table& immobili, const CalcoloFn& calcolo);
// ORDINE 1..n of the rows in the table's current range: with `ordina` by municipality, use
// (TIPO, after a first-instalment computation), register, category and sheet, parcel,
// sub-unit (zero-padded), else by the present ORDINE; ties by IDUNICO.
void OrdinaImmobiliSoggetto(db::Table& immobili, bool ordina, const CalcoloFn& calcolo = {});
// "Riordina mappali": the question, then ORDINE 1..n by municipality, province, register,
// section, zone, sheet, parcel ("/AA" added when it has no "/"), sub-unit, IDUNICO.
bool RiordinaMappali(db::Table& immobili);
// The sort key of the current property for "Riordina mappali".
QString ChiaveRiordinaMappali(db::Table& immobili);

// One-line description of the current property.
QString DescrizioneImmobile(db::Table& immobili);

// The "#" column: 1-based position of a grid row.
inline int NumeroRigaGriglia(int recNo, int indiceRiga, int indiceRigaFocalizzata)
{
    return recNo + indiceRiga - indiceRigaFocalizzata;
}

} // namespace vx
