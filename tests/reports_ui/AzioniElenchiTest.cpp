/*
 * Runs the print and spreadsheet actions of the main window by name and checks what they leave
 * behind. The fixture starts the window on a scratch installation, composes it and adds one
 * taxpayer. Three recorders then tell the tests what happened: the calculation double logs its
 * passes, the message double supplies scripted answers, and the opener double keeps the paths
 * handed to it. These logs grow from action to action, so a test clears one before counting
 * afresh.
 */
#include "Composizione.h"

#include "core/Calcolo.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "platform/Settings.h"
#include "support/ApriRegistrato.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/LetturaXlsx.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

namespace {

using ApriRegistrato = test::ApriRegistrato;

// The main window composed as the program does, on a scratch installation.
class AzioniElenchiTest : public ::testing::Test {
protected:
    // The registration takes the recorder by name, so apri has to be declared before
    // apriImpostato: members are built in declaration order, whatever this list says.
    AzioniElenchiTest() : apriImpostato(apri)
    {
        impostazioni = inst.impostazioni();
    }
    // The window goes first, while the settings, extensions and calculation double it was started
    // with still exist.
    ~AzioniElenchiTest() override { finestra.reset(); }

    // Must run before finestra is used, since the pointer is empty until AvviaMainForm fills it.
    // The single row posted here is why a balance run later logs just two passes.
    TMainForm& avvia()
    {
        test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
        ComponiMainForm(*finestra);
        db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
        s.append();
        s["COGNOME-RAGSOC"] = "ROSSI";
        s.post();
        return *finestra;
    }

    test::InstallazioneProva inst;
    test::ConMessaggiScriptati box;
    CalcoloContato calcolo;
    ApriRegistrato apri;
    ApriDocumentoImpostato apriImpostato;
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    std::unique_ptr<TMainForm> finestra;
};

TEST_F(AzioniElenchiTest, SummarySpreadsheetComputesBothPassesAndAsksAboutAnomalies)
{
    TMainForm& w = avvia();
    calcolo.risultato = "- manca l'aliquota";
    // The answer is queued beforehand because the question is asked and answered inside esegui.
    box.rispondi(Pulsante::No);
    // Answering No still counts as a handled action: esegui returns true although no document is
    // opened.
    EXPECT_TRUE(w.azioni().esegui("ActionStampaXLSCalcoloSaldo"));
    EXPECT_EQ(calcolo.passate, (QList<bool>{true, false}));
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_TRUE(box.ultimo().testo.startsWith("Attenzione. Sono state riscontrate le seguenti possibili anomalie:\r\n\r\n- manca"));
    EXPECT_TRUE(box.ultimo().testo.endsWith("\r\n\r\nProseguire?"));
    EXPECT_TRUE(apri.aperti.isEmpty());

    // without anomalies the first instalment is written in TempPath (register off) and opened
    calcolo.risultato.clear();
    // The log still holds true, false from the balance run; uncleared, the next check would see
    // three entries.
    calcolo.passate.clear();
    EXPECT_TRUE(w.azioni().esegui("ActionStampaXLSCalcoloAcconto"));
    EXPECT_EQ(calcolo.passate, QList<bool>{true});
    const QString file = QDir(inst.temp).filePath("RIEPILOGO VERSAMENTI - ACCONTO 2021.XLSX");
    EXPECT_EQ(apri.aperti, QStringList{file});
    EXPECT_EQ(test::LetturaXlsx(file).fogli(), (QStringList{"Elenco immobili", "Riepilogo dei versamenti"}));
    // Still the one question from the balance run, so the clean calculation asked nothing.
    EXPECT_EQ(box.messaggi().size(), 1);
}

TEST_F(AzioniElenchiTest, WorksheetListAndRegisterActionsWriteTheirFiles)
{
    TMainForm& w = avvia();
    for (const char* azione : {"ActionStampaBrogliaccioImmobili", "ActionStampaBrogliaccioImmobiliFull", "ActionStampaElencoSoggetti",
                               "ActionStampaElencoComuniUtilizzati", "ActionStampaElencoSoggettiImporti",
                               "ActionStampaElencoSoggettiImportiCF", "ActionStampaRegistroDocumenti"})
        EXPECT_TRUE(w.azioni().haGestore(azione)) << azione;
    EXPECT_TRUE(w.azioni().esegui("ActionStampaBrogliaccioImmobili"));
    EXPECT_TRUE(w.azioni().esegui("ActionStampaElencoSoggetti"));
    calcolo.passate.clear();
    EXPECT_TRUE(w.azioni().esegui("ActionStampaElencoSoggettiImportiCF"));
    EXPECT_EQ(calcolo.passate, (QList<bool>{true, false})); // one taxpayer, both passes
    const QDir temp(inst.temp);
    // Nothing clears this log, so it lists the three runs in the order they were made.
    EXPECT_EQ(apri.aperti, (QStringList{temp.filePath("BROGLIACCIO IMMOBILI.PDF"), temp.filePath("Elenco soggetti.PDF"),
                                        temp.filePath("Elenco soggetti (con importi).PDF")}));
    EXPECT_TRUE(box.messaggi().isEmpty());
}

} // namespace
