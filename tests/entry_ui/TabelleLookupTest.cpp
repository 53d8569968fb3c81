/*
 * Drives the lookup forms for groups, intermediaries, banks and taxpayers through simulated clicks
 * and keys, then checks what they hand back and what ends up in the archive tables. A form is
 * either built on the stack and shown with Mostra, so its members can be read while it stays open,
 * or run through its Esegui function with a QuandoAppare handler registered beforehand to work and
 * close it. Questions the forms ask are answered by the fixture's scripted box, whose answers must
 * be queued before the action that asks. Rows are mostly looked up by their text, and stored
 * results are read through freshly opened tables.
 */
#include "entry/ArchivioProva.h"

#include "core/ui/Griglia.h"
#include "entry/ui/SelectSoggetti.h"
#include "entry/ui/TabellaBanche.h"
#include "entry/ui/TabellaGruppi.h"
#include "entry/ui/TabellaIntermediari.h"
#include "entry/ui/EditoriDati.h"
#include "support/MessaggiScriptati.h"
#include "support/MostraFinestra.h"
#include "support/QuandoAppare.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// Clicks the middle of the row's first cell. The event goes to the viewport because that is the
// widget in which an item view handles the mouse and to which visualRect coordinates refer. The
// grid must already be shown and riga must be an existing row, otherwise the rectangle points at
// no cell.
void ClicRiga(QAbstractItemView* g, int riga, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    const QRect r = g->visualRect(g->model()->index(riga, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, m, r.center());
}

// Same targeting as ClicRiga, without modifiers, for the forms that take a double click as the
// choice of a row.
void DoppioClicRiga(QAbstractItemView* g, int riga)
{
    const QRect r = g->visualRect(g->model()->index(riga, 0));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Compares the whole text of column 0, case included, and gives the first match. The result is -1
// when no row has that text, which one test uses to prove that a taxpayer is left out of the grid.
int RigaDi(QAbstractItemView* g, const QString& testo)
{
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 0).data().toString() == testo)
            return r;
    return -1;
}

class TabelleLookupTest : public ArchivioProva {
protected:
    // Opens its own table on each call, so the count comes from the stored records and not from
    // the cursor or filter of the form under test.
    int righe(const QString& cartella, const QString& tabella)
    {
        db::Table t;
        ApriTabella(t, cartella, "", tabella);
        return t.recordCount();
    }
    // Adds one record to a table in the system folder and gives back its auto-increment id, which
    // tests later compare with a form's result or with IDUNICO. Fields absent from the map are not
    // assigned here.
    qint64 aggiungiSistema(const QString& tabella, const QVariantMap& valori)
    {
        db::Table t;
        ApriTabella(t, ins.sistema, QString(), tabella);
        t.append();
        for (auto it = valori.begin(); it != valori.end(); ++it)
            t[it.key()] = it.value();
        t.post();
        return t.lastAutoInc();
    }
    // Googletest builds a new fixture for each test, so answers and recorded messages do not carry
    // over from one test to the next.
    ConMessaggiScriptati box;
};

// ---- Groups ----

TEST_F(TabelleLookupTest, GroupsAppendTypeAndSelectByDoubleClick)
{
    // A second group exists besides the one to be appended, so the final double click has to pick
    // the right row and not merely the only one.
    aggiungi("GRUPPI", {{"DESCRIZIONE", "STUDIO"}});
    TTabellaGruppiForm form(archivio);
    // Set before the form is shown; selection mode is what makes the select button visible and
    // lets a double click choose.
    form.lSelezione = true;
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Tabella gruppi");
    EXPECT_TRUE(form.cxButtonSELEZIONA->isVisible());
    form.ActionAppendi->trigger();
    EXPECT_TRUE(box.messaggi().isEmpty()) << "no question before appending a group";
    // Found by text because the place of the new row in the grid is not assumed. The ASSERT stops
    // here if the append gave no row, since the typing below needs one.
    const int nuova = RigaDi(form.cxGridGRUPPI, "NUOVO GRUPPO");
    ASSERT_GE(nuova, 0);
    // typed in place over the new row's description
    form.cxGridGRUPPI->setFocus();
    QTest::keyClick(form.cxGridGRUPPI, Qt::Key_F2);
    // The grid creates its in-place editor on F2 and gives it the focus, so the focus widget is
    // the way to reach it.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    // Without selecting the old text first, the typed name could be added to NUOVO GRUPPO instead
    // of replacing it.
    qobject_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, "CLIENTI");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor's value is committed once back in the event loop
    EXPECT_EQ(conta("GRUPPI", "DESCRIZIONE", "CLIENTI"), 1);

    // The row is looked up again after the rename, since a changed description may have moved the
    // rows. The form is still alive after closing, so cResult and result() can be read from it.
    DoppioClicRiga(form.cxGridGRUPPI, RigaDi(form.cxGridGRUPPI, "STUDIO"));
    EXPECT_EQ(form.cResult, "STUDIO");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(TabelleLookupTest, GroupsInMaintenanceModeHandBackNothing)
{
    aggiungi("GRUPPI", {{"DESCRIZIONE", "STUDIO"}});
    // Registered before the call because EseguiTabellaGruppi runs the form itself; the handler
    // works on it once it appears and must close it so the call can return.
    test::QuandoAppare<TTabellaGruppiForm>([](TTabellaGruppiForm* f) {
        EXPECT_FALSE(f->cxButtonSELEZIONA->isVisible());
        DoppioClicRiga(f->cxGridGRUPPI, 0);
        EXPECT_TRUE(f->isVisible()) << "a double click does nothing outside selection mode";
        QTest::mouseClick(f->cxButtonCHIUDI, Qt::LeftButton);
    });
    // The double click in the handler hit the existing group STUDIO, so the empty result shows
    // that maintenance mode passes no name back.
    EXPECT_EQ(EseguiTabellaGruppi(archivio, false), "");
}

TEST_F(TabelleLookupTest, GroupsDeleteAsksFirst)
{
    aggiungi("GRUPPI", {{"DESCRIZIONE", "STUDIO"}});
    TTabellaGruppiForm form(archivio);
    Mostra(form);
    ClicRiga(form.cxGridGRUPPI, 0);
    // First round refuses, second accepts. The row stays selected after the refusal, so the second
    // trigger needs no new click: the count goes from 1, still 1 after Annulla, to 0 after Ok.
    box.rispondi(Pulsante::Annulla);
    form.ActionElimina->trigger();
    EXPECT_EQ(box.ultimo().testo, "Eliminare il gruppo selezionato?");
    EXPECT_EQ(righe(ins.dati, "GRUPPI"), 1);
    box.rispondi(Pulsante::Ok);
    form.ActionElimina->trigger();
    EXPECT_EQ(righe(ins.dati, "GRUPPI"), 0);
}

// ---- Intermediaries ----

TEST_F(TabelleLookupTest, IntermediariesWithoutOkGiveZero)
{
    aggiungiSistema("INTERMEDIARIOF24", {{"COGNOME-RAGSOC", "CAF NORD"}, {"NATURA", "PERSONA GIURIDICA"}});
    test::QuandoAppare<TTabellaIntermediariForm>([](TTabellaIntermediariForm* f) {
        EXPECT_FALSE(f->cxButtonOK->isVisible());
        EXPECT_TRUE(f->cxGroupBoxDETTAGLIO->isEnabled());
        EXPECT_EQ(f->cxGroupBoxDETTAGLIO->title(), "Dati dell'intermediario");
        // Page 0 is the one for PERSONA FISICA, as the tests below check; the page follows the
        // NATURA of the current record as soon as the form opens.
        EXPECT_EQ(f->cxPageControlNATURA->currentIndex(), 1) << "legal-person page for PERSONA GIURIDICA";
        QTest::mouseClick(f->cxButtonCHIUDI, Qt::LeftButton);
    });
    EXPECT_EQ(EseguiTabellaIntermediari(archivio, false), 0);
}

TEST_F(TabelleLookupTest, IntermediariesOkGivesTheCurrentOne)
{
    // ALFA is there so that BETA is not the only candidate: returning the first record instead of
    // the clicked one would give a different id.
    aggiungiSistema("INTERMEDIARIOF24", {{"COGNOME-RAGSOC", "ALFA"}, {"NATURA", "PERSONA FISICA"}});
    const qint64 beta = aggiungiSistema("INTERMEDIARIOF24", {{"COGNOME-RAGSOC", "BETA"}, {"NATURA", "PERSONA FISICA"}});
    test::QuandoAppare<TTabellaIntermediariForm>([](TTabellaIntermediariForm* f) {
        ClicRiga(f->cxGridINTERMEDIARI, RigaDi(f->cxGridINTERMEDIARI, "BETA"));
        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(EseguiTabellaIntermediari(archivio, true), beta);
}

TEST_F(TabelleLookupTest, IntermediariesAppendAndDelete)
{
    TTabellaIntermediariForm form(archivio);
    Mostra(form);
    // With an empty table there is no record to edit, so the detail box is disabled and its title
    // tells the user how to add one.
    EXPECT_FALSE(form.cxGroupBoxDETTAGLIO->isEnabled());
    EXPECT_EQ(form.cxGroupBoxDETTAGLIO->title(),
              "Nessuna intermediario inserito. Utilizzare il tasto destro del mouse per aggiungere una nuovo intermediario");
    // A refused question must leave the table untouched, hence the count of 0 below. The default
    // button is No, so a careless Enter adds nothing.
    box.rispondi(Pulsante::No);
    form.ActionAppendi->trigger();
    EXPECT_EQ(box.ultimo().testo, "Inserire un nuovo intermediario?");
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::No);
    EXPECT_EQ(righe(ins.sistema, "INTERMEDIARIOF24"), 0);
    for (int i = 0; i < 3; ++i) {
        // Each append asks again, so each pass queues its own answer.
        box.rispondi(Pulsante::Si);
        form.ActionAppendi->trigger();
    }
    ASSERT_EQ(righe(ins.sistema, "INTERMEDIARIOF24"), 3);
    // The form's own table, still positioned on the record just appended, which shows the default
    // values given to a new intermediary.
    db::Table& t = form.DBISAMTableINTERMEDIARIOF24;
    EXPECT_EQ(t["COGNOME-RAGSOC"].asString(), "NUOVO SOGGETTO");
    EXPECT_EQ(t["NATURA"].asString(), "PERSONA FISICA");
    EXPECT_TRUE(form.cxGroupBoxDETTAGLIO->isEnabled());
    EXPECT_EQ(form.cxPageControlNATURA->currentIndex(), 0);

    // two selected rows go without a question, one after it
    box.azzera();
    ClicRiga(form.cxGridINTERMEDIARI, 0);
    // Ctrl keeps row 0 selected while adding row 1. Deleting both leaves 3 - 2 = 1 record.
    ClicRiga(form.cxGridINTERMEDIARI, 1, Qt::ControlModifier);
    form.ActionElimina->trigger();
    EXPECT_TRUE(box.messaggi().isEmpty());
    EXPECT_EQ(righe(ins.sistema, "INTERMEDIARIOF24"), 1);
    box.rispondi(Pulsante::Ok);
    // The remaining record has to be selected again, as the rows selected before are gone; with a
    // single row the form asks first.
    ClicRiga(form.cxGridINTERMEDIARI, 0);
    form.ActionElimina->trigger();
    EXPECT_EQ(box.ultimo().testo, "Eliminare l'intermediario selezionato?");
    EXPECT_EQ(righe(ins.sistema, "INTERMEDIARIOF24"), 0);
    EXPECT_FALSE(form.cxGroupBoxDETTAGLIO->isEnabled());
}

TEST_F(TabelleLookupTest, IntermediaryNatureSwitchesThePage)
{
    aggiungiSistema("INTERMEDIARIOF24", {{"COGNOME-RAGSOC", "ALFA"}, {"NATURA", "PERSONA FISICA"}});
    TTabellaIntermediariForm form(archivio);
    Mostra(form);
    EXPECT_EQ(form.cxPageControlNATURA->currentIndex(), 0);
    // Only the combo index changes, with no post and no move of the focus: the page must follow
    // the choice at once.
    form.cxDBComboBoxNATURA->setCurrentIndex(1);
    EXPECT_EQ(form.cxPageControlNATURA->currentIndex(), 1);
}

// ---- Banks ----

TEST_F(TabelleLookupTest, BankChosenIsCopiedIntoTheTaxpayer)
{
    // PADRE 0 puts a bank at the top of the tree. The second bank has PADRE 1, the id of the first
    // record in the fresh table, so it becomes its child.
    aggiungiSistema("BANCHE", {{"PADRE", 0}, {"DELEGAF24", "BANCA UNO"}, {"AGENZIAF24", "ROMA"}, {"PROVINCIAF24", "RM"},
                               {"IBAN", "IT60X0542811101000000123456"}});
    const qint64 filiale = aggiungiSistema("BANCHE", {{"PADRE", 1}, {"DELEGAF24", "FILIALE DUE"}, {"AGENZIAF24", "MILANO"},
                                                      {"PROVINCIAF24", "MI"}, {"IBAN", "IT02A0301503200000003517230"}});
    // The chosen bank is written into the record on which this table stands, so it must be
    // positioned before the form uses it.
    soggetti.locate("IDUNICO", verdi);
    TTabellaBancheForm form(archivio, nullptr);
    form.lSelezione = true;
    form.DBISAMTableSOGGETTI = &soggetti;
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Selezione della banca utilizzata per il versamento");
    EXPECT_EQ(form.cxButtonCHIUDI->text(), "Annulla");
    EXPECT_TRUE(form.cxButtonOK->isVisible());
    EXPECT_FALSE(form.cxGroupBoxDETTAGLIO->isEnabled()) << "read-only in selection mode";
    ASSERT_EQ(form.cxDBTreeListBANCHE->topLevelItemCount(), 1);
    QTreeWidgetItem* figlio = form.cxDBTreeListBANCHE->topLevelItem(0)->child(0);
    ASSERT_TRUE(figlio);
    EXPECT_EQ(figlio->text(0), "FILIALE DUE");
    // visualItemRect is empty for an item under a collapsed parent, so the double click reaches
    // the child only if the tree is shown expanded.
    const QRect r = form.cxDBTreeListBANCHE->visualItemRect(figlio);
    QTest::mouseDClick(form.cxDBTreeListBANCHE->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(form.DBISAMTableBANCHE["IDUNICO"].asLargeInt(), filiale);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The four bank fields land in the taxpayer's own fields: DELEGAF24 in DELEGA, AGENZIAF24 in
    // AGENZIA, PROVINCIAF24 in PROVINCIA, and IBAN under the same name.
    EXPECT_EQ(valore("SOGGETTI", verdi, "DELEGA").toString(), "FILIALE DUE");
    EXPECT_EQ(valore("SOGGETTI", verdi, "AGENZIA").toString(), "MILANO");
    EXPECT_EQ(valore("SOGGETTI", verdi, "PROVINCIA").toString(), "MI");
    EXPECT_EQ(valore("SOGGETTI", verdi, "IBAN").toString(), "IT02A0301503200000003517230");
}

TEST_F(TabelleLookupTest, BankOkWithNoBankLeavesTheTaxpayerAlone)
{
    // Values already stored for the taxpayer, which an Ok on an empty bank table must not blank
    // out.
    imposta("SOGGETTI", rossi, "DELEGA", "BANCA TENUTA");
    imposta("SOGGETTI", rossi, "IBAN", "IT60X0542811101000000123456");
    // The values were set in the archive behind this cursor, so it is refreshed before being
    // positioned.
    soggetti.refresh();
    soggetti.locate("IDUNICO", rossi);
    TTabellaBancheForm form(archivio, nullptr);
    form.lSelezione = true;
    form.DBISAMTableSOGGETTI = &soggetti;
    Mostra(form);
    EXPECT_EQ(form.cxGroupBoxDETTAGLIO->title(),
              "Nessuna banca inserita. Utilizzare il tasto destro del mouse per aggiungere una nuova banca");
    QTest::mouseClick(form.cxButtonOK, Qt::LeftButton);
    EXPECT_EQ(valore("SOGGETTI", rossi, "DELEGA").toString(), "BANCA TENUTA");
    EXPECT_EQ(valore("SOGGETTI", rossi, "IBAN").toString(), "IT60X0542811101000000123456");
}

TEST_F(TabelleLookupTest, BanksMaintenanceAppendEditAndDelete)
{
    TTabellaBancheForm form(archivio, nullptr);
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Tabella delle banche");
    EXPECT_FALSE(form.cxButtonOK->isVisible());
    EXPECT_EQ(form.cxButtonCHIUDI->text(), "Chiudi");
    box.rispondi(Pulsante::Ok);
    form.ActionAppendi->trigger();
    EXPECT_EQ(box.ultimo().testo, "Inserire una nuova banca?");
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::Annulla);
    ASSERT_EQ(form.cxDBTreeListBANCHE->topLevelItemCount(), 1);
    // The new bank appears at the top level, which matches the PADRE of 0 read back from the table
    // further down.
    EXPECT_EQ(form.cxDBTreeListBANCHE->topLevelItem(0)->text(0), "Nuova banca");
    EXPECT_TRUE(form.cxGroupBoxDETTAGLIO->isEnabled());

    auto* delega = form.findChild<DBEdit*>("cxDBTextEditDELEGAF24");
    ASSERT_TRUE(delega);
    delega->setFocus();
    delega->selectAll();
    QTest::keyClicks(delega, "BANCA TRE");
    form.cxDBTreeListBANCHE->setFocus(); // leaving the editor writes the field
    QApplication::processEvents();
    QTest::mouseClick(form.cxButtonCHIUDI, Qt::LeftButton);
    db::Table b;
    // Reading through a second table after closing the form proves that the edited name was posted
    // and not just held in the editor.
    ApriTabella(b, ins.sistema, "", "BANCHE");
    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b["DELEGAF24"].asString(), "BANCA TRE");
    EXPECT_EQ(b["PADRE"].asInteger(), 0);

    TTabellaBancheForm altra(archivio, nullptr);
    Mostra(altra);
    // Both answers are queued at once and used in order: the first deletion is cancelled and
    // leaves 1 bank, the second is confirmed and leaves 0. No row is clicked, so the action works
    // on the bank that is current when the form opens.
    box.rispondi(Pulsante::Annulla).rispondi(Pulsante::Ok);
    altra.ActionElimina->trigger();
    EXPECT_EQ(box.ultimo().testo, "Eliminare dalla tabella la banca\r\nBANCA TRE?");
    EXPECT_EQ(righe(ins.sistema, "BANCHE"), 1);
    altra.ActionElimina->trigger();
    EXPECT_EQ(righe(ins.sistema, "BANCHE"), 0);
    EXPECT_EQ(altra.cxDBTreeListBANCHE->topLevelItemCount(), 0);
    EXPECT_FALSE(altra.cxGroupBoxDETTAGLIO->isEnabled());
}

// ---- Taxpayer picker ----

class SelectSoggettiTest : public TabelleLookupTest {
protected:
    // The base set-up comes first because it prepares the archive the two new records go into.
    // ROSA and RUSSO join BIANCHI SRL, ROSSI and VERDI, giving five taxpayers with overlapping
    // initial letters; RUSSO has no NOME on purpose.
    void SetUp() override
    {
        TabelleLookupTest::SetUp();
        rosa = aggiungi("SOGGETTI", {{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "ROSA"}, {"NOME", "LUCIA"}});
        russo = aggiungi("SOGGETTI", {{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "RUSSO"}});
    }
    // Reads the form's table cursor, so a search is checked by the record it reaches and not by
    // the highlighted row.
    QString corrente(TSelectSoggettiForm& f) { return f.DBISAMTableSOGGETTI["COGNOME-RAGSOC"].asString(); }
    qint64 rosa = 0, russo = 0;
};

TEST_F(SelectSoggettiTest, TypingInTheGridSearchesAndBackspaceWidens)
{
    TSelectSoggettiForm form(archivio, nullptr);
    form.FormCreate();
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Selezione soggetto");
    // Keys go to the grid, not to the search box, which must still show them. Lower-case "ros"
    // matches both ROSA and ROSSI and stops at ROSA, the first in order; one more "s" leaves only
    // ROSSI.
    QTest::keyClicks(form.cxGridSOGGETTI, "ros");
    EXPECT_EQ(form.cxTextEditRICERCAVELOCE->text(), "ros");
    EXPECT_EQ(corrente(form), "ROSA");
    QTest::keyClick(form.cxGridSOGGETTI, Qt::Key_S);
    EXPECT_EQ(corrente(form), "ROSSI");
    EXPECT_EQ(form.cxGridSOGGETTI->segnalibriSelezionati(), QList<qint64>{rossi}) << "only the found row selected";
    QTest::keyClick(form.cxGridSOGGETTI, Qt::Key_Backspace);
    EXPECT_EQ(form.cxTextEditRICERCAVELOCE->text(), "ros");
    EXPECT_EQ(corrente(form), "ROSA");
    // Three more Backspaces take "ros" down to an empty text.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.cxGridSOGGETTI, Qt::Key_Backspace);
    EXPECT_EQ(corrente(form), "BIANCHI SRL") << "an empty search goes to the first taxpayer";
    // Enter goes on to the next control and types nothing
    QTest::keyClick(form.cxGridSOGGETTI, Qt::Key_Return);
    EXPECT_EQ(form.cxTextEditRICERCAVELOCE->text(), "");
    EXPECT_FALSE(form.cxGridSOGGETTI->hasFocus());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(SelectSoggettiTest, ThreeChosenGiveTheirIdsInSelectionOrder)
{
    TSelectSoggettiForm form(archivio, nullptr);
    // Set before FormCreate, and the window title then takes the plural.
    form.lMultiSelect = true;
    form.FormCreate();
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Selezione soggetti");
    QAbstractItemView* g = form.cxGridSOGGETTI;
    // Clicked in an order that differs from the alphabetical one, so ids given in grid order would
    // fail the check. The first click has no modifier and starts a new selection; the Ctrl clicks
    // extend it.
    ClicRiga(g, RigaDi(g, "VERDI"));
    ClicRiga(g, RigaDi(g, "BIANCHI SRL"), Qt::ControlModifier);
    ClicRiga(g, RigaDi(g, "ROSSI"), Qt::ControlModifier);
    QTest::mouseClick(form.cxButtonOK, Qt::LeftButton);
    EXPECT_EQ(form.cResult, QString("%1;%2;%3").arg(verdi).arg(bianchi).arg(rossi));
}

TEST_F(SelectSoggettiTest, NameFlagGivesTheFirstChosenNameTrimmed)
{
    struct Caso {
        const char* cognome;
        const char* atteso;
    };
    // ROSA has both names and gives them joined by a blank. RUSSO has no first name, so an
    // untrimmed join would end in a blank.
    for (const Caso& c : {Caso{"ROSA", "ROSA LUCIA"}, Caso{"RUSSO", "RUSSO"}, Caso{"BIANCHI SRL", "BIANCHI SRL"}}) {
        // Capturing c by reference is fine because the handler runs during the call below, while c
        // still exists.
        test::QuandoAppare<TSelectSoggettiForm>([&c](TSelectSoggettiForm* f) {
            DoppioClicRiga(f->cxGridSOGGETTI, RigaDi(f->cxGridSOGGETTI, c.cognome));
        });
        EXPECT_EQ(EseguiSelectSoggetti(archivio, false, 0, true, true), c.atteso) << c.cognome;
    }
}

TEST_F(SelectSoggettiTest, LeftOutTaxpayerAndCancelAndReadOnlyDetail)
{
    test::QuandoAppare<TSelectSoggettiForm>([this](TSelectSoggettiForm* f) {
        EXPECT_EQ(RigaDi(f->cxGridSOGGETTI, "ROSSI"), -1);
        // Five taxpayers less the one left out through the third argument of the call.
        EXPECT_EQ(f->cxGridSOGGETTI->model()->rowCount(), 4);
        EXPECT_TRUE(f->cxGroupBoxDETTAGLIO->isVisible());
        EXPECT_FALSE(f->cxGroupBoxDETTAGLIO->isEnabled());
        ClicRiga(f->cxGridSOGGETTI, RigaDi(f->cxGridSOGGETTI, "BIANCHI SRL"));
        // A company shows page 1 of the detail and a person page 0; clicking one after the other
        // proves that the page follows the current row.
        EXPECT_EQ(f->cxPageControlDETTAGLIO->currentIndex(), 1);
        ClicRiga(f->cxGridSOGGETTI, RigaDi(f->cxGridSOGGETTI, "VERDI"));
        EXPECT_EQ(f->cxPageControlDETTAGLIO->currentIndex(), 0);
        QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
    });
    EXPECT_EQ(EseguiSelectSoggetti(archivio, true, rossi, false, false), "");
}

} // namespace
