// Grid model over the taxpayers table: reload cost with a studio-sized archive, with the
// rows a grid shows read after it.
#include "core/Tabelle.h"
#include "core/ui/ModelloTabella.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "ArchivioBench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vx;

namespace {

// Fills a SOGGETTI table once in a temporary folder and times how a grid model recovers from a
// reset. Repeated calls return the same folder, so every run of the benchmark works on the same
// 10,000 rows. Each iteration resets the model directly and then reads its first cells, so that
// work put off until a cell is requested is timed too.
QString Archivio()
{
    static QTemporaryDir dir;
    static bool pronto = false;
    if (!pronto) {
        auto d = db::Database::forFolder(dir.path());
        d->createTable(data::SchemaSOGGETTI());
        bench::RiempiArchivio(dir.path(), 10000, 0);
        pronto = true;
    }
    return dir.path();
}

void BM_RicaricaGrigliaSoggetti(benchmark::State& state)
{
    db::Table s;
    ApriTabella(s, Archivio(), QString(), "SOGGETTI");
    QList<ColonnaGriglia> colonne;
    for (const char* c : {"COGNOME-RAGSOC", "NOME", "CODFIS", "PIVA", "LDIRES", "GRUPPO"})
    {
        ColonnaGriglia col;
        col.campo = col.titolo = QString::fromLatin1(c);
        colonne.push_back(col);
    }
    ModelloTabella modello(s, colonne);
    for (auto _ : state) {
        modello.tableReset(s);
        // 30 rows by 6 columns make 180 cell reads per iteration.
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < modello.columnCount(); ++c)
                benchmark::DoNotOptimize(modello.index(r, c).data());
    }
    state.counters["righe"] = modello.rowCount();
}

BENCHMARK(BM_RicaricaGrigliaSoggetti)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vx::bench::MainConQt(argc, argv);
}
