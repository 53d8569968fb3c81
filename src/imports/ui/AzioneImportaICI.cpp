#include "imports/ui/AzioneImportaICI.h"

#include "core/Archivio.h"
#include "core/DatiMainForm.h"
#include "core/Navigazione.h"
#include "core/ProgressBar.h"
#include "core/Routines.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "imports/ImportaICI.h"
#include "imports/ui/ImportaArchivioForm.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"
#include "platform/Table.h"

#include <QDir>
#include <QFileInfo>

namespace vx::imports {

namespace {

const QString kTitolo = QStringLiteral("Importazione dati da Quadrix.ICI");

// The folder of the newest ICI edition named in the settings ("" when none).
QString CartellaICI(const Impostazioni& impostazioni)
{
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
            const QString inizio = QFileInfo(QFileInfo(archivio.cartelle().dati).absolutePath()).absolutePath();
            const QString scelta = ScegliCartellaArchivio(&finestra, inizio);
            if (!scelta.isEmpty())
                cartella = scelta;
        }
    }
    if (cartella.isEmpty() || !QDir(cartella).exists())
        return;
    DatiMainForm& d = finestra.dati();
    SalvaModificheTabelle({&d.DBISAMTableSOGGETTI, &d.DBISAMTableIMMOBILI});
    finestra.dxNavBar1LinkClick(Pagina::Soggetti);
    // the panel's handlers back and run once, after the restore below
    struct RiattivaPannello {
        db::Table& immobili;
        ~RiattivaPannello()
        {
            try {
                if (immobili.active())
                    immobili.fire(db::TableEvent::AfterScroll);
            } catch (...) {
            }
        }
    } riattiva{d.DBISAMTableIMMOBILI};
    db::EventDetach scorrimento(d.DBISAMTableIMMOBILI, db::TableEvent::AfterScroll);
    db::FieldEventDetach campi(d.DBISAMTableIMMOBILI, {QStringLiteral("COMUNE"), QStringLiteral("SIMPLEINPUT")});
    // the rows were written through tables of their own: both grids re-read and the first
    // taxpayer shown, also when the import fails
    struct Ripristina {
        TMainForm& f;
        DatiMainForm& d;
        ~Ripristina()
        {
            try {
                db::Table& soggetti = d.DBISAMTableSOGGETTI;
                db::Table& immobili = d.DBISAMTableIMMOBILI;
                if (immobili.active())
                    immobili.refresh();
                if (soggetti.active()) {
                    soggetti.refresh();
                    soggetti.fire(db::TableEvent::AfterScroll);
                    f.DBISAMTableAfterPost(soggetti);
                    soggetti.first();
                }
            } catch (...) {
            }
            f.CursoreNormale();
        }
    } ripristina{finestra, d};
    finestra.CursoreAttesa();

    InterfacciaProgressBar& barra = ProgressBarCorrente();
    struct Nascondi {
        InterfacciaProgressBar& b;
        ~Nascondi() { b.Nascondi(); }
    } nascondi{barra};
    bool mostrata = false;
    ImportaArchivioQuadrix(archivio, cartella, [&barra, &mostrata](int fatti, int totale) {
        if (!mostrata) {
            barra.Mostra(kTitolo);
            barra.ConsentiAnnulla(true);
            mostrata = true;
        }
        barra.MostraPasso(fatti, totale);
        return !barra.Annullato();
    });
}

void CollegaImportaICI(TMainForm& finestra)
{
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionImportaICI"), [&finestra] { ActionImportaICIExecute(finestra); });
}

} // namespace vx::imports
