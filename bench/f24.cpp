// F24 slips: one taxpayer's slip through the entry routine (rows read, lines built,
// values filled, drawn on the installed model, saved through the documents protocol),
// and a silent group run of 1,000 taxpayers merged into one file; each against its raw
// floor in the same run: the same number of texts drawn with the PDF layer at the
// installed boxes on a copy of the model, saved, and for the group the same merge.
#include "core/Archivio.h"
#include "f24/ModelliPdf.h"
#include "f24/ModelloF24.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"
#include "setup/ModelliF24.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vx;
using namespace vx::f24;

namespace {

constexpr int kGruppo = 1000;

struct Dati_ {
    test::InstallazioneProva inst;
    db::Table soggetti, riepilogo, dettaglio;
    std::vector<qint64> id;
    Dati_()
    {
        QString log;
        QTextStream s(&log);
        setup::CreaModelliF24(inst.sistema, QStringLiteral(VX_SOURCE_DIR "/tools/data"), s);
        db::Table comuni;
        inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
        for (auto [nome, codice] : {std::pair{"ROMA", "H501"}, std::pair{"MILANO", "F205"}}) {
            comuni.append();
            comuni["COMUNE"] = nome;
            comuni["CODICE"] = codice;
            comuni.post();
        }
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        CreaTabelleRiepilogo(riepilogo, dettaglio);
        db::Transaction tx(inst.archivio.dati());
        for (int i = 0; i < kGruppo; ++i) {
            soggetti.append();
            soggetti["COGNOME-RAGSOC"] = QStringLiteral("COGNOME %1").arg(i, 5, 10, QChar('0'));
            soggetti["NOME"] = "NOME";
            soggetti["NATURA"] = "PERSONA FISICA";
            soggetti["CODFIS"] = "RSSMRA80A01H501U";
            soggetti["DDINAS"] = QDate(1980, 1, 1);
            soggetti["SESSO"] = "MASCHILE";
            soggetti["IBAN"] = "IT60X0542811101000000123456";
            soggetti.post();
            id.push_back(soggetti.lastAutoInc());
        }
        tx.commit();
        // four lines each: main dwelling and other buildings in ROMA, farm land in MILANO
        for (qint64 s_ : id) {
            riepilogo.append();
            riepilogo["IDSOGGETTO"] = s_;
            riepilogo["COMUNE"] = "ROMA";
            riepilogo["AP1"] = 250.0;
            riepilogo["DETABPRINC1"] = 100.0;
            riepilogo["AL1-COMUNE"] = 420.5;
            riepilogo["AL1-STATO"] = 180.25;
            riepilogo["AP-IMMOBILI"] = 1;
            riepilogo["AL-IMMOBILI"] = 2;
            riepilogo["TOTALE"] = 1700.0;
            riepilogo.post();
            riepilogo.append();
            riepilogo["IDSOGGETTO"] = s_;
            riepilogo["COMUNE"] = "MILANO";
            riepilogo["TA1-COMUNE"] = 35.0;
            riepilogo["TA-IMMOBILI"] = 1;
            riepilogo["TOTALE"] = 70.0;
            riepilogo.post();
        }
        soggetti.first();
    }
};

Dati_& Dati()
{
    static Dati_ d;
    return d;
}

QString UnSoggetto(Dati_& d, qint64 id)
{
    d.soggetti.locate("IDUNICO", id);
    ArgomentiModelloF24 a;
    a.nTipo = F24Acconto;
    a.lSilent = true;
    a.riepilogo = &d.riepilogo;
    d.riepilogo.setRange({id}, {id});
    return EseguiModelloF24(d.inst.archivio, d.soggetti, a);
}

// The floor of one slip: the model loaded from its file, one text per installed row on
// each of the three pages, saved to a temporary file, loaded again and saved as the
// result (the slip run's own steps, without rows, lines, fitting or protocol).
QString UnSoggettoGrezzo(Dati_& d, const QVector<Posizione>& righe, int n)
{
    const QString modello = QDir(d.inst.sistema).filePath(QStringLiteral("MODELLOF24/modello.pdf"));
    const QString temp = QDir(d.inst.temp).filePath(QStringLiteral("GREZZO_1.PDF"));
    const QString file = QDir(d.inst.temp).filePath(QStringLiteral("GREZZO %1.PDF").arg(n));
    {
        pdf::DocumentoPdf doc(modello);
        for (int p = 1; p <= 3; ++p) {
            pdf::PaginaPdf pagina(doc, p);
            for (const Posizione& r : righe)
                pagina.testo({r.colonna, r.riga - 2, r.dim, 4}, QStringLiteral("8"), {});
        }
        doc.salva(temp);
    }
    pdf::DocumentoPdf unito(temp);
    unito.salva(file);
    QFile::remove(temp);
    return file;
}

QVector<Posizione> Righe(Dati_& d)
{
    return LeggiPosizioni(QDir(d.inst.sistema).filePath(QString::fromLatin1(CartellaModelloF24)));
}

void BM_UnSoggetto(benchmark::State& state)
{
    Dati_& d = Dati();
    for (auto _ : state) {
        const QString f = UnSoggetto(d, d.id.front());
        benchmark::DoNotOptimize(f);
        QFile::remove(f);
    }
}

void BM_UnSoggettoGrezzo(benchmark::State& state)
{
    Dati_& d = Dati();
    const QVector<Posizione> righe = Righe(d);
    for (auto _ : state) {
        const QString f = UnSoggettoGrezzo(d, righe, 0);
        benchmark::DoNotOptimize(f);
        QFile::remove(f);
    }
}

double Unisci(const QStringList& file, const QString& destinazione)
{
    pdf::DocumentoPdf unione = UnisciPdf(file);
    unione.salva(destinazione);
    for (const QString& f : file)
        QFile::remove(f);
    return double(unione.pagine());
}

// The silent group run of the print command, without its computation passes (timed by
// the computation's benchmarks): every taxpayer's slip, then the merge.
void BM_Gruppo(benchmark::State& state)
{
    Dati_& d = Dati();
    const QVector<Posizione> righe = Righe(d);
    double sGruppo = 0, sGrezzo = 0, sSlip = 0, pagine = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        QStringList file;
        for (qint64 id : d.id)
            file << UnSoggetto(d, id);
        sSlip = double(t.nsecsElapsed()) / 1e9;
        pagine = Unisci(file, QDir(d.inst.temp).filePath("F24.PDF"));
        sGruppo = double(t.nsecsElapsed()) / 1e9;

        t.restart();
        QStringList grezzi;
        for (int i = 0; i < int(d.id.size()); ++i)
            grezzi << UnSoggettoGrezzo(d, righe, i);
        {
            // the raw merge: each file appended to the first
            pdf::DocumentoPdf unione(grezzi.first());
            for (qsizetype i = 1; i < grezzi.size(); ++i)
                unione.accodaFile(grezzi[i]);
            unione.salva(QDir(d.inst.temp).filePath("GREZZO.PDF"));
            for (const QString& f : grezzi)
                QFile::remove(f);
        }
        sGrezzo = double(t.nsecsElapsed()) / 1e9;
    }
    state.counters["soggetti"] = double(d.id.size());
    state.counters["pagine"] = pagine;
    state.counters["s_gruppo"] = sGruppo;
    state.counters["s_grezzo"] = sGrezzo;
    state.counters["s_soli_modelli"] = sSlip;
    state.counters["gruppo_su_grezzo"] = sGrezzo > 0 ? sGruppo / sGrezzo : 0;
}

BENCHMARK(BM_UnSoggetto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnSoggettoGrezzo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gruppo)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test::ConMessaggiScriptati box; // nothing is asked: a question fails the run
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
