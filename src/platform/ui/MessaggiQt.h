#pragma once
#include "platform/Messaggi.h"

namespace vx {

// Message boxes as modal QMessageBox dialogs over the active window.
class MessaggiQt : public InterfacciaMessaggi {
public:
    Pulsante mostra(const RichiestaMessaggio& richiesta) override;
    void segnaleAcustico() override;
};

} // namespace vx
