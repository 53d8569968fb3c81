/*
 * Pins down the general helpers of the core library: rounding, number and date texts, version
 * numbers, IBAN checks, sorting, process lookup and file handling. The first tests are mostly
 * tables of inputs and expected results, and they separate input that gives an empty or neutral
 * result from input that throws. The file tests share a fixture with two folders, of which only
 * one is registered as deletable. The list of deletable folders and the development mode are
 * global state, so the tests set them before use and reset them afterwards.
 */
#include "core/Routines.h"
#include "core/Versione.h"

#include "platform/Errors.h"
#include "platform/Orologio.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vx;

// 2.675 and 1.005 have no exact binary form and lie slightly off the half, yet they must round as
// written, to 2.68 and 1.01. Six decimals take another path: the value is then cut to four with
// halves going to the even digit, so 1.23445 gives 1.2344 and 1.23455 gives 1.2346.
TEST(RoutinesTest, ArrotondaDecimaliHalvesAwayFromZero)
{
    struct Caso {
        double valore;
        int decimali;
        double atteso;
    } casi[] = {
        {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {-2.5, 0, -3}, {2.5, 0, 3}, {0.4999, 0, 0},
        {1.005, 2, 1.01}, {123456789.125, 2, 123456789.13}, {2.345, 1, 2.3},
        // six decimals, then four with halves to even
        {1.23456789, 6, 1.2346}, {1.23445, 6, 1.2344}, {1.23455, 6, 1.2346},
    };
    for (const Caso& c : casi)
        EXPECT_DOUBLE_EQ(ArrotondaDecimali(c.valore, c.decimali), c.atteso) << c.valore << " at " << c.decimali;
}

TEST(RoutinesTest, AmountsAndNumberTests)
{
    // Zero gives an empty text, even with the currency sign requested.
    EXPECT_EQ(FormattaImporto(0, 2, true), QString());
    EXPECT_EQ(FormattaImporto(1234.5, 2, true), QString::fromUtf8("€ 1.234,50"));
    EXPECT_EQ(FormattaImporto(-0.5, 2, false), QStringLiteral("-0,50"));
    // With no decimals the amount is rounded, not cut: 1234567.891 ends in 568.
    EXPECT_EQ(FormattaImporto(1234567.891, 0, false), QStringLiteral("1.234.568"));
    EXPECT_EQ(FormattaSenzaMigliaia(1234567.891, FormatoNumero::Numero, 18, 2), QStringLiteral("1234567,89"));
    // The flag decides whether thousands dots are accepted; the same text passes with it and fails
    // without it.
    EXPECT_TRUE(VerificaNumero(QStringLiteral("1.234,5"), true));
    EXPECT_FALSE(VerificaNumero(QStringLiteral("1.234,5"), false));
    EXPECT_FALSE(VerificaNumero(QStringLiteral("12a"), true));
    EXPECT_TRUE(VerificaOra(QStringLiteral("12:30")));
    EXPECT_FALSE(VerificaOra(QStringLiteral("25:00")));
}

// The first of the month is written 1° and the other days as plain numbers. Invalid dates and
// month numbers outside 1 to 12 give an empty text instead of an error.
TEST(RoutinesTest, DateTexts)
{
    EXPECT_EQ(DataInLettere(QDate(2021, 3, 1)), QString::fromUtf8("1° marzo 2021"));
    EXPECT_EQ(DataInLettere(QDate(2021, 3, 2)), QStringLiteral("2 marzo 2021"));
    EXPECT_EQ(DataInLettere(QDate(2021, 12, 15)), QStringLiteral("15 dicembre 2021"));
    EXPECT_EQ(DataInLettere(QDate()), QString());
    EXPECT_EQ(NomeMese(1), QStringLiteral("gennaio"));
    EXPECT_EQ(NomeMese(0), QString());
    EXPECT_EQ(NomeMese(13), QString());

    const QDate d(2021, 1, 5);
    // The first flag puts the year in front, the second shortens it to two digits, so 2005 becomes
    // 05 with its zero kept.
    EXPECT_EQ(DataConTrattini(d, true, false), QStringLiteral("2021-01-05"));
    EXPECT_EQ(DataConTrattini(d, false, false), QStringLiteral("05-01-2021"));
    EXPECT_EQ(DataConTrattini(d, false, true), QStringLiteral("05-01-21"));
    EXPECT_EQ(DataConTrattini(QDate(2005, 11, 30), false, true), QStringLiteral("30-11-05"));
    EXPECT_EQ(DataConPunti(d), QStringLiteral("2021.01.05"));
    // 30 December 1899 counts as no date, just like an invalid QDate.
    EXPECT_EQ(DataConPunti(QDate(1899, 12, 30)), QString());
    EXPECT_EQ(DataConPunti(QDate()), QString());
}

// The text is read by position, two digits, two digits and four. A text of another shape gives an
// invalid date; one that has the shape but no real date behind it throws.
TEST(RoutinesTest, DataDaTesto)
{
    EXPECT_EQ(DataDaTesto(QStringLiteral("01/02/2021")), QDate(2021, 2, 1));
    EXPECT_EQ(DataDaTesto(QStringLiteral("01-02-2021")), QDate(2021, 2, 1)) << "separators are not checked";
    EXPECT_EQ(DataDaTesto(QStringLiteral("1/2/2021")), QDate());
    EXPECT_EQ(DataDaTesto(QStringLiteral("aa/bb/cccc")), QDate());
    EXPECT_THROW(DataDaTesto(QStringLiteral("31/02/2021")), ErroreConversione);
    EXPECT_THROW(DataDaTesto(QStringLiteral("01/02/0000")), ErroreConversione);
    // A comma in a digit's place throws, whereas letters give an invalid date.
    EXPECT_THROW(DataDaTesto(QStringLiteral("1,/02/2021")), ErroreConversione);
}

// The return value says whether the text was taken as a short date, not whether the date is valid.
// 31/2 returns true and clears the date; a full date or an empty text returns false and leaves the
// date alone.
TEST(RoutinesTest, CompletaDataUsesTheClockYear)
{
    OrologioFisso oggi(QDate(2021, 6, 15));
    OrologioImpostato sostituito(oggi);
    struct Caso {
        const char* testo;
        bool gestito;
        QDate data;
    } casi[] = {
        {"1/3", true, QDate(2021, 3, 1)},
        {"1/3/", true, QDate(2021, 3, 1)},
        {"31/2", true, QDate()},
        {"xx", true, QDate()},
        {"01/03/2020", false, QDate(1, 1, 1)},
        {"", false, QDate(1, 1, 1)},
    };
    for (const Caso& c : casi) {
        // A recognisable start value, so that a case which must not touch the date can be told
        // from one that clears it.
        QDate data(1, 1, 1);
        EXPECT_EQ(CompletaData(QString::fromLatin1(c.testo), data), c.gestito) << c.testo;
        EXPECT_EQ(data, c.data) << c.testo;
    }
    // Moving the clock shows that the year is read at each call and not remembered.
    oggi.imposta(QDateTime(QDate(2022, 1, 2), QTime(8, 0)));
    QDate data;
    EXPECT_TRUE(CompletaData(QStringLiteral("29/2"), data));
    EXPECT_FALSE(data.isValid()) << "2022 is not a leap year";
}

// Three parts become major times 10000 plus minor times 100 plus release, so 10.1.0 gives 100000 +
// 100 + 0 = 100100. An empty part counts as zero, as in 1..3. Another number of parts, or a
// letter, gives 0.
TEST(RoutinesTest, NumeroVersione)
{
    const std::pair<const char*, int> casi[] = {
        {"1.0.9", 10009}, {"1.2", 0}, {"1..3", 10003}, {"10.1.0", 100100}, {"..", 0}, {"1.x.3", 0}, {"1.2.3.4", 0}, {"", 0},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(NumeroVersione(QString::fromLatin1(testo)), atteso) << testo;
    EXPECT_THROW(NumeroVersione(QStringLiteral("1.2,5.3")), ErroreConversione);
    // long or hostile texts are refused, never wrapped around
    for (const char* t : {"444333333444444444.0.0", "0.444333333444444444.0", "0.0.-444333333444444444",
                          "922337203685477.0.0", "99999999999999999999.0.0"})
        EXPECT_THROW(NumeroVersione(QString::fromLatin1(t)), ErroreConversione) << t;
}

// A capital follows the start, a space or an apostrophe, and repeated spaces are kept. An accented
// first letter is raised, as in èra. Inside a word the table fixes À becoming à, while È stays as
// it is.
TEST(RoutinesTest, InizialiMaiuscoleLowersOnlyUnaccentedLetters)
{
    const std::pair<const char*, const char*> casi[] = {
        {"SANT'ANGELO DI PIAVE", "Sant'Angelo Di Piave"},
        {"CITTÀ", "Città"},
        {"PERCHÈ", "PerchÈ"},
        {"  doppio  spazio", "  Doppio  Spazio"},
        {"l'aquila", "L'Aquila"},
        {"èra", "Èra"},
        {"", ""},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(InizialiMaiuscole(QString::fromUtf8(testo)), QString::fromUtf8(atteso)) << testo;
}

// Capital letters become 10 to 35, small letters and digits stay, so AZb9 gives 1035b9. A valid
// IBAN leaves the remainder 1.
TEST(RoutinesTest, Iban)
{
    EXPECT_EQ(LettereInCifre(QStringLiteral("AZb9")), QStringLiteral("1035b9"));
    EXPECT_EQ(ResiduoIban(QStringLiteral("IT60X0542811101000000123456")), 1);
    EXPECT_EQ(ResiduoIban(QStringLiteral("GB82WEST12345698765432")), 1);
    EXPECT_TRUE(VerificaIban(QStringLiteral("IT60 X054 2811 1010 0000 0123 456")));
    // Blanks are ignored but small letters are not raised, so the same number in small letters
    // fails.
    EXPECT_FALSE(VerificaIban(QStringLiteral("it60 x054 2811 1010 0000 0123 456")));
    EXPECT_FALSE(VerificaIban(QStringLiteral("IT61 X054 2811 1010 0000 0123 456")));
    // Empty text and text with a sign give 0, which can never pass for the valid remainder 1.
    EXPECT_EQ(ResiduoIban(QString()), 0);
    // A sign or other mark in a chunk is not part of a number.
    EXPECT_EQ(ResiduoIban(QStringLiteral("IT60-12345678")), 0);
    EXPECT_EQ(ResiduoIban(QStringLiteral("IT60+12345678")), 0);
    EXPECT_EQ(ResiduoIban(QStringLiteral("IT6012345678901-3")), 0);
}

TEST(RoutinesTest, ValoreBooleanoAndOrdinaInteri)
{
    // Null is false, numbers are true unless zero, and a text that is not a known truth value
    // throws instead of counting as false.
    EXPECT_FALSE(ValoreBooleano(QVariant()));
    EXPECT_TRUE(ValoreBooleano(QVariant(true)));
    EXPECT_TRUE(ValoreBooleano(QVariant(2)));
    EXPECT_FALSE(ValoreBooleano(QVariant(0.0)));
    EXPECT_TRUE(ValoreBooleano(QVariant(QStringLiteral("True"))));
    EXPECT_FALSE(ValoreBooleano(QVariant(QStringLiteral("0"))));
    EXPECT_THROW(ValoreBooleano(QVariant(QStringLiteral("forse"))), ErroreConversione);

    std::vector<int> v{5, 3, 9, 1, 7};
    // Both bounds are included: positions 1 to 3 hold 3, 9, 1 and are sorted to 1, 3, 9, while the
    // 5 and the 7 outside stay in place.
    OrdinaInteri(v, 1, 3);
    EXPECT_EQ(v, (std::vector<int>{5, 1, 3, 9, 7}));
    QList<int> q{4, -2, 4, 0, 9, -2, 1};
    OrdinaInteri(q, 0, int(q.size()) - 1);
    EXPECT_EQ(q, (QList<int>{-2, -2, 0, 1, 4, 4, 9}));
    // The last valid position of five elements is 4, so a bound of 5 is refused.
    EXPECT_THROW(OrdinaInteri(v, 0, 5), Errore);
}

// Compares the version constants with the project line of CMakeLists.txt, so that the two cannot
// drift apart.
TEST(RoutinesTest, ProgramVersionFollowsTheBuild)
{
    QString sorgenti = qEnvironmentVariable("VX_SOURCE_DIR");
    // Without the environment variable the source folder is found from the path of this file, two
    // levels up.
    if (sorgenti.isEmpty())
        sorgenti = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../.."));
    QFile cmake(QDir(sorgenti).filePath(QStringLiteral("CMakeLists.txt")));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    // The class [^)] also matches line breaks, so the project call may span several lines. The
    // third number is optional and its missing capture converts to 0.
    const auto m = QRegularExpression(QStringLiteral(R"(project\s*\([^)]*VERSION\s+(\d+)\.(\d+)(?:\.(\d+))?)")).match(QString::fromUtf8(cmake.readAll()));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(versione::Maggiore, m.captured(1).toInt());
    EXPECT_EQ(versione::Minore, m.captured(2).toInt());
    EXPECT_EQ(versione::Rilascio, m.captured(3).toInt());
    EXPECT_EQ(VersioneProgramma(), QStringLiteral("%1.%2.%3.0").arg(m.captured(1), m.captured(2), m.captured(3)));

    int a = -1, b = -1, c = -1, d = -1;
    // On Linux this path is the running test program itself, whose file version has to equal
    // VersioneProgramma.
    VersioneFile(QStringLiteral("/proc/self/exe"), a, b, c, d);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d), VersioneProgramma());
    a = b = c = d = -1;
    VersioneFile(QDir(sorgenti).filePath(QStringLiteral("CMakeLists.txt")), a, b, c, d);
    VersioneFile(QStringLiteral("/nessun/file"), a, b, c, d);
    // Four untouched values of -1 add up to -4, after both the text file and the path that does
    // not exist.
    EXPECT_EQ(a + b + c + d, -4) << "other files leave the numbers untouched";
}

TEST(RoutinesTest, RunningSystem)
{
    const QString proprio = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The process is looked up by file name without regard to case: the upper-case name has to
    // lead back to the real path.
    EXPECT_EQ(PercorsoProcesso(QFileInfo(proprio).fileName().toUpper()), proprio);
    EXPECT_EQ(PercorsoProcesso(QStringLiteral("nessun-programma-cosi.exe")), QString());
    EXPECT_EQ(PercorsoProcesso(QString()), QString());

    ImpostaModalitaSviluppo(Impostazioni::CaricaDaTesto(QStringLiteral("[Installazione]\nModalitaSviluppo=1\n")));
    EXPECT_TRUE(ModalitaSviluppo());
    // Settings without the key switch the mode off again, which also clears the global flag for
    // the tests that follow.
    ImpostaModalitaSviluppo(Impostazioni::CaricaDaTesto(QStringLiteral("[Installazione]\nAltro=1\n")));
    EXPECT_FALSE(ModalitaSviluppo());
}

// ---- Files and folders ----

class RoutineFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is shared by the whole process, so it is emptied before this fixture registers
        // its single folder.
        AzzeraCartelleEliminabili();
        temp = tmp.sub(QStringLiteral("TEMP"));
        fuori = tmp.sub(QStringLiteral("DATI"));
        // This file stands for data that must survive: it lies outside the registered folder, and
        // the refusal and link tests check that it is still there.
        scrivi(fuori + QStringLiteral("/ARCHIVIO.VXDB"));
        RegistraCartellaEliminabile(temp);
    }
    void TearDown() override { AzzeraCartelleEliminabili(); }

    static void scrivi(const QString& percorso, const QByteArray& dati = "x")
    {
        // Creates the parent folders first, so tests can name files in subfolders that do not
        // exist yet.
        QDir().mkpath(QFileInfo(percorso).path());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }

    test::TempDir tmp;
    QString temp, fuori;
};

// Deletes a whole tree below the registered folder, while the registered folder itself stays.
TEST_F(RoutineFileTest, EliminaCartellaDeletesInsideTheProgramFolders)
{
    const QString ticket = temp + QStringLiteral("/TICKET");
    scrivi(ticket + QStringLiteral("/A.ZIP"));
    scrivi(ticket + QStringLiteral("/SUB/B.TXT"));
    scrivi(ticket + QStringLiteral("/SOLA/C.TXT"));
    // Without write permission on the folder, Unix refuses to remove the files in it, so
    // EliminaCartella has to restore the permission before it can empty SOLA.
    QFile::setPermissions(ticket + QStringLiteral("/SOLA"), QFile::ReadOwner | QFile::ExeOwner);
    EliminaCartella(ticket);
    EXPECT_FALSE(QFileInfo::exists(ticket));
    EXPECT_TRUE(QFileInfo::exists(temp));
}

TEST_F(RoutineFileTest, EliminaCartellaRefusesEverythingElse)
{
    // Covers empty and blank paths, the root, a path that leaves through .., and the parent of the
    // registered folder.
    for (const QString& p : {QString(), QStringLiteral("/"), QStringLiteral("   "), fuori, temp + QStringLiteral("/../DATI"), tmp.path(), QStringLiteral("/tmp")})
        EXPECT_FALSE(CartellaEliminabile(p)) << p.toStdString();
    // A refusal is silent: these calls neither throw nor delete.
    EliminaCartella(fuori);
    EliminaCartella(temp + QStringLiteral("/../DATI"));
    EliminaCartella(QString());
    EXPECT_TRUE(QFileInfo::exists(fuori + QStringLiteral("/ARCHIVIO.VXDB")));

    RegistraCartellaEliminabile(QStringLiteral("/"));
    RegistraCartellaEliminabile(QString());
    // The root and an empty path are not accepted into the list, since they would open far too
    // much to deletion. Only the folder from SetUp remains.
    EXPECT_EQ(CartelleEliminabili().size(), 1);
}

// Three positions of a link are tried: in the middle of the path, inside the deleted tree, and as
// the path itself.
TEST_F(RoutineFileTest, EliminaCartellaNeverFollowsSymbolicLinks)
{
    const QString ticket = temp + QStringLiteral("/TICKET");
    scrivi(ticket + QStringLiteral("/A.ZIP"));
    ASSERT_TRUE(QFile::link(fuori, ticket + QStringLiteral("/COLLEGAMENTO")));
    ASSERT_TRUE(QFile::link(fuori, temp + QStringLiteral("/LINK")));

    // A path through a link lies where the link points.
    EXPECT_FALSE(CartellaEliminabile(temp + QStringLiteral("/LINK/ALTRO")));
    // LINK/ALTRO lies textually under the registered folder but resolves to DATI, so it is
    // refused.
    EliminaCartella(temp + QStringLiteral("/LINK/ALTRO"));

    EliminaCartella(ticket);
    EXPECT_FALSE(QFileInfo::exists(ticket));
    // When the path is itself a link, the link is removed and its target is left alone.
    EliminaCartella(temp + QStringLiteral("/LINK"));
    // isSymLink looks at the link itself, whereas exists would follow it to the target.
    EXPECT_FALSE(QFileInfo(temp + QStringLiteral("/LINK")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(fuori + QStringLiteral("/ARCHIVIO.VXDB"))) << "the target of a link stays";
}

TEST_F(RoutineFileTest, ElencaFileMatchesMasksCaseInsensitively)
{
    for (const char* nome : {"a.rtf", "B.RTF", "c.txt", "TICKET1.zip", "ticket2.ZIP", "TICKET.TXT", "SUB/d.Rtf", "SUB/INTERNO/e.rtf"})
        scrivi(temp + u'/' + QString::fromLatin1(nome));
    // A folder whose name fits the mask is listed like a file, so callers may find folders in the
    // result.
    QDir().mkpath(temp + QStringLiteral("/CARTELLA.RTF"));

    QStringList elenco;
    // The last argument turns on the search in subfolders; without it SUB/d.Rtf is left out.
    ElencaFile(temp, QStringLiteral("*.RTF"), elenco, false);
    EXPECT_EQ(elenco, QStringList({temp + "/a.rtf", temp + "/B.RTF", temp + "/CARTELLA.RTF"}));

    elenco.clear();
    ElencaFile(temp, QStringLiteral("TICKET*.ZIP"), elenco, false);
    EXPECT_EQ(elenco, QStringList({temp + "/TICKET1.zip", temp + "/ticket2.ZIP"}));

    // Results are added behind what the list already holds, so callers that reuse a list have to
    // clear it. The trailing slash in the next call must not show up doubled in the paths.
    elenco = QStringList{QStringLiteral("gia")};
    ElencaFile(temp + u'/', QStringLiteral("*.rtf"), elenco, true);
    EXPECT_EQ(elenco, QStringList({"gia", temp + "/a.rtf", temp + "/B.RTF", temp + "/CARTELLA.RTF", temp + "/SUB/d.Rtf", temp + "/SUB/INTERNO/e.rtf"}));

    // The mask *.* also fits names without a dot, while ? stands for exactly one character: F?.*
    // does not fit F24.PDF.
    EXPECT_TRUE(CorrispondeMaschera(QStringLiteral("senza"), QStringLiteral("*.*")));
    EXPECT_TRUE(CorrispondeMaschera(QStringLiteral("F24.PDF"), QStringLiteral("F?4.*")));
    EXPECT_FALSE(CorrispondeMaschera(QStringLiteral("F24.PDF"), QStringLiteral("F?.*")));
}

TEST_F(RoutineFileTest, FoldersFilesAndTextFiles)
{
    const QString nuova = temp + QStringLiteral("/A/B/C");
    EXPECT_FALSE(CartellaEsiste(nuova));
    // The levels A and B are created along with C.
    EXPECT_TRUE(CreaCartella(nuova));
    EXPECT_TRUE(CartellaEsiste(nuova));
    EXPECT_FALSE(FileEsiste(nuova));
    EXPECT_THROW(CreaCartella(QString()), Errore);

    const QString file = temp + QStringLiteral("/TESTO.TXT");
    // The bytes E0 and 80 are not valid UTF-8 and have to be read as à and €. Both kinds of line
    // end come out as CR LF, and the last line gets one although the file has none.
    scrivi(file, QByteArray("riga \xE0\x80\r\nseconda\nterza"));
    EXPECT_TRUE(FileEsiste(file));
    EXPECT_FALSE(CartellaEsiste(file));
    EXPECT_EQ(LeggiFileTesto(file), QString::fromUtf8("riga à€\r\nseconda\r\nterza\r\n"));
    scrivi(file, QByteArray("\r\n\r\nfine\r\n"));
    // Blank lines at the start are kept, and a file that already ends with a line break gets no
    // second one.
    EXPECT_EQ(LeggiFileTesto(file), QStringLiteral("\r\n\r\nfine\r\n"));
    EXPECT_THROW(LeggiFileTesto(temp + QStringLiteral("/MANCA.TXT")), Errore);
}
