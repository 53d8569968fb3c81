/*
 * Tests the window that computes a late payment correction on scratch rows. The caller hands over
 * its own RIEPILOGO and RAVVOPE tables, already limited to taxpayer 7; the window works on rows
 * keyed -7 and on closing deletes them and gives the tables back with their range and scroll
 * handler. Edits go through the widgets, and the results are read from the shared tables or from
 * StampaFinta, which records print requests instead of printing.
 */
#include "tax/ui/EditData.h"
#include "tax/ui/RavvedimentoExt.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Orologio.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// What the user does: types a text into an editor and leaves it with Tab.
void Digita(QLineEdit* e, const QString& testo)
{
    // Stops here on a null editor, which the lookups by field name could pass in, before it is
    // dereferenced.
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
    // Emitted directly, with no Tab key sent, so the handlers run without moving the focus.
    emit e->editingFinished();
}

// Records each print request in order. Values are copied out of the current rows at the time of
// the call, since the scratch rows are gone once the window closes.
struct StampaFinta : InterfacciaStampaRavvedimentoExt {
    struct Chiamata {
        bool modificabile, telematico, semplificato;
        int saldo, acconto;
        qint64 soggetto;
        QString comune;
    };
    void ModelloF24(bool m, bool t, int s, int a, db::Table& rv, db::Table& ri) override
    {
        chiamate.push_back({m, t, false, s, a, ri["IDSOGGETTO"].asLargeInt(), rv["COMUNE"].asString()});
    }
    void ModelloF24Semplificato(int s, int a, db::Table& rv, db::Table& ri) override
    {
        chiamate.push_back({false, false, true, s, a, ri["IDSOGGETTO"].asLargeInt(), rv["COMUNE"].asString()});
    }
    std::vector<Chiamata> chiamate;
};

// Prepares the tables as the calling window would leave them: rows present, ranges set and a
// scroll handler attached.
class RavvedimentoExtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreaTabelleRiepilogo(riepilogo, dettaglio);
        ApriTabella(ravvope, DataPath, QString(), "RAVVOPE");
        ApriTabella(opzioni, SystemPath, QString(), "OPZIONICALCOLO");
        opzioni.append();
        // Turns rounding off in the one options row that the form is given.
        opzioni["RAVVOPEROUNDED"] = false;
        opzioni.post();
        // the taxpayer's real row, and a scratch row left by an earlier opening
        for (qint64 id : {qint64(7), qint64(-7)}) {
            riepilogo.append();
            riepilogo["IDSOGGETTO"] = id;
            riepilogo["COMUNE"] = "ROMA";
            // The leftover row -7 gets an amount too, so a window that reused it instead of
            // starting afresh would show 500.
            riepilogo["AP1_NR"] = 500.0;
            riepilogo.post();
        }
        ravvope.append();
        ravvope["IDSOGGETTO"] = 7;
        ravvope["COMUNE"] = "ROMA";
        ravvope.post();
        // From here the shared tables show only taxpayer 7; the window has to lift this range to
        // reach -7 and restore it afterwards.
        riepilogo.setRange({7}, {7});
        ravvope.setRange({7}, {7});
        scroll = riepilogo.on(db::TableEvent::AfterScroll, [this](db::Table&) { ++scorrimenti; });
    }
    // Counts through a separate table without a range, so it also sees rows hidden by the caller's
    // range and leaves the shared cursor where it is.
    int righe(db::Table& t, qint64 id)
    {
        db::Table c;
        ApriTabella(c, t.databaseName(), QString(), t.tableName());
        int n = 0;
        for (c.first(); !c.eof(); c.next())
            n += c["IDSOGGETTO"].asLargeInt() == id;
        return n;
    }
    test::InstallazioneProva inst;
    OrologioFisso orologio{QDate(2021, 9, 1)};
    OrologioImpostato impostato{orologio};
    test::ConMessaggiScriptati box;
    db::Table riepilogo, dettaglio, ravvope, opzioni;
    db::Connection scroll;
    int scorrimenti = 0;
    StampaFinta stampa;
};

TEST_F(RavvedimentoExtTest, OpensOnFreshScratchRowsAndRemovesThemOnClose)
{
    {
        TRavvedimentoExtForm form(riepilogo, ravvope, opzioni, 7, {"MILANO", "ROMA"}, &stampa);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // One and not two: the stale row was replaced, not joined by another.
        EXPECT_EQ(righe(riepilogo, -7), 1);
        EXPECT_EQ(righe(ravvope, -7), 1);
        EXPECT_TRUE(riepilogo["AP1_NR"].isNull()) << "the scratch row starts empty";
        EXPECT_EQ(riepilogo["IDSOGGETTO"].asInteger(), -7);
        // Taken from the fixed clock, as are the due dates below, which fall in its year.
        EXPECT_EQ(ravvope["ACCONTO_DDIVER"].asDate(), QDate(2021, 9, 1));
        EXPECT_TRUE(ravvope["STAMPACONSALDO"].asBoolean());
        EXPECT_EQ(form.cxDateEditSCADENZAACCONTO->text(), "16/06/2021");
        EXPECT_EQ(form.cxDateEditSCADENZASALDO->text(), "16/12/2021");
        EXPECT_EQ(form.cxDBDateEditDDIVER->text(), "01/09/2021");
        EXPECT_FALSE(riepilogo.hasHandler(db::TableEvent::AfterScroll)) << "the window's handler waits";
        QTest::mouseClick(form.cxButtonANNULLA, Qt::LeftButton);
    }
    // Checked after the inner block, when the window has been both closed and destroyed.
    EXPECT_EQ(righe(riepilogo, -7), 0);
    EXPECT_EQ(righe(ravvope, -7), 0);
    EXPECT_EQ(righe(riepilogo, 7), 1) << "the taxpayer's real rows stay";
    EXPECT_TRUE(riepilogo.hasRange());
    // One visible row again, with -7 gone and the range back on 7.
    EXPECT_EQ(riepilogo.recordCount(), 1);
    EXPECT_EQ(riepilogo["IDSOGGETTO"].asInteger(), 7);
    EXPECT_EQ(ravvope.recordCount(), 1);
    EXPECT_TRUE(riepilogo.hasHandler(db::TableEvent::AfterScroll));
}

TEST_F(RavvedimentoExtTest, AmountsRecomputeAtOnceButTheMunicipalityAloneDoesNot)
{
    TRavvedimentoExtForm form(riepilogo, ravvope, opzioni, 7, {"MILANO", "ROMA"}, &stampa);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.cxDBLookupComboBoxCOMUNE->setCurrentText("MILANO");
    // setCurrentText does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it.
    emit form.cxDBLookupComboBoxCOMUNE->activated(form.cxDBLookupComboBoxCOMUNE->currentIndex());
    EXPECT_EQ(riepilogo["COMUNE"].asString(), "MILANO");
    EXPECT_EQ(ravvope["COMUNE"].asString(), "") << "choosing the municipality alone does not recompute";

    form.checkRavvedimento("AP1")->click();
    Digita(form.editDovuto("AP1"), "1000");
    // The recalculation started by the amount is what carries the municipality over to RAVVOPE.
    EXPECT_EQ(ravvope["COMUNE"].asString(), "MILANO");
    EXPECT_DOUBLE_EQ(riepilogo["AP1_NR"].asFloat(), 1000.0);
    // Kept as a reference: the exact figure is not tested, only how it moves when the date or the
    // payment changes.
    const double primo = riepilogo["AP1_SANZINT"].asFloat();
    EXPECT_GT(primo, 0.0);
    EXPECT_EQ(form.editSanzioni("AP1")->text().isEmpty(), false);

    // an earlier due date means more interest
    Digita(form.cxDateEditSCADENZAACCONTO, "16/06/2020");
    EXPECT_GT(riepilogo["AP1_SANZINT"].asFloat(), primo);
    // Paid equals due, 1000 against 1000, so no shortfall remains to be charged.
    Digita(form.editVersato("AP1"), "1000");
    EXPECT_DOUBLE_EQ(ravvope["AP1_IMPVER"].asFloat(), 1000.0);
    EXPECT_DOUBLE_EQ(riepilogo["AP1_SANZINT"].asFloat(), 0.0) << "paid in full: nothing to correct";
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(RavvedimentoExtTest, PrintNeedsAMunicipalityTheTelematicFileDoesNot)
{
    TRavvedimentoExtForm form(riepilogo, ravvope, opzioni, 7, {"MILANO", "ROMA"}, &stampa);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (QAction* a : {form.ActionStampaF24, form.ActionStampaF24Editabile, form.ActionStampaF24Semplificato}) {
        a->trigger();
        EXPECT_EQ(box.ultimo().testo, "Indicare il comune per cui si desidera stampare il ravvedimento operoso.");
    }
    // All three print actions stopped at the message without reaching the printing interface.
    EXPECT_TRUE(stampa.chiamate.empty());
    // Moves only the balance date to 2020, so that the two years passed on differ and a swap would
    // show.
    Digita(form.cxDateEditSCADENZASALDO, "16/12/2020");
    QTest::mouseClick(form.cxButtonTELEMATICO, Qt::LeftButton);
    ASSERT_EQ(stampa.chiamate.size(), 1u);
    EXPECT_TRUE(stampa.chiamate[0].telematico);
    EXPECT_EQ(stampa.chiamate[0].saldo, 2020);
    // Still the year of the default first due date, 16/06/2021.
    EXPECT_EQ(stampa.chiamate[0].acconto, 2021);
    // The row passed for printing is the scratch one, not the taxpayer's own.
    EXPECT_EQ(stampa.chiamate[0].soggetto, -7);

    form.cxDBLookupComboBoxCOMUNE->setCurrentText("ROMA");
    emit form.cxDBLookupComboBoxCOMUNE->activated(form.cxDBLookupComboBoxCOMUNE->currentIndex());
    form.ActionStampaF24Editabile->trigger();
    form.ActionStampaF24Semplificato->trigger();
    // Requests add up in order: index 0 is the telematic file, 1 the editable form, 2 the
    // simplified one.
    ASSERT_EQ(stampa.chiamate.size(), 3u);
    EXPECT_TRUE(stampa.chiamate[1].modificabile);
    EXPECT_FALSE(stampa.chiamate[1].telematico);
    EXPECT_TRUE(stampa.chiamate[2].semplificato);
    EXPECT_EQ(stampa.chiamate[2].saldo, 2020);
}

} // namespace
