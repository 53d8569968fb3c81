/*
 * Runs the municipality maintenance routines against a scratch installation and checks what they
 * ask, store, write and return. A base fixture adds COMUNI and ALIQUOTE rows through short-lived
 * tables and keeps one long-lived COMUNI table, which is the one handed to the routines. Answers
 * to message boxes are scripted before a call, and captions are gathered by a callback, so a test
 * can check questions, visiting order and data together. Stored values are mostly read back
 * through newly opened tables. Derived fixtures add a second installation folder with older rates,
 * and a local server that plays the deliberation service.
 */
#include "core/ProgressBar.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Schema.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/ServerProduttoreFinto.h"
#include "support/StampaQString.h"
#include "tax/Aliquote.h"
#include "tax/CercaDelibera.h"
#include "tax/ManutenzioneComuni.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// A municipality of the fixture and its rate rows, each "CODICE.SUBCODICE ALIQUOTA2020 DETRAZIONI2020"
// with the description fixed by the kind, or "CODICE.SUBCODICE" only (no 2020 values).
class ManutenzioneTest : public ::testing::Test {
protected:
    // Encryption comes before any test adds rates, so every rate row goes through the encrypted
    // store.
    void SetUp() override
    {
        // the rates are their own encrypted store, as in an installation
        db::Database::encryptTable(ins.sistema, "ALIQUOTE", InstallazioneProva::Password);
        ApriTabella(comuni, ins.sistema, "", "COMUNI");
    }
    void TearDown() override { comuni.close(); }

    // Inserts a municipality and returns its id. The entries of altri become fields of the row and
    // win over the two defaults, which are filled in only for keys that are absent.
    qint64 comune(const QString& nome, const QString& codice, QVariantMap altri = {})
    {
        db::Table t;
        ApriTabella(t, ins.sistema, "", "COMUNI");
        t.append();
        t["COMUNE"] = nome;
        t["CODICE"] = codice;
        // The test is on the key, not on the value: passing CODICEISTAT as an empty text keeps it
        // empty, which is how a municipality without an ISTAT code is made.
        if (!altri.contains("CODICEISTAT"))
            altri["CODICEISTAT"] = "000001";
        if (!altri.contains("PROVINCIA"))
            altri["PROVINCIA"] = "RM";
        for (auto it = altri.begin(); it != altri.end(); ++it)
            t[it.key()] = it.value();
        t.post();
        // The row was posted through t, so the long-lived table has to be refreshed before a
        // routine walks it.
        comuni.refresh();
        return t.lastAutoInc();
    }
    // A 2020 value of zero means "leave the field unset": the row then has a null, not a stored 0.
    // The empty-rates tests depend on this.
    qint64 aliquota(qint64 idComune, const QString& descrizione, int codice, int subcodice, double aliquota2020 = 0,
                    double detrazioni2020 = 0)
    {
        db::Table a;
        ApriTabella(a, ins.sistema, "", "ALIQUOTE");
        a.append();
        a["IDCOMUNE"] = idComune;
        a["DESCRIZIONE"] = descrizione;
        a["CODICE"] = codice;
        a["SUBCODICE"] = subcodice;
        if (aliquota2020)
            a["ALIQUOTA2020"] = aliquota2020;
        if (detrazioni2020)
            a["DETRAZIONI2020"] = detrazioni2020;
        a.post();
        return a.lastAutoInc();
    }
    // "CODICE.SUBCODICE DESCRIZIONE ALIQUOTA2020" of each rate row of a municipality.
    QStringList righe(qint64 idComune)
    {
        db::Table a;
        ApriTabella(a, ins.sistema, "", "ALIQUOTE");
        // The same value at both ends of the range leaves only the rows of this municipality.
        a.setRange({idComune}, {idComune});
        QStringList l;
        for (a.first(); !a.eof(); a.next())
            l << QString("%1.%2 %3 %4").arg(a["CODICE"].asString(), a["SUBCODICE"].asString(), a["DESCRIZIONE"].asString(),
                                            a["ALIQUOTA2020"].asString());
        // Sorted as text, so expected lists do not depend on storage order: "5.2" comes before
        // "5.91" because '2' precedes '9'. Rates appear with a decimal comma, and a null rate
        // leaves a trailing blank.
        l.sort();
        return l;
    }
    // Reads through a newly opened table, so it shows what was stored and not the state of comuni.
    // An unknown id gives an invalid QVariant, which converts to false or 0.
    QVariant campoComune(qint64 id, const QString& campo)
    {
        db::Table t;
        ApriTabella(t, ins.sistema, "", "COMUNI");
        return t.locate("IDUNICO", id) ? t[campo].value() : QVariant();
    }
    // The callback captures the fixture and only appends, so captions of successive calls in one
    // test pile up in the same list.
    DidascaliaManutenzione registraDidascalie()
    {
        return [this](const QString& s) { didascalie << s; };
    }

    // Members are destroyed in reverse order, so the table goes before the installation whose
    // folder it was opened from.
    InstallazioneProva ins;
    ConMessaggiScriptati box;
    db::Table comuni;
    QStringList didascalie;
};

// Text expected on the 5.2 row that AppendiCanoneConcordato produces. It is compared as part of
// whole strings, so it must match to the letter.
const QString kConcordato = "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98";

// ---- Paths and settings ----

TEST(PercorsiManutenzione, SettingsOrTheFixedPathsAndTheDatasetTable)
{
    // A section without the two keys yields the fixed paths.
    const PercorsiManutenzione predefiniti = PercorsiManutenzione::DaImpostazioni(Impostazioni::CaricaDaTesto("[Installazione]\n"));
    EXPECT_EQ(predefiniti.fileComuni, "C:\\corvan\\cvnLocazioni\\SYSTEM\\comuni.cds");
    EXPECT_EQ(predefiniti.sistemaInstallazione, "C:\\corvan\\cvnIMU2021\\SYSTEM");
    const PercorsiManutenzione impostati = PercorsiManutenzione::DaImpostazioni(Impostazioni::CaricaDaTesto(
        "[Installazione]\nFileComuniLocazioni=/srv/locazioni/SYSTEM/comuni.cds\nCartellaSistemaInstallazione=/opt/imu/SYSTEM\n"));
    EXPECT_EQ(impostati.fileComuni, "/srv/locazioni/SYSTEM/comuni.cds");
    EXPECT_EQ(impostati.sistemaInstallazione, "/opt/imu/SYSTEM");

    // The folder is what precedes the last separator, slash or backslash; the table is the file
    // name in upper case without its extension. In "/srv/a.b/Elenco" the dot belongs to the folder
    // and must not be taken for an extension, and a bare file name gives an empty folder.
    struct Caso {
        const char* file;
        const char* cartella;
        const char* tabella;
    } casi[] = {
        {"C:\\corvan\\cvnLocazioni\\SYSTEM\\comuni.cds", "C:\\corvan\\cvnLocazioni\\SYSTEM", "COMUNI"},
        {"/srv/locazioni/SYSTEM/comuni.cds", "/srv/locazioni/SYSTEM", "COMUNI"},
        {"/srv/a.b/Elenco", "/srv/a.b", "ELENCO"},
        {"comuni.cds", "", "COMUNI"},
    };
    for (const Caso& c : casi) {
        QString cartella, tabella;
        TabellaDaFileDataset(c.file, cartella, tabella);
        EXPECT_EQ(cartella, c.cartella) << c.file;
        EXPECT_EQ(tabella, c.tabella) << c.file;
    }
    // SQL text needs a decimal point, no thousands separator and no padding zeros, unlike the
    // comma that asString gives for the same numbers.
    EXPECT_EQ(NumeroPerSQL(0.86), "0.86");
    EXPECT_EQ(NumeroPerSQL(200), "200");
    EXPECT_EQ(NumeroPerSQL(1234.5), "1234.5");
}

// ---- Municipalities synchronisation ----

TEST_F(ManutenzioneTest, SynchronisationCopiesSuppressionAppendsTheNewOnesAndListsThem)
{
    // The three starting flags (unset, set, set) meet true, true and false in the other table,
    // which covers setting, leaving and clearing SOPPRESSO.
    const qint64 roma = comune("ROMA", "H501");
    const qint64 milano = comune("MILANO", "F205", {{"SOPPRESSO", true}});
    const qint64 tivoli = comune("TIVOLI", "L182", {{"SOPPRESSO", true}});
    aliquota(roma, "ALTRI FABBRICATI", 1, 0, 1.06);

    // the sibling product's municipalities, in our table format beside its file name
    const QString cartella = ins.dir.sub("LOCAZIONI");
    // The layout differs from our COMUNI: the id field is ID and the key is the name. Rows of the
    // two tables are matched by CODICE.
    db::Database::forFolder(cartella)->createTable(db::TableBuilder("COMUNI")
                                                       .autoinc("ID")
                                                       .string("COMUNE", 60)
                                                       .string("PROVINCIA", 2)
                                                       .string("CAP", 5)
                                                       .string("CODICE", 4)
                                                       .boolean("SOPPRESSO")
                                                       .primary({"COMUNE"}));
    {
        // The inner block destroys this table before the synchronisation opens the same data.
        db::Table s(cartella, "COMUNI");
        s.open();
        struct Riga {
            const char* comune;
            const char* provincia;
            const char* cap;
            const char* codice;
            bool soppresso;
        } file[] = {
            {"ROMA", "RM", "00100", "H501", true},          // suppressed there: copied
            {"MILANO", "MI", "20100", "F205", true},        // the same: untouched
            {"TIVOLI", "RM", "00019", "L182", false},       // revived
            {"FONTE NUOVA", "RM", "00013", "M309", false},  // new
            {"SENZA CODICE", "RM", "00000", "", false},     // cannot be matched: skipped
            {"MAPPANO", "TO", "10079", "M316", true},       // new, suppressed flag not taken
        };
        for (const Riga& r : file) {
            s.append();
            s["COMUNE"] = r.comune;
            s["PROVINCIA"] = r.provincia;
            s["CAP"] = r.cap;
            s["CODICE"] = r.codice;
            s["SOPPRESSO"] = r.soppresso;
            s.post();
        }
    }
    // The path names a .cds dataset while the rows sit in a COMUNI table of that folder; the
    // routine has to get from one to the other, as in the TabellaDaFileDataset cases.
    const QString percorso = QDir(cartella).filePath("comuni.cds");

    // Answering No returns an empty list and writes nothing: ROMA keeps its unset flag although
    // the other table has it suppressed. Empty callbacks are accepted.
    box.rispondi(Pulsante::No);
    EXPECT_TRUE(SincronizzaComuni(ins.archivio, comuni, percorso, {}, {}).isEmpty());
    EXPECT_EQ(box.ultimo().testo, "La funzione sincronizza i comuni con il file CDS di Vantix Locazioni. Continuare?");
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::No);
    EXPECT_FALSE(campoComune(roma, "SOPPRESSO").toBool());

    // A marker text tells a clipboard that was never written from one that was set to an empty
    // text.
    QString appunti = "prima";
    box.rispondi(Pulsante::Si);
    const QStringList nuovi =
        SincronizzaComuni(ins.archivio, comuni, percorso, registraDidascalie(), [&](const QString& t) { appunti = t; });
    EXPECT_EQ(nuovi, QStringList({"FONTE NUOVA", "MAPPANO"}));
    EXPECT_EQ(appunti, "FONTE NUOVA\nMAPPANO");
    EXPECT_EQ(box.ultimo().testo,
              "Tabella dei comuni aggiornata. L'elenco dei nuovi comuni è displonibile nel blocco degli appunti.");
    EXPECT_TRUE(didascalie.contains("FONTE NUOVA"));
    EXPECT_TRUE(campoComune(roma, "SOPPRESSO").toBool());
    EXPECT_TRUE(campoComune(milano, "SOPPRESSO").toBool());
    EXPECT_FALSE(campoComune(tivoli, "SOPPRESSO").toBool());
    EXPECT_EQ(righe(roma).size(), 1) << "an existing municipality keeps its rates";

    db::Table c;
    // findKey searches on the active index, so the table is opened on the one by code. The later
    // search by name uses locate, which takes the field explicitly.
    ApriTabella(c, ins.sistema, "CodiceIndex", "COMUNI");
    ASSERT_TRUE(c.findKey({"M309"}));
    EXPECT_EQ(c["COMUNE"].asString(), "FONTE NUOVA");
    EXPECT_EQ(c["PROVINCIA"].asString(), "RM");
    EXPECT_EQ(c["CAP"].asString(), "00013");
    EXPECT_EQ(c["DELIBERA2021"].asInteger(), 0);
    EXPECT_FALSE(c["SOPPRESSO"].asBoolean());
    const qint64 fonte = c["IDUNICO"].asLargeInt();
    const QStringList predefinite = righe(fonte);
    // A new municipality also receives the nine state rate rows, the same number that
    // AppendiAliquoteStatali gives to one without rates.
    EXPECT_EQ(predefinite.size(), 9);
    EXPECT_TRUE(predefinite.contains("1.0 ALTRI FABBRICATI 0,86")) << predefinite.join('\n').toStdString();
    EXPECT_FALSE(c.locate("COMUNE", "SENZA CODICE"));
    // Three rows created here plus the two appended. The test does not refresh comuni after the
    // call, so the synchronisation must have done so.
    EXPECT_EQ(comuni.recordCount(), 5) << "the dialog's table sees the new rows";

    // nothing new the second time: the clipboard is left alone
    appunti = "prima";
    box.rispondi(Pulsante::Si);
    // M309 and M316 were appended by the first run and now match by code, so neither is reported
    // as new again.
    EXPECT_TRUE(SincronizzaComuni(ins.archivio, comuni, percorso, {}, [&](const QString& t) { appunti = t; }).isEmpty());
    EXPECT_EQ(box.ultimo().testo, "Tabella dei comuni aggiornata. Nessun nuovo comune.");
    EXPECT_EQ(appunti, "prima");

    // a file that is not there is an error, not an empty synchronisation
    box.rispondi(Pulsante::Si);
    // The folder exists but holds no COMUNI table.
    EXPECT_THROW(SincronizzaComuni(ins.archivio, comuni, QDir(ins.dir.sub("VUOTA")).filePath("comuni.cds"), {}, {}), Errore);
    box.rispondi(Pulsante::Si);
    EXPECT_THROW(SincronizzaComuni(ins.archivio, comuni, "C:\\corvan\\cvnLocazioni\\SYSTEM\\comuni.cds", {}, {}), Errore);
}

// ---- Swap and the state rates on the encrypted store ----

TEST_F(ManutenzioneTest, SwapAndStateRatesWriteBothStores)
{
    // ROMA starts with DELIBERA2021 set because that flag decides the swap below and is cleared by
    // it. FRANCIA, with province EE and no ISTAT code, gets no state rates.
    const qint64 roma = comune("ROMA", "H501", {{"DELIBERA2021", 1}});
    const qint64 milano = comune("MILANO", "F205");
    const qint64 estero = comune("FRANCIA", "Z110", {{"CODICEISTAT", ""}, {"PROVINCIA", "EE"}});
    box.rispondi(Pulsante::Si);
    EXPECT_TRUE(AppendiAliquoteStatali(ins.archivio, comuni));
    EXPECT_EQ(righe(roma).size(), 9);
    EXPECT_EQ(righe(milano).size(), 9);
    EXPECT_TRUE(righe(estero).isEmpty());

    db::Table a;
    ApriTabella(a, ins.sistema, "", "ALIQUOTE");
    // Every current rate becomes 1.0, a value different from the 0.86 in ALIQUOTA2020, so a moved
    // rate can be told from one left in place.
    for (a.first(); !a.eof(); a.next()) {
        a.edit();
        a["ALIQUOTA"] = 1.0;
        a.post();
    }
    box.rispondi(Pulsante::Si);
    // For ROMA, whose flag is 1, the current rate replaces the 2020 one: 0,86 becomes 1. MILANO
    // has no 2021 deliberation and keeps 0,86. ALIQUOTA is emptied in both cases, so the old
    // current value of MILANO is dropped.
    EXPECT_TRUE(SwapAliquote(ins.archivio, comuni, registraDidascalie()));
    EXPECT_TRUE(righe(roma).contains("1.0 ALTRI FABBRICATI 1"));
    EXPECT_TRUE(righe(milano).contains("1.0 ALTRI FABBRICATI 0,86"));
    EXPECT_EQ(campoComune(roma, "DELIBERA2021").toInt(), 0);
    // Municipalities are visited in name order, FRANCIA included although it has no rates.
    EXPECT_EQ(didascalie, QStringList({"FRANCIA", "MILANO", "ROMA"}));
    // This table was already open while the swap wrote through others, so it is refreshed before
    // its values are checked.
    a.refresh();
    for (a.first(); !a.eof(); a.next())
        EXPECT_TRUE(a["ALIQUOTA"].isNull());
}

// ---- Agreed-rent rows ----

TEST_F(ManutenzioneTest, AgreedRentRowRenamedOrCopiedByTheOrderOfTheKinds)
{
    struct Riga {
        int codice, subcodice;
        double aliquota2020;
    };
    // Each case lists the rate rows before the run and the sorted text of the rows expected after
    // it.
    struct Caso {
        const char* comune;
        QVariantMap campi;
        QList<Riga> prima;
        QStringList dopo;
    };
    const QString altri = "ALTRI FABBRICATI";
    // The first kind found in the order 5.42, 5.1, 5.0, 1.0 supplies the 5.2 row. A 5.42 row is
    // renamed in place, so three rows stay three; the others are copied and remain. With 5.0 at
    // 0.4 and 5.1 at 0.5, the new row gets 0,5 even though 5.0 was inserted first. With only 2.0
    // and 5.3 nothing is added, nor for a suppressed municipality or one without an ISTAT code.
    const QList<Caso> casi = {
        {"RENAMED 42 BEFORE 91", {}, {{5, 91, 0.7}, {5, 42, 0.6}, {1, 0, 1.06}},
         {"1.0 " + altri + " 1,06", "5.2 " + kConcordato + " 0,6", "5.91 TIPO 5.91 0,7"}},
        {"COPY OF 5.1 BEFORE 5.0", {}, {{5, 0, 0.4}, {5, 1, 0.5}, {1, 0, 1.06}},
         {"1.0 " + altri + " 1,06", "5.0 TIPO 5.0 0,4", "5.1 TIPO 5.1 0,5", "5.2 " + kConcordato + " 0,5"}},
        {"COPY OF 5.0", {}, {{5, 0, 0.4}}, {"5.0 TIPO 5.0 0,4", "5.2 " + kConcordato + " 0,4"}},
        {"COPY OF 1.0", {}, {{1, 0, 1.06}, {2, 0, 0.5}},
         {"1.0 " + altri + " 1,06", "2.0 TIPO 2.0 0,5", "5.2 " + kConcordato + " 1,06"}},
        {"NONE OF THOSE", {}, {{2, 0, 0.5}, {5, 3, 0.2}}, {"2.0 TIPO 2.0 0,5", "5.3 TIPO 5.3 0,2"}},
        {"SUPPRESSED", {{"SOPPRESSO", true}}, {{1, 0, 1.06}}, {"1.0 " + altri + " 1,06"}},
        {"NO ISTAT CODE", {{"CODICEISTAT", ""}}, {{1, 0, 1.06}}, {"1.0 " + altri + " 1,06"}},
    };
    QList<qint64> ids;
    int n = 0;
    for (const Caso& c : casi) {
        // The counter padded to three digits gives distinct four-character codes: A000, A001 and
        // so on.
        const qint64 id = comune(c.comune, QString("A%1").arg(n++, 3, 10, QChar('0')), c.campi);
        // Rows other than code 1 are described by their own numbers, so the expected text shows
        // whether a description was kept or replaced.
        for (const Riga& r : c.prima)
            aliquota(id, r.codice == 1 ? altri : QString("TIPO %1.%2").arg(r.codice).arg(r.subcodice), r.codice, r.subcodice,
                     r.aliquota2020);
        ids << id;
    }
    // One run covers all the cases together, so a rate carried over from one municipality to the
    // next would show up in the comparison.
    AppendiCanoneConcordato(ins.archivio, comuni, registraDidascalie());
    for (int i = 0; i < casi.size(); ++i)
        EXPECT_EQ(righe(ids[i]), casi[i].dopo) << casi[i].comune;
    EXPECT_FALSE(didascalie.contains("SUPPRESSED"));
    EXPECT_TRUE(box.messaggi().isEmpty()) << "the utility asks nothing";
}

// ---- Empty rates check ----

class CheckAliquoteTest : public ManutenzioneTest {
protected:
    void SetUp() override
    {
        ManutenzioneTest::SetUp();
        installazione = ins.dir.sub("INSTALLAZIONE");
        // This second ALIQUOTE stands for the installed one and holds 2015 values. It lies in its
        // own folder, apart from the store encrypted by the base fixture.
        db::Database::forFolder(installazione)->createTable(db::TableBuilder("ALIQUOTE")
                                                                .autoinc("IDUNICO")
                                                                .integer("IDCOMUNE")
                                                                .string("DESCRIZIONE", 150)
                                                                .real("ALIQUOTA2015")
                                                                .real("DETRAZIONI2015")
                                                                .primary({"IDCOMUNE"}));

        // None of ROMA's rows has a 2020 value, which makes it an empty municipality whose rates
        // are to be restored from the installation.
        roma = comune("ROMA", "H501");
        r1 = aliquota(roma, "ALTRI FABBRICATI", 1, 0);
        r2 = aliquota(roma, "ABITAZIONE PRINCIPALE", 2, 0);
        r3 = aliquota(roma, "TERRENI AGRICOLI", 9, 0);
        // MILANO has one 2020 rate, so it is not empty and its rows without a rate are judged one
        // by one. 4.7 and 4.8 lead to a question, 8.9 and 6.1 are deleted without asking, and 9.3
        // and 3.127 are kept.
        milano = comune("MILANO", "F205");
        m1 = aliquota(milano, "ALTRI FABBRICATI", 1, 0, 1.06);
        m2 = aliquota(milano, "NEGOZI", 4, 7);
        m3 = aliquota(milano, "FABBRICATI GRUPPO D", 8, 9);
        m4 = aliquota(milano, "TERRENI MONTANI", 9, 3);
        m5 = aliquota(milano, "CAT. C/1", 3, 127);
        m6 = aliquota(milano, "BOX", 6, 1);
        m7 = aliquota(milano, "UFFICI", 4, 8);
        // The suppressed and the foreign municipality each hold a 4.7 row, so visiting either by
        // mistake would raise an extra question.
        const qint64 soppresso = comune("CASTELLO", "C001", {{"SOPPRESSO", true}});
        aliquota(soppresso, "NEGOZI", 4, 7);
        const qint64 estero = comune("FRANCIA", "Z110", {{"PROVINCIA", "EE"}});
        aliquota(estero, "NEGOZI", 4, 7);

        // the installation's rows of ROMA by the same ids, with their 2015 values
        db::Table t(installazione, "ALIQUOTE");
        t.open();
        // Zeros are again left as nulls. r1 has a rate only, r2 a rate and a deduction, and r3
        // neither, so r3 must produce no statement.
        for (auto [id, aliquota2015, detrazioni2015] : {std::tuple{r1, 1.06, 0.0}, {r2, 0.5, 200.0}, {r3, 0.0, 0.0}}) {
            t.append();
            // The id is written explicitly although the field is an autoinc, because rows of the
            // two stores are paired by the same IDUNICO.
            t["IDUNICO"] = id;
            t["IDCOMUNE"] = roma;
            if (aliquota2015)
                t["ALIQUOTA2015"] = aliquota2015;
            if (detrazioni2015)
                t["DETRAZIONI2015"] = detrazioni2015;
            t.post();
        }
    }
    // The marker text separates a file that was not created from one that is empty, a difference
    // the stopped run relies on.
    QByteArray file(const char* nome)
    {
        QFile f(QDir(ins.temp).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
    }
    // Output files are compared byte for byte, so the Latin-1 encoding and the CR LF line ends are
    // part of what is checked.
    QByteArray riga(const QString& testo) { return testo.toLatin1() + "\r\n"; }
    QByteArray elimina(qint64 idComune, qint64 id)
    {
        return riga(QString("DELETE FROM ALIQUOTE WHERE IDCOMUNE=%1 AND IDUNICO=%2;").arg(idComune).arg(id));
    }

    QString installazione;
    qint64 roma = 0, milano = 0, r1 = 0, r2 = 0, r3 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0, m7 = 0;
};

TEST_F(CheckAliquoteTest, WritesTheUpdatesOfEmptyMunicipalitiesAndTheDeletionsOfUnknownRows)
{
    // One answer for 4.7 and one for 4.8. No lets the run go on and writes the deletion of that
    // row; Yes would stop everything.
    box.rispondi(Pulsante::No).rispondi(Pulsante::No);
    EXPECT_TRUE(CheckAliquoteVuote(ins.archivio, comuni, installazione, registraDidascalie()));
    ASSERT_EQ(box.messaggi().size(), 2) << "codes 6 and 8 are not asked about";
    EXPECT_EQ(box.messaggi()[0].testo, "NEGOZI\r\n4.7.") << "the full stop is the boxes' own";
    EXPECT_EQ(box.messaggi()[0].predefinito, Pulsante::No);
    EXPECT_EQ(box.messaggi()[1].testo, "UFFICI\r\n4.8.");

    // MILANO comes first in the name order
    const QByteArray atteso = elimina(milano, m2) + elimina(milano, m3) + elimina(milano, m6) + elimina(milano, m7)
        + riga(QString("UPDATE ALIQUOTE SET ALIQUOTA2020=1.06 WHERE IDCOMUNE=%1 AND IDUNICO=%2;").arg(roma).arg(r1))
        + riga(QString("UPDATE ALIQUOTE SET ALIQUOTA2020=0.5,DETRAZIONI2020=200 WHERE IDCOMUNE=%1 AND IDUNICO=%2;").arg(roma).arg(r2));
    // Deletions follow the order of insertion, not of the codes: 4.7, 8.9, 6.1, 4.8. The UPDATE of
    // r1 leaves DETRAZIONI2020 out because the installation has no deduction for it.
    EXPECT_EQ(file(FileAggiornamentoAliquoteQRY), atteso);
    // Only municipalities with restored rates are listed; MILANO, which had deletions alone, is
    // not.
    EXPECT_EQ(file(FileComuniQRY), QByteArray("ROMA\r\n"));
    EXPECT_EQ(didascalie, QStringList({"MILANO", "ROMA"}));

    // the statements are only written: the rates are as they were
    EXPECT_EQ(righe(milano).size(), 7);
    EXPECT_TRUE(righe(roma).contains("1.0 ALTRI FABBRICATI "));
}

TEST_F(CheckAliquoteTest, YesStopsTheRunAndAMissingInstallationIsAnError)
{
    // The first question concerns MILANO's 4.7 row, met before any other row to delete. Yes
    // therefore ends the run with false, with ROMA not reached and both files created but empty.
    box.rispondi(Pulsante::Si);
    EXPECT_FALSE(CheckAliquoteVuote(ins.archivio, comuni, installazione, {}));
    EXPECT_EQ(box.messaggi().size(), 1);
    EXPECT_EQ(file(FileAggiornamentoAliquoteQRY), QByteArray()) << "nothing was found before the stop";
    EXPECT_EQ(file(FileComuniQRY), QByteArray());

    EXPECT_THROW(CheckAliquoteVuote(ins.archivio, comuni, ins.dir.sub("ALTRA"), {}), Errore);
    EXPECT_THROW(CheckAliquoteVuote(ins.archivio, comuni, "C:\\corvan\\cvnIMU2021\\SYSTEM", {}), Errore);
}

// ---- Deliberations of every municipality ----

class DelibereTest : public ManutenzioneTest {
protected:
    // The lookup goes over HTTPS with the server's own CA file, the documents over plain HTTP. The
    // result page lists ROMA alone, whichever code is asked for, so a search for another
    // municipality gets an answer but no match.
    void SetUp() override
    {
        ManutenzioneTest::SetUp();
        ServizioDelibere servizio;
        servizio.indirizzo = server.indirizzoHttps();
        servizio.documenti = server.indirizzoHttp();
        servizio.fileCA = server.fileCA();
        servizio.tentativi = 1;
        // The service is a global setting, so it has to be replaced before a routine runs and put
        // back in TearDown.
        ImpostaServizioDelibere(servizio);
        // The link comes from the service's own 2021 prefix, and the same string is used in the
        // page and for the registered document, so the two cannot diverge.
        link = servizio.PrefissoDocumenti(2021) + "h501.pdf";
        server.impostaRisposta("/finanze2/dipartimentopolitichefiscali/fiscalitalocale/IUC_newDF/risultato.htm", 200,
                               ("<table><tr><td>ROMA (RM)</td><td>IMU</td><td><a href=\"" + link + "\">scarica</a></td></tr></table>").toUtf8());
        server.impostaRisposta(QUrl(link).path().toUtf8(), 200, pdf, "application/pdf");

        // ROMA and TIVOLI have no deliberation flag, MILANO has the 2020 one, and the last two are
        // a suppressed and a foreign municipality that are never asked for.
        roma = comune("ROMA", "H501");
        comune("MILANO", "F205", {{"DELIBERA2020", 1}});
        comune("TIVOLI", "L182");
        comune("CASTELLO", "C001", {{"SOPPRESSO", true}});
        comune("FRANCIA", "Z110", {{"PROVINCIA", "EE"}});
    }
    void TearDown() override
    {
        // Reset while the server still exists, so that later tests do not inherit an address that
        // no longer answers.
        ImpostaServizioDelibere({});
        ManutenzioneTest::TearDown();
    }
    // The codes asked for, in order.
    QStringList chiesti()
    {
        QStringList l;
        // Only the searches are POST requests, which leaves document downloads out. The
        // municipality code is the value of the first field of the form.
        for (const auto& r : server.richieste())
            if (r.metodo == "POST")
                l << QString::fromUtf8(LeggiModulo(r.corpo).value(0).second);
        return l;
    }
    // A folder that does not exist gives an empty list, so this also serves to check that nothing
    // was saved.
    QStringList salvati() { return QDir(ins.temp + "/DELIBERE").entryList(QDir::Files); }

    ServerProduttoreFinto server;
    QString link;
    const QByteArray pdf = "%PDF-1.4 delibera\n%%EOF\n";
    qint64 roma = 0;
};

TEST_F(DelibereTest, ImpostaAsksSilentlyForTheMunicipalitiesWithoutA2020Deliberation)
{
    // The result counts the deliberations found, not the searches made: two municipalities are
    // asked for and only ROMA has one.
    EXPECT_EQ(ImpostaDelibera2014(ins.archivio, comuni, registraDidascalie()), 1);
    EXPECT_EQ(chiesti(), QStringList({"H501", "L182"}));
    EXPECT_EQ(didascalie, QStringList({"ROMA", "TIVOLI"}));
    EXPECT_TRUE(box.messaggi().isEmpty());
    EXPECT_TRUE(salvati().isEmpty());
    EXPECT_EQ(campoComune(roma, "DELIBERA2021").toInt(), 0) << "the row is posted unchanged";
}

TEST_F(DelibereTest, DownloadSavesIntoDelibereAndTheAnswerWidensTheChoice)
{
    // No limits the run to municipalities without the 2020 flag. Yes adds MILANO, whose F205 comes
    // first because the visit follows the names.
    struct Caso {
        Pulsante risposta;
        QStringList codici;
    } casi[] = {{Pulsante::No, {"H501", "L182"}}, {Pulsante::Si, {"F205", "H501", "L182"}}};
    for (const Caso& c : casi) {
        // Requests and saved files are cleared for each answer, otherwise the second pass could
        // succeed on what the first one left.
        server.dimenticaRichieste();
        QDir(ins.temp + "/DELIBERE").removeRecursively();
        box.rispondi(c.risposta);
        EXPECT_EQ(DownloadDelibera2014(ins.archivio, comuni, {}), 1);
        EXPECT_EQ(box.ultimo().testo,
                  "Effettuare il download anche delle delibere dei comuni che hanno già deliberato per l'anno 2021?");
        EXPECT_EQ(chiesti(), c.codici);
        // The file is named after the municipality, not after the h501.pdf of the link.
        ASSERT_EQ(salvati(), QStringList{"ROMA.pdf"});
        QFile f(ins.temp + "/DELIBERE/ROMA.pdf");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), pdf);
    }
}

TEST_F(DelibereTest, TheProgressWindowStopsTheRun)
{
    struct Annulla : InterfacciaProgressBar {
        void Mostra(const QString&) override {}
        void Nascondi() override {}
        void ImpostaLavoro(const QString&) override {}
        void MostraPasso(int n, int) override { passo = n; }
        bool Annullato() override { return passo >= 5; }
        int passo = 0;
    } barra;
    ImpostaProgressBar(&barra);
    const int trovate = ImpostaDelibera2014(ins.archivio, comuni, {});
    // The registered pointer refers to a local object, so it is withdrawn before that object goes
    // out of scope.
    ImpostaProgressBar(nullptr);
    // A cancelled run still returns what it had found up to that point.
    EXPECT_EQ(trovate, 1);
    EXPECT_EQ(chiesti(), QStringList{"H501"}) << "stopped at the fifth row, TIVOLI";
}

} // namespace
