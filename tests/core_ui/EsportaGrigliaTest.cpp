/*
 * Checks the export of a grid to a spreadsheet, from the parsing of amounts and the naming of the
 * file to the cells written. The fixture fills a property table with two rows, shows it in a grid
 * with a hidden column, and replaces the two outside steps: the choice of the file by a function
 * each test sets, the opening of the document by a recorder. The tests then read the written file
 * back and compare it with the grid. The chosen name passes through the extension rule before
 * anything is written, so the path returned by the chooser may differ from the file opened.
 */
#include "core/Documenti.h"
#include "core/EsportaGriglia.h"
#include "core/ui/EsportaGrigliaExcel.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaXlsx.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

namespace {

TEST(EsportaGriglia, MoneyTextsInTheItalianFormat)
{
    struct Caso {
        const char* testo;
        bool numero;
        double valore;
    };
    // Dots group thousands and the comma starts the decimals: 1.234,56 is read as 1234.56.
    // Grouping may be left out, as in 1234,5, but where a dot appears three digits must follow, so
    // 12.34 is refused, and so is a second comma.
    for (const Caso& c : std::initializer_list<Caso>{{"1.234,56", true, 1234.56},
                                                     {"-1.234.567,5", true, -1234567.5},
                                                     {"7", true, 7},
                                                     {"0,86", true, 0.86},
                                                     {"1234,5", true, 1234.5},
                                                     {"", false, 0},
                                                     {"12.34", false, 0}, // not a grouping of thousands
                                                     {"Esente", false, 0},
                                                     {"1,2,3", false, 0}}) {
        double v = 0;
        EXPECT_EQ(LeggiImportoGriglia(QString::fromUtf8(c.testo), v), c.numero) << c.testo;
        // The value is compared only for accepted texts; for the others just the refusal matters.
        if (c.numero) {
            EXPECT_DOUBLE_EQ(v, c.valore) << c.testo;
        }
    }
}

TEST(EsportaGriglia, ChosenNameGetsTheSpreadsheetExtension)
{
    EXPECT_EQ(FileEsportazioneGriglia("/t/Elenco soggetti"), "/t/Elenco soggetti.xlsx");
    EXPECT_EQ(FileEsportazioneGriglia("/t/Elenco soggetti.xls"), "/t/Elenco soggetti.xlsx");
    // Only the extension of the file name is replaced, whatever its case; the dot in the folder
    // a.b is left alone.
    EXPECT_EQ(FileEsportazioneGriglia("/t/a.b/lista.TXT"), "/t/a.b/lista.xlsx");
}

using ApriRegistrato = test::ApriRegistrato;

// Each row has one amount at zero, ROMA its value and MILANO its income, so both money columns
// have a filled and an empty cell.
class EsportaGrigliaUi : public ::testing::Test {
protected:
    EsportaGrigliaUi()
    {
        inst.archivio.apri(immobili, Cartella::Dati, "IMMOBILI");
        riga("ROMA", "12", 1234.56, 0);
        riga("MILANO", "7", 0, 98765.4);
    }
    ~EsportaGrigliaUi() override
    {
        // The chooser is set globally and the tests' functions capture their own locals by
        // reference, so it is cleared before the next test.
        ImpostaSceltaFileEsportazione({});
        immobili.close();
    }
    void riga(const char* comune, const char* foglio, double rendita, double valore)
    {
        immobili.append();
        immobili["IDSOGGETTO"] = 1;
        immobili["ORDINE"] = immobili.recordCount() + 1;
        immobili["COMUNE"] = comune;
        immobili["FOGLIO"] = foglio;
        immobili["RENDITA"] = rendita;
        immobili["VALORE"] = valore;
        immobili.post();
    }
    // A grid of the properties page: a computed column, a hidden text column before the
    // money columns.
    void griglia(Griglia& g)
    {
        // The grid is the parent of the model and deletes it, so the model lasts as long as the
        // grid does.
        g.impostaModello(new ModelloTabella(immobili,
                                            {{"", "#", [](db::Table& t) { return QString::number(t.recNo()); }, 40},
                                             {"FOGLIO", "Foglio", {}, 60},
                                             {"COMUNE", "Comune", {}, 160},
                                             {"RENDITA", "Rendita", {}, 90},
                                             {"VALORE", "Valore", {}, 100}},
                                            &g));
        g.setColumnHidden(1, true);
    }
    test::InstallazioneProva inst;
    db::Table immobili;
    ApriRegistrato apri;
    // Takes the recorder by reference, so it is declared after it and destroyed before it.
    ApriDocumentoImpostato impostato{apri};
};

TEST_F(EsportaGrigliaUi, HiddenColumnsLeftOutAndMoneyColumnsWrittenAsNumbers)
{
    Griglia g(QStringLiteral("cxGridDATICATASTALI"));
    griglia(g);
    // Positions count the visible columns only: with Foglio hidden, # is 0, Comune 1, Rendita 2
    // and Valore 3. In the grid itself the money columns are 3 and 4.
    EXPECT_EQ(ColonneImportiGriglia(g), (QList<int>{2, 3}));

    QString proposto;
    // The chosen name ends in .xls on purpose: the file written and opened must end in .xlsx, and
    // no .xls may be left behind.
    ImpostaSceltaFileEsportazione([&](QWidget*, const QString& p) {
        proposto = p;
        return p + QStringLiteral(".xls");
    });
    EsportaGrigliaExcel(g, inst.temp);

    EXPECT_EQ(proposto, QDir(inst.temp).filePath("Elenco immobili"));
    const QString file = QDir(inst.temp).filePath("Elenco immobili.xlsx");
    EXPECT_EQ(apri.aperti, QStringList{file});
    EXPECT_FALSE(QFile::exists(QDir(inst.temp).filePath("Elenco immobili.xls")));

    const test::LetturaXlsx x(file);
    EXPECT_EQ(x.fogli(), QStringList{"Elenco immobili"});
    // headings: the hidden "Foglio" is not there and shifts nothing
    QStringList titoli;
    // Reads one column more than expected, so a column too many would show up as a fifth heading.
    for (int c = 0; c < 5; ++c)
        titoli << x.cella(0, 0, c)["v"].toString();
    EXPECT_EQ(titoli, (QStringList{"#", "Comune", "Rendita", "Valore", ""}));
    EXPECT_EQ(x.cella(0, 1, 0)["v"].toString(), "1");
    // The computed row number is written as text although it looks like a number; only money
    // columns become numeric cells.
    EXPECT_EQ(x.cella(0, 1, 0)["t"].toString(), "s");
    EXPECT_EQ(x.cella(0, 1, 1)["v"].toString(), "ROMA");
    EXPECT_EQ(x.cella(0, 1, 1)["numFmtId"].toInt(), 0);
    const QJsonObject rendita = x.cella(0, 1, 2);
    EXPECT_EQ(rendita["t"].toString(), "n");
    EXPECT_DOUBLE_EQ(rendita["v"].toDouble(), 1234.56);
    EXPECT_EQ(rendita["numFmtId"].toInt(), 7);
    // zero is shown empty: an empty cell of the money format
    EXPECT_EQ(x.cella(0, 2, 2)["t"].toString(), "");
    EXPECT_DOUBLE_EQ(x.cella(0, 2, 3)["v"].toDouble(), 98765.4);
    EXPECT_EQ(x.cella(0, 2, 3)["numFmtId"].toInt(), 7);
    // The heading and the two properties.
    EXPECT_EQ(x.righe(0), 3);
    // Column 1 of the sheet is Comune, which is column 2 of the grid: widths follow the visible
    // columns too.
    EXPECT_EQ(x.pixel(0, 1), g.columnWidth(2));
}

TEST_F(EsportaGrigliaUi, CancellingWritesAndOpensNothing)
{
    Griglia g(QStringLiteral("cxGridSOGGETTI"));
    griglia(g);
    QString proposto;
    ImpostaSceltaFileEsportazione([&](QWidget*, const QString& p) {
        proposto = p;
        // A null string is the chooser's way of saying that the user cancelled.
        return QString();
    });
    EsportaGrigliaExcel(g, inst.temp);
    EXPECT_EQ(proposto, QDir(inst.temp).filePath("Elenco soggetti"));
    EXPECT_TRUE(apri.aperti.isEmpty());
    // Not even an empty or partial file may be left in the folder.
    EXPECT_TRUE(QDir(inst.temp).entryList(QDir::Files).isEmpty());
}

TEST_F(EsportaGrigliaUi, AGridWithoutMoneyColumnsIsExportedAsTexts)
{
    Griglia g(QStringLiteral("cxGridSOGGETTI"));
    g.impostaModello(new ModelloTabella(immobili, {{"COMUNE", "Comune", {}, 0}, {"FOGLIO", "Foglio", {}, 0}}, &g));
    EXPECT_TRUE(ColonneImportiGriglia(g).isEmpty());
    ImpostaSceltaFileEsportazione([](QWidget*, const QString& p) { return p; });
    EsportaGrigliaExcel(g, inst.temp);
    const QString file = QDir(inst.temp).filePath("Elenco soggetti.xlsx");
    ASSERT_EQ(apri.aperti, QStringList{file});
    const test::LetturaXlsx x(file);
    // B2 is the second column of the first row below the headings, so the Foglio of ROMA. Its 12
    // stays text because the column is not a money column.
    EXPECT_EQ(x.cella(0, "B2")["v"].toString(), "12");
    EXPECT_EQ(x.cella(0, "B2")["t"].toString(), "s");
}

TEST_F(EsportaGrigliaUi, AFailedWriteStillOpensNothingMissingAndReportsTheError)
{
    Griglia g(QStringLiteral("cxGridSOGGETTI"));
    griglia(g);
    // The folder manca is never created, so the file cannot be written there.
    ImpostaSceltaFileEsportazione([&](QWidget*, const QString&) { return QDir(inst.temp).filePath("manca/lista.xls"); });
    EXPECT_THROW(EsportaGrigliaExcel(g, inst.temp), Errore);
    EXPECT_TRUE(apri.aperti.isEmpty());
    // The error reaches the caller, and even so the grid must be repainting again, or it would
    // stay frozen on screen.
    EXPECT_TRUE(g.updatesEnabled());
}

} // namespace
