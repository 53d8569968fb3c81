#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QMessageBox>

using namespace vx;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantix IMU");
    try {
        const Impostazioni imp = Impostazioni::Carica(Impostazioni::PercorsoPredefinito());
        if (!LeggiCartelle(imp)) {
            QMessageBox::critical(nullptr, "Errore", "Chiavi di registro mancanti!");
            return 1;
        }
        db::Database::addPassword(imp.installazione(ImpostazionePasswordDatabase));
        auto conta = [](const QString& cartella, const QString& nome) {
            db::Table t;
            ApriTabella(t, cartella, QString(), nome);
            return t.recordCount();
        };
        const QString testo = QStringLiteral("Installazione: %1\n\nArchivio: %2\nSoggetti: %3\nImmobili: %4\n\nComuni: %5\nAliquote: %6")
                                  .arg(imp.origine(), DataPath)
                                  .arg(conta(DataPath, "SOGGETTI"))
                                  .arg(conta(DataPath, "IMMOBILI"))
                                  .arg(conta(SystemPath, "COMUNI"))
                                  .arg(conta(SystemPath, "ALIQUOTE"));
        QMessageBox::information(nullptr, "Vantix IMU 2021", testo);
    } catch (const Errore& e) {
        QMessageBox::critical(nullptr, "Errore", e.messaggio());
        return 1;
    }
    return 0;
}
