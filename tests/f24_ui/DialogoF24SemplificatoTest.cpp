// The simplified F24 review dialog, driven with keys and clicks.
#include "f24/ui/DialogoF24Semplificato.h"

#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::f24;
using namespace vx::test;

namespace {

// Gives a test a fresh installation with one taxpayer and a form holding one IMU line of 100 as
// down payment. The dialog works directly on corsa, so tests read the typed values back from
// there.
class DialogoF24SemplificatoTest : public ::testing::Test {
protected:
    DialogoF24SemplificatoTest()
    {
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = "ROSSI";
        soggetti.post();
        soggetti.first();
        RigaF24 imu;
        imu.sezione = "EL";
        imu.codTrib = "3918";
        imu.codEnte = "H501";
        imu.acconto = true;
        imu.importoDebito = 100;
        // One line goes in, yet the grid shows ten rows and the test types into the second, so the
        // completed model has to hold the empty rows as well.
        corsa.modello = CompletaRigheF24({imu}, {});
    }

    // Types into a cell as a user: select it, start editing with F2, type, Enter.
    void digita(TStampaModelloF24SemplificatoForm& f, int riga, int colonna, const QString& testo)
    {
        QTableWidget* g = f.griglia();
        g->setCurrentCell(riga, colonna);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        // F2 moves the focus to the cell editor, so the window must be active. The two checks make
        // sure the focused box belongs to the grid; when they fail they end this helper, not the
        // test.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(g->isAncestorOf(editor));
        editor->selectAll();
        QTest::keyClicks(editor, testo);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits the cell through a queued call, so the events have to run before the
        // caller reads the grid or the balance.
        QApplication::processEvents();
    }

    InstallazioneProva inst;
    ConMessaggiScriptati box;
    db::Table soggetti;
    // Built from inst.archivio and soggetti, so it has to stay declared after them: members are
    // initialised in order of declaration.
    CorsaModelloF24Semplificato corsa{inst.archivio, soggetti, {}, nullptr, {}, {}, false};
};

} // namespace

TEST_F(DialogoF24SemplificatoTest, GridShowsTheRowsAndTheBalanceFollowsTheAmounts)
{
    TStampaModelloF24SemplificatoForm f(corsa);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.windowTitle(), "Stampa Modello F24 semplificato");
    QTableWidget* g = f.griglia();
    EXPECT_EQ(g->rowCount(), 10);
    EXPECT_EQ(g->horizontalHeaderItem(TStampaModelloF24SemplificatoForm::ImportiCredito)->text(),
              "Importi a credito compensati");
    EXPECT_EQ(qobject_cast<QComboBox*>(g->cellWidget(0, 0))->currentText(), "ENTE LOCALE");
    EXPECT_EQ(g->item(0, TStampaModelloF24SemplificatoForm::CodEnte)->text(), "H501");
    EXPECT_EQ(g->item(0, TStampaModelloF24SemplificatoForm::Acconto)->checkState(), Qt::Checked);
    // The balance follows every step below: 100, then 100 + 1234.50 = 1334.50, then less the
    // credit of 2000, which makes -665.50.
    EXPECT_EQ(f.cxTextEditSALDO()->text(), "100,00 ");

    // a second line: section, code and a debit typed with "." as decimal point
    auto* sezione = qobject_cast<QComboBox*>(g->cellWidget(1, 0));
    sezione->setCurrentIndex(sezione->findText("ERARIO"));
    digita(f, 1, TStampaModelloF24SemplificatoForm::CodTrib, "1001");
    digita(f, 1, TStampaModelloF24SemplificatoForm::ImportoDebito, "1234.5");
    EXPECT_EQ(g->item(1, TStampaModelloF24SemplificatoForm::ImportoDebito)->text(), "1234,5");
    EXPECT_EQ(f.cxTextEditSALDO()->text(), "1.334,50 ");
    digita(f, 1, TStampaModelloF24SemplificatoForm::ImportiCredito, "2000");
    EXPECT_EQ(f.cxTextEditSALDO()->text(), "-665,50 ");

    // a negative balance refuses the print and the dialog stays
    QTest::mouseClick(f.cxButtonSTAMPA(), Qt::LeftButton);
    EXPECT_EQ(box.ultimo().testo, QString::fromUtf8(TestoSaldoNegativoF24) + ".");
    EXPECT_TRUE(f.isVisible());
    // The result is still 0 and the window visible, so the refused print did not finish the
    // dialog. The rows were stored before the balance was judged, with "ERARIO" saved as "ER".
    EXPECT_EQ(f.result(), 0);
    // what was typed went into the rows
    EXPECT_EQ(corsa.modello.righe[1].sezione, "ER");
    EXPECT_EQ(corsa.modello.righe[1].codTrib, "1001");
    EXPECT_DOUBLE_EQ(corsa.modello.righe[1].importoDebito, 1234.5);
    EXPECT_DOUBLE_EQ(corsa.modello.righe[1].importiCredito, 2000);

    // "Annulla": closed, nothing remembered
    QTest::mouseClick(f.cxButtonANNULLA(), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // Cancelling writes no lines to the archive and leaves the result empty, although the refused
    // print had already changed corsa.modello.
    EXPECT_TRUE(LeggiTributiF24(inst.archivio, 1, F24Acconto).empty());
    EXPECT_TRUE(corsa.cResult.isEmpty());
}
