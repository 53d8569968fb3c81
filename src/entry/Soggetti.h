#pragma once
#include "entry/AzioniGriglia.h"

#include <QString>
#include <QStringList>

namespace vx {

class Archivio;

namespace db {
class Filter;
class Table;
} // namespace db

inline constexpr const char* PersonaFisica = "PERSONA FISICA";
inline constexpr const char* PersonaGiuridica = "PERSONA GIURIDICA";

// ---- Record actions on the taxpayers page ----

// Appendi / Inserisci: a new taxpayer with the current one's NATURA ("PERSONA FISICA" when
// empty or none), "NUOVO SOGGETTO", CALCCODICE on and, when the group filter shows a group
// (item index > 0), that group; posted and current.
void AppendiSoggetto(db::Table& soggetti, int indiceFiltroGruppo, const QString& gruppoFiltro);

// Duplica: after "Duplicare il soggetto selezionato?" (default No), a copy of the current
// taxpayer with copies of its properties (ORDINE = each copy's IDUNICO) and, unless
// simplified, of their periods; in one transaction. The copy is current. True when copied.
bool DuplicaSoggetto(const Archivio& archivio, db::Table& soggetti);

// Elimina: after the question, each selected taxpayer goes with its properties and their
// periods, its extra F24 lines, its document-register rows and then its documents folder.
// Each taxpayer's rows go in one transaction; the folder is deleted once they are gone.
// Declarations and late-payment rows stay (their ids are never given again). True when
// the user confirmed.
bool EliminaSoggetti(const Archivio& archivio, db::Table& soggetti, const Segnalibri& selezione);

// Cascade of one taxpayer without question (see EliminaSoggetti); the taxpayer need not
// be in `soggetti`'s view, `soggetti` may be null (a cursor of its own is used).
void EliminaSoggettoConCollegati(const Archivio& archivio, qint64 idSoggetto, db::Table* soggetti = nullptr);

// ---- After a post or delete ----

// What the window shows after a post or delete on one of the archive tables.
struct LayoutDopoPost {
    enum class Gruppo { Nessuno, Soggetto, Immobile, Dichiarazione, Contitolare, QuadroImmobili, Annotazione };
    Gruppo gruppo = Gruppo::Nessuno;   // the detail group concerned
    bool dettaglioVisibile = false;    // there is a current row
    bool barraNavigazioneAbilitata = false; // SOGGETTI only
    bool dichiarazioniInAlto = false;  // DICHIARAZIONI only: top-aligned (else whole area)
};
LayoutDopoPost CalcolaLayoutDopoPost(db::Table& tabella);

// ---- Groups ----

enum class TipoComboGruppo {
    Editore, // the taxpayer's group editor: an empty first item
    Filtro,  // the group filter: "TUTTI" first
};

struct ElencoGruppi {
    QStringList voci; // items, first item included
    int indice = -1;  // item to select, -1 none
};

// RiempiGruppi: the items of a group combo from the archive's GRUPPI, each description once
// (letter case ignored, as the table's index). When GRUPPI holds a description twice the
// table is rewritten with one row per listed group, in one transaction. `testo` is the
// combo's text and counts only when the combo had items.
ElencoGruppi RiempiGruppi(const Archivio& archivio, TipoComboGruppo tipo, bool aveVoci, const QString& testo);

// The group filter of the taxpayers grid: none for item index <= 0, else GRUPPO = group.
db::Filter FiltroGruppo(int indice, const QString& gruppo);
void ApplicaFiltroGruppo(db::Table& soggetti, int indice, const QString& gruppo);

// "Attribuzione gruppo ai soggetti selezionati" once a group was chosen.
void AttribuisciGruppo(db::Table& soggetti, const Segnalibri& selezione, const QString& gruppo);

// ---- Magic copy and bank data ----

// Tab-separated text of the selected taxpayers (grid order) after a header line; lines end
// with CR LF; TAB, CR and LF inside values become blanks.
QString TestoMagicCopy(db::Table& soggetti, const Segnalibri& selezione);
// Puts that text on the clipboard in use and tells the user so.
void MagicCopySoggetti(db::Table& soggetti, const Segnalibri& selezione);

// The chosen bank (current row of BANCHE) copied into the current taxpayer, posted.
void CopiaBancaInSoggetto(db::Table& banche, db::Table& soggetti);

} // namespace vx
