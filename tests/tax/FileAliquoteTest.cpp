/*
 * Tests the reading and writing of rates files without a server: splitting into lines, values and
 * numbers, records, the header rules of the bulk and single readers, and the export. The readers
 * work on a list of lines and depend on positions counted from 0, so most inputs here are built
 * line by line to put an element at a given index. The export tests fill a scratch installation,
 * write a municipality out and pass the text back through the same line splitter and the single
 * reader.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Cp1252.h"
#include "support/Installazione.h"
#include "tax/FileAliquote.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Joins the lines the way a real file has them, with CR LF also after the last, in Windows-1252.
QByteArray Testo(const QStringList& righe)
{
    return cp1252::codifica(righe.join("\r\n") + "\r\n");
}

} // namespace

// A file is accepted when its second line is exactly "<comune>".
TEST(FileAliquote, LinesSplitAtCrLfWithoutEmptyOnesAndTheCommonCheck)
{
    // Blank lines vanish in the split, so they do not shift the indexes that the header rules
    // count by.
    const QStringList r = RigheFileAliquote("<?xml version=\"1.0\"?>\r\n\r\n<comune>\r\n\r\n\r\n<delibera>1</delibera>\r\n");
    EXPECT_EQ(r, QStringList({"<?xml version=\"1.0\"?>", "<comune>", "<delibera>1</delibera>"}));
    EXPECT_TRUE(FileAliquoteValido(r));
    // A single line is not enough, even if it is the right one.
    EXPECT_FALSE(FileAliquoteValido(RigheFileAliquote("<comune>\r\n")));
    // One blank after the tag is enough to refuse the file, as lines are not trimmed.
    EXPECT_FALSE(FileAliquoteValido(RigheFileAliquote("x\r\n<comune> \r\n")));
    EXPECT_FALSE(FileAliquoteValido(RigheFileAliquote("<html>\r\n<body>Not found</body>\r\n")));
    // Windows-1252 text
    EXPECT_EQ(RigheFileAliquote("x\r\n<note>citt\xe0</note>")[1], QString::fromUtf8("<note>città</note>"));
}

TEST(FileAliquote, ValuesNumbersAndLenientIntegers)
{
    // Drops the opening tag and the first closing tag and keeps the rest, even text after it: "a"
    // and "b</note>" become "ab</note>".
    EXPECT_EQ(ValoreTag("<note>a</note>b</note>", "<note>"), "ab</note>");
    EXPECT_EQ(ValoreTag("<note>senza chiusura", "<note>"), "senza chiusura");
    // Longer values are cut at 999 characters, here from 1200.
    EXPECT_EQ(ValoreTag("<note>" + QString(1200, 'x'), "<note>").size(), 999);

    struct Caso {
        const char* testo;
        std::optional<double> atteso;
    };
    // Comma and point both work as the decimal sign and outer blanks are ignored. Thousands
    // separators, exponents and "nan" give no value rather than a wrong one.
    const Caso numeri[] = {{"0,86", 0.86}, {"0.86", 0.86}, {"200", 200.0}, {"-1,5", -1.5}, {" 1,06 ", 1.06},
                           {"", std::nullopt}, {"abc", std::nullopt}, {"1.000,5", std::nullopt}, {"1e5", std::nullopt},
                           {"nan", std::nullopt}};
    for (const Caso& c : numeri)
        EXPECT_EQ(LeggiNumeroFile(c.testo), c.atteso) << c.testo;

    struct Intero {
        const char* testo;
        int atteso;
    };
    // Brackets are dropped and do not mean a negative number, so "(8)" is 8, while the sign may
    // stand before or after the digits. Text that is no integer gives 0, "1,5" included, so 0 may
    // also mean unreadable.
    const Intero interi[] = {{"8", 8}, {" 8 ", 8}, {"+8", 8}, {"(8)", 8}, {"-1", -1}, {"1-", -1}, {"(-1)", -1},
                             {"", 0}, {"x", 0}, {"1,5", 0}};
    for (const Intero& c : interi)
        EXPECT_EQ(LeggiInteroIndulgente(c.testo), c.atteso) << c.testo;

    // Written with a comma and without needless decimals, so 200 does not become "200,0".
    EXPECT_EQ(ScriviNumeroFile(0.86), "0,86");
    EXPECT_EQ(ScriviNumeroFile(200), "200");
    EXPECT_EQ(ScriviNumeroFile(0), "0");
}

TEST(FileAliquote, RecordsByLineBeginnings)
{
    // Index 6, where reading starts, is a description outside a record and must be passed over.
    // The last record is not closed.
    const QStringList righe = {"<?xml version=\"1.0\"?>", "<comune>", "<delibera>1</delibera>", "a", "b", "c",
                               "<descrizione>fuori da un record</descrizione>",
                               "<record>",
                               "<descrizione>ALTRI FABBRICATI</descrizione>",
                               "<aliquota>1,06</aliquota>",
                               "<detrazione>non numerico</detrazione>",
                               "<aliquota2020>0,96</aliquota2020>",
                               "<detrazione2020>50</detrazione2020>",
                               "<quotastatale>2</quotastatale>",
                               "<sistema>1</sistema>",
                               "<note>nota</note>",
                               "<codice> 1 </codice>",
                               "<subcodice>(-1)</subcodice>",
                               "<rimossa>1</rimossa>",
                               "</record>",
                               "<record>",
                               "<ALIQUOTA2020>0,76</ALIQUOTA2020>",
                               "<quotastatale>x</quotastatale>",
                               "</record>",
                               "<record>",
                               "<descrizione>mai chiuso</descrizione>"};
    // Two results from three <record> lines: the one without </record> is dropped.
    const auto m = LeggiRecordAliquote(righe, 6, LettoreAliquote::Massivo);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].descrizione, "ALTRI FABBRICATI");
    EXPECT_EQ(m[0].aliquota, 1.06);
    // Text that is not a number leaves the value absent, which is different from a discount of 0.
    EXPECT_FALSE(m[0].detrazioni.has_value());
    EXPECT_EQ(m[0].aliquota2020, 0.96);
    EXPECT_EQ(m[0].detrazioni2020, 50.0);
    EXPECT_EQ(m[0].quotaStatale, false); // a number other than 1
    EXPECT_EQ(m[0].sistema, true);
    EXPECT_EQ(m[0].note, "nota");
    // The codes are read leniently: " 1 " gives 1 and "(-1)" gives -1.
    EXPECT_EQ(m[0].codice, 1);
    EXPECT_EQ(m[0].subcodice, -1);
    EXPECT_TRUE(m[0].rimossa);
    // the 2020 rate under the export's spelling is read too
    EXPECT_EQ(m[1].aliquota2020, 0.76);
    // "x" gives no value, while the "2" of the first record gives false: a flag is absent unless a
    // number is there.
    EXPECT_FALSE(m[1].quotaStatale.has_value());
    EXPECT_FALSE(m[1].descrizione.has_value());
    // the single reader knows no removed rows
    EXPECT_FALSE(LeggiRecordAliquote(righe, 6, LettoreAliquote::Singolo)[0].rimossa);
}

TEST(FileAliquote, BulkHeaderRules)
{
    // Five lines, indexes 0 to 4, so the lines of `seguito` start at index 5, where the header
    // rules part.
    const QStringList base = {"<?xml version=\"1.0\"?>", "<comune>", "<delibera>1</delibera>", "3", "4"};
    // `haData` says that the date line is there and `data` what it holds: an unreadable date is
    // present with a null value.
    struct Caso {
        const char* nome;
        QStringList seguito; // lines 5, 6, 7
        int daRiga;
        bool sostituisci;
        std::optional<double> versamento;
        bool haData;
        QDate data;
        bool nonAggiornare;
    };
    // <nonaggiornare> at index 5 makes records start at 6 and lets index 7 decide on replacing;
    // otherwise they start at 5 and the file is merged. "<nonaggiornare>" has 15 characters, so
    // the value at index 7 begins at the 16th. The second case has other text in those 15: its "
    // 1" still sets the replacement, but not nonAggiornare, which needs the tag.
    const Caso casi[] = {
        {"nonaggiornare at 5, replace flag from 7", {"<nonaggiornare>0</nonaggiornare>", "x", "<nonaggiornare>1</nonaggiornare>"}, 6, true,
         std::nullopt, false, {}, true},
        {"line 7 read from its 16th character", {"<nonaggiornare>", "x", "123456789012345  1"}, 6, true, std::nullopt, false, {}, false},
        {"no nonaggiornare at 5", {"<versamentominimo>12,5</versamentominimo>", "<ultimamodifica>15/03/2021</ultimamodifica>",
                                   "<nonaggiornare>1</nonaggiornare>"}, 5, false, 12.5, true, QDate(2021, 3, 15), true},
        {"invalid date", {"<versamentominimo>x</versamentominimo>", "<ultimamodifica>31/02/2021</ultimamodifica>", "<record>"}, 5, false,
         std::nullopt, true, {}, false},
        {"short file", {}, 5, false, std::nullopt, false, {}, false},
    };
    for (const Caso& c : casi) {
        // Names the case in the messages of the six checks below.
        SCOPED_TRACE(c.nome);
        const TestataMassiva t = LeggiTestataMassiva(base + c.seguito);
        EXPECT_EQ(t.daRiga, c.daRiga);
        EXPECT_EQ(t.sostituisciTutto, c.sostituisci);
        EXPECT_EQ(t.versamentoMinimo, c.versamento);
        EXPECT_EQ(t.haUltimaModifica, c.haData);
        EXPECT_EQ(t.ultimaModifica, c.data);
        EXPECT_EQ(t.nonAggiornare, c.nonAggiornare);
    }
    EXPECT_EQ(StatoDelibera({"a", "<comune>", "<delibera>1</delibera>"}), 1);
    // A delibera line with no readable number counts as 0; -1 is kept for a file without that line
    // at index 2.
    EXPECT_EQ(StatoDelibera({"a", "<comune>", "<delibera>x</delibera>"}), 0);
    EXPECT_EQ(StatoDelibera({"a", "<comune>", "<delibera>"}), 0);
    EXPECT_EQ(StatoDelibera({"a", "<comune>", "<versamentominimo>"}), -1);
    EXPECT_EQ(StatoDelibera({"a", "<comune>"}), -1);

    const TestataSingola s = LeggiTestataSingola(base + QStringList{"<versamentominimo>2,5</versamentominimo>"});
    EXPECT_EQ(s.delibera, 1);
    EXPECT_EQ(s.versamentoMinimo, 2.5);
    // The single header leaves the state absent where StatoDelibera would give -1.
    EXPECT_FALSE(LeggiTestataSingola({"a", "<comune>"}).delibera.has_value());

    EXPECT_FALSE(LeggiFileAliquoteMassivo("<comune>\r\n").has_value());
    // With <nonaggiornare> at index 5 the records are read from index 6, where <record> stands.
    const auto f = LeggiFileAliquoteMassivo(Testo(base + QStringList{"<nonaggiornare>0</nonaggiornare>", "<record>", "<codice>3</codice>",
                                                                     "</record>"}));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->statoDelibera, 1);
    ASSERT_EQ(f->record.size(), 1);
    EXPECT_EQ(f->record[0].codice, 3);
}

// The municipalities and rates of a scratch installation, for the export.
class EsportaAliquote : public ::testing::Test {
protected:
    // Members are built before this body runs, so the installation is ready when the tables are
    // opened.
    EsportaAliquote()
    {
        ApriTabella(comuni, SystemPath, QString(), "COMUNI");
        ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
    }
    // A new municipality, `altro` setting more of its fields; its IDUNICO.
    int NuovoComune(const char* nome, const char* codice, const std::function<void(db::Table&)>& altro = {})
    {
        comuni.append();
        comuni["COMUNE"] = nome;
        comuni["CODICE"] = codice;
        // Runs between append and post, so the extra fields are saved together with the name and
        // code.
        if (altro)
            altro(comuni);
        comuni.post();
        return comuni["IDUNICO"].asInteger();
    }
    // Comes before the tables so that it outlives them on destruction.
    test::InstallazioneProva inst;
    db::Table comuni, aliquote;
};

// The export writes the layout the single reader reads back, 2020 rates included.
TEST_F(EsportaAliquote, ExportReadsBackWhole)
{
    const int id = NuovoComune("FORLI'", "D704", [](db::Table& c) {
        c["DELIBERA2021"] = 1;
        c["VERSAMENTOMINIMO"] = 12.5;
        c["ULTIMAMODIFICA"] = QDate(2021, 4, 30);
        c["NONAGGIORNARE"] = true;
    });
    // The same values fill the table and are compared after reading back. A discount of 0 and a
    // subcode of -1 are among them, as both could easily be lost on the way.
    const struct {
        const char* desc;
        double a, d, a20, d20;
        bool qs, sist;
        const char* note;
        int cod, sub;
    } righe[] = {{"ABITAZIONE PRINCIPALE", 0.6, 200, 0.5, 200, false, true, "città", 2, 0},
                 {"ALTRI FABBRICATI", 1.06, 0, 0.96, 0, true, false, "", 1, -1}};
    for (const auto& r : righe) {
        aliquote.append();
        aliquote["IDCOMUNE"] = id;
        aliquote["DESCRIZIONE"] = r.desc;
        aliquote["ALIQUOTA"] = r.a;
        aliquote["DETRAZIONI"] = r.d;
        aliquote["ALIQUOTA2020"] = r.a20;
        aliquote["DETRAZIONI2020"] = r.d20;
        aliquote["QUOTASTATALE"] = r.qs;
        aliquote["SISTEMA"] = r.sist;
        aliquote["NOTE"] = QString::fromUtf8(r.note);
        aliquote["CODICE"] = r.cod;
        aliquote["SUBCODICE"] = r.sub;
        aliquote.post();
    }
    // Limits the export to the rates of this municipality; `comuni` still stands on the row just
    // posted.
    aliquote.setRange({id}, {id});
    const QByteArray testo = ScriviFileAliquote(comuni, aliquote);
    // "à" goes out as the single byte E0 and not as the two bytes of UTF-8.
    EXPECT_TRUE(testo.contains("<note>citt\xe0</note>\r\n"));
    const QStringList l = RigheFileAliquote(testo);
    // Six lines up to <nonaggiornare>, twelve for each record (ten values and the two record tags)
    // and the closing tag: 31 in all.
    ASSERT_EQ(l.size(), 6 + 2 * 12 + 1);
    EXPECT_EQ(l[0], "<?xml version=\"1.0\"?>");
    EXPECT_EQ(l[2], "<delibera>1</delibera>");
    EXPECT_EQ(l[3], "<versamentominimo>12,5</versamentominimo>");
    EXPECT_EQ(l[4], "<ultimamodifica>30/04/2021</ultimamodifica>");
    EXPECT_EQ(l[5], "<nonaggiornare>1</nonaggiornare>");
    // The export writes this tag in capitals, while the bulk files elsewhere also use lower case.
    // Index 10 is the fifth line of the first record.
    EXPECT_EQ(l[10], "<ALIQUOTA2020>0,5</ALIQUOTA2020>");
    EXPECT_EQ(l.last(), "</comune>");
    EXPECT_TRUE(testo.endsWith("</comune>\r\n"));

    // Records start at 6 because the export has the six header lines before them.
    const auto letti = LeggiRecordAliquote(l, 6, LettoreAliquote::Singolo);
    ASSERT_EQ(letti.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(righe[i].desc);
        EXPECT_EQ(letti[i].descrizione, righe[i].desc);
        EXPECT_EQ(letti[i].aliquota, righe[i].a);
        // The second row has a discount of 0, which must come back as 0 and not as absent.
        EXPECT_EQ(letti[i].detrazioni, righe[i].d);
        EXPECT_EQ(letti[i].aliquota2020, righe[i].a20);
        EXPECT_EQ(letti[i].detrazioni2020, righe[i].d20);
        EXPECT_EQ(letti[i].quotaStatale, righe[i].qs);
        EXPECT_EQ(letti[i].sistema, righe[i].sist);
        EXPECT_EQ(letti[i].note, QString::fromUtf8(righe[i].note));
        EXPECT_EQ(letti[i].codice, righe[i].cod);
        EXPECT_EQ(letti[i].subcodice, righe[i].sub);
    }
}

// Line breaks inside values would split their element: they go out as blanks. An empty rate
// goes out empty and comes back empty, not as 0.
TEST_F(EsportaAliquote, ExportKeepsOneLinePerElementAndEmptyRatesEmpty)
{
    const int id = NuovoComune("PROVA", "Z999");
    aliquote.append();
    aliquote["IDCOMUNE"] = id;
    aliquote["DESCRIZIONE"] = "ALTRI\nFABBRICATI";
    aliquote["ALIQUOTA"] = 1.06;
    // Holds the three kinds of line break; CR LF counts as one and becomes one blank.
    aliquote["NOTE"] = "prima\rseconda\r\nterza\nquarta";
    aliquote["CODICE"] = 1;
    aliquote.post();
    aliquote.setRange({id}, {id});

    const QStringList l = RigheFileAliquote(ScriviFileAliquote(comuni, aliquote));
    // 19 lines: a break left inside a value would have added one and moved the indexes below.
    ASSERT_EQ(l.size(), 6 + 12 + 1);
    EXPECT_EQ(l[7], "<descrizione>ALTRI FABBRICATI</descrizione>");
    EXPECT_EQ(l[9], "<detrazione></detrazione>");
    EXPECT_EQ(l[10], "<ALIQUOTA2020></ALIQUOTA2020>");
    EXPECT_EQ(l[14], "<note>prima seconda terza quarta</note>");

    const auto letti = LeggiRecordAliquote(l, 6, LettoreAliquote::Singolo);
    ASSERT_EQ(letti.size(), 1);
    EXPECT_EQ(letti[0].aliquota, 1.06);
    // An element with nothing in it is read as no value, so an empty rate survives a round trip.
    EXPECT_FALSE(letti[0].detrazioni.has_value());
    EXPECT_FALSE(letti[0].aliquota2020.has_value());
}
