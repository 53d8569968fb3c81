/*
 * Runs the import of a single document chosen by the user and connects the import actions of the
 * main window to their handlers. ActionImportaZEMSExecute picks the file, lets EseguiImportaZems
 * write the rows, then brings the window's own tables and selection up to date. The file chooser
 * is one replaceable function shared by the whole program.
 */
#include "imports/ui/AzioniImportazione.h"

#include "core/DatiMainForm.h"
#include "core/Navigazione.h"
#include "core/ui/Azioni.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaSoggetti.h"
#include "entry/Immobili.h"
#include "imports/ui/ImportaArchivioForm.h"
#include "imports/ui/ImportazioneFinestra.h"
#include "imports/ui/ImportaZemsForm.h"
#include "platform/Settings.h"

#include <QFileDialog>

namespace vx::imports {

namespace {

// A function-local static, built at first use, so it can be set at any point of the start-up.
// While it is empty the desktop dialog is used, and setting an empty function brings that dialog
// back.
SceltaFileZems& Scelta()
{
    static SceltaFileZems s;
    return s;
}

} // namespace

void ImpostaSceltaFileZems(SceltaFileZems scelta)
{
    Scelta() = std::move(scelta);
}

void ActionImportaZEMSExecute(TMainForm& finestra)
{
    const Archivio& archivio = finestra.avvio().archivio();
    QString cartella = finestra.impostazioni().valore(QStringLiteral("SOFTWARE\\Corvane\\Zems"), QStringLiteral("DataPath")).trimmed();
    if (cartella.isEmpty())
        cartella = archivio.cartelle().documentiUtente;
    const QString file = Scelta() ? Scelta()(&finestra, cartella)
                                  : QFileDialog::getOpenFileName(&finestra, QString(), cartella,
                                                                 QStringLiteral("Tutti i documenti di ZE.M.S. (*.ZEMS *.ZEMSX);;"
                                                                                "Documenti di ZE.M.S. - Modello 4 (*.ZEMS);;"
                                                                                "Documenti di ZE.M.S. - Modello Telematico (*.ZEMSX)"));
    if (file.isEmpty())
        return;
    DatiMainForm& d = finestra.dati();
    // Read before the import starts: the page in view decides whether a new taxpayer is made or
    // the properties go to the current one.
    const bool soloImmobili = finestra.paginaCorrente() == Pagina::Immobili;
    db::Table& soggetti = d.DBISAMTableSOGGETTI;
    db::Table& immobili = d.DBISAMTableIMMOBILI;
    // Held until the function returns, so it spans the import, both refreshes and the renumbering
    // below.
    PannelloImmobiliSospeso pannello(immobili);
    // 0 stands for "no current taxpayer", when the table is closed or empty.
    const qint64 corrente = soggetti.active() && !soggetti.isEmpty() ? soggetti.fieldByName("IDUNICO").asLargeInt() : 0;
    const qint64 nuovo = EseguiImportaZems(archivio, file, soloImmobili, corrente, &finestra);
    // the rows were written through tables of their own
    if (soggetti.active())
        soggetti.refresh();
    if (immobili.active())
        immobili.refresh();
    // The search must follow the refresh, which makes the newly written row visible to this table.
    // A result of 0 or less leaves the selection alone.
    if (nuovo > 0 && soggetti.active() && soggetti.locate(QStringLiteral("IDUNICO"), nuovo))
        SelezionaRigaFocalizzata(finestra.cxTabSheetSOGGETTI() ? finestra.cxTabSheetSOGGETTI()->cxGridSOGGETTI() : nullptr);
    // the current taxpayer's properties numbered 1..n in their present order
    if (immobili.active())
        OrdinaImmobiliSoggetto(immobili, false);
}

void CollegaImportazioni(TMainForm& finestra)
{
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionImportaZEMS"), [&finestra] { ActionImportaZEMSExecute(finestra); });
    // `anno` is captured by value, since each handler needs its own year after the loop has ended;
    // `finestra` is captured by reference and must outlive the handlers.
    for (int anno = 2012; anno <= 2020; ++anno)
        finestra.azioni().ImpostaGestore(QStringLiteral("ActionImportaDaIMU%1").arg(anno),
                                         [&finestra, anno] { ActionImportaDaIMUExecute(finestra, anno); });
    // 2021 is no edition here: it makes ActionImportaDaIMUExecute ask for the folder without
    // looking in the settings.
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionImportaDaAltroArchivio"), [&finestra] { ActionImportaDaIMUExecute(finestra, 2021); });
}

} // namespace vx::imports
