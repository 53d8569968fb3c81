#pragma once
#include "entry/AzioniGriglia.h"
#include "core/ui/ModelloTabella.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace vx {

// A line editor for decimal numbers: a typed "." becomes ",".
class EditDecimale : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// In-place editors of a period grid: a list of the model's items (only those), a decimal
// editor for numbers (with an ellipsis button where one is set), plain text otherwise.
class DelegatoPeriodi : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Ellipsis button of a column's editor; the editor is closed (its text kept) first.
    int colonnaPulsante = -1;
    std::function<void()> pulsante;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modello, const QModelIndex& indice) const override;
};

// The grid of a period dialog over a ModelloTabella: the table's current row follows the
// grid and the grid the table; rows are selected whole, several at a time. A typed text
// that is no value of its column is refused with a message and its cell stays in edit;
// Tab and Shift+Tab go on to the next or previous cell also when an edit has reloaded
// the rows (which takes the editor away from the view).
class GrigliaPeriodi : public QTableView {
    Q_OBJECT
public:
    GrigliaPeriodi(ModelloTabella* modello, QWidget* parent = nullptr);
    // Width that shows every column with its whole header.
    int larghezzaColonne() const;
    // The delegate's editor just created for a cell.
    void editoreAperto(QWidget* editore, const QModelIndex& indice);

    ModelloTabella* modello() const { return m_modello; }
    DelegatoPeriodi* delegato() const { return m_delegato; }
    // Bookmarks of the selected rows, in grid order.
    Segnalibri selezione() const;
    // Selects exactly these rows (by bookmark).
    void seleziona(const Segnalibri& righe);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void reset() override;

protected slots:
    void commitData(QWidget* editore) override;
    void closeEditor(QWidget* editore, QAbstractItemDelegate::EndEditHint suggerimento) override;

private:
    void seguiTabella(int riga);
    bool convalida(QWidget* editore);
    bool rilasciato(QWidget* editore);
    ModelloTabella* m_modello;
    DelegatoPeriodi* m_delegato;
    bool m_daTabella = false;
    // the open editor and its cell (row by bookmark)
    QPointer<QWidget> m_editore;
    qint64 m_segnalibroEditore = 0;
    int m_colonnaEditore = -1;
    bool m_editoreStaccato = false;        // a reset took it from the view
    QList<QPointer<QWidget>> m_rilasciati; // editors a reset took, until they are gone
    bool m_rifiutato = false;              // its text was refused: it stays open
    bool m_inAvviso = false;
};

} // namespace vx
