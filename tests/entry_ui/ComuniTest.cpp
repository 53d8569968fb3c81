/*
 * Drives the municipality detail form and the municipalities table with simulated clicks and keys,
 * then checks what reached the COMUNI and ALIQUOTE tables. The fixture inserts three
 * municipalities, gives two of them predefined rates and leaves its comuni cursor on the first.
 * The forms are built on that shared cursor, so a position, refresh or filter set by the test is
 * seen by the form, and the reverse. Stored rates are read back through separately opened tables,
 * so unposted edits don't count. Message boxes are scripted: the answer is queued before the click
 * that raises the question, and the message is inspected afterwards.
 */
#include "entry/ArchivioProva.h"

#include "core/Routines.h"
#include "core/ui/Griglia.h"
#include "entry/ui/DettaglioComuni.h"
#include "entry/ui/EditoriDati.h"
#include "entry/ui/TabellaComuni.h"
#include "support/MessaggiScriptati.h"
#include "support/MostraFinestra.h"
#include "tax/Aliquote.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// Compares the displayed text, not the stored value, and stops at the first match, so with
// duplicate texts the later rows can't be reached this way. With no match it returns -1, for which
// the model gives an invalid index rather than an error here.
int RigaDi(QAbstractItemView* g, int colonna, const QString& testo)
{
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, colonna).data().toString() == testo)
            return r;
    return -1;
}

void ClicCella(QAbstractItemView* g, int riga, int colonna)
{
    // visualRect() is in viewport coordinates, which is why the click is sent to the viewport and
    // not to the grid itself. The rectangle comes from the layout, so the form has to be shown
    // first.
    const QRect r = g->visualRect(g->model()->index(riga, colonna));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Types a text into a cell of a grid editable in place and commits it with Enter.
void ScriviCella(QAbstractItemView* g, int riga, int colonna, const QString& testo)
{
    // The click makes the cell current, and F2 then opens the editor on that current cell. The
    // editor has no name to look up, so it is picked up as the widget that has just received the
    // focus.
    ClicCella(g, riga, colonna);
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A failed ASSERT leaves this helper but not the calling test, which runs on with the cell
    // unchanged. The macro also requires the helper to return void.
    ASSERT_TRUE(editor);
    // Selecting the old content makes the typed text replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, testo);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor's value is committed once back in the event loop
}

// Turns development mode on for a scope and off again at its end, also when an ASSERT leaves the
// test early. The destructor sets false rather than the earlier value, so the end of an inner
// guard would switch the mode off for an outer one too.
struct ModalitaSviluppoAttiva {
    explicit ModalitaSviluppoAttiva(bool attiva) { ImpostaModalitaSviluppo(attiva); }
    ~ModalitaSviluppoAttiva() { ImpostaModalitaSviluppo(false); }
};

// After SetUp, roma and milano have nine rate rows each and tivoli has none. The expected counts
// in the tests (8 after a deletion, 10 after a duplication, 0 for a deleted municipality) all
// start from these numbers.
class ComuniTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        // The base class prepares the installation folders and the archive used by every following
        // step, so it has to run first.
        ArchivioProva::SetUp();
        // the rates are their own encrypted store, as in an installation
        db::Database::encryptTable(ins.sistema, "ALIQUOTE", InstallazioneProva::Password);
        roma = comune({{"COMUNE", "ROMA"}, {"PROVINCIA", "RM"}, {"CODICE", "H501"}, {"CODICEISTAT", "058091"}});
        milano = comune({{"COMUNE", "MILANO"}, {"PROVINCIA", "MI"}, {"CODICE", "F205"}, {"CODICEISTAT", "015146"}});
        tivoli = comune({{"COMUNE", "TIVOLI"}, {"PROVINCIA", "RM"}, {"CODICE", "L182"}, {"CODICEISTAT", "058104"}});
        // Tivoli is left out on purpose: the state rates utility and the check for empty rates
        // both need a municipality without rate rows.
        CreaAliquotePredefinite(archivio, int(roma), "2020");
        CreaAliquotePredefinite(archivio, int(milano), "2020");
        ApriTabella(comuni, ins.sistema, "", "COMUNI");
        // The detail form shows the row this cursor stands on, so a test that doesn't move it
        // works on ROMA.
        comuni.locate("IDUNICO", roma);
    }
    void TearDown() override
    {
        // The cursor is closed before the base class takes down the archive it reads from.
        comuni.close();
        ArchivioProva::TearDown();
    }
    qint64 comune(const QVariantMap& valori)
    {
        // Uses a table of its own, so inserting doesn't move the comuni cursor. The new key is
        // read from the same table object that posted the row.
        db::Table t;
        ApriTabella(t, ins.sistema, "", "COMUNI");
        t.append();
        for (auto it = valori.begin(); it != valori.end(); ++it)
            t[it.key()] = it.value();
        t.post();
        return t.lastAutoInc();
    }
    // Rates of a municipality as "DESCRIZIONE;ALIQUOTA;DETRAZIONI;ALIQUOTA2020;DETRAZIONI2020".
    QStringList aliquote(qint64 id)
    {
        db::Table a;
        ApriTabella(a, ins.sistema, "", "ALIQUOTE");
        // Equal lower and upper bounds narrow the walk to the rows of one municipality.
        a.setRange({id}, {id});
        QStringList l;
        // An empty field leaves nothing between its separators and decimals use a comma.
        // "NEGOZI;1,14;;;" is therefore a 2021 rate of 1.14 with no deduction and nothing for
        // 2020.
        for (a.first(); !a.eof(); a.next())
            l << QStringList{a["DESCRIZIONE"].asString(), a["ALIQUOTA"].asString(), a["DETRAZIONI"].asString(),
                             a["ALIQUOTA2020"].asString(), a["DETRAZIONI2020"].asString()}
                     .join(';');
        return l;
    }
    int righeAliquote(qint64 id) { return aliquote(id).size(); }

    ConMessaggiScriptati box;
    db::Table comuni;
    // IDUNICO keys assigned by SetUp; the rate rows refer to them through IDCOMUNE.
    qint64 roma = 0, milano = 0, tivoli = 0;
};

// ---- Municipality detail ----

TEST_F(ComuniTest, PredefinedRowCannotBeDeletedOrRenamedOutsideDevelopment)
{
    TDettaglioComuniForm form(archivio, comuni);
    Mostra(form);
    Griglia* g = form.cxGridALIQUOTE;
    const int riga = RigaDi(g, 0, "ALTRI FABBRICATI");
    ASSERT_GE(riga, 0);
    // Editability is decided cell by cell: column 0 holds the description and is locked on a
    // predefined row, while column 1 holds the rate and stays open.
    EXPECT_FALSE(g->model()->flags(g->model()->index(riga, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(g->model()->flags(g->model()->index(riga, 1)) & Qt::ItemIsEditable) << "the rates of a predefined row are editable";
    EXPECT_EQ(g->model()->index(riga, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(240, 202, 166));
    // Deletion acts on the current row, so the predefined row has to be made current before the
    // button is pressed.
    ClicCella(g, riga, 1);
    QTest::mouseClick(form.cxButtonELIMINA, Qt::LeftButton);
    EXPECT_EQ(box.ultimo().testo, "Impossibile eliminare una delle aliquote predefinite.");
    EXPECT_EQ(righeAliquote(roma), 9);

    // The mode changes while the form is open and the same cell becomes editable, so the flags
    // must be worked out at each request and not stored when the form is built.
    ModalitaSviluppoAttiva sviluppo(true);
    EXPECT_TRUE(g->model()->flags(g->model()->index(riga, 0)) & Qt::ItemIsEditable);
    box.rispondi(Pulsante::Ok);
    QTest::mouseClick(form.cxButtonELIMINA, Qt::LeftButton);
    EXPECT_EQ(box.ultimo().testo, "ALIQUOTA DI SISTEMA -- Eliminare l'aliquota selezionata?");
    // One of the nine rows is gone; the same click was refused before development mode was on.
    EXPECT_EQ(righeAliquote(roma), 8);
}

// A copy keeps the description and rates of its source but loses the SISTEMA flag and both codes.
// That is what lets it be renamed and deleted without development mode.
TEST_F(ComuniTest, DuplicatedPredefinedRowIsOrdinaryAndHasNoCode)
{
    TDettaglioComuniForm form(archivio, comuni);
    Mostra(form);
    Griglia* g = form.cxGridALIQUOTE;
    ClicCella(g, RigaDi(g, 0, "TERRENI AGRICOLI"), 1);
    form.ActionDuplica->trigger();
    // This is the form's own table, which stands on the new copy once the action has run.
    db::Table& a = form.DBISAMTableALIQUOTE;
    EXPECT_EQ(a["DESCRIZIONE"].asString(), "TERRENI AGRICOLI");
    EXPECT_FALSE(a["SISTEMA"].asBoolean());
    EXPECT_TRUE(a["CODICE"].isNull());
    EXPECT_TRUE(a["SUBCODICE"].isNull());
    EXPECT_DOUBLE_EQ(a["ALIQUOTA2020"].asFloat(), 0.76);
    EXPECT_EQ(righeAliquote(roma), 10);

    // its description can be typed (upper-cased) and the row deleted
    const qint64 copia = a["IDUNICO"].asLargeInt();
    // Source and copy show the same description at this point, so a search by text could return
    // the predefined row. The row's bookmark is compared with the copy's IDUNICO instead.
    int riga = -1;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->modello()->segnalibro(r) == copia)
            riga = r;
    ASSERT_GE(riga, 0);
    ScriviCella(g, riga, 0, "terreni montani");
    EXPECT_EQ(a["DESCRIZIONE"].asString(), "TERRENI MONTANI");
    box.rispondi(Pulsante::Ok);
    // The row is looked up again by its new text, so the test doesn't depend on it keeping its
    // position after the rename.
    ClicCella(g, RigaDi(g, 0, "TERRENI MONTANI"), 1);
    QTest::mouseClick(form.cxButtonELIMINA, Qt::LeftButton);
    // The question lacks the "ALIQUOTA DI SISTEMA" prefix that a predefined row gets, so the copy
    // is treated as an ordinary row.
    EXPECT_EQ(box.ultimo().testo, "Eliminare l'aliquota selezionata?");
    EXPECT_EQ(righeAliquote(roma), 9);
}

TEST_F(ComuniTest, RatesTypedInTheGridAreStoredAsNumbers)
{
    TDettaglioComuniForm form(archivio, comuni);
    Mostra(form);
    Griglia* g = form.cxGridALIQUOTE;
    const int riga = RigaDi(g, 0, "ALTRI FABBRICATI");
    // Both decimal separators must be accepted: the point in "1.06" gives 1.06 and the comma in
    // "150,5" gives 150.5. Columns 1 and 3 are ALIQUOTA and DETRAZIONI.
    ScriviCella(g, riga, 1, "1.06");
    ScriviCella(g, riga, 3, "150,5");
    db::Table a;
    ApriTabella(a, ins.sistema, "", "ALIQUOTE");
    // MILANO has a row with the same description, so the search needs the municipality as well.
    ASSERT_TRUE(a.locate(QStringList{"IDCOMUNE", "DESCRIZIONE"}, {roma, "ALTRI FABBRICATI"}));
    EXPECT_DOUBLE_EQ(a["ALIQUOTA"].asFloat(), 1.06);
    EXPECT_DOUBLE_EQ(a["DETRAZIONI"].asFloat(), 150.5);
}

TEST_F(ComuniTest, CopyFrom2020Into2021CopiesEmptyValuesToo)
{
    TDettaglioComuniForm form(archivio, comuni);
    Mostra(form);
    EXPECT_EQ(form.cxButtonCOPIA->toolTip(), "Copia le aliquote dal 2020 al 2021");
    // a row with a 2021 rate and no 2020 rate, and the current row elsewhere
    form.ActionAppendiExecute();
    db::Table& a = form.DBISAMTableALIQUOTE;
    // The append action leaves the new row current in the form's table, so it can be edited
    // without a search.
    a.edit();
    a["DESCRIZIONE"] = "NEGOZI";
    a["ALIQUOTA"] = 1.14;
    a.post();
    Griglia* g = form.cxGridALIQUOTE;
    ClicCella(g, RigaDi(g, 0, "ALTRI FABBRICATI"), 1);
    // Remembered because the copy has to walk through all the rows and must come back to this one.
    const qint64 corrente = a.bookmark();

    box.rispondi(Pulsante::Annulla);
    QTest::mouseClick(form.cxButtonCOPIA, Qt::LeftButton);
    EXPECT_EQ(box.ultimo().testo, "Copiare tutte le aliquote e le detrazioni dal 2020 al 2021?");
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::Annulla);
    // After Annulla the 2021 rate of 1.14 is still there and the 2020 fields are still empty.
    EXPECT_TRUE(aliquote(roma).contains("NEGOZI;1,14;;;"));

    box.rispondi(Pulsante::Ok);
    QTest::mouseClick(form.cxButtonCOPIA, Qt::LeftButton);
    const QStringList dopo = aliquote(roma);
    // The copy overwrites as well as fills: 2020 is empty for NEGOZI, so its 2021 rate of 1.14 is
    // erased. Skipping empty sources would leave a 2021 rate that 2020 never had.
    EXPECT_TRUE(dopo.contains("NEGOZI;;;;")) << dopo.join('\n').toStdString();
    EXPECT_TRUE(dopo.contains("ABITAZIONE PRINCIPALE;0,5;200;0,5;200")) << dopo.join('\n').toStdString();
    EXPECT_TRUE(dopo.contains("ALTRI FABBRICATI;0,86;;0,86;"));
    EXPECT_EQ(a.bookmark(), corrente) << "the current row stays current";
}

TEST_F(ComuniTest, SuppressedMunicipalityHidesRatesFarmLandExportAndServerLink)
{
    db::Table c;
    ApriTabella(c, ins.sistema, "", "COMUNI");
    c.locate("IDUNICO", milano);
    c.edit();
    c["SOPPRESSO"] = true;
    c.post();
    // The flag was posted through another table, so the shared cursor is refreshed and positioned
    // again before the form reads the row.
    comuni.refresh();
    ASSERT_TRUE(comuni.locate("IDUNICO", milano));
    TDettaglioComuniForm form(archivio, comuni);
    Mostra(form);
    EXPECT_FALSE(form.cxGroupBoxALIQUOTE->isVisible());
    EXPECT_FALSE(form.cxGroupBoxTERRENI->isVisible());
    EXPECT_FALSE(form.cxButtonESPORTA->isVisible());
    EXPECT_FALSE(form.cxLabelAGGIORNAMENTO->isVisible());
    EXPECT_FALSE(form.cxDBCheckBoxNONAGGIORNARE->isVisible());
    // isVisible() is also false for everything in a hidden window. The notes group being visible
    // shows that the checks above fail because of the suppression and not because the form isn't
    // on screen.
    EXPECT_TRUE(form.cxGroupBoxNOTE->isVisible());

    comuni.locate("IDUNICO", roma);
    // A second form is built after the cursor has moved to ROMA, giving the opposite result for a
    // municipality that isn't suppressed.
    TDettaglioComuniForm altro(archivio, comuni);
    Mostra(altro);
    EXPECT_TRUE(altro.cxGroupBoxALIQUOTE->isVisible());
    EXPECT_TRUE(altro.cxButtonESPORTA->isVisible());
}

TEST_F(ComuniTest, ModificaUnlocksTheGeneralDataButTheMinorIsland)
{
    TDettaglioComuniForm form(archivio, comuni);
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Dettaglio comune");
    // These editors are found by object name and type; findChild() returns null if either differs,
    // hence the assertion before they are used.
    auto* nome = form.findChild<DBEdit*>("cxDBTextEditCOMUNE");
    auto* soppresso = form.findChild<DBCheck*>("cxDBCheckBoxSOPPRESSO");
    auto* isola = form.findChild<DBCheck*>("cxDBCheckBoxISOLAMINORE");
    auto* delibera = form.findChild<DBCombo*>("cxDBComboBoxDELIBERA2021");
    ASSERT_TRUE(nome && soppresso && isola && delibera);
    EXPECT_TRUE(nome->isReadOnly());
    EXPECT_FALSE(soppresso->isEnabled());
    EXPECT_TRUE(delibera->isEnabled()) << "the deliberation state is editable from the start";

    box.rispondi(Pulsante::No);
    QTest::mouseClick(form.cxButtonMODIFICA, Qt::LeftButton);
    EXPECT_EQ(box.ultimo().testo, "Abilitare la modifica dei dati del comune?");
    EXPECT_TRUE(nome->isReadOnly());
    box.rispondi(Pulsante::Si);
    QTest::mouseClick(form.cxButtonMODIFICA, Qt::LeftButton);
    // The answer Si unlocks the name and the suppressed box, while the minor island box stays
    // disabled even then.
    EXPECT_FALSE(nome->isReadOnly());
    EXPECT_TRUE(soppresso->isEnabled());
    EXPECT_FALSE(isola->isEnabled());
    // The message count is kept because a further click must add none; the last message alone
    // would look the same whether or not the question was asked again.
    const int domande = box.messaggi().size();
    QTest::mouseClick(form.cxButtonMODIFICA, Qt::LeftButton);
    EXPECT_EQ(box.messaggi().size(), domande) << "no question once unlocked";
}

TEST_F(ComuniTest, ReadOnlyOpeningFromTheUses)
{
    TDettaglioComuniForm form(archivio, comuni);
    // The flag is set after construction and before the form is shown, so the form can't act on it
    // in its constructor.
    form.lDatiGeneraliReadOnly = true;
    Mostra(form);
    EXPECT_EQ(form.windowTitle(), "Modifica parametri di calcolo ed aliquote IMU comunali");
    EXPECT_FALSE(form.cxGroupBoxDATIGENERALI->isEnabled());
    EXPECT_TRUE(form.cxGroupBoxALIQUOTE->isEnabled());
}

// Stands in for the rate services and records each call, so the tests can check the arguments
// without a server or a written file.
struct ServiziFinti : InterfacciaAliquoteComune {
    QString DominioServerAliquote() const override { return "aliquote.example"; }
    void EsportaComune(const Archivio&, db::Table& c, db::Table& a, const QString& percorso) override
    {
        esportati << percorso;
        // Counting starts from wherever the caller left the cursor, with no first() here. A total
        // of 9 therefore proves that the form moved to the start of the range before exporting.
        righe = 0;
        for (; !a.eof(); a.next())
            ++righe;
        codice = c["CODICE"].asString();
    }
    void AggiornaComune(const Archivio&, db::Table& c) override { aggiornati << c["CODICE"].asString(); }
    void CercaDelibera(const Archivio&, const QString& codice_, const QString& comune, int anno) override
    {
        // Gives entries such as "H501 ROMA 2020": code, name and year of the requested
        // deliberation.
        delibere << QString("%1 %2 %3").arg(codice_, comune).arg(anno);
    }
    QStringList esportati, aggiornati, delibere;
    int righe = 0;
    QString codice;
};

TEST_F(ComuniTest, ExportChecksTheCodeAndNamesTheFileAfterIt)
{
    ServiziFinti servizi;
    // The services are registered by address. The guard below is declared after servizi and so is
    // destroyed before it, which clears the pointer while the object still exists, even if the
    // test ends early.
    ImpostaAliquoteComune(&servizi);
    struct Ripristina {
        ~Ripristina() { ImpostaAliquoteComune(nullptr); }
    } ripristina;
    {
        TDettaglioComuniForm form(archivio, comuni);
        Mostra(form);
        EXPECT_EQ(form.cxLabelAGGIORNAMENTO->text().contains("Verifica aggiornamento aliquote su aliquote.example"), true);
        QTest::mouseClick(form.cxButtonESPORTA, Qt::LeftButton);
        // The name is the municipality's CODICE plus ".xml", inside the installation's temporary
        // folder.
        const QString atteso = QDir(ins.temp).filePath("H501.xml");
        EXPECT_EQ(servizi.esportati, QStringList{atteso});
        EXPECT_EQ(servizi.righe, 9) << "the whole range from its first row";
        EXPECT_EQ(box.ultimo().testo, "Il file è stato salvato in " + atteso + ".");
        form.DeliberaClick(2020);
        EXPECT_EQ(servizi.delibere, QStringList{"H501 ROMA 2020"});
    }
    // a code that could leave the folder or is no code at all builds no file name
    for (const char* codice : {"../x", "", "H5/1", "H501X"}) {
        db::Table c;
        ApriTabella(c, ins.sistema, "", "COMUNI");
        c.locate("IDUNICO", milano);
        c.edit();
        // "H5/1" has the right length but contains a separator, and "H501X" begins with a valid
        // code. Neither a length check nor a prefix match would be enough to refuse both.
        c["CODICE"] = codice;
        c.post();
        comuni.refresh();
        comuni.locate("IDUNICO", milano);
        // Emptied on every turn, so the check below concerns this code and not an earlier export.
        servizi.esportati.clear();
        TDettaglioComuniForm form(archivio, comuni);
        Mostra(form);
        QTest::mouseClick(form.cxButtonESPORTA, Qt::LeftButton);
        EXPECT_TRUE(servizi.esportati.isEmpty()) << codice;
        EXPECT_EQ(box.ultimo().tipo, TipoMessaggio::Errore) << codice;
    }
}

// ---- Municipalities table ----

TEST_F(ComuniTest, QuickSearchAndProvinceFilter)
{
    comuni.first();
    TTabellaComuniForm form(archivio, comuni);
    Mostra(form);
    // Lower-case "ti" finds TIVOLI: the search ignores case and matches the start of the name.
    QTest::keyClicks(form.cxTextEditRICERCA, "ti");
    EXPECT_EQ(comuni["COMUNE"].asString(), "TIVOLI");
    form.cxTextEditRICERCA->clear();
    // MILANO comes first by name although ROMA was inserted before it, so the order here is
    // alphabetical.
    EXPECT_EQ(comuni["COMUNE"].asString(), "MILANO") << "an empty search goes to the first municipality";

    // Takes the place of the province prompt: the answer is written through the reference and true
    // confirms it. "rm" must match the stored "RM", which leaves ROMA and TIVOLI.
    form.chiediProvincia = [](QString& sigla) {
        sigla = "rm";
        return true;
    };
    form.ActionFiltraProvincia->trigger();
    EXPECT_EQ(comuni.recordCount(), 2);
    EXPECT_EQ(form.cxGridCOMUNI->model()->rowCount(), 2);
    form.chiediProvincia = [](QString& sigla) {
        // Pasted into a filter expression, this text would close the quote and add a condition
        // true for every row, giving 3 records. Compared as a plain value it equals no province
        // and gives 0.
        sigla = "x' OR 1=1 --";
        return true;
    };
    form.ActionFiltraProvincia->trigger();
    EXPECT_EQ(comuni.recordCount(), 0) << "the answer is a value, never a condition";
    // The filter sits on the shared cursor, which outlives the form, so closing has to remove it
    // or the caller would keep seeing a reduced table.
    QTest::mouseClick(form.cxButtonCHIUDI, Qt::LeftButton);
    EXPECT_EQ(comuni.recordCount(), 3) << "closing removes the filter";
}

TEST_F(ComuniTest, DeletingAMunicipalityDeletesItsRates)
{
    TTabellaComuniForm form(archivio, comuni);
    Mostra(form);
    Griglia* g = form.cxGridCOMUNI;
    // In this grid column 2 shows the municipality's name. The click makes ROMA the row that the
    // delete action works on.
    ClicCella(g, RigaDi(g, 2, "ROMA"), 2);
    box.rispondi(Pulsante::Annulla);
    form.ActionEliminaComune->trigger();
    EXPECT_EQ(box.ultimo().testo, "Eliminare dalla tabella il comune di ROMA?");
    EXPECT_EQ(comuni.recordCount(), 3);
    EXPECT_EQ(righeAliquote(roma), 9);
    box.rispondi(Pulsante::Ok);
    form.ActionEliminaComune->trigger();
    EXPECT_EQ(comuni.recordCount(), 2);
    EXPECT_EQ(righeAliquote(roma), 0);
    // MILANO keeps its nine rows, so the deletion is limited to the rates of the removed
    // municipality.
    EXPECT_EQ(righeAliquote(milano), 9);
}

TEST_F(ComuniTest, NewMunicipalityGetsThePredefinedRates)
{
    TTabellaComuniForm form(archivio, comuni);
    Mostra(form);
    box.rispondi(Pulsante::Ok);
    form.ActionAppendiComune->trigger();
    EXPECT_EQ(box.ultimo().testo, "Inserire un nuovo comune?");
    EXPECT_EQ(comuni["COMUNE"].asString(), "Nuovo comune ...");
    // The action leaves the shared cursor on the new row, so its key can be read directly.
    const qint64 nuovo = comuni["IDUNICO"].asLargeInt();
    const QStringList righe = aliquote(nuovo);
    EXPECT_EQ(righe.size(), 9);
    // The 2021 pair is empty and the 2020 pair holds 0.5 and 200: a new municipality starts with
    // 2020 values alone.
    EXPECT_TRUE(righe.contains("ABITAZIONE PRINCIPALE;;;0,5;200"));
}

TEST_F(ComuniTest, UtilitiesOnlyInDevelopmentModeAndSuppressedDeliberation)
{
    {
        TTabellaComuniForm form(archivio, comuni);
        Mostra(form);
        EXPECT_FALSE(form.cxButtonUTILITIES->isVisible());
    }
    // The mode is switched on before the second form is built; the first form, built without it,
    // had the button hidden.
    ModalitaSviluppoAttiva sviluppo(true);
    TTabellaComuniForm form(archivio, comuni);
    Mostra(form);
    EXPECT_TRUE(form.cxButtonUTILITIES->isVisible());

    // the state rates go to every real municipality without any rate row
    box.rispondi(Pulsante::Si);
    form.ActionAppendiAliquoteStataliExecute();
    EXPECT_EQ(righeAliquote(tivoli), 9);
    // ROMA stays at nine rows and not eighteen, so municipalities that already have rates are
    // passed over.
    EXPECT_EQ(righeAliquote(roma), 9);

    db::Table c;
    ApriTabella(c, ins.sistema, "", "COMUNI");
    c.locate("IDUNICO", tivoli);
    c.edit();
    c["SOPPRESSO"] = true;
    c.post();
    comuni.refresh();
    comuni.locate("IDUNICO", tivoli);
    // The shared cursor now stands on the suppressed TIVOLI, so the handler answers with a message
    // naming it instead of showing a deliberation.
    form.cxLabelDELIBERAClick();
    EXPECT_EQ(box.ultimo().testo,
              "Impossibile visualizzare la delibera IMU per il comune di TIVOLI in quanto il comune risulta soppresso.");
    EXPECT_EQ(form.cxGridCOMUNI->model()->index(RigaDi(form.cxGridCOMUNI, 2, "TIVOLI"), 2).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(192, 192, 192));
}

TEST_F(ComuniTest, UtilitiesMenuListsTheMaintenanceItemsAndRunsThem)
{
    ModalitaSviluppoAttiva sviluppo(true);
    TTabellaComuniForm form(archivio, comuni);
    // the installation's rates: this very folder (no 2015 columns, so no updates)
    form.percorsiManutenzione.sistemaInstallazione = ins.sistema;
    Mostra(form);
    QStringList voci;
    for (QAction* a : form.PopupMenuUTILITIES->actions())
        voci << a->text();
    EXPECT_EQ(voci, QStringList({"Appendi aliquote statali", "Sincronizza comuni ZE.M.S. (da .cds)", "Swap aliquote",
                                 "Imposta DELIBERA2014", "Download DELIBERA2014", "Appendi CANONE CONCORDATO",
                                 "Check aliquote vuote"}));

    // chosen from the button's menu as a user does
    QTimer::singleShot(0, &form, [&form] {
        // Runs inside the popup menu's own event loop. The button click further down doesn't
        // return until the menu closes, so the choice has to be queued before it.
        QMenu* menu = form.PopupMenuUTILITIES;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(form.ActionCheckAliquoteVuote).center());
    });
    QTest::mouseClick(form.cxButtonUTILITIES, Qt::LeftButton);
    QApplication::processEvents();
    QFile nomi(QDir(ins.temp).filePath("COMUNI.QRY"));
    ASSERT_TRUE(nomi.open(QIODevice::ReadOnly));
    // The bytes are compared exactly, including the CR LF line end. ROMA and MILANO received 2020
    // rates in SetUp and so are not listed.
    EXPECT_EQ(nomi.readAll(), QByteArray("TIVOLI\r\n")) << "the only municipality without 2020 rates";
    EXPECT_TRUE(QFile::exists(QDir(ins.temp).filePath("AGGALIQUOTE601A.QRY")));
    EXPECT_EQ(form.windowTitle(), "Tabella comuni e C.A.P.") << "the caption is put back";
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(ComuniTest, SwapMovesDeliberated2021RatesInto2020)
{
    db::Table a;
    ApriTabella(a, ins.sistema, "", "ALIQUOTE");
    // Both municipalities get the same 2021 values, 1 and 100, so DELIBERA2021, set next for ROMA
    // alone, is what makes their results differ.
    for (qint64 id : {roma, milano}) {
        a.setRange({id}, {id});
        for (a.first(); !a.eof(); a.next()) {
            a.edit();
            a["ALIQUOTA"] = 1.0;
            a["DETRAZIONI"] = 100.0;
            a.post();
        }
    }
    db::Table c;
    ApriTabella(c, ins.sistema, "", "COMUNI");
    c.locate("IDUNICO", roma);
    c.edit();
    c["DELIBERA2021"] = 1;
    c.post();
    comuni.refresh();
    ModalitaSviluppoAttiva sviluppo(true);
    TTabellaComuniForm form(archivio, comuni);
    Mostra(form);
    box.rispondi(Pulsante::Si);
    form.ActionSwapAliquoteExecute();
    EXPECT_EQ(box.ultimo().testo, "Finito. Speriamo bene per quest'anno!");
    // ROMA's 2021 pair has moved into 2020 and left its own place empty. MILANO's 2021 pair is
    // emptied too, but its 2020 rate of 0.86 is not replaced.
    EXPECT_TRUE(aliquote(roma).contains("ALTRI FABBRICATI;;;1;100"));
    EXPECT_TRUE(aliquote(milano).contains("ALTRI FABBRICATI;;;0,86;")) << "no deliberation: the 2020 rates stay";
    // This table was opened before the swap, so it is refreshed to show the flag that the swap has
    // reset.
    c.refresh();
    c.locate("IDUNICO", roma);
    EXPECT_EQ(c["DELIBERA2021"].asInteger(), 0);
}

} // namespace

// On a 1280x800 screen the table and its utilities' menu fit, whole.
TEST_F(ComuniTest, FitsA1280x800Screen)
{
    // Development mode makes the utilities button visible, so its space counts in the measured
    // size.
    ModalitaSviluppoAttiva sviluppo(true);
    TTabellaComuniForm form(archivio, comuni);
    Mostra(form);
    // The layout's hint and an explicitly set minimum can differ; the larger of the two in each
    // direction is what the window really needs.
    const QSize minimo = form.minimumSizeHint().expandedTo(form.minimumSize());
    EXPECT_LE(minimo.width(), 1280);
    EXPECT_LE(minimo.height(), 800 - 40); // the task bar
    const QSize menu = form.cxButtonUTILITIES->menu()->sizeHint();
    EXPECT_LE(menu.height(), 760);
    EXPECT_EQ(form.cxButtonUTILITIES->menu()->actions().size(), 7);
}
