// Property worksheet of the whole archive (10,000 taxpayers, 5 properties each): the
// display list, the PDF written from it, and the peak memory of the run, against a raw
// floor measured in the same run: prepared statements reading the same rows in the same
// order and formatting the same cell texts, with no report layer.
#include "core/Archivio.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Formati.h"
#include "platform/Sqlite.h"
#include "platform/Table.h"
#include "reports/SchedeImmobili.h"
#include "ArchivioBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vx;

namespace {

constexpr int kSoggetti = 10000;
constexpr int kImmobiliPerSoggetto = 5;

struct Installazione {
    QTemporaryDir dir;
    QString dati, sistema, temp;
    vx::Archivio archivio;
};

Installazione& ArchivioBench()
{
    static std::unique_ptr<Installazione> i;
    if (!i) {
        i = std::make_unique<Installazione>();
        QDir base(i->dir.path());
        for (const char* c : {"DATI", "SISTEMA", "TEMP"})
            base.mkpath(QString::fromLatin1(c));
        i->dati = base.filePath("DATI");
        i->sistema = base.filePath("SISTEMA");
        i->temp = base.filePath("TEMP");
        data::CreaTabelleMancanti(i->sistema, data::SchemiSistema());
        data::CreaTabelleMancanti(i->dati, data::SchemiArchivio());
        db::Table comuni(i->sistema, "COMUNI");
        comuni.open();
        comuni.append();
        comuni["COMUNE"] = "ROMA";
        comuni["CODICE"] = "H501";
        comuni.post();
        bench::RiempiArchivio(i->dati, kSoggetti, kImmobiliPerSoggetto);
        i->archivio = vx::Archivio(Cartelle{{}, i->temp, {}, i->dati, i->sistema, {}, {}});
    }
    return *i;
}

// Peak resident memory since the last reset, in MB (Linux: VmHWM, reset by clear_refs 5).
void AzzeraPicco()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double PiccoMB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return riga.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double RssMB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith("VmRSS:"))
            return riga.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void BM_BrogliaccioArchivio(benchmark::State& state)
{
    Installazione& inst = ArchivioBench();
    const QString file = QDir(inst.temp).filePath("BROGLIACCIO.PDF");
    double msDocumento = 0, msPdf = 0, picco = 0, prima = 0;
    size_t pagine = 0;
    bool primo = true;
    for (auto _ : state) {
        // the memory of the first run (later ones reuse what the allocator kept)
        if (primo) {
            prima = RssMB();
            AzzeraPicco();
        }
        QElapsedTimer t;
        t.start();
        const auto doc = BrogliaccioImmobiliFull(inst.archivio, QDate(2021, 12, 1));
        msDocumento = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        report::SalvaPdf(*doc, file);
        msPdf = double(t.nsecsElapsed()) / 1e6;
        if (primo)
            picco = PiccoMB();
        primo = false;
        pagine = doc->pagine.size();
        state.SetIterationTime((msDocumento + msPdf) / 1000);
    }
    state.counters["ms_documento"] = msDocumento;
    state.counters["ms_pdf"] = msPdf;
    state.counters["pagine"] = double(pagine);
    state.counters["MB_picco"] = picco;
    state.counters["MB_prima"] = prima;
    state.counters["MB_file"] = double(QFileInfo(file).size()) / (1024 * 1024);
}

// The raw floor: the same rows read with prepared statements in the same order, the same
// cell texts formatted and the municipality totals summed, nothing laid out or written.
void BM_BrogliaccioArchivioGrezzo(benchmark::State& state)
{
    Installazione& inst = ArchivioBench();
    sqlite3* h = nullptr;
    sqlite3_open_v2(QDir(inst.dati).filePath(db::Database::NomeFile).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    db::Statement sog(h, "SELECT IDUNICO, \"COGNOME-RAGSOC\", NOME FROM SOGGETTI ORDER BY IDUNICO");
    db::Statement imm(h, "SELECT COMUNE, SEZIONE, FOGLIO, MAPPALE, SUB, UBICAZIONE, ZONA, CATEGORIA, RENDITA, VALORE, IMPOSTA, "
                         "CALCOLO, SUPMQ, VALOREMQ FROM IMMOBILI WHERE IDSOGGETTO = ? ORDER BY IDSOGGETTO, ORDINE, rowid");
    qint64 celle = 0;
    for (auto _ : state) {
        QHash<QString, double> totali;
        sog.reset();
        while (sog.step()) {
            const QString nome = sog.columnText(1).trimmed() + u' ' + sog.columnText(2);
            imm.reset();
            imm.bind(1, sog.columnInt(0));
            while (imm.step()) {
                QStringList testi{nome.trimmed()};
                for (int c = 0; c < 8; ++c)
                    testi << imm.columnText(c);
                for (int c = 8; c < 11; ++c)
                    testi << Formati::numero(imm.columnDouble(c), 2);
                totali[imm.columnText(0).toUpper()] += imm.columnDouble(10);
                celle += testi.size();
                benchmark::DoNotOptimize(testi);
            }
        }
        benchmark::DoNotOptimize(totali);
    }
    sog.reset();
    imm.reset();
    sqlite3_close_v2(h);
    state.counters["celle"] = double(celle) / double(state.iterations());
}

BENCHMARK(BM_BrogliaccioArchivio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BrogliaccioArchivioGrezzo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return vx::bench::MainConQt(argc, argv);
}
