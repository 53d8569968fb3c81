/*
 * Runs the import action of a composed main window on a scratch archive of two taxpayers and one
 * property, with messages, folder choice and progress window all scripted. A test first calls
 * Avvia with the settings keys it wants, since these decide which folder the action finds, then
 * queues the answers and triggers the action. BarraProva takes the place of the progress window,
 * recording title and steps and able to report a stop. The checks cover the rows written, the
 * steps shown and the state the window is left in.
 */
#include "app/Composizione.h"
#include "core/DatiMainForm.h"
#include "core/Globali.h"
#include "core/Navigazione.h"
#include "core/ProgressBar.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "imports/ArchivioICI.h"
#include "imports/ui/ImportaArchivioForm.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

const QString kTitolo = "Importazione dati da Quadrix.ICI";

// A progress window that records what it is shown and can be stopped.
class BarraProva : public InterfacciaProgressBar {
public:
    // Clears `annulla`, so finding it true after an import proves that stopping was allowed after
    // the window was shown. `ferma` is left alone, so a stop set beforehand survives the showing.
    void Mostra(const QString& t) override
    {
        titolo = t;
        visibile = true;
        annulla = false;
    }
    void Nascondi() override { visibile = false; }
    void ImpostaLavoro(const QString&) override {}
    void MostraPasso(int n, int tot) override { passi << QStringLiteral("%1/%2").arg(n).arg(tot); }
    void ConsentiAnnulla(bool c) override { annulla = c; }
    bool Annullato() override { return ferma; }

    QString titolo;
    bool visibile = false, annulla = false, ferma = false;
    QStringList passi;
};

class FinestraICI : public ::testing::Test {
protected:
    // The window is built here and not in the constructor because the settings keys differ between
    // tests and must be in place before it starts.
    void Avvia(const QList<QPair<QString, QString>>& chiaviICI)
    {
        QList<QPair<QString, test::InstallazioneProva::Chiavi>> sezioni;
        for (const auto& [chiave, cartella] : chiaviICI)
            sezioni.append({chiave, {{"DataPath", cartella}}});
        impostazioni = inst.impostazioni({}, sezioni);
        {
            test::ArchivioICI old(ici.path());
            old.Soggetto("A", "ROSSI");
            old.Soggetto("B", "VERDI");
            test::ImmobileICI i;
            i.soggetto = "A";
            i.tipo = "ALTRI FABBRICATI";
            old.Immobile(i);
        }
        TMainForm::Opzioni opzioni;
        opzioni.splash = false;
        finestra = std::make_unique<TMainForm>(impostazioni, opzioni);
        // The extensions go in before FormCreate and the composition follows it. processEvents
        // lets the work waiting on the event loop run before a test triggers the action.
        finestra->avvio().ImpostaEstensioni(&estensioni);
        finestra->FormCreate();
        ComponiMainForm(*finestra);
        finestra->show();
        QApplication::processEvents();
        ImpostaProgressBar(&barra);
    }
    // The program holds a bare pointer to `barra`, so it is cleared here, in the destructor's
    // body, while the member still exists.
    ~FinestraICI() override
    {
        ImpostaProgressBar(nullptr);
        ImpostaSceltaCartellaArchivio({});
    }
    void Importa() { finestra->azioni()["ActionImportaICI"]->trigger(); }
    int Soggetti() { return finestra->dati().DBISAMTableSOGGETTI.recordCount(); }

    test::InstallazioneProva inst;
    test::TempDir ici, altra;
    test::MessaggiScriptati messaggi;
    MessaggiImpostati impostati{messaggi};
    BarraProva barra;
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    std::unique_ptr<TMainForm> finestra;
};

} // namespace

TEST_F(FinestraICI, TheNewestEditionIsImportedAndTheWindowRestored)
{
    // the 2009 edition is the newest named; the 2005 one is not looked at
    Avvia({{"SOFTWARE\\Corvane\\ICI2005", altra.path()}, {"SOFTWARE\\Corvane\\ICI2009", ici.path()}});
    QAction* azione = finestra->azioni()["ActionImportaICI"];
    ASSERT_TRUE(azione);
    EXPECT_EQ(azione->text(), kTitolo);
    db::Table& immobili = finestra->dati().DBISAMTableIMMOBILI;
    ASSERT_TRUE(immobili.hasHandler(db::TableEvent::AfterScroll));
    ASSERT_TRUE(immobili.hasOnChange("COMUNE"));
    finestra->dxNavBar1LinkClick(Pagina::Immobili);

    // Queued before the action is triggered, because the question comes up inside that call.
    messaggi.rispondi(Pulsante::Ok);
    Importa();
    EXPECT_EQ(messaggi.ultimo().testo, "Importare tutti i dati presenti nell'archivio di Quadrix.ICI?");
    EXPECT_EQ(messaggi.messaggi().size(), 1); // no message at the end
    EXPECT_EQ(finestra->paginaCorrente(), Pagina::Soggetti);
    EXPECT_EQ(Soggetti(), 2);
    EXPECT_EQ(finestra->dati().DBISAMTableSOGGETTI["COGNOME-RAGSOC"].asString(), "ROSSI");
    // The main window's table shows the current taxpayer's rows, here those of ROSSI.
    EXPECT_EQ(immobili.recordCount(), 1); // the first taxpayer's property
    EXPECT_TRUE(immobili.hasHandler(db::TableEvent::AfterScroll));
    EXPECT_TRUE(immobili.hasOnChange("COMUNE"));
    EXPECT_EQ(barra.titolo, kTitolo);
    EXPECT_TRUE(barra.annulla);
    EXPECT_FALSE(barra.visibile);
    // One step before the first taxpayer and one after each of the two; the property doesn't count
    // as a step.
    EXPECT_EQ(barra.passi, QStringList({"0/2", "1/2", "2/2"}));

    // stopped at once from the progress window: nothing more
    barra.passi.clear();
    // The stop is already set when the import starts, so it ends after the opening step and the
    // count stays at 2.
    barra.ferma = true;
    messaggi.rispondi(Pulsante::Ok);
    Importa();
    EXPECT_EQ(Soggetti(), 2);
    EXPECT_EQ(barra.passi, QStringList({"0/2"}));
    EXPECT_FALSE(barra.visibile);
}

TEST_F(FinestraICI, WithoutAnArchiveTheUserIsAskedForTheFolder)
{
    // The key names a subfolder that doesn't exist, so the archive one level above it is not found
    // through the settings.
    Avvia({{"SOFTWARE\\Corvane\\ICI2011", ici.path() + "/MANCA"}});
    QStringList inizi;
    QString scelta;
    ImpostaSceltaCartellaArchivio([&](QWidget*, const QString& inizio) {
        inizi << inizio;
        return scelta;
    });
    const QString domanda = "Impossibile trovare un archivio dati di Quadrix.ICI. Si desidera specificarne il percorso manualmente?";
    // No: nothing, no folder dialog
    messaggi.rispondi(Pulsante::No);
    Importa();
    EXPECT_EQ(messaggi.ultimo().testo, domanda);
    EXPECT_EQ(messaggi.ultimo().predefinito, Pulsante::No);
    EXPECT_TRUE(inizi.isEmpty());
    // Si and a cancelled dialog: nothing
    messaggi.rispondi(Pulsante::Si);
    Importa();
    ASSERT_EQ(inizi.size(), 1);
    EXPECT_EQ(inizi[0], QFileInfo(QFileInfo(inst.dati).absolutePath()).absolutePath());
    // Just the two questions: the cancelled folder choice adds no message of its own.
    EXPECT_EQ(messaggi.messaggi().size(), 2);
    // Si and a folder: imported
    scelta = ici.path();
    // Two answers in order: Si to choosing the folder, then Ok to importing what was found there.
    messaggi.rispondi(Pulsante::Si).rispondi(Pulsante::Ok);
    Importa();
    EXPECT_EQ(Soggetti(), 2);
}
