/*
 * Checks the date prompt both as a bare form, with its handlers called directly, and through
 * EseguiGiveMeDate, which shows it and writes the date back. dData carries the date in and out,
 * while lResult tells whether it was confirmed. Cancelling changes only lResult and the dialog
 * result: the edited date is returned either way.
 */
#include "tax/ui/EditData.h"
#include "tax/ui/GiveMeDate.h"

#include "platform/Orologio.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace vx;

namespace {

struct CasoPrompt {
    const char* nome;
    const char* testo; // typed over the offered date
    bool conferma;
    // Date expected in dData after closing; an invalid QDate stands for an emptied field.
    QDate attesa;
};

class GiveMeDateTest : public ::testing::TestWithParam<CasoPrompt> {
protected:
    // Pins the current year to 2021, so that "30/6" becomes 30/06/2021 whenever the test runs. It
    // is declared before impostato, which is built from it.
    OrologioFisso orologio{QDate(2021, 9, 1)};
    OrologioImpostato impostato{orologio};
};

TEST_P(GiveMeDateTest, ResultAndDateShownWhenClosing)
{
    const auto& c = GetParam();
    test::ConMessaggiScriptati messaggi;
    TGiveMeDateForm form;
    form.dData = QDate(2021, 6, 16);
    // Called by hand because the form is never shown here; it copies dData into the editor.
    form.FormShow();
    EXPECT_EQ(form.cxDateEditDATA->text(), "16/06/2021");
    form.cxDateEditDATA->setText(QString::fromLatin1(c.testo));
    if (c.conferma)
        form.cxButtonConfermaClick();
    else
        form.cxButtonAnnullaClick();
    EXPECT_EQ(form.lResult, c.conferma) << c.nome;
    EXPECT_EQ(form.result(), c.conferma ? QDialog::Accepted : QDialog::Rejected) << c.nome;
    EXPECT_EQ(form.dData, c.attesa) << c.nome;
    // An empty field and a partial date are accepted without a message.
    EXPECT_TRUE(messaggi.messaggi().isEmpty()) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(Prompt, GiveMeDateTest,
                         ::testing::Values(CasoPrompt{"confirmed", "30/06/2021", true, QDate(2021, 6, 30)},
                                           CasoPrompt{"partial date takes the current year", "30/6", true, QDate(2021, 6, 30)},
                                           CasoPrompt{"emptied", "", true, QDate()},
                                           CasoPrompt{"cancelled keeps the edited date", "01/07/2021", false, QDate(2021, 7, 1)}));

TEST(GiveMeDate, TextThatIsNoDateIsRefusedAndTheFormStaysOpen)
{
    test::ConMessaggiScriptati messaggi;
    TGiveMeDateForm form;
    form.dData = QDate(2021, 6, 16);
    form.FormShow();
    // Well formed, but February has no 31st day.
    form.cxDateEditDATA->setText("31/02/2021");
    form.cxButtonConfermaClick();
    EXPECT_FALSE(form.lResult);
    // 0 is the result a dialog has before it is closed.
    EXPECT_EQ(form.result(), 0);
    ASSERT_EQ(messaggi.messaggi().size(), 1);
    EXPECT_EQ(messaggi.ultimo().testo, "'31/02/2021' non è una data valida.");
    EXPECT_EQ(messaggi.ultimo().tipo, TipoMessaggio::Errore);
}

TEST(GiveMeDate, CaptionsAndDefaultButton)
{
    TGiveMeDateForm form;
    EXPECT_EQ(form.windowTitle(), "Modifica data di scadenza");
    EXPECT_EQ(form.cxButtonConferma->text(), "Conferma");
    EXPECT_TRUE(form.cxButtonConferma->isDefault());
    EXPECT_EQ(form.cxButtonAnnulla->text(), "Annulla");
}

TEST(GiveMeDate, CreatorWritesTheDateBackAlsoWhenCancelled)
{
    test::QuandoAppare<TGiveMeDateForm>([](TGiveMeDateForm* form) {
        EXPECT_EQ(form->cxDateEditDATA->text(), "16/12/2021");
        form->cxDateEditDATA->setText("20/12/2021");
        form->cxButtonAnnullaClick();
    });
    QDate data(2021, 12, 16);
    EXPECT_FALSE(EseguiGiveMeDate(data));
    // The caller's variable has changed even though the call returned false, so callers must look
    // at the result before using the date.
    EXPECT_EQ(data, QDate(2021, 12, 20));

    test::QuandoAppare<TGiveMeDateForm>([](TGiveMeDateForm* form) {
        form->cxDateEditDATA->setText("10/01/2022");
        form->cxButtonConferma->click();
    });
    // This second run starts from 20/12/2021, the date left by the cancelled one.
    EXPECT_TRUE(EseguiGiveMeDate(data));
    EXPECT_EQ(data, QDate(2022, 1, 10));
}

} // namespace
