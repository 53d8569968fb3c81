#pragma once
#include "app/Composizione.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>
#include <memory>

// Header only, like AvvioMainForm.h.
namespace vx::test {

// The program's main window started over a scratch installation, its message boxes
// recorded and answered from `messaggi`.
class FinestraProva : public ::testing::Test {
protected:
    FinestraProva()
    {
        impostazioni = inst.impostazioni();
        AvviaMainForm(finestra, impostazioni, estensioni);
    }

    InstallazioneProva inst;
    MessaggiScriptati messaggi;
    MessaggiImpostati impostati{messaggi};
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    std::unique_ptr<TMainForm> finestra;
};

} // namespace vx::test
