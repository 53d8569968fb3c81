#include "entry/ui/GrigliaPeriodi.h"
#include "core/ui/Gestori.h"

#include "platform/Formati.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

namespace vx {

using Tipo = ColonnaPeriodo::Tipo;

void EditDecimale::keyPressEvent(QKeyEvent* e)
{
    if (e->text() == QLatin1String(".") && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        insert(QString(Formati::SeparatoreDecimale));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

QWidget* DelegatoPeriodi::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& indice) const
{
    const auto* m = qobject_cast<const ModelloTabella*>(indice.model());
    if (!m)
        return nullptr;
    const ColonnaGriglia& c = m->colonne().at(indice.column());
    if (c.tipo == Tipo::Elenco) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->addItems(m->voci);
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
            emit self->commitData(edit);
            emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
            // after the editor has gone
            QTimer::singleShot(0, self, [self] {
                if (self->pulsante)
                    self->pulsante();
            });
        });
    }
    return edit;
}

void DelegatoPeriodi::setEditorData(QWidget* editor, const QModelIndex& indice) const
{
    const QString testo = indice.data(Qt::EditRole).toString();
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
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    Collega(modello, &ModelloTabella::rigaCorrenteCambiata, this, &GrigliaPeriodi::seguiTabella);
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
    const int nuova = std::clamp(attuale + (delta > 0 ? -1 : 1), 0, m_modello->rowCount() - 1);
    selectionModel()->setCurrentIndex(m_modello->index(nuova, std::max(0, currentIndex().column())),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    e->accept();
}

} // namespace vx
