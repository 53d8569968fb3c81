/*
 * Drives the document register dialog with simulated mouse and keyboard input and checks both ways
 * out of it. Printing must turn the chosen options into a PDF, open it and close the dialog as
 * accepted; Escape must leave no result and no file. Each test builds its own installation and
 * registers its own opener, so nothing is shared between them.
 */
#include "core/Documenti.h"
#include "platform/Table.h"
#include "reports/ui/StampaRegistroDocumenti.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaDocumenti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;

namespace {

using ApriContato = test::ApriRegistrato;

TEST(StampaRegistroDocumentiForm, DefaultsThenTheUsersChoicesPrintAndClose)
{
    test::InstallazioneProva inst;
    ApriContato apri;
    ApriDocumentoImpostato impostato(apri);
    {
        // The inner block ends this table's life before the dialog is built on the same archive.
        db::Table d;
        inst.archivio.apri(d, Cartella::Dati, "DOCUMENTI");
        d.append();
        d["IDSOGGETTO"] = 1;
        d["NOMEDOC"] = "GIA CONSEGNATO";
        d["PATH"] = "/x/a.pdf";
        d["STATO"] = 0;
        d.post();
    }
    TStampaRegistroDocumentiForm form(inst.archivio);
    form.show();
    // Simulated input needs a window that is really on screen, so the test stops here if it never
    // appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.cxCheckBoxCOMPLETATI->isChecked());
    EXPECT_TRUE(form.cxCheckBoxDACONSEGNARE->isChecked());
    EXPECT_TRUE(form.cxCheckBoxDAVERIFICARE->isChecked());
    EXPECT_EQ(form.cxComboBoxCONTATTOPRIMARIO->currentText(), "TELEFONO");

    // a click on the box itself
    QTest::mouseClick(form.cxCheckBoxCOMPLETATI, Qt::LeftButton, {}, QPoint(8, form.cxCheckBoxCOMPLETATI->height() / 2));
    // The key goes to the focused combo box and moves one entry down from TELEFONO, which
    // opzioni() must report as emailPrimaria.
    form.cxComboBoxCONTATTOPRIMARIO->setFocus();
    QTest::keyClick(form.cxComboBoxCONTATTOPRIMARIO, Qt::Key_Down);
    // Read before printing, so a wrong option shows up apart from a wrong document.
    const OpzioniRegistroDocumenti o = form.opzioni();
    EXPECT_TRUE(o.completati);
    EXPECT_TRUE(o.daConsegnare && o.daVerificare);
    EXPECT_TRUE(o.emailPrimaria);

    QTest::mouseClick(form.cxButtonSTAMPA, Qt::LeftButton);
    // The click returns after the PDF is written and the dialog closed, so the result can be
    // checked straight away.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    const QString file = QDir(inst.temp).filePath("REGISTRO DOCUMENTI.PDF");
    EXPECT_EQ(form.cResult, file);
    EXPECT_EQ(apri.aperti, QStringList{file});
    EXPECT_TRUE(test::TestoPdf(file).contains("GIA CONSEGNATO"));
}

TEST(StampaRegistroDocumentiForm, EscClosesWithoutPrinting)
{
    test::InstallazioneProva inst;
    ApriContato apri;
    ApriDocumentoImpostato impostato(apri);
    TStampaRegistroDocumentiForm form(inst.archivio);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The key is sent to the dialog itself, whose standard Escape handling ends it as rejected.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.cResult.isEmpty());
    EXPECT_TRUE(apri.aperti.isEmpty());
    // An empty cResult alone would not reveal a file written and then forgotten, so the folder is
    // checked as well.
    EXPECT_TRUE(QDir(inst.temp).entryList(QDir::Files).isEmpty());
}

} // namespace
