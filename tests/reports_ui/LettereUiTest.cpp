// The letters submenu and the composing dialog over the main window.
#include "entry/ArchivioProva.h"

#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/ui/Azioni.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "entry/Appunti.h"
#include "platform/Orologio.h"
#include "reports/ui/DichiarazioneIMUForm.h"
#include "reports/ui/LettereForm.h"
#include "support/ApriRegistrato.h"
#include "support/AvvioMainForm.h"
#include "support/EstensioniRiepilogo.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"
#include "tax/ui/EditData.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;

namespace {

// Starts the window over the sample archive, with a handful of base texts already in the texts
// folder. Each test then attaches the part of the letters or declaration interface it needs.
class LettereUiTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        ArchivioProva::SetUp();
        // The current directory belongs to the whole process, so it is remembered here and put
        // back in TearDown for the tests that follow.
        cartella = QDir::currentPath();
        // The mixed names probe the submenu: delega.RTF must be taken despite its capital
        // extension, while note.txt must be left out.
        for (const char* n : {"Zeta.rtf", "delega.RTF", "note.txt"})
            scrivi(n, "{\\rtf1 $MF-SOTTOSCRITTO$ $DATI-IMMOBILE$$LUOGOSTAMPA$, $DATASTAMPA$}");
        impostazioni = ins.impostazioni();
        test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
        RegistraCartellaEliminabile(CartellaRadiceDocumenti(archivio));
        RegistraCartellaEliminabile(ins.temp);
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down the archive it works on.
        finestra.reset();
        QDir::setCurrent(cartella);
        ArchivioProva::TearDown();
    }
    // A failed ASSERT_TRUE leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    void scrivi(const char* nome, const QByteArray& rtf)
    {
        QFile f(QDir(ins.testi).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    test::ApriRegistrato apri;
    ConMessaggiScriptati box;
    CalcoloContato calcolo;
    test::EstensioniRiepilogo estensioni;
    Impostazioni impostazioni;
    std::unique_ptr<TMainForm> finestra;
    QString cartella;
};

TEST_F(LettereUiTest, SubmenuListsTheBaseTextsAndTheDialogComposesForTheSelection)
{
    CollegaLettere(*finestra);
    QMenu* menu = finestra->azioni().menuTestiBase();
    ASSERT_TRUE(menu);
    QStringList voci;
    for (QAction* a : menu->actions())
        voci << a->text();
    // Extensions are dropped and case is ignored in the order; a plain character sort would put
    // Zeta before delega.
    EXPECT_THAT(voci, ::testing::ElementsAre("delega", "Zeta"));
    CollegaLettere(*finestra);
    EXPECT_EQ(menu->actions().size(), 2) << "built once";

    ApriDocumentoImpostato conApri(apri);
    AppuntiInMemoria appunti;
    AppuntiImpostati conAppunti(appunti);
    OrologioFisso oggi(QDateTime(QDate(2021, 11, 2), QTime(9, 0)));
    OrologioImpostato conOggi(oggi);
    // The municipality is changed before the refresh, so the window's table holds MILANO when the
    // dialog composes the place and date line.
    imposta("IMMOBILI", p3, "COMUNE", "MILANO");
    finestra->dati().DBISAMTableIMMOBILI.refresh();
    ASSERT_TRUE(finestra->dati().DBISAMTableSOGGETTI.locate("IDUNICO", rossi));
    // The action's data carries the path of its base text; entry 0 is delega, hence the DELEGA at
    // the start of the output name.
    TComponiTestiBaseForm f(*finestra, menu->actions()[0]->data().toString());
    f.show();
    EXPECT_EQ(f.cxDateEditDATASTAMPA->data(), QDate(2021, 11, 2)) << "today";
    // Elements of a braced list are evaluated left to right, so the current row's bookmark is read
    // before the lambda moves the cursor. Swapping the two would change which rows get selected.
    f.cxGridDATICATASTALIDBTableView1->selezionaSegnalibri(
        {finestra->dati().DBISAMTableIMMOBILI.bookmark(), [&] {
             db::Table& im = finestra->dati().DBISAMTableIMMOBILI;
             qint64 ultimo = 0;
             // Each step overwrites ultimo, so the loop ends holding the last row's bookmark;
             // first() then brings the cursor back from the end of the table.
             for (im.first(); !im.eof(); im.next())
                 ultimo = im.bookmark();
             im.first();
             return ultimo;
         }()});
    // Composing, saving, opening and closing all happen within this click, so the checks below
    // need no waiting.
    QTest::mouseClick(f.cxButtonSTAMPA, Qt::LeftButton);
    EXPECT_EQ(f.cFileName, QDir(ins.temp).filePath("DELEGA - ROSSI MARIO.RTF"));
    EXPECT_THAT(apri.aperti, ::testing::ElementsAre(f.cFileName));
    QFile esito(f.cFileName);
    ASSERT_TRUE(esito.open(QIODevice::ReadOnly));
    const QByteArray rtf = esito.readAll();
    EXPECT_TRUE(rtf.contains("La sottoscritta sito in comune di Roma, ")) << "no sex recorded";
    EXPECT_TRUE(rtf.contains("- foglio 12, mappale 345")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\par Milano, 2 novembre 2021}")) << "the last selected property's municipality";
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(LettereUiTest, UnreadableBaseTextLeavesTheDialogOpenWithStampaDisabled)
{
    // Two groups are opened and neither is closed, so the text cannot be read as complete RTF.
    scrivi("rotto.rtf", "{\\rtf1 {aperto");
    TComponiTestiBaseForm f(*finestra, QDir(ins.testi).filePath("rotto.rtf"));
    f.show();
    QTest::mouseClick(f.cxButtonSTAMPA, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.cxButtonSTAMPA->isEnabled());
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_THAT(box.ultimo().testo.toStdString(), ::testing::HasSubstr("rotto.rtf"));
    // With printing disabled, the cancel button must still be able to close the dialog.
    QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LettereUiTest, DeclarationPrintActionRunsForTheCurrentTaxpayer)
{
    CollegaStampaDichiarazione(*finestra);
    // The action takes no argument: it works on the row the taxpayers table stands on, so the row
    // must be located first.
    ASSERT_TRUE(finestra->dati().DBISAMTableSOGGETTI.locate("IDUNICO", verdi));
    // True says that the action was handled, even though its only result is a message.
    EXPECT_TRUE(finestra->azioni().esegui("ActionStampaDichiarazione"));
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_EQ(box.ultimo().testo, "Nessuna dichiarazione inserita per il soggetto selezionato.");
}

} // namespace
