/*
 * Shows a table's records as a grid and keeps the grid's current row and the table's current
 * record in step. Moves of the table arrive at seguiTabella and moves in the grid at seguiGriglia;
 * the flags m_daTabella and m_daGriglia stop one from answering the other. The selection is
 * separate from the current row, so after a move it has to be set again with
 * SelezionaRigaFocalizzata. The free functions at the end find the grid that holds the focus.
 */
#include "core/ui/Griglia.h"

#include "core/ui/Gestori.h"
#include "core/ui/ModelloTabella.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>

namespace vx {

Griglia::Griglia(const QString& nome, QWidget* parent) : QTableView(parent), m_testoVuoto(QString::fromUtf8(TestoGrigliaVuota))
{
    setObjectName(nome);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void Griglia::impostaModello(ModelloTabella* modello)
{
    // Row changes of the former model must no longer move this grid.
    if (m_modello)
        disconnect(m_modello, nullptr, this, nullptr);
    m_modello = modello;
    setModel(modello);
    if (!modello)
        return;
    for (int c = 0; c < modello->colonne().size(); ++c)
        if (const int w = modello->colonne()[c].larghezza; w > 0)
            setColumnWidth(c, w);
    Collega(modello, &ModelloTabella::rigaCorrenteCambiata, this, &Griglia::seguiTabella);
    // setModel gives the view a new selection model, so this connection has to come after it.
    Collega(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& corrente, const QModelIndex&) { seguiGriglia(corrente); });
    // The table may already stand on a record; the grid takes that position without waiting for
    // the next move.
    seguiTabella(modello->rigaCorrente());
}

void Griglia::seguiTabella(int riga)
{
    // When the move began in the grid, its current row is already right, and setting it again
    // would disturb the user's selection.
    if (m_daGriglia || !m_modello)
        return;
    m_daTabella = true;
    if (riga < 0) {
        selectionModel()->clear();
    } else {
        // The current column is kept across records; it is -1 without a current index, hence the
        // floor of 0.
        const int colonna = std::max(currentIndex().column(), 0);
        const QModelIndex i = m_modello->index(riga, colonna);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    }
    m_daTabella = false;
}

void Griglia::seguiGriglia(const QModelIndex& corrente)
{
    // aggiornando() covers changes of the current row that come from the model's own update and
    // not from the user.
    if (m_daTabella || !m_modello || !corrente.isValid() || m_modello->aggiornando())
        return;
    const qint64 segno = m_modello->segnalibro(corrente.row());
    db::Table& t = m_modello->tabella();
    // A bookmark of 0 stands for no record. The comparison avoids moving a table that is already
    // there.
    if (!segno || !t.active() || t.bookmark() == segno)
        return;
    m_daGriglia = true;
    // EseguiGestore keeps an error inside, so the flag below is reset even when the move fails;
    // left at true, it would stop the grid from following the table.
    EseguiGestore([&] { t.gotoBookmark(segno); });
    m_daGriglia = false;
}

void Griglia::SelezionaRigaFocalizzata()
{
    QItemSelectionModel* sel = selectionModel();
    if (!sel)
        return;
    // Clearing the selection leaves the current index as it was, so the focused row can still be
    // read afterwards.
    sel->clearSelection();
    const QModelIndex i = currentIndex();
    if (i.isValid())
        sel->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QList<int> Griglia::righeSelezionate() const
{
    QList<int> righe;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedRows())
            righe << i.row();
    // selectedRows promises no order, so the rows are sorted; segnalibriSelezionati relies on this
    // for its own order.
    std::sort(righe.begin(), righe.end());
    return righe;
}

QList<qint64> Griglia::segnalibriSelezionati() const
{
    QList<qint64> segni;
    if (m_modello)
        for (int r : righeSelezionate())
            segni << m_modello->segnalibro(r);
    return segni;
}

void Griglia::selezionaSegnalibri(const QList<qint64>& segnalibri)
{
    QItemSelectionModel* sel = selectionModel();
    if (!sel || !m_modello)
        return;
    QItemSelection selezione;
    // Bookmarks without a row are skipped. The whole set is applied in one step, and since the
    // current index does not change, the table stays on its record.
    for (qint64 s : segnalibri)
        if (const int r = m_modello->riga(s); r >= 0)
            selezione.select(m_modello->index(r, 0), m_modello->index(r, m_modello->columnCount() - 1));
    sel->select(selezione, QItemSelectionModel::ClearAndSelect);
}

void Griglia::impostaTestoVuoto(const QString& testo)
{
    m_testoVuoto = testo;
    viewport()->update();
}

void Griglia::rotella(int delta)
{
    if (delta == 0)
        return;
    clearSelection();
    if (m_modello) {
        // With a model the table moves, not the grid: the new position comes back through
        // seguiTabella.
        db::Table& t = m_modello->tabella();
        if (t.active()) {
            if (delta > 0)
                t.prior();
            else
                t.next();
        }
    } else if (model()) {
        const int riga = currentIndex().row() + (delta > 0 ? -1 : 1);
        if (riga >= 0 && riga < model()->rowCount())
            setCurrentIndex(model()->index(riga, std::max(currentIndex().column(), 0)));
    }
    // Needed even when no row changed, because the selection was cleared above.
    SelezionaRigaFocalizzata();
}

void Griglia::paintEvent(QPaintEvent* e)
{
    // The base class paints first, so the text lies over the empty grid, 8 pixels in from the
    // edges.
    QTableView::paintEvent(e);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_testoVuoto);
}

void Griglia::keyPressEvent(QKeyEvent* e)
{
    bool gestito = false;
    // If the owner's handler fails, gestito stays false and the grid treats the key as usual.
    if (gestoreTasti)
        EseguiGestore([&] { gestito = gestoreTasti(e); });
    if (gestito) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void Griglia::contextMenuEvent(QContextMenuEvent* e)
{
    emit menuRichiesto(e->globalPos());
    e->accept();
}

void Griglia::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit doppioClic();
}

void SelezionaRigaFocalizzata(Griglia* griglia)
{
    if (griglia)
        griglia->SelezionaRigaFocalizzata();
}

Griglia* GrigliaFocalizzata()
{
    // The focus may be on an in-place editor inside the grid, so the parents are searched up to
    // the window.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* g = qobject_cast<Griglia*>(w))
            return g;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool GrigliaAttiva(const QString& nomeGriglia)
{
    Griglia* g = GrigliaFocalizzata();
    return g && (nomeGriglia.isEmpty() || g->objectName() == nomeGriglia);
}

} // namespace vx
