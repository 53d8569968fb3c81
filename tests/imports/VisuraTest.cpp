/*
 * Checks the import of cadastral surveys at three depths: small text helpers, the scan of
 * positioned text rows into ImmobileVisura items, and the full run from a PDF to records in
 * IMMOBILI. Pages are lists of Voce; DisegnaVisura turns them into a real PDF for RigheVisura to
 * read back, while Righe writes such rows directly, so scanner cases skip the PDF. The scanner
 * goes by x position and carries state, such as the cadastre and the open row, from item to item,
 * so the order inside a Pagina matters. Tests that store properties first create their owner with
 * NuovoSoggetto.
 */
#include "imports/Visura.h"

#include "core/Archivio.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"
#include "platform/pdf/TestoPdf.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

// righe holds one parcel per CRLF line, with sheet, parcel and subunit split by tabs; a blank
// field keeps its tab.
struct Caso {
    const char* righe;
    const char* atteso;
};

class DescrizioneParticelleTest : public ::testing::TestWithParam<Caso> {};

TEST_P(DescrizioneParticelleTest, TextOfTheAnnexedParcels)
{
    EXPECT_EQ(DescrizioneParticelle(QString::fromUtf8(GetParam().righe)), QString::fromUtf8(GetParam().atteso)) << GetParam().righe;
}

// The wording follows the number of rows left once blank ones are dropped: one gives "al mappale",
// several give "ai mappali" with a final "e". A missing sheet drops the word foglio and the slash.
// The last case has two rows but one is blank, so it is worded in the singular.
INSTANTIATE_TEST_SUITE_P(
    Casi, DescrizioneParticelleTest,
    ::testing::Values(Caso{"12\t345\t6\r\n12\t346\t", "graffato ai mappali foglio 12/345 sub. 6 e foglio 12/346"},
                      Caso{"12\t345\t", "graffato al mappale foglio 12/345"},
                      Caso{"1\t2\t\r\n1\t3\t\r\n1\t4\t4", "graffato ai mappali foglio 1/2, foglio 1/3 e foglio 1/4 sub. 4"},
                      Caso{"\t345\t2", "graffato al mappale 345 sub. 2"},
                      Caso{"12\t\t3", "graffato al mappale foglio 12 sub. 3"},
                      Caso{"\t\t\r\n\r\n", ""}, Caso{"", ""}, Caso{"\t\t\r\n7\t8\t", "graffato al mappale foglio 7/8"}));

} // namespace


namespace {

// A text item of a drawn survey: x in points from the page's left edge.
struct Voce {
    double x;
    QString testo;
};
using Pagina = QList<Voce>;

// A survey PDF drawn with our PDF layer, one item a line from the top of an A4 page.
QString DisegnaVisura(const QString& file, const QList<Pagina>& pagine)
{
    pdf::DocumentoPdf doc;
    for (const Pagina& p : pagine) {
        const int n = doc.nuovaPagina(297, 210);
        pdf::PaginaPdf pg(doc, n);
        double alto = 5;
        for (const Voce& v : p) {
            pg.testo({v.x / pdf::PuntiPerMm, alto, 100, 4}, v.testo, {pdf::Carattere::Helvetica, 7});
            alto += 1.5;
        }
    }
    doc.salva(file);
    return file;
}

// A survey by person: two buildings, then one land parcel of 1 ha 23 a 45 ca.
const Pagina PerSoggetto = {
    {30, "Visura per soggetto"},
    {30, "Immobili siti nel Comune di ROMA (Codice H501)"},
    {30, "Catasto Fabbricati"},
    {38, "1"},
    {118, "12"},
    {165, "345"},
    {206, "6"},
    {238, "2"},
    {306, "A/2"},
    {350, "3"},
    {382, "5,5 vani"},
    {505, "Euro 1.234,56"},
    {562, "VIA ROMA, 5"},
    {38, "2"},
    {118, "12"},
    {165, "346"},
    {306, "C/6"},
    {350, "U"},
    {382, "18 m2"},
    {505, "Euro 90,00"},
    {562, "VIA ROMA n. 5"},
    {30, "Catasto Terreni"},
    {65, "7"},
    {100, "89"},
    {270, "1"},
    {292, "23"},
    {316, "45"},
    {386, "Euro 12,34"},
    {460, "Euro 5,67"},
};

// Builds the rows ScansionaVisura takes: x, y, two zeros, an empty quoted field and the quoted
// text. The quotes matter because texts such as "Euro 1.012,34" contain commas themselves.
QStringList Righe(const Pagina& p)
{
    QStringList r;
    // y counts up from the foot of the page, as in a PDF, so later items get smaller values.
    double y = 800;
    for (const Voce& v : p) {
        r.append(QStringLiteral("%1,%2,0,0,\"\",\"%3\"").arg(v.x, 0, 'f', 2).arg(y, 0, 'f', 2).arg(v.testo));
        y -= 4;
    }
    return r;
}

qint64 NuovoSoggetto(const Archivio& archivio)
{
    db::Table s;
    archivio.apri(s, Cartella::Dati, QStringLiteral("SOGGETTI"));
    s.append();
    s["COGNOME-RAGSOC"] = QStringLiteral("ROSSI");
    s.post();
    // The key is read after post, once the record is stored; imported properties carry it in
    // IDSOGGETTO.
    return s["IDUNICO"].asLargeInt();
}

} // namespace

TEST(Visura, SurveyTextKeepsDrawingOrderAndXPositions)
{
    pdf::DocumentoPdf doc;
    const int n = doc.nuovaPagina(297, 210);
    {
        pdf::PaginaPdf pg(doc, n);
        pg.testo({300 / pdf::PuntiPerMm, 10, 50, 4}, QStringLiteral("dopo"), {});
        pg.testo({114.5 / pdf::PuntiPerMm, 20, 50, 4}, QStringLiteral("Città, via"), {});
    }
    const QList<QList<pdf::TestoPosizionato>> pagine = pdf::LeggiTestoPdf(doc.inMemoria());
    ASSERT_EQ(pagine.size(), 1);
    const QList<pdf::TestoPosizionato>& b = pagine[0];
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].testo, "dopo");
    EXPECT_NEAR(b[0].x, 300, 0.01);
    EXPECT_EQ(b[1].testo, QStringLiteral("Città, via"));
    EXPECT_NEAR(b[1].x, 114.5, 0.01);
    // 10 mm and 20 mm from the top come back as a larger and a smaller y: the y read is measured
    // upwards, unlike the one used for drawing.
    EXPECT_GT(b[0].y, b[1].y);
}

TEST(Visura, NumeroCompresoReadsDotsAsDecimals)
{
    struct Caso {
        const char* testo;
        double minimo, massimo;
        // The lower bound belongs to the range (59.50 and 68 pass at their minimum), while 122.01
        // falls just past 122. Text that is no number, or none at all, fails even with 0 in the
        // range, so a failed conversion can't pass as zero.
        bool atteso;
    } casi[] = {{"114.00", 114, 122, true}, {"122.01", 114, 122, false}, {"59.50", 59.5, 71.5, true},
                {"68", 68, 76, true},       {"abc", 0, 500, false},       {"", 0, 500, false}};
    for (const Caso& c : casi)
        EXPECT_EQ(NumeroCompreso(QString::fromLatin1(c.testo), c.minimo, c.massimo), c.atteso) << c.testo;
}

TEST(Visura, SurveyByPersonFromADrawnPdf)
{
    test::TempDir dir;
    const QString file = DisegnaVisura(dir.path() + "/visura.pdf", {PerSoggetto});
    // Full reading path: PDF to rows, rows to properties. An item in the progressive column (x 38)
    // opens a building, while a land parcel has no progressive number and is opened by its sheet
    // at x 65.
    const QList<ImmobileVisura> r = ScansionaVisura(RigheVisura(file));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].catasto, "NCEU");
    EXPECT_EQ(r[0].comune, "ROMA");
    EXPECT_EQ(r[0].foglio, "12");
    EXPECT_EQ(r[0].mappale, "345");
    EXPECT_EQ(r[0].sub, "6");
    EXPECT_EQ(r[0].zona, "2");
    EXPECT_EQ(r[0].categoria, "A/2");
    EXPECT_EQ(r[0].classe, "3");
    EXPECT_EQ(r[0].consistenza, "5,5 vani");
    EXPECT_DOUBLE_EQ(r[0].rendita, 1234.56);
    EXPECT_EQ(r[0].ubicazione, "VIA ROMA, 5");
    EXPECT_EQ(r[0].graffato, 0);
    EXPECT_EQ(r[1].mappale, "346");
    EXPECT_EQ(r[1].classe, "U");
    EXPECT_EQ(r[1].categoria, "C/6");
    EXPECT_DOUBLE_EQ(r[1].rendita, 90);
    EXPECT_EQ(r[1].ubicazione, "VIA ROMA n. 5");
    EXPECT_EQ(r[1].graffato, 0);
    EXPECT_EQ(r[2].catasto, "NCT");
    EXPECT_EQ(r[2].foglio, "7");
    EXPECT_EQ(r[2].mappale, "89");
    EXPECT_EQ(r[2].consistenza, "001.23.45");
    // Land rows carry two incomes: the one at x 386 goes to rendita, the one at x 460 to ral.
    EXPECT_DOUBLE_EQ(r[2].rendita, 12.34);
    EXPECT_DOUBLE_EQ(r[2].ral, 5.67);
}

TEST(Visura, ImportWritesThePropertiesAndCountsThem)
{
    test::InstallazioneProva inst;
    test::ConMessaggiScriptati box;
    const qint64 id = NuovoSoggetto(inst.archivio);
    const QString file = DisegnaVisura(inst.temp + "/visura.pdf", {PerSoggetto});
    // With false as the last argument the closing message is shown, and box, set up before the
    // call, catches it.
    ASSERT_TRUE(EseguiImportaVisure(inst.archivio, id, file, false));
    ASSERT_EQ(box.testi().size(), 1);
    EXPECT_TRUE(box.testi()[0].startsWith("Operazione terminata. Sono stati importati n. 3 immobili")) << box.testi()[0].toStdString();

    db::Table t;
    inst.archivio.apri(t, Cartella::Dati, QStringLiteral("IMMOBILI"));
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
        ++n;
        EXPECT_EQ(t["IDSOGGETTO"].asLargeInt(), id);
        EXPECT_TRUE(t["SIMPLEINPUT"].asBoolean());
        EXPECT_DOUBLE_EQ(t["SIMPLEQUOTA"].asFloat(), 100);
        EXPECT_EQ(t["SIMPLERIDUZIONE"].asString(), "NESSUNA");
        EXPECT_TRUE(t["CALCOLO"].asBoolean());
        EXPECT_EQ(t["ORDINE"].asLargeInt(), t["IDUNICO"].asLargeInt());
    }
    EXPECT_EQ(n, 3);
}

TEST(Visura, AnnexedParcelsJoinThePropertyBefore)
{
    // Two plain parcels in one row, then a row without its progressive number.
    const Pagina p = {{30, "Immobili siti nel Comune di ROMA (RM)"},
                      {30, "Catasto dei Fabbricati"},
                      {38, "1"},
                      {118, "12"},
                      {165, "345"},
                      {165, "346"},
                      {306, "A/3"},
                      {30, "ALTRO"},
                      {30, "ALTRO"},
                      {118, "13"},
                      {165, "500"},
                      {206, "4"}};
    // A second parcel number at x 165 in an open row starts a new entry that keeps sheet 12 and is
    // marked graffato 1. A sheet number with no progressive number before it also starts a marked
    // entry, here 13/500 sub. 4.
    const QList<ImmobileVisura> r = ScansionaVisura(Righe(p));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].mappale, "345");
    EXPECT_EQ(r[0].graffato, 0);
    EXPECT_EQ(r[1].mappale, "346");
    EXPECT_EQ(r[1].foglio, "12");
    EXPECT_EQ(r[1].graffato, 1);
    EXPECT_EQ(r[1].osservazioni, "Graffato al precedente progressivo");
    EXPECT_EQ(r[1].categoria, "A/3"); // the row open when the category came
    EXPECT_EQ(r[2].foglio, "13");
    EXPECT_EQ(r[2].graffato, 1);

    test::InstallazioneProva inst;
    const qint64 id = NuovoSoggetto(inst.archivio);
    CopiaImmobiliVisura(inst.archivio, id, r);
    db::Table t;
    inst.archivio.apri(t, Cartella::Dati, QStringLiteral("IMMOBILI"));
    t.first();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t["MAPPALE"].asString(), "345");
    // Three entries become one record: those marked graffato add a line to GRAFFATI instead, in
    // the tab and CRLF format DescrizioneParticelle reads. An empty subunit keeps its tab, and no
    // CRLF follows the last line.
    EXPECT_EQ(t["GRAFFATI"].asString(), "12\t346\t\r\n13\t500\t4");
    EXPECT_EQ(t["GRAFFATITESTO"].asString(), "graffato ai mappali foglio 12/346 e foglio 13/500 sub. 4");
    t.next();
    EXPECT_TRUE(t.eof());
}

TEST(Visura, ColumnsAndStateEdgeCases)
{
    // 0 ha 5 a 0 ca; a municipality without a province leaves it empty.
    {
        const Pagina p = {{30, "Immobili siti nel Comune di ROMA"}, {30, "Catasto Terreni"}, {65, "7"}, {100, "89"}, {292, "5"}};
        const QList<ImmobileVisura> r = ScansionaVisura(Righe(p));
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].consistenza, "000.05.00");
        EXPECT_EQ(r[0].comune, "");
    }
    // An address beginning with VARIAZIONE stops the row's address from growing.
    {
        const Pagina p = {{30, "Catasto Fabbricati"}, {38, "1"}, {118, "12"}, {562, "VIA ROMA;"}, {562, "VARIAZIONE TOPONOMASTICA;"},
                          {562, "PIANO T;"}};
        const QList<ImmobileVisura> r = ScansionaVisura(Righe(p));
        ASSERT_EQ(r.size(), 1);
        // "PIANO T;" is lost as well: after VARIAZIONE the row ignores later address items, not
        // just that one.
        EXPECT_EQ(r[0].ubicazione, "VIA ROMA");
    }
    // Parts joined by ";" grow the address; "INDIRIZZO" takes the next line's item.
    {
        const Pagina p = {{30, "Catasto Fabbricati"}, {38, "1"}, {118, "12"}, {562, "VIA ROMA;"}, {562, "PIANO T;"}};
        // value(0) gives a default property when the list is empty, so a failed scan shows up as a
        // mismatch and not a crash.
        EXPECT_EQ(ScansionaVisura(Righe(p)).value(0).ubicazione, "VIA ROMA PIANO T");
        const Pagina q = {{30, "Catasto Fabbricati"}, {38, "1"}, {118, "12"}, {32, "Indirizzo"}, {90, "VIA VERDI 3"}};
        EXPECT_EQ(ScansionaVisura(Righe(q)).value(0).ubicazione, "VIA VERDI 3");
    }
    // Section name and the land sections table; section letter of the buildings.
    {
        const Pagina p = {{30, "Immobili siti nel Comune di ROMA SEZIONE DI OSTIA (RM)"},
                          {30, "Catasto Terreni"},
                          {65, "7"},
                          {30, "Catasto Fabbricati (Codice: 12 A)"},
                          {38, "1"},
                          {118, "12"}};
        QString chiesto;
        // For land the scanner asks the callback for the section letter, passing municipality and
        // section names joined. For buildings the letter comes from the heading, "12 A" giving A.
        // The callback answers B so that the two sources can't be confused.
        const QList<ImmobileVisura> r = ScansionaVisura(Righe(p), [&](const QString& nome) {
            chiesto = nome;
            return QStringLiteral("B");
        });
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(chiesto, "ROMA OSTIA");
        EXPECT_EQ(r[0].comune, "ROMA");
        EXPECT_EQ(r[0].sezione, "B");
        EXPECT_EQ(r[1].sezione, "A");
    }
}

TEST(Visura, PositionsAreRewrittenInTheirOwnField)
{
    // The second field's text also occurs in the first: rewriting the first occurrence
    // instead of the field itself would move 122.5 to 122.00, into the sheet column
    // [114, 122], and 32.4 to 32.00, the label of the address.
    const QStringList righe = {
        "30,800,0,0,\"\",\"Catasto Fabbricati\"",
        "38,796,0,0,\"\",\"1\"",
        "122.5,122,0,0,\"\",\"12\"",
        "114.5,14.5,0,0,\"\",\"13\"",
        "32.4,32,0,0,\"\",\"Indirizzo\"",
        "90,780,0,0,\"\",\"VIA VERDI 3\"",
    };
    // Traced: 122.5 lies outside the sheet column, so "12" is not read; 114.5 lies inside, so "13"
    // becomes the sheet of the one row. 32.4 is not the label's position, so the address after it
    // is not taken.
    const QList<ImmobileVisura> r = ScansionaVisura(righe);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].foglio, "13");
    EXPECT_EQ(r[0].graffato, 0);
    EXPECT_EQ(r[0].ubicazione, "");
}

TEST(Visura, SurveyOfOnePropertyKeepsTheAddressOnTheFirstRow)
{
    // The land columns sit elsewhere than in PerSoggetto: sheet at 75 instead of 65, parcel at 120
    // instead of 100, incomes at 440 and 520 instead of 386 and 460. A position therefore has a
    // meaning only together with the kind of survey and the cadastre being read.
    const Pagina p = {{30, "Visura per immobile"},
                      {150, "Immobile sito nel Comune di ROMA (RM)"},
                      {30, "Catasto Fabbricati"},
                      {38, "1"},
                      {118, "12"},
                      {562, "VIA ROMA 1"},
                      {30, "Catasto Terreni"},
                      {75, "7"},
                      {120, "89"},
                      {315, "1"},
                      {335, "23"},
                      {355, "45"},
                      {440, "Euro 1.012,34"},
                      {520, "Euro 5,67"}};
    const QList<ImmobileVisura> r = ScansionaVisura(Righe(p));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].comune, "ROMA");
    EXPECT_EQ(r[0].ubicazione, "VIA ROMA 1");
    EXPECT_EQ(r[1].catasto, "NCT");
    EXPECT_EQ(r[1].mappale, "89");
    EXPECT_EQ(r[1].consistenza, "001.23.45");
    EXPECT_DOUBLE_EQ(r[1].rendita, 1012.34);
    EXPECT_DOUBLE_EQ(r[1].ral, 5.67);
    EXPECT_EQ(r[1].ubicazione, "");
}

TEST(Visura, NoTableOrNoPdfWritesNothing)
{
    test::InstallazioneProva inst;
    const qint64 id = NuovoSoggetto(inst.archivio);
    // A number in the sheet column is not enough: with no cadastre heading before it, no property
    // is opened.
    const QString vuota = DisegnaVisura(inst.temp + "/altro.pdf", {{{30, "Lettera qualsiasi"}, {118, "12"}}});
    {
        test::ConMessaggiScriptati box;
        // Finding no data is not an exception: the call returns false, and the last argument
        // decides whether a message is shown.
        EXPECT_FALSE(EseguiImportaVisure(inst.archivio, id, vuota, true));
        EXPECT_TRUE(box.testi().isEmpty());
    }
    {
        test::ConMessaggiScriptati box;
        EXPECT_FALSE(EseguiImportaVisure(inst.archivio, id, vuota, false));
        ASSERT_EQ(box.testi().size(), 1);
        EXPECT_TRUE(box.testi()[0].startsWith("Nessun dato disponibile nel file selezionato"));
    }
    QFile f(inst.temp + "/rotto.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The PDF signature is there but no document follows. An unreadable file raises ErroreVisura
    // even with messages off, so it can't be mistaken for a survey without data.
    f.write("%PDF-1.4\nnon un documento");
    f.close();
    EXPECT_THROW(EseguiImportaVisure(inst.archivio, id, f.fileName(), true), ErroreVisura);
    EXPECT_THROW(RigheVisura(inst.temp + "/manca.pdf"), ErroreVisura);
    db::Table t;
    inst.archivio.apri(t, Cartella::Dati, QStringLiteral("IMMOBILI"));
    t.first();
    // eof right after first means an empty table: none of the failed runs left a record.
    EXPECT_TRUE(t.eof());
}
