/*
 * Checks the calculation and verification of the Italian tax code (codice fiscale). The fixture
 * fills a small COMUNI table in a temporary folder and hands it to cf, which finds the code of the
 * birth place there. calcola() sets the five personal details and runs Calcola(); the result can
 * then also be read from CodiceFiscale(). Verifica() is a separate step that updates Valido() for
 * the current code, whether it was calculated or set directly. A missing detail leaves blanks in
 * its place, so the result keeps its 16 positions.
 */
#include "entry/CodiceFiscale.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "support/MessaggiScriptati.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::db;

namespace {

class CodiceFiscaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Closes databases that an earlier test may have left open, before this one creates its
        // own.
        Database::closeAll();
        dir = tmp.sub("SYSTEM");
        Database::forFolder(dir)->createTable(TableBuilder("COMUNI")
                                                  .autoinc("IDUNICO")
                                                  .string("COMUNE", 60)
                                                  .string("CODICE", 4)
                                                  .string("PROVINCIA", 2)
                                                  .string("CAP", 5)
                                                  .string("CODICEISTAT", 6)
                                                  .boolean("SOPPRESSO")
                                                  .primary({"COMUNE"}, true)
                                                  .index("CodiceIndex", {"CODICE"}));
        comuni.setDatabaseName(dir);
        comuni.setTableName("COMUNI");
        comuni.open();
        // Foreign states sit in the same table as municipalities, with a code starting with Z and
        // EE as province, so a birth place abroad is found by the same lookup.
        const char* righe[][3] = {
            {"ROMA", "H501", "RM"},   {"MILANO", "F205", "MI"},  {"TORINO", "L219", "TO"},
            {"FRANCIA", "Z110", "EE"}, {"SAN MARINO", "Z130", "EE"},
        };
        for (const auto& r : righe) {
            comuni.append();
            comuni["COMUNE"] = r[0];
            comuni["CODICE"] = r[1];
            comuni["PROVINCIA"] = r[2];
            comuni.post();
        }
        cf.SetDataSetCOMUNI(&comuni);
    }
    void TearDown() override
    {
        comuni.close();
        Database::closeAll();
    }

    // Sets every detail on each call, because cf keeps its values between calls and a leftover
    // would hide a missing part. An empty string leaves that part unspecified.
    QString calcola(const QString& cognome, const QString& nome, const QString& sesso, const QString& data,
                    const QString& luogo)
    {
        cf.SetCognome(cognome);
        cf.SetNome(nome);
        cf.SetSesso(sesso);
        cf.SetDatadiNascita(data);
        cf.SetLuogodiNascita(luogo);
        return cf.Calcola();
    }

    // Members are destroyed in reverse order: cf goes before the table it was given, and the
    // folder goes last, once TearDown has closed the files in it.
    test::TempDir tmp;
    QString dir;
    Table comuni;
    TCodiceFiscale cf;
};

// One calculation with its expected code; perche is printed when the check fails. The texts are
// UTF-8, so those that may hold accents go through fromUtf8.
struct Caso {
    const char* cognome;
    const char* nome;
    const char* sesso;
    const char* data;
    const char* luogo;
    const char* codice;
    const char* perche;
};

} // namespace

TEST_F(CodiceFiscaleTest, DefaultsAfterCreation)
{
    EXPECT_EQ(cf.Sesso(), "Femminile");
    EXPECT_EQ(cf.Versione(), "1.08a");
    // A new object counts as valid although its code is empty; it is Verifica() that turns an
    // empty code into an invalid one.
    EXPECT_TRUE(cf.Valido());
    EXPECT_EQ(cf.DatadiNascita(), "");
    EXPECT_EQ(cf.CodiceFiscale(), "");
}

TEST_F(CodiceFiscaleTest, CompleteCodes)
{
    // The first case in parts: ROSSI gives its consonants RSS; MARIO has just two, M and R, and
    // adds its first vowel, A; then year 80, A for January, day 01, H501 for ROMA and the check
    // letter U. For a woman born on the 5th the day is 5 + 40 = 45. GIANFRANCO has the consonants
    // G, N, F, R, N, C, of which the 1st, 3rd and 4th give GFR.
    const Caso casi[] = {
        {"ROSSI", "MARIO", "MASCHILE", "01/01/1980", "ROMA", "RSSMRA80A01H501U", "plain case"},
        {"Bianchi", "Anna", "Femminile", "05/06/1990", "Milano", "BNCNNA90H45F205Z", "woman: day + 40"},
        {"Bianchi", "Luca", "maschile", "5/6/1990", "milano", "BNCLCU90H05F205Y", "man: day zero-padded"},
        {"BRAMBILLA", "GIANFRANCO", "MASCHILE", "31/12/1975", "TORINO", "BRMGFR75T31L219S",
         "four consonants: surname first three, name 1st 3rd 4th"},
        {"FO", "LI", "MASCHILE", "28/02/2001", "ROMA", "FOXLIX01B28H501S", "one consonant, one vowel: X"},
        {"IO", "MARIO", "MASCHILE", "01/01/1980", "ROMA", "IOXMRA80A01H501O", "two vowels: X"},
        {"ARPA", "MARIO", "MASCHILE", "01/01/1980", "ROMA", "RPAMRA80A01H501G", "two consonants then vowel"},
        {"ROSSI", "AIEO", "MASCHILE", "01/01/1980", "ROMA", "RSSAIE80A01H501X", "vowels only"},
        {"ROSSI", "NG", "MASCHILE", "01/01/1980", "ROMA", "RSSNGX80A01H501Z", "two consonants, no vowel"},
        {"D'ANGELO", "MARIO", "MASCHILE", "01/01/1980", "ROMA", "DNGMRA80A01H501R", "apostrophe skipped"},
        {"De Luca", "Noè", "MASCHILE", "10/05/1966", "ROMA", "DLCNOE66E10H501Z", "blank skipped, è as E"},
        {"MOSÈ", "ZOÈ", "FEMMINILE", "20/07/1970", "FRANCIA", "MSOZOE70L60Z110M", "upper-case È, foreign state"},
        {"  rossi", "  mario", "MASCHILE", "01/01/1980", "  Roma", "RSSMRA80A01H501U", "leading blanks, case"},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(calcola(QString::fromUtf8(c.cognome), QString::fromUtf8(c.nome), c.sesso, c.data,
                          QString::fromUtf8(c.luogo)),
                  c.codice)
            << c.perche;
        EXPECT_EQ(cf.CodiceFiscale(), c.codice);
        cf.Verifica();
        EXPECT_TRUE(cf.Valido()) << c.perche;
    }
    // These read what the last case of the table left in cf, so a case added after it would change
    // the expected values.
    EXPECT_EQ(cf.CodiceComune(), "H501");
    EXPECT_EQ(cf.Cognome(), "ROSSI") << "the surname is kept upper-cased, without leading blanks";
}

TEST_F(CodiceFiscaleTest, MonthLetters)
{
    // The month letters are not consecutive: after E come H, L, M, P, R, S, T.
    const QString lettere = "ABCDEHLMPRST";
    // One check letter per month, since the month letter takes part in the check sum.
    const char* controlli = "UTYACKXLWBFH";
    for (int m = 1; m <= 12; ++m) {
        const QString codice =
            calcola("ROSSI", "MARIO", "MASCHILE", QString("01/%1/1980").arg(m, 2, 10, QChar('0')), "ROMA");
        // The day is passed as an argument of its own: written straight after %1, its digits would
        // be read as part of the marker number.
        EXPECT_EQ(codice, QString("RSSMRA80%1%2H501%3").arg(lettere[m - 1]).arg("01").arg(QChar(controlli[m - 1])))
            << m;
    }
}

TEST_F(CodiceFiscaleTest, MissingPartsGiveBlanksAndNoCheckCharacter)
{
    // Without a usable sex only the day is blank, because it depends on the sex (40 is added for
    // women), while year and month remain. Without a place four blanks stand for its code.
    // Whenever a part is missing, the check character is blank too.
    const Caso casi[] = {
        {"ROSSI", "MARIO", "MASCHILE", "01/01/1980", "ATLANTIDE", "RSSMRA80A01     ", "unknown place"},
        {"ROSSI", "MARIO", "MASCHILE", "01/01/1980", "", "RSSMRA80A01     ", "no place"},
        {"ROSSI", "MARIO", "", "01/01/1980", "ROMA", "RSSMRA80A  H501 ", "no sex"},
        {"ROSSI", "MARIO", "ALTRO", "01/01/1980", "ROMA", "RSSMRA80A  H501 ", "unknown sex"},
        {"ROSSI", "MARIO", "MASCHILE", "", "ROMA", "RSSMRA     H501 ", "no date"},
        {"O", "MARIO", "MASCHILE", "01/01/1980", "ROMA", "   MRA80A01H501 ", "one-letter surname"},
        {"ROSSI", "", "MASCHILE", "01/01/1980", "ROMA", "RSS   80A01H501 ", "no first name"},
        {"ROSSI", "MARIO", "MASCHILE", "01/01/1980", "ROM", "RSSMRA80A01     ", "a part of a name is no match"},
    };
    for (const Caso& c : casi) {
        const QString codice = calcola(c.cognome, c.nome, c.sesso, c.data, c.luogo);
        EXPECT_EQ(codice, c.codice) << c.perche;
        // The last position is blank in each of these, so at most 15 characters remain after
        // trimming. Comparing the trimmed length with 16 is therefore enough to recognise an
        // incomplete code.
        EXPECT_NE(codice.trimmed().size(), 16) << c.perche << ": the caller must not store it";
    }
    calcola("ROSSI", "MARIO", "MASCHILE", "01/01/1980", "ATLANTIDE");
    EXPECT_EQ(cf.CodiceComune(), "    ");
}

TEST_F(CodiceFiscaleTest, PlaceWithoutTable)
{
    // A null table is accepted and behaves like an unknown place: four blanks for the place and
    // one for the check character.
    cf.SetDataSetCOMUNI(nullptr);
    EXPECT_EQ(calcola("ROSSI", "MARIO", "MASCHILE", "01/01/1980", "ROMA"), "RSSMRA80A01     ");
}

TEST_F(CodiceFiscaleTest, VerificaChecksOnlyTheCheckCharacter)
{
    // The check letter is worked out again from the first 15 characters. With the final 1 replaced
    // by M the letter changes from U to M, and with 01 replaced by LM it becomes X. Lower case is
    // accepted; a wrong length, blanks or a hyphen are not.
    struct {
        const char* codice;
        bool valido;
    } casi[] = {
        {"RSSMRA80A01H501U", true},
        {"RSSMRA80A01H501A", false},
        {"RSSMRA80A01H501T", false},
        {"BNCNNA90H45F205Z", true},
        {"BNCNNA90H45F205Y", false},
        {"RSSMRA80A01H50MM", true},  // letters in place of digits (omocodia)
        {"RSSMRA80A01H5LMX", true},
        {"rssmra80a01h501u", true},
        {"RSSMRA80A01H501", false},  // 15 characters
        {"", false},
        {"RSSMRA80A01     ", false}, // an incomplete code
        {"RSS-RA80A01H501U", false},
    };
    for (const auto& c : casi) {
        cf.SetCodiceFiscale(c.codice);
        cf.Verifica();
        EXPECT_EQ(cf.Valido(), c.valido) << c.codice;
    }
}

TEST_F(CodiceFiscaleTest, DateIsRewrittenOrRejectedWithABox)
{
    test::ConMessaggiScriptati msg;
    cf.SetDatadiNascita("1/2/1980");
    EXPECT_EQ(cf.DatadiNascita(), "01/02/1980");
    EXPECT_TRUE(msg.messaggi().isEmpty());

    // 31 February is rejected, and the date set before it is emptied rather than kept.
    cf.SetDatadiNascita("31/02/1980");
    EXPECT_EQ(cf.DatadiNascita(), "");
    ASSERT_EQ(msg.messaggi().size(), 1);
    const auto& box = msg.ultimo();
    EXPECT_EQ(box.testo, "Data non valida") << "no full stop";
    EXPECT_EQ(box.tipo, TipoMessaggio::Errore);
    EXPECT_EQ(box.titolo, "Errore");
    EXPECT_EQ(box.pulsanti, Pulsanti(Pulsante::Ok));
    EXPECT_EQ(msg.segnaliAcustici(), 0) << "no beep";

    // A good date is set first, so that the empty result below can only come from the rejected
    // text.
    cf.SetDatadiNascita("01/02/1980");
    cf.SetDatadiNascita("abc");
    EXPECT_EQ(cf.DatadiNascita(), "");
    cf.SetDatadiNascita("");
    // One box for 31/02/1980 and one for "abc".
    EXPECT_EQ(msg.messaggi().size(), 2) << "an empty date is no error";
    EXPECT_EQ(calcola("ROSSI", "MARIO", "MASCHILE", "", "ROMA"), "RSSMRA     H501 ");
}
