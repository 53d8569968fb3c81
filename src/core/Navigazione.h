#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {

class Archivio;

class DatiMainForm;
namespace db {
class Table;
}

// Pages of the main window (the navigation bar chooses one).
enum class Pagina { Soggetti, Immobili, RiepilogoImmobile, RiepilogoComune, Ravvedimento, F24, Dichiarazioni, RegistroDocumenti };

// Detail tabs of the declarations page.
enum class SchedaDichiarazione { Dichiarante, Contitolari, Immobili, Annotazioni };

struct CollegamentoNavigazione {
    QString nome;   // item name ("dxNavBar1ItemSOGGETTI")
    QString titolo; // caption ("Dettaglio anagrafica")
    Pagina pagina;
};

struct GruppoNavigazione {
    QString titolo;
    QList<CollegamentoNavigazione> collegamenti;
};

// Groups and links of the navigation bar, in order.
const QList<GruppoNavigazione>& GruppiNavigazione();
const CollegamentoNavigazione& CollegamentoDellaPagina(Pagina pagina);

// Passes of the yearly computation a link runs, in order (lAcconto of each pass): once
// for the summary per property (second instalment), twice for the summary per
// municipality, the F24 page and the late-payment page, none for the other links.
QList<bool> PassateCalcolo(Pagina pagina);

// Runs the passes of PassateCalcolo for the current taxpayer with the after-scroll handler
// of IMMOBILI and the change handlers of COMUNE and SIMPLEINPUT detached; afterwards they
// are attached again and the property scroll handler runs once, also when the
// computation fails (the error then goes on to the caller).
void CalcolaPerCollegamento(DatiMainForm& dati, Pagina pagina);

// Pages that the taxpayer scroll refreshes by clicking their link again.
bool RicalcolaAlloScorrimento(Pagina pagina);

// The taxpayer scroll's ranges: IMMOBILI, DICHIARAZIONI and DOCUMENTI (each when open)
// on the current taxpayer's IDUNICO.
void ImpostaIntervalliSoggetto(DatiMainForm& dati);
// The declaration scroll's ranges: DICHIARANTI, CONTITOLARI, QUADROIMMOBILI, ANNOTAZIONI
// (each when open) on the current declaration's IDUNICO. Nothing when DICHIARAZIONI is closed.
void ImpostaIntervalliDichiarazione(DatiMainForm& dati);
// Trim(COGNOME-RAGSOC + " " + NOME) of the current taxpayer; empty without one.
QString NomeSoggetto(db::Table& soggetti);

// ---- Buttons and actions ----

// The six editing buttons (Appendi, Inserisci, Elimina, Duplica, Sposta in Alto, Sposta in
// Basso) are disabled on the two summary pages and the late-payment page.
bool PulsantiModificaAbilitati(Pagina pagina);

// Visibility of the page-bound actions, by action name. Empty for the pages where the
// editing buttons are disabled (the actions keep their visibility there).
QMap<QString, bool> VisibilitaAzioni(Pagina pagina, SchedaDichiarazione scheda);

// Grid views the operations popup asks about (GrigliaAttiva).
enum class VistaGriglia { Dichiarazioni, Contitolari, QuadroImmobili };

struct StatoVoce {
    bool visibile = true;
    bool abilitata = true;
};

// Items of the operations popup with the action each one runs, in menu order; an empty
// name stands for a separator.
const QStringList& VociPopupOperazioni();

// State of every popup item (by action name) before the popup opens, computed from the
// current page alone: items the page does not decide take the visibility their action has
// on that page (visible for actions that no page hides).
QMap<QString, StatoVoce> StatoPopupOperazioni(Pagina pagina, SchedaDichiarazione scheda,
                                              const std::function<bool(VistaGriglia)>& grigliaAttiva,
                                              bool immobileCorrente);

// ---- Quick search of taxpayers ----

// Positions SOGGETTI for the quick search text: the first taxpayer for an empty text,
// else the first row (in the table's order, within its range and filter) whose
// COGNOME-RAGSOC begins with the text, ignoring case. The text is compared as it is (no
// wildcards). True when a row was found.
bool RicercaVeloce(db::Table& soggetti, const QString& testo);
// The same quick search on any table, by the text field `campo` (municipalities by COMUNE).
bool RicercaVeloce(db::Table& tabella, const QString& campo, const QString& testo);

enum class EsitoTastoRicerca { TestoCambiato, ProssimoControllo, Ignorato };
// A key typed in the taxpayers' grid: Enter (13) moves to the next control; a character
// code of 32 or more (but Delete, 127) is appended to the search text; Backspace (8)
// removes its last character.
EsitoTastoRicerca TastoRicercaVeloce(QString& testo, char16_t codice);

// ---- Help, manual and web pages ----

// Path of `nome` in `cartella`, with the letter case of the file found there (names are
// compared ignoring case); the joined path when there is none.
QString FileInCartella(const QString& cartella, const QString& nome);
// "Help": "help.chm" of the archive's BinPath with the associated program.
void ApriGuida(const Archivio& archivio);
// "Visualizza istruzioni dichiarazione IMU ...": "istruzioni.pdf" of BinPath.
void ApriIstruzioni(const Archivio& archivio);
// Installation settings with the addresses of the maker's pages.
inline constexpr const char* ImpostazionePaginaUltimeNovita = "PaginaUltimeNovita";
inline constexpr const char* ImpostazionePaginaFAQ = "PaginaFAQ";
// Opens an http(s) address in the default browser; an error box when it cannot.
bool ApriPaginaWeb(const QString& indirizzo);

} // namespace vx
