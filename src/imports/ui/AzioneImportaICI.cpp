/*
 * Finds the folder of another archive and imports it while a progress window is shown. The action
 * looks in the settings first, asks the user when that gives no existing folder, and gives up
 * silently if there is still none. The import then runs inside ImportaNellaFinestra, with a
 * callback that moves the bar and reports cancellation.
 */
#include "imports/ui/AzioneImportaICI.h"

#include "core/Archivio.h"
#include "core/ProgressBar.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "imports/ImportaICI.h"
#include "imports/ui/ImportaArchivioForm.h"
#include "imports/ui/ImportazioneFinestra.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace vx::imports {

namespace {

const QString kTitolo = QStringLiteral("Importazione dati da Quadrix.ICI");

// The folder of the newest ICI edition named in the settings ("" when none).
QString CartellaICI(const Impostazioni& impostazioni)
{
    // The first key that exists ends the search, even if its DataPath is blank; older editions are
    // then not tried and the caller asks the user.
    for (int anno = 2011; anno >= 2002; --anno) {
        const QString chiave = QStringLiteral("SOFTWARE\\Corvane\\ICI%1").arg(anno);
        if (impostazioni.esisteChiave(chiave))
            return impostazioni.valore(chiave, QStringLiteral("DataPath")).trimmed();
    }
    return {};
}

} // namespace

void ActionImportaICIExecute(TMainForm& finestra)
{
    const Archivio& archivio = finestra.avvio().archivio();
    QString cartella = CartellaICI(finestra.impostazioni());
    if (cartella.isEmpty() || !QDir(cartella).exists()) {
        if (ChiediConferma(QStringLiteral("Impossibile trovare un archivio dati di Quadrix.ICI. Si desidera specificarne il percorso "
                                          "manualmente?"),
                           Pulsante::No)) {
            // Two levels above the data folder: from "/a/b/dati" the dialog starts in "/a".
            const QString inizio = QFileInfo(QFileInfo(archivio.cartelle().dati).absolutePath()).absolutePath();
            const QString scelta = ScegliCartellaArchivio(&finestra, inizio);
            if (!scelta.isEmpty())
                cartella = scelta;
        }
    }
    if (cartella.isEmpty() || !QDir(cartella).exists())
        return;
    ImportaNellaFinestra(finestra, false, [&] {
        InterfacciaProgressBar& barra = ProgressBarCorrente();
        // Hides the bar when the import ends or throws.
        struct Nascondi {
            InterfacciaProgressBar& b;
            ~Nascondi() { b.Nascondi(); }
        } nascondi{barra};
        // The bar appears at the first progress call, so an import that ends before reporting a
        // step shows none.
        bool mostrata = false;
        ImportaArchivioQuadrix(archivio, cartella, [&barra, &mostrata](int fatti, int totale) {
            if (!mostrata) {
                barra.Mostra(kTitolo);
                barra.ConsentiAnnulla(true);
                mostrata = true;
            }
            barra.MostraPasso(fatti, totale);
            // False tells the import to stop.
            return !barra.Annullato();
        });
    });
}

void CollegaImportaICI(TMainForm& finestra)
{
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionImportaICI"), [&finestra] { ActionImportaICIExecute(finestra); });
}

} // namespace vx::imports
