// The payment summary's actions over the main window.
#include "entry/ArchivioProva.h"

#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "platform/Settings.h"
#include "reports/ui/StampeRiepilogo.h"
#include "support/ApriRegistrato.h"
#include "support/AvvioMainForm.h"
#include "support/EstensioniRiepilogo.h"
#include "support/LetturaDocumenti.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// Starts the main window over the sample archive with the summary print actions attached and one
// taxpayer current. The calculation double logs which passes ran, while the opener double logs
// which files were produced.
class StampeRiepilogoUiTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below read the installation and archive it
        // prepares.
        ArchivioProva::SetUp();
        impostazioni = ins.impostazioni();
        test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
        // Attached only after AvviaMainForm has created the window; before that finestra is empty.
        CollegaStampeRiepilogo(*finestra);
        RegistraCartellaEliminabile(CartellaRadiceDocumenti(archivio));
        RegistraCartellaEliminabile(ins.temp);
        // The summary is made for the current taxpayer, so ROSSI MARIO is selected here and looked
        // for later in the PDF text.
        finestra->dati().DBISAMTableSOGGETTI.locate("IDUNICO", rossi);
        // Lets work queued by the start and the change of row finish before a test begins to count
        // passes.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Destroys the window while the archive under it is still there.
        finestra.reset();
        ArchivioProva::TearDown();
    }
    // Clicks the action in the "&Stampe" menu as a user would.
    void clicca(const QString& nome)
    {
        QAction* a = finestra->azioni()[nome];
        ASSERT_TRUE(a);
        // trigger() does nothing on a disabled action, so a wrongly disabled one appears as an
        // empty log in the calling test.
        a->trigger();
        QApplication::processEvents();
    }
    test::ApriRegistrato apri;
    // Has to stay below apri, which its initializer uses.
    ApriDocumentoImpostato apriImpostato{apri};
    ConMessaggiScriptati box;
    CalcoloContato calcolo;
    test::EstensioniRiepilogo estensioni;
    Impostazioni impostazioni;
    std::unique_ptr<TMainForm> finestra;
};

} // namespace

TEST_F(StampeRiepilogoUiTest, EachActionRunsItsPassesAndWritesItsFile)
{
    // One row per action: the passes expected, in order, and the name of the file. A first
    // instalment takes the pass true alone, a balance takes true and then false.
    struct Caso {
        const char* azione;
        QList<bool> passate;
        const char* file;
    };
    const Caso casi[] = {
        {"ActionStampaCalcoloAcconto", {true}, "RIEPILOGO VERSAMENTI - ACCONTO 2021.PDF"},
        {"ActionStampaCalcoloSaldo", {true, false}, "RIEPILOGO VERSAMENTI - SALDO 2021.PDF"},
        {"ActionStampaRTFCalcoloAcconto", {true}, "RIEPILOGO VERSAMENTI - ACCONTO 2021.RTF"},
        {"ActionStampaRTFCalcoloSaldo", {true, false}, "RIEPILOGO VERSAMENTI - SALDO 2021.RTF"},
        {"ActionStampaXLSCalcoloSaldo", {true, false}, "RIEPILOGO VERSAMENTI - SALDO 2021.XLSX"},
    };
    for (const Caso& c : casi) {
        // Both logs are emptied in each round, so size 1 and the list of passes refer to this
        // action alone.
        calcolo.passate.clear();
        apri.aperti.clear();
        clicca(c.azione);
        EXPECT_EQ(calcolo.passate, c.passate) << c.azione;
        // Stops the test when nothing was opened, since aperti[0] below would be out of range; the
        // message texts are added to show why.
        ASSERT_EQ(apri.aperti.size(), 1) << c.azione << " " << box.testi().join("|").toStdString();
        EXPECT_EQ(QFileInfo(apri.aperti[0]).fileName(), QString(c.file));
    }
    // After the loop the log holds only the XLSX path. Its folder also contains the PDF written in
    // the second round, so the path is rebuilt from that folder and the PDF's name.
    const QString testo = TestoPdf(QDir(QFileInfo(apri.aperti[0]).path()).filePath("RIEPILOGO VERSAMENTI - SALDO 2021.PDF"));
    EXPECT_TRUE(testo.contains("ROSSI MARIO")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina 1"));
    EXPECT_TRUE(box.testi().isEmpty()) << box.testi().join("|").toStdString();
}

TEST_F(StampeRiepilogoUiTest, AnomaliesAskFirstAndNoProducesNothing)
{
    calcolo.risultato = "- Comune di ROMA, \"ALTRI FABBRICATI\": aliquota non presente in archivio";
    // Has to be queued before the click, which does not return until the question is answered.
    box.rispondi(Pulsante::No);
    clicca("ActionStampaCalcoloSaldo");
    ASSERT_EQ(box.testi().size(), 1);
    // The calculation's text is placed unchanged between the fixed heading and the question, with
    // an empty line on either side.
    EXPECT_EQ(box.testi()[0], "Attenzione. Sono state riscontrate le seguenti possibili anomalie:\r\n\r\n"
                              "- Comune di ROMA, \"ALTRI FABBRICATI\": aliquota non presente in archivio\r\n\r\nProseguire?");
    EXPECT_TRUE(apri.aperti.isEmpty());
    // The anomaly text is still set, so the question comes again; this time the answer lets the
    // one document through.
    box.rispondi(Pulsante::Si);
    clicca("ActionStampaCalcoloAcconto");
    EXPECT_EQ(apri.aperti.size(), 1);
    // Null means that no override is left on the stack, so each busy cursor that was set has been
    // taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back";
}
