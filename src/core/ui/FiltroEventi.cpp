/*
 * Changes how keys, the wheel, focus exits and hints behave throughout the application by seeing
 * events before the widgets do. eventFilter sorts them by type and passes Enter, the dot, the
 * wheel and focus exits to private methods; a result of true stops the event there. The lookup
 * helpers climb from a widget through its parents up to the window, since the focus often sits on
 * an inner part of an editor. installa must run before corrente can return the filter, and the
 * main window then supplies the shortcut test and the context of the field commands.
 */
#include "core/ui/FiltroEventi.h"

#include "core/ComandiCampo.h"
#include "core/ui/EditoreComando.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

namespace vx {

namespace {

// Set by installa and cleared by the destructor of that same object, so corrente does not return a
// destroyed filter.
FiltroEventiModulo* g_filtro = nullptr;

// The data-aware editor a widget belongs to (the widget itself or one of its parents, up
// to its window).
InterfacciaEditoreDati* EditoreDati(QWidget* w, QWidget** editore = nullptr)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // The cast is tried before the window check below, so a window that is itself a data
        // editor still counts. `editore` is written only on success; callers initialise it
        // themselves.
        if (auto* ed = dynamic_cast<InterfacciaEditoreDati*>(p)) {
            if (editore)
                *editore = p;
            return ed;
        }
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// The widget carrying the hint: the widget itself or one of its parents.
QWidget* ConHint(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // isValid tells a property that was set from one that was not: a hint set to an empty text
        // also ends the climb.
        if (p->property(ProprietaHint).isValid())
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// A default button that is hidden or disabled does not count, so in such a dialog Enter moves the
// focus like elsewhere.
bool DialogoConPredefinito(QWidget* finestra)
{
    if (!qobject_cast<QDialog*>(finestra))
        return false;
    for (QPushButton* b : finestra->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible() && b->isEnabled())
            return true;
    return false;
}

bool EditoreDecimale(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // The nearest data editor decides alone: a decimal spin box inside an editor whose field
        // is not decimal gives false.
        if (auto* ed = dynamic_cast<InterfacciaEditoreDati*>(p))
            return (ed->tipoEditore() == TipoEditore::TestoDB || ed->tipoEditore() == TipoEditore::PulsanteDB) && ed->campoDecimale();
        if (p->property(ProprietaDecimale).toBool())
            return true;
        if (qobject_cast<QDoubleSpinBox*>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

QString TestoComponente(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    // For other widgets the "text" property is read by name; a widget without one yields an empty
    // string.
    return w->property("text").toString();
}

} // namespace

// The hint goes to the private property, where ConHint looks for it, and to Qt's own tooltip and
// status tip. eventFilter later holds those two back when the text is a field command.
void ImpostaHint(QWidget* widget, const QString& hint)
{
    if (!widget)
        return;
    widget->setProperty(ProprietaHint, hint);
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

QString HintDi(const QWidget* widget)
{
    if (!widget)
        return {};
    const QVariant v = widget->property(ProprietaHint);
    // The tooltip is the fallback for widgets whose hint was not set through ImpostaHint.
    return v.isValid() ? v.toString() : widget->toolTip();
}

void SelezionaProssimoControllo(QWidget* w)
{
    if (!w)
        return;
    // A Tab sent to the window moves the focus on from its focused control, whatever that
    // control does with Tab itself.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w->window(), &tab);
}

FiltroEventiModulo::FiltroEventiModulo(QObject* parent) : QObject(parent) {}

FiltroEventiModulo::~FiltroEventiModulo()
{
    // Destroying an instance that was not installed must leave the registered one in place.
    if (g_filtro == this)
        g_filtro = nullptr;
}

FiltroEventiModulo* FiltroEventiModulo::corrente()
{
    return g_filtro;
}

void FiltroEventiModulo::installa()
{
    if (m_installato)
        return;
    m_installato = true;
    g_filtro = this;
    qApp->installEventFilter(this);
}

void FiltroEventiModulo::impostaPrecedenza(QWidget* finestra, std::function<bool(const QKeyEvent*)> tastoConPrecedenza)
{
    // A later call replaces the earlier window and test. The window is held by a QPointer, so once
    // it is destroyed the test, which may capture it, is no longer called.
    m_finestraPrecedenza = finestra;
    m_tastoConPrecedenza = std::move(tastoConPrecedenza);
}

void FiltroEventiModulo::impostaContestoComandi(QObject* proprietario, const ContestoComandi& contesto)
{
    m_proprietarioContesto = proprietario;
    m_contesto = contesto;
}

bool FiltroEventiModulo::eventFilter(QObject* oggetto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (!w)
            return false;
        auto* e = static_cast<QKeyEvent*>(evento);
        return invio(w, e) || punto(w, e);
    }
    // Qt sends this event to the focused widget before trying the shortcuts; a widget that accepts
    // it gets the key as ordinary input instead.
    case QEvent::ShortcutOverride: {
        auto* w = qobject_cast<QWidget*>(oggetto);
        auto* e = static_cast<QKeyEvent*>(evento);
        if (w && m_finestraPrecedenza && m_tastoConPrecedenza && w->window() == m_finestraPrecedenza
            && m_tastoConPrecedenza(e)) {
            e->ignore(); // the editor does not take it: the action's shortcut runs
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        return rotella(oggetto, evento);
    case QEvent::FocusOut: {
        auto* w = qobject_cast<QWidget*>(oggetto);
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Switching window, opening a popup or entering the menu bar takes the focus away for a
        // while without the user having left the editor, so the field commands do not run.
        if (w && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && motivo != Qt::MenuBarFocusReason)
            uscita(w);
        return false;
    }
    case QEvent::ToolTip: {
        auto* w = qobject_cast<QWidget*>(oggetto);
        return w && HintComandoCampo(w->toolTip());
    }
    case QEvent::StatusTip:
        return HintComandoCampo(static_cast<QStatusTipEvent*>(evento)->tip());
    default:
        return false;
    }
}

bool FiltroEventiModulo::invio(QWidget* w, QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // Shift is not in the mask, so Shift+Enter moves the focus too.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // A key press the focused widget ignores is offered to its parents and passes through this
    // filter again; this check stops a second move.
    if (w != QApplication::focusWidget())
        return false;
    QWidget* finestra = w->window();
    if (finestra->windowType() == Qt::Popup || qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
        return false;
    if (DialogoConPredefinito(finestra))
        return false;
    SelezionaProssimoControllo(w);
    return true;
}

bool FiltroEventiModulo::punto(QWidget* w, QKeyEvent* e)
{
    if (e->text() != QLatin1String(".") || !EditoreDecimale(w))
        return false;
    // The comma event re-enters the filter, but its text is "," and so it reaches the editor:
    // typing 1.5 gives 1,5. Testing the text above covers the keypad dot as well.
    QKeyEvent virgola(QEvent::KeyPress, Qt::Key_Comma, e->modifiers(), QStringLiteral(","), e->isAutoRepeat(), ushort(e->count()));
    QCoreApplication::sendEvent(w, &virgola);
    return true;
}

bool FiltroEventiModulo::rotella(QObject* oggetto, QEvent* evento)
{
    auto* viewport = qobject_cast<QWidget*>(oggetto);
    if (!viewport)
        return false;
    // Wheel events over a view arrive at its viewport, so the view is the parent. Popup views,
    // such as the open list of a combo box, keep normal scrolling.
    auto* vista = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
    if (!vista || vista->viewport() != viewport || vista->window()->windowType() == Qt::Popup
        || vista->property(ProprietaRotellaLibera).toBool())
        return false;
    const int delta = static_cast<QWheelEvent*>(evento)->angleDelta().y();
    if (delta == 0)
        return false;
    // Griglia is also a QTableView, so it must be tested before the general table branch. The size
    // of delta does not matter: one event moves one row, whether it carries 120 or 240.
    if (auto* g = qobject_cast<Griglia*>(vista)) {
        EseguiGestore([&] { g->rotella(delta); });
    } else if (auto* albero = qobject_cast<QTreeView*>(vista)) {
        const QModelIndex i = delta > 0 ? albero->indexAbove(albero->currentIndex()) : albero->indexBelow(albero->currentIndex());
        if (i.isValid()) {
            albero->setCurrentIndex(i);
            albero->scrollTo(i);
        }
    } else if (qobject_cast<QTableView*>(vista) && vista->model()) {
        const QModelIndex c = vista->currentIndex();
        // With no current index the row is -1: turning down gives 0, the first row, while turning
        // up gives -2 and is rejected by the range check.
        const int riga = c.row() + (delta > 0 ? -1 : 1);
        vista->clearSelection();
        if (riga >= 0 && riga < vista->model()->rowCount())
            vista->setCurrentIndex(vista->model()->index(riga, std::max(c.column(), 0)));
        if (vista->currentIndex().isValid() && vista->selectionModel())
            vista->selectionModel()->select(vista->currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else {
        return false;
    }
    // Accepted even at the first or last row, so the view does not scroll instead.
    evento->accept();
    return true;
}

void FiltroEventiModulo::uscita(QWidget* w)
{
    QWidget* portatore = ConHint(w);
    if (!portatore)
        return;
    const QString hint = HintDi(portatore);
    if (ComandiDelHint(hint).isEmpty())
        return;
    QWidget* editoreWidget = nullptr;
    // The data editor may sit above the widget carrying the hint; the larger of the two is what
    // the new focus is compared with.
    InterfacciaEditoreDati* ed = EditoreDati(portatore, &editoreWidget);
    // focus moving between the parts of one editor is not an exit
    if (QWidget* nuovo = QApplication::focusWidget(); nuovo && nuovo != w && (editoreWidget ? editoreWidget : portatore)->isAncestorOf(nuovo))
        return;
    EseguiGestore([&] {
        EditoreComando e;
        e.hint = hint;
        if (ed) {
            // The typed text goes to the field first, so that the commands read the new value.
            ed->aggiornaCampo();
            e.tipo = ed->tipoEditore();
            e.tabella = ed->tabellaEditore();
            e.solaLettura = ed->tabellaSolaLettura();
        } else if (auto* riga = qobject_cast<QLineEdit*>(portatore)) {
            e.tipo = TipoEditore::Testo;
            // Guarded pointers let the two callbacks cope with an editor or window that is
            // destroyed while the commands run.
            QPointer<QLineEdit> editore(riga);
            e.impostaTesto = [editore](const QString& t) {
                if (editore)
                    editore->setText(t);
            };
            e.testoComponente = [finestra = QPointer<QWidget>(riga->window())](const QString& nome, QString& testo) {
                QWidget* c = finestra ? finestra->findChild<QWidget*>(nome) : nullptr;
                if (!c)
                    return false;
                testo = TestoComponente(c);
                return true;
            };
        } else {
            // A hint carrier that is neither a data editor nor a line edit has no text to work on.
            return;
        }
        // Once the owner of the context is gone its pointers must not be used, so an empty context
        // is passed.
        ExitComandiHint(e, m_proprietarioContesto ? m_contesto : ContestoComandi{});
    });
}

} // namespace vx
