// The yearly computation as the main window runs it: the window's steps around each pass,
// the real engine behind the navigation links and the late-payment page's recomputation.
#include "Composizione.h"

#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/NavigatoreTabella.h"
#include "core/ui/PaginaImmobili.h"
#include "core/ui/PagineCalcolo.h"
#include "entry/ui/CalcoloAree.h"
#include "entry/ui/CalcoloValoreSC.h"
#include "entry/ui/EditoriDati.h"
#include "entry/ui/InserimentoDati.h"
#include "entry/ui/PannelloImmobile.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"
#include "tax/DatiProva.h"
#include "tax/Ravvedimento.h"
#include "tax/Riepilogo.h"
#include "tax/ui/EditData.h"
#include "tax/ui/PaginaRavvedimento.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace vx;
using namespace vx::test;

namespace {

// Types into an editor of a dialog and leaves it.
void DigitaEEsci(QLineEdit* e, const QString& testo)
{
    // A fatal assertion returns from this helper only; the test that called it goes on.
    ASSERT_NE(e, nullptr);
    // The focus events are sent straight to the editor, so entering and leaving are simulated
    // without the dialog being the active window. setText clears the modified flag of a QLineEdit,
    // so the flag is set again before the focus leaves, as it would be after real typing.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &entra);
    e->setText(testo);
    e->setModified(true);
    QFocusEvent esce(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &esce);
}

// Runs `f` on the modal window that opens next, then closes it.
template <class Finestra, class F>
void AllaFinestra(F f)
{
    // This must be called before the click that opens the window, since a modal window holds that
    // click until it closes. The work is captured by value because it runs after this function has
    // returned.
    test::QuandoAppare<Finestra>([f](Finestra* w) {
        f(*w);
        w->cxButtonCHIUDIClick();
    });
}

// For editors of the main window's pages: no focus events here, the end of editing is signalled
// directly. The modified flag is set after setText, which clears it.
void Digita(QLineEdit* e, const QString& testo)
{
    ASSERT_NE(e, nullptr);
    e->setText(testo);
    e->setModified(true);
    emit e->editingFinished();
}

// Each test calls avvia once with one of two engines: contato, which records its passes and runs a
// hook inside them, or reale, which computes the real figures. The data is added after the window
// is up, through the window's own tables.
class CalcoloFinestraTest : public ::testing::Test {
protected:
    CalcoloFinestraTest()
    {
        // Kept so that the destructor can set it again, and a directory change during one test
        // does not reach the next.
        cartella = QDir::currentPath();
        impostazioni = inst.impostazioni();
    }
    ~CalcoloFinestraTest() override
    {
        // The real engine was bound to the window's data and archive in avvia, so it lets go of
        // them while the window still exists. Only then is the window destroyed.
        reale.Rilascia();
        finestra.reset();
        QDir::setCurrent(cartella);
    }

    // Starts the window on the given engine. Engine, extensions and the data binding of reale are
    // all in place before FormCreate, so whatever runs during creation finds them. The binding is
    // made even when the test passes contato, which keeps the destructor the same for both.
    TMainForm& avvia(InterfacciaCalcolo& calcolo)
    {
        TMainForm::Opzioni opzioni;
        opzioni.splash = false;
        finestra = std::make_unique<TMainForm>(impostazioni, opzioni);
        finestra->ImpostaCalcolo(&calcolo);
        finestra->avvio().ImpostaEstensioni(&estensioni);
        reale.ImpostaFinestra(finestra->dati(), finestra->avvio().archivio());
        finestra->FormCreate();
        finestra->show();
        // Lets the pending show and layout events run before a test touches the pages.
        QApplication::processEvents();
        return *finestra;
    }

    // A taxpayer (the current one) with a building held all year, no use rows.
    qint64 soggettoConImmobile(double valore = 120000, const QString& cognome = "ROSSI", const QString& comune = "ROMA")
    {
        db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
        s.append();
        s["COGNOME-RAGSOC"] = cognome;
        s["NATURA"] = "PERSONA FISICA";
        s.post();
        // The key is assigned by the table, so it is read back after the post and then links the
        // property to its owner.
        const qint64 id = s.lastAutoInc();
        AggiungiImmobile(id, {.comune = comune, .valore = valore});
        s.locate("IDUNICO", id);
        return id;
    }

    // The installation, the message box script, the engines and the extensions are declared before
    // the window that receives their addresses. Members are destroyed in reverse order, so these
    // outlive it.
    InstallazioneProva inst;
    ConMessaggiScriptati box;
    CalcoloContato contato;
    CalcoloMainForm reale;
    EstensioniAvvioProgramma estensioni;
    Impostazioni impostazioni;
    std::unique_ptr<TMainForm> finestra;
    QString cartella;
};

// What a pass sees of the window while it runs.
struct Durante {
    // Every default is the opposite of what the test expects, so a hook that never ran fails the
    // checks instead of passing them.
    db::TableState immobili = db::TableState::Inactive;
    double valoreSalvato = -1;
    bool editoreFocalizzato = true;
    bool griglieFerme = false;
    bool clessidra = false;
};

// The value goes from 1000 in the table to 150000 in an editor that nobody has left. The pass must
// find it stored, with focus taken away, grids still and the wait cursor on, and afterwards the
// window must be as before, whether the pass ended well or threw.
TEST_F(CalcoloFinestraTest, PassPostsWhatIsBeingTypedAndPutsEverythingBack)
{
    TMainForm& w = avvia(contato);
    soggettoConImmobile(1000);
    w.dxNavBar1LinkClick(Pagina::Immobili);
    DatiMainForm& d = w.dati();
    auto* editore = new DBEdit(d.DBISAMTableIMMOBILI, "VALORE", w.cxTabSheetIMMOBILI()->gruppoDettaglio());
    w.cxTabSheetIMMOBILI()->gruppoDettaglio()->layout()->addWidget(editore);
    editore->show();
    w.activateWindow();
    // A widget has the keyboard focus only inside the active window, so the window is activated
    // first. The assertion below stops the test if that did not work, since the later focus checks
    // would then mean nothing.
    QApplication::setActiveWindow(&w);
    editore->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(editore->hasFocus());
    editore->setText("150000");
    editore->setModified(true);

    Durante visto;
    contato.durante = [&](bool) {
        visto.immobili = d.DBISAMTableIMMOBILI.state();
        // A second table opened on the same data shows what was really posted, not the edit buffer
        // of the window's own table.
        db::Table altro;
        ApriTabella(altro, DataPath, QString(), "IMMOBILI");
        visto.valoreSalvato = altro["VALORE"].asFloat();
        visto.editoreFocalizzato = editore->hasFocus();
        visto.griglieFerme = d.DBISAMTableIMMOBILI.controlsDisabled() && d.DBISAMTableRIEPILOGO.controlsDisabled()
                             && d.DBISAMTableDETTAGLIORIEPILOGO.controlsDisabled();
        // overrideCursor returns null when no cursor is set, hence the test before reading its
        // shape.
        visto.clessidra = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    w.CalcolaIMU2021(false);
    EXPECT_EQ(visto.immobili, db::TableState::Browse);
    EXPECT_EQ(visto.valoreSalvato, 150000.0);
    EXPECT_FALSE(visto.editoreFocalizzato);
    EXPECT_TRUE(visto.griglieFerme);
    EXPECT_TRUE(visto.clessidra);
    EXPECT_TRUE(editore->hasFocus());
    EXPECT_FALSE(d.DBISAMTableIMMOBILI.controlsDisabled());
    EXPECT_FALSE(d.DBISAMTableRIEPILOGO.controlsDisabled());
    EXPECT_FALSE(QApplication::overrideCursor());

    // a failing pass puts the same back, and the next one runs with its steps again
    contato.durante = [](bool) { throw ErroreDatabase("Disco pieno"); };
    // The error goes on to the caller; putting the window back must happen on that way out too.
    EXPECT_THROW(w.CalcolaIMU2021(true), ErroreDatabase);
    EXPECT_TRUE(editore->hasFocus());
    EXPECT_FALSE(d.DBISAMTableIMMOBILI.controlsDisabled());
    EXPECT_FALSE(d.DBISAMTableRIEPILOGO.controlsDisabled());
    EXPECT_FALSE(d.DBISAMTableDETTAGLIORIEPILOGO.controlsDisabled());
    EXPECT_FALSE(QApplication::overrideCursor());
    visto = {};
    // Replaces the throwing hook. Having been reset, the flag can only become true if this pass
    // stopped the grids again.
    contato.durante = [&](bool) { visto.griglieFerme = d.DBISAMTableIMMOBILI.controlsDisabled(); };
    d.CalcolaIMU2021(true); // the shared entry the links and the reorders use
    EXPECT_TRUE(visto.griglieFerme);
    // One entry for each of the three calls with its argument, the one that threw included.
    EXPECT_EQ(contato.passate, (QList<bool>{false, true, true}));
    EXPECT_TRUE(box.messaggi().isEmpty());
}

// The detail button runs one pass and then hands the property and rate tables to the registered
// view. When the pass fails the view must not open.
TEST_F(CalcoloFinestraTest, MonthlyDetailRunsTheSecondPassThenShowsTheProperty)
{
    TMainForm& w = avvia(contato);
    const qint64 id = soggettoConImmobile();
    // Registers itself on construction and withdraws on destruction. As a local of the test it
    // goes before the fixture destroys the window, so the window is never left with a dangling
    // view.
    struct Vista : InterfacciaParametriMesi {
        TMainForm& w;
        QList<qint64> mostrati;
        explicit Vista(TMainForm& f) : w(f) { w.ImpostaParametriMesi(this); }
        ~Vista() override { w.ImpostaParametriMesi(nullptr); }
        void ModificaParametriMesi(db::Table& immobili, db::Table& aliquote) override
        {
            EXPECT_EQ(&immobili, &w.dati().DBISAMTableIMMOBILI);
            EXPECT_EQ(&aliquote, &w.dati().DBISAMTableALIQUOTE);
            // The wait cursor of the pass must already be gone when the view opens.
            EXPECT_FALSE(QApplication::overrideCursor());
            mostrati << immobili["IDSOGGETTO"].asLargeInt();
        }
    } vista(w);
    QList<qint64>& mostrati = vista.mostrati;
    w.dxNavBar1LinkClick(Pagina::Immobili);
    // Forgets any pass made while the page opened, so that the next check counts the click alone.
    contato.passate.clear();
    w.cxTabSheetIMMOBILI()->cxButtonDETTAGLIO()->click();
    EXPECT_EQ(contato.passate, QList<bool>{false});
    EXPECT_EQ(mostrati, QList<qint64>{id});

    // a failing pass: its error box, no view, the default cursor
    contato.durante = [](bool) { throw Errore("Aliquota non trovata"); };
    w.cxTabSheetIMMOBILI()->cxButtonDETTAGLIO()->click();
    // Still the single entry of the first click: the failed one added nothing.
    EXPECT_EQ(mostrati.size(), 1);
    // The box shows the message with a full stop added.
    EXPECT_EQ(box.testi(), QStringList{"Aliquota non trovata."});
    EXPECT_FALSE(QApplication::overrideCursor());
}

// Opening a summary page is what triggers the computation; the test calls no engine method itself.
TEST_F(CalcoloFinestraTest, SummaryLinksComputeWithTheRealEngine)
{
    TMainForm& w = avvia(reale);
    AggiungiComune({"ROMA"}, {{"ALTRI FABBRICATI", 1.06, 1.06}});
    const qint64 id = soggettoConImmobile(120000);
    ComponiMainForm(w);
    DatiMainForm& d = w.dati();

    w.dxNavBar1LinkClick(Pagina::RiepilogoComune);
    ASSERT_EQ(w.paginaCorrente(), Pagina::RiepilogoComune);
    db::Table& r = d.DBISAMTableRIEPILOGO;
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r["COMUNE"].asString(), "ROMA");
    // 120000 at 1.06 per cent is 1272 for the year, split into two instalments of 636. All of it
    // goes to the municipality, so the state's share is 0 and the totals repeat the municipal
    // amounts.
    const std::pair<const char*, double> attesi[] = {
        {"AL1-COMUNE", 636}, {"AL2-COMUNE", 636}, {"AL-COMUNE", 1272}, {"AL-STATO", 0},
        {"TOTALE1", 636},    {"TOTALE2", 636},    {"TOTALE", 1272},
    };
    for (const auto& [campo, valore] : attesi)
        EXPECT_DOUBLE_EQ(r[campo].asFloat(), valore) << campo;
    EXPECT_EQ(w.cxTabSheetRIEPILOGOCOMUNE()->cxGridRIEPILOGOCOMUNE()->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(d.DBISAMTableIMMOBILI["IMPOSTA"].asFloat(), 1272);
    EXPECT_EQ(d.DBISAMTableIMMOBILI["TIPO1"].asString(), "ALTRI FABBRICATI");
    // the summary row met while computing has its late-payment row
    db::Table ravvope;
    // Read through a separate table, so the row is known to be stored and not just pending in the
    // window.
    ApriTabella(ravvope, DataPath, QString(), "RAVVOPE");
    ASSERT_TRUE(ravvope.locate({"IDSOGGETTO", "COMUNE"}, {id, "ROMA"}));
    EXPECT_TRUE(ravvope["STAMPACONSALDO"].asBoolean());

    // the summary per property: the second pass on what the first left
    w.dxNavBar1LinkClick(Pagina::RiepilogoImmobile);
    // The two instalments, 636 each, add up to the 1272 checked above.
    EXPECT_DOUBLE_EQ(d.DBISAMTableIMMOBILI["IMPOSTA1"].asFloat(), 636);
    EXPECT_DOUBLE_EQ(d.DBISAMTableIMMOBILI["IMPOSTA2"].asFloat(), 636);
    EXPECT_EQ(w.cxTabSheetRIEPILOGOIMMOBILE()->cxGridRIEPILOGOIMMOBILE()->model()->rowCount(), 1);
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

// Each input typed on the page must reach the window's handler once and leave a recomputed, posted
// row. The print flag is the exception: it is stored without passing through the handler.
TEST_F(CalcoloFinestraTest, LatePaymentPageRecomputesOnEveryInputButThePrintFlag)
{
    TMainForm& w = avvia(reale);
    AggiungiComune({"ROMA"}, {{"ALTRI FABBRICATI", 1.06, 1.06}});
    soggettoConImmobile(120000);
    ComponiMainForm(w);
    ComponiMainForm(w); // once per window
    auto pagine = w.cxTabSheetRAVVOPE()->area()->findChildren<TPaginaRavvedimentoOperoso*>();
    ASSERT_EQ(pagine.size(), 1);
    TPaginaRavvedimentoOperoso* pagina = pagine.front();
    // the window's handler is the one on the fields, and it runs the page's recomputation
    struct Inoltro : InterfacciaCambioRavvedimento {
        TMainForm& w;
        InterfacciaCambioRavvedimento* avanti;
        QStringList cambi;
        explicit Inoltro(TMainForm& f) : w(f), avanti(f.cambioRavvedimento()) { w.ImpostaCambioRavvedimento(this); }
        ~Inoltro() override { w.ImpostaCambioRavvedimento(avanti); }
        void CambioRavvedimento(db::Field f) override
        {
            cambi << f.name();
            avanti->CambioRavvedimento(f);
        }
    } inoltro(w);
    ASSERT_TRUE(inoltro.avanti);
    QStringList& cambi = inoltro.cambi;

    w.dxNavBar1LinkClick(Pagina::Ravvedimento);
    ASSERT_EQ(w.paginaCorrente(), Pagina::Ravvedimento);
    db::Table& r = w.dati().DBISAMTableRIEPILOGO;
    ASSERT_EQ(r["COMUNE"].asString(), "ROMA");
    // The expected figures below start from a due amount of 636, so the test stops here if the
    // page does not.
    ASSERT_DOUBLE_EQ(r["AL1-COMUNE_NR"].asFloat(), 636);

    // Computes the expected amount by calling the engine directly, with the same date as typed
    // below and only the AL1-COMUNE item filled.
    const auto atteso = [](double versato, double aliquota) {
        DatiRavvedimento dati;
        dati.dataRavvedimento = G(30, 6);
        dati.scadenze = {ScadenzaAccontoPredefinita(), ScadenzaSaldoPredefinita()};
        dati.aliquotaComunale = aliquota;
        dati.voci[0][6] = {636, versato, true}; // AL1-COMUNE
        return CalcolaRavvedimento(dati).voci[0][6].sanzioniInteressi;
    };
    // Confirms that element [0][6] used above is AL1-COMUNE: the array counts instalments from 0,
    // this function from 1.
    ASSERT_EQ(StemVoceRavvedimento(1, 6), "AL1-COMUNE");

    Digita(pagina->editDataRavvedimento(), "30/06/2021");
    pagina->checkRavvedimento("AL1-COMUNE")->click();
    // Half a cent of tolerance, because the stored amount may be rounded to cents.
    EXPECT_NEAR(r["AL1-COMUNE_SANZINT"].asFloat(), atteso(0, 0), 0.005);
    // Without this, two zeros would satisfy the comparison above.
    EXPECT_GT(r["AL1-COMUNE_SANZINT"].asFloat(), 0);
    EXPECT_EQ(r.state(), db::TableState::Browse); // posted with the sanctions
    EXPECT_EQ(pagina->editSanzioni("AL1-COMUNE")->text(), Formati::numeroVuotoSeZero(r["AL1-COMUNE_SANZINT"].asFloat(), 2));

    Digita(pagina->editVersato("AL1-COMUNE"), "100");
    EXPECT_NEAR(r["AL1-COMUNE_SANZINT"].asFloat(), atteso(100, 0), 0.005);
    Digita(pagina->editAliquotaComunale(), "5");
    EXPECT_NEAR(r["AL1-COMUNE_SANZINT"].asFloat(), atteso(100, 5), 0.005);
    // One name for each input, in the order typed. The sanction fields written by the
    // recomputation are not among them, so storing a result does not start another round.
    EXPECT_EQ(cambi.join(",").toStdString(), "ACCONTO_DDIVER,AL1-COMUNE_RAVVOPE,AL1-COMUNE_IMPVER,ACCONTO_ALIQUOTAINT_2014");

    // the print flag is stored without recomputing
    pagina->checkStampaConSaldo()->click();
    EXPECT_EQ(cambi.size(), 4);
    EXPECT_FALSE(w.dati().DBISAMTableRAVVOPE["STAMPACONSALDO"].asBoolean());

    // the next computation keeps the correction: the pass refreshes it on every row
    w.dxNavBar1LinkClick(Pagina::RiepilogoComune);
    // The payment of 100 and the rate of 5 typed earlier still count after a full computation.
    EXPECT_NEAR(r["AL1-COMUNE_SANZINT"].asFloat(), atteso(100, 5), 0.005);
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

// Moving with the page's navigator must change the current taxpayer and recompute for it, so that
// nothing of the previous one stays in the table, the list of municipalities or the editors.
TEST_F(CalcoloFinestraTest, LatePaymentPageMovesToAnotherTaxpayerAndRecomputes)
{
    TMainForm& w = avvia(reale);
    AggiungiComune({"ROMA"}, {{"ALTRI FABBRICATI", 1.06, 1.06}});
    AggiungiComune({"MILANO"}, {{"ALTRI FABBRICATI", 1.0, 1.0}});
    soggettoConImmobile(120000, "BIANCHI", "ROMA");
    soggettoConImmobile(50000, "VERDI", "MILANO");
    ComponiMainForm(w);
    db::Table& soggetti = w.dati().DBISAMTableSOGGETTI;
    // Adding the data left VERDI current; this goes back to BIANCHI, whose Previous button must
    // then be disabled.
    soggetti.first();
    w.dxNavBar1LinkClick(Pagina::Ravvedimento);
    auto* pagina = w.cxTabSheetRAVVOPE()->area()->findChild<TPaginaRavvedimentoOperoso*>();
    ASSERT_NE(pagina, nullptr);
    auto* navigatore = pagina->gruppoSelezioneSoggetto()->findChild<NavigatoreTabella*>();
    ASSERT_NE(navigatore, nullptr);
    EXPECT_FALSE(navigatore->pulsante(NavigatoreTabella::Precedente)->isEnabled());
    ASSERT_EQ(pagina->elencoComuni()->rowCount(), 1);
    EXPECT_EQ(pagina->elencoComuni()->item(0, 0)->text(), "ROMA");

    navigatore->pulsante(NavigatoreTabella::Successivo)->click();
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "VERDI");
    EXPECT_EQ(w.cxTabSheetRAVVOPE()->casellaSoggetto()->text(), "VERDI");
    // With two taxpayers, one step reaches the last, so Next goes off and First comes on.
    EXPECT_FALSE(navigatore->pulsante(NavigatoreTabella::Successivo)->isEnabled());
    EXPECT_TRUE(navigatore->pulsante(NavigatoreTabella::Primo)->isEnabled());
    db::Table& r = w.dati().DBISAMTableRIEPILOGO;
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r["COMUNE"].asString(), "MILANO");
    // 50000 at 1.0 per cent is 500 for the year, so 250 for the first instalment.
    EXPECT_DOUBLE_EQ(r["AL1-COMUNE_NR"].asFloat(), 250);
    ASSERT_EQ(pagina->elencoComuni()->rowCount(), 1);
    EXPECT_EQ(pagina->elencoComuni()->item(0, 0)->text(), "MILANO");
    EXPECT_EQ(pagina->editDovuto("AL1-COMUNE")->text(), "250,00");
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

// The property panel's value buttons open the calculators on the current property; what
// they compute is posted afterwards.
TEST_F(CalcoloFinestraTest, PropertyPanelButtonsOpenTheCalculators)
{
    TMainForm& w = avvia(contato);
    const qint64 id = soggettoConImmobile(1000);
    CollegaInserimentoDati(w, w.avvio().archivio());
    ComponiMainForm(w);
    w.dxNavBar1LinkClick(Pagina::Immobili);
    auto* pannello = w.cxTabSheetIMMOBILI()->findChild<PannelloImmobile*>();
    ASSERT_NE(pannello, nullptr);
    // Opens the table afresh at each call and narrows it to the rows of this key, so the value
    // comes from the stored data and not from the window's edit buffer.
    const auto salvato = [id](const char* campo) {
        db::Table t;
        ApriTabella(t, DataPath, QString(), "IMMOBILI");
        t.setRange({id}, {id});
        return t[campo].value();
    };

    // The answer to the question and the work on the dialog are both prepared before the click,
    // which does not return until the dialog has closed.
    box.rispondi(Pulsante::Ok);
    AllaFinestra<TCalcoloAreeForm>([](TCalcoloAreeForm& f) {
        DigitaEEsci(f.cxDBCurrencyEditSUPMQ, "500");
        DigitaEEsci(f.cxDBCurrencyEditVALOREMQ, "80");
    });
    pannello->cxButtonAREAFABBRICABILE->click();
    // Lets work queued by the closing dialog finish before the stored values are read.
    QApplication::processEvents();
    EXPECT_EQ(box.ultimo().testo, "Calcolare il valore dell'immobile come Area Fabbricabile?");
    // 500 square metres at 80 each make 40000, replacing the initial 1000.
    EXPECT_EQ(salvato("VALORE").toDouble(), 40000.0);
    EXPECT_FALSE(salvato("CALCOLO").toBool());

    box.rispondi(Pulsante::Si);
    // The last editor of the series is the one stored in SC2021, as checked below.
    AllaFinestra<TCalcoloValoreSCForm>([](TCalcoloValoreSCForm& f) { DigitaEEsci(f.cxDBCurrencyEditSC.back(), "1000"); });
    pannello->cxButtonCALCOLACATD->click();
    QApplication::processEvents();
    EXPECT_EQ(salvato("SC2021").toDouble(), 1000.0);
    // The 1000 entered gives 1010, that is 1.01 times the amount, and replaces the 40000 of the
    // first calculator.
    EXPECT_EQ(salvato("VALORE").toDouble(), 1010.0);
    EXPECT_EQ(w.dati().DBISAMTableIMMOBILI.state(), db::TableState::Browse);
    // One question for each button and no error box besides.
    EXPECT_EQ(box.messaggi().size(), 2);
}

} // namespace
