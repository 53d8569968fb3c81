#pragma once
#include "platform/Schema.h"

#include <QString>
#include <array>

namespace vx {

namespace db {
class Table;
}

// In-memory summary of the yearly computation: RIEPILOGO (one row per taxpayer and
// municipality) and DETTAGLIORIEPILOGO (its detail per use description), in "MEMORY".

struct CampoRiepilogo {
    const char* nome;
    db::FieldType tipo;
    int dimensione; // width of strings
    int decimali;   // decimals of the amounts
};

// RIEPILOGO fields in their order. Names follow the kind grammar: kind code, instalment
// digit (none = year, 1 acconto, 2 saldo), "-COMUNE"/"-STATO" for the split kinds, then
// "_NR" (before rounding), "_SANZINT", "_SANZINT_CALCOLO" (late payment), "-IMMOBILI".
inline constexpr std::array<CampoRiepilogo, 131> CampiRIEPILOGO = {{
    {"IDSOGGETTO", db::FieldType::Integer, 0, 0},
    {"COMUNE", db::FieldType::String, 80, 0},
    {"IDUNICO", db::FieldType::AutoInc, 0, 0},
    {"AP", db::FieldType::Decimal, 0, 2},
    {"AP1", db::FieldType::Decimal, 0, 2},
    {"AP2", db::FieldType::Decimal, 0, 2},
    {"FR", db::FieldType::Decimal, 0, 2},
    {"FR1", db::FieldType::Decimal, 0, 2},
    {"FR2", db::FieldType::Decimal, 0, 2},
    {"TA-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TA1-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TA2-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TA-STATO", db::FieldType::Decimal, 0, 2},
    {"TA1-STATO", db::FieldType::Decimal, 0, 2},
    {"TA2-STATO", db::FieldType::Decimal, 0, 2},
    {"AL-COMUNE", db::FieldType::Decimal, 0, 2},
    {"AL1-COMUNE", db::FieldType::Decimal, 0, 2},
    {"AL2-COMUNE", db::FieldType::Decimal, 0, 2},
    {"AL-STATO", db::FieldType::Decimal, 0, 2},
    {"AL1-STATO", db::FieldType::Decimal, 0, 2},
    {"AL2-STATO", db::FieldType::Decimal, 0, 2},
    {"AF-COMUNE", db::FieldType::Decimal, 0, 2},
    {"AF1-COMUNE", db::FieldType::Decimal, 0, 2},
    {"AF2-COMUNE", db::FieldType::Decimal, 0, 2},
    {"AF-STATO", db::FieldType::Decimal, 0, 2},
    {"AF1-STATO", db::FieldType::Decimal, 0, 2},
    {"AF2-STATO", db::FieldType::Decimal, 0, 2},
    {"UP-COMUNE", db::FieldType::Decimal, 0, 2},
    {"UP1-COMUNE", db::FieldType::Decimal, 0, 2},
    {"UP2-COMUNE", db::FieldType::Decimal, 0, 2},
    {"UP-STATO", db::FieldType::Decimal, 0, 2},
    {"UP1-STATO", db::FieldType::Decimal, 0, 2},
    {"UP2-STATO", db::FieldType::Decimal, 0, 2},
    {"DETABPRINC", db::FieldType::Decimal, 0, 4},
    {"DETABPRINC1", db::FieldType::Decimal, 0, 4},
    {"DETABPRINC2", db::FieldType::Decimal, 0, 4},
    {"AP-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"FR-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"TA-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"AL-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"AF-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"UP-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"TOTALE", db::FieldType::Decimal, 0, 2},
    {"TOTALE1", db::FieldType::Decimal, 0, 2},
    {"TOTALE2", db::FieldType::Decimal, 0, 2},
    {"TOTALE-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TOTALE-STATO", db::FieldType::Decimal, 0, 2},
    {"TOTALE1-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TOTALE1-STATO", db::FieldType::Decimal, 0, 2},
    {"TOTALE2-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TOTALE2-STATO", db::FieldType::Decimal, 0, 2},
    {"AP1_NR", db::FieldType::Decimal, 0, 2},
    {"FR1_NR", db::FieldType::Decimal, 0, 2},
    {"TA1-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"TA1-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"AF1-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"AF1-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"AL1-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"AL1-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"AP1_SANZINT", db::FieldType::Decimal, 0, 2},
    {"FR1_SANZINT", db::FieldType::Decimal, 0, 2},
    {"TA1-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"TA1-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AL1-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AL1-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AF1-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AF1-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AP1_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"FR1_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"TA1-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"TA1-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AL1-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AL1-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AF1-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AF1-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    // a memo: the notice lists every refund, however many
    {"AVVISORIMBORSO", db::FieldType::Memo, 0, 0},
    {"AP2_NR", db::FieldType::Decimal, 0, 2},
    {"FR2_NR", db::FieldType::Decimal, 0, 2},
    {"TA2-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"TA2-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"AF2-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"AF2-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"AL2-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"AL2-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"AP2_SANZINT", db::FieldType::Decimal, 0, 2},
    {"FR2_SANZINT", db::FieldType::Decimal, 0, 2},
    {"TA2-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"TA2-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AL2-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AL2-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AF2-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AF2-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"AP2_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"FR2_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"TA2-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"TA2-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AL2-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AL2-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AF2-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"AF2-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"UP1-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"UP2-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"UP1-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"UP2-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"UP1-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"UP1-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"UP1-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"UP1-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"UP2-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"UP2-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"UP2-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"UP2-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"BM-COMUNE", db::FieldType::Decimal, 0, 2},
    {"BM1-COMUNE", db::FieldType::Decimal, 0, 2},
    {"BM2-COMUNE", db::FieldType::Decimal, 0, 2},
    {"BM-STATO", db::FieldType::Decimal, 0, 2},
    {"BM1-STATO", db::FieldType::Decimal, 0, 2},
    {"BM2-STATO", db::FieldType::Decimal, 0, 2},
    {"BM-IMMOBILI", db::FieldType::Integer, 0, 0},
    {"BM1-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"BM1-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"BM1-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"BM1-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"BM1-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"BM1-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"BM2-COMUNE_NR", db::FieldType::Decimal, 0, 2},
    {"BM2-STATO_NR", db::FieldType::Decimal, 0, 2},
    {"BM2-COMUNE_SANZINT", db::FieldType::Decimal, 0, 2},
    {"BM2-STATO_SANZINT", db::FieldType::Decimal, 0, 2},
    {"BM2-COMUNE_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
    {"BM2-STATO_SANZINT_CALCOLO", db::FieldType::String, 80, 0},
}};

// DETTAGLIORIEPILOGO fields in their order.
inline constexpr std::array<CampoRiepilogo, 12> CampiDETTAGLIORIEPILOGO = {{
    {"IDRIEPILOGO", db::FieldType::Integer, 0, 0},
    {"IDUNICO", db::FieldType::AutoInc, 0, 0},
    {"DESCRIZIONE", db::FieldType::String, 110, 0},
    {"ACCONTO", db::FieldType::Decimal, 0, 2},
    {"ACCONTO-COMUNE", db::FieldType::Decimal, 0, 2},
    {"ACCONTO-STATO", db::FieldType::Decimal, 0, 2},
    {"SALDO", db::FieldType::Decimal, 0, 2},
    {"SALDO-COMUNE", db::FieldType::Decimal, 0, 2},
    {"SALDO-STATO", db::FieldType::Decimal, 0, 2},
    {"TOTALE", db::FieldType::Decimal, 0, 2},
    {"TOTALE-COMUNE", db::FieldType::Decimal, 0, 2},
    {"TOTALE-STATO", db::FieldType::Decimal, 0, 2},
}};

// Tax kinds, in the order of rounding and of the refund notice.
enum class TipoImposta { AP, FR, AF, TA, AL, UP, BM };
inline constexpr std::array<TipoImposta, 7> TipiImposta = {TipoImposta::AP, TipoImposta::FR, TipoImposta::AF, TipoImposta::TA,
                                                           TipoImposta::AL, TipoImposta::UP, TipoImposta::BM};
const char* CodiceTipoImposta(TipoImposta tipo);
// AP and FR have the municipal share only: their fields carry no "-COMUNE"/"-STATO".
bool TipoConQuotaStatale(TipoImposta tipo);

enum class Beneficiario { Nessuno, Comune, Stato };
// Name of a RIEPILOGO field: rata 0 = year, 1 = acconto, 2 = saldo.
// NomeCampoRiepilogo(TA, 1, Comune, "_NR") = "TA1-COMUNE_NR"; for AP and FR the
// beneficiary is ignored ("AP2_NR").
QString NomeCampoRiepilogo(TipoImposta tipo, int rata, Beneficiario beneficiario = Beneficiario::Nessuno,
                           const char* suffisso = "");
// "AP-IMMOBILI"...
QString NomeCampoImmobili(TipoImposta tipo);

db::TableDef SchemaRIEPILOGO();
db::TableDef SchemaDETTAGLIORIEPILOGO();

inline constexpr const char* NomeTabellaRiepilogo = "RIEPILOGO";
inline constexpr const char* NomeTabellaDettaglioRiepilogo = "DETTAGLIORIEPILOGO";

// Creates both tables anew in "MEMORY" (dropping earlier ones with their rows) and opens
// the given table objects on them, with the decimal display on every amount field.
void CreaTabelleRiepilogo(db::Table& riepilogo, db::Table& dettaglio);
// The same for callers that open their own table objects afterwards.
void CreaTabelleRiepilogo();
// Creates them only when missing (rows of an earlier run are kept).
void AssicuraTabelleRiepilogo();
// Closes the table objects and drops both tables (end of run).
void EliminaTabelleRiepilogo(db::Table& riepilogo, db::Table& dettaglio);

} // namespace vx
