/*
 * Builds the buttons, button rows and row menu that windows working on a table have in common. The
 * widgets made here are children of the widget passed in, which deletes them; the pointers handed
 * back serve to connect signals, and none is connected here.
 */
#include "entry/ui/FinestraTabella.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

QPushButton* NuovoPulsante(QWidget* padre, const QString& testo, const QString& nome)
{
    auto* b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

void DisponiConPulsanti(QWidget* finestra, QLayout* corpo, std::initializer_list<QPushButton*> pulsanti)
{
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    for (QPushButton* b : pulsanti)
        riga->addWidget(b);
    // Installs the layout on the window, which therefore must not have one yet.
    auto* v = new QVBoxLayout(finestra);
    v->addLayout(corpo);
    v->addLayout(riga);
}

void AggiungiOkAnnulla(QWidget* finestra, QBoxLayout* v, QPushButton*& ok, QPushButton*& annulla, bool okPredefinito)
{
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), finestra);
    ok->setObjectName(QStringLiteral("cxButtonOK"));
    if (okPredefinito)
        ok->setDefault(true);
    annulla = new QPushButton(QStringLiteral("Annulla"), finestra);
    annulla->setObjectName(QStringLiteral("cxButtonANNULLA"));
    riga->addWidget(ok);
    riga->addWidget(annulla);
    v->addLayout(riga);
}

QMenu* MenuAppendiElimina(QWidget* finestra, const QString& appendi, const QString& elimina, QAction*& azioneAppendi,
                          QAction*& azioneElimina)
{
    auto* menu = new QMenu(finestra);
    azioneAppendi = menu->addAction(appendi);
    azioneAppendi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    azioneElimina = menu->addAction(elimina);
    azioneElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // An action that sits only in a popup menu does not get its shortcut from the window, so both
    // are added to the window as well.
    for (QAction* a : {azioneAppendi, azioneElimina})
        finestra->addAction(a);
    return menu;
}

} // namespace vx
