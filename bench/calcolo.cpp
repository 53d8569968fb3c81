// Yearly computation over a generated archive: both passes for every taxpayer, against
// reading the same rows from the tables.
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "tax/Aliquote.h"
#include "tax/CalcoloIMU.h"
#include "tax/Riepilogo.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vx;

namespace {

constexpr int kSoggetti = 10000;
constexpr int kImmobiliPerSoggetto = 5; // 50,000 properties
const char* const kComuni[] = {"ROMA", "MILANO", "TORINO", "NAPOLI", "BOLOGNA", "FIRENZE", "GENOVA", "BARI"};

struct Archivio {
    QTemporaryDir dir;
    std::vector<qint64> soggetti;
    qint64 dieci = 0; // a taxpayer with ten properties
};

void Periodo(db::Table& p, qint64 imm, double quota, const QDate& acq, const QDate& ven)
{
    p.append();
    p["IDIMMOBILE"] = imm;
    p["QUOTA"] = quota;
    p["DDIACQ"] = acq.isValid() ? QVariant(acq) : QVariant();
    p["DDIVEN"] = ven.isValid() ? QVariant(ven) : QVariant();
    p.post();
}

void Uso(db::Table& u, qint64 imm, const char* uso, const QDate& dal, const QDate& al, int teste = 0)
{
    u.append();
    u["IDIMMOBILE"] = imm;
    u["UTILIZZO"] = uso;
    u["UTILIZZODAL"] = dal.isValid() ? QVariant(dal) : QVariant();
    u["UTILIZZOAL"] = al.isValid() ? QVariant(al) : QVariant();
    if (teste)
        u["NUMEROTESTE"] = teste;
    u.post();
}

// One property of kind k (0 dwelling, 1 appurtenance, 2 building held at 50 %, 3 land,
// 4 building sold in the year with a change of use).
void Immobile(db::Table& im, db::Table& p, db::Table& u, qint64 sogg, int ordine, int k, const char* comune)
{
    static const char* categorie[] = {"A/2", "C/6", "A/3", "", "C/1"};
    im.append();
    im["IDSOGGETTO"] = sogg;
    im["ORDINE"] = ordine;
    im["COMUNE"] = comune;
    im["CATASTO"] = k == 3 ? "NCT" : "NCEU";
    im["CATEGORIA"] = categorie[k];
    im["VALORE"] = 80000.0 + 1000.0 * ordine + 17.5 * k;
    im.post();
    const qint64 id = im.lastAutoInc();
    const QDate dal(2015, 3, 1);
    switch (k) {
    case 0:
        Periodo(p, id, 100, dal, {});
        Uso(u, id, "ABITAZIONE PRINCIPALE", dal, {}, 2);
        break;
    case 1:
        Periodo(p, id, 100, dal, {});
        Uso(u, id, "ABITAZIONE PRINCIPALE", dal, {});
        break;
    case 2:
        Periodo(p, id, 50, QDate(2010, 1, 1), QDate(2021, 4, 30));
        Periodo(p, id, 100, QDate(2021, 5, 1), {});
        Uso(u, id, "ALTRI FABBRICATI", {}, {});
        break;
    case 3:
        Periodo(p, id, 100, QDate(2000, 1, 1), {});
        break;
    default:
        Periodo(p, id, 100, QDate(2012, 6, 1), QDate(2021, 10, 20));
        Uso(u, id, "ALTRI FABBRICATI", QDate(2012, 6, 1), QDate(2021, 7, 31));
        Uso(u, id, "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", QDate(2021, 8, 1), {});
        break;
    }
}

Archivio& Dati()
{
    static Archivio a;
    static bool pronto = false;
    if (pronto)
        return a;
    db::Database::closeAll();
    const QString sistema = QDir(a.dir.path()).filePath("SISTEMA"), dati = QDir(a.dir.path()).filePath("DATI");
    QDir().mkpath(sistema);
    QDir().mkpath(dati);
    SystemPath = sistema;
    DataPath = dati;
    data::CreaTabelleMancanti(sistema, data::SchemiSistema());
    data::CreaTabelleMancanti(dati, data::SchemiArchivio());
    {
        auto sys = db::Database::forFolder(sistema);
        db::Transaction tx(sys);
        db::Table comuni, ali;
        ApriTabella(comuni, sistema, QString(), "COMUNI");
        ApriTabella(ali, sistema, QString(), "ALIQUOTE");
        for (const char* c : kComuni) {
            comuni.append();
            comuni["COMUNE"] = c;
            comuni["DELIBERA2021"] = 1;
            comuni.post();
            const qint64 id = comuni.lastAutoInc();
            CreaAliquotePredefinite(ali, int(id), "2020");
            for (ali.first(); !ali.eof(); ali.next()) {
                ali.edit();
                ali["ALIQUOTA"] = ali["ALIQUOTA2020"].asFloat() + 0.04;
                ali["DETRAZIONI"] = ali["DETRAZIONI2020"].value();
                ali.post();
            }
        }
        tx.commit();
    }
    auto arch = db::Database::forFolder(dati);
    db::Transaction tx(arch);
    db::Table s, im, p, u;
    ApriTabella(s, dati, QString(), "SOGGETTI");
    ApriTabella(im, dati, QString(), "IMMOBILI");
    ApriTabella(p, dati, QString(), "PROVENIENZA");
    ApriTabella(u, dati, QString(), "UTILIZZO");
    for (int i = 0; i < kSoggetti; ++i) {
        s.append();
        s["COGNOME-RAGSOC"] = QStringLiteral("COGNOME %1").arg(i);
        s.post();
        const qint64 id = s.lastAutoInc();
        a.soggetti.push_back(id);
        const char* comune = kComuni[i % std::size(kComuni)];
        for (int k = 0; k < kImmobiliPerSoggetto; ++k)
            Immobile(im, p, u, id, k + 1, k, k == 4 ? kComuni[(i + 1) % std::size(kComuni)] : comune);
    }
    s.append();
    s["COGNOME-RAGSOC"] = "DIECI IMMOBILI";
    s.post();
    a.dieci = s.lastAutoInc();
    for (int k = 0; k < 10; ++k)
        Immobile(im, p, u, a.dieci, k + 1, k % kImmobiliPerSoggetto, kComuni[k % 3]);
    tx.commit();
    CreaTabelleRiepilogo();
    pronto = true;
    return a;
}

// Reads what a pass reads: the taxpayer's properties and their period rows.
double LeggiSoggetto(db::Table& im, db::Table& p, db::Table& u, qint64 id)
{
    double somma = 0;
    im.setRange({id}, {id});
    for (im.first(); !im.eof(); im.next()) {
        for (int c = 0; c < im.fieldCount(); ++c)
            benchmark::DoNotOptimize(im.field(c).value());
        const qint64 imm = im["IDUNICO"].asLargeInt();
        p.setRange({imm}, {imm});
        for (p.first(); !p.eof(); p.next())
            somma += p["QUOTA"].asFloat();
        u.setRange({imm}, {imm});
        for (u.first(); !u.eof(); u.next())
            somma += u["RIDUZIONEPERC"].asFloat();
    }
    return somma;
}

// Both passes per taxpayer, one taxpayer per iteration, round the archive.
void BM_DuePassiPerSoggetto(benchmark::State& state)
{
    Archivio& a = Dati();
    CalcoloIMU2021 calcolo;
    size_t i = 0;
    for (auto _ : state) {
        calcolo.ImpostaSoggetto(a.soggetti[i++ % a.soggetti.size()]);
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(true));
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(false));
    }
    state.counters["immobili_per_soggetto"] = kImmobiliPerSoggetto;
}

// A taxpayer with ten properties: both passes.
void BM_DuePassiDieciImmobili(benchmark::State& state)
{
    Archivio& a = Dati();
    CalcoloIMU2021 calcolo;
    calcolo.ImpostaSoggetto(a.dieci);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(true));
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(false));
    }
}

// The same without waiting for the disk at each commit, to show the share of the flush.
void BM_DuePassiDieciImmobiliSenzaFlush(benchmark::State& state)
{
    Archivio& a = Dati();
    auto arch = db::Database::forFolder(DataPath);
    arch->exec("PRAGMA synchronous=OFF");
    CalcoloIMU2021 calcolo;
    calcolo.ImpostaSoggetto(a.dieci);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(true));
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(false));
    }
    arch->exec("PRAGMA synchronous=FULL");
}

// The whole archive: both passes for every taxpayer, and the plain read of the same rows.
void BM_ArchivioCompleto(benchmark::State& state)
{
    Archivio& a = Dati();
    CalcoloIMU2021 calcolo;
    db::Table im, p, u;
    ApriTabella(im, DataPath, QString(), "IMMOBILI");
    ApriTabella(p, DataPath, QString(), "PROVENIENZA");
    ApriTabella(u, DataPath, QString(), "UTILIZZO");
    double msCalcolo = 0, msLettura = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double somma = 0;
        for (qint64 id : a.soggetti)
            somma += LeggiSoggetto(im, p, u, id);
        benchmark::DoNotOptimize(somma);
        msLettura = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        for (qint64 id : a.soggetti) {
            calcolo.ImpostaSoggetto(id);
            calcolo.CalcolaIMU2021(true);
            calcolo.CalcolaIMU2021(false);
        }
        msCalcolo = double(t.nsecsElapsed()) / 1e6;
    }
    const double n = double(a.soggetti.size());
    state.counters["soggetti"] = n;
    state.counters["ms_calcolo_per_soggetto"] = msCalcolo / n;
    state.counters["ms_lettura_per_soggetto"] = msLettura / n;
    state.counters["calcolo_su_lettura"] = msLettura > 0 ? msCalcolo / msLettura : 0;
}

// Opening the computation's tables on the archive.
void BM_Costruzione(benchmark::State& state)
{
    Dati();
    for (auto _ : state) {
        CalcoloIMU2021 calcolo;
        calcolo.ImpostaSoggetto(Dati().soggetti.front());
        benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(false));
    }
}

BENCHMARK(BM_Costruzione)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePassiPerSoggetto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePassiDieciImmobili)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePassiDieciImmobiliSenzaFlush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchivioCompleto)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
