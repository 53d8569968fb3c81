// Import of an earlier edition's archive of 10,000 taxpayers (two properties each, with a
// share and a use period): the import as the program runs it, one transaction per
// taxpayer, then the raw floor of the same rows copied by SQLite alone in one statement
// per table and one transaction (no id remapping, no conversion).
#include "ArchivioBench.h"
#include "core/Globali.h"
#include "imports/ImportaArchivio.h"
#include "support/Installazione.h"
#include "../tests/imports/ArchivioPrecedente.h"

#include <QTemporaryDir>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kSoggetti = 10000;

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
    static Sorgente s;
    return s;
}

void BM_ImportaArchivio(benchmark::State& stato)
{
    Sorgente& src = Archivio();
    for (auto _ : stato) {
        stato.PauseTiming();
        auto inst = std::make_unique<vx::test::InstallazioneProva>();
        stato.ResumeTiming();
        const auto e = vx::imports::ImportaArchivioPrecedente(inst->archivio, src.dir.path(), 2013, src.id);
        if (e.soggetti != kSoggetti)
            stato.SkipWithError("not every taxpayer imported");
        stato.PauseTiming();
        inst.reset();
        stato.ResumeTiming();
    }
    stato.counters["soggetti"] = kSoggetti;
}

void BM_CopiaGrezza(benchmark::State& stato)
{
    Sorgente& src = Archivio();
    const QByteArray origine = QString(src.dir.path() + "/" + vx::db::Database::NomeFile).toUtf8();
    for (auto _ : stato) {
        stato.PauseTiming();
        auto inst = std::make_unique<vx::test::InstallazioneProva>();
        sqlite3* db = inst->archivio.dati()->handle();
        const QByteArray attach = "ATTACH DATABASE '" + QByteArray(origine).replace("'", "''") + "' AS vecchio";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        stato.ResumeTiming();
        char* errore = nullptr;
        const int rc = sqlite3_exec(db,
                                    "BEGIN; INSERT INTO main.\"SOGGETTI\" SELECT * FROM vecchio.\"SOGGETTI\";"
                                    "INSERT INTO main.\"IMMOBILI\" SELECT * FROM vecchio.\"IMMOBILI\";"
                                    "INSERT INTO main.\"PROVENIENZA\" SELECT * FROM vecchio.\"PROVENIENZA\";"
                                    "INSERT INTO main.\"UTILIZZO\" SELECT * FROM vecchio.\"UTILIZZO\"; COMMIT;",
                                    nullptr, nullptr, &errore);
        if (rc != SQLITE_OK)
            stato.SkipWithError(errore ? errore : "copy failed");
        sqlite3_free(errore);
        stato.PauseTiming();
        sqlite3_exec(db, "DETACH DATABASE vecchio", nullptr, nullptr, nullptr);
        inst.reset();
        stato.ResumeTiming();
    }
    stato.counters["soggetti"] = kSoggetti;
}

} // namespace

BENCHMARK(BM_ImportaArchivio)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopiaGrezza)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    return vx::bench::MainConQt(argc, argv);
}
