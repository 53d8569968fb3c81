/*
 * Runs the late-payment page on real tables, with a fixed clock and scripted answers in place of
 * the date prompt. Moving in the summary table selects a municipality; the page then finds or adds
 * its RAVVOPE row, which stores the user's inputs, and writes the computed sanctions back into the
 * summary row, where its editors show them. The tests check which inputs trigger that computation,
 * and that the page shows nothing of another municipality or taxpayer.
 */
#include "tax/ui/EditData.h"
#include "tax/ui/PaginaRavvedimento.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace vx;

namespace {

// Day first, as dates are written in the expected texts: G(30, 6) is 30 June 2021.
QDate G(int giorno, int mese, int anno = 2021) { return QDate(anno, mese, giorno); }

// What the user does: types a text and leaves the editor.
void Digita(QLineEdit* e, const QString& testo)
{
    ASSERT_NE(e, nullptr);
    e->setText(testo);
    // setText clears the modified flag and does not emit editingFinished. Both are supplied here
    // so that the editor looks the way it does after real typing.
    e->setModified(true);
    emit e->editingFinished();
}

class PaginaRavvedimentoTest : public ::testing::Test {
protected:
    // The order matters: the tables are open, filled and limited to taxpayer 7 before the page is
    // built on them, and the prompt is replaced before a test can click a button.
    void SetUp() override
    {
        CreaTabelleRiepilogo(riepilogo, dettaglio);
        ApriTabella(ravvope, DataPath, QString(), "RAVVOPE");
        ApriTabella(opzioni, SystemPath, QString(), "OPZIONICALCOLO");
        opzioni.append();
        opzioni["RAVVOPEROUNDED"] = false;
        opzioni.post();
        Riga(7, "MILANO", {{"AP1_NR", 200.0}});
        Riga(7, "ROMA", {{"AP1_NR", 636.0}, {"FR1_NR", 50.0}, {"UP2-STATO_NR", 300.0}});
        Riga(8, "TORINO", {{"AP1_NR", 10.0}});
        // Leaves MILANO and ROMA visible; TORINO belongs to taxpayer 8 and must not appear in the
        // list.
        riepilogo.setRange({7}, {7});

        // The taxpayer is passed as a function, so a test can change soggetto later and the page
        // sees the new value.
        pagina = std::make_unique<TPaginaRavvedimentoOperoso>(riepilogo, ravvope, opzioni, [this] { return soggetto; });
        // Stands in for the modal prompt: it records the date offered, then plays the next queued
        // answer. Like the real dialog it changes the date even when the answer is a refusal, so
        // the page has to ignore it in that case. A prompt without a queued answer fails the test.
        pagina->richiestaData = [this](QDate& d) {
            offerte << d;
            if (!rispostePrompt.isEmpty()) {
                const auto [conferma, data] = rispostePrompt.takeFirst();
                d = data;
                return conferma;
            }
            ADD_FAILURE() << "unexpected prompt";
            return false;
        };
        pagina->show();
        riepilogo.first(); // as the navigation leaves it after computing
    }

    // A message nobody expected fails the test, so a test that provokes messages has to clear them
    // with azzera before it ends.
    void TearDown() override { EXPECT_TRUE(messaggi.messaggi().isEmpty()) << messaggi.testi().join("\n").toStdString(); }

    void Riga(int id, const QString& comune, std::initializer_list<std::pair<const char*, QVariant>> valori)
    {
        riepilogo.append();
        riepilogo["IDSOGGETTO"] = id;
        riepilogo["COMUNE"] = comune;
        for (const auto& [campo, valore] : valori)
            riepilogo[campo] = valore;
        riepilogo.post();
    }

    // Selects through the list, as the user does, so that the page itself has to move the summary
    // table to the chosen row.
    void ScegliComune(const QString& comune)
    {
        auto* elenco = pagina->elencoComuni();
        for (int r = 0; r < elenco->rowCount(); ++r)
            if (elenco->item(r, 0)->text() == comune) {
                elenco->setCurrentCell(r, 0);
                return;
            }
        ADD_FAILURE() << "no " << comune.toStdString() << " in the list";
    }

    // Puts a marker into a sanction of the current summary row: it stays only when
    // nothing recomputes.
    void Segna(const QString& campo, double valore)
    {
        // The marker goes into the summary table, not into RAVVOPE, whose input fields are the
        // ones that trigger a computation.
        riepilogo.edit();
        riepilogo[campo] = valore;
        riepilogo.post();
    }

    // The RAVVOPE row as stored (another cursor).
    QVariant Salvato(const QString& comune, const QString& campo)
    {
        db::Table altro;
        ApriTabella(altro, DataPath, QString(), "RAVVOPE");
        if (!altro.locate(QStringList{"IDSOGGETTO", "COMUNE"}, QVariantList{7, comune}))
            return QStringLiteral("<nessuna riga>");
        return altro[campo].value();
    }

    QString Sanzioni(const char* stem) { return pagina->editSanzioni(stem)->text(); }

    test::InstallazioneProva inst;
    // 1 September lies after the acconto date of 16 June and before the saldo date of 16 December;
    // it also gives the year for dates typed without one.
    OrologioFisso orologio{G(1, 9)};
    OrologioImpostato impostato{orologio};
    test::ConMessaggiScriptati messaggi;
    db::Table riepilogo, dettaglio, ravvope, opzioni;
    QList<QDate> offerte;
    QList<std::pair<bool, QDate>> rispostePrompt;
    int soggetto = 7; // the window's current taxpayer
    // Declared last and so destroyed first: the page holds references to the tables above and has
    // to detach its handlers while they still exist.
    std::unique_ptr<TPaginaRavvedimentoOperoso> pagina;
};

TEST_F(PaginaRavvedimentoTest, MunicipalitiesOfTheTaxpayerAndTheirRowsAddedAndPosted)
{
    auto* elenco = pagina->elencoComuni();
    ASSERT_EQ(elenco->rowCount(), 2);
    EXPECT_EQ(elenco->horizontalHeaderItem(0)->text(), "Comune");
    EXPECT_EQ(elenco->item(0, 0)->text(), "MILANO");
    EXPECT_EQ(elenco->item(1, 0)->text(), "ROMA");
    EXPECT_EQ(elenco->currentRow(), 0);
    // MILANO got its row when SetUp moved to the first record. ROMA has none yet, because a row is
    // added when its municipality is reached.
    EXPECT_EQ(Salvato("MILANO", "STAMPACONSALDO").toBool(), true);
    EXPECT_EQ(Salvato("MILANO", "ACCONTO_ALIQUOTAINT_2014").toDouble(), 0.0);
    EXPECT_EQ(Salvato("ROMA", "COMUNE").toString(), "<nessuna riga>");
    EXPECT_EQ(pagina->gruppoAcconto()->title(), "Acconto (scadenza 16 giugno 2021)");
    EXPECT_EQ(pagina->gruppoSaldo()->title(), "Saldo (scadenza 16 dicembre 2021)");

    ScegliComune("ROMA");
    EXPECT_EQ(riepilogo["COMUNE"].asString(), "ROMA");
    EXPECT_EQ(ravvope["COMUNE"].asString(), "ROMA");
    // The new row is already posted, so no insertion is left pending behind the editors.
    EXPECT_EQ(ravvope.state(), db::TableState::Browse);
    EXPECT_TRUE(Salvato("ROMA", "STAMPACONSALDO").toBool());
    EXPECT_TRUE(pagina->checkStampaConSaldo()->isChecked());
    EXPECT_EQ(pagina->editAliquotaComunale()->text(), "0");
    EXPECT_EQ(pagina->editDovuto("AP1")->text(), "636,00");
    EXPECT_EQ(pagina->editDovuto("UP2-STATO")->text(), "300,00");
    EXPECT_EQ(pagina->editDovuto("TA1-STATO"), nullptr) << "State share of land is not shown";
    // a new row without a correction date computes nothing
    pagina->checkRavvedimento("AP1")->click();
    EXPECT_EQ(Sanzioni("AP1"), "");
    EXPECT_TRUE(pagina->editDataRavvedimento()->text().isEmpty());
}

TEST_F(PaginaRavvedimentoTest, EveryChangeOfAnInputRecomputes)
{
    ScegliComune("ROMA");
    // Stored at once as 30/06/2021, but without a marked item there is nothing to compute.
    Digita(pagina->editDataRavvedimento(), "30/6"); // completed with the current year
    EXPECT_EQ(pagina->editDataRavvedimento()->text(), "30/06/2021");
    EXPECT_EQ(Salvato("ROMA", "ACCONTO_DDIVER").toDate(), G(30, 6));
    EXPECT_EQ(Sanzioni("AP1"), "") << "no item marked yet";

    pagina->checkRavvedimento("AP1")->click(); // 14 days late on 636
    EXPECT_EQ(Sanzioni("AP1"), "8,91");
    // The text spells out the calculation behind the amount: 14 days from 16 to 30 June at 0.1% a
    // day give 1.40%, followed by the interest term.
    EXPECT_EQ(riepilogo["AP1_SANZINT_CALCOLO"].asString(), QString::fromUtf8(" € 636,00 x 1,40% + € 636,00 x 0,000% ="));
    EXPECT_TRUE(Salvato("ROMA", "AP1_RAVVOPE").toBool());

    // With 600 of 636 paid, the base falls to 36: 36 x 1.4% = 0.504, shown as 0,50.
    Digita(pagina->editVersato("AP1"), "600"); // 36 missing
    EXPECT_EQ(Salvato("ROMA", "AP1_IMPVER").toDouble(), 600.0);
    EXPECT_EQ(pagina->editVersato("AP1")->text(), "600,00");
    EXPECT_EQ(Sanzioni("AP1"), "0,50");

    // 0.504 plus an interest of about 0.028 gives 0.532, shown as 0,53.
    Digita(pagina->editAliquotaComunale(), "2"); // 36 x 1.4 % + 36 x 2 % x 14 / 365
    EXPECT_EQ(Salvato("ROMA", "ACCONTO_ALIQUOTAINT_2014").toDouble(), 2.0);
    EXPECT_EQ(Sanzioni("AP1"), "0,53");

    // 36 x 1.5% = 0.54, plus 36 x 2% x 15 / 365 = 0.03, gives 0,57: one more day moves both terms.
    Digita(pagina->editDataRavvedimento(), "01/07/2021"); // 15 days: 1.5 %
    EXPECT_EQ(Sanzioni("AP1"), "0,57");

    // The correction date of 1 July precedes 16 December, so there is no delay to charge, yet the
    // mark itself is stored and found again below.
    pagina->checkRavvedimento("UP2-STATO")->click(); // the saldo is not due yet
    EXPECT_EQ(Sanzioni("UP2-STATO"), "");

    // Removing the mark clears the amount instead of leaving the last result in place.
    pagina->checkRavvedimento("AP1")->click();
    EXPECT_EQ(Sanzioni("AP1"), "");

    // the other municipality keeps its own inputs
    ScegliComune("MILANO");
    EXPECT_TRUE(pagina->editDataRavvedimento()->text().isEmpty());
    EXPECT_FALSE(pagina->checkRavvedimento("UP2-STATO")->isChecked());
    EXPECT_EQ(pagina->editDovuto("AP1")->text(), "200,00");
    ScegliComune("ROMA");
    EXPECT_EQ(pagina->editDataRavvedimento()->text(), "01/07/2021");
    EXPECT_TRUE(pagina->checkRavvedimento("UP2-STATO")->isChecked());
}

TEST_F(PaginaRavvedimentoTest, PrintOptionsDoNotRecompute)
{
    ScegliComune("ROMA");
    Digita(pagina->editDataRavvedimento(), "30/06/2021");
    pagina->checkRavvedimento("AP1")->click();
    ASSERT_EQ(Sanzioni("AP1"), "8,91");
    // 99 cannot come out of the computation, so finding it later proves that nothing was
    // recomputed.
    Segna("AP1_SANZINT", 99);

    pagina->checkStampaConSaldo()->click();
    EXPECT_FALSE(Salvato("ROMA", "STAMPACONSALDO").toBool());
    pagina->checkImportiArrotondati()->click();
    EXPECT_TRUE(opzioni["RAVVOPEROUNDED"].asBoolean());
    EXPECT_EQ(Sanzioni("AP1"), "99,00");

    // Marking FR1 is an input change, and one change recomputes the other items too: the marker on
    // AP1 gives way to 8,91.
    pagina->checkRavvedimento("FR1")->click();
    EXPECT_EQ(Sanzioni("AP1"), "8,91");
}

TEST_F(PaginaRavvedimentoTest, DueDatePrompt)
{
    ScegliComune("ROMA");
    Digita(pagina->editDataRavvedimento(), "30/06/2021");
    pagina->checkRavvedimento("AP1")->click();
    Segna("AP1_SANZINT", 99);

    // the offered default confirmed while the field is empty: stored, recomputed
    rispostePrompt << std::pair{true, G(16, 6)};
    pagina->pulsanteScadenza(1)->click();
    EXPECT_EQ(offerte.takeLast(), G(16, 6));
    EXPECT_EQ(Salvato("ROMA", "ACCONTO_DDISCA").toDate(), G(16, 6));
    EXPECT_EQ(Sanzioni("AP1"), "8,91");

    // the stored date confirmed again: nothing happens
    Segna("AP1_SANZINT", 99);
    rispostePrompt << std::pair{true, G(16, 6)};
    pagina->pulsanteScadenza(1)->click();
    EXPECT_EQ(Sanzioni("AP1"), "99,00");

    // cancelled: the edited date is not stored
    rispostePrompt << std::pair{false, G(1, 7)};
    pagina->pulsanteScadenza(1)->click();
    EXPECT_EQ(Salvato("ROMA", "ACCONTO_DDISCA").toDate(), G(16, 6));
    EXPECT_EQ(Sanzioni("AP1"), "99,00");

    // a new due date: caption and recomputation (corrected on the due date: no delay)
    rispostePrompt << std::pair{true, G(30, 6)};
    pagina->pulsanteScadenza(1)->click();
    EXPECT_EQ(Salvato("ROMA", "ACCONTO_DDISCA").toDate(), G(30, 6));
    EXPECT_EQ(pagina->gruppoAcconto()->title(), "Acconto (scadenza 30 giugno 2021)");
    EXPECT_EQ(Sanzioni("AP1"), "");

    // the next prompt offers the stored date; emptying it clears the field
    rispostePrompt << std::pair{true, QDate()};
    pagina->pulsanteScadenza(1)->click();
    EXPECT_EQ(offerte.takeLast(), G(30, 6));
    EXPECT_TRUE(Salvato("ROMA", "ACCONTO_DDISCA").isNull());
    EXPECT_EQ(pagina->gruppoAcconto()->title(), "Acconto (scadenza 16 giugno 2021)");
    EXPECT_EQ(Sanzioni("AP1"), "8,91");

    // the balance button offers the balance date and leaves the acconto alone
    rispostePrompt << std::pair{true, G(10, 1, 2022)};
    pagina->pulsanteScadenza(2)->click();
    EXPECT_EQ(offerte.takeLast(), G(16, 12));
    EXPECT_EQ(Salvato("ROMA", "SALDO_DDISCA").toDate(), G(10, 1, 2022));
    EXPECT_EQ(pagina->gruppoSaldo()->title(), "Saldo (scadenza 10 gennaio 2022)");
    EXPECT_EQ(pagina->gruppoAcconto()->title(), "Acconto (scadenza 16 giugno 2021)");
    EXPECT_EQ(pagina->pulsanteScadenza(2)->toolTip(), "Cambia data di scadenza per il saldo");

    // captions follow the row of the municipality shown
    ScegliComune("MILANO");
    EXPECT_EQ(pagina->gruppoSaldo()->title(), "Saldo (scadenza 16 dicembre 2021)");
}

TEST_F(PaginaRavvedimentoTest, InvalidInputIsRefusedAndTheStoredValueShown)
{
    ScegliComune("ROMA");
    // Gives the field a valid stored value first, so that the refusal of "abc" has something to
    // return to: 12,50. The date has no stored value and returns to empty.
    Digita(pagina->editVersato("AP1"), "12,5");
    Digita(pagina->editVersato("AP1"), "abc");
    Digita(pagina->editDataRavvedimento(), "31/02/2021");
    EXPECT_EQ(messaggi.testi(), QStringList({"'abc' non è un numero valido.", "'31/02/2021' non è una data valida."}));
    EXPECT_EQ(pagina->editVersato("AP1")->text(), "12,50");
    EXPECT_EQ(Salvato("ROMA", "AP1_IMPVER").toDouble(), 12.5);
    EXPECT_TRUE(pagina->editDataRavvedimento()->text().isEmpty());
    // The two messages were expected; without this TearDown would report them.
    messaggi.azzera();
}

TEST_F(PaginaRavvedimentoTest, HandlersLeaveTheTablesWithThePage)
{
    // Fields that feed the computation carry a change handler. The print option has none, and
    // neither does the due date, whose recomputation starts from its button.
    ASSERT_TRUE(ravvope.hasOnChange("AP1_IMPVER"));
    ASSERT_TRUE(ravvope.hasOnChange("ACCONTO_ALIQUOTAINT_2014"));
    EXPECT_FALSE(ravvope.hasOnChange("STAMPACONSALDO"));
    EXPECT_FALSE(ravvope.hasOnChange("ACCONTO_DDISCA"));
    // The tables outlive the page. A handler left on them would call into a destroyed object at
    // the next change or scroll.
    pagina.reset();
    EXPECT_FALSE(ravvope.hasOnChange("AP1_IMPVER"));
    EXPECT_FALSE(riepilogo.hasHandler(db::TableEvent::AfterScroll));
    EXPECT_FALSE(ravvope.hasHandler(db::TableEvent::AfterScroll));
}

} // namespace

namespace {

TEST_F(PaginaRavvedimentoTest, TaxpayerWithoutSummaryRowsShowsEmptyDisabledEditors)
{
    ScegliComune("ROMA");
    rispostePrompt << std::pair{true, G(30, 6)};
    // Calls the handler behind the acconto button directly, with the same number 1 that
    // pulsanteScadenza uses.
    pagina->dxLayoutControlRAVVOPEGroupACCONTOButton0Click(1);
    Digita(pagina->editDataRavvedimento(), "15/09/2021");
    pagina->checkRavvedimento("AP1")->click();
    Digita(pagina->editVersato("AP1"), "100");
    ASSERT_EQ(pagina->gruppoAcconto()->title(), "Acconto (scadenza 30 giugno 2021)");
    ASSERT_TRUE(pagina->checkRavvedimento("AP1")->isChecked());

    // the navigator moves to a taxpayer with no summary rows; RAVVOPE stays where it was
    soggetto = 9;
    riepilogo.setRange({9}, {9});
    ASSERT_TRUE(riepilogo.isEmpty());
    // The RAVVOPE cursor still stands on a row of taxpayer 7. Editors that simply followed it
    // would show, and could change, data of the wrong person.
    ASSERT_EQ(ravvope["IDSOGGETTO"].asInteger(), 7);

    EXPECT_EQ(pagina->elencoComuni()->rowCount(), 0);
    EXPECT_TRUE(pagina->editDataRavvedimento()->text().isEmpty());
    EXPECT_FALSE(pagina->checkRavvedimento("AP1")->isChecked());
    EXPECT_TRUE(pagina->editVersato("AP1")->text().isEmpty());
    EXPECT_TRUE(pagina->editDovuto("AP1")->text().isEmpty());
    // The caption returns to the default date, although the row under the cursor holds 30 June.
    EXPECT_EQ(pagina->gruppoAcconto()->title(), "Acconto (scadenza 16 giugno 2021)");
    for (QWidget* w : std::initializer_list<QWidget*>{pagina->editDataRavvedimento(), pagina->checkRavvedimento("AP1"),
                                                       pagina->editVersato("AP1"), pagina->pulsanteScadenza(1)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // a click on the disabled box changes nothing of the other taxpayer's row
    pagina->checkRavvedimento("AP1")->click();
    EXPECT_TRUE(Salvato("ROMA", "AP1_RAVVOPE").toBool());

    // back to the first taxpayer: its row again
    soggetto = 7;
    riepilogo.setRange({7}, {7});
    ScegliComune("ROMA");
    EXPECT_TRUE(pagina->checkRavvedimento("AP1")->isChecked());
    EXPECT_TRUE(pagina->checkRavvedimento("AP1")->isEnabled());
    EXPECT_EQ(pagina->editDataRavvedimento()->text(), "15/09/2021");
}

} // namespace
