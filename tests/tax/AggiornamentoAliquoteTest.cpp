/*
 * Tests how municipal rates files change the COMUNI and ALIQUOTE tables of a scratch installation,
 * in bulk from the web or a folder, and one municipality at a time. A bulk test posts its starting
 * rows through the fixture, puts files on the server double or on disk, then runs search, match
 * and update in that order, since the match works on the items found and the update on the ticked
 * ones. Results are read back through newly opened tables, so a check sees what was stored. The
 * single update gets scripted answers to its question.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Cp1252.h"
#include "services/ServerProduttore.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/ServerProduttoreFinto.h"
#include "tax/AggiornamentoAliquote.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::ServerProduttoreFinto;

namespace {

// One ALIQUOTE row as the tests write and compare it. The tests fill it by position in braces, so
// the order of the members must not change. An invalid QVariant stands for an empty rate, which
// keeps "no value" apart from 0.
struct Riga {
    QString desc;
    QVariant aliquota, detrazioni, aliquota2020;
    bool qs = false, sistema = false;
    QString note;
    int codice = 0, sub = 0;
};

// A small installation with three municipalities and a few rates each.
class AggiornamentoMassivo : public ::testing::Test {
protected:
    // Declared before the tables, so it is built first and destroyed last: the tables go away
    // while the installation is still there.
    test::InstallazioneProva inst;
    db::Table comuni, aliquote;

    // The two tables stay open for the whole test and are the ones the helpers below append to.
    void SetUp() override
    {
        ApriTabella(comuni, SystemPath, QString(), "COMUNI");
        ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
    }

    // Adds a municipality and returns its key. IDUNICO is read after the post because nothing here
    // sets it; the rates rows need it as their IDCOMUNE.
    int Comune(const QString& nome, const QString& codice, int delibera = 0, bool nonAggiornare = false)
    {
        comuni.append();
        comuni["COMUNE"] = nome;
        comuni["CODICE"] = codice;
        comuni["DELIBERA2021"] = delibera;
        comuni["NONAGGIORNARE"] = nonAggiornare;
        comuni.post();
        return comuni["IDUNICO"].asInteger();
    }

    // Adds one rates row to municipality `id`. A rate left as {} reaches the field as an invalid
    // QVariant and is expected back as an empty field.
    void Aliquota(int id, const Riga& r)
    {
        aliquote.append();
        aliquote["IDCOMUNE"] = id;
        aliquote["DESCRIZIONE"] = r.desc;
        aliquote["ALIQUOTA"] = r.aliquota;
        aliquote["DETRAZIONI"] = r.detrazioni;
        aliquote["ALIQUOTA2020"] = r.aliquota2020;
        aliquote["QUOTASTATALE"] = r.qs;
        aliquote["SISTEMA"] = r.sistema;
        aliquote["NOTE"] = r.note;
        aliquote["CODICE"] = r.codice;
        aliquote["SUBCODICE"] = r.sub;
        aliquote.post();
    }

    // Reads the stored rows of one municipality through a table of its own, so the position of the
    // fixture's `aliquote` plays no part. The range from {id} to {id} leaves just the rows of that
    // municipality. Empty rates come back as invalid QVariants, because asFloat alone would not
    // tell an empty field from 0.
    QList<Riga> Righe(int id)
    {
        db::Table a;
        ApriTabella(a, SystemPath, QString(), "ALIQUOTE");
        a.setRange({id}, {id});
        QList<Riga> out;
        for (a.first(); !a.eof(); a.next())
            out.append({a["DESCRIZIONE"].asString(), a["ALIQUOTA"].isNull() ? QVariant() : QVariant(a["ALIQUOTA"].asFloat()),
                        a["DETRAZIONI"].isNull() ? QVariant() : QVariant(a["DETRAZIONI"].asFloat()),
                        a["ALIQUOTA2020"].isNull() ? QVariant() : QVariant(a["ALIQUOTA2020"].asFloat()), a["QUOTASTATALE"].asBoolean(),
                        a["SISTEMA"].asBoolean(), a["NOTE"].asString(), a["CODICE"].asInteger(), a["SUBCODICE"].asInteger()});
        return out;
    }

    // Returns the first row with this description. When there is none the test is marked failed
    // but goes on with a default Riga, so the checks that follow may fail as well; the first
    // message is the one to read.
    Riga Cerca(int id, const QString& desc)
    {
        for (const Riga& r : Righe(id))
            if (r.desc == desc)
                return r;
        ADD_FAILURE() << "no row " << desc.toStdString();
        return {};
    }

    // Reads one COMUNI field from a newly opened table. An empty field gives an invalid QVariant,
    // whose toInt() is 0, so a check for 0 on the result also passes for an empty field.
    QVariant Campo(int id, const char* campo)
    {
        db::Table c;
        ApriTabella(c, SystemPath, QString(), "COMUNI");
        EXPECT_TRUE(c.locate("IDUNICO", id));
        return c[campo].isNull() ? QVariant() : c[campo].value();
    }
};

// A server file: header lines 2..7 as given, then the records.
QByteArray File(const QStringList& testata, const QList<QStringList>& record)
{
    // These two lines take indexes 0 and 1, so testata[0] lands on index 2, testata[3] on index 5
    // and testata[5] on index 7. The header rules go by these indexes, which is why the tests fill
    // unused places with "x".
    QStringList r = {"<?xml version=\"1.0\"?>", "<comune>"};
    r += testata;
    for (const QStringList& rec : record)
        r += QStringList{"<record>"} + rec + QStringList{"</record>"};
    r << "</comune>";
    // Lines end in CR LF, the last one included, and the text is encoded as Windows-1252, as the
    // reader expects.
    return cp1252::codifica(r.join("\r\n") + "\r\n");
}

// The date the web search compares with: a file of 10 March 2021 is newer and gets listed, one of
// 1 February is older and does not.
const QDateTime kUltimo(QDate(2021, 3, 1), QTime(12, 0, 0));

// Points the client at the double: plain address, TLS address and the CA file that goes with it,
// in the order of the struct's members.
IndirizziServerProduttore Indirizzi(const ServerProduttoreFinto& s)
{
    return {s.indirizzoHttp(), s.indirizzoHttps(), s.fileCA()};
}

} // namespace

// Just the first two entries are well formed. The date has to start at the same column, here index
// 11: "H501.xml" is 8 characters followed by 3 blanks.
TEST(ElencoAliquote, FileEntriesAtFixedPositions)
{
    const QByteArray elenco = "[To Parent Directory]<br><br>"
                              "H501.xml   2021-03-15 10:20:30   512<br>"
                              "d704.XML   2020-12-31 23:59:59<br>"
                              "F205.xml   2021-02-30 10:00:00<br>"  // no such day
                              "A001.xml   2021-03-15 25:00:00<br>"  // no such hour
                              "B002.xml   21-3-15 10:00:00<br>"     // not at the positions
                              "LEGGIMI.txt 2021-03-15 10:20:30<br>";
    // Impossible dates and hours drop the entry instead of giving an invalid QDateTime. The
    // extension matches in either case, the name keeps its spelling, and the size after the time
    // may be absent.
    const auto v = LeggiElencoAliquote(elenco);
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].file, "H501.xml");
    EXPECT_EQ(v[0].modifica, QDateTime(QDate(2021, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(v[1].file, "d704.XML");
    EXPECT_EQ(v[1].modifica, QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59)));
    EXPECT_TRUE(LeggiElencoAliquote("").isEmpty());
}

// One run over four listed files: a full replacement, a merge, a municipality that refuses updates
// and a file without a municipality.
TEST_F(AggiornamentoMassivo, WebUpdateReplacesMergesAndSkips)
{
    // ROMA starts at state 0, MILANO already at 1 and TORINO with NONAGGIORNARE on; the checks at
    // the end depend on these starting values.
    const int roma = Comune("ROMA", "H501");
    const int milano = Comune("MILANO", "F205", 1);
    const int bloccato = Comune("TORINO", "L219", 0, true);
    Aliquota(roma, {"VECCHIA", 1.0, {}, 0.9, false, false, "", 1, 0});
    // The four MILANO rows each meet one merge rule: a rate that must stay, a note that must stay,
    // a row the file marks as removed, and a row with code 0 that the file does not touch.
    Aliquota(milano, {"ABITAZIONE PRINCIPALE", 0.6, 200.0, 0.6, false, true, "", 2, 0});
    Aliquota(milano, {"ALTRI FABBRICATI", 1.06, {}, 1.06, false, true, "mia nota", 1, 0});
    Aliquota(milano, {"DA TOGLIERE", 0.5, {}, {}, false, false, "", 4, 0});
    Aliquota(milano, {"SENZA CODICE", 0.5, {}, {}, false, false, "", 0, 0});
    Aliquota(bloccato, {"TORINO", 1.0, {}, {}, false, false, "", 1, 0});

    // The header list given for ROMA runs on into its first record: index 6 opens the record and
    // index 7, inside it, carries the flag. The records passed separately follow after that one.
    ServerProduttoreFinto server;
    // ROMA: replace-all (line 5 <nonaggiornare>, line 7 value 1), state 1
    server.impostaFileAliquote("H501",
                               File({"<delibera>1</delibera>", "x", "x", "<nonaggiornare>0</nonaggiornare>", "<record>",
                                     "<nonaggiornare>1</nonaggiornare>", "<descrizione>ALTRI FABBRICATI</descrizione>",
                                     "<aliquota>1,06</aliquota>", "<aliquota2020>1,04</aliquota2020>", "<codice>1</codice>", "</record>"},
                                    {{"<descrizione>RIMOSSA</descrizione>", "<rimossa>1</rimossa>", "<codice>9</codice>"}}),
                               QDateTime(QDate(2021, 3, 10), QTime(8, 0)));
    // MILANO: merge, state 0: rates kept, notes/flags updated
    server.impostaFileAliquote(
        "F205",
        File({"<delibera>0</delibera>", "x", "x", "<versamentominimo>12,5</versamentominimo>", "<ultimamodifica>15/03/2021</ultimamodifica>",
              "<nonaggiornare>1</nonaggiornare>"},
             {{"<descrizione>ABITAZIONE PRINCIPALE</descrizione>", "<aliquota>0,5</aliquota>", "<quotastatale>1</quotastatale>",
               "<sistema>0</sistema>", "<note>nuova nota</note>", "<codice>2</codice>", "<subcodice>0</subcodice>"},
              {"<descrizione>ALTRI FABBRICATI</descrizione>", "<note>altra</note>", "<codice>1</codice>"},
              {"<descrizione>DA TOGLIERE</descrizione>", "<codice>4</codice>", "<rimossa>1</rimossa>"},
              {"<descrizione>NUOVA</descrizione>", "<aliquota>0,76</aliquota>", "<ALIQUOTA2020>0,7</ALIQUOTA2020>", "<codice>9</codice>",
               "<subcodice>2</subcodice>"},
              {"<descrizione>IGNORATA</descrizione>", "<codice>0</codice>"}}),
        QDateTime(QDate(2021, 3, 11), QTime(8, 0)));
    // TORINO has a newer file too, so it is its NONAGGIORNARE field that keeps its rows unchanged
    // and not a lack of data.
    server.impostaFileAliquote("L219", File({"<delibera>1</delibera>"}, {}), QDateTime(QDate(2021, 3, 12), QTime(8, 0)));
    // No municipality has the code Z999, so this file is found but stays unmatched.
    server.impostaFileAliquote("Z999", File({"<delibera>1</delibera>"}, {}), QDateTime(QDate(2021, 3, 12), QTime(8, 0)));
    server.impostaFileAliquote("A001", File({"<delibera>1</delibera>"}, {}), QDateTime(QDate(2021, 2, 1), QTime(8, 0))); // older

    ServerProduttore client(Indirizzi(server));
    AggiornamentoAliquote agg(inst.archivio, &client);
    // The search must come first, as it fills the items that AbbinaComuniXML then pairs with
    // municipalities by code.
    ASSERT_TRUE(agg.CercaAggiornamentiWeb(kUltimo));
    // ROMA, MILANO and TORINO. The match does not look at NONAGGIORNARE; that field counts later,
    // when the file is applied.
    EXPECT_EQ(agg.AbbinaComuniXML(), 3);
    QStringList testi;
    for (const auto& v : agg.voci())
        testi << v.testo + (v.spuntata ? "+" : "-");
    // A matched item shows the name of its municipality and is ticked, an unmatched one shows its
    // file name and is not. A001 is missing, being older than kUltimo.
    EXPECT_EQ(testi, QStringList({"ROMA+", "MILANO+", "TORINO+", "Z999.xml-"}));

    QList<int> fatte;
    // The callback receives the index of an item as it is dealt with. TORINO, at index 2, is
    // reported although nothing of it changes; Z999, at index 3, is unticked and left out.
    agg.Aggiorna([&](int i) { fatte << i; });
    EXPECT_EQ(fatte, QList<int>({0, 1, 2}));
    for (const auto& v : agg.voci())
        EXPECT_FALSE(v.spuntata);

    // ROMA replaced whole, the removed row not appended
    const auto r = Righe(roma);
    // Must stop the test here, since r[0] is read next. One row means that VECCHIA is gone and
    // RIMOSSA was not added.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].desc, "ALTRI FABBRICATI");
    EXPECT_EQ(r[0].aliquota, 1.06);
    EXPECT_EQ(r[0].aliquota2020, 1.04);
    // Taken from the file's <delibera>1, up from the 0 ROMA was created with.
    EXPECT_EQ(Campo(roma, "DELIBERA2021").toInt(), 1);
    EXPECT_TRUE(Campo(roma, "NONAGGIORNARE").toBool()); // line 7 "<nonaggiornare>1": no more updates

    // MILANO merged
    const Riga ab = Cerca(milano, "ABITAZIONE PRINCIPALE");
    EXPECT_EQ(ab.aliquota, 0.6); // state 0: the 2021 rate stays
    // The file's record has no <detrazione>, so the stored value is left alone.
    EXPECT_EQ(ab.detrazioni, 200.0);
    // Both flags follow the file even in state 0: QUOTASTATALE goes from false to true, SISTEMA
    // from true to false.
    EXPECT_TRUE(ab.qs);
    EXPECT_FALSE(ab.sistema);
    EXPECT_EQ(ab.note, "nuova nota");
    EXPECT_EQ(Cerca(milano, "ALTRI FABBRICATI").note, "mia nota"); // a note is only filled in
    const Riga nuova = Cerca(milano, "NUOVA");
    // State 0 protects the rates of rows that exist; a row new to the table takes its rates from
    // the file.
    EXPECT_EQ(nuova.aliquota, 0.76);
    EXPECT_EQ(nuova.aliquota2020, 0.7); // either spelling of the 2020 tag
    EXPECT_EQ(nuova.codice, 9);
    EXPECT_EQ(nuova.sub, 2);
    QStringList desc;
    for (const Riga& x : Righe(milano))
        desc << x.desc;
    // Sorted so that the check does not depend on the order in which the table returns the rows.
    desc.sort();
    // DA TOGLIERE was removed by its <rimossa>1, and IGNORATA was not added because its code is 0.
    // SENZA CODICE, which has code 0 in the table, survives the merge.
    EXPECT_EQ(desc, QStringList({"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI", "NUOVA", "SENZA CODICE"}));
    // The file says 0 and the table held 1, and the state does not go back.
    EXPECT_EQ(Campo(milano, "DELIBERA2021").toInt(), 1); // already 1: kept
    // Index 5 of this file is <versamentominimo> and not <nonaggiornare>, which makes it a merge
    // and gives "12,5" as 12.5.
    EXPECT_DOUBLE_EQ(Campo(milano, "VERSAMENTOMINIMO").toDouble(), 12.5);
    EXPECT_EQ(Campo(milano, "ULTIMAMODIFICA").toDate(), QDate(2021, 3, 15));
    EXPECT_TRUE(Campo(milano, "NONAGGIORNARE").toBool());

    // TORINO does not want updates
    EXPECT_EQ(Righe(bloccato).size(), 1);
    EXPECT_EQ(Campo(bloccato, "DELIBERA2021").toInt(), 0);

    // One listing and three files. TORINO's file is fetched although it is not applied, while the
    // unmatched Z999 and the older A001 are not fetched.
    EXPECT_EQ(server.richieste().size(), 1 + 3); // the listing and the files of the matched items
}

// A municipality whose download fails keeps its rows and its state, and the others in the same run
// are still updated.
TEST_F(AggiornamentoMassivo, AFailedDownloadChangesNothingOfItsMunicipality)
{
    const int roma = Comune("ROMA", "H501");
    const int milano = Comune("MILANO", "F205");
    Aliquota(roma, {"ROMA", 1.0, {}, {}, false, false, "", 1, 0});
    Aliquota(milano, {"MILANO", 1.0, {}, {}, false, false, "", 1, 0});
    ServerProduttoreFinto server;
    // A replace-all file for both municipalities: index 5 is <nonaggiornare> and the value at
    // index 7 is 1. Had it been applied, the old row would be gone.
    const QByteArray file = File({"<delibera>1</delibera>", "x", "x", "<nonaggiornare>0</nonaggiornare>", "<record>",
                                  "<nonaggiornare>1</nonaggiornare>", "<descrizione>NUOVA</descrizione>", "<codice>1</codice>", "</record>"},
                                 {});
    server.impostaFileAliquote("H501", file, QDateTime(QDate(2021, 3, 10), QTime(8, 0)));
    server.impostaFileAliquote("F205", file, QDateTime(QDate(2021, 3, 10), QTime(8, 0)));
    // Set after the file itself, so the listing still offers H501 while fetching it answers 500.
    server.impostaRisposta("/archivi/vq4/2021/H501.xml", 500, "errore");
    ServerProduttore client(Indirizzi(server));
    AggiornamentoAliquote agg(inst.archivio, &client);
    ASSERT_TRUE(agg.CercaAggiornamentiWeb(kUltimo));
    agg.AbbinaComuniXML();
    agg.Aggiorna();
    EXPECT_EQ(Righe(roma)[0].desc, "ROMA");
    EXPECT_EQ(Campo(roma, "DELIBERA2021").toInt(), 0);
    // F205 comes after the failed H501 in the run, so this shows that the failure does not end the
    // loop.
    EXPECT_EQ(Righe(milano)[0].desc, "NUOVA");

    // a cut reply and a page that is no rates file are skipped the same way
    Aliquota(milano, {"MILANO2", 1.0, {}, {}, false, false, "", 2, 0});
    server.impostaRisposta("/archivi/vq4/2021/F205.xml", 200, "<html>\r\n<body>Errore</body>\r\n");
    // Ticked by hand, because a run leaves the items it has dealt with unticked and a second
    // Aggiorna would pass over them.
    agg.voci()[1].spuntata = true;
    agg.Aggiorna();
    // NUOVA from the first run and MILANO2 added above.
    EXPECT_EQ(Righe(milano).size(), 2);
    server.impostaScenario(ServerProduttoreFinto::Scenario::RispostaCorta);
    agg.voci()[0].spuntata = true;
    // The content is a good rates file this time and ROMA still accepts updates, so the short
    // reply alone is what keeps its row.
    server.impostaRisposta("/archivi/vq4/2021/H501.xml", 200, file);
    agg.Aggiorna();
    EXPECT_EQ(Righe(roma)[0].desc, "ROMA");
}

// A server that answers badly gives false, but one that does not answer in time throws. Callers
// have to handle both.
TEST_F(AggiornamentoMassivo, ListingFailuresFindNothingAndTheWatchdogCutsASlowServer)
{
    Comune("ROMA", "H501");
    ServerProduttoreFinto server;
    server.impostaFileAliquote("H501", File({"<delibera>1</delibera>"}, {}), QDateTime(QDate(2021, 3, 10), QTime(8, 0)));
    ServerProduttore client(Indirizzi(server));
    {
        // Each block makes a new AggiornamentoAliquote, so no items pass from one case to the
        // next; the client is shared.
        AggiornamentoAliquote agg(inst.archivio, &client);
        EXPECT_FALSE(agg.CercaAggiornamentiWeb(QDateTime(QDate(2021, 4, 1), QTime(0, 0)))); // nothing newer
    }
    server.impostaScenario(ServerProduttoreFinto::Scenario::Errore500);
    {
        AggiornamentoAliquote agg(inst.archivio, &client);
        EXPECT_FALSE(agg.CercaAggiornamentiWeb(kUltimo));
    }
    server.impostaScenario(ServerProduttoreFinto::Scenario::Lento, 5000);
    {
        AggiornamentoAliquote agg(inst.archivio, &client);
        // A deadline of 300 ms against a double slowed by 5000. The limit of 3000 below leaves
        // room for a busy machine and is still reached if the deadline has no effect.
        agg.scadenzaElencoMs = 300;
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(agg.CercaAggiornamentiWeb(kUltimo), http::ErroreHttp);
        EXPECT_LT(t.elapsed(), 3000);
        // A search that was cut off leaves no items behind.
        EXPECT_TRUE(agg.voci().isEmpty());
    }
    // Without a client the web search returns false; the local search in the next test works
    // without one.
    AggiornamentoAliquote senzaServer(inst.archivio, nullptr);
    EXPECT_FALSE(senzaServer.CercaAggiornamentiWeb(kUltimo));
}

// The same match and update, fed from files on disk instead of the server.
TEST_F(AggiornamentoMassivo, LocalFolderAndChosenFile)
{
    const int roma = Comune("ROMA", "H501");
    Aliquota(roma, {"ROMA", 1.0, {}, {}, false, false, "", 1, 0});
    // Placed in the system folder, because CercaAggiornamentiLocali is given just the name
    // "UPDATE901" and finds the folder there.
    const QString cartella = QDir(inst.sistema).filePath("UPDATE901");
    QDir().mkpath(cartella);
    // An ASSERT returns from the function it stands in, here the lambda, so a failed open marks
    // the test as failed but does not stop it.
    auto scrivi = [](const QString& p, const QByteArray& t) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(t);
    };
    scrivi(cartella + "/H501.xml", File({"<delibera>1</delibera>", "x", "x", "<nonaggiornare>0</nonaggiornare>", "<record>",
                                         "<nonaggiornare>1</nonaggiornare>", "<descrizione>LOCALE</descrizione>", "<codice>1</codice>",
                                         "</record>"},
                                        {}));
    // Counts as an item, its upper-case extension being accepted, but has no municipality X000 to
    // match. The .txt file is no item at all, hence 2 items and 1 match below.
    scrivi(cartella + "/X000.XML", "nessun comune");
    scrivi(cartella + "/leggimi.txt", "x");
    {
        AggiornamentoAliquote vuoto(inst.archivio, nullptr);
        EXPECT_FALSE(vuoto.CercaAggiornamentiLocali("NESSUNA"));
    }
    AggiornamentoAliquote agg(inst.archivio, nullptr);
    ASSERT_TRUE(agg.CercaAggiornamentiLocali("UPDATE901"));
    EXPECT_EQ(agg.voci().size(), 2);
    EXPECT_EQ(agg.AbbinaComuniXML(), 1);
    agg.Aggiorna();
    EXPECT_EQ(Righe(roma)[0].desc, "LOCALE");

    // the replace-all file switched NONAGGIORNARE on: off again for the next file
    ASSERT_TRUE(comuni.locate("IDUNICO", roma));
    // Without this the second update would leave ROMA as it is and LOCALE would stay.
    comuni.edit();
    comuni["NONAGGIORNARE"] = false;
    comuni.post();
    AggiornamentoAliquote scelto(inst.archivio, nullptr);
    // Overwrites the file of the first pass, so SCELTO in the table can only come from the second
    // one.
    scrivi(cartella + "/H501.xml", File({"<delibera>1</delibera>", "x", "x", "<nonaggiornare>0</nonaggiornare>", "<record>",
                                         "<nonaggiornare>1</nonaggiornare>", "<descrizione>SCELTO</descrizione>", "<codice>1</codice>",
                                         "</record>"},
                                        {}));
    // Takes the full path of one file and replaces the search step; match and update then run as
    // usual.
    scelto.AggiungiFileScelto(cartella + "/H501.xml");
    EXPECT_EQ(scelto.AbbinaComuniXML(), 1);
    scelto.Aggiorna();
    EXPECT_EQ(Righe(roma)[0].desc, "SCELTO");
}

// The single update asks first, and after a yes it replaces the rows whatever the municipality's
// NONAGGIORNARE says.
TEST_F(AggiornamentoMassivo, SingleUpdateAsksAndReplacesEverything)
{
    const int roma = Comune("ROMA", "H501", 0, true); // ignores NONAGGIORNARE
    Aliquota(roma, {"VECCHIA", 1.0, {}, {}, false, false, "", 1, 0});
    ServerProduttoreFinto server;
    ServerProduttore client(Indirizzi(server));
    test::ConMessaggiScriptati messaggi;
    // AggiornaAliquoteComune works on the current row of `c` and the rows in the range of `a`, so
    // both are positioned before the call. They are opened anew at each call, which keeps one
    // call's cursor from affecting the next.
    auto aggiorna = [&] {
        db::Table c, a;
        ApriTabella(c, SystemPath, QString(), "COMUNI");
        ApriTabella(a, SystemPath, QString(), "ALIQUOTE");
        EXPECT_TRUE(c.locate("IDUNICO", roma));
        a.setRange({roma}, {roma});
        return AggiornaAliquoteComune(client, c, a);
    };
    EXPECT_FALSE(aggiorna()); // no file on the server
    EXPECT_EQ(messaggi.ultimo().testo, "Nessun aggiornamento presente per il comune di ROMA.");

    // The first record is marked as removed and the second has no code. A bulk update would take
    // in neither; this one is expected to add both.
    server.impostaFileAliquote("H501",
                               File({"<delibera>1</delibera>", "3", "4", "<versamentominimo>5</versamentominimo>"},
                                    {{"<descrizione>NUOVA</descrizione>", "<aliquota>0,96</aliquota>", "<ALIQUOTA2020>0,9</ALIQUOTA2020>",
                                      "<rimossa>1</rimossa>", "<codice>1</codice>"},
                                     {"<descrizione>SENZA CODICE</descrizione>"}}),
                               QDateTime::currentDateTime());
    // The answer is queued before the call that asks the question. No gives false and leaves the
    // rows as they were.
    messaggi.rispondi(Pulsante::No);
    EXPECT_FALSE(aggiorna());
    EXPECT_EQ(messaggi.ultimo().testo,
              "Attenzione! Esiste una aggiornamento delle aliquote per il comune di ROMA. Sovrascrivere le aliquote attualmente memorizzate?");
    EXPECT_EQ(Righe(roma)[0].desc, "VECCHIA");

    messaggi.rispondi(Pulsante::Si);
    EXPECT_TRUE(aggiorna());
    EXPECT_EQ(messaggi.ultimo().testo, "Operazione completata.");
    const auto r = Righe(roma);
    // Both records were added and VECCHIA is gone: the single reader takes no notice of <rimossa>
    // or of a missing code.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(Cerca(roma, "NUOVA").aliquota2020, 0.9);
    EXPECT_EQ(Campo(roma, "DELIBERA2021").toInt(), 1);
    EXPECT_DOUBLE_EQ(Campo(roma, "VERSAMENTOMINIMO").toDouble(), 5.0);

    // A server error is reported with the same message as a missing file, and the rows written by
    // the last update remain.
    server.impostaScenario(ServerProduttoreFinto::Scenario::Errore500);
    EXPECT_FALSE(aggiorna());
    EXPECT_EQ(messaggi.ultimo().testo, "Nessun aggiornamento presente per il comune di ROMA.");
    EXPECT_EQ(Righe(roma).size(), 2);
}
