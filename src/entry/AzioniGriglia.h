#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace vx {

class Archivio;

namespace db {
class Table;
class EventDetach;
}

// The selected rows of a grid, as bookmarks of the table the grid shows (selection order).
using Segnalibri = QList<qint64>;

// A selected row with its 0-based position in the table's current order (the grid's order).
struct RigaSelezionata {
    int posizione = -1;
    qint64 segnalibro = 0;
};

// The selected rows still in the table's view, sorted by their position in the grid.
QList<RigaSelezionata> RigheInOrdine(db::Table& tabella, const Segnalibri& selezione);
// The selected rows in grid order; the current row when nothing is selected.
Segnalibri SelezioneOCorrente(db::Table& tabella, const Segnalibri& selezione);

// Keeps the current row across a walk of the table: the after-scroll handler is detached
// meanwhile and the row is made current again, without a scroll event, at the end.
class PosizioneMantenuta {
public:
    explicit PosizioneMantenuta(db::Table& tabella);
    ~PosizioneMantenuta();
    PosizioneMantenuta(const PosizioneMantenuta&) = delete;
    PosizioneMantenuta& operator=(const PosizioneMantenuta&) = delete;
    // Makes another row the one restored at the end.
    void imposta(qint64 segnalibro) { m_segnalibro = segnalibro; }
    qint64 segnalibro() const { return m_segnalibro; }

private:
    db::Table& m_t;
    qint64 m_segnalibro;
    std::unique_ptr<db::EventDetach> m_scroll;
};

// Deletes the selected rows (the current one when nothing is selected) after the question
// ConfermaOkAnnulla (default Annulla): the one-row text when fewer than 2 rows are
// selected, else the many-rows text; no question when that text is empty. Nothing happens
// without a current row. True when rows were deleted.
bool EliminaSelezionati(db::Table& tabella, const Segnalibri& selezione, const QString& testoMolti,
                        const QString& testoUno);

// Moves the selected rows of an ordered list (IMMOBILI, CONTITOLARI, QUADROIMMOBILI) one
// place up or down by swapping ORDINE with the neighbour, going through the rows in grid
// order (top-down for up, bottom-up for down). Nothing moves when the top-most (bottom-most)
// selected row is already first (last). Siblings sharing an ORDINE are renumbered 1..n in
// grid order first. Returns the rows to select again (their bookmarks).
Segnalibri SpostaSelezionati(db::Table& tabella, const Segnalibri& selezione, bool su);

// Inserts a row before the current one: every sibling from the current row's ORDINE on
// moves down by one, `appendi` adds the new row (posted or left in insert state, current),
// and the new row takes the current row's ORDINE. On an empty list `appendi` runs alone.
void RinumeraDopoAppendi(db::Table& tabella, const std::function<void()>& appendi);

// Deletes every row of the archive's table whose primary index begins with `id`.
void EliminaRigheCollegate(const Archivio& archivio, const QString& nomeTabella, qint64 id);

} // namespace vx
