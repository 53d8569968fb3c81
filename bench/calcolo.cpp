// Yearly computation over a generated archive: both passes for every taxpayer, each
// against its raw floor measured in the same run: prepared statements reading the same
// rows and columns and writing the computation's columns and summary rows back, with
// the same commits (synchronous FULL).
#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Sqlite.h"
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

struct Dati_ {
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

Dati_& Dati()
{
    static Dati_ a;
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

vx::Archivio ArchivioBench()
{
    return vx::Archivio(Cartelle{{}, {}, {}, DataPath, SystemPath, {}, {}});
}

// Columns the computation writes in IMMOBILI.
QStringList ColonneScritte()
{
    QStringList c;
    for (int m = 1; m <= 12; ++m)
        for (const char* n : {"QUOTA", "TIPO", "ALIQUOTA", "DETRAZIONI", "RIDUZIONEPERC", "NUMEROTESTE", "IMPONIBILE", "IMPOSTALORDA",
                              "DETRAZIONIUTILIZZATE", "IMPOSTANETTA", "ACCONTO", "TIPOACC"})
            c << QString::fromLatin1(n) + QString::number(m);
    for (const char* n : {"PORZIONEABPRINC", "MODALITACALCOLO", "DETRAZIONIUTILIZZATE", "IMPONIBILE", "DETRAZIONI", "TIPO", "QUOTA",
                          "ALIQUOTA", "RIDUZIONEPERC", "NUMEROTESTE", "DETRAZIONIUTILIZZATEPRIMO", "DETRAZIONIUTILIZZATESECONDO",
                          "IMPOSTAESENTE1", "IMPOSTA", "IMPOSTA1", "IMPOSTA2"})
        c << QString::fromLatin1(n);
    return c;
}

QString Elenco(const QStringList& nomi, const QString& pre = {})
{
    QStringList q;
    for (const QString& n : nomi)
        q << pre + db::quoteId(n);
    return q.join(", ");
}

// The raw floor of a pass: read the taxpayer's properties (inputs and the columns the
// computation writes) and their period rows with prepared statements, write the
// computation's columns of every property back, and rebuild the taxpayer's summary rows
// and detail lines.
class Grezzo {
public:
    Grezzo()
    {
        sqlite3* d = db::Database::forFolder(DataPath)->handle();
        sqlite3* m = db::Database::forFolder(db::Database::Memory)->handle();
        const QStringList ingressi{"COMUNE", "CATASTO", "CATEGORIA", "VALORE", "TERRENOIMPAGRICOLO", "TERRENOZA", "ACCONTOALI2021",
                                   "PORZIONEABPRINC", "DANONCONTEGGIARE", "ESENTEACCONTO2021", "ESENTESALDO2021", "SIMPLEINPUT",
                                   "SIMPLEQUOTA", "SIMPLETIPO", "SIMPLENUMEROTESTE", "SIMPLERIDUZIONEPERC"};
        const QStringList scritte = ColonneScritte();
        m_scritte = int(scritte.size());
        m_primaScritta = 1 + int(ingressi.size());
        m_selIm = db::Statement(d, "SELECT rowid, " + Elenco(ingressi) + ", " + Elenco(scritte)
                                       + " FROM IMMOBILI WHERE IDSOGGETTO = ?1 ORDER BY IDSOGGETTO, ORDINE, rowid");
        m_selPos = db::Statement(d, "SELECT IDIMMOBILE, QUOTA, DDIACQ, DDIVEN FROM PROVENIENZA WHERE IDIMMOBILE IN "
                                    "(SELECT IDUNICO FROM IMMOBILI WHERE IDSOGGETTO = ?1) ORDER BY IDIMMOBILE, DDIACQ, rowid");
        m_selUsi = db::Statement(d, "SELECT IDIMMOBILE, UTILIZZO, UTILIZZODAL, UTILIZZOAL, RIDUZIONEPERC, NUMEROTESTE FROM UTILIZZO "
                                    "WHERE IDIMMOBILE IN (SELECT IDUNICO FROM IMMOBILI WHERE IDSOGGETTO = ?1) "
                                    "ORDER BY IDIMMOBILE, UTILIZZODAL, rowid");
        QStringList set;
        for (const QString& c : scritte)
            set << db::quoteId(c) + " = ?";
        m_updIm = db::Statement(d, "UPDATE IMMOBILI SET " + set.join(", ") + " WHERE rowid = ?");
        QStringList riep;
        for (const auto& c : CampiRIEPILOGO)
            if (QString(c.nome) != "IDUNICO" && !QString(c.nome).contains("SANZINT"))
                riep << c.nome;
        m_colRiep = int(riep.size());
        QStringList det{"DESCRIZIONE", "ACCONTO", "ACCONTO-COMUNE", "ACCONTO-STATO", "SALDO", "SALDO-COMUNE", "SALDO-STATO",
                        "TOTALE", "TOTALE-COMUNE", "TOTALE-STATO"};
        m_colDet = int(det.size());
        m_selRiep = db::Statement(m, "SELECT IDUNICO, " + Elenco(riep) + " FROM RIEPILOGO WHERE IDSOGGETTO = ?1");
        m_selDet = db::Statement(m, "SELECT d.IDRIEPILOGO, " + Elenco(det, "d.") + " FROM DETTAGLIORIEPILOGO d JOIN RIEPILOGO r "
                                    "ON r.IDUNICO = d.IDRIEPILOGO WHERE r.IDSOGGETTO = ?1");
        m_delDet = db::Statement(m, "DELETE FROM DETTAGLIORIEPILOGO WHERE IDRIEPILOGO IN (SELECT IDUNICO FROM RIEPILOGO WHERE IDSOGGETTO = ?1)");
        m_delRiep = db::Statement(m, "DELETE FROM RIEPILOGO WHERE IDSOGGETTO = ?1");
        m_insRiep = db::Statement(m, "INSERT INTO RIEPILOGO (" + Elenco(riep) + ") VALUES (" + QStringList(riep.size(), "?").join(", ") + ")");
        m_insDet = db::Statement(m, "INSERT INTO DETTAGLIORIEPILOGO (IDRIEPILOGO, " + Elenco(det) + ") VALUES (?, "
                                        + QStringList(det.size(), "?").join(", ") + ")");
    }

    double Passo(qint64 id)
    {
        double somma = 0;
        struct Riga {
            qint64 rowid;
            std::vector<double> numeri;
            std::vector<QString> testi;
        };
        std::vector<Riga> righe;
        m_selIm.reset();
        sqlite3_bind_int64(m_selIm.handle(), 1, id);
        const int n = m_selIm.columnCount();
        while (m_selIm.step()) {
            Riga r{m_selIm.columnInt(0), {}, {}};
            r.numeri.resize(size_t(n));
            r.testi.resize(size_t(n));
            for (int c = 1; c < n; ++c) {
                const int t = sqlite3_column_type(m_selIm.handle(), c);
                if (t == SQLITE_TEXT)
                    r.testi[size_t(c)] = m_selIm.columnText(c);
                else
                    r.numeri[size_t(c)] = m_selIm.columnDouble(c);
            }
            somma += r.numeri[4];
            righe.push_back(std::move(r));
        }
        for (db::Statement* p : {&m_selPos, &m_selUsi}) {
            p->reset();
            sqlite3_bind_int64(p->handle(), 1, id);
            while (p->step()) {
                somma += p->columnDouble(1);
                benchmark::DoNotOptimize(p->columnText(2));
                benchmark::DoNotOptimize(p->columnText(3));
            }
        }
        for (const Riga& r : righe) {
            m_updIm.reset();
            for (int c = 0; c < m_scritte; ++c) {
                const size_t k = size_t(m_primaScritta + c);
                if (!r.testi[k].isEmpty()) {
                    const QByteArray b = r.testi[k].toUtf8();
                    sqlite3_bind_text(m_updIm.handle(), c + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(m_updIm.handle(), c + 1, r.numeri[k]);
                }
            }
            sqlite3_bind_int64(m_updIm.handle(), m_scritte + 1, r.rowid);
            m_updIm.exec();
        }
        // the summary rows and their lines, written again as they are
        struct RigaR {
            qint64 id;
            std::vector<double> numeri;
            std::vector<QString> testi;
        };
        std::vector<RigaR> riep;
        m_selRiep.reset();
        sqlite3_bind_int64(m_selRiep.handle(), 1, id);
        while (m_selRiep.step()) {
            RigaR r{m_selRiep.columnInt(0), std::vector<double>(size_t(m_colRiep)), std::vector<QString>(size_t(m_colRiep))};
            for (int c = 0; c < m_colRiep; ++c) {
                if (sqlite3_column_type(m_selRiep.handle(), c + 1) == SQLITE_TEXT)
                    r.testi[size_t(c)] = m_selRiep.columnText(c + 1);
                else
                    r.numeri[size_t(c)] = m_selRiep.columnDouble(c + 1);
            }
            riep.push_back(std::move(r));
        }
        struct RigaD {
            qint64 riep;
            QString descr;
            std::vector<double> numeri;
        };
        std::vector<RigaD> det;
        m_selDet.reset();
        sqlite3_bind_int64(m_selDet.handle(), 1, id);
        while (m_selDet.step()) {
            RigaD r{m_selDet.columnInt(0), m_selDet.columnText(1), std::vector<double>(size_t(m_colDet))};
            for (int c = 1; c < m_colDet; ++c)
                r.numeri[size_t(c)] = m_selDet.columnDouble(c + 1);
            det.push_back(std::move(r));
        }
        for (db::Statement* p : {&m_delDet, &m_delRiep}) {
            p->reset();
            sqlite3_bind_int64(p->handle(), 1, id);
            p->exec();
        }
        sqlite3* m = db::Database::forFolder(db::Database::Memory)->handle();
        for (const RigaR& r : riep) {
            m_insRiep.reset();
            for (int c = 0; c < m_colRiep; ++c) {
                if (!r.testi[size_t(c)].isEmpty()) {
                    const QByteArray b = r.testi[size_t(c)].toUtf8();
                    sqlite3_bind_text(m_insRiep.handle(), c + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(m_insRiep.handle(), c + 1, r.numeri[size_t(c)]);
                }
            }
            m_insRiep.exec();
            const qint64 nuovo = sqlite3_last_insert_rowid(m);
            for (const RigaD& l : det) {
                if (l.riep != r.id)
                    continue;
                m_insDet.reset();
                sqlite3_bind_int64(m_insDet.handle(), 1, nuovo);
                const QByteArray b = l.descr.toUtf8();
                sqlite3_bind_text(m_insDet.handle(), 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                for (int c = 1; c < m_colDet; ++c)
                    sqlite3_bind_double(m_insDet.handle(), c + 2, l.numeri[size_t(c)]);
                m_insDet.exec();
            }
        }
        return somma;
    }

private:
    int m_scritte = 0, m_primaScritta = 0, m_colRiep = 0, m_colDet = 0;
    db::Statement m_selIm, m_selPos, m_selUsi, m_updIm, m_selRiep, m_selDet, m_delDet, m_delRiep, m_insRiep, m_insDet;
};

std::vector<std::shared_ptr<db::Database>> Basi()
{
    return {db::Database::forFolder(DataPath), db::Database::forFolder(db::Database::Memory)};
}

constexpr int kBlocco = 200;

// The raw floor of a whole-archive run: both passes per taxpayer, committed in blocks.
double ArchivioGrezzo(const std::vector<qint64>& soggetti)
{
    Grezzo g;
    double somma = 0;
    for (size_t i = 0; i < soggetti.size();) {
        db::Transaction tx(Basi());
        for (int k = 0; k < kBlocco && i < soggetti.size(); ++k, ++i) {
            somma += g.Passo(soggetti[i]);
            somma += g.Passo(soggetti[i]);
        }
        tx.commit();
    }
    return somma;
}

// A taxpayer's both passes as the program runs them: one durable commit.
void DuePassi(CalcoloIMU2021& calcolo)
{
    db::Transaction tx(Basi());
    benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(true));
    benchmark::DoNotOptimize(calcolo.CalcolaIMU2021(false));
    tx.commit();
}

// Both passes per taxpayer, one taxpayer per iteration, round the archive.
void BM_DuePassiPerSoggetto(benchmark::State& state)
{
    Dati_& a = Dati();
    CalcoloIMU2021 calcolo(ArchivioBench());
    size_t i = 0;
    for (auto _ : state) {
        calcolo.ImpostaSoggetto(a.soggetti[i++ % a.soggetti.size()]);
        DuePassi(calcolo);
    }
    state.counters["immobili_per_soggetto"] = kImmobiliPerSoggetto;
}

// A taxpayer with ten properties: both passes, one commit.
void BM_DuePassiDieciImmobili(benchmark::State& state)
{
    Dati_& a = Dati();
    CalcoloIMU2021 calcolo(ArchivioBench());
    calcolo.ImpostaSoggetto(a.dieci);
    DuePassi(calcolo);
    for (auto _ : state)
        DuePassi(calcolo);
}

// Its raw floor: the same reads and writes of both passes, one commit.
void BM_DuePassiDieciImmobiliGrezzo(benchmark::State& state)
{
    Dati_& a = Dati();
    Grezzo g;
    for (auto _ : state) {
        db::Transaction tx(Basi());
        benchmark::DoNotOptimize(g.Passo(a.dieci));
        benchmark::DoNotOptimize(g.Passo(a.dieci));
        tx.commit();
    }
}

// The whole archive: both passes for every taxpayer, committed in blocks, against its raw
// floor in the same run. The first computation of the archive is not timed.
void BM_ArchivioCompleto(benchmark::State& state)
{
    Dati_& a = Dati();
    CalcoloIMU2021 calcolo(ArchivioBench());
    QElapsedTimer t;
    t.start();
    calcolo.CalcolaSoggetti(a.soggetti, kBlocco);
    const double msPrimo = double(t.nsecsElapsed()) / 1e6;
    double msCalcolo = 0, msGrezzo = 0;
    for (auto _ : state) {
        t.restart();
        benchmark::DoNotOptimize(ArchivioGrezzo(a.soggetti));
        msGrezzo = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        calcolo.CalcolaSoggetti(a.soggetti, kBlocco);
        msCalcolo = double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["soggetti"] = double(a.soggetti.size());
    state.counters["s_primo_calcolo"] = msPrimo / 1000;
    state.counters["s_calcolo"] = msCalcolo / 1000;
    state.counters["s_grezzo"] = msGrezzo / 1000;
    state.counters["calcolo_su_grezzo"] = msGrezzo > 0 ? msCalcolo / msGrezzo : 0;
}

BENCHMARK(BM_DuePassiPerSoggetto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePassiDieciImmobili)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuePassiDieciImmobiliGrezzo)->Unit(benchmark::kMicrosecond);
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
