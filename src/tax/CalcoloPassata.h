#pragma once
#include "platform/Schema.h"
#include "tax/Riepilogo.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vx {

class FonteAliquote;

// The yearly computation of one taxpayer as a function of plain data: the properties with
// their periods and what the last first-instalment pass left, the rates already read.
// CalcolaPassata fills the properties' monthly and yearly figures, the summary rows with
// their detail lines and the warnings; reading and writing the tables is the caller's.
namespace calcolo {

inline constexpr int AnnoImposta = 2021;

// How a property's yearly parameters are shown: constant over the year, varying by month,
// or nothing held in January to June (first-instalment pass only).
enum class Modalita { Annuale, Mensile, Esclusa };
// "A", "M", "X".
QString CodiceModalita(Modalita m);

// The tax kind of a use description: begins with "ABITAZIONE PRINCIPALE" AP, is the rural
// buildings' use FR, a goods-for-sale use BM, the category D use UP, begins with "AREE
// FABBRICABILI" AF, begins with "TERRENI AGRICOLI" TA, anything else AL.
TipoImposta TipoDiUso(const QString& uso);

// Splits an amount in cents over parts in proportion to weights; the cents left by the
// rounding go to the largest remainders (ties to the earlier part), so the parts add up
// exactly. With no weight the whole amount goes to the first part.
std::vector<qint64> Ripartisci(qint64 cent, const std::vector<double>& pesi);

// Exempt part of the farm-land base of a professional farmer.
double QuotaEsenteTerreni(double base);

using Num = std::optional<double>;

// The value a column holds once written (decimal columns keep their scale).
struct Precisione {
    db::FieldType tipo = db::FieldType::Float;
    int scala = 0;
    double operator()(double v) const;
    Num operator()(const Num& v) const { return v ? Num((*this)(*v)) : Num(); }
};

// Storage precision of the columns the computation passes its figures through.
struct Precisioni {
    Precisione quota, aliquota, detrazioni, riduzione, imponibile, lorda, detUsate, netta, acconto, teste;
    Precisione imponibileAnno, imposta, imposta1, imposta2, esente1, detUsateAnno, detPrimo, detSecondo;
    Precisione dettaglio, riepilogo2, riepilogo4;
};

struct Possesso {
    double quota = 0;
    QDate acquisto, vendita;
};

struct Utilizzo {
    QString uso;
    QDate dal, al;
    Num riduzione, teste;
};

struct Mese {
    Num quota, aliquota, detrazioni, riduzione, imponibile, lorda, detUsate, netta, acconto, teste;
    QString tipo, tipoAcc;
};

using Tipi = std::array<bool, 7>; // by TipoImposta

// One property of the taxpayer through a pass.
struct Immobile {
    // read
    QString comune, catasto, categoria;
    double valore = 0;
    bool terrenoImp = false, terrenoZA = false, accontoAli2021 = false, porzione = false, daNonConteggiare = false,
         esenteAcconto = false, esenteSaldo = false, simpleInput = false;
    double simpleQuota = 0, simpleRiduzione = 0;
    QString simpleTipo;
    int simpleTeste = 0;
    std::vector<Possesso> possessi; // stored periods (not used with the simplified input)
    std::vector<Utilizzo> usi;
    // left by the last first-instalment pass
    std::array<Num, 13> accontoPrec{};
    std::array<QString, 13> tipoAccPrec{};
    double imposta1Prec = 0, esente1Prec = 0, detPrimoPrec = 0;

    // computed
    std::array<Mese, 13> mesi{}; // 1..12
    bool contato = true;
    Tipi tipi{};
    bool ritardoUltimo = false; // late flag of the property's last period row
    bool porzioneSpenta = false;
    QString tipo;
    Modalita modalita = Modalita::Mensile;
    double imposta = 0, imposta1 = 0, imposta2 = 0, esente1 = 0;
    double detUsate = 0, detPrimo = 0, detSecondo = 0, imponibile = 0;
};

struct Linea {
    QString descrizione;
    double acconto = 0, accontoComune = 0, accontoStato = 0;
    double saldo = 0, saldoComune = 0, saldoStato = 0;
    double totale = 0, totaleComune = 0, totaleStato = 0;
};

struct Importi {
    double k1[2] = {}, k2[2] = {}, k[2] = {}; // [0] municipality, [1] State
};

// One RIEPILOGO row: a municipality of the taxpayer.
struct RigaRiepilogo {
    QString comune;
    std::array<int, 7> conteggi{}; // by TipoImposta
    double totale = 0, totale1 = 0, totale2 = 0, det = 0, det1 = 0, det2 = 0;
    double totaleComune = 0, totaleStato = 0, totale1Comune = 0, totale1Stato = 0, totale2Comune = 0, totale2Stato = 0;
    std::vector<int> immobili; // positions in the taxpayer's list
    std::vector<Linea> linee;  // in the order they were met
    QHash<QString, int> lineaDi;
    std::array<Importi, 7> tipi{}; // by TipoImposta
    double nr1[7][2] = {}, nr2[7][2] = {};
    QString avviso;

    int linea(const QString& descrizione);
};

// One pass over the taxpayer's properties, in the order of IMMOBILI.
struct Passata {
    bool acconto = true;
    std::vector<Immobile> immobili;

    // results
    std::vector<RigaRiepilogo> righe; // in the order the municipalities were met
    QString avvisi;                   // the warnings text, missing rates included
    QString erroriAliquote;           // missing-rate lines
};

// Computes the pass. The rates of every municipality of the properties are looked up in
// `aliquote` (read beforehand by the caller, so that nothing is read here).
void CalcolaPassata(Passata& p, FonteAliquote& aliquote, const Precisioni& precisioni);

} // namespace calcolo
} // namespace vx
