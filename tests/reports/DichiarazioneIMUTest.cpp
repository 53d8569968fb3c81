// The values of the IMU declaration's model copies.
#include "reports/DichiarazioneIMU.h"
#include "support/StampaQString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vx;
using ::testing::ElementsAre;

namespace {

TEST(DichiarazioneIMU, FiscalCodeInFourGroupsOnlyWhenSixteenLong)
{
    // Sixteen characters split as 3, 3, 5 and 5. The eleven digits of a company code stay
    // together.
    EXPECT_EQ(FormattaCodiceFiscale("RSSMRA80A01H501U"), "RSS MRA 80A01 H501U");
    EXPECT_EQ(FormattaCodiceFiscale("01234567890"), "01234567890");
    EXPECT_EQ(FormattaCodiceFiscale(""), "");
}

TEST(DichiarazioneIMU, TelephoneSplitAtTheFirstSeparatorOfTheFirstKind)
{
    // The kinds are tried in the order slash, dash, dot, and the text is cut at the first
    // occurrence of the kind found. The separator itself is dropped and later ones stay in the
    // number, as in "02/3/4". Without a separator the whole text is the number.
    struct Caso {
        const char* testo;
        const char* prefisso;
        const char* numero;
    } casi[] = {
        {"06/1234-567", "06", "1234-567"}, // the slash wins over the dash
        {"06-1234.567", "06", "1234.567"},
        {"06.1234567", "06", "1234567"},
        {"061234567", "", "061234567"},
        {"/123", "", "123"},
        {"", "", ""},
        {"02/3/4", "02", "3/4"},
    };
    for (const Caso& c : casi) {
        const Telefono t = DividiTelefono(c.testo);
        EXPECT_EQ(t.prefisso, c.prefisso) << c.testo;
        EXPECT_EQ(t.numero, c.numero) << c.testo;
    }
    // A number of 120 digits is cut to 99 characters.
    EXPECT_EQ(DividiTelefono("0/" + QString(120, u'9')).numero.size(), 99);
}

TEST(DichiarazioneIMU, NoteLinesMoveWordsDownAndStopOnASingleLongWord)
{
    QString parole;
    // Ten words with their blanks make 89 characters and an eleventh would make 98, over the 93 of
    // the first line. The first line therefore ends after ten words and the other 60 characters go
    // to the second.
    for (int i = 0; i < 30; ++i)
        parole += QStringLiteral("parola%1 ").arg(i, 2, 10, QChar(u'0')); // 9 characters a word
    parole = parole.trimmed().left(150);
    const QStringList r = RigheAnnotazioni(parole);
    ASSERT_EQ(r.size(), 4);
    EXPECT_LE(r[0].size(), 93);
    EXPECT_GT(r[0].size(), 80) << "as many words as fit";
    EXPECT_EQ(r[0] + " " + r[1], parole) << "nothing lost, order kept";
    EXPECT_EQ(r[2], "");

    // The result has four entries whatever the input: missing lines are empty, blank input lines
    // are skipped, and a fifth line such as "cinque" is lost.
    struct Caso {
        QString testo;
        QStringList attese;
    } casi[] = {
        {"", {"", "", "", ""}},
        {"uno\r\n\r\ndue\r\ntre\r\nquattro\r\ncinque", {"uno", "due", "tre", "quattro"}},
        {QString(120, u'x'), {QString(120, u'x'), "", "", ""}}, // no word to move: left as it is
        {"a " + QString(99, u'b'), {"a " + QString(99, u'b').left(0) + QString(), QString(99, u'b'), "", ""}},
    };
    // The entry built above ends in a blank. The expected line does not, because the blank where
    // the line breaks is dropped.
    casi[3].attese[0] = "a";
    for (const Caso& c : casi)
        EXPECT_EQ(RigheAnnotazioni(c.testo), c.attese) << c.testo.left(20).toStdString();

    // a word pushed out of the fourth line is dropped
    const QString lunga = QString(90, u'a') + " b\r\n" + QString(95, u'c') + " d\r\n" + QString(99, u'e') + " f\r\n" +
                          QString(99, u'g') + " h";
    const QStringList q = RigheAnnotazioni(lunga);
    EXPECT_EQ(q[0], QString(90, u'a') + " b");
    EXPECT_EQ(q[1], QString(95, u'c') + " d");
    EXPECT_EQ(q[2], QString(99, u'e'));
    EXPECT_EQ(q[3], "f") << "\"f\" came down, the words after it went out";
}

TEST(DichiarazioneIMU, CopiesAndPasses)
{
    // A copy holds two co-owners and three frames, and the larger need decides, with at least one
    // copy: 16 frames need 6 copies, 10 co-owners need 5. A pass prints at most five copies, so 6
    // becomes 5 and 1, and 11 becomes 5, 5 and 1.
    struct Caso {
        int contitolari, quadri, modelli;
        QList<int> passate;
    } casi[] = {
        {0, 0, 1, {1}}, {4, 2, 2, {2}}, {0, 16, 6, {5, 1}}, {3, 3, 2, {2}}, {10, 0, 5, {5}}, {0, 31, 11, {5, 5, 1}},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(NumeroModelli(c.contitolari, c.quadri), c.modelli) << c.contitolari << "/" << c.quadri;
        EXPECT_EQ(PassateModelli(c.modelli), c.passate) << c.modelli;
    }
}

RigaDati Riga(std::initializer_list<std::pair<const char*, QVariant>> v)
{
    // Builds a record from name and value pairs. Fields not listed are absent from it, which the
    // tests use for data never entered.
    RigaDati r;
    for (const auto& [k, x] : v)
        r.insert(QString::fromLatin1(k), x);
    return r;
}

// A declaration that needs two copies: four co-owners fill two of them, while the two frames fit
// on the first. The data is set up anew for each test, so a test can change fields freely.
class ValoriDichiarazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.dichiarazione = Riga({{"ANNO", "2021"}, {"COMUNE", "ROMA"}, {"DATA", QDate(2022, 6, 30)}});
        // The registered office street is filled in for a natural person too. It must not appear
        // until NATURA is changed to a company.
        d.soggetto = Riga({{"NATURA", "PERSONA FISICA"},
                           {"CODFIS", "RSSMRA80A01H501U"},
                           {"COGNOME-RAGSOC", "ROSSI"},
                           {"NOME", "MARIO"},
                           {"TELEFONO", "06/555-1234"},
                           {"DDINAS", QDate(1980, 3, 1)},
                           {"SESSO", "MASCHILE"},
                           {"LDINAS", "ROMA"},
                           {"PDINAS", "RM"},
                           {"IDIRES", "VIA ROMA"},
                           {"NCIVICODIRES", "1"},
                           {"CAPDIRES", "00100"},
                           {"LDIRES", "ROMA"},
                           {"PDIRES", "RM"},
                           {"ISEDELEG", "VIA SEDE"}});
        d.dichiarante = Riga({{"CODFIS", "BNCLRA70A41F205X"}, {"QUALITA", "TUTORE"}, {"COGNOME-RAGSOC", "BIANCHI"},
                              {"TELEFONO", "3331234567"}});
        // The co-owners differ on purpose: the first has a birth date but no sex, the second a sex
        // but no date.
        for (int i = 1; i <= 4; ++i)
            d.contitolari << Riga({{"COGNOME-RAGSOC", QString("C%1").arg(i)},
                                   {"NOME", "N"},
                                   {"SESSO", i == 2 ? "FEMMINILE" : ""},
                                   {"DDINAS", i == 1 ? QVariant(QDate(1975, 12, 9)) : QVariant()},
                                   {"PERCPOSSESSO", 12345.5}});
        // The stored ORDINE values, 40 and 41, differ from the positions 1 and 2, so a mix-up
        // between them would show.
        d.quadri << Riga({{"ORDINE", 40}, {"FOGLIO", "12"}, {"VALORE", 1234567.891}, {"STORICO", true},
                          {"DDIVAR", QDate(2021, 4, 7)}, {"DETABPRINC", 1200}});
        d.quadri << Riga({{"ORDINE", 41}, {"NUMEROORDINE", "9"}});
        // The key is the number of the copy that carries the note.
        d.annotazioni.insert(2, "nota del secondo");
    }
    // value of row r (1-based)
    static QString riga(const QStringList& v, int r) { return v.value(r - 1); }
    // Rows are checked in two ways: riga counts from 1, mid from 0, so mid(36, 5) covers rows 37
    // to 41. riga gives an empty string for a row past the end.
    DatiDichiarazioneIMU d;
};

TEST_F(ValoriDichiarazione, FirstCopyCarriesTaxpayerDeclarantCoOwnersAndFrames)
{
    ASSERT_EQ(NumeroModelli(d), 2);
    const QStringList v = ValoriModelloDichiarazione(d, 1, 2);
    ASSERT_EQ(v.size(), RigheModelloDichiarazione);
    // The first two values are the last two digits of the year 2021, one to a box.
    EXPECT_THAT(v.mid(0, 4), ElementsAre("2", "1", "ROMA", "RSS MRA 80A01 H501U"));
    // The telephone is split at the slash, the birth date becomes day, month and two-digit year,
    // and the two sex boxes follow. Street and house number share one row.
    EXPECT_THAT(v.mid(4, 16), ElementsAre("06", "555-1234", "", "ROSSI", "MARIO", "01", "03", "80", "X", "", "ROMA", "RM",
                                          "VIA ROMA 1", "00100", "ROMA", "RM"));
    // The declarant's telephone has no separator, so all of it goes in the number row. One row
    // holds a single blank rather than nothing, and the comparison tells the two apart.
    EXPECT_THAT(v.mid(20, 11), ElementsAre("BNC LRA 70A41 F205X", "TUTORE", "BIANCHI", "", "", "3331234567", "", " ", "", "", ""));
    // co-owners 1 and 2
    EXPECT_EQ(riga(v, 32), "C1 N");
    EXPECT_THAT(v.mid(36, 5), ElementsAre("09", "12", "75", "", "")) << "no sex recorded: neither box";
    // A co-owner who is present gets "0,00" for an amount never entered, unlike the rows of an
    // empty frame.
    EXPECT_EQ(riga(v, 46), "12.345,50");
    EXPECT_EQ(riga(v, 47), "0,00");
    // Each co-owner takes 16 rows: the first starts at row 32, the second at 48.
    EXPECT_EQ(riga(v, 48), "C2 N");
    EXPECT_THAT(v.mid(52, 5), ElementsAre("", "", "", "", "X"));
    // frames: the position, not the stored ORDINE; NUMEROORDINE when set
    EXPECT_EQ(riga(v, 64), "1");
    EXPECT_EQ(riga(v, 68), "12");
    EXPECT_EQ(riga(v, 75), "X");
    EXPECT_EQ(riga(v, 76), "1.234.567,89");
    // The date 07/04/21 is spread over six boxes, one digit each. The deduction has two decimals
    // and no thousands separator, unlike the value in row 76.
    EXPECT_THAT(v.mid(79, 7), ElementsAre("0", "7", "0", "4", "2", "1", "1200,00"));
    EXPECT_THAT(v.mid(86, 6), ElementsAre("", "", "", "", "", ""));
    EXPECT_EQ(riga(v, 97), "9");
    EXPECT_EQ(riga(v, 130), "") << "third frame empty";
    EXPECT_EQ(riga(v, 143), "") << "empty frame: no amounts";
    // Four note lines, then the copy's number, the number of copies and the date. The note belongs
    // to copy 2, so the lines are empty here.
    EXPECT_THAT(v.mid(162, 7), ElementsAre("", "", "", "", "1", "2", "30/06/2022"));
}

TEST_F(ValoriDichiarazione, SexBoxesOfTheTaxpayerAndACoOwnerOnlyForARecordedSex)
{
    struct Caso {
        QVariant sesso;
        const char* maschio;
        const char* femmina;
    };
    // An empty text and a null value are separate cases: neither may fall through to one of the
    // boxes.
    const Caso casi[] = {
        {"MASCHILE", "X", ""},
        {"FEMMINILE", "", "X"},
        {"", "", ""},
        {QVariant(), "", ""}, // null: never set
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sesso.toString().toStdString());
        // The same value goes to the taxpayer and the first co-owner, whose boxes lie in different
        // rows of the copy.
        d.soggetto.insert("SESSO", c.sesso);
        d.contitolari[0].insert("SESSO", c.sesso);
        const QStringList v = ValoriModelloDichiarazione(d, 1, 2);
        EXPECT_THAT(v.mid(12, 2), ElementsAre(c.maschio, c.femmina)) << "taxpayer";
        EXPECT_THAT(v.mid(39, 2), ElementsAre(c.maschio, c.femmina)) << "co-owner";
    }
}

TEST_F(ValoriDichiarazione, LaterCopiesHaveNoTaxpayerRowsAndTheirOwnNote)
{
    const QStringList v = ValoriModelloDichiarazione(d, 2, 2);
    ASSERT_EQ(v.size(), RigheModelloDichiarazione);
    EXPECT_THAT(v.mid(0, 4), ElementsAre("2", "1", "ROMA", "RSS MRA 80A01 H501U")) << "the header on every copy";
    // Rows 5 to 31, which hold taxpayer and declarant on the first copy, are 27 empty strings
    // here. The rows stay in place so that later ones keep their numbers.
    EXPECT_EQ(v.mid(4, 27), QStringList(QList<QString>(27)));
    // The second copy goes on with the third and fourth co-owners.
    EXPECT_EQ(riga(v, 32), "C3 N");
    EXPECT_EQ(riga(v, 48), "C4 N");
    EXPECT_EQ(v.mid(63, 99), QStringList(QList<QString>(99))) << "no frames left";
    EXPECT_THAT(v.mid(162, 7), ElementsAre("nota del secondo", "", "", "", "2", "2", "30/06/2022"));
}

TEST_F(ValoriDichiarazione, CompanyKeepsNameAndRegisteredOfficeOnly)
{
    // Name, birth data and residence remain in the record and only NATURA changes, so the blank
    // rows below come from the rule for companies and not from missing data.
    d.soggetto.insert("NATURA", "PERSONA GIURIDICA");
    d.soggetto.insert("CODFIS", "01234567890");
    d.soggetto.insert("NCIVICOSEDELEG", "7");
    d.soggetto.insert("CAPSEDELEG", "10100");
    const QStringList v = ValoriModelloDichiarazione(d, 1, 2);
    EXPECT_EQ(riga(v, 4), "01234567890");
    // The telephone and the company name stay. The address now comes from the registered office,
    // whose town and province were never entered and so are empty.
    EXPECT_THAT(v.mid(4, 16), ElementsAre("06", "555-1234", "", "ROSSI", "", "", "", "", "", "", "", "", "VIA SEDE 7", "10100", "", ""));
}

} // namespace
