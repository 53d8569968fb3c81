#include "Composizione.h"

#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/ui/Azioni.h"
#include "core/ui/BarraNavigazione.h"
#include "core/ui/EsportaGrigliaExcel.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PannelloTastiera.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/PaginaRegistroDocumenti.h"
#include "core/ui/PaginaSoggetti.h"
#include "entry/CodiceFiscale.h"
#include "platform/Errors.h"
#include "support/ApriRegistrato.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"
#include "tax/ui/PaginaRavvedimento.h"
#include "core/ui/PagineCalcolo.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QStatusTipEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;

namespace {

using ApriRegistrato = test::ApriRegistrato;

// Owns a trial installation, the recorders and the window under test. The window is not built by
// the constructor, so a test can still write settings or rows into the installation before it
// calls avvia().
class MainFormTest : public ::testing::Test {
protected:
    // apriImpostato takes a reference to apri, which must therefore stay declared before it.
    MainFormTest() : apriImpostato(apri)
    {
        // Saved before any window starts and put back by the destructor, so a change of working
        // directory does not reach the next test.
        cartella = QDir::currentPath();
        // Just the FAQ address is given. StartsWithTheTaxpayersPage relies on this: btnFAQ is
        // visible while btnUltimeNovita, which has no address, is not.
        impostazioni = inst.impostazioni({{"PaginaFAQ", "https://www.corvane.example/faq"}});
    }
    ~MainFormTest() override
    {
        // The window goes first, while calcolo, estensioni and the installation it was started
        // with still exist, and before the working directory is put back.
        finestra.reset();
        QDir::setCurrent(cartella);
    }

    // Starts the window with calcolo as its computation, so the passes it runs end up in
    // calcolo.passate. Call it before soggetto(), which dereferences finestra.
    TMainForm& avvia()
    {
        return test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
    }

    // Adds a taxpayer through the window's own table, so the window's cursor and handlers take
    // part, and returns the new identity. The properties go in through a separate handle on the
    // same data folder, with ORDINE counting from 1: immobili = 3 stores rows 1, 2 and 3.
    qint64 soggetto(const QString& cognome, const QString& nome = {}, int immobili = 0)
    {
        db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
        s.append();
        s["COGNOME-RAGSOC"] = cognome;
        s["NOME"] = nome;
        s.post();
        // Read right after the post that assigns the number; the property rows below need it as
        // their link to the taxpayer.
        const qint64 id = s.lastAutoInc();
        db::Table imm;
        ApriTabella(imm, DataPath, QString(), "IMMOBILI");
        for (int i = 0; i < immobili; ++i) {
            imm.append();
            imm["IDSOGGETTO"] = id;
            imm["ORDINE"] = i + 1;
            imm["COMUNE"] = "ROMA";
            imm.post();
        }
        return id;
    }

    // Delivers the key straight to the widget, so neither focus nor an active window is needed,
    // and the handler has finished when this returns. The key code and the typed text are
    // independent arguments.
    void premi(QWidget* w, int tasto, const QString& testo = {})
    {
        QKeyEvent e(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
        QCoreApplication::sendEvent(w, &e);
    }

    test::InstallazioneProva inst;
    test::ConMessaggiScriptati box;
    CalcoloContato calcolo;
    ApriRegistrato apri;
    ApriDocumentoImpostato apriImpostato;
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    std::unique_ptr<TMainForm> finestra;
    QString cartella;
};

TEST_F(MainFormTest, StartsWithTheTaxpayersPage)
{
    TMainForm& w = avvia();
    EXPECT_EQ(w.windowTitle(), "Vantix IMU 2021");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.paginaCorrente(), Pagina::Soggetti);
    EXPECT_EQ(w.dxNavBar1()->currentItem(), w.dxNavBar1()->voce(Pagina::Soggetti));
    EXPECT_EQ(w.pannelloStato(1)->text(), "v. 10.01a");
    EXPECT_TRUE(w.dati().DBISAMTableDOCUMENTI.active());
    EXPECT_TRUE(w.dati().DBISAMTableRIEPILOGO.active());
    EXPECT_EQ(w.avvio().archivio().cartelle().dati, inst.dati);
    // register off: the notice instead of the grid
    EXPECT_FALSE(w.cxTabSheetREGDOC()->avvisoRegistroDisattivato()->isHidden());
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false in both
    // cases here, because the register page is not the current one.
    EXPECT_TRUE(w.cxTabSheetREGDOC()->cxGridREGISTRODOCUMENTI()->isHidden());
    // the maker's page without address has no entry
    EXPECT_FALSE(w.azioni()["btnUltimeNovita"]->isVisible());
    EXPECT_TRUE(w.azioni()["btnFAQ"]->isVisible());
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(MainFormTest, RegisterOnShowsTheGrid)
{
    {
        // The setting is written before the window starts, and the block ends so that this handle
        // is gone by then.
        db::Table t;
        ApriTabella(t, SystemPath, QString(), "IMPOSTAZIONI");
        t.append();
        t["REGDOCUMENTI"] = true;
        t.post();
    }
    TMainForm& w = avvia();
    EXPECT_TRUE(w.cxTabSheetREGDOC()->avvisoRegistroDisattivato()->isHidden());
    EXPECT_FALSE(w.cxTabSheetREGDOC()->cxGridREGISTRODOCUMENTI()->isHidden());
}

// The computation passes each link runs, clicked from the taxpayers' page.
TEST_F(MainFormTest, LinksRunTheirComputationPasses)
{
    TMainForm& w = avvia();
    soggetto("ROSSI", "MARIO", 2);
    // Expected argument of each computation pass, in order. An empty list means that the link
    // opens its page without computing; {true, false} means two passes, the one with true first.
    const std::pair<Pagina, QList<bool>> casi[] = {
        {Pagina::Soggetti, {}},
        {Pagina::Immobili, {}},
        {Pagina::RiepilogoImmobile, {false}},
        {Pagina::RiepilogoComune, {true, false}},
        {Pagina::Ravvedimento, {true, false}},
        {Pagina::F24, {true, false}},
        {Pagina::Dichiarazioni, {}},
        {Pagina::RegistroDocumenti, {}},
    };
    for (const auto& [pagina, passate] : casi) {
        SCOPED_TRACE(CollegamentoDellaPagina(pagina).titolo.toStdString());
        // Each case starts from the taxpayers' page, and the list is cleared after that move, so
        // the passes compared belong to the tested link alone and not to the page left behind by
        // the previous case.
        w.dxNavBar1LinkClick(Pagina::Soggetti);
        calcolo.passate.clear();
        w.dxNavBar1LinkClick(pagina);
        EXPECT_EQ(calcolo.passate, passate);
        EXPECT_EQ(w.paginaCorrente(), pagina);
        EXPECT_EQ(w.dxNavBar1()->currentItem(), w.dxNavBar1()->voce(pagina));
    }
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(MainFormTest, AnotherTaxpayerRecomputesTheShownSummary)
{
    TMainForm& w = avvia();
    soggetto("ROSSI", "MARIO", 1);
    soggetto("BIANCHI", "ANNA", 3);
    w.dxNavBar1LinkClick(Pagina::RiepilogoComune);
    calcolo.passate.clear();
    // Rows stand in insertion order, so the cursor is on BIANCHI after the two appends and first()
    // is a real move to ROSSI. The same two passes run as when the link is clicked.
    w.dati().DBISAMTableSOGGETTI.first();
    EXPECT_EQ(calcolo.passate, (QList<bool>{true, false}));
    // the summary per property is not recomputed by a move
    w.dxNavBar1LinkClick(Pagina::RiepilogoImmobile);
    // Opening this page runs a pass of its own, {false}, which has to be dropped before the move
    // is measured.
    calcolo.passate.clear();
    w.dati().DBISAMTableSOGGETTI.last();
    EXPECT_TRUE(calcolo.passate.isEmpty());
}

TEST_F(MainFormTest, ComputationErrorLeavesThePageAsItWas)
{
    TMainForm& w = avvia();
    soggetto("ROSSI", "MARIO", 1);
    // The hook runs inside the computation pass, so the error strikes in the middle of the link's
    // work.
    calcolo.durante = [](bool) { throw Errore("Aliquota non trovata"); };
    w.dxNavBar1LinkClick(Pagina::RiepilogoComune);
    EXPECT_EQ(w.paginaCorrente(), Pagina::Soggetti);
    // The message gains a final full stop that the exception text does not have.
    EXPECT_EQ(box.testi(), QStringList{"Aliquota non trovata."});
    // The error path has to undo what a computation changes for its duration. Without the
    // AfterScroll handler later moves would go unnoticed, and a leftover override cursor would
    // cover the whole application.
    EXPECT_TRUE(w.dati().DBISAMTableIMMOBILI.hasHandler(db::TableEvent::AfterScroll));
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(MainFormTest, TaxpayerMoveRangesTheDetailAndNamesThePages)
{
    TMainForm& w = avvia();
    soggetto("ROSSI", "MARIO", 1);
    soggetto("BIANCHI", "ANNA", 3);
    db::Table& s = w.dati().DBISAMTableSOGGETTI;
    s.first();
    // The count covers the current taxpayer's rows and not the whole table: 1 for ROSSI and 3 for
    // BIANCHI, out of 4 stored.
    EXPECT_EQ(w.dati().DBISAMTableIMMOBILI.recordCount(), 1);
    EXPECT_EQ(w.cxTabSheetIMMOBILI() ? w.pagina(Pagina::Immobili)->casellaSoggetto()->text() : QString(), "ROSSI MARIO");
    s.last();
    EXPECT_EQ(w.dati().DBISAMTableIMMOBILI.recordCount(), 3);
    // The register page has not been opened in this test, yet it carries the new name: a move
    // updates pages that are not on show too.
    EXPECT_EQ(w.pagina(Pagina::RegistroDocumenti)->casellaSoggetto()->text(), "BIANCHI ANNA");
    // a company shows the company detail page
    s.edit();
    s["NATURA"] = "PERSONA GIURIDICA";
    s.post();
    // Moving away and back makes the window choose the detail page again from the NATURA just
    // posted.
    s.first();
    s.last();
    EXPECT_EQ(w.cxTabSheetSOGGETTI()->cxPageControlDETTAGLIOSOGGETTO()->currentIndex(), 1);
}

TEST_F(MainFormTest, EditingButtonsAndPageActions)
{
    TMainForm& w = avvia();
    soggetto("ROSSI", "MARIO", 1);
    RegistroAzioni& a = w.azioni();
    w.dxNavBar1LinkClick(Pagina::RiepilogoComune);
    // A summary has no records to edit, so the record actions are disabled there. Actions that
    // belong to one page are hidden instead, as the checks further down show.
    for (const char* n : {"ActionAppendi", "ActionInserisci", "ActionElimina", "ActionDuplica", "ActionSpostaSu", "ActionSpostaGiu"})
        EXPECT_FALSE(a[n]->isEnabled()) << n;
    w.dxNavBar1LinkClick(Pagina::Soggetti);
    EXPECT_TRUE(a["ActionAppendi"]->isEnabled());
    EXPECT_TRUE(a["ActionGruppoMultiplo"]->isVisible());
    EXPECT_FALSE(a["ActionPrelevaImmobili"]->isVisible());
    w.dxNavBar1LinkClick(Pagina::Immobili);
    EXPECT_FALSE(a["ActionGruppoMultiplo"]->isVisible());
    EXPECT_TRUE(a["ActionPrelevaImmobili"]->isVisible());
}

TEST_F(MainFormTest, PopupOnTheRegisterPageOffersDeleteAndModify)
{
    TMainForm& w = avvia();
    w.dxNavBar1LinkClick(Pagina::RegistroDocumenti);
    w.PopupMenuOPERAZIONIPopup();
    QStringList visibili;
    // Items are read after the popup handler has chosen them for the current page. Their
    // objectName is that of the action they stand for.
    for (QAction* v : w.PopupMenuOPERAZIONI()->actions())
        if (!v->isSeparator() && v->isVisible())
            visibili << v->objectName();
    EXPECT_EQ(visibili, (QStringList{"ActionElimina", "ActionModifica"}));
    // the menu bar's actions are not touched by the popup
    EXPECT_TRUE(w.azioni()["ActionAppendi"]->isVisible());
}

TEST_F(MainFormTest, KeysTypedInTheTaxpayersGridSearch)
{
    TMainForm& w = avvia();
    // Insertion order matters: the rows are BIANCHI 0, ROSSI 1, rossini 2, ROSA 3, and the search
    // stops at the first match in this order.
    for (const char* c : {"BIANCHI", "ROSSI", "rossini", "ROSA"})
        soggetto(c);
    Griglia* g = w.cxTabSheetSOGGETTI()->cxGridSOGGETTI();
    QLineEdit* ricerca = w.cxTabSheetSOGGETTI()->cxTextEditRICERCAVELOCE();
    db::Table& s = w.dati().DBISAMTableSOGGETTI;
    // The key code stays Key_A while the text changes, which shows that the search is built from
    // the typed text. "rossi" still matches ROSSI in row 1; the added "n" moves on to rossini in
    // row 2, and upper or lower case makes no difference.
    for (const char* c : {"r", "o", "s", "s", "i", "n"})
        premi(g, Qt::Key_A, QString::fromLatin1(c));
    EXPECT_EQ(ricerca->text(), "rossin");
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "rossini");
    EXPECT_EQ(g->righeSelezionate(), QList<int>{2});
    // Three characters go, "rossin" becomes "ros", and the search starts over from the top: ROSSI
    // comes before rossini and ROSA.
    for (int i = 0; i < 3; ++i)
        premi(g, Qt::Key_Backspace, "\b");
    EXPECT_EQ(ricerca->text(), "ros");
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "ROSSI");
    // Delete types no character: the search stays as it is
    premi(g, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(ricerca->text(), "ros");
    // Two more presses than the three characters left: Backspace on an empty search is harmless,
    // and an empty search returns to the first row.
    for (int i = 0; i < 5; ++i)
        premi(g, Qt::Key_Backspace, "\b");
    EXPECT_EQ(ricerca->text(), "");
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "BIANCHI");
    // wildcards are plain characters
    ricerca->setText("R%");
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "BIANCHI");
}

TEST_F(MainFormTest, PickerPositionsOnAPositiveIdentityOnly)
{
    TMainForm& w = avvia();
    const qint64 rossi = soggetto("ROSSI");
    soggetto("BIANCHI");
    db::Table& s = w.dati().DBISAMTableSOGGETTI;
    // An identity of 0 or less means that nothing was chosen, and rossi + 100 belongs to no stored
    // taxpayer. All three leave the cursor where it was.
    const std::pair<qint64, const char*> casi[] = {{rossi, "ROSSI"}, {0, "BIANCHI"}, {-1, "BIANCHI"}, {rossi + 100, "BIANCHI"}};
    for (auto [risultato, atteso] : casi) {
        SCOPED_TRACE(risultato);
        // Puts the cursor on BIANCHI before each case, so that staying there can be told from
        // moving to ROSSI.
        s.last();
        // A picker that answers with a fixed identity. It registers itself on construction and
        // withdraws on destruction, so the window does not keep a pointer to it after the
        // iteration ends.
        struct Scelta : InterfacciaSceltaSoggetto {
            TMainForm& w;
            qint64 id;
            Scelta(TMainForm& f, qint64 i) : w(f), id(i) { w.ImpostaSceltaSoggetto(this); }
            ~Scelta() override { w.ImpostaSceltaSoggetto(nullptr); }
            qint64 SelezionaSoggetto() override { return id; }
        } scelta(w, risultato);
        w.cxButtonRICERCA1Click();
        EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), atteso);
    }
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(MainFormTest, DoubleClickOnATaxpayerOpensTheProperties)
{
    TMainForm& w = avvia();
    w.cxGridSOGGETTIDBTableView1DblClick();
    EXPECT_EQ(w.paginaCorrente(), Pagina::Soggetti); // no taxpayer yet
    soggetto("ROSSI");
    w.cxGridSOGGETTIDBTableView1DblClick();
    EXPECT_EQ(w.paginaCorrente(), Pagina::Immobili);
}

TEST_F(MainFormTest, ActionsMenusAndToolbar)
{
    TMainForm& w = avvia();
    RegistroAzioni& a = w.azioni();
    // An empty QKeySequence is checked as well: that action must have no shortcut. The ampersand
    // in a caption marks its mnemonic and is part of the text.
    const std::tuple<const char*, const char*, QKeySequence> azioni[] = {
        {"ActionTaglia", "Taglia", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"ActionCopia", "Copia", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"ActionIncolla", "Incolla", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"ActionDuplica", "Duplica", QKeySequence(Qt::Key_F7)},
        {"ActionAppendi", "Appendi", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"ActionInserisci", "Inserisci", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"ActionElimina", "Elimina", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"ActionSelezionaTutto", "Seleziona tutto", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"ActionModifica", "Modifica", QKeySequence(Qt::Key_F2)},
        {"ActionSpostaSu", "Sposta in Alto", QKeySequence()},
        {"ActionSpostaGiu", "Sposta in Basso", QKeySequence()},
        {"ActionRiordinaImmobili", "Riordina immobili", QKeySequence()},
        {"ActionGRIDEXPORTXLS", "Esporta in formato Excel ...", QKeySequence()},
        {"btnImpostazioni", "Impostazioni generali ...", QKeySequence()},
        {"btnManuale", "Help", QKeySequence()},
        {"brnIstruzioniDichiarazione", "Visualizza istruzioni dichiarazione IMU ...", QKeySequence()},
        {"btnUltimeNovita", "Ultime novità introdotte", QKeySequence()},
        {"btnAbout", "Informazioni sul programma ...", QKeySequence()},
        {"btnEsci", "&Esci", QKeySequence()},
    };
    for (const auto& [nome, titolo, tasto] : azioni) {
        SCOPED_TRACE(nome);
        // Stops the test at a missing action, since the lines below dereference it.
        ASSERT_TRUE(a[nome]);
        EXPECT_EQ(a[nome]->text(), QString::fromUtf8(titolo));
        EXPECT_EQ(a[nome]->shortcut(), tasto);
    }

    QStringList menu;
    for (QAction* m : w.menuBar()->actions())
        menu << m->text();
    EXPECT_EQ(menu, (QStringList{"&File", "&Modifica", "Operazioni", "&Stampe", "Strumenti", "&?"}));
    EXPECT_EQ(w.menuBar()->objectName(), "Menu principale");

    QStringList barra;
    // Separators are written as "-", so the comparison covers the grouping as well as the order of
    // the buttons.
    for (QAction* b : w.findChild<QToolBar*>("Toolbar")->actions())
        barra << (b->isSeparator() ? QStringLiteral("-") : b->objectName());
    EXPECT_EQ(barra, (QStringList{"ActionTaglia", "ActionCopia", "ActionIncolla", "-", "ActionAppendi", "ActionInserisci",
                                  "ActionElimina", "ActionDuplica", "-", "ActionSpostaSu", "ActionSpostaGiu", "-", "btnManuale",
                                  "btnAssistenzaRemota", "-", "btnEsci"}));

    // the popup's items carry the captions of their actions
    for (QAction* v : w.PopupMenuOPERAZIONI()->actions())
        if (!v->isSeparator()) {
            EXPECT_EQ(v->text(), a[v->objectName()]->text()) << v->objectName().toStdString();
        }
}

TEST_F(MainFormTest, RegisterOffNoticeText)
{
    TMainForm& w = avvia();
    QLabel* avviso = w.cxTabSheetREGDOC()->avvisoRegistroDisattivato()->findChild<QLabel*>();
    ASSERT_TRUE(avviso);
    EXPECT_EQ(avviso->text(),
              QString::fromUtf8("Il Registro Documenti è attualmente disattivato: le stampe verranno salvate in cartelle temporanee.\n\n"
                                "Per attivare il registro e salvare permanentemente all'interno dell'archivio tutte le stampe "
                                "prodotte per ciascun soggetto, utilizzare la funzione "
                                "\"Strumenti | Impostazioni generali | Altre preferenze\""));
}

TEST_F(MainFormTest, HintsGoToTheStatusBarUnlessTheyAreFieldCommands)
{
    TMainForm& w = avvia();
    QStatusTipEvent normale("VERIFICAPIVA;PIVA");
    QCoreApplication::sendEvent(&w, &normale);
    EXPECT_EQ(w.pannelloStato(0)->text(), "VERIFICAPIVA;PIVA");
    // The second hint must neither replace nor clear the panel: the text of the first one is still
    // there afterwards.
    QStatusTipEvent comando("TROVACAP;LDIRES;CAPDIRES");
    QCoreApplication::sendEvent(&w, &comando);
    EXPECT_EQ(w.pannelloStato(0)->text(), "VERIFICAPIVA;PIVA");
}

TEST_F(MainFormTest, HelpManualAndHandlerErrors)
{
    TMainForm& w = avvia();
    w.azioni().esegui("btnManuale");
    w.azioni().esegui("brnIstruzioniDichiarazione");
    EXPECT_EQ(apri.aperti, (QStringList{inst.bin + "/help.chm", inst.bin + "/istruzioni.pdf"}));
    // Replaces the handler of btnAbout. The error has to be turned into a message before it leaves
    // the action, because Qt does not support exceptions passing through its signal delivery.
    w.azioni().ImpostaGestore("btnAbout", [] { throw ErroreDatabase("Tabella INTESTAZIONE non trovata"); });
    EXPECT_NO_THROW(w.azioni()["btnAbout"]->trigger());
    EXPECT_EQ(box.testi(), QStringList{"Tabella INTESTAZIONE non trovata."});
    // entries whose work is not there yet do nothing
    EXPECT_FALSE(w.azioni().esegui("btnImpostazioni"));
}

TEST_F(MainFormTest, HelpAndManualNotFoundNameTheFileLookedFor)
{
    // Opens nothing and answers 2, which the window reports as "File non trovato." after the full
    // path it tried.
    struct ApriMancante : InterfacciaApriDocumento {
        int apri(const QString&) override { return 2; }
    } mancante;
    TMainForm& w = avvia();
    // Takes the place of the fixture's recorder, so it has to be set before the two actions run.
    ApriDocumentoImpostato impostato(mancante);
    w.azioni().esegui("btnManuale");
    w.azioni().esegui("brnIstruzioniDichiarazione");
    EXPECT_EQ(box.testi(), (QStringList{"Impossibile avviare il file " + inst.bin + "/help.chm\r\nFile non trovato.",
                                        "Impossibile avviare il file " + inst.bin + "/istruzioni.pdf\r\nFile non trovato."}));
}

TEST_F(MainFormTest, KeyboardStatePanel)
{
    TMainForm& w = avvia();
    PannelloTastiera* p = w.pannelloTastiera();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisibleTo(&w));
    QStringList didascalie;
    for (int i = 0; i < 4; ++i)
        didascalie << p->didascalia(i)->text();
    EXPECT_EQ(didascalie, (QStringList{"MAIU", "NUM", "SCRL", "INS"}));

    // no lock states offscreen: the three are dimmed and say why; X11 tells them
    EXPECT_EQ(LeggiBlocchiTastiera().noto, QGuiApplication::platformName() == "xcb");
    // Panels 0 to 2 are the lock keys; panel 3 shows the insert mode, which does not depend on the
    // platform and is left out.
    if (QGuiApplication::platformName() == "offscreen")
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(p->didascalia(i)->isEnabled());
            EXPECT_FALSE(p->didascalia(i)->toolTip().isEmpty());
        }
    // as a platform that tells shows them
    p->lettura = [] { return BlocchiTastiera{true, true, false, true}; };
    // Applies the replaced reading at once. The first value says that the states are known, the
    // others are MAIU on, NUM off and SCRL on, so panels 0 and 2 light up and 1 stays dimmed.
    p->aggiorna();
    EXPECT_TRUE(p->didascalia(0)->isEnabled());
    EXPECT_FALSE(p->didascalia(1)->isEnabled());
    EXPECT_TRUE(p->didascalia(2)->isEnabled());
    EXPECT_TRUE(p->didascalia(0)->toolTip().isEmpty());

    // the Insert key alone switches INS and OVR; Ctrl+Ins is the record action
    w.activateWindow();
    // setFocus() below gives the field the keyboard focus only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* ricerca = w.cxTabSheetSOGGETTI()->cxTextEditRICERCAVELOCE();
    ricerca->setFocus();
    QTest::keyClick(ricerca, Qt::Key_Insert);
    EXPECT_EQ(p->didascalia(3)->text(), "OVR");
    QTest::keyClick(ricerca, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(p->didascalia(3)->text(), "OVR");
    QTest::keyClick(ricerca, Qt::Key_Insert);
    EXPECT_EQ(p->didascalia(3)->text(), "INS");
}

TEST_F(MainFormTest, OwnActionShortcutsWinOverTheEditors)
{
    TMainForm& w = avvia();
    QLineEdit* ricerca = w.cxTabSheetSOGGETTI()->cxTextEditRICERCAVELOCE();
    // Qt sends ShortcutOverride to the focused widget before it tries the shortcuts. Accepted
    // means that the editor keeps the key; not accepted leaves it to the window's action.
    const auto accettato = [&](QKeyCombination k) {
        QKeyEvent e(QEvent::ShortcutOverride, k.key(), k.keyboardModifiers());
        // A new event counts as accepted, so without this a key that nobody handles would look as
        // if the editor had claimed it.
        e.ignore();
        QCoreApplication::sendEvent(ricerca, &e);
        return e.isAccepted();
    };
    // Shift+Ins: the editor's paste until Inserisci has its work
    EXPECT_TRUE(accettato(Qt::SHIFT | Qt::Key_Insert));
    // An empty handler is enough: what decides is whether the action has one, not what it does.
    // ActionCopia already has its own, so Ctrl+C goes to the window without any setup.
    w.azioni().ImpostaGestore("ActionInserisci", [] {});
    EXPECT_FALSE(accettato(Qt::SHIFT | Qt::Key_Insert));
    EXPECT_FALSE(accettato(Qt::CTRL | Qt::Key_C));
    // a key that is no shortcut of ours stays with the editor
    EXPECT_TRUE(accettato(Qt::CTRL | Qt::Key_Z));
}

TEST_F(MainFormTest, ClosingPostsPendingEdits)
{
    avvia();
    db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
    // The record is left unposted on purpose; closing the window has to store it.
    s.append();
    s["COGNOME-RAGSOC"] = "VERDI";
    finestra->close();
    // The window is destroyed before the check, so the row is read back through a fresh handle and
    // the summary table in memory must be gone.
    finestra.reset();
    db::Table t;
    ApriTabella(t, DataPath, QString(), "SOGGETTI");
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t["COGNOME-RAGSOC"].asString(), "VERDI");
    EXPECT_FALSE(db::Database::forFolder(db::Database::Memory)->tableExists("RIEPILOGO"));
}

TEST_F(MainFormTest, LatePaymentPageGoesIntoItsPage)
{
    TMainForm& w = avvia();
    ComponiMainForm(w);
    EXPECT_NE(w.cxTabSheetRAVVOPE()->area()->findChild<TPaginaRavvedimentoOperoso*>(), nullptr);
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST(Composizione, FiscalCodeCommandUsesTheFiscalCodeComponent)
{
    test::InstallazioneProva inst;
    db::Table comuni;
    ApriTabella(comuni, SystemPath, QString(), "COMUNI");
    comuni.append();
    comuni["COMUNE"] = "ROMA";
    comuni["CODICE"] = "H501";
    comuni["PROVINCIA"] = "RM";
    comuni.post();
    // The code follows from these fields: RSS from ROSSI, MRA from MARIO, 70 for the year, C for
    // March, 05 for the day of a man, H501 for ROMA as looked up in comuni. The sixteenth
    // character is computed from the other fifteen.
    DatiCodiceFiscale d{"ROSSI", "MARIO", "ROMA", "MASCHILE", "05/03/1970"};
    const QString codice = CalcolaCodiceFiscaleComponente(d, comuni);
    ASSERT_EQ(codice.size(), 16);
    EXPECT_TRUE(codice.startsWith("RSSMRA70C05H501"));
    EXPECT_EQ(codice.back(), TCodiceFiscale::CarattereDiControllo(codice.left(15)));
    comuni.close();
}

} // namespace

namespace {

TEST_F(MainFormTest, LookupDialogsAreWiredIntoTheWindow)
{
    TMainForm& w = avvia();
    // Needed before the checks: without it btnImpostazioni has no handler, as
    // HelpManualAndHandlerErrors shows.
    ComponiMainForm(w);
    EXPECT_NE(w.sceltaSoggetto(), nullptr);
    for (const char* azione : {"ActionTabellaComuni", "ActionTabellaMoltiplicatori", "ActionTabellaGruppi", "ActionTabellaBanche",
                               "ActionTabellaIntermediari", "ActionRavvedimentoOperoso", "btnImpostazioni", "btnInfoSistema",
                               "btnDatabaseBrowser", "btnAbout"})
        EXPECT_TRUE(w.azioni().haGestore(QString::fromLatin1(azione))) << azione;
}

TEST_F(MainFormTest, GridExportActionExportsTheActivePagesGrid)
{
    TMainForm& w = avvia();
    ComponiMainForm(w);
    soggetto("ROSSI", "MARIO");
    QStringList proposti;
    // Answers with the proposed name instead of asking, and records it. The function holds a
    // reference to the local list, so it has to be removed before the test ends.
    ImpostaSceltaFileEsportazione([&](QWidget*, const QString& p) {
        proposti << p;
        return p;
    });
    w.dxNavBar1LinkClick(Pagina::Soggetti);
    EXPECT_TRUE(w.azioni().esegui("ActionGRIDEXPORTXLS"));
    w.dxNavBar1LinkClick(Pagina::RegistroDocumenti);
    w.azioni().esegui("ActionGRIDEXPORTXLS"); // no grid of its own to export: nothing
    ImpostaSceltaFileEsportazione({});
    // A single proposal although the action ran twice: the register page added none. The extension
    // is appended to the chosen name, and the finished file is then opened.
    EXPECT_EQ(proposti, QStringList{QDir(inst.temp).filePath("Elenco soggetti")});
    EXPECT_EQ(apri.aperti, QStringList{QDir(inst.temp).filePath("Elenco soggetti.xlsx")});
    EXPECT_TRUE(box.messaggi().isEmpty());
}

} // namespace
