#pragma once

#include <QString>

#include <initializer_list>

class QAction;
class QLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace vx {

// A push button of `padre` named `nome`, not pressed by Enter.
QPushButton* NuovoPulsante(QWidget* padre, const QString& testo, const QString& nome);

// Lays out `finestra` as `corpo` above a row of `pulsanti` on the right.
void DisponiConPulsanti(QWidget* finestra, QLayout* corpo, std::initializer_list<QPushButton*> pulsanti);

// A menu of `finestra` with the actions adding (Ctrl+Ins) and removing (Ctrl+Del) a row,
// their shortcuts working on the whole window.
QMenu* MenuAppendiElimina(QWidget* finestra, const QString& appendi, const QString& elimina, QAction*& azioneAppendi,
                          QAction*& azioneElimina);

} // namespace vx
