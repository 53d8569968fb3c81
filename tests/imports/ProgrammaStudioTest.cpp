/*
 * Tests the exchange with the tray program: asking it for taxpayers over a local socket, loading
 * the XML data packet it leaves in the temp folder, and copying taxpayers from a folder dropped on
 * the window. The three parts are tested apart: packets are built in memory by `Pacchetto`, the
 * tray is played by `ProgrammaStudioFinto`, and dropped folders are real databases made on the
 * spot. In use they follow each other: `Richiedi` sends the request, the answer signal says the
 * file is there, and `LeggiXMLQIRA` turns its rows into taxpayers or co-owners.
 */
#include "imports/ProgrammaStudio.h"

#include "core/Archivio.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/Schema.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/ProgrammaStudioFinto.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vx;
using namespace vx::imports;

namespace {

// The fields declared in the packet's metadata. A row may carry fewer of them, but an attribute
// not declared here would be dropped by the reader, so a new one in the sample rows must be added
// here as well.
const char* const CampiRisposta[] = {"COGNOME", "NOME",        "CODFIS",     "TIPOLOGIA", "LDIRES", "PDIRES",
                                     "CAPDIRES", "IDIRES",     "NCIVICO",    "NAZIONEDIRES", "PARTITAIVA", "LDINAS",
                                     "PDINAS",  "DDINAS",      "SESSO",      "SCIVILE",   "TELEFONO", "EMAIL"};

// The answer file as the tray writes it: a client data set's data packet.
QByteArray Pacchetto(const QList<QList<QPair<QString, QString>>>& righe)
{
    QByteArray x = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    // `DDINAS` alone is declared as a date, which makes the reader check and convert its value;
    // the others come through as texts.
    for (const char* c : CampiRisposta)
        x += QByteArray("<FIELD attrname=\"") + c + "\" fieldtype=\"" + (QByteArray(c) == "DDINAS" ? "date" : "string") + "\" WIDTH=\"100\"/>";
    x += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto& r : righe) {
        x += "<ROW RowState=\"4\"";
        // The values stand in double quotes, so quotes, ampersands and angle brackets are escaped
        // to keep the XML well formed.
        for (const auto& [campo, valore] : r)
            x += ' ' + campo.toUtf8() + "=\"" + valore.toHtmlEscaped().toUtf8() + '"';
        x += "/>";
    }
    x += "</ROWDATA></DATAPACKET>\n";
    return x;
}

// Towns are in mixed and lower case, and the country is written "Italia", so that the conversions
// made by the import show in the result.
const QList<QPair<QString, QString>> Rossi = {{"COGNOME", "ROSSI"},      {"NOME", "MARIO"},         {"CODFIS", "RSSMRA80A01H501U"},
                                              {"TIPOLOGIA", "PERSONA FISICA"}, {"LDIRES", "Forlì"}, {"PDIRES", "FC"},
                                              {"CAPDIRES", "47121"},     {"IDIRES", "VIA ROMA"},    {"NCIVICO", "12/A"},
                                              {"NAZIONEDIRES", "Italia"}, {"LDINAS", "roma"},        {"PDINAS", "RM"},
                                              {"DDINAS", "19800101"},    {"SESSO", "M"},            {"SCIVILE", "CONIUGATO"},
                                              {"TELEFONO", "0543 1234"}, {"EMAIL", "m.rossi@example.it"}};
// Has neither tax code nor address: such a row must still be accepted, and a foreign country must
// keep its name.
const QList<QPair<QString, QString>> Dupont = {{"COGNOME", "DUPONT"}, {"NOME", "JEAN"}, {"TIPOLOGIA", "PERSONA FISICA"},
                                               {"NAZIONEDIRES", "Francia"}};
// Carries a birth town and a sex although it is a firm, to check that the import leaves them out.
const QList<QPair<QString, QString>> Bianchi = {{"COGNOME", "BIANCHI SRL"}, {"TIPOLOGIA", "PERSONA GIURIDICA"},
                                                {"LDIRES", "milano"},      {"PDIRES", "MI"},
                                                {"CAPDIRES", "20121"},     {"IDIRES", "CORSO COMO"},
                                                {"NCIVICO", "3"},          {"NAZIONEDIRES", "Italia"},
                                                {"PARTITAIVA", "01234567890"}, {"LDINAS", "torino"},
                                                {"SESSO", "M"}};

// Gives each test a fresh installation with the two target tables open. The tables are passed to
// the import already open, so a test reads the result through the same cursor the import wrote
// with.
class ArchivioQIRA : public ::testing::Test {
protected:
    ArchivioQIRA()
    {
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        inst.archivio.apri(contitolari, Cartella::Dati, "CONTITOLARI");
    }
    // Returns void because `ASSERT_TRUE` needs it. The file is closed when the function ends, so
    // its content is on disk before the import reads it.
    void ScriviRisposta(const QByteArray& xml)
    {
        QFile f(QDir(inst.temp).filePath(FileRispostaQIRA));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // Leaves the cursor past the last row, so a test that goes on reading fields has to call
    // `first()` again.
    QStringList Cognomi()
    {
        QStringList c;
        for (soggetti.first(); !soggetti.eof(); soggetti.next())
            c << soggetti["COGNOME-RAGSOC"].asString();
        return c;
    }
    // Declared before the tables, which are therefore destroyed first, while their archive still
    // exists.
    test::InstallazioneProva inst;
    db::Table soggetti, contitolari;
};

} // namespace

TEST_F(ArchivioQIRA, PersonsAndFirmsBecomeTaxpayersByTheirKind)
{
    ScriviRisposta(Pacchetto({Rossi, Dupont, Bianchi}));
    // With `false` the rows go to the taxpayers and the declaration id is not used, hence 0. The
    // result is the number of rows added.
    EXPECT_EQ(LeggiXMLQIRA(inst.temp, false, soggetti, contitolari, 0), 3);
    EXPECT_TRUE(QFileInfo::exists(QDir(inst.temp).filePath(FileRispostaQIRA))); // the file stays
    ASSERT_EQ(Cognomi(), (QStringList{"ROSSI", "DUPONT", "BIANCHI SRL"}));

    soggetti.first();
    // Towns go to upper case for the plain letters alone: "Forlì" becomes "FORLì", the accented
    // letter staying as it was. For a person the country "Italia" becomes "italiana", and 19800101
    // becomes a date. `QVariant()` stands for a field left null.
    const QList<QPair<const char*, QVariant>> rossi = {
        {"NATURA", "PERSONA FISICA"}, {"NOME", "MARIO"},          {"CODFIS", "RSSMRA80A01H501U"}, {"LDIRES", "FORLì"},
        {"PDIRES", "FC"},             {"CAPDIRES", "47121"},      {"IDIRES", "VIA ROMA"},         {"NCIVICODIRES", "12/A"},
        {"NAZIONEDIRES", "italiana"}, {"LDINAS", "ROMA"},         {"PDINAS", "RM"},               {"DDINAS", QDate(1980, 1, 1)},
        {"SESSO", "M"},               {"SCIVILE", "CONIUGATO"},   {"TELEFONO", "0543 1234"},      {"EMAIL", "m.rossi@example.it"},
        {"LSEDELEG", QVariant()},     {"PIVA", QVariant()}};
    for (const auto& [campo, atteso] : rossi)
        EXPECT_EQ(soggetti[campo].value(), atteso) << campo;

    soggetti.next();
    EXPECT_EQ(soggetti["NAZIONEDIRES"].asString(), "Francia");

    soggetti.next();
    // For a firm the residence attributes fill the registered office fields (`LDIRES` goes to
    // `LSEDELEG`, and so on) and the residence stays null. The country is kept as "Italia",
    // without the change made for persons.
    const QList<QPair<const char*, QVariant>> bianchi = {
        {"NATURA", "PERSONA GIURIDICA"}, {"LSEDELEG", "MILANO"}, {"PSEDELEG", "MI"},     {"CAPSEDELEG", "20121"},
        {"ISEDELEG", "CORSO COMO"},      {"NCIVICOSEDELEG", "3"}, {"NAZIONESEDELEG", "Italia"}, {"PIVA", "01234567890"},
        {"LDIRES", QVariant()},          {"NAZIONEDIRES", QVariant()}, {"LDINAS", QVariant()}, {"SESSO", QVariant()}};
    for (const auto& [campo, atteso] : bianchi)
        EXPECT_EQ(soggetti[campo].value(), atteso) << campo;
}

TEST_F(ArchivioQIRA, PersonsWithoutCountryAreItalianAndLongTextsAreCut)
{
    // The three rows give the country in capitals, not at all, and in small letters; all must end
    // up as "italiana". The first also has a surname of 150 characters for a field of 100, which
    // must be shortened and not refused.
    ScriviRisposta(Pacchetto({{{"COGNOME", QString(150, 'X')}, {"TIPOLOGIA", "PERSONA FISICA"}, {"NAZIONEDIRES", "ITALIA"}},
                              {{"COGNOME", "VERDI"}, {"TIPOLOGIA", "PERSONA FISICA"}},
                              {{"COGNOME", "NERI"}, {"TIPOLOGIA", "PERSONA FISICA"}, {"NAZIONEDIRES", "italia"}}}));
    ASSERT_EQ(LeggiXMLQIRA(inst.temp, false, soggetti, contitolari, 0), 3);
    soggetti.first();
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), QString(100, 'X'));
    for (; !soggetti.eof(); soggetti.next())
        EXPECT_EQ(soggetti["NAZIONEDIRES"].asString(), "italiana");
}

TEST_F(ArchivioQIRA, CoOwnersJoinTheDeclarationInOrderOfTheirIds)
{
    ScriviRisposta(Pacchetto({Rossi, Bianchi}));
    // The file is there, so the result is 0 and not the -1 that stands for a missing file.
    EXPECT_EQ(LeggiXMLQIRA(inst.temp, true, soggetti, contitolari, 0), 0); // no declaration: nothing
    EXPECT_EQ(LeggiXMLQIRA(inst.temp, true, soggetti, contitolari, 7), 2);
    EXPECT_TRUE(soggetti.isEmpty());
    ASSERT_EQ(contitolari.recordCount(), 2);
    for (contitolari.first(); !contitolari.eof(); contitolari.next()) {
        EXPECT_EQ(contitolari["IDDICHIARAZIONE"].asLargeInt(), 7);
        // The order number repeats the new id, so the co-owners are listed as they were added.
        EXPECT_EQ(contitolari["ORDINE"].asLargeInt(), contitolari["IDUNICO"].asLargeInt());
    }
    contitolari.first();
    const QList<QPair<const char*, QVariant>> rossi = {
        {"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"},    {"CODFIS", "RSSMRA80A01H501U"}, {"LDIRES", "FORLì"},
        {"PDIRES", "FC"},            {"CAPDIRES", "47121"}, {"IDIRES", "VIA ROMA"},         {"NCIVICODIRES", "12/A"},
        {"LDINAS", "ROMA"},          {"PDINAS", "RM"},      {"DDINAS", QDate(1980, 1, 1)},  {"SESSO", "M"}};
    for (const auto& [campo, atteso] : rossi)
        EXPECT_EQ(contitolari[campo].value(), atteso) << campo;
    // Unlike a taxpayer, a co-owner has one set of address fields for persons and firms, so
    // BIANCHI SRL's town is looked for in `LDIRES`.
    contitolari.next();
    EXPECT_EQ(contitolari["LDIRES"].asString(), "MILANO"); // a firm's town too goes to the residence
}

// The packet is read whole before the first row is written, so an error in it leaves the tables as
// they were.
TEST_F(ArchivioQIRA, NoFileDoesNothingAndAFileThatDoesNotLoadWritesNothing)
{
    EXPECT_EQ(LeggiXMLQIRA(inst.temp, false, soggetti, contitolari, 0), -1);
    // Just ROSSI's date is wrong, yet BIANCHI SRL must not be added either.
    QByteArray rotto = Pacchetto({Rossi, Bianchi});
    rotto.replace("19800101", "19801301"); // no 13th month
    ScriviRisposta(rotto);
    EXPECT_THROW(LeggiXMLQIRA(inst.temp, false, soggetti, contitolari, 0), ErrorePacchettoDati);
    // 300 bytes end inside the list of fields, so the XML stops before any row.
    ScriviRisposta(Pacchetto({Rossi}).left(300));
    EXPECT_THROW(LeggiXMLQIRA(inst.temp, false, soggetti, contitolari, 0), ErrorePacchettoDati);
    EXPECT_TRUE(soggetti.isEmpty());
    // The import must give the table's controls back also when it leaves by an exception, or the
    // views bound to it would stay frozen.
    EXPECT_FALSE(soggetti.controlsDisabled());
}

TEST(PacchettoDati, HostileOrMalformedPacketsAreRefused)
{
    // The start and end of a small packet with one text field. Most cases put a single deviation
    // between or around them, so that the refusal has one cause.
    const QByteArray testa = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"COGNOME\" fieldtype=\"string\"/>"
                             "</FIELDS></METADATA><ROWDATA>";
    const QByteArray coda = "</ROWDATA></DATAPACKET>";
    // Besides broken XML these cover the packet's own rules: field names must be present and
    // differ by more than case ("A" and "a" clash), a date needs its full eight digits, a second
    // metadata block or a foreign element among the rows is an error, and so is an encoding the
    // reader does not know. A document type declaration is refused even if no entity is used.
    const QByteArray casi[] = {
        // entities of a document type declaration, inside or outside the file
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x \"ROSSI\">]>" + testa + "<ROW COGNOME=\"&x;\"/>" + coda,
        "<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"file:///etc/passwd\">" + testa + coda,
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + testa + "<ROW COGNOME=\"&x;\"/>" + coda,
        testa + "<ROW COGNOME=\"&undefined;\"/>" + coda,
        // other shapes
        "", "not xml", "<OTHER/>", testa, testa + "<ROW COGNOME=\"A\">" + coda,
        "<DATAPACKET><ROWDATA><ROW COGNOME=\"A\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"a\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS></METADATA><ROWDATA><ROW D=\"2021\"/>"
        "</ROWDATA></DATAPACKET>",
        testa + "<ROW COGNOME=\"A\"/>" + coda + "<DATAPACKET/>",
        testa + "<OTHER/>" + coda,
        "<DATAPACKET><METADATA/><METADATA/></DATAPACKET>",
        "<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?>" + testa + coda,
    };
    for (const QByteArray& x : casi)
        EXPECT_THROW(LeggiPacchettoDati(x), ErrorePacchettoDati) << x.constData();

    // Filled with blanks, which are legal between rows, so the size is the sole reason for the
    // refusal. The loop ends with the first step that takes the packet past the limit.
    QByteArray grande = testa;
    while (grande.size() <= MassimaDimensionePacchetto)
        grande += QByteArray(1024 * 1024, ' ');
    EXPECT_THROW(LeggiPacchettoDati(grande + coda), ErrorePacchettoDati);
    QByteArray molte = testa;
    // `<=` makes one row more than the limit. The rows are empty to keep the packet small for
    // their number.
    for (int i = 0; i <= MassimeRighePacchetto; ++i)
        molte += "<ROW/>";
    EXPECT_THROW(LeggiPacchettoDati(molte + coda), ErrorePacchettoDati);
}

TEST(PacchettoDati, ValuesByFieldTypeInTheDeclaredEncoding)
{
    // The name is encoded in the declared code page, where the accented letter is a single byte;
    // read as UTF-8 it would not come out right. The escaped ampersand must come back as a plain
    // one.
    const QByteArray x = "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>"
                         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                         "<FIELD attrname=\"COGNOME\" fieldtype=\"string\" WIDTH=\"50\"/>"
                         "<FIELD attrname=\"DDINAS\" fieldtype=\"date\"/>"
                         "<FIELD attrname=\"AGGIORNATO\" fieldtype=\"dateTime\"/>"
                         "</FIELDS><PARAMS LCID=\"1040\"/></METADATA><ROWDATA>"
                         "<ROW COGNOME=\"" + cp1252::codifica(QString::fromUtf8("NICOLÒ &amp; C.")) +
                         "\" DDINAS=\"20210228\" AGGIORNATO=\"20210301T10:20:30000\" ALTRO=\"x\"/>"
                         "<ROW/></ROWDATA></DATAPACKET>";
    const PacchettoDati p = LeggiPacchettoDati(x);
    ASSERT_EQ(p.campi.size(), 3u);
    EXPECT_EQ(p.campi[1].tipo, "date");
    ASSERT_EQ(p.righe.size(), 2u);
    EXPECT_EQ(p.righe[0].value("COGNOME").toString(), QString::fromUtf8("NICOLÒ & C."));
    EXPECT_EQ(p.righe[0].value("DDINAS").toDate(), QDate(2021, 2, 28));
    // The last part of the time is seconds and milliseconds run together: 30000 is 30 seconds and
    // 000 milliseconds.
    EXPECT_EQ(p.righe[0].value("AGGIORNATO").toDateTime(), QDateTime(QDate(2021, 3, 1), QTime(10, 20, 30)));
    EXPECT_FALSE(p.righe[0].contains("ALTRO")); // not a field of the packet
    // A row without attributes is kept and counted, but holds no keys: a missing attribute is
    // absent from the row, not stored as an empty value.
    EXPECT_TRUE(p.righe[1].isEmpty());
}

TEST(VersioneQIRA, ComparedPartByPart)
{
    struct Caso {
        const char* testo;
        bool letta;
        bool sufficiente;
    };
    const Caso casi[] = {{"1.0.9.0", true, true},   {"1.1.0.0", true, true},    {"1.0.8.5", true, false}, {"1.0.10.0", true, true},
                         {"2.0.0.0", true, true},   {"0.9.9.9", true, false},   {"1.0.9", false, false},  {"1.0.9.0.1", false, false},
                         {"versione", false, false}, {"", false, false}};
    for (const Caso& c : casi) {
        // A new object for each case, so that a text that cannot be read is judged by the default
        // version and not by the one read before it.
        VersioneQIRA v;
        EXPECT_EQ(v.leggi(c.testo), c.letta) << c.testo;
        EXPECT_EQ(v.almeno(VersioneMinimaQIRA), c.sufficiente) << c.testo; // unread: 1.0.8.1
    }
}

// ---- The link with the tray, played by the peer double ----

namespace {

// Connects a real `CollegamentoQIRA` to a double of the tray inside this same process. The
// environment variable set here decides where the socket is, so it must be in place before
// `PercorsoSocketQIRA()` is called or a double is created.
class LinkQIRA : public ::testing::Test {
protected:
    LinkQIRA()
    {
        // a runtime folder of this test only: the socket's name is the same for every test
        runtime = dir.sub("runtime");
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        // Kept to be restored in the destructor, since the environment belongs to the whole
        // process and later tests read it too.
        vecchioRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        temp = dir.sub("temp");
        // Counts the answers the link reports. The tests compare this number, because an answer
        // reported twice would load the same file twice.
        collegamento.ImpostaRisposta([this] { ++risposte; });
    }
    ~LinkQIRA() override
    {
        // Closed first, while the counter used by its callback and the socket's folder still
        // exist.
        collegamento.Chiudi();
        // A null value means the variable was not set before, so it is removed again instead of
        // being left empty.
        if (vecchioRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", vecchioRuntime);
    }
    // The double runs in this process, so the program at the other end of the socket is the test
    // itself. Its name must be passed to `Richiedi` for the peer to be accepted as the tray.
    static QString QuestoProgramma() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }
    // Runs the event loop until `n` answers arrived or a second went by.
    void AttendiRisposte(int n, int ms = 1000)
    {
        QElapsedTimer t;
        t.start();
        // Events are processed in short slices, because the link reports its answers from the
        // event loop and sleeping would hold them back.
        while (risposte < n && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The tray's requests once `n` arrived or `ms` went by.
    static QStringList Richieste(const test::ProgrammaStudioFinto& tray, int n, int ms = 1000)
    {
        // If no request is expected, the whole of `ms` goes by before the list is returned, which
        // gives a wrongly sent one the time to arrive.
        QElapsedTimer t;
        t.start();
        while (tray.richieste().size() < n && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return tray.richieste();
    }
    // Declared first and so destroyed last: the folders outlive the link that uses them.
    test::TempDir dir;
    QString runtime, temp;
    QByteArray vecchioRuntime;
    CollegamentoQIRA collegamento;
    int risposte = 0;
};

} // namespace

TEST_F(LinkQIRA, TheRequestNamesUsAndTempPathAndItsAnswerCountsOnce)
{
    test::ProgrammaStudioFinto::Comportamento c;
    c.xml = Pacchetto({Rossi});
    c.rispostaPrimaDellaRichiesta = true; // unsolicited: before any request
    c.risposteInPiu = 2;                  // late: after the answer
    test::ProgrammaStudioFinto tray(c, PercorsoSocketQIRA());
    ASSERT_TRUE(tray.inAscolto());
    EXPECT_TRUE(PercorsoSocketQIRA().startsWith(runtime + "/qirastudio-"));

    // `Inviata` means that the request has gone out; the answer arrives later through the
    // callback.
    ASSERT_EQ(collegamento.Richiedi(QuestoProgramma(), temp), CollegamentoQIRA::Esito::Inviata);
    // The version comes from the double's greeting, read before the request is sent; `minore` is
    // the second part and `rilascio` the third.
    EXPECT_EQ(collegamento.versione().minore, 0);
    EXPECT_EQ(collegamento.versione().rilascio, 9);
    // Waits for three although one is expected, so the full half second passes and the extra
    // answers have their chance to be counted.
    AttendiRisposte(3, 500);
    EXPECT_EQ(risposte, 1);
    EXPECT_FALSE(collegamento.inAttesa());
    // A single request on one line: the number, this process's id and the temp folder, separated
    // by blanks.
    EXPECT_EQ(tray.richieste(), QStringList{QString("32771 %1 %2").arg(QCoreApplication::applicationPid()).arg(temp)});
    EXPECT_TRUE(QFileInfo::exists(QDir(temp).filePath(FileRispostaQIRA)));

    tray.inviaRisposta(); // much later
    AttendiRisposte(2, 300);
    // Nothing was being waited for any more, so the late answer must not reach the callback.
    EXPECT_EQ(risposte, 1);

    // a new request waits for its own answer
    ASSERT_EQ(collegamento.Richiedi(QuestoProgramma(), temp), CollegamentoQIRA::Esito::Inviata);
    AttendiRisposte(2);
    EXPECT_EQ(risposte, 2);
    EXPECT_FALSE(collegamento.errore());
}

TEST_F(LinkQIRA, NothingIsSentToATrayMissingTooOldOrOpenToOthers)
{
    // The double's greeting and socket permissions for one case, and whether a request may go out.
    // `nome` just labels a failure.
    struct Caso {
        const char* nome;
        QByteArray saluto;
        bool accessoATutti;
        bool inviata;
    };
    const Caso casi[] = {
        {"1.0.9.0", "QIRA 1.0.9.0\n", false, true},     {"1.1.0.0", "QIRA 1.1.0.0\n", false, true},
        {"1.0.8.5", "QIRA 1.0.8.5\n", false, false},    {"no version told", "", false, false},
        {"another greeting", "HELLO 1.0.9.0\n", false, false}, {"socket open to all", "QIRA 1.0.9.0\n", true, false},
    };
    for (const Caso& caso : casi) {
        test::ProgrammaStudioFinto::Comportamento c;
        c.saluto = caso.saluto;
        c.accessoATutti = caso.accessoATutti;
        // The double keeps silent after a request, so that `inAttesa()` can still be seen as true
        // for the cases that send one.
        c.rispondi = false;
        test::ProgrammaStudioFinto tray(c, PercorsoSocketQIRA());
        ASSERT_TRUE(tray.inAscolto()) << caso.nome;
        const auto esito = collegamento.Richiedi(QuestoProgramma(), temp, 300);
        EXPECT_EQ(esito == CollegamentoQIRA::Esito::Inviata, caso.inviata) << caso.nome;
        // Up to a second is allowed for a request that must arrive, but 100 ms for one that must
        // not, as that wait runs to its end.
        EXPECT_EQ(Richieste(tray, 1, caso.inviata ? 1000 : 100).size(), caso.inviata ? 1 : 0) << caso.nome;
        // The same link serves all cases, and the second leaves it waiting. The third expects
        // false, so a call that sends nothing must also end the wait of an earlier one.
        EXPECT_EQ(collegamento.inAttesa(), caso.inviata) << caso.nome;
    }
    // This double would be accepted, but no running program has the name asked for, so the link
    // must stop without sending.
    test::ProgrammaStudioFinto tray({}, PercorsoSocketQIRA());
    EXPECT_EQ(collegamento.Richiedi("QIRASTUDIOSYSTRAY-NONE.EXE", temp, 300), CollegamentoQIRA::Esito::NonDisponibile);
    EXPECT_TRUE(Richieste(tray, 1, 100).isEmpty());
}

TEST_F(LinkQIRA, NoTrayListeningIsNotAvailable)
{
    // The runtime folder is new and no double was created, so there is no socket to connect to.
    EXPECT_EQ(collegamento.Richiedi(QuestoProgramma(), temp, 300), CollegamentoQIRA::Esito::NonDisponibile);
    EXPECT_FALSE(collegamento.inAttesa());
}

TEST_F(LinkQIRA, APeerThatIsNotTheTrayFoundGetsNoRequest)
{
    // the tray executable runs, but the socket is served by another program (this one)
    const QString eseguibile = dir.file("QIRASTUDIOSYSTRAY.EXE");
    // A copy of a harmless system program under the tray's name, so that a process with that name
    // can be found running.
    ASSERT_TRUE(QFile::copy("/bin/sleep", eseguibile));
    QFile::setPermissions(eseguibile, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcess processo;
    // Sleeps 30 seconds, longer than the test needs, and is killed below.
    processo.start(eseguibile, {"30"});
    ASSERT_TRUE(processo.waitForStarted());
    test::ProgrammaStudioFinto tray({}, PercorsoSocketQIRA());
    EXPECT_EQ(collegamento.Richiedi("qirastudiosystray.exe", temp, 300), CollegamentoQIRA::Esito::NonDisponibile);
    EXPECT_TRUE(Richieste(tray, 1, 100).isEmpty());
    processo.kill();
    // Waits for the process to be gone before the fixture removes the folder that holds its
    // executable.
    processo.waitForFinished();
}

// ---- Taxpayers dropped in the format "CorvaneDrag" ----

TEST(TrascinamentoQIRA, OnlyTwoLinesFromAnotherProgramNamingAnExistingLocalFolder)
{
    test::TempDir dir;
    const QString cartella = dir.sub("copia");
    const QString file = dir.file("file.txt");
    QFile(file).open(QIODevice::WriteOnly);
    // The function returns the canonical path, which can differ from the one dropped if the temp
    // folder is reached through a symbolic link.
    const QString canonica = QFileInfo(cartella).canonicalFilePath();
    struct Caso {
        QString testo;
        QString attesa;
    };
    // The text is split at CR LF and empty pieces are dropped; exactly two must remain, a window
    // handle and a folder. The handle is read up to the first character that does not fit, so
    // "77.9" counts as 77, this program's own, and is refused, while "4242abc" counts as 4242 and
    // passes.
    const Caso casi[] = {
        {"4242\r\n" + cartella, canonica},
        {"\r\n4242\r\n\r\n" + cartella + "\r\n", canonica}, // empty pieces dropped
        {"4242abc\r\n" + cartella, canonica},              // the handle read leniently
        {"abc\r\n" + cartella, canonica},                  // no number: 0
        {"77\r\n" + cartella, ""},                          // from this program
        {"77.9\r\n" + cartella, ""},
        {"4242\r\n" + cartella + "\r\nmore", ""},
        {cartella, ""},
        {"4242\n" + cartella, ""}, // one piece: lines end with CR LF
        {"4242\r\n" + dir.file("missing"), ""},
        {"4242\r\n" + file, ""},
        {"4242\r\ncopia", ""}, // not an absolute path
        {"4242\r\nfile://" + cartella, ""},
        {"4242\r\nsmb://server/share", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CartellaTrascinata(c.testo, 77), c.attesa) << c.testo.toStdString();
}

TEST(TrascinamentoQIRA, TheFoldersTableIsCopiedWithTownsInUpperCaseAndLeftUntouched)
{
    test::InstallazioneProva inst;
    test::TempDir dir;
    const QString cartella = dir.sub("copia");
    db::Table soggetti;
    inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
    // A folder without a database is not an error: nothing is copied and the result is 0.
    EXPECT_EQ(CopiaSoggettiTrascinati(cartella, soggetti), 0); // no database

    {
        // Creates a database that lacks the expected table. The block ends the use of the
        // connection before the copy looks at the folder.
        auto db = db::Database::forFolder(cartella);
        db->createTable(db::TableBuilder("ALTRA").autoinc("IDUNICO").build());
    }
    EXPECT_EQ(CopiaSoggettiTrascinati(cartella, soggetti), 0); // no such table

    {
        auto db = db::Database::forFolder(cartella);
        // Holds some of the taxpayers' fields plus `CAMPOESTRANEO`, which must not stop the copy:
        // fields are matched by name, not by position.
        db->createTable(db::TableBuilder(TabellaCopiaQIRA)
                            .autoinc("IDUNICO")
                            .string("COGNOME-RAGSOC", 100)
                            .string("NATURA", 20)
                            .string("LDINAS", 60)
                            .string("LDIRES", 60)
                            .string("LSEDELEG", 60)
                            .string("CAMPOESTRANEO", 10)
                            .date("DDINAS")
                            .build());
        db::Table t(cartella, TabellaCopiaQIRA);
        t.open();
        // Both rows are written in one transaction, and nothing is kept unless `commit` is
        // reached.
        db::Transaction tx(db);
        for (const char* nome : {"ROSSI", "BIANCHI SRL"}) {
            t.append();
            t["COGNOME-RAGSOC"] = nome;
            t["LDINAS"] = "forlì";
            t["LDIRES"] = "roma";
            t["LSEDELEG"] = "milano";
            t["CAMPOESTRANEO"] = "x";
            t["DDINAS"] = QDate(1980, 1, 1);
            t.post();
        }
        tx.commit();
    }
    // Closes the writing connections before the fingerprint is taken, so a later change to the
    // file can come from the copy alone.
    db::Database::closeAll();
    const QString file = QDir(cartella).filePath(db::Database::NomeFile);
    // Reads the file anew at each call, so the same function serves for before and after.
    const auto impronta = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray prima = impronta();
    const QDateTime modificato = QFileInfo(file).lastModified();
    const QStringList primaFile = QDir(cartella).entryList(QDir::Files);

    // An existing row takes the first id, so the copied ones must get ids above 1. It also shows
    // that the copy adds to the table and does not replace it.
    soggetti.append();
    soggetti["COGNOME-RAGSOC"] = "GIÀ PRESENTE";
    soggetti.post();
    EXPECT_EQ(CopiaSoggettiTrascinati(cartella, soggetti), 2);
    ASSERT_EQ(soggetti.recordCount(), 3);
    soggetti.first();
    soggetti.next();
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "ROSSI");
    EXPECT_GT(soggetti["IDUNICO"].asLargeInt(), 1); // a new id, not the source's
    // The same upper-casing as for the answer file: plain letters change, the accented one does
    // not.
    EXPECT_EQ(soggetti["LDINAS"].asString(), "FORLì");
    EXPECT_EQ(soggetti["LDIRES"].asString(), "ROMA");
    EXPECT_EQ(soggetti["LSEDELEG"].asString(), "MILANO");
    EXPECT_EQ(soggetti["DDINAS"].asDate(), QDate(1980, 1, 1));
    soggetti.next();
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "BIANCHI SRL");

    // Same bytes, same time and same list of files: the dropped folder belongs to another program,
    // and the copy may not leave even a journal in it.
    EXPECT_EQ(impronta(), prima);
    EXPECT_EQ(QFileInfo(file).lastModified(), modificato);
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files), primaFile);
}
