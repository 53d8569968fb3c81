// The value calculators and the monthly parameters view over a real IMMOBILI row.
#include "entry/ui/CalcoloAree.h"
#include "entry/ui/CalcoloValoreSC.h"
#include "entry/ui/EditoriDati.h"
#include "entry/ui/ModificaParametriMesi.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Formati.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// What the user does: types into an editor and leaves it.
void DigitaEEsci(QLineEdit* e, const QString& testo)
{
    // A fatal assertion leaves just this helper. The calling test carries on, so its later checks
    // still run after a null editor.
    ASSERT_NE(e, nullptr);
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &entra);
    e->setText(testo);
    // setText() clears the modified flag of a QLineEdit, so the flag is set by hand, and after the
    // text, to make the change look typed.
    e->setModified(true);
    QFocusEvent esce(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent() delivers at once, so whatever the form does on leaving the editor has run by the
    // time the helper returns.
    QApplication::sendEvent(e, &esce);
}

// Each test gets its own IMMOBILI table with one posted row, which stays current. The forms work
// on this same table object, so the tests can read their results straight from the fields.
class CalcolatoriUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApriTabella(immobili, DataPath, QString(), "IMMOBILI");
        immobili.append();
        immobili["IDSOGGETTO"] = 1;
        immobili["ORDINE"] = 1;
        immobili["COMUNE"] = "ROMA";
        immobili.post();
    }
    // No test here expects a message, so any box that appeared during the test makes it fail and
    // its text is printed.
    void TearDown() override { EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString(); }

    void imposta(std::initializer_list<std::pair<const char*, QVariant>> valori)
    {
        immobili.edit();
        for (const auto& [campo, valore] : valori)
            immobili[campo] = valore;
        immobili.post();
    }

    // Members are destroyed in reverse order: the table goes first and the installation it was
    // opened from last. Keep this order.
    test::InstallazioneProva inst;
    test::ConMessaggiScriptati box;
    db::Table immobili;
};

TEST_F(CalcolatoriUiTest, CategoryDWindowMultipliesTheBookValuesByYear)
{
    // Two book values at the ends of the range: 1000 x 3,21 = 3210 for 1982 and 1000 x 1,01 = 1010
    // for 2021, which gives the 4220 expected below.
    imposta({{"SC1982", 1000.0}, {"SC2021", 1000.0}});
    TCalcoloValoreSCForm f(immobili);
    EXPECT_EQ(f.windowTitle(),
              "Calcolo valore fabbricati cat. \"D\" non iscritti in catasto (coeff. aggiornati al Decreto MEF 07/05/2021)");
    f.FormShow();
    // One editor for each year from 1982 to 2021, so the index is the year minus 1982: index 4 is
    // 1986 and index 8 is 1990.
    ASSERT_EQ(f.cxDBCurrencyEditSC.size(), 40);
    EXPECT_EQ(f.cxLabelANNO.front()->text(), "Anno <= 1982:");
    EXPECT_EQ(f.cxLabelANNO[1]->text(), "Anno 1983:");
    EXPECT_EQ(f.cxLabelANNO.back()->text(), "Anno 2021:");
    EXPECT_EQ(f.cxLabelCOEFFICIENTE.front()->text(), "x 3,21 = ");
    EXPECT_EQ(f.cxLabelCOEFFICIENTE[4]->text(), "x 2,50 = ");
    EXPECT_EQ(f.cxLabelCOEFFICIENTE.back()->text(), "x 1,01 = ");
    EXPECT_DOUBLE_EQ(f.aCoefficienti.value(1990), 1.96);
    EXPECT_EQ(f.cxDBCurrencyEditSC.front()->text(), "1.000,00");

    // entering a book value computes
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    // The products are checked after a focus-in alone, without changing any text: entering an
    // editor is enough to compute every row and the total.
    QApplication::sendEvent(f.cxDBCurrencyEditSC.front(), &entra);
    EXPECT_EQ(f.cxCurrencyEditPRODOTTO.front()->text(), "3.210,00");
    EXPECT_EQ(f.cxCurrencyEditPRODOTTO.back()->text(), "1.010,00");
    EXPECT_EQ(f.cxCurrencyEditPRODOTTO[1]->text(), ""); // a year without book value
    EXPECT_EQ(f.cxCurrencyEditVALORE->text(), "4.220,00");
    EXPECT_DOUBLE_EQ(immobili["VALORE"].asFloat(), 4220);
    EXPECT_NE(immobili.state(), db::TableState::Browse); // the property page posts it

    // leaving a book value writes it first
    DigitaEEsci(f.cxDBCurrencyEditSC[8], "100"); // 1990
    EXPECT_DOUBLE_EQ(immobili["SC1990"].asFloat(), 100);
    EXPECT_EQ(f.cxCurrencyEditPRODOTTO[8]->text(), "196,00");
    EXPECT_DOUBLE_EQ(immobili["VALORE"].asFloat(), 4416);
    // Emptying the 1982 value takes its 3210 out of the total: 4416 - 3210 = 1206. The product
    // goes blank instead of showing zero.
    DigitaEEsci(f.cxDBCurrencyEditSC.front(), "");
    EXPECT_EQ(f.cxCurrencyEditPRODOTTO.front()->text(), "");
    EXPECT_DOUBLE_EQ(immobili["VALORE"].asFloat(), 1206);

    f.cxButtonCHIUDIClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    immobili.post();
    // A second table object reads the row back from the data folder, so the check covers what was
    // posted and not the edit buffer of the first table.
    db::Table salvato;
    ApriTabella(salvato, DataPath, QString(), "IMMOBILI");
    EXPECT_DOUBLE_EQ(salvato["VALORE"].asFloat(), 1206);
}

TEST_F(CalcolatoriUiTest, BuildingLandValueFromAreaAndValuePerSquareMetre)
{
    struct Caso {
        const char* nome;
        const char* superficie;
        const char* valoreMq;
        double valore;
    };
    // 500 x 80 = 40000 and 12,5 x 100 = 1250. With either factor empty there is no product, and
    // the 777 stored beforehand must survive.
    const Caso casi[] = {
        {"area and value per m2", "500", "80", 40000},
        {"decimal area", "12,5", "100", 1250},
        {"empty area: value untouched", "", "80", 777},
        {"empty value per m2: untouched", "500", "", 777},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one row, so each round restores the starting value and empties both
        // factors. Otherwise the result of the previous case would leak into the next.
        imposta({{"VALORE", 777.0}, {"SUPMQ", QVariant()}, {"VALOREMQ", QVariant()}});
        TCalcoloAreeForm f(immobili);
        EXPECT_EQ(f.windowTitle(), "Calcolo valore aree fabbricabili");
        EXPECT_EQ(f.cxDBCurrencyEditVALORE->text(), "777,00");
        EXPECT_TRUE(f.cxDBCurrencyEditVALORE->isReadOnly());
        DigitaEEsci(f.cxDBTextEditLOCALITA, "CASALOTTI");
        DigitaEEsci(f.cxDBCurrencyEditSUPMQ, c.superficie);
        DigitaEEsci(f.cxDBCurrencyEditVALOREMQ, c.valoreMq);
        EXPECT_DOUBLE_EQ(immobili["VALORE"].asFloat(), c.valore);
        EXPECT_EQ(immobili["LOCALITA"].asString(), "CASALOTTI");
        EXPECT_EQ(f.cxDBCurrencyEditVALORE->text(), Formati::numeroVuotoSeZero(c.valore, 2));
        f.cxButtonCHIUDIClick();
        immobili.post();
    }
}

TEST_F(CalcolatoriUiTest, MonthlyViewShowsTheTwelveMonthsWithEmptyZeros)
{
    // January is complete, February holds explicit zeros and an empty use, March lacks the number
    // of persons, and the other months are not set. Zero and unset must both appear as blank
    // cells.
    imposta({{"QUOTA1", 100.0},
             {"TIPO1", "ABITAZIONE PRINCIPALE"},
             {"NUMEROTESTE1", 2},
             {"QUOTA2", 0.0},
             {"TIPO2", ""},
             {"NUMEROTESTE2", 0},
             {"QUOTA3", 33.33},
             {"TIPO3", "ALTRI FABBRICATI"}});
    db::Table aliquote;
    ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
    TModificaParametriMesiForm f(immobili, aliquote);
    EXPECT_EQ(f.windowTitle(), "Visualizza parametri di calcolo mensili");
    EXPECT_EQ(&f.tabellaAliquote(), &aliquote);
    f.FormShow();
    QTableWidget* g = f.cxGridPARAMETRIMESI;
    ASSERT_EQ(g->rowCount(), 12);
    ASSERT_EQ(g->columnCount(), 4);
    const QStringList titoli{"Mese", "Quota (%)", "Tipologia di utilizzo", "Num. soggetti agevolaz."};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g->horizontalHeaderItem(c)->text(), titoli[c]);
    // Joins the four cells of a row with bars, so that blank cells remain visible in the
    // comparison: an empty February reads "FEBBRAIO|||".
    const auto riga = [g](int r) {
        QStringList testi;
        for (int c = 0; c < 4; ++c)
            testi << g->item(r, c)->text();
        return testi.join("|").toStdString();
    };
    EXPECT_EQ(riga(0), "GENNAIO|100,00|ABITAZIONE PRINCIPALE|2");
    EXPECT_EQ(riga(1), "FEBBRAIO|||");
    EXPECT_EQ(riga(2), "MARZO|33,33|ALTRI FABBRICATI|");
    EXPECT_EQ(riga(11), "DICEMBRE|||");
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(g->item(0, 1)->flags() & Qt::ItemIsEditable);
    f.cxButtonCHIUDIClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // imposta() left the table in Browse, so any edit begun by the view and not posted would show
    // here.
    EXPECT_EQ(immobili.state(), db::TableState::Browse); // a view: nothing written
}

} // namespace
