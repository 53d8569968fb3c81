// Table layer against plain SQLite: walking every property of every taxpayer by range,
// reading k columns of each row, beside a prepared SELECT of the same k columns.
// The walks hold the file's shared lock throughout, as a computation in its transaction does
// (the raw walk through its open outer statement); the "PerRange" pair takes it again for
// every range, as a walk outside any transaction does.
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "ArchivioBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace vx;

namespace {

constexpr int kSoggetti = 10000;
constexpr int kImmobiliPerSoggetto = 5;

// The columns read, numbers and texts mixed; the first k of them are read.
const char* const kColonne[] = {"VALORE",   "CATEGORIA", "RENDITA", "COMUNE", "QUOTA",
                                "ALIQUOTA", "FOGLIO",    "IMPOSTA", "CLASSE", "DETRAZIONI"};

QString Archivio()
{
    static QTemporaryDir dir;
    static bool pronto = false;
    if (!pronto) {
        db::Database::closeAll();
        auto d = db::Database::forFolder(dir.path());
        d->createTable(data::SchemaSOGGETTI());
        d->createTable(data::SchemaIMMOBILI());
        bench::RiempiArchivio(dir.path(), kSoggetti, kImmobiliPerSoggetto);
        pronto = true;
    }
    return dir.path();
}

bool Testo(const db::FieldDef* f)
{
    return f->type == db::FieldType::String || f->type == db::FieldType::Memo;
}

void TableRange(benchmark::State& state, bool transazione)
{
    const int k = int(state.range(0));
    const QString dir = Archivio();
    db::Table s, im;
    ApriTabella(s, dir, QString(), "SOGGETTI");
    ApriTabella(im, dir, QString(), "IMMOBILI");
    std::vector<db::Field> campi;
    QVector<bool> testi;
    for (int c = 0; c < k; ++c) {
        campi.push_back(im[kColonne[c]]);
        testi << Testo(im.definition().field(kColonne[c]));
    }
    qint64 righe = 0;
    const auto giro = [&] {
        double somma = 0;
        qint64 lunghezza = 0;
        std::optional<db::Transaction> tx;
        if (transazione)
            tx.emplace(s.database());
        for (s.first(); !s.eof(); s.next()) {
            const qint64 id = s["IDUNICO"].asLargeInt();
            im.setRange({id}, {id});
            for (im.first(); !im.eof(); im.next()) {
                for (int c = 0; c < k; ++c) {
                    if (testi[c])
                        lunghezza += campi[c].asString().size();
                    else
                        somma += campi[c].asFloat();
                }
                ++righe;
            }
        }
        if (tx)
            tx->commit();
        benchmark::DoNotOptimize(somma);
        benchmark::DoNotOptimize(lunghezza);
    };
    giro(); // warms the caches, untimed
    righe = 0;
    for (auto _ : state)
        giro();
    state.counters["ns_per_row"] = benchmark::Counter(double(righe), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TableRange(benchmark::State& state) { TableRange(state, true); }
void BM_TableRangePerRange(benchmark::State& state) { TableRange(state, false); }

// The raw baseline: prepared statements selecting the k columns, values read as typed.
void RawSelect(benchmark::State& state, bool perIntervallo)
{
    const int k = int(state.range(0));
    const QString dir = Archivio();
    const db::TableDef def = data::SchemaIMMOBILI();
    sqlite3* h = nullptr;
    sqlite3_open_v2(QDir(dir).filePath(db::Database::NomeFile).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QStringList cols;
    QVector<bool> testi;
    for (int c = 0; c < k; ++c) {
        cols << db::quoteId(kColonne[c]);
        testi << Testo(def.field(kColonne[c]));
    }
    db::Statement sog(h, "SELECT IDUNICO FROM SOGGETTI ORDER BY IDUNICO");
    db::Statement imm(h, QStringLiteral("SELECT %1 FROM IMMOBILI WHERE IDSOGGETTO = ? ORDER BY IDSOGGETTO, ORDINE, rowid").arg(cols.join(", ")));
    qint64 righe = 0;
    const auto giro = [&] {
        double somma = 0;
        qint64 lunghezza = 0;
        std::vector<qint64> ids;
        sog.reset();
        if (perIntervallo) { // the outer statement done before the ranges: no lock held
            while (sog.step())
                ids.push_back(sog.columnInt(0));
            sog.reset();
        }
        size_t prossimo = 0;
        while (perIntervallo ? prossimo < ids.size() : sog.step()) {
            imm.reset();
            imm.bind(1, perIntervallo ? ids[prossimo++] : sog.columnInt(0));
            while (imm.step()) {
                for (int c = 0; c < k; ++c) {
                    if (testi[c])
                        lunghezza += imm.columnText(c).size();
                    else
                        somma += imm.columnDouble(c);
                }
                ++righe;
            }
        }
        benchmark::DoNotOptimize(somma);
        benchmark::DoNotOptimize(lunghezza);
    };
    giro(); // warms the caches, untimed
    righe = 0;
    for (auto _ : state)
        giro();
    sog.reset();
    imm.reset();
    sqlite3_close_v2(h);
    state.counters["ns_per_row"] = benchmark::Counter(double(righe), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RawSelect(benchmark::State& state) { RawSelect(state, false); }
void BM_RawSelectPerRange(benchmark::State& state) { RawSelect(state, true); }

BENCHMARK(BM_TableRange)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSelect)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TableRangePerRange)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSelectPerRange)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
