// The declarations and register pages in the main window: new declarations through the
// header dialog, the tabs' ranges and detail groups, the register's double click, and the
// copy-properties dialog.
#include "entry/ArchivioProva.h"

#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/ui/Azioni.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/PaginaRegistroDocumenti.h"
#include "entry/Dichiarazioni.h"
#include "entry/ui/DialoghiDichiarazione.h"
#include "entry/ui/InserimentoDati.h"
#include "entry/ui/ModificaDichiarazione.h"
#include "entry/ui/ModificaRegDoc.h"
#include "entry/ui/PrelevaImmobili.h"
#include "support/ApriRegistrato.h"
#include "support/AvvioMainForm.h"
#include "support/EstensioniRiepilogo.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"
#include "tax/ui/EditData.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

using ApriProva = test::ApriRegistrato;

// Runs the real main window on the test archive. Tests trigger actions by name, read the window's
// own tables through d() and replace the modal dialogs with functions set on dialoghi, so no
// dialog waits for a user.
class DichiarazioniUiTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        ArchivioProva::SetUp();
        // The working directory belongs to the whole process, so it is remembered before the
        // window starts and put back in TearDown for the tests that follow.
        cartella = QDir::currentPath();
        impostazioni = ins.impostazioni();
        test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
        RegistraCartellaEliminabile(CartellaRadiceDocumenti(archivio));
        // Both connections take the window and its archive, so they have to come after the window
        // has been started.
        CollegaInserimentoDati(*finestra, finestra->avvio().archivio());
        dialoghi = CollegaDialoghiDichiarazione(*finestra, finestra->avvio().archivio());
    }
    void TearDown() override
    {
        // The window goes first, since its tables belong to the archive that the base class then
        // takes down.
        finestra.reset();
        QDir::setCurrent(cartella);
        ArchivioProva::TearDown();
    }
    // A true result says that the action was run, not that it changed anything: it is also true
    // when the user cancels the header dialog.
    bool esegui(const char* azione) { return finestra->azioni().esegui(QString::fromLatin1(azione)); }
    DatiMainForm& d() { return finestra->dati(); }
    PaginaDichiarazioni* pagina() { return finestra->cxTabSheetDICHIARAZIONI(); }
    void vaiA(qint64 soggetto, SchedaDichiarazione scheda)
    {
        // The taxpayer is chosen before the page is opened, because the page lists the
        // declarations of the current taxpayer. If this assertion fails, it ends the helper and
        // not the test.
        ASSERT_TRUE(d().DBISAMTableSOGGETTI.locate("IDUNICO", soggetto));
        finestra->dxNavBar1LinkClick(Pagina::Dichiarazioni);
        // The enumerator's value is used as the tab index, so the enumerators and the tabs must
        // keep the same order.
        pagina()->cxPageControlDETTAGLIODICHIARAZIONE()->setCurrentIndex(int(scheda));
    }
    // The header dialog as the user fills it: municipality typed, OK pressed.
    void conTestata(const QString& comune)
    {
        // The function is called later, after this helper has returned, so the name is captured by
        // value. It stays in force for every following header dialog until it is replaced.
        dialoghi->dialogoTestata = [this, comune](db::Table& t, bool append) {
            TModificaDichiarazioneForm f(t, &d().DBISAMTableCOMUNIFORLOOKUP, append, finestra.get());
            EXPECT_EQ(f.windowTitle(), append ? "Inserimento nuova dichiarazione" : "Modifica dichiarazione");
            f.show();
            // When an existing declaration is edited the field already holds a municipality;
            // selecting it makes the typed name replace it.
            f.cxLookupComboBoxCOMUNE->lineEdit()->selectAll();
            QTest::keyClicks(f.cxLookupComboBoxCOMUNE->lineEdit(), comune);
            // An empty name stands for a user who gives up: Annulla is pressed instead of OK.
            QTest::mouseClick(comune.isEmpty() ? f.cxButtonANNULLA : f.cxButtonOK, Qt::LeftButton);
            return f.lResult;
        };
    }
    QString testo(Griglia* g, int riga, int colonna = 0)
    {
        return g->model()->data(g->model()->index(riga, colonna)).toString();
    }

    ConMessaggiScriptati box;
    CalcoloContato calcolo;
    test::EstensioniRiepilogo estensioni;
    Impostazioni impostazioni;
    // Declared after the calculator, extensions and settings given to it at start; members are
    // destroyed in reverse order, so the window never outlives them.
    std::unique_ptr<TMainForm> finestra;
    DialoghiDichiarazione* dialoghi = nullptr;
    QString cartella;
};

TEST_F(DichiarazioniUiTest, AppendOnCoOwnersWithoutDeclarationFirstAsksForOne)
{
    vaiA(verdi, SchedaDichiarazione::Contitolari);
    ASSERT_EQ(d().DBISAMTableDICHIARAZIONI.recordCount(), 0);
    // Typed in lower case, while the grid is expected to show LA SPEZIA in capitals.
    conTestata("la spezia");
    // One action does two things in order: it creates the declaration through the header dialog,
    // with its declarant and first note, and then adds the co-owner that the open tab asked for.
    EXPECT_TRUE(esegui("ActionAppendi"));
    ASSERT_EQ(d().DBISAMTableDICHIARAZIONI.recordCount(), 1);
    const qint64 id = d().DBISAMTableDICHIARAZIONI["IDUNICO"].asLargeInt();
    EXPECT_EQ(testo(pagina()->cxGridDICHIARAZIONI(), 0), "DICHIARAZIONE DA PRESENTARE PRESSO IL COMUNE DI LA SPEZIA");
    EXPECT_EQ(d().DBISAMTableDICHIARANTI.recordCount(), 1) << "the tabs follow the new declaration";
    EXPECT_EQ(d().DBISAMTableANNOTAZIONI.recordCount(), 1);
    EXPECT_EQ(testo(pagina()->cxGridANNOTAZIONI(), 0), "Modello num. 1");
    EXPECT_EQ(d().DBISAMTableCONTITOLARI.recordCount(), 1) << "then the tab's own row";
    EXPECT_EQ(d().DBISAMTableCONTITOLARI["IDDICHIARAZIONE"].asLargeInt(), id);
    EXPECT_TRUE(pagina()->gruppoDettaglioScheda(SchedaDichiarazione::Contitolari)->isVisible());

    // a date set in the header shows after the description
    conTestata("La Spezia");
    // The current dialog function is copied into the capture before the new one is assigned.
    // Calling the member from inside the new function would make it call itself without end.
    dialoghi->dialogoTestata = [inner = dialoghi->dialogoTestata](db::Table& t, bool append) {
        const bool ok = inner(t, append);
        t.edit();
        t["DATA"] = QDate(2021, 6, 30);
        t.post();
        return ok;
    };
    EXPECT_TRUE(esegui("ActionModifica"));
    // A declaration with a date gets the "STAMPATA IN DATA" suffix, day first; without one, as
    // above, the description ends at the municipality.
    EXPECT_EQ(testo(pagina()->cxGridDICHIARAZIONI(), 0),
              "DICHIARAZIONE DA PRESENTARE PRESSO IL COMUNE DI LA SPEZIA (STAMPATA IN DATA 30/06/2021)");
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(DichiarazioniUiTest, InsertOrAppendWithoutDeclarationAddsTheTabsRowOnce)
{
    // Gives the rows expected after a single action on each tab. A second run of the tab's step
    // would show up as a count one too high.
    struct Caso {
        SchedaDichiarazione scheda;
        int contitolari, quadri, annotazioni; // the new declaration's rows
    };
    const Caso casi[] = {
        {SchedaDichiarazione::Contitolari, 1, 0, 1},
        {SchedaDichiarazione::Immobili, 0, 1, 1},
        {SchedaDichiarazione::Annotazioni, 0, 0, 2}, // the note for model 1 and the tab's own
    };
    // Set once for all six runs, two actions on three tabs each, since the function stays
    // installed.
    conTestata("roma");
    for (const char* azione : {"ActionInserisci", "ActionAppendi"}) {
        for (const Caso& c : casi) {
            const QString traccia = QString::fromLatin1(azione) + u' ' + QString::number(int(c.scheda));
            SCOPED_TRACE(traccia.toStdString());
            // Every run gets a new taxpayer, so the counts start from zero and don't depend on the
            // runs before.
            const qint64 soggetto = aggiungi("SOGGETTI", {{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "NUOVO"}});
            // The taxpayer was added outside the window's table, which has to be refreshed before
            // vaiA can find it.
            d().DBISAMTableSOGGETTI.refresh();
            vaiA(soggetto, c.scheda);
            ASSERT_EQ(d().DBISAMTableDICHIARAZIONI.recordCount(), 0);
            EXPECT_TRUE(esegui(azione));
            ASSERT_EQ(conta("DICHIARAZIONI", "IDSOGGETTO", soggetto), 1);
            const qint64 id = d().DBISAMTableDICHIARAZIONI["IDUNICO"].asLargeInt();
            EXPECT_EQ(conta("DICHIARANTI", "IDDICHIARAZIONE", id), 1);
            EXPECT_EQ(conta("CONTITOLARI", "IDDICHIARAZIONE", id), c.contitolari);
            EXPECT_EQ(conta("QUADROIMMOBILI", "IDDICHIARAZIONE", id), c.quadri);
            EXPECT_EQ(conta("ANNOTAZIONI", "IDDICHIARAZIONE", id), c.annotazioni);
            // The rows were counted in the archive above; this one checks that the window's own
            // table has moved to the new declaration as well.
            EXPECT_EQ(d().DBISAMTableANNOTAZIONI.recordCount(), c.annotazioni) << "the tabs follow the new declaration";
        }
    }
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(DichiarazioniUiTest, CancelledHeaderCreatesNothingAndTheTabRowIsRefused)
{
    // A starting count to compare with at the end, so the test doesn't rely on how many co-owners
    // the archive begins with.
    const int contitolari = conta("CONTITOLARI", "IDDICHIARAZIONE", QVariant());
    for (const char* azione : {"ActionAppendi", "ActionInserisci"}) {
        for (auto scheda : {SchedaDichiarazione::Dichiarante, SchedaDichiarazione::Contitolari, SchedaDichiarazione::Immobili,
                            SchedaDichiarazione::Annotazioni}) {
            vaiA(verdi, scheda);
            int aperture = 0;
            // Returning false is what a cancelled dialog gives. The function refers to a counter
            // local to this turn and is replaced at the next turn before it can be called again.
            dialoghi->dialogoTestata = [&](db::Table&, bool) {
                ++aperture;
                return false;
            };
            EXPECT_TRUE(esegui(azione));
            // Exactly one opening: after the refusal, the step that adds the tab's row must not
            // ask for a declaration again.
            EXPECT_EQ(aperture, 1) << azione << " asks once";
            EXPECT_EQ(conta("DICHIARAZIONI", "IDSOGGETTO", verdi), 0);
        }
    }
    for (const char* t : {"DICHIARANTI", "QUADROIMMOBILI", "ANNOTAZIONI"})
        EXPECT_EQ(conta(t, "IDDICHIARAZIONE", QVariant()), 0) << t;
    EXPECT_EQ(conta("CONTITOLARI", "IDDICHIARAZIONE", QVariant()), contitolari);
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(DichiarazioniUiTest, HeaderDialogStaysOpenWithoutMunicipality)
{
    ASSERT_TRUE(dichiarazioni.locate("IDUNICO", dichiarazione));
    const int prima = dichiarazioni.recordCount();
    // Opened for a new declaration and without a lookup table, so no municipality is filled in.
    // The year still starts at 2020, although the current row belongs to 2021.
    TModificaDichiarazioneForm f(dichiarazioni, nullptr, true, nullptr);
    f.show();
    EXPECT_EQ(f.cxComboBoxANNO->currentText(), "2020");
    EXPECT_EQ(f.cxComboBoxANNO->count(), 10);
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    // OK without a municipality is refused silently: the dialog stays open, lResult stays false,
    // and neither a row nor a message appears.
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.lResult);
    EXPECT_EQ(dichiarazioni.recordCount(), prima);
    EXPECT_TRUE(box.messaggi().isEmpty());

    // edit mode shows the row; Del empties the municipality
    TModificaDichiarazioneForm e(dichiarazioni, nullptr, false, nullptr);
    EXPECT_EQ(e.cxLookupComboBoxCOMUNE->currentText(), "ROMA");
    EXPECT_EQ(e.cxComboBoxANNO->currentText(), "2021");
    e.show();
    QTest::keyClick(e.cxLookupComboBoxCOMUNE->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(e.cxLookupComboBoxCOMUNE->currentText(), "");
    QTest::mouseClick(e.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_FALSE(e.lResult);
    // Del emptied the field on screen, but Annulla leaves the stored municipality as it was.
    EXPECT_EQ(valore("DICHIARAZIONI", dichiarazione, "COMUNE").toString(), "ROMA");
}

TEST_F(DichiarazioniUiTest, TabsFollowTheCurrentDeclarationAndShowTheirDetailOnlyWithARow)
{
    const qint64 altra = aggiungi("DICHIARAZIONI", {{"IDSOGGETTO", rossi}, {"COMUNE", "MILANO"}, {"DATA", QDate(2021, 1, 2)}});
    for (const char* n : {"NERI", "GIALLI"})
        aggiungi("CONTITOLARI", {{"IDDICHIARAZIONE", altra}, {"ORDINE", 1}, {"COGNOME-RAGSOC", n}, {"NOME", "  "}});
    // The second declaration and its co-owners were added outside the window's tables, so the list
    // is refreshed before it is searched.
    d().DBISAMTableDICHIARAZIONI.refresh();
    vaiA(rossi, SchedaDichiarazione::Contitolari);
    ASSERT_TRUE(d().DBISAMTableDICHIARAZIONI.locate("IDUNICO", dichiarazione));
    EXPECT_EQ(d().DBISAMTableCONTITOLARI.recordCount(), 1);
    EXPECT_EQ(d().DBISAMTableQUADROIMMOBILI.recordCount(), 0);
    ASSERT_TRUE(d().DBISAMTableDICHIARAZIONI.locate("IDUNICO", altra));
    EXPECT_EQ(d().DBISAMTableCONTITOLARI.recordCount(), 2);
    // This declaration was inserted directly and not through the append action, so nothing has
    // created a declarant for it.
    EXPECT_EQ(d().DBISAMTableDICHIARANTI.recordCount(), 0);
    EXPECT_EQ(testo(pagina()->cxGridCONTITOLARI(), 0), "NERI") << "trimmed name";
    EXPECT_TRUE(pagina()->gruppoDettaglioScheda(SchedaDichiarazione::Contitolari)->isVisible());
    pagina()->cxPageControlDETTAGLIODICHIARAZIONE()->setCurrentIndex(int(SchedaDichiarazione::Immobili));
    // With no property frame there is nothing to show, so the detail group stays hidden even
    // though its tab is open.
    EXPECT_FALSE(pagina()->gruppoDettaglioScheda(SchedaDichiarazione::Immobili)->isVisible());
    // A declaration is already current, so the append adds the tab's row to it and no header
    // dialog needs to be set up.
    EXPECT_TRUE(esegui("ActionAppendi"));
    EXPECT_TRUE(pagina()->gruppoDettaglioScheda(SchedaDichiarazione::Immobili)->isVisible()) << "after the post";
    EXPECT_EQ(d().DBISAMTableQUADROIMMOBILI["IDDICHIARAZIONE"].asLargeInt(), altra);
    // the detail editors show the current frame
    auto* foglio = pagina()->gruppoDettaglioScheda(SchedaDichiarazione::Immobili)->findChild<QLineEdit*>("cxDBTextEditFOGLIO");
    ASSERT_TRUE(foglio);
    d().DBISAMTableQUADROIMMOBILI.edit();
    d().DBISAMTableQUADROIMMOBILI["FOGLIO"] = "77";
    d().DBISAMTableQUADROIMMOBILI.post();
    // The value was changed through the table, not typed, so the editor has to follow the posted
    // row by itself.
    EXPECT_EQ(foglio->text(), "77");
}

TEST_F(DichiarazioniUiTest, RegisterDoubleClickOpensOnlyAnExistingFile)
{
    // Collects the paths handed to the opener instead of launching anything. It is declared before
    // the object that refers to it and so outlives it.
    ApriProva apri;
    ApriDocumentoImpostato conApri(apri);
    ASSERT_TRUE(d().DBISAMTableSOGGETTI.locate("IDUNICO", rossi));
    finestra->dxNavBar1LinkClick(Pagina::RegistroDocumenti);
    PaginaRegistroDocumenti* reg = finestra->cxTabSheetREGDOC();
    EXPECT_EQ(reg->cxGridREGISTRODOCUMENTI()->testoVuoto(), "Nessun record inserito.");
    ASSERT_EQ(d().DBISAMTableDOCUMENTI.recordCount(), 1);
    reg->cxGridREGISTRODOCUMENTIDBTableView1DblClick();
    // The opener receives the absolute path, whatever form was stored in the register.
    EXPECT_THAT(apri.aperti, ElementsAre(QFileInfo(fileRossi).absoluteFilePath()));
    QFile::remove(fileRossi);
    reg->cxGridREGISTRODOCUMENTIDBTableView1DblClick();
    EXPECT_EQ(apri.aperti.size(), 1) << "a deleted file: nothing";
    // a folder or a program is never handed to the opener
    const QString programma = QFileInfo(fileRossi).absolutePath() + "/prova.sh";
    QFile f(programma);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The execute permission marks the script as a program on systems that go by permissions and
    // not by the extension.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    // Both paths exist on disk, so a refusal here can't be explained by a missing file, as it
    // could in the previous check.
    for (const QString& p : {programma, QFileInfo(fileRossi).absolutePath()}) {
        d().DBISAMTableDOCUMENTI.edit();
        d().DBISAMTableDOCUMENTI["PATH"] = p;
        d().DBISAMTableDOCUMENTI.post();
        reg->cxGridREGISTRODOCUMENTIDBTableView1DblClick();
    }
    EXPECT_EQ(apri.aperti.size(), 1);
    finestra->dxNavBar1LinkClick(Pagina::Soggetti);
    // The hint about the Appendi button belongs to the other pages; on the register page the empty
    // text stops after its first sentence.
    EXPECT_EQ(reg->cxGridREGISTRODOCUMENTI()->testoVuoto(), "Nessun record inserito. Premere il pulsante Appendi [+].");
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(DichiarazioniUiTest, RegisterRecordDialogStoresTheChosenState)
{
    ASSERT_TRUE(d().DBISAMTableSOGGETTI.locate("IDUNICO", rossi));
    db::Table& doc = d().DBISAMTableDOCUMENTI;
    ASSERT_EQ(doc.recordCount(), 1);
    TModificaRegDocForm f(doc);
    f.show();
    EXPECT_EQ(f.cxImageComboBoxSTATO->currentText(), "Completato");
    f.cxImageComboBoxSTATO->setCurrentIndex(f.cxImageComboBoxSTATO->findText("Da verificare"));
    QTest::keyClicks(f.cxMemoNOTE, "manca la firma");
    // The date is typed day first: 04/05/2021 must be stored as 4 May and not 5 April.
    QTest::keyClicks(f.cxDateEditDATA, "04/05/2021");
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    // The table stores the state as a number, 2 for "Da verificare", and the grid turns it back
    // into the text checked at the end.
    EXPECT_EQ(doc["STATO"].asInteger(), 2);
    EXPECT_EQ(doc["NOTE"].asString(), "manca la firma");
    EXPECT_EQ(doc["DATA"].asDateTime().date(), QDate(2021, 5, 4));
    EXPECT_EQ(testo(finestra->cxTabSheetREGDOC()->cxGridREGISTRODOCUMENTI(), 0, 1), "Da verificare");
}

TEST_F(DichiarazioniUiTest, CopyDialogChecksCountsAndCopiesInTreeOrder)
{
    const ElencoPrelievo elenco = ElencoPrelevaImmobili(archivio, 0);
    // Each confirmed copy adds one list of property ids, so the outer size counts the copies and
    // stays 0 when there was none.
    QList<QList<qint64>> copie;
    TPrelevaImmobiliForm f(elenco, [&](const QList<qint64>& ids) { copie << ids; });
    f.show();
    // The double clicks below use item positions, which are reliable once the window has really
    // been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTreeWidget* t = f.cxTreeListSOGGETTI;
    ASSERT_EQ(t->topLevelItemCount(), 2);
    QTreeWidgetItem* rossiNodo = t->topLevelItem(0);
    EXPECT_EQ(rossiNodo->text(0), "ROSSI MARIO");
    ASSERT_EQ(rossiNodo->childCount(), 3);
    // a double click on a property toggles it; on a taxpayer it does nothing
    auto doppio = [&](QTreeWidgetItem* n) {
        const QRect r = t->visualItemRect(n);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
    };
    doppio(rossiNodo->child(2));
    EXPECT_EQ(f.nSelected, 1);
    doppio(rossiNodo);
    EXPECT_EQ(f.nSelected, 1);
    doppio(rossiNodo->child(2));
    EXPECT_EQ(f.nSelected, 0);
    // "Seleziona tutto" on the parent of the focused property
    t->setCurrentItem(rossiNodo->child(1));
    f.SelezionaTutto1Click();
    EXPECT_EQ(f.nSelected, 3);
    f.SelezionaTutto1Click();
    EXPECT_EQ(f.nSelected, 3) << "already checked nodes count once";
    // With a taxpayer current, the command works on its own properties: this one has a single
    // property, so the count goes from 3 to 4.
    t->setCurrentItem(t->topLevelItem(1));
    f.SelezionaTutto1Click();
    EXPECT_EQ(f.nSelected, 4);
    f.DeselezionaTutto1Click();
    EXPECT_EQ(f.nSelected, 3);
    // The box is changed directly, without a menu command or double click, and the counter must
    // still drop from 3 to 2.
    rossiNodo->child(0)->setCheckState(0, Qt::Unchecked); // the state box
    EXPECT_EQ(f.nSelected, 2);

    box.rispondi(Pulsante::Annulla);
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    // lResult tells that the dialog was closed with OK, not that anything was copied; a caller has
    // to look at the copy function for that.
    EXPECT_TRUE(f.lResult) << "closed with OK even after Annulla";
    EXPECT_TRUE(copie.isEmpty());
    EXPECT_EQ(box.ultimo().testo, "Copiare i dati selezionati?");
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::Annulla);

    TPrelevaImmobiliForm g(elenco, [&](const QList<qint64>& ids) { copie << ids; });
    g.show();
    QTest::mouseClick(g.cxButtonOK, Qt::LeftButton);
    EXPECT_TRUE(g.lResult);
    EXPECT_TRUE(copie.isEmpty()) << "nothing checked: no question, no copy";
    TPrelevaImmobiliForm h(elenco, [&](const QList<qint64>& ids) { copie << ids; });
    // The boxes are checked in the order p4, p3, p1, yet the ids must arrive as p1, p3, p4: the
    // list is built by walking the tree and not from the order of the clicks.
    h.cxTreeListSOGGETTI->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
    h.cxTreeListSOGGETTI->topLevelItem(0)->child(2)->setCheckState(0, Qt::Checked);
    h.cxTreeListSOGGETTI->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    box.rispondi(Pulsante::Ok);
    h.cxButtonOKClick();
    ASSERT_EQ(copie.size(), 1);
    EXPECT_THAT(copie[0], ElementsAre(p1, p3, p4));
    QTest::mouseClick(h.cxButtonANNULLA, Qt::LeftButton);
    // An empty copy function is enough here, because Annulla closes the dialog without reaching
    // it.
    TPrelevaImmobiliForm k(elenco, {});
    QTest::mouseClick(k.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_FALSE(k.lResult);
}

TEST_F(DichiarazioniUiTest, FramesFromPropertiesAreNumberedInOrder)
{
    vaiA(rossi, SchedaDichiarazione::Immobili);
    ASSERT_TRUE(d().DBISAMTableDICHIARAZIONI.locate("IDUNICO", dichiarazione));
    qint64 chiesto = -1;
    // Plays the picker dialog: it records the declaration it is asked to fill and copies the
    // properties at once. The rows are written through the archive, so the window has to reload
    // its frames after the action.
    dialoghi->dialogoPrelevaImmobili = [&](qint64 s, qint64 dich) {
        EXPECT_EQ(s, 0);
        chiesto = dich;
        CopiaImmobiliInDichiarazione(archivio, {p4, p1}, dich);
        return true;
    };
    EXPECT_TRUE(esegui("ActionPrelevaDatiImmobile"));
    EXPECT_EQ(chiesto, dichiarazione);
    db::Table& q = d().DBISAMTableQUADROIMMOBILI;
    QStringList righe;
    // Each entry is ORDINE and FOGLIO, so "1:12" is the first frame with sheet 12 and "2:" is the
    // second with no sheet.
    for (q.first(); !q.eof(); q.next())
        righe << q["ORDINE"].asString() + ":" + q["FOGLIO"].asString();
    EXPECT_THAT(righe, ElementsAre("1:12", "2:")) << "renumbered in the properties' order";
    EXPECT_TRUE(pagina()->gruppoDettaglioScheda(SchedaDichiarazione::Immobili)->isVisible());
}

TEST_F(DichiarazioniUiTest, CoOwnersFromThePicker)
{
    // A small picker that returns a prepared list and keeps the id it was told to leave out.
    struct : InterfacciaSelezioneSoggetti {
        qint64 escluso = 0;
        QList<qint64> scelti;
        QList<qint64> SelezionaSoggetti(qint64 escludi) override
        {
            escluso = escludi;
            return scelti;
        }
    } picker;
    picker.scelti = {bianchi, verdi};
    // The picker is handed over by address, so it has to stay alive while the action runs.
    dialoghi->ImpostaSelezioneSoggetti(&picker);
    vaiA(rossi, SchedaDichiarazione::Contitolari);
    ASSERT_TRUE(d().DBISAMTableDICHIARAZIONI.locate("IDUNICO", dichiarazione));
    EXPECT_TRUE(esegui("ActionPrelevaDaAnagrafica"));
    // The declaration's own taxpayer is excluded, since he can't be his own co-owner.
    EXPECT_EQ(picker.escluso, rossi);
    // The one existing co-owner plus the two chosen ones; the new rows follow it in the order of
    // the choice, which puts VERDI third.
    EXPECT_EQ(d().DBISAMTableCONTITOLARI.recordCount(), 3);
    EXPECT_EQ(testo(pagina()->cxGridCONTITOLARI(), 2), "VERDI ANNA");
}

} // namespace
