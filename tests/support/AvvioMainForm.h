#pragma once
#include "core/ui/MainForm.h"

#include <QApplication>
#include <memory>

// Header only: the window tests link the window library, the other tests need not.
namespace vx::test {

// The main window started as the program starts it, without the splash: made in
// `finestra` (an earlier one goes), given the start-up extensions and the computation
// (when there is one), created, shown and its events run.
inline TMainForm& AvviaMainForm(std::unique_ptr<TMainForm>& finestra, const Impostazioni& impostazioni,
                                InterfacciaEstensioniAvvio& estensioni, InterfacciaCalcolo* calcolo = nullptr)
{
    TMainForm::Opzioni opzioni;
    opzioni.splash = false;
    finestra = std::make_unique<TMainForm>(impostazioni, opzioni);
    if (calcolo)
        finestra->ImpostaCalcolo(calcolo);
    finestra->avvio().ImpostaEstensioni(&estensioni);
    finestra->FormCreate();
    finestra->show();
    QApplication::processEvents();
    return *finestra;
}

} // namespace vx::test
