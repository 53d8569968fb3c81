/*
 * Writes small fixed-column declaration files, imports them through a two-page dialog and reads
 * the tables back. EseguiImportaZems takes the whole path from file to tables: the first page
 * ticks persons and the second properties, and with properties only the dialog opens on the
 * second. ImportaDatiZems, the writing step, is also tested alone on data built in memory. The
 * window tests enter through the main window's action with a scripted file choice, and check which
 * taxpayer is current afterwards and how the properties are numbered.
 */
#include "app/Composizione.h"
#include "core/Globali.h"
#include "core/Navigazione.h"
#include "core/ui/MainForm.h"
#include "imports/ui/AzioniImportazione.h"
#include "platform/Settings.h"
#include "core/Tabelle.h"
#include "imports/ImportaZems.h"
#include "imports/LetturaTabelle.h"
#include "imports/ui/ImportaZemsForm.h"
#include "platform/Cp1252.h"
#include "support/AvvioMainForm.h"
#include "support/FinestraProva.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"
#include "support/RigaColonne.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

// Returns the path of a file with two persons and three properties. The name is a parameter
// because the extension decides whether the import accepts the file.
QString ScriviZems(const test::InstallazioneProva& inst, const QString& nome)
{
    // Each pair is a column and the text that starts there; 04 opens a person's line and 05 a
    // property's. The tests count on these values: 00000050000 is an amount in hundredths, so
    // 500.00, and the date 00000000 stands for none.
    const QStringList righe = {
        test::RigaColonne({{1, "04"}, {7, "1"}, {8, "0001"}, {13, "ROSSI"}, {41, "MARIO"}, {114, "01021980"}, {122, "1"}}),
        test::RigaColonne({{1, "04"}, {7, "3"}, {8, "0002"}, {13, "BIANCHI"}, {41, "ANNA"}, {114, "00000000"}, {122, "2"}}),
        test::RigaColonne(
            {{1, "05"}, {13, "ROMA"}, {55, "CF"}, {77, "1"}, {81, "10"}, {148, "A/2"}, {172, "5"}, {162, "120"}, {193, "00000050000"}}),
        test::RigaColonne({{1, "05"}, {13, "ROMA"}, {55, "CF"}, {77, "1"}, {81, "11"}, {148, "C/6"}, {193, "00000010000"}}),
        test::RigaColonne({{1, "05"}, {13, "ROMA"}, {55, "CT"}, {77, "2"}, {81, "12"}, {193, "00000001000"}}),
    };
    const QString p = inst.dir.file(nome);
    // Closed when the function returns, so the text is on disk before a caller imports it.
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(cp1252::codifica(righe.join("\r\n") + "\r\n"));
    return p;
}

// Opens its own table on the data folder, so it sees what was written there and not what a window
// holds. Without `campo` it counts the whole table, and the test order keeps a null name from
// being looked up.
int Conta(const char* tabella, const char* campo = nullptr, qint64 valore = 0)
{
    db::Table t;
    ApriTabella(t, DataPath, QString(), tabella);
    int n = 0;
    for (t.first(); !t.eof(); t.next())
        if (!campo || t[campo].asLargeInt() == valore)
            ++n;
    return n;
}

} // namespace

TEST(ImportaZems, TheFirstPersonWithEveryPropertyThroughBothPages)
{
    test::InstallazioneProva inst;
    const QString file = ScriviZems(inst, "dichiarazione.ZEMS");
    test::QuandoAppare<TImportaZemsForm>([](TImportaZemsForm* f) {
        EXPECT_EQ(f->cxPageControlZEMS->currentIndex(), 0);
        ASSERT_EQ(f->cxGridSOGGETTI->rowCount(), 2);
        EXPECT_EQ(f->cxGridSOGGETTI->item(0, 0)->checkState(), Qt::Checked);
        EXPECT_EQ(f->cxGridSOGGETTI->item(1, 0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(f->cxGridSOGGETTI->item(0, 1)->text(), "Erede");
        // The same button serves both pages: this click moves on to the properties, and the one at
        // the end confirms the import.
        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
        EXPECT_EQ(f->cxPageControlZEMS->currentIndex(), 1);
        EXPECT_TRUE(f->cxButtonINDIETRO->isEnabled());
        // All three come ticked, although in the file they follow BIANCHI's line; a property isn't
        // tied to the person written before it.
        ASSERT_EQ(f->cxGridIMMOBILI->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(f->cxGridIMMOBILI->item(r, 0)->checkState(), Qt::Checked);
        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
    });
    // With false the persons are imported too, so no current taxpayer is needed and 0 is passed.
    // The result is the new taxpayer's id, the value found in IDSOGGETTO below.
    const qint64 id = EseguiImportaZems(inst.archivio, file, false, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Conta("SOGGETTI"), 1);
    EXPECT_EQ(Conta("IMMOBILI", "IDSOGGETTO", id), 3);
    db::Table s;
    ApriTabella(s, DataPath, QString(), "SOGGETTI");
    s.first();
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "ROSSI");
    EXPECT_EQ(s["NATURA"].asString(), "PERSONA FISICA");
    EXPECT_EQ(s["NAZIONEDIRES"].asString(), "italiana");
    EXPECT_EQ(s["SESSO"].asString(), "MASCHILE");
    db::Table i;
    ApriTabella(i, DataPath, QString(), "IMMOBILI");
    i.first();
    // The first property's line has 5 in column 172 and 120 in column 162; the text is built from
    // the 5.
    EXPECT_EQ(i["CONSISTENZA"].asString(), "vani 5");
    EXPECT_DOUBLE_EQ(i["RENDITA"].asFloat(), 500.0);
    // The import itself sets ORDINE to the row's own id. Numbers counted per taxpayer appear only
    // when the main window's action runs it.
    EXPECT_EQ(i["ORDINE"].asLargeInt(), i["IDUNICO"].asLargeInt());
}

TEST(ImportaZems, PropertiesOnlyGoToTheCurrentTaxpayer)
{
    test::InstallazioneProva inst;
    const QString file = ScriviZems(inst, "d.ZEMS");
    test::QuandoAppare<TImportaZemsForm>([](TImportaZemsForm* f) {
        EXPECT_EQ(f->cxPageControlZEMS->currentIndex(), 1);
        EXPECT_FALSE(f->cxButtonINDIETRO->isVisible());
        // the user leaves out the second property
        QTest::mouseClick(f->cxGridIMMOBILI->viewport(), Qt::LeftButton, {},
                          f->cxGridIMMOBILI->visualItemRect(f->cxGridIMMOBILI->item(1, 1)).center());
        EXPECT_EQ(f->cxGridIMMOBILI->item(1, 0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
    });
    // The id 77 is passed straight through to the properties, with no such taxpayer in the table.
    // The result is 0 because no taxpayer was created.
    EXPECT_EQ(EseguiImportaZems(inst.archivio, file, true, 77), 0);
    EXPECT_EQ(Conta("SOGGETTI"), 0);
    EXPECT_EQ(Conta("IMMOBILI", "IDSOGGETTO", 77), 2);
}

TEST(ImportaZems, WrongExtensionOrNothingToImport)
{
    test::InstallazioneProva inst;
    test::ConMessaggiScriptati messaggi;
    // The content is the same valid one as elsewhere, so the name alone causes the refusal: case
    // matters, and a further suffix after .ZEMS counts as another extension.
    for (const char* nome : {"d.zems", "d.ZEMS.txt", "d.Zemsx"}) {
        const QString file = ScriviZems(inst, nome);
        EXPECT_EQ(EseguiImportaZems(inst.archivio, file, false, 0), 0);
        EXPECT_EQ(messaggi.ultimo().testo, "Il file selezionato non contiene dati relativi a soggetti ed immobili.") << nome;
    }
    const QString vuoto = inst.dir.file("vuoto.ZEMS");
    // The temporary QFile creates the file and closes it at the end of the statement, leaving it
    // empty.
    QFile(vuoto).open(QIODevice::WriteOnly);
    EXPECT_EQ(EseguiImportaZems(inst.archivio, vuoto, false, 0), 0);
    EXPECT_EQ(Conta("SOGGETTI") + Conta("IMMOBILI"), 0);
}

TEST(ImportaZems, TheSkippedLinesAreListedWithTheirNumbers)
{
    test::InstallazioneProva inst;
    test::ConMessaggiScriptati messaggi;
    const QStringList righe = {
        "01 testata",
        test::RigaColonne({{1, "04"}, {7, "1"}, {8, "0001"}, {13, "ROSSI"}, {114, "01021980"}}),
        test::RigaColonne({{1, "05"}, {13, "ROMA"}, {55, "CF"}, {193, "00000050000"}}),
        test::RigaColonne({{1, "04"}, {7, "3"}, {8, "0002"}, {13, "BIANCHI"}, {114, "31021980"}}), // impossible date
        test::RigaColonne({{1, "05"}, {13, "ROMA"}, {55, "CT"}, {193, "00000001000"}}),
        test::RigaColonne({{1, "04"}, {7, "1"}, {8, "0001"}, {13, "DOPPIO"}}), // same type and number
    };
    const QString file = inst.dir.file("righe.ZEMS");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp1252::codifica(righe.join("\r\n") + "\r\n"));
    // Closing flushes the buffered text, which the import could otherwise miss when it opens the
    // file.
    f.close();
    // Starts at -1, a value no message count can have, so a dialog that never appeared can't pass
    // for one that came first.
    qsizetype primaDelDialogo = -1;
    int soggetti = 0, immobili = 0;
    test::QuandoAppare<TImportaZemsForm>([&](TImportaZemsForm* dialogo) {
        primaDelDialogo = messaggi.messaggi().size();
        soggetti = dialogo->cxGridSOGGETTI->rowCount();
        immobili = dialogo->cxGridIMMOBILI->rowCount();
        dialogo->cxButtonANNULLA->click();
    });
    EXPECT_EQ(EseguiImportaZems(inst.archivio, file, false, 0), 0);
    ASSERT_EQ(messaggi.messaggi().size(), 1);
    EXPECT_EQ(primaDelDialogo, 1); // told before the choice
    EXPECT_EQ(messaggi.ultimo().testo, QString::fromUtf8("Alcune righe del file non sono state lette:\r\n"
                                                         "riga 4: '31021980' non è una data valida\r\n"
                                                         "riga 6: soggetto 1 già presente."));
    EXPECT_EQ(soggetti, 1);
    // The property after the refused BIANCHI is kept: skipping a person's line doesn't drop the
    // lines that follow it.
    EXPECT_EQ(immobili, 2);
}

TEST(ImportaDatiZems, OneTransaction)
{
    test::InstallazioneProva inst;
    DatiZems d;
    d.soggetti.append(SoggettoZems{});
    d.soggetti[0].importa = false;
    d.immobili.append(ImmobileZems{});
    // properties but no taxpayer to give them to: nothing written
    EXPECT_THROW(ImportaDatiZems(inst.archivio, d, false, 0), Errore);
    EXPECT_EQ(Conta("SOGGETTI") + Conta("IMMOBILI"), 0);
    // several ticked persons: every one a taxpayer, the properties to the last
    d.soggetti = {SoggettoZems{}, SoggettoZems{}};
    d.soggetti[0].importa = d.soggetti[1].importa = true;
    // `d` still holds its single property from above, so a count of 1 for the returned id shows
    // that the last person got it.
    const qint64 ultimo = ImportaDatiZems(inst.archivio, d, false, 0);
    EXPECT_EQ(Conta("SOGGETTI"), 2);
    EXPECT_EQ(Conta("IMMOBILI", "IDSOGGETTO", ultimo), 1);
}

TEST(ImportaDatiZems, CalcoloIsWrittenOnlyWhenTheFileGivesIt)
{
    test::InstallazioneProva inst;
    DatiZems d;
    d.soggetti = {SoggettoZems{}};
    d.soggetti[0].importa = true;
    // `calcolo` has three states: true, false and not set. The third property is left unset on
    // purpose of the check at the end.
    d.immobili = {ImmobileZems{}, ImmobileZems{}, ImmobileZems{}};
    d.immobili[0].calcolo = true;
    d.immobili[1].calcolo = false; // the third, of a .ZEMSX file, has none
    ImportaDatiZems(inst.archivio, d, false, 0);
    const QList<QVariantMap> righe = test::LeggiTabella("IMMOBILI", {"CALCOLO"});
    ASSERT_EQ(righe.size(), 3);
    EXPECT_TRUE(righe[0]["CALCOLO"].toBool());
    // toBool gives false for an empty value too, so isValid is what separates a stored false from
    // a field never written.
    EXPECT_TRUE(righe[1]["CALCOLO"].isValid());
    EXPECT_FALSE(righe[1]["CALCOLO"].toBool());
    EXPECT_FALSE(righe[2]["CALCOLO"].isValid()); // the table's default
}

namespace {

// The main window; the ZEMS file choice is put back at the end.
class FinestraZems : public test::FinestraProva {
protected:
    // The test lambdas capture locals by reference, so the chooser is emptied before anything
    // could call them after the test.
    ~FinestraZems() override { ImpostaSceltaFileZems({}); }
};

} // namespace

TEST_F(FinestraZems, TheNewTaxpayerBecomesTheCurrentRow)
{
    db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
    ASSERT_TRUE(s.active());
    // With a row already there, finding ROSSI current afterwards shows that the window moved to
    // the new taxpayer.
    s.append();
    s["COGNOME-RAGSOC"] = "ESISTENTE";
    s.post();
    const QString file = ScriviZems(inst, "d.ZEMS");
    // A value that is no folder, so a chooser that was never called can't be taken for one given
    // an empty path.
    QString cartellaProposta = "-";
    ImpostaSceltaFileZems([&](QWidget*, const QString& cartella) {
        cartellaProposta = cartella;
        return file;
    });
    test::QuandoAppare<TImportaZemsForm>([](TImportaZemsForm* f) {
        f->cxButtonOK->click();
        f->cxButtonOK->click();
    });
    ActionImportaZEMSExecute(*finestra);
    EXPECT_EQ(cartellaProposta, finestra->avvio().archivio().cartelle().documentiUtente); // no ZE.M.S. key in the settings
    EXPECT_EQ(s.recordCount(), 2);
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "ROSSI");

    // a cancelled choice does nothing
    ImpostaSceltaFileZems([](QWidget*, const QString&) { return QString(); });
    // No callback waits for a dialog this time: an empty file name ends the action before one
    // opens.
    ActionImportaZEMSExecute(*finestra);
    EXPECT_EQ(s.recordCount(), 2);
}

// Under each grid a read-only detail shows the row the user is on.
TEST(ImportaZems, DetailsShowTheCurrentPersonAndProperty)
{
    test::InstallazioneProva inst;
    const QString file = ScriviZems(inst, "dettaglio.ZEMS");
    test::QuandoAppare<TImportaZemsForm>([](TImportaZemsForm* f) {
        // Collects the texts in the order findChildren walks the group, so the indexes below
        // depend on the order of the fields in the form. Adding or moving a field there shifts
        // them.
        auto testi = [f](const char* gruppo) {
            QStringList t;
            for (QLineEdit* e : f->findChild<QWidget*>(gruppo)->findChildren<QLineEdit*>()) {
                EXPECT_TRUE(e->isReadOnly());
                t << e->text();
            }
            return t;
        };
        QStringList p = testi("cxGroupBoxDETTAGLIOSOGGETTO");
        ASSERT_EQ(p.size(), 12);
        EXPECT_EQ(p[0], "ROSSI");
        // The file's 01021980 is read as day, month, year.
        EXPECT_EQ(p[4], "01/02/1980");
        EXPECT_EQ(p[5], "MASCHILE");
        QTest::mouseClick(f->cxGridSOGGETTI->viewport(), Qt::LeftButton, {},
                          f->cxGridSOGGETTI->visualItemRect(f->cxGridSOGGETTI->item(1, 2)).center());
        p = testi("cxGroupBoxDETTAGLIOSOGGETTO");
        EXPECT_EQ(p[0], "BIANCHI");
        EXPECT_EQ(p[4], ""); // an all-zero date is no date

        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
        QStringList i = testi("cxGroupBoxDETTAGLIOIMMOBILE");
        ASSERT_EQ(i.size(), 15);
        EXPECT_EQ(i[0], "ROMA");
        EXPECT_EQ(i[9], "A/2");
        EXPECT_EQ(i[12], "500,00");
        // The first property is current when the page opens, so one Down key reaches the second.
        // This checks that the detail follows the keyboard as well as the mouse.
        f->cxGridIMMOBILI->setFocus();
        QTest::keyClick(f->cxGridIMMOBILI, Qt::Key_Down);
        i = testi("cxGroupBoxDETTAGLIOIMMOBILE");
        EXPECT_EQ(i[9], "C/6");
        EXPECT_EQ(i[12], "100,00");
        QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
    });
    EXPECT_EQ(EseguiImportaZems(inst.archivio, file, false, 0), 0);
}

TEST_F(FinestraZems, TheCurrentTaxpayersPropertiesAreRenumbered)
{
    DatiMainForm& d = finestra->dati();
    db::Table& s = d.DBISAMTableSOGGETTI;
    db::Table& immobili = d.DBISAMTableIMMOBILI;
    // Returns the id the table gave the new row, readable once post has stored it.
    auto soggetto = [&s](const char* cognome) {
        s.append();
        s["COGNOME-RAGSOC"] = cognome;
        s.post();
        return s["IDUNICO"].asLargeInt();
    };
    const qint64 altro = soggetto("ALTRO"), esistente = soggetto("ESISTENTE");
    {
        db::Table t;
        ApriTabella(t, DataPath, QString(), "IMMOBILI");
        // The other taxpayer's numbers start at 7, so a renumbering that touched them by mistake
        // would show up as 1, 2, 3.
        for (const auto& [proprietario, ordine] : {std::pair{altro, 7}, {altro, 8}, {altro, 9}, {esistente, 1}, {esistente, 2}}) {
            t.append();
            t["IDSOGGETTO"] = proprietario;
            t["ORDINE"] = ordine;
            t.post();
        }
    }
    ASSERT_TRUE(s.locate("IDUNICO", esistente));
    // The rows were added through a separate table object, so the window's own table has to read
    // them again.
    immobili.refresh();
    // ORDINE of a taxpayer's properties, in IDUNICO order
    auto ordini = [](qint64 id) {
        QList<qint64> out;
        for (const QVariantMap& r : test::LeggiTabella("IMMOBILI", {"IDSOGGETTO", "ORDINE"}))
            if (r["IDSOGGETTO"].toLongLong() == id)
                out << r["ORDINE"].toLongLong();
        return out;
    };
    const QString file = ScriviZems(inst, "d.ZEMS");
    ImpostaSceltaFileZems([&](QWidget*, const QString&) { return file; });

    // from the properties page: after the taxpayer's own two, in the order imported
    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    // One click is enough: on the properties page the action imports properties only, and the
    // dialog opens on its last page.
    test::QuandoAppare<TImportaZemsForm>([](TImportaZemsForm* f) { f->cxButtonOK->click(); });
    ActionImportaZEMSExecute(*finestra);
    // The two existing rows keep 1 and 2, and the three imported ones continue with 3, 4 and 5.
    EXPECT_EQ(ordini(esistente), QList<qint64>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ordini(altro), QList<qint64>({7, 8, 9})); // another taxpayer's are left alone

    // from the taxpayers' page: the new taxpayer's properties from 1
    finestra->dxNavBar1LinkClick(Pagina::Soggetti);
    test::QuandoAppare<TImportaZemsForm>([](TImportaZemsForm* f) {
        f->cxButtonOK->click();
        f->cxButtonOK->click();
    });
    ActionImportaZEMSExecute(*finestra);
    ASSERT_EQ(s["COGNOME-RAGSOC"].asString(), "ROSSI");
    // Eight properties were stored before these, so numbers from 1 can't be the row ids the import
    // first puts in ORDINE.
    EXPECT_EQ(ordini(s["IDUNICO"].asLargeInt()), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(immobili.recordCount(), 3);
    // The window's table must have its handlers again after the import, or its panel would stop
    // following the current property.
    EXPECT_TRUE(immobili.hasHandler(db::TableEvent::AfterScroll));
    EXPECT_TRUE(immobili.hasOnChange("COMUNE"));
    EXPECT_TRUE(immobili.hasOnChange("SIMPLEINPUT"));
}
