#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace vx::db {
class Table;
}

namespace vx::f24 {

// The IMU section of the F24 slip: its lines (SEZIONEIMU) built from the computation's
// summary (current year) or from the late-payment tables of a past year, and the value
// sequence of one slip for the coordinate table of the "\MODELLOF24" model. Everything
// here works on plain rows read once from the tables; no widget, no question asked but
// through the callback handed in.

// Kind of run: which texts mark a flag and which amounts the builder takes.
enum TipoF24 { F24Acconto = 0, F24Saldo = 1, F24Unico = 2 };

// One line of SEZIONEIMU.
struct LineaIMU {
    QString codiceComune;  // CODICECOMUNE, cadastral code of the municipality
    QString codiceTributo; // CODICETRIBUTO
    int idUnico = 0;       // insertion order
    bool ravvedimento = false;
    bool variati = false; // never set by the builders
    bool acconto = false;
    bool saldo = false;
    int numeroImmobili = 0;
    double importo = 0;
    double detrazione = 0; // code 3912 only
    QString anno;
    double importoDebito = 0;  // equal to importo when built
    double importoCredito = 0; // entered in the telematic dialog
};

// One RIEPILOGO row as the builder reads it: the municipality and every numeric field by
// name ("AP1", "TA2-STATO_NR", "DETABPRINC1", "AP-IMMOBILI", "TOTALE"...).
struct RigaRiepilogoF24 {
    QString comune;
    QHash<QString, double> valori;
    double valore(const QString& campo) const { return valori.value(campo, 0.0); }
};

// The RAVVOPE row of the taxpayer and municipality.
struct RigaRavvOpeF24 {
    QHash<QString, double> versati; // stem + "_IMPVER" ("AP1_IMPVER"...)
    bool stampaConSaldo = false;    // STAMPACONSALDO
    bool dataVersamento = false;    // ACCONTO_DDIVER holds a date
    double versato(const QString& stem) const { return versati.value(stem + QStringLiteral("_IMPVER"), 0.0); }
};

// The COMUNI row of a municipality.
struct ComuneF24 {
    QString codice;             // CODICE
    double versamentoMinimo = 0; // VERSAMENTOMINIMO
};

// Inputs of the current-year builder for one taxpayer.
struct DatiSezioneIMU {
    int tipo = F24Acconto;
    bool arrotondaRavvedimento = false; // RAVVOPEROUNDED of OPZIONICALCOLO
    bool silent = false;                // the minimum-payment question names the taxpayer
    bool semplificato = false;          // the simplified slip's wording of that question
    QString nomeSoggetto;               // surname-or-firm and name joined by a blank, trimmed
    std::vector<RigaRiepilogoF24> riepilogo; // the taxpayer's rows in table order
    // by the COMUNE text of the riepilogo rows; a missing key is a municipality unknown
    QHash<QString, RigaRavvOpeF24> ravvope;
    QHash<QString, ComuneF24> comuni;
};

// The built lines, in key order (municipality code, tax code, insertion).
struct SezioneIMU {
    std::vector<LineaIMU> linee;
    // A positive State share of goods for sale (BM) was met: it has no tax code and was
    // left out of the lines.
    bool quotaStataleBeniMerce = false;
    // Number of slips: the lines divided by 4 rounded up, -1 when there is none.
    int copie() const;
};

inline constexpr int LineePerModello = 4;
inline constexpr const char* AnnoF24 = "2021";

// The minimum-payment question: the full text to confirm (default No); false skips the
// municipality.
using ChiediMinimoF24 = std::function<bool(const QString& testo)>;

// Text of the minimum-payment question for a municipality (the simplified slip's own
// wording names no taxpayer).
QString TestoVersamentoMinimo(const QString& parteNome, const QString& comune, double minimo);
QString TestoVersamentoMinimoSemplificato(const QString& comune, double minimo);
// Information shown once when a State share of goods for sale was left out.
QString TestoQuotaStataleBeniMerce();

// Current-year builder: lines of every class and share of the instalment, late-payment
// amounts from RAVVOPE, and in the saldo run the late acconto of the municipalities whose
// correction is paid with the saldo. Lines whose amount is 0 or less are left out.
SezioneIMU PreparaSezioneIMU(const DatiSezioneIMU& dati, const ChiediMinimoF24& chiedi);

// Past-year builder on one RIEPILOGO row of a past year and its RAVVOPE row (nullptr when
// none): saldo lines then acconto lines of the six classes with sanctions and interest.
// `comune` nullptr: the municipality is unknown and nothing is built.
SezioneIMU PreparaSezioneIMURavvOpe(const RigaRiepilogoF24& riga, const RigaRavvOpeF24* ravvope, const ComuneF24* comune,
                                    int annoAcconto, int annoSaldo, bool arrotondaRavvedimento);

// Amount of a late line: (F_NR - F_IMPVER) rounded to whole euros + F_SANZINT, or the
// whole sum rounded with RAVVOPEROUNDED.
double ImportoRavvedimento(double nonArrotondato, double versato, double sanzioniInteressi, bool arrotonda);

// ---- One slip's values for the coordinate table ----

// The taxpayer's boxes of the slip (SOGGETTI).
struct AnagraficaF24 {
    QString delega, agenzia, provincia; // DELEGA, AGENZIA, PROVINCIA
    QString codiceFiscale;               // CODFIS
    QString cognome, nome;               // COGNOME-RAGSOC, NOME
    bool persona = true;                 // NATURA "PERSONA FISICA"
    QDate dataNascita;                   // DDINAS
    QString sesso;                       // SESSO
    QString luogoNascita, provinciaNascita; // LDINAS, PDINAS
    QString comuneDomicilio, provinciaDomicilio, indirizzoDomicilio; // residence or registered office
    QString codiceFiscaleCoobbligato, codiceCoobbligato; // CODFISCOOBBLIGATO, CODIDECOOBBLIGATO
    QString iban;                                        // IBAN
};

// One call of ImpostaValore: the text and the number of per-character rows (0: one row
// with the whole text).
struct ValorePosizione {
    QString testo;
    int righe = 0;
    bool operator==(const ValorePosizione&) const = default;
};

struct ValoriModelloF24 {
    std::vector<ValorePosizione> valori; // in the rows' order
    double totale = 0;                   // the slip's IMPORTO total
    double detrazioni = 0;
};

// Flag texts of a line: "X", or "Yes" in the fillable run.
enum class SegniF24 { Stampa, Modificabile };

// The values of one slip, consuming up to four lines from `prossima` on (advanced past
// the lines written).
ValoriModelloF24 CompilaPosizioni(const AnagraficaF24& anagrafica, const std::vector<LineaIMU>& linee, size_t& prossima,
                                  SegniF24 segni = SegniF24::Stampa);

// Whole euros (truncated towards zero) and cents of an amount rounded to cents.
QString EuroF24(double importo);
QString CentesimiF24(double importo);

// The heading on page 1 ("SCADENZA DEL 16 GIUGNO 2021"...); empty for the single payment
// and for late payments of past years.
QString IntestazioneF24(int tipo, bool ravvOpe);
// Fixed title of the output ("F24 - ACCONTO 2021"...).
QString TitoloF24(int tipo);

// ---- Reading the rows from the tables ----

// Every numeric field of the current RIEPILOGO row.
RigaRiepilogoF24 LeggiRigaRiepilogoF24(db::Table& riepilogo);
// The current RAVVOPE row.
RigaRavvOpeF24 LeggiRigaRavvOpeF24(db::Table& ravvope);
// The current SOGGETTI row.
AnagraficaF24 LeggiAnagraficaF24(db::Table& soggetti);
// Surname-or-firm and name joined by a blank, trimmed.
QString NomeSoggettoF24(db::Table& soggetti);

// The builder's inputs for a taxpayer: its RIEPILOGO rows (IDSOGGETTO = idSoggetto, in
// table order), their RAVVOPE rows (idSoggetto, COMUNE) and their COMUNI rows.
DatiSezioneIMU LeggiDatiSezioneIMU(db::Table& riepilogo, db::Table& ravvope, db::Table& comuni, qint64 idSoggetto,
                                   int tipo, bool arrotondaRavvedimento);

} // namespace vx::f24
