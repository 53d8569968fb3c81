#pragma once
#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace vx {

// Every action of the main window, registered in one place by name ("ActionAppendi",
// "btnEsci"...), with caption and shortcut. The work of an action is set with
// ImpostaGestore; until then the action is present and does nothing. The work runs through
// EseguiGestore (errors shown, never thrown on).
class RegistroAzioni : public QObject {
    Q_OBJECT
public:
    explicit RegistroAzioni(QWidget* finestra);

    // The action with this name; nullptr when there is none.
    QAction* azione(const QString& nome) const;
    QAction* operator[](const QString& nome) const { return azione(nome); }
    QStringList nomi() const { return m_ordine; }

    void ImpostaGestore(const QString& nome, std::function<void()> gestore);
    bool haGestore(const QString& nome) const;
    // Runs the action's work now (what a click does); false when the action does nothing.
    bool esegui(const QString& nome);

    // True when the key is the shortcut of an enabled action that has work: such keys go
    // to the action even when an editor would take them.
    bool tastoConPrecedenza(const QKeyEvent* e) const;

    // Menu bar "Menu principale" and toolbar "Toolbar" of the main window.
    void costruisciMenu(QMenuBar* barra);
    void costruisciToolbar(QToolBar* barra);
    // Submenu filled with the base texts (letters); empty until the letters fill it.
    QMenu* menuTestiBase() const { return m_menuTesti; }

private:
    QAction* aggiungi(const QString& nome, const QString& titolo, const QKeySequence& tasto = {});

    QWidget* m_finestra;
    QHash<QString, QAction*> m_azioni;
    QHash<QString, std::function<void()>> m_gestori;
    QStringList m_ordine;
    QMenu* m_menuTesti = nullptr;
};

} // namespace vx
