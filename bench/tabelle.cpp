// Table layer against plain SQLite: walking every property of every taxpayer by range.
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vx;

namespace {

constexpr int kSoggetti = 10000;
constexpr int kImmobiliPerSoggetto = 5;

QString Archivio()
{
    static QTemporaryDir dir;
    static bool pronto = false;
    if (!pronto) {
        db::Database::closeAll();
        auto d = db::Database::forFolder(dir.path());
        d->createTable(data::SchemaSOGGETTI());
        d->createTable(data::SchemaIMMOBILI());
        db::Transaction tx(d);
        db::Table s(dir.path(), "SOGGETTI"), im(dir.path(), "IMMOBILI");
        s.open();
        im.open();
        for (int i = 0; i < kSoggetti; ++i) {
            s.append();
            s["COGNOME-RAGSOC"] = QStringLiteral("COGNOME %1").arg(i);
            s["NOME"] = "NOME";
            s.post();
            const qint64 id = s.lastAutoInc();
            for (int k = 0; k < kImmobiliPerSoggetto; ++k) {
                im.append();
                im["IDSOGGETTO"] = id;
                im["ORDINE"] = k + 1;
                im["COMUNE"] = "ROMA";
                im["CATEGORIA"] = "A/2";
                im["VALORE"] = 100000.0 + k;
                im.post();
            }
        }
        tx.commit();
        pronto = true;
    }
    return dir.path();
}

void BM_TableRange(benchmark::State& state)
{
    const QString dir = Archivio();
    db::Table s, im;
    ApriTabella(s, dir, QString(), "SOGGETTI");
    ApriTabella(im, dir, QString(), "IMMOBILI");
    qint64 righe = 0;
    for (auto _ : state) {
        double somma = 0;
        for (s.first(); !s.eof(); s.next()) {
            const qint64 id = s["IDUNICO"].asLargeInt();
            im.setRange({id}, {id});
            for (im.first(); !im.eof(); im.next()) {
                somma += im["VALORE"].asFloat();
                ++righe;
            }
        }
        benchmark::DoNotOptimize(somma);
    }
    state.counters["ns_per_row"] = benchmark::Counter(double(righe), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Plain statements; with `tutte` every column of each row is read into a QVariant.
void PlainSelect(benchmark::State& state, bool tutte)
{
    const QString dir = Archivio();
    sqlite3* h = nullptr;
    sqlite3_open_v2(QDir(dir).filePath(db::Database::NomeFile).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    qint64 righe = 0;
    for (auto _ : state) {
        double somma = 0;
        db::Statement sog(h, "SELECT IDUNICO FROM SOGGETTI ORDER BY IDUNICO");
        db::Statement imm(h, "SELECT * FROM IMMOBILI WHERE IDSOGGETTO = ? ORDER BY ORDINE");
        while (sog.step()) {
            imm.reset();
            imm.bind(1, sog.columnInt(0));
            while (imm.step()) {
                if (tutte)
                    for (int c = 0; c < imm.columnCount(); ++c)
                        benchmark::DoNotOptimize(imm.column(c));
                somma += sqlite3_column_double(imm.handle(), 18);
                ++righe;
            }
        }
        benchmark::DoNotOptimize(somma);
    }
    sqlite3_close_v2(h);
    state.counters["ns_per_row"] = benchmark::Counter(double(righe), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainSelect(benchmark::State& state) { PlainSelect(state, false); }
void BM_PlainSelectAllColumns(benchmark::State& state) { PlainSelect(state, true); }

BENCHMARK(BM_TableRange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSelectAllColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
