#pragma once
#include "core/ComandiCampo.h"
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace vx {

// The behaviour shared by every window, as one application-wide event filter:
// - Enter moves to the next control of the window in tab order (not on buttons, not in
//   popups, not in dialogs with a default button, which Enter presses; Ctrl+Enter passes);
// - "." typed in an editor bound to a decimal field, or in a plain decimal spin editor,
//   becomes the decimal separator ",";
// - the mouse wheel on a grid moves one record and leaves only the focused row selected;
// - leaving an editor runs the field commands of its hint;
// - field-command hints are shown neither as tooltips nor as status texts;
// - the main window's action shortcuts take precedence over those of its editors.
class FiltroEventiModulo : public QObject {
    Q_OBJECT
public:
    explicit FiltroEventiModulo(QObject* parent = nullptr);
    ~FiltroEventiModulo() override;

    // Installs the filter on the application (once).
    void installa();

    // The window whose shortcuts win, and the test telling whether a key is one of them.
    void impostaPrecedenza(QWidget* finestra, std::function<bool(const QKeyEvent*)> tastoConPrecedenza);

    // What the field commands read (the archive, the municipalities cursor), for as long as
    // `proprietario` (the window they belong to) lives.
    void impostaContestoComandi(QObject* proprietario, const ContestoComandi& contesto);

    bool eventFilter(QObject* oggetto, QEvent* evento) override;

    // The single instance in use (nullptr before installa).
    static FiltroEventiModulo* corrente();

private:
    bool invio(QWidget* w, QKeyEvent* e);
    bool punto(QWidget* w, QKeyEvent* e);
    bool rotella(QObject* oggetto, QEvent* e);
    void uscita(QWidget* w);

    QPointer<QWidget> m_finestraPrecedenza;
    std::function<bool(const QKeyEvent*)> m_tastoConPrecedenza;
    QPointer<QObject> m_proprietarioContesto;
    ContestoComandi m_contesto;
    bool m_installato = false;
};

// A view with this property set keeps the ordinary wheel scrolling (the navigation bar).
inline constexpr const char* ProprietaRotellaLibera = "vxRotellaLibera";

// Moves the focus to the control after `w` in its window's tab order.
void SelezionaProssimoControllo(QWidget* w);

} // namespace vx
