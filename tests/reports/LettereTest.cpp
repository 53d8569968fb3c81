// Letters from base texts: the sentences, the placeholders and macros on RTF documents,
// and the composed file read back with unrtf.
#include "reports/Lettere.h"

#include "core/Documenti.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "entry/Appunti.h"
#include "platform/rtf/RtfDocumento.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/StampaQString.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTextDocument>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vx;
using vx::rtf::RtfDocumento;

namespace {

// Builds a record from literal pairs. Keys go through fromLatin1, so a field name written here
// must stay within Latin-1. A field left out of the list is missing from the record rather than
// empty, and some cases below depend on that.
RigaDati Riga(std::initializer_list<std::pair<const char*, QVariant>> v)
{
    RigaDati r;
    for (const auto& [k, x] : v)
        r.insert(QString::fromLatin1(k), x);
    return r;
}

// A person with birth, residence and tax code filled in, so his sentence shows all of those
// clauses. The values are in capitals, and the expected sentences show which are rewritten: VIA
// VERDI becomes Via Verdi, while ROSSI MARIO stays as it is.
RigaDati Rossi()
{
    return Riga({{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}, {"SESSO", "MASCHILE"},
                 {"LDINAS", "ROMA"}, {"PDINAS", "RM"}, {"DDINAS", QDate(1980, 3, 1)}, {"LDIRES", "MILANO"}, {"PDIRES", "MI"},
                 {"IDIRES", "VIA VERDI"}, {"NCIVICODIRES", "3"}, {"CODFIS", "RSSMRA80A01H501U"}});
}

// A company fills the seat fields where a person has residence ones, and has no SESSO. Its
// 11-digit tax code is expected back unchanged, while the 16-character code of a person is
// expected split into groups.
RigaDati Societa()
{
    return Riga({{"NATURA", "PERSONA GIURIDICA"}, {"COGNOME-RAGSOC", "BIANCHI SRL"}, {"LSEDELEG", "TORINO"}, {"PSEDELEG", "TO"},
                 {"ISEDELEG", "CORSO FRANCIA"}, {"NCIVICOSEDELEG", "10"}, {"TRIBUNALE", "TORINO"}, {"REGIMP", "12345"},
                 {"REA", "TO-99"}, {"CODFIS", "01234567890"}, {"PIVA", "01234567890"}});
}

// The sheet number tells properties apart when several are listed. The register picks the wording
// of the same RENDITA field: NCEU gives "rendita catastale", NCT gives "reddito dominicale".
// CLASSE is empty, and the expected sentences have no class clause.
RigaDati Immobile(const char* foglio, const char* catasto = "NCEU")
{
    return Riga({{"COMUNE", "LA SPEZIA"}, {"UBICAZIONE", "VIA DEL MARE 4"}, {"CATASTO", catasto}, {"FOGLIO", foglio},
                 {"MAPPALE", "345"}, {"SUB", "2"}, {"CATEGORIA", "A/2"}, {"CLASSE", ""}, {"RENDITA", 1234.5}});
}

TEST(Lettere, TaxpayerSentenceForPersonsAndCompanies)
{
    EXPECT_EQ(DescriviSoggetto(Rossi()),
              "ROSSI MARIO, nato a Roma (RM) il giorno 1° marzo 1980, residente in Milano (MI), Via Verdi n. 3, codice fiscale "
              "RSS MRA 80A01 H501U");
    // SESSO is missing and the sentence still says "nata": a person gets the feminine form when
    // the field is absent. Province EE also changes the preposition, giving "in Parigi (EE)"; with
    // the province emptied below it is "a Parigi" without brackets.
    RigaDati anna = Riga({{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"}, {"LDINAS", "PARIGI"},
                          {"PDINAS", "EE"}});
    EXPECT_EQ(DescriviSoggetto(anna), "VERDI ANNA, nata in Parigi (EE)");
    anna.insert("SESSO", "FEMMINILE");
    anna.insert("PDINAS", "");
    EXPECT_EQ(DescriviSoggetto(anna), "VERDI ANNA, nata a Parigi") << "no province, no date";
    EXPECT_EQ(DescriviSoggetto(Societa()),
              "BIANCHI SRL, con sede legale in Torino (TO), Corso Francia n. 10, iscritta presso il Tribunale di Torino, Reg. Imp. "
              "12345, R.E.A. n. TO-99, codice fiscale 01234567890, partita IVA 01234567890");
}

TEST(Lettere, PropertySentenceForOneAndSeveral)
{
    // One property reads inline and ends with a comma and a space, so more text can follow it
    // directly. Several give a heading and then one line per property, each ended by CR LF.
    EXPECT_EQ(DescriviImmobili(Immobile("12"), {}),
              "sito in comune di La Spezia, Via Del Mare 4 e censito al catasto fabbricati al foglio 12, mappale 345, sub. 2, "
              "cat. A/2, rendita catastale € 1.234,50, ");
    // The current property is also the first of the selected ones, yet sheet 1 must come out once:
    // three lines, not four. The heading keeps "catasto fabbricati" although sheet 2 is NCT, which
    // shows in its income wording alone.
    const QString tre = DescriviImmobili(Immobile("1"), {Immobile("1"), Immobile("2", "NCT"), Immobile("3")});
    EXPECT_EQ(tre, "sito in comune di La Spezia, Via Del Mare 4, censito al catasto fabbricati:\r\n"
                   "- foglio 1, mappale 345, sub. 2, cat. A/2, rendita catastale € 1.234,50\r\n"
                   "- foglio 2, mappale 345, sub. 2, cat. A/2, reddito dominicale € 1.234,50\r\n"
                   "- foglio 3, mappale 345, sub. 2, cat. A/2, rendita catastale € 1.234,50\r\n");
    EXPECT_EQ(DescriviImmobili({}, {}), "") << "no property";
}

TEST(Lettere, PlaceholderValuesByTaxpayerAndDate)
{
    // The gender of the wording follows the taxpayer: masculine for a person marked MASCHILE,
    // feminine for a company and also for a person whose SESSO is missing.
    struct Caso {
        RigaDati soggetto;
        const char* sottoscritto;
        const char* proprietario;
    } casi[] = {
        {Rossi(), "Il sottoscritto", "proprietario"},
        {Societa(), "La sottoscritta", "proprietaria"},
        {Riga({{"NATURA", "PERSONA FISICA"}}), "La sottoscritta", "proprietaria"},
    };
    for (const Caso& c : casi) {
        // Built afresh for each case because resolving a placeholder can change the data it is
        // given, as the end of this test shows.
        DatiLettera d{c.soggetto, Immobile("1"), {}, QDate(2021, 5, 1)};
        EXPECT_EQ(ValoreSegnaposto("$MF-SOTTOSCRITTO$", d), c.sottoscritto);
        EXPECT_EQ(ValoreSegnaposto("$MF-PROPRIETARIO$", d), c.proprietario);
        EXPECT_EQ(ValoreSegnaposto("$MF-DICHIARO$", d), "D I C H I A R A");
    }
    DatiLettera d{Rossi(), Immobile("1"), {}, QDate()};
    EXPECT_EQ(ValoreSegnaposto("$DATASTAMPA$", d), "$DATASTAMPA$") << "no print date: stays";
    EXPECT_EQ(ValoreSegnaposto("$comune$", d), "$comune$") << "another case: stays";
    EXPECT_EQ(ValoreSegnaposto("$COMUNE$", d), "LA SPEZIA");
    d.dataStampa = QDate(2021, 12, 16);
    EXPECT_EQ(ValoreSegnaposto("$DATASTAMPA$", d), "16 dicembre 2021");
    // the property sentence over several properties leaves the last one current
    RigaDati milano = Immobile("9");
    milano.insert("COMUNE", "MILANO");
    d.selezionati = {Immobile("1"), milano};
    // The place of printing comes from the current property, sheet 1 in La Spezia, even though a
    // selection is already set.
    EXPECT_EQ(ValoreSegnaposto("$LUOGOSTAMPA$", d), "La Spezia");
    // Called for its effect on d, so the result is dropped. The same $LUOGOSTAMPA$ gives La Spezia
    // before this line and Milano after it, which makes the order in which placeholders are
    // resolved part of the behaviour.
    ValoreSegnaposto("$DATI-IMMOBILE$", d);
    EXPECT_EQ(ValoreSegnaposto("$LUOGOSTAMPA$", d), "Milano");
}

TEST(Lettere, MacrosInOrderNestedAndUnclosed)
{
    // The edge cases: a nested macro works inside the outer one, an accented letter is not raised
    // (perché gives PERCHé), empty brackets lose the name and the opening bracket but leave the
    // closing one, and a macro without a closing bracket stays as typed.
    struct Caso {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"TuttoMaiuscolo[via PrimaLetteraMaiuscola[roma]]", "VIA ROMA"},
        {"PrimaLetteraMaiuscola[città] e tuttominuscolo[ABC]", "Città e abc"},
        {"TuttoMaiuscolo[perché]", "PERCHé"},
        {"PrimaLetteraMaiuscola[]x", "]x"},
        {"a] TuttoMaiuscolo[senza chiusa", "a] TuttoMaiuscolo[senza chiusa"},
        {"TuttoMaiuscolo[senza parentesi", "TuttoMaiuscolo[senza parentesi"},
    };
    for (const Caso& c : casi) {
        // Codifica turns the text into RTF, accents included, and testo() reads it back as plain
        // text, so the comparison is between characters and not between RTF escapes.
        RtfDocumento d("{\\rtf1 " + RtfDocumento::Codifica(QString::fromUtf8(c.testo)) + "}");
        ApplicaMacroMaiuscole(d);
        EXPECT_EQ(d.testo(), QString::fromUtf8(c.atteso)) << c.testo;
    }
}

TEST(Lettere, PlaceholdersAcrossRunsLowerCaseStopsAndSelfReferenceEnds)
{
    // The first placeholder is split between a bold and an italic run. Its value must land whole
    // in the run where it starts, leaving the italic group empty but still there, as the byte
    // check below requires.
    RtfDocumento d("{\\rtf1 {\\b $MF-SOTTO}{\\i SCRITTO$} $DATI-SOGGETTO$ di {\\ul $COMUNE$}, $comune$, $COMUNE$; $DATASTAMPA$}");
    RigaDati immobile = Immobile("1");
    // The value contains its own placeholder. Expanding the inserted text again would never end,
    // so "X $COMUNE$ Y" must appear once with the inner name untouched. The last $COMUNE$ also
    // stays, because $comune$ comes before it.
    immobile.insert("COMUNE", "X $COMUNE$ Y");
    DatiLettera dati{Rossi(), immobile, {}, QDate()};
    QStringList passi;
    SostituisciSegnaposti(d, dati, [&](const QString& t) { passi << t; });
    EXPECT_EQ(d.testo(), "Il sottoscritto " + DescriviSoggetto(Rossi()) +
                             " di X $COMUNE$ Y, $comune$, $COMUNE$; $DATASTAMPA$");
    EXPECT_TRUE(d.byte().startsWith("{\\rtf1 {\\b Il sottoscritto}{\\i }")) << d.byte().left(60).toStdString();
    // The callback runs once for each known placeholder, even one that the text lacks or that has
    // no value, such as $DATASTAMPA$ here. The size is asserted first because passi[0] is read
    // next.
    ASSERT_EQ(passi.size(), Segnaposti().size()) << "the text after each placeholder";
    EXPECT_TRUE(passi[0].startsWith("Il sottoscritto $DATI-SOGGETTO$"));
}

// Gives each test a fresh installation with a base text and an open DOCUMENTI table. The table is
// declared after the installation, so it is destroyed before the folders its file lives in.
class ComponiLetteraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistraCartellaEliminabile(CartellaRadiceDocumenti(ins.archivio));
        RegistraCartellaEliminabile(ins.temp);
        base = QDir(ins.testi).filePath("Delega.rtf");
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // $DATI-IMMOBILE$ and $MF-DICHIARO$ touch because the property sentence brings its own
        // trailing comma and space. The lower-case $luogostampa$ comes before the upper-case one,
        // so neither is replaced.
        f.write("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 $MF-SOTTOSCRITTO$ {\\b $DATI-SOGGETTO$},\\par "
                "$MF-PROPRIETARIO$ dell'immobile $DATI-IMMOBILE$$MF-DICHIARO$ TuttoMaiuscolo[di delegare].\\par "
                "PrimaLetteraMaiuscola[$luogostampa$] $LUOGOSTAMPA$, $DATASTAMPA$\\par}");
        // Closing writes the buffered text out; ComponiLettera opens the file by its path and
        // would otherwise find it incomplete.
        f.close();
        ApriTabella(documenti, ins.dati, "", "DOCUMENTI");
    }
    void TearDown() override
    {
        documenti.close();
        AzzeraCartelleEliminabili();
    }
    // The document's text as unrtf reads it (its HTML output, which names every character).
    static QString Unrtf(const QString& file)
    {
        QProcess p;
        p.start("unrtf", {"--html", "--nopict", file});
        // The wait is limited to 20 seconds. If unrtf does not start, the output is empty and the
        // text comparison fails instead of hanging.
        p.waitForFinished(20000);
        QTextDocument html;
        html.setHtml(QString::fromLatin1(p.readAllStandardOutput()));
        // simplified() folds paragraph ends and runs of spaces into one space, which is why the
        // expected letters are written as a single line.
        return html.toPlainText().simplified();
    }
    test::ApriRegistrato apri;
    test::InstallazioneProva ins;
    test::ConMessaggiScriptati box;
    AppuntiInMemoria appunti;
    db::Table documenti;
    QString base;
};

// A name with path characters cannot take the letter out of its folder.
TEST_F(ComponiLetteraTest, ATaxpayersNameWithPathCharactersStaysInItsFolder)
{
    ApriDocumentoImpostato conApri(apri);
    AppuntiImpostati conAppunti(appunti);
    RigaDati soggetto = Rossi();
    // Joined with the name this would read "../../ROSSI MARIO/BIS", which as a path climbs two
    // folders and adds one. The checks fix the folder, the prefix and the absence of slashes, not
    // which character replaces them.
    soggetto["COGNOME-RAGSOC"] = "../../ROSSI";
    soggetto["NOME"] = "MARIO/BIS";
    DatiLettera dati{soggetto, Immobile("12"), {}, QDate(2021, 3, 1)};
    const QString file = ComponiLettera(ins.archivio, base, dati, 7, &documenti);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(ins.temp).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("DELEGA - "));
    EXPECT_FALSE(QFileInfo(file).fileName().contains('/'));
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(ComponiLetteraTest, RegisterOffGoesToTempWithTheTaxpayersName)
{
    ApriDocumentoImpostato conApri(apri);
    AppuntiImpostati conAppunti(appunti);
    DatiLettera dati{Rossi(), Immobile("12"), {}, QDate(2021, 3, 1)};
    const QString file = ComponiLettera(ins.archivio, base, dati, 7, &documenti);
    EXPECT_EQ(file, QDir(ins.temp).filePath("DELEGA - ROSSI MARIO.RTF"));
    EXPECT_THAT(apri.aperti, ::testing::ElementsAre(file));
    EXPECT_EQ(documenti.recordCount(), 0) << "not registered";
    EXPECT_EQ(Unrtf(file),
              "Il sottoscritto ROSSI MARIO, nato a Roma (RM) il giorno 1° marzo 1980, residente in Milano (MI), Via Verdi n. 3, "
              "codice fiscale RSS MRA 80A01 H501U, proprietario dell'immobile sito in comune di La Spezia, Via Del Mare 4 e "
              "censito al catasto fabbricati al foglio 12, mappale 345, sub. 2, cat. A/2, rendita catastale € 1.234,50, D I C "
              "H I A R A DI DELEGARE. $luogostampa$ $LUOGOSTAMPA$, 1° marzo 2021")
        << "after a placeholder in lower case its later occurrences stay too";
    // This fixes the order of work: placeholders are filled in, the clipboard gets the text, then
    // the macros run. The file read above already has "DI DELEGARE" where the clipboard still has
    // the macro.
    EXPECT_TRUE(appunti.contenuto.contains("TuttoMaiuscolo[di delegare]")) << "the clipboard holds the text before the macros";
    EXPECT_TRUE(appunti.contenuto.contains("1° marzo 2021"));
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(ComponiLetteraTest, RegisterOnGoesToTheTaxpayersFolderAfterTheQuestion)
{
    ins.archivio.opzioni().regDocumenti = true;
    ApriDocumentoImpostato conApri(apri);
    AppuntiImpostati conAppunti(appunti);
    DatiLettera dati{Societa(), Immobile("12"), {}, QDate(2021, 3, 1)};
    const QString file = ComponiLettera(ins.archivio, base, dati, 7, &documenti);
    // With registration on, the file goes to the folder of taxpayer 7 and is named after the base
    // text alone; in the temp folder the name of the taxpayer is added.
    EXPECT_EQ(file, QDir(CartellaDocumentiSoggetto(ins.archivio, 7)).filePath("DELEGA.RTF"));
    ASSERT_EQ(documenti.recordCount(), 1);
    EXPECT_EQ(documenti["TIPO"].asInteger(), int(DocumentoRtf));
    EXPECT_TRUE(Unrtf(file).startsWith("La sottoscritta BIANCHI SRL, con sede legale in Torino"));
    // once more: the user declines to replace it; nothing is written or opened
    box.rispondi(Pulsante::Annulla);
    const qint64 prima = QFileInfo(file).size();
    EXPECT_EQ(ComponiLettera(ins.archivio, base, dati, 7, &documenti), QString());
    EXPECT_EQ(apri.aperti.size(), 1);
    EXPECT_EQ(QFileInfo(file).size(), prima);
}

TEST_F(ComponiLetteraTest, MalformedBaseTextIsAClearError)
{
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Replaces the base text from SetUp with a group that is never closed. The error must come
    // before any output, so the temp folder has to be empty afterwards.
    f.write("{\\rtf1 senza fine");
    f.close();
    DatiLettera dati{Rossi(), {}, {}, QDate()};
    try {
        ComponiLettera(ins.archivio, base, dati, 7, &documenti);
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_THAT(e.messaggio().toStdString(), ::testing::HasSubstr("non è un documento RTF valido"));
    }
    EXPECT_TRUE(QDir(ins.temp).entryList(QDir::Files).isEmpty());
}

TEST(Lettere, BaseTextsAreFilesSortedByName)
{
    test::InstallazioneProva ins;
    QDir d(ins.testi);
    // The extension counts in any case, so A.RTF and Delega.Rtf are listed and c.txt is not. The
    // expected order A, b, Delega ignores case; a plain character sort would put Delega before b.
    for (const char* n : {"b.rtf", "A.RTF", "c.txt", "Delega.Rtf"}) {
        QFile f(d.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name ends in .rtf must not be offered as a base text.
    d.mkdir("cartella.rtf");
    QStringList titoli;
    for (const TestoBase& t : ElencaTestiBase(ins.testi))
        titoli << t.titolo;
    EXPECT_THAT(titoli, ::testing::ElementsAre("A", "b", "Delega"));
}

} // namespace
