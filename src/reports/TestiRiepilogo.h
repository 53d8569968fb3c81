#pragma once
#include "tax/CodiciTributo.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vx {

// ---- Texts of the payment summary, written alike by its report and its spreadsheet ----

// "1,06" stays, "0,50" becomes "0,5", "10,00" becomes "10,0".
QString TestoAliquotaBreve(double valore, int decimali = 2);
// The property's kind text of a use description.
QString TestoTipoImmobile(const QString& tipo, const QString& categoria);

// Title of the summary's file: "\RIEPILOGO VERSAMENTI - ACCONTO 2021" or "... - SALDO 2021".
QString TitoloRiepilogoVersamenti(bool lAcconto);

namespace riepilogo {

// Fixed texts, in UTF-8.
inline constexpr const char* TitoloTesta = "Riepilogo Calcoli IMU Anno 2021";
inline constexpr const char* TitoloVersamenti = "Riepilogo dei versamenti";
inline constexpr const char* AvvisoDelibera =
    "*** DELIBERA COMUNALE IMU ANNO 2021 NON PRESENTE IN ARCHIVIO - CALCOLO IMU EFFETTUATO "
    "SULLA BASE DELLE ALIQUOTE 2020 ***";
inline constexpr const char* NotaDetrazioni =
    "\u00B9 Detrazioni: il primo numero indica il numero di soggetti che beneficiano della "
    "detrazione per abitazione principale";
inline constexpr const char* NotaConcordato =
    "* Aliquota IMU ridotta al 75% per immobili locati a canone concordato (Legge 160/2019, art. 1, comma 760)";
// The use (the beginning of a TIPO) whose rate is marked "* " and explained by NotaConcordato.
inline constexpr const char* UsoConcordato = "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98";
inline constexpr const char* TitoloRavvedimento = "Sanzioni ed interessi da aggiungere a seguito di ravvedimento operoso";

inline constexpr std::array<const char*, 12> Mesi{"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                                  "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
// Captions of a monthly table's columns.
inline constexpr std::array<const char*, 9> ColonneMensili{"Mese",     "Tipo",       "Quota",      "Riduzione", "Imponibile",
                                                           "Aliquota", "Imp. lorda", "Detrazioni", "Imp. netta"};
// The summary by use: its groups of columns and the columns of each group.
inline constexpr std::array<const char*, 3> GruppiPerUso{"ACCONTO", "SALDO", "TOTALE"};
inline constexpr std::array<const char*, 3> PartiPerUso{"Comune", "Stato", "TOTALE"};
// The summary by tax code: its instalment columns and their due dates.
inline constexpr std::array<const char*, 3> RatePerTributo{"1\u00AA rata", "2\u00AA rata", "Totale"};
inline constexpr std::array<const char*, 3> ScadenzePerTributo{"16 giugno", "16 dicembre", ""};

inline QString Utf8(const char* utf8) { return QString::fromUtf8(utf8); }

// The head of a municipality's section: "Comune di " + the name as the summary row has it,
// followed by " (" + the cadastral code + ")" when the municipality was found.
QString IntestazioneComune(const QString& comune, const std::optional<QString>& codice);
// The municipality of a summary row as COMUNI names it (without the late-payment mark).
QString NomeComune(const QString& comune);
// "Tel. ", " Fax " and " Cell. " with the numbers that are set; empty when none is.
QString Contatti(const QString& telefono, const QString& fax, const QString& cellulare);

// The F24 lines of the summary by tax code, which are also the late-payment items, in
// their order: the tax codes' table, with each line's description.
using LineaTributo = CodiceTributoVoce;
inline constexpr const auto& LineeTributo = CodiciTributo;

QString Codice(const LineaTributo& l);
// The line's yearly field ("TA-COMUNE") and an instalment's ("TA2-COMUNE", "AP1").
QString CampoAnnuale(const LineaTributo& l);
QString CampoRata(const LineaTributo& l, int rata);
// The amount fields an instalment's total adds up, in the order they are added: every
// kind's, the State share of "BM" included.
QStringList CampiTotaleRata(int rata);

} // namespace riepilogo

} // namespace vx
