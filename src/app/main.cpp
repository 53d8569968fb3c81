// Vantix IMU 2021: one copy per user and installation, the main window and the progress
// window, then the event loop.
#include "Applicazione.h"
#include "Composizione.h"
#include "IstanzaUnica.h"

#include "core/Avvio.h"
#include "core/ProgressBar.h"
#include "core/ui/Gestori.h"
#include "core/ui/MainForm.h"
#include "core/ui/ProgressBarForm.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QFile>

using namespace vx;

int main(int argc, char** argv)
{
    Applicazione app(argc, argv);
    const QString fileImpostazioni = Impostazioni::PercorsoPredefinito();

    // Checked before settings are loaded or a window is built, so a second copy ends without
    // opening tables.
    IstanzaUnica istanza(IstanzaUnica::ChiaveInstallazione(fileImpostazioni));
    if (!istanza.primaIstanza()) {
        istanza.avvisaPrimaIstanza();
        return 0;
    }

    QApplication::setApplicationName(QString::fromLatin1(TitoloApplicazione));
    // Comes before the settings are read, since MostraErrore may need the message boxes it
    // installs, and is destroyed after the window that uses its members.
    Composizione composizione;

    // A missing settings file is a missing product key (reported by the start-up).
    Impostazioni impostazioni;
    if (QFile::exists(fileImpostazioni)) {
        try {
            impostazioni = Impostazioni::Carica(fileImpostazioni);
        } catch (const Errore& e) {
            MostraErrore(e.messaggio());
        }
    }

    auto* finestra = new TMainForm(impostazioni);
    ComponiAvvio(*finestra, composizione);
    Collega(&istanza, &IstanzaUnica::attivazioneRichiesta, finestra, [finestra] {
        // Clears only the minimized bit, so a maximized window stays maximized.
        finestra->setWindowState((finestra->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        finestra->show();
        finestra->raise();
        finestra->activateWindow();
    });
    finestra->FormCreate();
    auto* progresso = new TProgressBarForm(finestra);
    ImpostaProgressBar(progresso);
    finestra->show();
    // Follows FormCreate and show because it needs the tables the start-up opens.
    ComponiMainForm(*finestra);

    const int esito = app.exec();
    // The progress pointer is cleared and the engine released while the window and its tables
    // still exist; deleting the window first would leave both pointing at dead objects.
    ImpostaProgressBar(nullptr);
    composizione.calcolo().Rilascia();
    delete finestra;
    return esito;
}
