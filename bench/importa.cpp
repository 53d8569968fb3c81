// Import of an earlier edition's archive of 10,000 taxpayers (two properties each, with a
// share and a use period): the import as the program runs it, one transaction per
// taxpayer, then the raw floor of the same rows copied by SQLite alone in one statement
// per table and one transaction (no id remapping, no conversion).
// The same for an ICI archive of 10,000 taxpayers with two properties each: the import,
// which makes a share and a use period per property, then its raw floor (the taxpayers and
// properties copied and the periods made by one statement per table, no owner lookup).
#include "ArchivioBench.h"
#include "core/Globali.h"
#include "imports/ImportaArchivio.h"
#include "imports/ImportaICI.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "../tests/imports/ArchivioICI.h"
#include "../tests/imports/ArchivioPrecedente.h"

#include <QTemporaryDir>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// Builds two source archives once each, in function-local statics, and times two ways of bringing
// each one into a new installation. The import benchmarks go through ImportaSuNuoveInstallazioni
// and the raw copies through CopiaGrezza; both stop the timer while an installation is made or
// removed, so that the import or the SQL is what counts. Import and copy of a pair read the same
// source, which makes their times comparable.
constexpr int kSoggetti = 10000;

// The archive object lives only inside the constructor and goes out of scope after the commit,
// while `dir` keeps the files for as long as the source exists. `id` lists the taxpayers in the
// order they were made and is later handed to the importer as the taxpayers to take.
struct Sorgente {
    QTemporaryDir dir;
    QList<qint64> id;
    Sorgente()
    {
        vx::test::ArchivioPrecedente old(dir.path(), 2013);
        vx::db::Transaction tx(old.soggetti.database());
        for (int i = 0; i < kSoggetti; ++i) {
            const qint64 s = old.Soggetto(QStringLiteral("COGNOME %1").arg(i, 5, 10, QChar('0')));
            id << s;
            for (int k = 0; k < 2; ++k) {
                // k = 0 makes the property in ROMA with number 1, k = 1 the one in ORTONOVO with
                // number 2. The period in the text is the same whole year that Uso gets below as
                // dates.
                const qint64 im = old.Immobile(s, k ? QStringLiteral("ORTONOVO") : QStringLiteral("ROMA"), k + 1, false, {}, false,
                                               QStringLiteral("dal 01/01/2013 al 31/12/2013"));
                old.Quota(im, 100, QDate(2000, 1, 1));
                old.Uso(im, QStringLiteral("ABITAZIONE PRINCIPALE"), QDate(2013, 1, 1), QDate(2013, 12, 31));
            }
        }
        tx.commit();
    }
};

Sorgente& Archivio()
{
    // Built by the first call, which the benchmarks make before their timed loop, so its cost is
    // in no result.
    static Sorgente s;
    return s;
}

// Each iteration times `importa` on a new installation; making it (then `prepara`) and
// removing it are not timed.
template <typename F>
void ImportaSuNuoveInstallazioni(benchmark::State& stato, F importa, const std::function<void()>& prepara = {})
{
    for (auto _ : stato) {
        stato.PauseTiming();
        // Held by pointer so that reset() can remove it while the timer is stopped; a plain local
        // would be destroyed after the last ResumeTiming and its removal would be timed.
        auto inst = std::make_unique<vx::test::InstallazioneProva>();
        // The default argument is an empty std::function, and calling that would throw.
        if (prepara)
            prepara();
        stato.ResumeTiming();
        importa(inst->archivio);
        stato.PauseTiming();
        inst.reset();
        // The timer has to be running when the body ends, because the library stops it itself
        // after the last iteration.
        stato.ResumeTiming();
    }
    stato.counters["soggetti"] = kSoggetti;
}

void BM_ImportaArchivio(benchmark::State& stato)
{
    Sorgente& src = Archivio();
    ImportaSuNuoveInstallazioni(stato, [&](vx::Archivio& archivio) {
        const auto e = vx::imports::ImportaArchivioPrecedente(archivio, src.dir.path(), 2013, src.id);
        // An import that left taxpayers out would do less work, and its time would mean nothing
        // beside the raw copy.
        if (e.soggetti != kSoggetti)
            stato.SkipWithError("not every taxpayer imported");
    });
}

// The raw floor: the same rows copied by SQLite alone, the source attached to a new archive.
void CopiaGrezza(benchmark::State& stato, const QString& cartella, const char* sql)
{
    const QByteArray origine = QString(cartella + "/" + vx::db::Database::NomeFile).toUtf8();
    for (auto _ : stato) {
        stato.PauseTiming();
        auto inst = std::make_unique<vx::test::InstallazioneProva>();
        // The handle belongs to the installation's database, so it must not be used after
        // inst.reset(). On this connection `main` is the new archive and `vecchio` the source.
        sqlite3* db = inst->archivio.dati()->handle();
        // The path stands inside an SQL literal, so its quotes are doubled: d'a becomes d''a.
        // replace() changes its object in place, hence the copy: `origine` is needed unchanged by
        // the next iteration.
        const QByteArray attach = "ATTACH DATABASE '" + QByteArray(origine).replace("'", "''") + "' AS vecchio";
        if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            stato.SkipWithError("cannot attach the source");
            stato.ResumeTiming();
            break;
        }
        stato.ResumeTiming();
        char* errore = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &errore);
        if (rc != SQLITE_OK)
            stato.SkipWithError(errore ? errore : "copy failed");
        // SQLite allocates the message, so it is freed here, after its last use; without an error
        // the pointer is null and the call does nothing.
        sqlite3_free(errore);
        stato.PauseTiming();
        sqlite3_exec(db, "DETACH DATABASE vecchio", nullptr, nullptr, nullptr);
        inst.reset();
        stato.ResumeTiming();
    }
    stato.counters["soggetti"] = kSoggetti;
}

void BM_CopiaGrezza(benchmark::State& stato)
{
    // SELECT * pairs columns by position, so each table needs the same columns in the same order
    // in both archives. Ids are copied as they stand, which keeps the rows of the four tables tied
    // together without a lookup.
    CopiaGrezza(stato, Archivio().dir.path(),
                "BEGIN; INSERT INTO main.\"SOGGETTI\" SELECT * FROM vecchio.\"SOGGETTI\";"
                "INSERT INTO main.\"IMMOBILI\" SELECT * FROM vecchio.\"IMMOBILI\";"
                "INSERT INTO main.\"PROVENIENZA\" SELECT * FROM vecchio.\"PROVENIENZA\";"
                "INSERT INTO main.\"UTILIZZO\" SELECT * FROM vecchio.\"UTILIZZO\"; COMMIT;");
}

struct SorgenteICI {
    QTemporaryDir dir;
    SorgenteICI()
    {
        vx::test::ArchivioICI old(dir.path());
        vx::db::Transaction tx(old.soggetti.database());
        for (int i = 0; i < kSoggetti; ++i) {
            const QString codice = QStringLiteral("C%1").arg(i, 5, 10, QChar('0'));
            old.Soggetto(codice, QStringLiteral("COGNOME %1").arg(i, 5, 10, QChar('0')));
            for (int k = 0; k < 2; ++k) {
                vx::test::ImmobileICI im;
                // The code ties a property to its taxpayer: for i = 7 both carry C00007.
                im.soggetto = codice;
                im.tipo = k ? QStringLiteral("ALTRI FABBRICATI") : QStringLiteral("ABITAZIONE PRINCIPALE");
                im.divore = 2;
                old.Immobile(im);
            }
        }
        tx.commit();
    }
};

SorgenteICI& ArchivioICI()
{
    static SorgenteICI s;
    return s;
}

void BM_ImportaICI(benchmark::State& stato)
{
    SorgenteICI& src = ArchivioICI();
    // Declared outside the loop because the last argument below readies one Ok before each import,
    // in the untimed part.
    vx::test::ConMessaggiScriptati messaggi;
    ImportaSuNuoveInstallazioni(
        stato,
        [&](vx::Archivio& archivio) {
            const auto e = vx::imports::ImportaArchivioQuadrix(archivio, src.dir.path());
            if (e.soggetti != kSoggetti || e.immobili != 2 * kSoggetti)
                stato.SkipWithError("not every taxpayer or property imported");
        },
        [&] { messaggi.rispondi(vx::Pulsante::Ok); });
}

void BM_CopiaGrezzaICI(benchmark::State& stato)
{
    // Property ids are kept, so shares and uses can refer to them, while every property gets the
    // constant owner 1 in place of a lookup. A RENDITA of 500 gives a VALORE of 500 * 168 =
    // 84,000. The factor 100.0 makes the division a real one: 1 over 3 gives 33.33, where integers
    // would give 33.
    CopiaGrezza(stato, ArchivioICI().dir.path(),
                "BEGIN;"
                "INSERT INTO main.\"SOGGETTI\"(\"COGNOME-RAGSOC\", \"NOME\", \"CODFIS\", \"LDIRES\")"
                " SELECT \"COGNOME-RAGSOC\", \"NOME\", \"CODFIS\", \"LDIRES\" FROM vecchio.\"SOGGETTI\";"
                "INSERT INTO main.\"IMMOBILI\"(\"IDUNICO\", \"IDSOGGETTO\", \"ORDINE\", \"COMUNE\", \"PROVINCIA\", \"CATASTO\", \"FOGLIO\","
                " \"MAPPALE\", \"CATEGORIA\", \"RENDITA\", \"VALORE\", \"TIPO\", \"UTILIZZOTESTO\", \"PROVENIENZATESTO\")"
                " SELECT \"IDUNICO\", 1, \"IDUNICO\", \"COMUNE\", \"PROVINCIA\", \"CATASTO\", \"FOGLIO\", \"MAPPALE\", \"CATEGORIA\","
                " \"RENDITA\", \"RENDITA\" * 168, \"TIPO\", \"TIPO\" || ' dal 01/01/2021 al 31/12/2021', '50%' FROM vecchio.\"IMMOBILI\";"
                "INSERT INTO main.\"PROVENIENZA\"(\"IDIMMOBILE\", \"QUOTA\") SELECT \"IDUNICO\", \"DIVENDO\" * 100.0 / \"DIVORE\""
                " FROM vecchio.\"IMMOBILI\";"
                "INSERT INTO main.\"UTILIZZO\"(\"IDIMMOBILE\", \"UTILIZZO\", \"UTILIZZODAL\", \"UTILIZZOAL\", \"NUMEROTESTE\")"
                " SELECT \"IDUNICO\", \"TIPO\", '2021-01-01', '2021-12-31', \"DIVORE\" FROM vecchio.\"IMMOBILI\";"
                "COMMIT;");
}

} // namespace

BENCHMARK(BM_ImportaArchivio)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopiaGrezza)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportaICI)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopiaGrezzaICI)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    return vx::bench::MainConQt(argc, argv);
}
