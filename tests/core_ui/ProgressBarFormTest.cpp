#include "core/ProgressBar.h"
#include "core/ui/ProgressBarForm.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace vx;

namespace {

TEST(ProgressBarForm, StepsAreShownUntilTheLastOne)
{
    TProgressBarForm f;
    ImpostaProgressBar(&f);
    f.Mostra("Importazione");
    EXPECT_EQ(f.windowTitle(), "Informazioni");
    EXPECT_EQ(f.cxLabelSTEP->text(), "");
    EXPECT_EQ(f.cxProgressBar1->value(), 0);
    int passo = 1;
    // The label takes the counter as it stands on entry and the call then raises it: 1 shows "Riga
    // 1 di 2" and becomes 2.
    AggiornacxLabelSTEP(passo, 2);
    EXPECT_EQ(f.cxLabelSTEP->text(), "Riga 1 di 2");
    EXPECT_EQ(f.cxProgressBar1->maximum(), 2);
    EXPECT_EQ(f.cxProgressBar1->value(), 1);
    AggiornacxLabelSTEP(passo, 2);
    EXPECT_EQ(passo, 3);
    AggiornacxLabelSTEP(passo, 2); // past the last step: nothing
    EXPECT_EQ(passo, 3);
    EXPECT_EQ(f.cxLabelSTEP->text(), "Riga 2 di 2");
    f.Nascondi();
    // a new showing starts clean
    f.Mostra("Esportazione");
    EXPECT_EQ(f.cxLabelSTEP->text(), "");
    EXPECT_EQ(f.cxProgressBar1->value(), 0);
    ImpostaProgressBar(nullptr);
    // without a window the steps still count
    int n = 5;
    AggiornacxLabelSTEP(n, 5);
    EXPECT_EQ(n, 6);
}

} // namespace

namespace {

// A run that can be stopped: the button and Esc stop it, a new showing starts again.
TEST(ProgressBarForm, CancelStopsOnlyRunsThatAllowIt)
{
    TProgressBarForm f;
    f.Mostra("Stampa");
    EXPECT_FALSE(f.cxButtonANNULLA->isVisible());
    QTest::keyClick(&f, Qt::Key_Escape); // not a stoppable run: nothing
    EXPECT_FALSE(f.Annullato());
    EXPECT_TRUE(f.isVisible());

    f.ConsentiAnnulla(true);
    EXPECT_TRUE(f.cxButtonANNULLA->isVisible());
    EXPECT_FALSE(f.Annullato());
    QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_TRUE(f.Annullato());
    EXPECT_TRUE(f.isVisible());

    f.Nascondi();
    f.Mostra("Stampa");
    EXPECT_FALSE(f.Annullato());
    EXPECT_FALSE(f.cxButtonANNULLA->isVisible());
    f.ConsentiAnnulla(true);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.Annullato());
    f.Nascondi();
}

} // namespace
