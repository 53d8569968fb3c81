/*
 * Checks the import of an earlier archive by running it between two real folders: each test fills
 * a source through ArchivioPrecedente, calls ImportaArchivioPrecedente into a fresh test
 * installation, and reads the target tables back. The cases cover conversion and renumbering, a
 * source whose dates must stay as they are, and interrupted or failing runs. The installation is
 * built first in each test, since the helpers and the import write into it.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "imports/ArchivioPrecedente.h"
#include "imports/ImportaArchivio.h"
#include "imports/LetturaTabelle.h"
#include "support/Installazione.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

// The expected new name for the use "IMMOBILI LOCATI IN REGIME AGEVOLATO". The test adds no
// conversion row for it, yet expects the rename.
const QString kConcordato = "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98";

// Adds one old-to-new use name for a single municipality to the system table, so it has to run
// before the import that should apply it.
void Conversione(const QString& comune, const QString& vecchio, const QString& nuovo)
{
    db::Table t;
    ApriTabella(t, SystemPath, QString(), "TABCONVALI");
    t.append();
    t["COMUNE"] = comune;
    t["PROVINCIA"] = "RM";
    t["OLD"] = vecchio;
    t["NEW"] = nuovo;
    t.post();
}

} // namespace

// One run covers selection, id remapping, use names, municipality names and year ends, so the
// source rows are chosen to differ in just one respect each where possible.
TEST(ImportaArchivio, CopiesWithNewIdsConvertedUsesAndMovedEnds)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    test::ArchivioPrecedente old(vecchio.path(), 2019);
    Conversione("ROMA", "ABITAZIONE PRINCIPALE (VECCHIA)", "ABITAZIONE PRINCIPALE");
    Conversione("ORTONOVO", "USO SEMPLICE", "USO NUOVO"); // looked up under the name the old archive has
    // Never passed to the import, so the single taxpayer expected afterwards proves that only the
    // requested ids are copied.
    old.Soggetto("NON SCELTO");
    const qint64 rossi = old.Soggetto("ROSSI");
    const qint64 a = old.Immobile(rossi, "ROMA", 7, false, {}, false, "Uso dal 01/01/2019 al 31/12/2019");
    old.Quota(a, 50, QDate(2010, 1, 1));
    // Ends on 31 December of the year passed to the import, 2019, so the copy is expected to end
    // on 31/12/2021. The next use ends on 30 June and keeps its date.
    old.Uso(a, "ABITAZIONE PRINCIPALE (VECCHIA)", QDate(2019, 1, 1), QDate(2019, 12, 31));
    old.Uso(a, "IMMOBILI LOCATI IN REGIME AGEVOLATO", QDate(2019, 7, 1), QDate(2019, 6, 30));
    old.Uso(a, "SCONOSCIUTO", QDate(2019, 8, 1), {});
    old.Immobile(rossi, "ORTONOVO", 8, true, "USO SEMPLICE");
    old.Immobile(rossi, "ROMA", 9, true, "IMMOBILI LOCATI IN REGIME AGEVOLATO");
    const qint64 tasi = old.Immobile(rossi, "ROMA", 10, false, {}, true);
    old.Uso(tasi, "X", QDate(2019, 1, 1), {});
    old.Gruppo("FAMIGLIA");
    old.Gruppo("STUDIO");

    // the current archive: a group already there, a property under an old name
    db::Table g, imm;
    ApriTabella(g, DataPath, QString(), "GRUPPI");
    g.append();
    g["DESCRIZIONE"] = "FAMIGLIA";
    g.post();
    ApriTabella(imm, DataPath, QString(), "IMMOBILI");
    imm.append();
    // This row takes the first id in the target, while a was the first id in the source, so the
    // copied property must receive a different number.
    imm["IDSOGGETTO"] = 999;
    imm["COMUNE"] = "SAINT VINCENT";
    imm.post();

    QList<int> progressi;
    const EsitoImportaArchivio e = ImportaArchivioPrecedente(inst.archivio, vecchio.path(), 2019, {rossi}, [&](int f, int) {
        progressi << f;
        return true;
    });
    EXPECT_EQ(e.soggetti, 1);
    EXPECT_EQ(e.immobili, 3); // the tenant-only property is left out
    // For one taxpayer the callback is called twice, with 0 before the copy and 1 after it.
    EXPECT_EQ(progressi, QList<int>({0, 1}));
    ASSERT_EQ(e.nuovi.size(), 1);

    const auto s = test::LeggiTabella("SOGGETTI", {"IDUNICO", "COGNOME-RAGSOC"});
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0]["COGNOME-RAGSOC"], "ROSSI");
    const qint64 nuovo = s[0]["IDUNICO"].toLongLong();

    const auto im = test::LeggiTabella("IMMOBILI", {"IDUNICO", "IDSOGGETTO", "ORDINE", "COMUNE", "TIPO", "SIMPLETIPO", "UTILIZZOTESTO"});
    // Three copied properties plus the one already in the target.
    ASSERT_EQ(im.size(), 4);
    QVariantMap principale, semplice, agevolato;
    // Ids change on import, so the copies are recognised by ORDINE, which is carried over as it
    // was.
    for (const auto& r : im) {
        if (r["IDSOGGETTO"].toInt() == 999) {
            EXPECT_EQ(r["COMUNE"], "SAINT-VINCENT"); // renamed over the whole archive
            continue;
        }
        EXPECT_EQ(r["IDSOGGETTO"].toLongLong(), nuovo);
        if (r["ORDINE"].toInt() == 7)
            principale = r;
        if (r["ORDINE"].toInt() == 8)
            semplice = r;
        if (r["ORDINE"].toInt() == 9)
            agevolato = r;
    }
    EXPECT_EQ(principale["UTILIZZOTESTO"], "Uso dal 01/01/2019 al 31/12/2021");
    EXPECT_EQ(semplice["COMUNE"], "LUNI");
    EXPECT_EQ(semplice["SIMPLETIPO"], "USO NUOVO");
    EXPECT_EQ(semplice["TIPO"], "USO NUOVO");
    EXPECT_EQ(agevolato["TIPO"], kConcordato);
    EXPECT_EQ(agevolato["SIMPLETIPO"], kConcordato);

    const auto q = test::LeggiTabella("PROVENIENZA", {"IDIMMOBILE", "QUOTA"});
    ASSERT_EQ(q.size(), 1);
    // The share has to follow its property to the new id; keeping the source id would attach it to
    // the wrong row.
    EXPECT_EQ(q[0]["IDIMMOBILE"].toLongLong(), principale["IDUNICO"].toLongLong());
    EXPECT_NE(principale["IDUNICO"].toLongLong(), a);

    const auto u = test::LeggiTabella("UTILIZZO", {"IDIMMOBILE", "UTILIZZO", "UTILIZZOAL"});
    ASSERT_EQ(u.size(), 3); // the simplified properties have none, the tenant-only one is skipped
    QMap<QString, QVariant> fine;
    for (const auto& r : u) {
        EXPECT_EQ(r["IDIMMOBILE"].toLongLong(), principale["IDUNICO"].toLongLong());
        fine[r["UTILIZZO"].toString()] = r["UTILIZZOAL"];
    }
    EXPECT_EQ(fine.value("ABITAZIONE PRINCIPALE").toDate(), QDate(2021, 12, 31));
    EXPECT_EQ(fine.value(kConcordato).toDate(), QDate(2019, 6, 30));
    // QMap::value gives an invalid QVariant for an absent key too, so contains is needed to tell a
    // copied use without an end from a use that was lost.
    EXPECT_TRUE(fine.contains("SCONOSCIUTO"));
    EXPECT_FALSE(fine.value("SCONOSCIUTO").isValid());

    const auto gr = test::LeggiTabella("GRUPPI", {"DESCRIZIONE"});
    // FAMIGLIA exists on both sides and is not duplicated; only STUDIO is added.
    EXPECT_EQ(gr.size(), 2);
}

// The archive is from 2012 but the year passed is 2021. An end on 31/12/2012 is therefore not the
// end of the year passed and stays, and 31/12/2021 is already the target date.
TEST(ImportaArchivio, OtherArchiveKeepsEndsAndOldEditionsWithoutTheTenantFlag)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    test::ArchivioPrecedente old(vecchio.path(), 2012); // no SOLATASICONDUTTORE field
    const qint64 s = old.Soggetto("BIANCHI");
    const qint64 i = old.Immobile(s, "ROMA", 1, false, {}, false, "al 31/12/2021 e al 31/12/2012");
    old.Uso(i, "ALTRO", QDate(2012, 1, 1), QDate(2012, 12, 31));
    const auto e = ImportaArchivioPrecedente(inst.archivio, vecchio.path(), 2021, {s, s}); // twice: two copies
    EXPECT_EQ(e.soggetti, 2);
    const auto im = test::LeggiTabella("IMMOBILI", {"UTILIZZOTESTO"});
    ASSERT_EQ(im.size(), 2);
    EXPECT_EQ(im[0]["UTILIZZOTESTO"], "al 31/12/2021 e al 31/12/2012");
    EXPECT_EQ(test::LeggiTabella("UTILIZZO", {"UTILIZZOAL"})[0]["UTILIZZOAL"].toDate(), QDate(2012, 12, 31));
}

// Each taxpayer is all or nothing, while those completed earlier in the same run are kept.
TEST(ImportaArchivio, CancelAndErrorsLeaveNoHalfCopiedTaxpayer)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    test::ArchivioPrecedente old(vecchio.path(), 2020);
    const qint64 a = old.Soggetto("PRIMO");
    const qint64 b = old.Soggetto("SECONDO");
    const qint64 ia = old.Immobile(a, "ROMA", 1);
    old.Quota(ia, 100, QDate(2000, 1, 1));
    const qint64 ib = old.Immobile(b, "ROMA", 1);
    old.Quota(ib, 50, QDate(2000, 1, 1));
    old.Uso(ib, "GUASTO", QDate(2000, 1, 1), {});

    // a cancel after the first taxpayer: the first is whole, the second absent
    const auto e = ImportaArchivioPrecedente(inst.archivio, vecchio.path(), 2020, {a, b}, [](int fatti, int) { return fatti < 1; });
    // The callback returns true at 0 and false at 1, so the run stops between the two taxpayers.
    EXPECT_TRUE(e.annullato);
    EXPECT_EQ(e.soggetti, 1);
    EXPECT_EQ(test::LeggiTabella("SOGGETTI", {"COGNOME-RAGSOC"}).size(), 1);
    EXPECT_EQ(test::LeggiTabella("IMMOBILI", {"IDUNICO"}).size(), 1);
    EXPECT_EQ(test::LeggiTabella("PROVENIENZA", {"IDUNICO"}).size(), 1);

    // the target refuses the last row of the second taxpayer: none of it stays, the first
    // taxpayer of the run is kept whole
    inst.archivio.dati()->exec("CREATE TRIGGER guasto BEFORE INSERT ON \"UTILIZZO\" WHEN NEW.\"UTILIZZO\"='GUASTO' "
                               "BEGIN SELECT RAISE(ABORT, 'guasto'); END");
    // In SQLite, RAISE(ABORT) undoes only the failing statement, so the rows already inserted for
    // SECONDO disappear only if the import rolls them back itself.
    EXPECT_THROW(ImportaArchivioPrecedente(inst.archivio, vecchio.path(), 2020, {a, b}), Errore);
    // One PRIMO comes from the cancelled run and one from the failed run; the counts of two below
    // add up the same way.
    EXPECT_EQ(test::CognomiSoggetti(), QStringList({"PRIMO", "PRIMO"}));
    EXPECT_EQ(test::LeggiTabella("IMMOBILI", {"IDUNICO"}).size(), 2);
    EXPECT_EQ(test::LeggiTabella("PROVENIENZA", {"IDUNICO"}).size(), 2);
    // The only use in the source is the refused one, so no row is expected here.
    EXPECT_EQ(test::LeggiTabella("UTILIZZO", {"IDUNICO"}).size(), 0);
    // a folder without the tables
    test::TempDir vuota;
    EXPECT_THROW(ImportaArchivioPrecedente(inst.archivio, vuota.path(), 2020, {a}), Errore);
}
