#pragma once

#include <QString>

#include <initializer_list>

class QAction;
class QBoxLayout;
class QLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace vx {

// A push button of `padre` named `nome`, not pressed by Enter.
QPushButton* NuovoPulsante(QWidget* padre, const QString& testo, const QString& nome);

// Lays out `finestra` as `corpo` above a row of `pulsanti` on the right.
void DisponiConPulsanti(QWidget* finestra, QLayout* corpo, std::initializer_list<QPushButton*> pulsanti);

// Adds to `v` a row of OK and Annulla on the right (cxButtonOK, cxButtonANNULLA of
// `finestra`); OK is the default button when `okPredefinito`.
void AggiungiOkAnnulla(QWidget* finestra, QBoxLayout* v, QPushButton*& ok, QPushButton*& annulla, bool okPredefinito);

// A menu of `finestra` with the actions adding (Ctrl+Ins) and removing (Ctrl+Del) a row,
// their shortcuts working on the whole window.
QMenu* MenuAppendiElimina(QWidget* finestra, const QString& appendi, const QString& elimina, QAction*& azioneAppendi,
                          QAction*& azioneElimina);

} // namespace vx
