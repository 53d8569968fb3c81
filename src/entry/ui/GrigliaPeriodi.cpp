/*
 * Runs a grid over a table model and the in-place editors of its cells, keeping the table's
 * position and the grid's current row in step. An editor announces itself through editoreAperto
 * when it is created; its text then goes through commitData, which validates it, and setModelData,
 * which stores it. Storing can reload the rows and call reset while the editor is still open.
 * closeEditor therefore depends on the flags left by the earlier steps: refused, taken by a reset,
 * or ordinary. Bookmarks identify rows throughout, because row numbers may change in a reload.
 */
#include "entry/ui/GrigliaPeriodi.h"
#include "core/ui/Gestori.h"

#include "platform/Formati.h"
#include "platform/Messaggi.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

namespace vx {

using Tipo = ColonnaPeriodo::Tipo;

void EditDecimale::keyPressEvent(QKeyEvent* e)
{
    // Ctrl and Alt combinations go to the base class, so shortcuts that contain a dot are not
    // turned into typed text.
    if (e->text() == QLatin1String(".") && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        insert(QString(Formati::SeparatoreDecimale));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

QWidget* DelegatoPeriodi::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& indice) const
{
    // The index must belong directly to a ModelloTabella; with another model no editor is opened.
    const auto* m = qobject_cast<const ModelloTabella*>(indice.model());
    if (!m)
        return nullptr;
    const ColonnaGriglia& c = m->colonne().at(indice.column());
    // The view creates editors inside its viewport, so the grid is the parent of the parent.
    auto* griglia = parent ? qobject_cast<GrigliaPeriodi*>(parent->parentWidget()) : nullptr;
    if (c.tipo == Tipo::Elenco) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->addItems(m->voci);
        if (griglia)
            griglia->editoreAperto(combo, indice);
        return combo;
    }
    QLineEdit* edit = c.tipo == Tipo::Numero ? new EditDecimale(parent) : new QLineEdit(parent);
    edit->setFrame(false);
    if (indice.column() == colonnaPulsante && pulsante) {
        QAction* a = edit->addAction(QStringLiteral("..."), QLineEdit::TrailingPosition);
        a->setText(QStringLiteral("..."));
        a->setToolTip(QStringLiteral("Calcola percentuale"));
        auto* self = const_cast<DelegatoPeriodi*>(this);
        Collega(a, &QAction::triggered, edit, [self, edit] {
            // Commit comes before close so that the typed text reaches the model before the
            // button's action reads it.
            emit self->commitData(edit);
            emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
            // after the editor has gone
            QTimer::singleShot(0, self, [self] {
                if (self->pulsante)
                    self->pulsante();
            });
        });
    }
    if (griglia)
        griglia->editoreAperto(edit, indice);
    return edit;
}

void DelegatoPeriodi::setEditorData(QWidget* editor, const QModelIndex& indice) const
{
    const QString testo = indice.data(Qt::EditRole).toString();
    // A text missing from the list gives index -1, an empty choice that setModelData leaves
    // unwritten.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(testo));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(testo);
}

void DelegatoPeriodi::setModelData(QWidget* editor, QAbstractItemModel* modello, const QModelIndex& indice) const
{
    QString testo;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() < 0)
            return;
        testo = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        testo = edit->text();
    }
    // Unchanged text is not written, so merely opening and leaving a cell starts no edit on the
    // table.
    if (testo == indice.data(Qt::EditRole).toString())
        return;
    modello->setData(indice, testo, Qt::EditRole);
}

GrigliaPeriodi::GrigliaPeriodi(ModelloTabella* modello, QWidget* parent)
    : QTableView(parent), m_modello(modello), m_delegato(new DelegatoPeriodi(this))
{
    setModel(modello);
    setItemDelegate(m_delegato);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // every header whole; the last column takes what is left
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    Collega(modello, &ModelloTabella::rigaCorrenteCambiata, this, &GrigliaPeriodi::seguiTabella);
    // Connected after setModel, which installs a new selection model. The m_daTabella test stops a
    // move that came from the table from being sent back to it.
    Collega(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& corrente) {
        if (m_daTabella || !corrente.isValid() || m_modello->aggiornando())
            return;
        db::Table& t = m_modello->tabella();
        const qint64 b = m_modello->segnalibro(corrente.row());
        if (t.active() && t.bookmark() != b && t.bookmarkValid(b))
            t.gotoBookmark(b);
    });
}

void GrigliaPeriodi::seguiTabella(int riga)
{
    if (riga < 0 || riga >= m_modello->rowCount())
        return;
    m_daTabella = true;
    // The column is kept, so only the row changes when the table moves.
    const int colonna = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(m_modello->index(riga, colonna),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_daTabella = false;
}

Segnalibri GrigliaPeriodi::selezione() const
{
    QList<int> righe;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        righe << i.row();
    // selectedRows promises no order. Rows are sorted as numbers before becoming bookmarks: rows
    // picked as 4, 1 come out as 1, 4.
    std::sort(righe.begin(), righe.end());
    Segnalibri s;
    for (int r : righe)
        s << m_modello->segnalibro(r);
    return s;
}

void GrigliaPeriodi::seleziona(const Segnalibri& righe)
{
    selectionModel()->clearSelection();
    for (qint64 b : righe) {
        // A bookmark that no longer has a row is skipped. The current index is not touched, so the
        // table stays where it is.
        const int r = m_modello->riga(b);
        if (r >= 0)
            selectionModel()->select(m_modello->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void GrigliaPeriodi::wheelEvent(QWheelEvent* e)
{
    // the wheel moves the current row and leaves it the only selected one
    const int delta = e->angleDelta().y();
    if (delta == 0 || m_modello->rowCount() == 0) {
        QTableView::wheelEvent(e);
        return;
    }
    const int attuale = currentIndex().isValid() ? currentIndex().row() : 0;
    // One row per wheel event, whatever the size of delta. With 5 rows and row 4 current,
    // scrolling down gives clamp(5, 0, 4) = 4.
    const int nuova = std::clamp(attuale + (delta > 0 ? -1 : 1), 0, m_modello->rowCount() - 1);
    selectionModel()->setCurrentIndex(m_modello->index(nuova, std::max(0, currentIndex().column())),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    e->accept();
}

int GrigliaPeriodi::larghezzaColonne() const
{
    // Room for the vertical scroll bar is counted even when it is not showing.
    int w = 2 * frameWidth() + verticalHeader()->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int i = 0; i < horizontalHeader()->count(); ++i)
        w += horizontalHeader()->sectionSizeHint(i);
    return w;
}

void GrigliaPeriodi::editoreAperto(QWidget* editore, const QModelIndex& indice)
{
    m_editore = editore;
    // The flags below are cleared because they may still describe the previous editor.
    m_segnalibroEditore = m_modello->segnalibro(indice.row());
    m_colonnaEditore = indice.column();
    m_editoreStaccato = false;
    m_rifiutato = false;
}

void GrigliaPeriodi::reset()
{
    // an edit posts and reloads every row: the view lets go of the open editor
    if (m_editore) {
        // The released editor can still send commit and close signals before it is destroyed, so
        // it is remembered in order to recognise them.
        m_editoreStaccato = true;
        m_rilasciati << m_editore;
    }
    QTableView::reset();
}

bool GrigliaPeriodi::rilasciato(QWidget* editore)
{
    // A QPointer becomes null when its widget is destroyed; those entries are dropped here, so the
    // list does not grow.
    m_rilasciati.removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget>& e : m_rilasciati)
        if (e == editore)
            return true;
    return false;
}

bool GrigliaPeriodi::convalida(QWidget* editore)
{
    // A combo box passes unchecked, since it offers only the model's items.
    auto* edit = qobject_cast<QLineEdit*>(editore);
    if (!edit || m_colonnaEditore < 0 || m_colonnaEditore >= m_modello->colonne().size())
        return true;
    QVariant v;
    if (ModelloTabella::Leggi(m_modello->colonne().at(m_colonnaEditore).tipo, edit->text(), v))
        return true;
    // Showing the message takes the focus from the editor, which may ask for commit and close
    // again; this flag makes both return at once.
    m_inAvviso = true;
    MostraErrore(QStringLiteral("'%1' non è un valore valido").arg(edit->text().trimmed()));
    m_inAvviso = false;
    return false;
}

void GrigliaPeriodi::commitData(QWidget* editore)
{
    if (m_inAvviso || rilasciato(editore))
        return; // a message is showing, or the view has let go of the editor already
    if (editore == m_editore && !convalida(editore)) {
        // Tab and Enter send a close right after the commit; the flag tells closeEditor to ignore
        // that one.
        m_rifiutato = true;
        editore->setFocus();
        return;
    }
    QTableView::commitData(editore);
}

void GrigliaPeriodi::closeEditor(QWidget* editore, QAbstractItemDelegate::EndEditHint suggerimento)
{
    if (m_inAvviso)
        return;
    if (m_rifiutato && editore == m_editore) {
        m_rifiutato = false; // what was typed stays in the cell's editor
        if (editore)
            editore->setFocus();
        return;
    }
    // The ordinary case: the view still owns the editor, or this is an older editor than the one
    // now recorded.
    if (!(m_editoreStaccato && editore == m_editore)) {
        if (rilasciato(editore))
            return; // taken by a reset, already dealt with
        QTableView::closeEditor(editore, suggerimento);
        if (editore == m_editore)
            m_editore = nullptr;
        return;
    }
    // The reset has taken the editor: go on from the cell that was edited, as the view would.
    m_editore = nullptr;
    m_editoreStaccato = false;
    setFocus(Qt::OtherFocusReason);
    // The bookmark is turned into a row only now, after the reload. If the record has no row any
    // more, the index is invalid and editing ends here.
    const QModelIndex da = m_modello->index(m_modello->riga(m_segnalibroEditore), m_colonnaEditore);
    if (!da.isValid())
        return;
    selectionModel()->setCurrentIndex(da, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // moveCursor starts from the current index, which is why the edited cell was made current
    // first. Other hints leave the user on that cell.
    QModelIndex verso;
    if (suggerimento == QAbstractItemDelegate::EditNextItem)
        verso = moveCursor(MoveNext, Qt::NoModifier);
    else if (suggerimento == QAbstractItemDelegate::EditPreviousItem)
        verso = moveCursor(MovePrevious, Qt::NoModifier);
    if (!verso.isValid())
        return;
    selectionModel()->setCurrentIndex(verso, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (verso.flags() & Qt::ItemIsEditable)
        edit(verso);
}

} // namespace vx
