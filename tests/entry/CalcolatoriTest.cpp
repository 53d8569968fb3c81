/*
 * Checks the calculators that work on the current IMMOBILI row. CalcolaValoreSC and
 * CalcolaValoreAree write their result to VALORE, so the row must be in edit state before the
 * call; ParametriMensili just reads the row and returns display text.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "entry/Calcolatori.h"
#include "support/Installazione.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

struct CalcolatoriTest : ::testing::Test {
    void SetUp() override
    {
        ApriTabella(im, DataPath, QString(), "IMMOBILI");
        im.append();
        im["IDSOGGETTO"] = 1;
        // A recognisable starting value, which shows whether a calculator has written to the
        // field.
        im["VALORE"] = 777.0;
        im.post();
    }
    // Declared before im, so the table is destroyed before the installation it lives in.
    test::InstallazioneProva inst;
    db::Table im;
};

TEST_F(CalcolatoriTest, CategoryDValueFromBookValues)
{
    im.edit();
    // 1000 x 3.21 for 1982 plus 1000 x 1.01 for 2021 gives 4220.
    im["SC1982"] = 1000;
    im["SC2021"] = 1000;
    const ValoreSC v = CalcolaValoreSC(im);
    EXPECT_EQ(im.state(), db::TableState::Edit) << "left in edit state for the page to post";
    // One product per year from 1982 to 2021: index 0 is 1982, index 39 is 2021.
    ASSERT_EQ(v.prodotti.size(), 40);
    EXPECT_DOUBLE_EQ(v.prodotti.front(), 3210.0);
    EXPECT_DOUBLE_EQ(v.prodotti.back(), 1010.0);
    EXPECT_DOUBLE_EQ(v.prodotti[1], 0.0) << "a year without book value";
    EXPECT_DOUBLE_EQ(v.valore, 4220.0);
    EXPECT_DOUBLE_EQ(im["VALORE"].asFloat(), 4220.0);
    EXPECT_DOUBLE_EQ(CoefficienteSC(2000), 1.54);
    EXPECT_DOUBLE_EQ(CoefficienteSC(1981), 0.0);
}

TEST_F(CalcolatoriTest, BuildingLandValueOnlyWithAreaAndUnitValue)
{
    im.edit();
    im["VALOREMQ"] = 80;
    CalcolaValoreAree(im);
    EXPECT_DOUBLE_EQ(im["VALORE"].asFloat(), 777.0) << "empty area: value untouched";
    // 500 x 80 = 40000.
    im["SUPMQ"] = 500;
    CalcolaValoreAree(im);
    EXPECT_DOUBLE_EQ(im["VALORE"].asFloat(), 40000.0);
}

TEST_F(CalcolatoriTest, MonthlyParametersShowEmptyForZero)
{
    im.edit();
    im["QUOTA1"] = 50.0;
    im["TIPO1"] = "ABITAZIONE PRINCIPALE";
    im["NUMEROTESTE1"] = 2;
    // A stored zero has to look the same as a missing value.
    im["QUOTA2"] = 0.0;
    im["NUMEROTESTE2"] = 0;
    im.post();
    const auto righe = ParametriMensili(im);
    ASSERT_EQ(righe.size(), 12);
    EXPECT_EQ(righe[0].mese, "GENNAIO");
    EXPECT_EQ(righe[0].quota, "50,00");
    EXPECT_EQ(righe[0].tipo, "ABITAZIONE PRINCIPALE");
    EXPECT_EQ(righe[0].teste, "2");
    EXPECT_EQ(righe[1].quota, "");
    EXPECT_EQ(righe[1].teste, "");
    EXPECT_EQ(righe[11].mese, "DICEMBRE");
}

} // namespace
