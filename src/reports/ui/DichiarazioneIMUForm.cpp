#include "reports/ui/DichiarazioneIMUForm.h"

#include "core/ui/Azioni.h"
#include "core/ui/Clessidra.h"
#include "core/ui/MainForm.h"
#include "reports/DichiarazioneIMU.h"

namespace vx {

void EseguiStampaDichiarazione(TMainForm& finestra)
{
    finestra.repaint();
    Clessidra clessidra;
    StampaDichiarazioneIMU(finestra.avvio().archivio(), finestra.dati());
}

void CollegaStampaDichiarazione(TMainForm& finestra)
{
    const QString azione = QStringLiteral("ActionStampaDichiarazione");
    if (!finestra.azioni().haGestore(azione))
        finestra.azioni().ImpostaGestore(azione, [&finestra] { EseguiStampaDichiarazione(finestra); });
}

} // namespace vx
