// vx-setup: writes the settings file and the default installation when missing.
#include "Installazione.h"

#include "platform/Database.h"
#include "platform/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Turns the command-line options into one options object, passes it to CreaInstallazione with a
// stdout stream, and exits with 0, or 1 when a vx::Errore is caught.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Crea l'installazione predefinita di Vantix IMU 2021");
    p.addHelpOption();
    p.addOption({"source", "Cartella dei sorgenti (dati di installazione in tools/data)", "cartella", VX_SOURCE_DIR});
    p.addOption({"root", "Cartella radice dell'installazione", "cartella"});
    p.addOption({"settings", "File delle impostazioni", "file"});
    // Exits the process itself on --help or an unknown option, so nothing below runs then.
    p.process(app);
    QTextStream out(stdout);
    try {
        vx::setup::OpzioniInstallazione opz;
        // Neither --root nor --settings has a default; when omitted they arrive as empty strings.
        opz.radice = p.value("root");
        opz.fileImpostazioni = p.value("settings");
        // For example, --source /src gives /src/tools/data.
        opz.cartellaDati = QDir(p.value("source")).filePath("tools/data");
        vx::setup::CreaInstallazione(opz, out);
    } catch (const vx::Errore& e) {
        // This path returns before the close below, so it needs its own.
        vx::db::Database::closeAll();
        QTextStream(stderr) << e.messaggio() << "\n";
        return 1;
    }
    // Closed here, not by the static destructors at exit.
    vx::db::Database::closeAll();
    return 0;
}
