/*
 * Builds small ICI source folders with the test helpers, runs `ImportaArchivioQuadrix` on them and
 * reads the target tables back to check what arrived. The import asks one question through the
 * message box, so an answer is queued in `ConMessaggiScriptati` before the call. Results are
 * followed by key: a taxpayer's `IDUNICO` is the `IDSOGGETTO` of its properties, and a property's
 * `IDUNICO` is the `IDIMMOBILE` of its share and use rows. The last two tests also run
 * `ImportaArchivioPrecedente`, and check that sources stay unchanged and that an archive can be
 * its own source.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "imports/ArchivioICI.h"
#include "imports/ArchivioPrecedente.h"
#include "imports/ImportaArchivio.h"
#include "imports/ImportaICI.h"
#include "imports/LetturaTabelle.h"
#include "platform/Errors.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

// Compared word for word with the last message shown, so a change to the importer's wording must
// be made here too.
const QString kDomanda = "Importare tutti i dati presenti nell'archivio di Quadrix.ICI?";
const QString kAbitazione = "ABITAZIONE PRINCIPALE";
// Begins with a space because it is appended to the use: "ALTRI FABBRICATI" becomes "ALTRI
// FABBRICATI dal 01/01/2021 al 31/12/2021". The same two dates are expected in the `UTILIZZO` row.
const QString kAnno = " dal 01/01/2021 al 31/12/2021";

// The rows of `tabella` whose `campo` is `valore`.
QList<QVariantMap> Righe(const char* tabella, const QStringList& campi, const QString& campo, const QVariant& valore)
{
    QList<QVariantMap> out;
    // `campo` joins the requested fields so that the comparison has a value even when the caller
    // did not ask for it. Without it `r[campo]` would be an empty variant and no row would match a
    // real value.
    for (const auto& r : test::LeggiTabella(tabella, campi + QStringList{campo}))
        if (r[campo] == valore)
            out << r;
    return out;
}

// Adds a row to the system table `MULTI`, from which the property value is computed as multiplier
// x income x revaluation: 160 x 500 x 1.05 = 84000. Needs an `InstallazioneProva` already in
// place, since the table is opened through `SystemPath`.
void Moltiplicatore(const QString& categoria, double multi, double rivaluta)
{
    db::Table t;
    ApriTabella(t, SystemPath, QString(), "MULTI");
    t.append();
    t["CATEGORIA"] = categoria;
    t["MULTI"] = multi;
    t["RIVALUTA"] = rivaluta;
    t.post();
}

// The files of a folder with their bytes and modification times.
QMap<QString, QPair<QByteArray, QDateTime>> Stato(const QString& cartella)
{
    // A map sorted by file name, so two states compare equal whatever order the folder is listed
    // in.
    QMap<QString, QPair<QByteArray, QDateTime>> out;
    // Hidden files are listed too, otherwise a hidden file left behind by a read would go
    // unnoticed.
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        out.insert(fi.fileName(), {f.readAll(), fi.lastModified()});
    }
    return out;
}

} // namespace

// The texts are matched as they stand: a leading space is not trimmed, and "PERTINENZA ABIT." is
// known while the full word "PERTINENZA ABITAZIONE" is not. An unknown kind gives an empty text,
// which the import takes as a property without a use period.
TEST(UtilizzoDaTipoICI, KnownKindsGiveTheirUseOthersNone)
{
    const std::vector<std::pair<QString, QString>> casi = {
        {"ALTRI FABBRICATI", "ALTRI FABBRICATI"},
        {"AREE FABBRICABILI", "AREE FABBRICABILI"},
        {"TERRENI AGRICOLI", "TERRENI AGRICOLI"},
        {"ABITAZIONE PRINCIPALE", kAbitazione},
        {"ABITAZIONE PRINCIPALE E PERTINENZE", kAbitazione},
        {"PERTINENZA ABIT.", kAbitazione},
        {"PERTINENZA ABITAZIONE", ""},
        {"FABBRICATI RURALI", ""},
        {" ALTRI FABBRICATI", ""},
        {"", ""},
    };
    for (const auto& [tipo, uso] : casi)
        EXPECT_EQ(UtilizzoDaTipoICI(tipo), uso) << tipo.toStdString();
}

// Every property rule on one archive: which properties come, their share and use
// periods, texts, value, owner and order.
TEST(ImportaICI, PropertiesWithTheirShareAndUsePeriods)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    test::ArchivioICI old(vecchio.path());
    // Two keys are needed: buildings are looked up by their category, while the land case below
    // has an empty category and gets its multiplier from "TERRENI".
    Moltiplicatore("A/2", 160, 1.05);
    Moltiplicatore("TERRENI", 135, 1.25);
    old.Soggetto("R01", "ROSSI");
    old.Soggetto("V02", "VERDI");
    old.Soggetto("r01", "ROSSI BIS"); // the same code but for case: the first one takes the properties
    // One source property and what should come of it. When `importato` is false the remaining
    // fields are not looked at.
    struct Caso {
        test::ImmobileICI immobile;
        bool importato;
        QString tipo; // also the use period's use ("" none)
        // Expected `NUMEROTESTE`, filled for the main home and derived from the share: 1/3 gives
        // 3, 1/1 gives 1, and 2/3 gives 3 / 2 = 1.5, rounded to 2. Other uses leave the field
        // null, written here as `{}`.
        QVariant teste;
        QVariant riduzione;
        // The share in percent, 100 x `divendo` / `divore`. The text beside it has a decimal comma
        // and at most 15 significant digits, hence 33,3333333333333% and 66,6666666666667%.
        double quota;
        QString testoQuota;
    };
    // Sets just what varies between the cases. Sheet 12 and the income of 500 behind the expected
    // values come from the helper's own defaults.
    auto im = [](const char* mappale, const char* tipo, double divendo, int divore) {
        test::ImmobileICI i;
        i.soggetto = "R01";
        i.mappale = mappale;
        i.tipo = tipo;
        i.divendo = divendo;
        i.divore = divore;
        return i;
    };
    // A share with a zero on either side (mappali 7 and 8) keeps the property out, so no division
    // by zero can reach the results. An unknown kind (mappale 6) does not: the property comes with
    // its share but without a use.
    std::vector<Caso> casi = {
        {im("1", "ABITAZIONE PRINCIPALE", 1, 3), true, kAbitazione, 3, {}, 100.0 / 3, "33,3333333333333%"},
        {im("2", "ABITAZIONE PRINCIPALE CON PERTINENZE", 2, 3), true, kAbitazione, 2, {}, 200.0 / 3, "66,6666666666667%"},
        {im("3", "PERTINENZA ABIT.", 1, 1), true, kAbitazione, 1, {}, 100, "100%"},
        {im("4", "ALTRI FABBRICATI", 1, 2), true, "ALTRI FABBRICATI", {}, 50.0, 50, "50%"},
        {im("5", "TERRENI AGRICOLI", 1, 4), true, "TERRENI AGRICOLI", {}, {}, 25, "25%"},
        {im("6", "FABBRICATI RURALI", 1, 1), true, "", {}, {}, 100, "100%"},
        {im("7", "ALTRI FABBRICATI", 0, 1), false, "", {}, {}, 0, ""},
        {im("8", "ALTRI FABBRICATI", 1, 0), false, "", {}, {}, 0, ""},
        {im("9", "ALTRI FABBRICATI", 1, 1), false, "", {}, {}, 0, ""},  // 3 months, then 5
        {im("10", "ALTRI FABBRICATI", 1, 1), true, "ALTRI FABBRICATI", {}, {}, 100, "100%"}, // 3 months, then 6
        {im("11", "ALTRI FABBRICATI", 1, 1), false, "", {}, {}, 0, ""}, // no such owner
        {im("12", "AREE FABBRICABILI", 1, 1), true, "AREE FABBRICABILI", {}, {}, 100, "100%"}, // owner code in lower case
    };
    // The index is the mappale minus one, so `casi[3]` is mappale 4. A case inserted in the middle
    // shifts these adjustments onto the wrong properties.
    casi[3].immobile.riduzioni = 50;
    casi[4].immobile.catasto = "NCT";
    casi[4].immobile.categoria = "";
    casi[4].immobile.rendita = 100;
    // The two cases stand on either side of the limit: 3 and 5 months leave the property out, 3
    // and 6 let it in.
    casi[8].immobile.mesiPrimo = 3;
    casi[8].immobile.mesiSecondo = 5;
    casi[9].immobile.mesiPrimo = 3;
    casi[9].immobile.mesiSecondo = 6;
    casi[10].immobile.soggetto = "X99";
    casi[11].immobile.soggetto = "r01";
    for (const Caso& c : casi)
        old.Immobile(c.immobile);
    // Kept out of `casi` because the loop below expects ROSSI as the owner of what it finds. It
    // shows that properties are shared out by owner code and not all given to the first taxpayer.
    old.Immobile([&] { auto i = im("20", "ALTRI FABBRICATI", 1, 1); i.soggetto = "V02"; return i; }());

    test::ConMessaggiScriptati messaggi;
    messaggi.rispondi(Pulsante::Ok);
    const auto e = ImportaArchivioQuadrix(inst.archivio, vecchio.path());
    EXPECT_EQ(messaggi.ultimo().testo, kDomanda);
    // Cancel is the default button, so pressing Enter on the question imports nothing.
    EXPECT_EQ(messaggi.ultimo().predefinito, Pulsante::Annulla);
    EXPECT_EQ(e.soggetti, 3);
    // Eight of the twelve cases (mappali 1 to 6, 10 and 12) plus VERDI's mappale 20.
    EXPECT_EQ(e.immobili, 9);

    const auto soggetti = test::LeggiTabella("SOGGETTI", {"IDUNICO", "COGNOME-RAGSOC", "NOME", "CODFIS", "LDIRES"});
    ASSERT_EQ(soggetti.size(), 3);
    EXPECT_EQ(soggetti[0]["COGNOME-RAGSOC"], "ROSSI");
    EXPECT_EQ(soggetti[0]["CODFIS"], "RSSMRA80A01H501U");
    EXPECT_EQ(soggetti[0]["LDIRES"], "ROMA");
    {
        // Asked of the table itself, because `LeggiTabella` treats a field the table lacks as an
        // error.
        db::Table t;
        ApriTabella(t, DataPath, QString(), "SOGGETTI");
        EXPECT_FALSE(t.hasField("NOTEICI")); // not a field of the archive
    }
    // `nuovi` holds the new ids in the order the taxpayers were written, which is also the table's
    // order.
    EXPECT_EQ(QList<qint64>({soggetti[0]["IDUNICO"].toLongLong(), soggetti[1]["IDUNICO"].toLongLong(), soggetti[2]["IDUNICO"].toLongLong()}),
              e.nuovi);
    const qint64 rossi = soggetti[0]["IDUNICO"].toLongLong();
    // ROSSI BIS is imported as a taxpayer of its own but stays without properties: mappale 12,
    // whose code is "r01", went to ROSSI.
    EXPECT_EQ(Righe("IMMOBILI", {"IDUNICO"}, "IDSOGGETTO", soggetti[2]["IDUNICO"]).size(), 0);
    EXPECT_EQ(Righe("IMMOBILI", {"IDUNICO"}, "IDSOGGETTO", soggetti[1]["IDUNICO"]).size(), 1);

    const QStringList campi = {"IDUNICO", "IDSOGGETTO", "ORDINE", "TIPO", "UTILIZZOTESTO", "PROVENIENZATESTO", "VALORE", "FOGLIO", "CATASTO"};
    for (const Caso& c : casi) {
        SCOPED_TRACE("mappale " + c.immobile.mappale.toStdString());
        const auto righe = Righe("IMMOBILI", campi, "MAPPALE", c.immobile.mappale);
        if (!c.importato) {
            EXPECT_TRUE(righe.isEmpty());
            continue;
        }
        ASSERT_EQ(righe.size(), 1);
        const auto& r = righe[0];
        const qint64 id = r["IDUNICO"].toLongLong();
        EXPECT_EQ(r["IDSOGGETTO"].toLongLong(), rossi);
        // The order number is the property's own new id, so imported properties sort in the order
        // they were written.
        EXPECT_EQ(r["ORDINE"].toLongLong(), id);
        EXPECT_EQ(r["FOGLIO"], "12");
        EXPECT_EQ(r["TIPO"].toString(), c.tipo);
        EXPECT_EQ(r["UTILIZZOTESTO"].toString(), c.tipo.isEmpty() ? QString() : c.tipo + kAnno);
        EXPECT_EQ(r["PROVENIENZATESTO"], c.testoQuota);
        // 160 x 500 x 1.05 for the buildings; the land's 135 x 100 x 1.25 under "TERRENI"
        EXPECT_DOUBLE_EQ(r["VALORE"].toDouble(), r["CATASTO"] == "NCT" ? 16875.0 : 84000.0);

        const auto quote = Righe("PROVENIENZA", {"QUOTA", "DDIACQ", "DDIVEN"}, "IDIMMOBILE", id);
        ASSERT_EQ(quote.size(), 1);
        EXPECT_DOUBLE_EQ(quote[0]["QUOTA"].toDouble(), c.quota);
        // `LeggiTabella` turns a null field into an invalid variant, so these two lines require
        // purchase and sale dates to be left null.
        EXPECT_FALSE(quote[0]["DDIACQ"].isValid());
        EXPECT_FALSE(quote[0]["DDIVEN"].isValid());

        const auto usi = Righe("UTILIZZO", {"UTILIZZO", "UTILIZZODAL", "UTILIZZOAL", "NUMEROTESTE", "RIDUZIONEPERC"}, "IDIMMOBILE", id);
        // Without a use there must be no `UTILIZZO` row whatsoever, rather than a row with an
        // empty use.
        if (c.tipo.isEmpty()) {
            EXPECT_TRUE(usi.isEmpty());
            continue;
        }
        ASSERT_EQ(usi.size(), 1);
        EXPECT_EQ(usi[0]["UTILIZZO"], c.tipo);
        EXPECT_EQ(usi[0]["UTILIZZODAL"].toDate(), QDate(2021, 1, 1));
        EXPECT_EQ(usi[0]["UTILIZZOAL"].toDate(), QDate(2021, 12, 31));
        // Compared as variants so that `{}` stands for a null field; a 0 written in its place
        // would fail.
        EXPECT_EQ(usi[0]["NUMEROTESTE"], c.teste);
        EXPECT_EQ(usi[0]["RIDUZIONEPERC"], c.riduzione);
    }
}

// The import does not look for taxpayers already present: a second run adds new rows next to the
// first ones.
TEST(ImportaICI, TwiceGivesEverythingTwiceAndCancelGivesNothing)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    {
        // The helper lives in its own block, so it is gone before the import opens the same
        // folder.
        test::ArchivioICI old(vecchio.path());
        old.Soggetto("A", "PRIMO");
        test::ImmobileICI i;
        i.soggetto = "A";
        i.tipo = "ALTRI FABBRICATI";
        old.Immobile(i);
    }
    test::ConMessaggiScriptati messaggi;
    messaggi.rispondi(Pulsante::Annulla);
    const auto nulla = ImportaArchivioQuadrix(inst.archivio, vecchio.path());
    EXPECT_EQ(nulla.soggetti, 0);
    EXPECT_TRUE(test::LeggiTabella("SOGGETTI", {"IDUNICO"}).isEmpty());
    // The number of the run is also the expected row count of the four tables, since the source
    // holds one taxpayer with one property, one share and one use.
    for (int volta = 1; volta <= 2; ++volta) {
        messaggi.rispondi(Pulsante::Ok);
        ImportaArchivioQuadrix(inst.archivio, vecchio.path());
        EXPECT_EQ(test::LeggiTabella("SOGGETTI", {"IDUNICO"}).size(), volta);
        EXPECT_EQ(test::LeggiTabella("IMMOBILI", {"IDUNICO"}).size(), volta);
        EXPECT_EQ(test::LeggiTabella("PROVENIENZA", {"IDUNICO"}).size(), volta);
        EXPECT_EQ(test::LeggiTabella("UTILIZZO", {"IDUNICO"}).size(), volta);
    }
}

// The taxpayer is the unit of the import: whatever stops a run, those already finished stay and
// the one in progress leaves no rows.
TEST(ImportaICI, CancelAndErrorsLeaveNoHalfCopiedTaxpayer)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    {
        test::ArchivioICI old(vecchio.path());
        old.Soggetto("A", "PRIMO");
        old.Soggetto("B", "SECONDO");
        // B gets two properties so that a failure can be placed on the second, when part of B has
        // already been written.
        for (const char* s : {"A", "B", "B"}) {
            test::ImmobileICI i;
            i.soggetto = s;
            i.tipo = QString(s) == "B" ? "AREE FABBRICABILI" : "ALTRI FABBRICATI";
            old.Immobile(i);
        }
    }
    test::ConMessaggiScriptati messaggi;
    // stopped after the first taxpayer: it is whole, the second absent
    messaggi.rispondi(Pulsante::Ok);
    QList<std::pair<int, int>> passi;
    // The callback runs before each taxpayer with the number done so far, and a false result stops
    // the run. Here it gives true at 0 of 2 and false at 1 of 2, so A is copied and B is not
    // begun.
    const auto e = ImportaArchivioQuadrix(inst.archivio, vecchio.path(), [&](int fatti, int totale) {
        passi.append({fatti, totale});
        return fatti < 1;
    });
    EXPECT_TRUE(e.annullato);
    EXPECT_EQ(passi, (QList<std::pair<int, int>>{{0, 2}, {1, 2}}));
    EXPECT_EQ(test::LeggiTabella("SOGGETTI", {"IDUNICO"}).size(), 1);
    EXPECT_EQ(test::LeggiTabella("IMMOBILI", {"IDUNICO"}).size(), 1);

    // the target refuses the use period of the second taxpayer's last property: none of the
    // second taxpayer stays, the first of the run is kept whole
    inst.archivio.dati()->exec("CREATE TRIGGER guasto BEFORE INSERT ON \"UTILIZZO\" WHEN NEW.\"UTILIZZO\"='AREE FABBRICABILI' "
                               "AND (SELECT count(*) FROM \"UTILIZZO\" WHERE \"UTILIZZO\"='AREE FABBRICABILI') > 0 "
                               "BEGIN SELECT RAISE(ABORT, 'guasto'); END");
    // The trigger lets B's first use period through, as the count is still 0, and aborts the
    // second, when it is 1. By then B, its first property and their rows are in the tables and
    // have to be undone.
    messaggi.rispondi(Pulsante::Ok);
    EXPECT_THROW(ImportaArchivioQuadrix(inst.archivio, vecchio.path()), Errore);
    // One PRIMO comes from the stopped run above and one from this run, so the tables below hold
    // two rows each.
    EXPECT_EQ(test::CognomiSoggetti(), QStringList({"PRIMO", "PRIMO"}));
    EXPECT_EQ(test::LeggiTabella("IMMOBILI", {"IDUNICO"}).size(), 2);
    EXPECT_EQ(test::LeggiTabella("PROVENIENZA", {"IDUNICO"}).size(), 2);
    EXPECT_EQ(test::LeggiTabella("UTILIZZO", {"IDUNICO"}).size(), 2);

    // a folder without the tables
    test::TempDir vuota;
    messaggi.rispondi(Pulsante::Ok);
    EXPECT_THROW(ImportaArchivioQuadrix(inst.archivio, vuota.path()), Errore);
    // Opening the missing tables must not create a database file in the source folder either.
    EXPECT_TRUE(QDir(vuota.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The archives imported from are only read: their files keep bytes and times, and no
// journal or other file appears beside them, even where a read-write open would mend
// something (a catalog left without its versions table).
TEST(SorgentiImportazione, AreReadOnly)
{
    test::InstallazioneProva inst;
    test::TempDir precedente, ici;
    QList<qint64> ids;
    {
        test::ArchivioPrecedente old(precedente.path(), 2019);
        const qint64 s = old.Soggetto("ROSSI");
        ids << s;
        old.Quota(old.Immobile(s, "ROMA", 1), 100, QDate(2000, 1, 1));
        old.soggetti.database()->exec("DROP TABLE vx_versioni");
        test::ArchivioICI vecchio(ici.path());
        vecchio.Soggetto("A", "ROSSI");
        test::ImmobileICI i;
        i.soggetto = "A";
        vecchio.Immobile(i);
        vecchio.soggetti.database()->exec("DROP TABLE vx_versioni");
    }
    // Closes the connections that wrote the sources, so the state is taken from files at rest and
    // the imports have to open them anew.
    db::Database::closeAll();
    const auto primaPrecedente = Stato(precedente.path());
    const auto primaIci = Stato(ici.path());
    // Two empty states would compare equal and prove nothing, so both folders must hold files
    // first.
    ASSERT_FALSE(primaPrecedente.isEmpty());
    ASSERT_FALSE(primaIci.isEmpty());

    EXPECT_EQ(ImportaArchivioPrecedente(inst.archivio, precedente.path(), 2019, ids).soggetti, 1);
    test::ConMessaggiScriptati messaggi;
    messaggi.rispondi(Pulsante::Ok);
    EXPECT_EQ(ImportaArchivioQuadrix(inst.archivio, ici.path()).soggetti, 1);
    // Closed once more before comparing, so that anything written on closing would show too.
    db::Database::closeAll();
    EXPECT_EQ(Stato(precedente.path()), primaPrecedente);
    EXPECT_EQ(Stato(ici.path()), primaIci);
}

// Another archive that is the archive itself: read through its own read-only connection
// while the copies are written.
TEST(SorgentiImportazione, TheArchiveItselfAsSource)
{
    test::InstallazioneProva inst;
    QList<qint64> ids;
    {
        db::Table s, i;
        ApriTabella(s, DataPath, QString(), "SOGGETTI");
        ApriTabella(i, DataPath, QString(), "IMMOBILI");
        for (const char* cognome : {"ROSSI", "VERDI"}) {
            s.append();
            s["COGNOME-RAGSOC"] = cognome;
            s.post();
            // Read after `post`, when the row has its id; the property added next needs it as its
            // owner.
            ids << s["IDUNICO"].asLargeInt();
            i.append();
            i["IDSOGGETTO"] = ids.last();
            i["ORDINE"] = 1;
            i["COMUNE"] = "ROMA";
            i.post();
        }
    }
    // `inst.dati` is the folder the copies are written to, so source and target are the same
    // tables.
    const auto e = ImportaArchivioPrecedente(inst.archivio, inst.dati, 2021, ids);
    EXPECT_EQ(e.soggetti, 2);
    // Two originals and two copies. A read that also picked up the rows being written would give
    // more.
    EXPECT_EQ(test::LeggiTabella("SOGGETTI", {"IDUNICO"}).size(), 4);
    EXPECT_EQ(test::LeggiTabella("IMMOBILI", {"IDUNICO"}).size(), 4);
}
