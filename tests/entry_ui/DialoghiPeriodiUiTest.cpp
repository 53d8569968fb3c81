/*
 * Exercises the two period dialogs, shares of possession and periods of use, together with the
 * fraction dialog and the decimal editor. The dialogs load the periods of the given properties
 * into a working copy in the MEMORY database. Edits go through the grid's model, and OK writes
 * them back to the archive, while cancelling drops the copy. The first tests call the form's
 * methods directly and then compare the result fields and the archive rows. The later ones send
 * real key presses to a shown window, so they depend on keyboard focus and on an active window.
 */
#include "entry/ArchivioProva.h"

#include "entry/ui/CalcolaQuota.h"
#include "entry/ui/Provenienza.h"
#include "entry/ui/Utilizzo.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QToolButton>
#include <gmock/gmock.h>
#include <memory>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

class DialoghiPeriodiUiTest : public ArchivioProva {
protected:
    // Reads the display text, so the expectations cover the formatting of numbers and dates as
    // well as the values.
    static QString cella(TPeriodiForm& f, int riga, int colonna)
    {
        return f.modello->index(riga, colonna).data().toString();
    }
    // Writes as a cell editor would and returns the model's verdict: false means that the text was
    // refused.
    static bool imposta(TPeriodiForm& f, int riga, int colonna, const QString& testo)
    {
        return f.modello->setData(f.modello->index(riga, colonna), testo);
    }
};

TEST_F(DialoghiPeriodiUiTest, SharesOfOnePropertyShowEditAndSave)
{
    TProvenienzaForm f(archivio);
    // The dialog takes the property ids negated, while periodi() below reads the archive with the
    // positive id.
    f.aIDImmobile = {-p1};
    f.FormShow();
    EXPECT_EQ(f.windowTitle(), "Quote di possesso");
    ASSERT_EQ(f.modello->rowCount(), 2);
    EXPECT_EQ(f.modello->headerData(0, Qt::Horizontal).toString(), "Quota (%)");
    EXPECT_EQ(cella(f, 0, 0), "50");
    EXPECT_EQ(cella(f, 0, 1), "01/02/2012");
    EXPECT_EQ(cella(f, 1, 2), "");
    EXPECT_TRUE(f.cxButtonOK->isEnabled());
    ASSERT_EQ(f.PopupMenuIMMOBILI->actions().size(), 2);
    EXPECT_EQ(f.PopupMenuIMMOBILI->actions()[1]->text(), "MILANO (MI) NCT");
    EXPECT_TRUE(f.cxButtonCOPIA->isEnabled());

    // 33,5 + 66,5 makes exactly 100, so OK has no excess to ask about and the test needs no
    // scripted answer.
    EXPECT_TRUE(imposta(f, 0, 0, "33.5")) << "a point is read as the decimal separator";
    EXPECT_TRUE(imposta(f, 1, 0, "66,5"));
    EXPECT_TRUE(imposta(f, 1, 2, "31/12"));
    EXPECT_FALSE(imposta(f, 1, 1, "31/02/2021")) << "not a date";
    EXPECT_FALSE(imposta(f, 1, 0, "tanto"));
    EXPECT_EQ(cella(f, 1, 2), "31/12/" + QString::number(QDate::currentDate().year())) << "completed with the current year";
    // The end date is cleared again so that the saved rows expected below do not depend on the
    // year in which the test runs.
    imposta(f, 1, 2, "");
    f.cxButtonOKClick();
    EXPECT_TRUE(f.lResult);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.cProvenienzaTesto, "33,5% dal 01/02/2012; 66,5% dal 15/03/2013");
    // Each saved row is written as share;start;end, and an open end leaves the last part empty.
    EXPECT_THAT(periodi("PROVENIENZA", p1), ElementsAre("33,5;01/02/2012;", "66,5;15/03/2013;"));
    EXPECT_FALSE(db::Database::forFolder("MEMORY")->tableExists("PROVENIENZA")) << "closing drops the copy";
}

TEST_F(DialoghiPeriodiUiTest, SeveralPropertiesNeedARowBeforeOk)
{
    TProvenienzaForm f(archivio);
    // With two properties the list starts empty instead of showing the periods of one of them.
    // What is confirmed here goes to both.
    f.aIDImmobile = {-p3, -p2};
    f.FormShow();
    EXPECT_EQ(f.modello->rowCount(), 0);
    EXPECT_FALSE(f.cxButtonOK->isEnabled());
    // Calling the handler directly bypasses the disabled button. The dialog must still refuse to
    // confirm an empty list.
    f.cxButtonOKClick();
    EXPECT_FALSE(f.lResult);
    f.cxButtonAPPENDIClick();
    EXPECT_TRUE(f.cxButtonOK->isEnabled());
    EXPECT_EQ(cella(f, 0, 0), "100");

    // the ellipsis of the quota column: the fraction dialog's result
    f.calcolaQuota = [] { return 1.0 / 3; };
    f.cxGridDBTableView1QUOTAPropertiesButtonClick();
    EXPECT_EQ(cella(f, 0, 0), "33,333");
    // Zero means "no result". It is also what TCalcolaQuotaForm leaves in nQuota when it is
    // cancelled.
    f.calcolaQuota = [] { return 0.0; };
    f.cxGridDBTableView1QUOTAPropertiesButtonClick();
    EXPECT_EQ(cella(f, 0, 0), "33,333") << "a cancelled fraction writes nothing";

    f.cxButtonOKClick();
    EXPECT_TRUE(f.lResult);
    EXPECT_EQ(f.cProvenienzaTesto, "33,333%");
    // The single row is stored once for each property, with both dates empty.
    EXPECT_THAT(periodi("PROVENIENZA", p2), ElementsAre("33,333;;"));
    EXPECT_THAT(periodi("PROVENIENZA", p3), ElementsAre("33,333;;"));
}

TEST_F(DialoghiPeriodiUiTest, OverHundredAsksAndNoKeepsTheDialogOpen)
{
    TProvenienzaForm f(archivio);
    f.aIDImmobile = {-p4};
    // Uses show() in place of a direct FormShow(), so this test also covers loading from the show
    // event.
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(f.modello->rowCount(), 1) << "the show event loads the periods";
    // The appended share takes the sum over 100, which makes OK ask before saving.
    f.cxButtonAPPENDIClick();
    ConMessaggiScriptati m;
    m.rispondi(Pulsante::No);
    f.cxButtonOKClick();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.lResult);
    EXPECT_EQ(m.messaggi().size(), 1);
    // Answering No leaves the archive with its one row. The second row exists just in the working
    // copy until Si is given.
    EXPECT_EQ(periodi("PROVENIENZA", p4).size(), 1);
    m.rispondi(Pulsante::Si);
    f.cxButtonOKClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.lResult);
    EXPECT_EQ(periodi("PROVENIENZA", p4).size(), 2);
}

TEST_F(DialoghiPeriodiUiTest, AnnullaChangesNothingAndTheSelectionIsDeleted)
{
    TProvenienzaForm f(archivio);
    f.aIDImmobile = {-p1};
    f.FormShow();
    // Both rows are selected and then deleted after the question, but the deletion touches the
    // working copy alone: after ANNULLA the archive still has its two rows.
    f.cxGridDBTableView1->selectAll();
    ConMessaggiScriptati m;
    m.rispondi(Pulsante::Ok);
    f.cxButtonELIMINAClick();
    EXPECT_EQ(m.ultimo().testo, "Eliminare le quote selezionate?");
    EXPECT_EQ(f.modello->rowCount(), 0);
    f.cxButtonANNULLAClick();
    EXPECT_FALSE(f.lResult);
    EXPECT_EQ(periodi("PROVENIENZA", p1).size(), 2);
    EXPECT_FALSE(db::Database::forFolder("MEMORY")->tableExists("PROVENIENZA"));
}

TEST_F(DialoghiPeriodiUiTest, CopyMenuReplacesTheListAfterTheQuestion)
{
    TProvenienzaForm f(archivio);
    f.aIDImmobile = {-p3};
    f.FormShow();
    ConMessaggiScriptati m;
    // P3 starts with an empty list, so copying overwrites nothing and no question comes. That is
    // why the answer is scripted after this line.
    f.PopupMenuIMMOBILI->actions()[0]->trigger(); // P1
    EXPECT_EQ(f.modello->rowCount(), 2);
    // P2 would replace the two copied rows with none. Annulla keeps them, so a count of 2 shows
    // that the list was left alone.
    m.rispondi(Pulsante::Annulla);
    f.PopupMenuIMMOBILI->actions()[1]->trigger(); // P2 (no shares)
    EXPECT_EQ(m.ultimo().testo, "Sovrascrivere i dati presenti nelle quote di possesso?");
    EXPECT_EQ(f.modello->rowCount(), 2);
}

TEST_F(DialoghiPeriodiUiTest, DecimalEditorTurnsAPointIntoAComma)
{
    EditDecimale e;
    for (const QString t : {"1", "2", ".", "5"}) {
        // The digit keys have consecutive codes, so Key_0 plus the digit gives the right one. The
        // point needs its own code, and the key text is what the editor receives as typed.
        QKeyEvent k(QEvent::KeyPress, t == "." ? Qt::Key_Period : Qt::Key(Qt::Key_0 + t.toInt()), Qt::NoModifier, t);
        QApplication::sendEvent(&e, &k);
    }
    EXPECT_EQ(e.text(), "12,5");
}

// Adds to the archive what the uses dialog needs: the municipality of ROMA with two uses in the
// rates table. The tables belong to the fixture and the forms just borrow their addresses.
class UtilizzoUiTest : public DialoghiPeriodiUiTest {
protected:
    void SetUp() override
    {
        DialoghiPeriodiUiTest::SetUp();
        // The uses are added before the tables are opened, and the returned id then limits the
        // rates to this municipality.
        roma = AggiungiRomaConUsi(ins.sistema, {"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI"});
        ApriTabella(aliquote, ins.sistema, "", "ALIQUOTE");
        aliquote.setRange({roma}, {roma});
        ApriTabella(comuni, ins.sistema, "", "COMUNI");
    }
    // The ids and both tables must be in place before FormShow(), which loads the periods.
    void apri(TUtilizzoForm& f, QList<qint64> ids)
    {
        f.aIDImmobile = ids;
        f.DBISAMTableALIQUOTE = &aliquote;
        f.logica.DBISAMTableCOMUNI = &comuni;
        f.FormShow();
    }
    db::Table aliquote, comuni;
    qint64 roma = 0;
};

TEST_F(UtilizzoUiTest, GridRulesForPersonsAndUses)
{
    TUtilizzoForm f(archivio, &comuni);
    apri(f, {-p1});
    EXPECT_EQ(f.windowTitle(), "Periodi di utilizzo - Anno 2021");
    EXPECT_EQ(f.modello->headerData(3, Qt::Horizontal).toString(), "Num. soggetti abitaz. princ.");
    ASSERT_EQ(f.modello->rowCount(), 1);
    EXPECT_EQ(cella(f, 0, 2), "ABITAZIONE PRINCIPALE");
    // The number of persons can be edited while the row's use is a main residence. The same cell
    // is checked again after the use changes.
    EXPECT_TRUE(f.modello->flags(f.modello->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(imposta(f, 0, 2, "VILLA AL MARE")) << "only the listed uses";

    // the list editor offers the municipality's uses
    DelegatoPeriodi* d = f.cxGridDBTableView1->delegato();
    // The editor is created by hand, without opening it in the grid, and the pointer owns it. It
    // is declared after the form, so it is deleted before the viewport that is its parent.
    std::unique_ptr<QWidget> editor(d->createEditor(f.cxGridDBTableView1->viewport(), {}, f.modello->index(0, 2)));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    // Choosing an item does not write anything by itself. The delegate carries the choice into the
    // model, where the persons cell is then cleared, locked and coloured.
    d->setModelData(combo, f.modello, f.modello->index(0, 2));
    EXPECT_EQ(cella(f, 0, 2), "ALTRI FABBRICATI");
    EXPECT_EQ(cella(f, 0, 3), "") << "persons cleared outside a main residence";
    EXPECT_FALSE(f.modello->flags(f.modello->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_EQ(f.modello->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(240, 202, 166));

    f.cxButtonAPPENDIClick();
    ASSERT_EQ(f.modello->rowCount(), 2);
    // The stored period ends on 31/12/2021, so the new one starts on 01/01/2022 and leaves no gap.
    EXPECT_EQ(cella(f, 1, 0), "01/01/2022") << "the day after the last period's end";
    f.cxButtonOKClick();
    EXPECT_TRUE(f.lResult);
    EXPECT_EQ(f.cTipo, "");
    EXPECT_EQ(periodi("UTILIZZO", p1).size(), 2);
}

TEST_F(UtilizzoUiTest, MunicipalRatesButtonOpensTheDetailAndRefillsTheUses)
{
    TUtilizzoForm f(archivio, &comuni);
    apri(f, {-p1});
    // the detail adds a use to the municipality's rates
    struct Dettaglio : InterfacciaDettaglioComuni {
        db::Table& aliquote;
        qint64 roma;
        int aperture = 0;
        Dettaglio(db::Table& a, qint64 r) : aliquote(a), roma(r) {}
        void DettaglioComuni() override
        {
            ++aperture;
            aliquote.append();
            aliquote["IDCOMUNE"] = roma;
            aliquote["DESCRIZIONE"] = "AREE FABBRICABILI";
            aliquote.post();
        }
    } dettaglio(aliquote, roma);
    f.ImpostaDettaglioComuni(&dettaglio);
    const int& aperture = dettaglio.aperture;
    f.cxButtonALIQUOTEClick();
    EXPECT_EQ(aperture, 1);
    // Two uses from SetUp and the one just added make three, and the next line shows that the
    // model accepts the new name.
    EXPECT_EQ(f.modello->voci.size(), 3);
    EXPECT_TRUE(imposta(f, 0, 2, "AREE FABBRICABILI"));
}

TEST_F(UtilizzoUiTest, FractionDialogShowsThePercentageAndGivesTheFraction)
{
    TCalcolaQuotaForm f;
    EXPECT_EQ(f.windowTitle(), "Calcola percentuale");
    EXPECT_EQ(f.cxSpinEditDIVORE->minimum(), 1);
    f.cxSpinEditDIVENDO->setValue(1);
    f.cxSpinEditDIVORE->setValue(3);
    EXPECT_EQ(f.cxTextEditPERCENTUALE->text(), "33,333");
    // A zero dividend shows a blank percentage, not "0".
    f.cxSpinEditDIVENDO->setValue(0);
    EXPECT_EQ(f.cxTextEditPERCENTUALE->text(), "");
    f.cxSpinEditDIVENDO->setValue(2);
    f.cxButtonOKClick();
    // The result keeps the exact quotient 2/3. Rounding to three decimals applies to the text
    // shown and not to nQuota.
    EXPECT_DOUBLE_EQ(f.nQuota, 2.0 / 3);
    f.cxButtonANNULLAClick();
    EXPECT_DOUBLE_EQ(f.nQuota, 0);
}

} // namespace

namespace {

// Warnings of Qt collected for the length of a scope.
class AvvisiQt {
public:
    // Qt's message handler is a plain function, so the warnings go into a static list shared by
    // all collectors. Each new collector empties it, so use one at a time.
    AvvisiQt() { s_avvisi.clear(); m_prima = qInstallMessageHandler(&AvvisiQt::raccogli); }
    ~AvvisiQt() { qInstallMessageHandler(m_prima); }
    const QStringList& avvisi() const { return s_avvisi; }

private:
    static void raccogli(QtMsgType tipo, const QMessageLogContext&, const QString& testo)
    {
        // Messages of other kinds are dropped while the collector is installed, as nothing is
        // passed on to the previous handler.
        if (tipo == QtWarningMsg)
            s_avvisi << testo;
    }
    static inline QStringList s_avvisi;
    QtMessageHandler m_prima = nullptr;
};

// The shares dialog of P1 shown and worked with the keyboard.
class GrigliaPeriodiTastieraTest : public DialoghiPeriodiUiTest {
protected:
    void SetUp() override
    {
        DialoghiPeriodiUiTest::SetUp();
        f = std::make_unique<TProvenienzaForm>(archivio);
        f->aIDImmobile = {-p1};
        f->show();
        f->activateWindow();
        // Without an active window QApplication::focusWidget() can be null, and the key helpers
        // below send their keys to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        g = f->cxGridDBTableView1;
        g->setFocus(Qt::TabFocusReason);
        g->setCurrentIndex(f->modello->index(0, 0));
    }
    void TearDown() override
    {
        // The dialog must be gone before the base class takes the archive down.
        f.reset();
        DialoghiPeriodiUiTest::TearDown();
    }
    // Types into the current cell (the key opens its editor).
    void digita(const QString& testo)
    {
        for (QChar c : testo) // the first key opens the editor, which takes the others
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void tasto(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Focus on the grid itself does not count as editing. An in-place editor is a descendant of
    // the viewport, and that is what is looked for.
    bool inModifica() const
    {
        QWidget* fuoco = QApplication::focusWidget();
        return fuoco && g->viewport()->isAncestorOf(fuoco); // an in-place editor has the focus
    }

    ConMessaggiScriptati box;
    std::unique_ptr<TProvenienzaForm> f;
    GrigliaPeriodi* g = nullptr;
};

TEST_F(GrigliaPeriodiTastieraTest, TabMovesToTheNextCellAndEditsIt)
{
    // Qt reports a failed edit or a misplaced editor as a warning and carries on, so the empty
    // list checked at the end is a real condition of the test.
    AvvisiQt avvisi;
    digita("40");
    tasto(Qt::Key_Tab);
    EXPECT_EQ(cella(*f, 0, 0), "40");
    EXPECT_EQ(g->currentIndex(), f->modello->index(0, 1));
    EXPECT_TRUE(inModifica()) << "the next cell is being edited";
    tasto(Qt::Key_Tab); // through the date unchanged
    EXPECT_EQ(g->currentIndex(), f->modello->index(0, 2));
    digita("31/12/2021");
    tasto(Qt::Key_Tab); // on to the next row
    EXPECT_EQ(cella(*f, 0, 2), "31/12/2021");
    EXPECT_EQ(g->currentIndex(), f->modello->index(1, 0));
    EXPECT_TRUE(inModifica());
    // Moving backwards wraps too: from the first cell of row 1 to the last cell of row 0.
    tasto(Qt::Key_Backtab);
    EXPECT_EQ(g->currentIndex(), f->modello->index(0, 2));
    tasto(Qt::Key_Escape);
    // Lets the events left by closing the editor run before the focus is checked on the grid.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_TRUE(avvisi.avvisi().isEmpty()) << avvisi.avvisi().join("\n").toStdString();
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(GrigliaPeriodiTastieraTest, WhatIsNoValueIsSaidAndTheCellStaysInEdit)
{
    struct Caso {
        int colonna;
        const char* scritto;
        const char* prima;
    };
    // One case for the number column and one for the date column, each with the stored text that
    // must survive the refusal.
    for (const Caso& c : {Caso{0, "abc", "50"}, Caso{1, "31/02/2021", "01/02/2012"}}) {
        AvvisiQt avvisi;
        // The box is shared by both rounds, so it is emptied to let the count of 1 below refer to
        // this round.
        box.azzera();
        g->setCurrentIndex(f->modello->index(0, c.colonna));
        g->setFocus(Qt::TabFocusReason);
        digita(c.scritto);
        tasto(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(box.messaggi().size(), 1) << c.scritto;
        EXPECT_EQ(box.ultimo().testo, QStringLiteral("'%1' non è un valore valido.").arg(QString::fromLatin1(c.scritto)));
        EXPECT_EQ(cella(*f, 0, c.colonna), QString::fromLatin1(c.prima)) << "the stored value stays";
        EXPECT_TRUE(inModifica()) << "the cell stays in edit";
        auto* editore = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editore);
        EXPECT_EQ(editore->text(), QString::fromLatin1(c.scritto)) << "with what was typed";
        // Escape gives up the typed text, and the check that follows confirms that the old value
        // is back. It also leaves no editor open for the next round.
        tasto(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(cella(*f, 0, c.colonna), QString::fromLatin1(c.prima));
        EXPECT_TRUE(avvisi.avvisi().isEmpty()) << avvisi.avvisi().join("\n").toStdString();
    }
}

TEST_F(GrigliaPeriodiTastieraTest, ColumnHeadersAreShownWhole)
{
    TUtilizzoForm u(archivio, nullptr);
    u.aIDImmobile = {-p1};
    u.show();
    QApplication::processEvents();
    for (GrigliaPeriodi* griglia : {g, u.cxGridDBTableView1}) {
        QHeaderView* h = griglia->horizontalHeader();
        // A section narrower than its size hint would cut off its title, so the hint is the lower
        // limit for each column in both grids.
        for (int i = 0; i < h->count(); ++i)
            EXPECT_GE(h->sectionSize(i), h->sectionSizeHint(i))
                << griglia->model()->headerData(i, Qt::Horizontal).toString().toStdString();
    }
}

} // namespace
