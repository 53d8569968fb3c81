/*
 * Runs the data-entry actions, the property panel and the taxpayer detail inside a real main
 * window on a trial archive. The tests move the window's own tables to a record, run an action by
 * name or work an editor, and then read the result back from the tables. Many reactions are
 * completed in the event loop, so processEvents stands between an input and its check; where it is
 * missing, the reaction is expected at once. Answers to message boxes are set before the action
 * that asks. A second fixture builds on the first and uses real key presses and mouse clicks, for
 * which the window must be active.
 */
#include "entry/ArchivioProva.h"

#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/ui/Azioni.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaImmobili.h"
#include "core/ui/PaginaSoggetti.h"
#include "entry/Appunti.h"
#include "entry/ui/InserimentoDati.h"
#include "entry/ui/PannelloImmobile.h"
#include "entry/ui/DettaglioSoggetto.h"
#include <QStackedWidget>
#include "platform/Errors.h"
#include "support/AvvioMainForm.h"
#include "support/EstensioniRiepilogo.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

// The main window started on the small archive, with the data-entry work installed.
class InserimentoDatiTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        ArchivioProva::SetUp();
        // The current directory belongs to the whole process, so it is kept here and put back in
        // TearDown.
        cartella = QDir::currentPath();
        // The groups must be in the archive before the window starts, so that the group lists find
        // them.
        aggiungi("GRUPPI", {{"DESCRIZIONE", "STUDIO"}});
        aggiungi("GRUPPI", {{"DESCRIZIONE", "ALTRO"}});
        impostazioni = ins.impostazioni();
        test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
        // start-up registered the folders afresh
        RegistraCartellaEliminabile(CartellaRadiceDocumenti(archivio));
        // The work is attached to the archive opened by the window itself, not to the one held by
        // the fixture.
        dati = CollegaInserimentoDati(*finestra, finestra->avvio().archivio());
    }
    void TearDown() override
    {
        // The window goes first, while the archive its tables are open on still exists. Left to
        // the destructor, it would outlive the base TearDown.
        finestra.reset();
        QDir::setCurrent(cartella);
        ArchivioProva::TearDown();
    }
    // Returns what the action list reports, so a test can tell that the action was carried out.
    bool esegui(const char* azione) { return finestra->azioni().esegui(QString::fromLatin1(azione)); }
    Griglia* grigliaImmobili() { return finestra->cxTabSheetIMMOBILI()->cxGridDATICATASTALI(); }
    // These are the tables the window works with: moving their cursor here also changes the record
    // that pages and panels follow.
    db::Table& s() { return finestra->dati().DBISAMTableSOGGETTI; }
    db::Table& im() { return finestra->dati().DBISAMTableIMMOBILI; }

    ConMessaggiScriptati box;
    // Handed to the window by address, like other members at start-up. Being declared before
    // finestra, it is also destroyed after it.
    CalcoloContato calcolo;
    test::EstensioniRiepilogo estensioni;
    Impostazioni impostazioni;
    std::unique_ptr<TMainForm> finestra;
    // Received from CollegaInserimentoDati and not deleted by the fixture.
    InserimentoDati* dati = nullptr;
    QString cartella;
};

TEST_F(InserimentoDatiTest, GroupFilterRestrictsTheTaxpayersAndAppendiTakesTheGroup)
{
    QComboBox* g = dati->cxComboBoxGRUPPO();
    ASSERT_TRUE(g);
    // TUTTI plus the two groups added in SetUp.
    EXPECT_EQ(g->count(), 3);
    EXPECT_EQ(g->itemText(0), "TUTTI");
    EXPECT_EQ(g->currentIndex(), 0);
    EXPECT_EQ(s().recordCount(), 3);
    g->setCurrentIndex(g->findText("STUDIO"));
    EXPECT_EQ(s().recordCount(), 2);
    EXPECT_TRUE(esegui("ActionAppendi"));
    EXPECT_EQ(s()["COGNOME-RAGSOC"].asString(), "NUOVO SOGGETTO");
    // The new taxpayer takes the group of the active filter. Without it the record would drop out
    // of the filtered list, and the count would not go from 2 to 3.
    EXPECT_EQ(s()["GRUPPO"].asString(), "STUDIO");
    EXPECT_EQ(s().recordCount(), 3);
    EXPECT_EQ(CollegaInserimentoDati(*finestra, archivio), dati) << "installed once";
    g->setCurrentIndex(0);
    // Three at the start plus the appended one, now that the filter is off.
    EXPECT_EQ(s().recordCount(), 4);
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(InserimentoDatiTest, PropertiesPageInsertsAndMovesBySelection)
{
    s().locate("IDUNICO", rossi);
    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    ASSERT_EQ(finestra->paginaCorrente(), Pagina::Immobili);
    ASSERT_EQ(im().recordCount(), 3);
    im().locate("IDUNICO", p2);
    EXPECT_TRUE(esegui("ActionInserisci"));
    const qint64 nuovo = im()["IDUNICO"].asLargeInt();
    // The new property goes before the current one, p2, and not to the end.
    EXPECT_THAT(elenco(rossi, "IDUNICO"), ElementsAre(p1, nuovo, p2, p3));

    grigliaImmobili()->selezionaSegnalibri({p2, p3});
    EXPECT_TRUE(esegui("ActionSpostaSu"));
    // The two selected rows move as a block: nuovo, which stood above them, ends up below both.
    // Moving down again restores the earlier order.
    EXPECT_THAT(elenco(rossi, "IDUNICO"), ElementsAre(p1, p2, p3, nuovo));
    EXPECT_THAT(grigliaImmobili()->segnalibriSelezionati(), ElementsAre(p2, p3)) << "the moved rows stay selected";
    EXPECT_TRUE(esegui("ActionSpostaGiu"));
    EXPECT_THAT(elenco(rossi, "IDUNICO"), ElementsAre(p1, nuovo, p2, p3));

    // The answer is set beforehand, because the question is asked while the action is still
    // running.
    box.rispondi(Pulsante::Ok);
    grigliaImmobili()->selezionaSegnalibri({nuovo});
    EXPECT_TRUE(esegui("ActionElimina"));
    EXPECT_EQ(box.ultimo().testo, "Eliminare l'immobile selezionato?");
    EXPECT_THAT(elenco(rossi, "IDUNICO"), ElementsAre(p1, p2, p3));
}

TEST_F(InserimentoDatiTest, SharesActionUsesTheDialogForTheSelection)
{
    s().locate("IDUNICO", rossi);
    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    int scorrimenti = 0;
    // Counts the scroll events of the property table from here on, to see that the action ends
    // with one.
    const auto conta = im().on(db::TableEvent::AfterScroll, [&](db::Table&) { ++scorrimenti; });
    // shares confirmed as "100%"; the uses dialog must not open
    struct Dialoghi : InterfacciaDialoghiPeriodi {
        InserimentoDati* d;
        QList<qint64> ricevuti;
        // Registers itself on construction and withdraws in the destructor, so that no pointer to
        // this local object remains after the test.
        explicit Dialoghi(InserimentoDati* i) : d(i) { d->ImpostaDialoghiPeriodi(this); }
        ~Dialoghi() override { d->ImpostaDialoghiPeriodi(nullptr); }
        bool Provenienza(QString& testo, const QList<qint64>& ids) override
        {
            // Keeps the identifiers it was given, then changes the text and returns true, as a
            // user confirming the dialog would.
            ricevuti = ids;
            testo = "100%";
            return true;
        }
        bool Utilizzo(QString&, QString&, db::Table&, const QList<qint64>&) override { throw vx::Errore("aperto"); }
    } dialoghi(dati);
    QList<qint64>& ricevuti = dialoghi.ricevuti;
    grigliaImmobili()->selezionaSegnalibri({p1, p3});
    EXPECT_TRUE(esegui("ActionQuotePossesso"));
    // The dialog receives the property identifiers with their sign reversed, in the order of the
    // selection.
    EXPECT_THAT(ricevuti, ElementsAre(-p1, -p3));
    // The confirmed text is checked on the last selected property, which shows that the writing
    // went beyond the first one.
    EXPECT_EQ(valore("IMMOBILI", p3, "PROVENIENZATESTO").toString(), "100%");
    EXPECT_GE(scorrimenti, 1) << "the property scroll reaction runs at the end";

    // two municipalities: the message, no dialog
    grigliaImmobili()->selezionaSegnalibri({p1, p3});
    EXPECT_TRUE(esegui("ActionUtilizzo"));
    EXPECT_THAT(box.ultimo().testo.toStdString(), ::testing::HasSubstr("medesimo comune"));
}

TEST_F(InserimentoDatiTest, TaxpayerActionsDeleteDuplicateAndCopy)
{
    Griglia* griglia = finestra->cxTabSheetSOGGETTI()->cxGridSOGGETTI();
    s().locate("IDUNICO", rossi);
    box.rispondi(Pulsante::Si);
    EXPECT_TRUE(esegui("ActionDuplica"));
    // After duplication the copy is the current record, so its identifier can be read here.
    const qint64 copia = s()["IDUNICO"].asLargeInt();
    EXPECT_NE(copia, rossi);
    EXPECT_EQ(im().recordCount(), 3) << "the properties shown are the copy's";
    // A count of 3 would also fit the original's properties. The owner's identifier proves that
    // the rows belong to the copy.
    EXPECT_EQ(im()["IDSOGGETTO"].asLargeInt(), copia);

    AppuntiInMemoria appunti;
    // Puts the in-memory clipboard in place of the usual one, so the copied text can be read from
    // appunti.
    AppuntiImpostati impostati(appunti);
    griglia->selezionaSegnalibri({rossi, bianchi});
    EXPECT_TRUE(esegui("ActionMagicCopySoggetti"));
    // Two taxpayers are selected, and the text has one line end more than that.
    EXPECT_EQ(appunti.contenuto.count("\r\n"), 3);

    box.rispondi(Pulsante::Ok);
    griglia->selezionaSegnalibri({copia});
    EXPECT_TRUE(esegui("ActionElimina"));
    EXPECT_EQ(box.ultimo().testo, "Eliminare il soggetto selezionato?");
    EXPECT_EQ(s().recordCount(), 3);
    // The copy's properties must go with it, while the three of the original must stay.
    EXPECT_EQ(conta("IMMOBILI", "IDSOGGETTO", copia), 0);
    EXPECT_EQ(conta("IMMOBILI", "IDSOGGETTO", rossi), 3);
}

TEST_F(InserimentoDatiTest, RiordinaImmobiliComputesTheFirstInstalmentFirst)
{
    s().locate("IDUNICO", rossi);
    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    box.rispondi(Pulsante::Si);
    // Drops the passes recorded during start-up, so the list below holds only those of this
    // action.
    calcolo.passate.clear();
    EXPECT_TRUE(esegui("ActionRiordinaImmobili"));
    // Exactly one calculation is run, and its flag is true.
    EXPECT_EQ(calcolo.passate, QList<bool>{true});
    EXPECT_THAT(elenco(rossi, "COMUNE"), ElementsAre("MILANO", "ROMA", "ROMA"));
    // The order numbers are rewritten from 1 without gaps, following the new sequence by
    // municipality.
    EXPECT_THAT(elenco(rossi, "ORDINE"), ElementsAre(1, 2, 3));
}

TEST_F(InserimentoDatiTest, PropertyPanelFollowsTheRowAndReacts)
{
    s().locate("IDUNICO", verdi);
    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    PannelloImmobile* p = dati->pannelloImmobile();
    ASSERT_TRUE(p);
    // Replaces the exemption lookup with one that answers 0 for any argument, so the panel does
    // not depend on other data.
    p->esenzione = [](const QString&) { return 0; };
    EXPECT_TRUE(esegui("ActionAppendi"));
    // The panel shows the appended record only after the event loop has run.
    QApplication::processEvents();
    EXPECT_FALSE(p->gruppoSemplificatoQuote->isHidden()) << "a new property is simplified";
    EXPECT_TRUE(p->gruppoPeriodi->isHidden());
    EXPECT_EQ(p->cxDBButtonEditSIMPLEQUOTA->text(), "100");
    EXPECT_EQ(p->cxDBComboBoxSIMPLERIDUZIONE->currentText(), "NESSUNA");
    EXPECT_EQ(p->cxDBImageComboBoxCATASTO->currentText(), "FABBRICATI");
    EXPECT_TRUE(p->cxDBTextEditVALORE->isReadOnly()) << "the value is computed";
    EXPECT_TRUE(p->cxDBTextEditSIMPLERIDUZIONEPERC->isReadOnly());
    EXPECT_TRUE(p->voceNumeroTeste->isHidden());

    // reduction chosen in its editor
    QComboBox* rid = p->cxDBComboBoxSIMPLERIDUZIONE;
    const int storico = rid->findText(QStringLiteral("IMMOBILE STORICO IN COMODATO USO A PARENTI ENTRO 1° GRADO"));
    rid->setCurrentIndex(storico);
    // Qt emits activated only for a choice made by the user. setCurrentIndex alone would change
    // the text without telling the panel, so the signal is sent by hand.
    emit rid->activated(storico);
    QApplication::processEvents();
    EXPECT_EQ(im().state(), db::TableState::Browse) << "posted once back in the event loop";
    // The percentage follows from the chosen reduction and is written by the panel, as the test
    // does not type it.
    EXPECT_DOUBLE_EQ(im()["SIMPLERIDUZIONEPERC"].asFloat(), 75);
    EXPECT_EQ(p->cxDBTextEditSIMPLERIDUZIONEPERC->text(), "75");
    const int altro = rid->findText("ALTRO");
    rid->setCurrentIndex(altro);
    emit rid->activated(altro);
    QApplication::processEvents();
    // ALTRO opens the percentage for typing, while the named reduction before it set the figure
    // itself.
    EXPECT_FALSE(p->cxDBTextEditSIMPLERIDUZIONEPERC->isReadOnly());
    EXPECT_DOUBLE_EQ(im()["SIMPLERIDUZIONEPERC"].asFloat(), 75) << "ALTRO keeps the percentage";

    // typed text goes into the field
    p->cxDBTextEditCAP->setText("00100");
    // setText does not emit editingFinished, and that signal is what carries the text into the
    // field. The leading zeros of 00100 must survive.
    emit p->cxDBTextEditCAP->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(im()["CAP"].asString(), "00100");

    // register and simplified input
    QComboBox* catasto = p->cxDBImageComboBoxCATASTO;
    catasto->setCurrentIndex(1);
    emit catasto->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(im()["CATASTO"].asString(), "NCT");
    EXPECT_FALSE(p->cxDBCheckBoxTERRENOIMPAGRICOLO->isHidden());
    EXPECT_TRUE(p->cxDBCheckBoxPORZIONEABPRINC->isHidden());
    // setChecked emits its change signal by itself, so here nothing has to be sent by hand.
    p->cxDBCheckBoxSIMPLEINPUT->setChecked(false);
    QApplication::processEvents();
    EXPECT_FALSE(im()["SIMPLEINPUT"].asBoolean());
    EXPECT_FALSE(p->gruppoPeriodi->isHidden());
    EXPECT_TRUE(p->gruppoSemplificatoQuote->isHidden());

    // another property becomes current: the editors follow
    s().locate("IDUNICO", rossi);
    QApplication::processEvents();
    // No event loop run follows this move: the editors must already show p1 when locate returns.
    im().locate("IDUNICO", p1);
    EXPECT_EQ(p->cxDBLookupComboBoxCOMUNE->currentText(), "ROMA");
    EXPECT_EQ(p->cxDBComboBoxCATEGORIA->currentText(), "A/2");
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(InserimentoDatiTest, TaxpayerDetailEditsTheCurrentTaxpayerAndFollowsTheNature)
{
    DettaglioSoggetto* d = dati->dettaglioSoggetto();
    ASSERT_TRUE(d);
    s().locate("IDUNICO", rossi);
    QApplication::processEvents();
    DBCombo* gruppo = d->cxDBComboBoxGRUPPO(0);
    EXPECT_EQ(gruppo->itemText(0), "") << "an empty first item";
    // The empty item plus the two groups. The filter's list is as long, but has TUTTI in first
    // place.
    EXPECT_EQ(gruppo->count(), 3);
    EXPECT_EQ(gruppo->currentText(), "STUDIO");
    // The editor is looked up by object name, which contains the field name with its hyphen.
    auto* cognome = finestra->cxTabSheetSOGGETTI()->paginaPersona()->findChild<DBEdit*>("cxDBTextEditCOGNOME-RAGSOC");
    ASSERT_TRUE(cognome);
    EXPECT_EQ(cognome->text(), "ROSSI");
    cognome->setText("ROSSINI");
    emit cognome->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(valore("SOGGETTI", rossi, "COGNOME-RAGSOC").toString(), "ROSSINI");

    auto* pagine = finestra->cxTabSheetSOGGETTI()->cxPageControlDETTAGLIOSOGGETTO();
    EXPECT_EQ(pagine->currentIndex(), 0);
    DBCombo* natura = d->cxDBComboBoxNATURA(0);
    natura->setCurrentIndex(1);
    emit natura->activated(1);
    // Checked before the event loop runs: the page turns at once, while the stored value is read
    // only after processEvents.
    EXPECT_EQ(pagine->currentIndex(), 1) << "the company page at once";
    QApplication::processEvents();
    EXPECT_EQ(valore("SOGGETTI", rossi, "NATURA").toString(), "PERSONA GIURIDICA");
    // The box on the properties page must show the changed surname too, joined to the unchanged
    // first name.
    EXPECT_EQ(finestra->cxTabSheetIMMOBILI()->casellaSoggetto()->text(), "ROSSINI MARIO");
}

} // namespace

namespace {

// The main window with ROMA and two of its uses in the reference tables, worked with the
// keyboard and the mouse.
class PannelloTastieraTest : public InserimentoDatiTest {
protected:
    void SetUp() override
    {
        // The uses are written before the base SetUp starts the window, so they are already in the
        // tables when the panel is attached.
        AggiungiRomaConUsi(ins.sistema, {"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI"});
        InserimentoDatiTest::SetUp();
        finestra->activateWindow();
        // Keyboard focus works only in an active window. Without this wait the key presses could
        // be lost, so a failure stops the test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    }
    PannelloImmobile* proprieta(qint64 immobile)
    {
        // The taxpayer comes first, because the property table shows only the current taxpayer's
        // rows and the property could not be found otherwise.
        s().locate("IDUNICO", rossi);
        finestra->dxNavBar1LinkClick(Pagina::Immobili);
        im().locate("IDUNICO", immobile);
        QApplication::processEvents();
        PannelloImmobile* p = dati->pannelloImmobile();
        p->esenzione = [](const QString&) { return 0; };
        return p;
    }
    // Types the text over the editor's and leaves it with Tab.
    static void scrivi(QLineEdit* e, const QString& testo)
    {
        // Selecting the text makes the first key replace it. The final Tab takes the focus away,
        // and that ends the editing and triggers the check of the value.
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(PannelloTastieraTest, InvalidValueMessageQuotesWhatWasTyped)
{
    im().locate("IDUNICO", p1);
    im().edit();
    // Gives the two fields known values, so that the text restored after a wrong entry can be
    // compared exactly.
    im()["RENDITA"] = 100.0;
    im().post();
    s().locate("IDUNICO", rossi);
    s().edit();
    s()["DDINAS"] = QDate(1965, 3, 15);
    s().post();

    struct Caso {
        Pagina pagina;
        const char* editore;
        const char* scritto;
        const char* rimasto;
    };
    // One case for a number and one for a date. The text abc is no number, and 31/02/2021 has the
    // right form but names a day that does not exist. The editors must return to the formatted
    // stored values, 100,00 and 15/03/1965.
    for (const Caso& c : {Caso{Pagina::Immobili, "cxDBTextEditRENDITA", "abc", "100,00"},
                          Caso{Pagina::Soggetti, "cxDBTextEditDDINAS", "31/02/2021", "15/03/1965"}}) {
        finestra->dxNavBar1LinkClick(c.pagina);
        im().locate("IDUNICO", p1);
        QApplication::processEvents();
        auto* e = finestra->pagina(c.pagina)->findChild<DBEdit*>(QString::fromLatin1(c.editore));
        ASSERT_TRUE(e) << c.editore;
        // Each case starts without messages, so one left from the previous case cannot satisfy the
        // check.
        box.azzera();
        scrivi(e, QString::fromLatin1(c.scritto));
        ASSERT_FALSE(box.messaggi().isEmpty()) << c.editore;
        EXPECT_EQ(box.ultimo().testo, QStringLiteral("'%1' non è un valore valido.").arg(QString::fromLatin1(c.scritto)));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.rimasto)) << "the stored value stays";
    }
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p1, "RENDITA").toDouble(), 100);
}

TEST_F(PannelloTastieraTest, SimplifiedUseChosenFromTheListIsWritten)
{
    PannelloImmobile* p = proprieta(p2);
    DBCombo* usi = p->cxDBComboBoxSIMPLETIPO;
    ASSERT_TRUE(usi->isVisible());

    // keyboard: Alt+Down, Down, Enter
    usi->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(usi, Qt::Key_Down, Qt::AltModifier);
    // The open list is a widget of its own, so the following keys are sent to it and not to the
    // combo box.
    QAbstractItemView* lista = usi->view();
    ASSERT_TRUE(lista->isVisible()) << "the list is open";
    QTest::keyClick(lista, Qt::Key_Down);
    // The text is read from the highlighted item, so the test does not depend on the order of the
    // uses.
    const QString scelto = lista->currentIndex().data().toString();
    ASSERT_FALSE(scelto.isEmpty());
    QTest::keyClick(lista, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(usi->currentText(), scelto);
    // Read from the table, since the combo box could show the choice without its having been
    // written.
    EXPECT_EQ(valore("IMMOBILI", p2, "SIMPLETIPO").toString(), scelto);

    // mouse: open the list and click the other item
    static_cast<QComboBox*>(usi)->showPopup();
    ASSERT_TRUE(lista->isVisible());
    // Takes whichever of the two uses was not chosen by keyboard, so that the click really changes
    // the value.
    const QString altro = scelto == "ALTRI FABBRICATI" ? "ABITAZIONE PRINCIPALE" : "ALTRI FABBRICATI";
    const QModelIndex voce = lista->model()->index(usi->findText(altro), 0);
    const QPoint punto = lista->visualRect(voce).center();
    // Brings the pointer over the item first, as a user would before clicking.
    QTest::mouseMove(lista->viewport(), punto);
    QTest::qWait(QApplication::doubleClickInterval() + 100); // a release right after opening is ignored
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    QApplication::processEvents();
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(usi->currentText(), altro);
    EXPECT_EQ(valore("IMMOBILI", p2, "SIMPLETIPO").toString(), altro);
    EXPECT_TRUE(box.messaggi().isEmpty());
}

} // namespace

namespace {

TEST_F(PannelloTastieraTest, SimplifiedShareOverHundredAsksFirst)
{
    PannelloImmobile* p = proprieta(p2);
    DBEdit* quota = p->cxDBButtonEditSIMPLEQUOTA;
    const QString domanda =
        QStringLiteral("Attenzione la somma delle quote specificate è maggiore del 100%. Proseguire ugualmente?");

    // 150 is above 100, so the question comes up. Refusing must leave 100 both in the table and in
    // the editor.
    box.rispondi(Pulsante::No);
    scrivi(quota, "150");
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_EQ(box.ultimo().testo, domanda);
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::No);
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p2, "SIMPLEQUOTA").toDouble(), 100) << "No keeps the share";
    EXPECT_EQ(quota->text(), "100");

    box.rispondi(Pulsante::Si);
    scrivi(quota, "150");
    EXPECT_EQ(box.messaggi().size(), 2);
    // With Si the same entry is accepted, although it is above the limit.
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p2, "SIMPLEQUOTA").toDouble(), 150);

    // up to 100 nothing is asked; nor when the value stays
    scrivi(quota, "150");
    scrivi(quota, "80");
    // Still 2: typing 150 over a stored 150 changes nothing, and 80 is within the limit, so
    // neither entry asks.
    EXPECT_EQ(box.messaggi().size(), 2);
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p2, "SIMPLEQUOTA").toDouble(), 80);

    // a fraction above one from the share button asks the same
    p->calcolaQuota = [] { return 1.5; };
    // The share button returns a fraction, and 1.5 stands for 150%. The handler is called
    // directly, and No must leave the 80 entered before.
    box.rispondi(Pulsante::No);
    p->cxDBButtonEditSIMPLEQUOTAPropertiesButtonClick();
    QApplication::processEvents();
    EXPECT_EQ(box.ultimo().testo, domanda);
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p2, "SIMPLEQUOTA").toDouble(), 80);
}

} // namespace

namespace {

TEST_F(PannelloTastieraTest, CtrlASelectsTheEditorsTextOrTheGridsRows)
{
    PannelloImmobile* p = proprieta(p1);
    Griglia* griglia = grigliaImmobili();
    DBEdit* foglio = p->findChild<DBEdit*>("cxDBTextEditFOGLIO");
    ASSERT_TRUE(foglio);
    ASSERT_EQ(foglio->text(), "12");
    foglio->setFocus(Qt::TabFocusReason);
    // A line edit reached by Tab selects its whole text. Removing that selection ensures that the
    // one found afterwards comes from Ctrl+A.
    foglio->deselect();
    QTest::keyClick(foglio, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(foglio->selectedText(), "12");
    // Only the current row is selected, so the shortcut did not reach the grid.
    EXPECT_EQ(griglia->segnalibriSelezionati().size(), 1) << "the rows are left alone";

    griglia->setFocus(Qt::TabFocusReason);
    QTest::keyClick(griglia, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    // With the focus on the grid, the same keys select the three properties of the taxpayer.
    EXPECT_EQ(griglia->segnalibriSelezionati().size(), 3);
}

} // namespace
