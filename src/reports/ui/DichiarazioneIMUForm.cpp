#include "reports/ui/DichiarazioneIMUForm.h"

#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "reports/DichiarazioneIMU.h"

#include <QApplication>

namespace vx {

void EseguiStampaDichiarazione(TMainForm& finestra)
{
    finestra.repaint();
    struct Clessidra {
        Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Clessidra() { QApplication::restoreOverrideCursor(); }
    } clessidra;
    StampaDichiarazioneIMU(finestra.avvio().archivio(), finestra.dati());
}

void CollegaStampaDichiarazione(TMainForm& finestra)
{
    const QString azione = QStringLiteral("ActionStampaDichiarazione");
    if (!finestra.azioni().haGestore(azione))
        finestra.azioni().ImpostaGestore(azione, [&finestra] { EseguiStampaDichiarazione(finestra); });
}

} // namespace vx
