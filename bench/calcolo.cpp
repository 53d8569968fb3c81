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
#include <unordered_map>
#include <vector>

using namespace vx;

namespace {

// Builds one temporary archive on first use and times the two-pass computation on it, beside
// hand-written SQL that redoes the same reads and writes. Dati() comes first in each benchmark: it
// fills the folders and sets DataPath and SystemPath, which ArchivioBench(), Basi() and Grezzo
// read afterwards. The raw side cannot compute anything, so Registra() runs the real passes once
// and stores their results, and Grezzo::Passo() later replays them. The benchmarks share the
// archive, so each one starts from the columns the previous one left.
constexpr int kSoggetti = 10000;
constexpr int kImmobiliPerSoggetto = 5; // 50,000 properties
const char* const kComuni[] = {"ROMA", "MILANO", "TORINO", "NAPOLI", "BOLOGNA", "FIRENZE", "GENOVA", "BARI"};

// Owns the archive's folder, which QTemporaryDir removes on destruction. The ids in soggetti
// follow insertion order.
struct Dati_ {
    QTemporaryDir dir;
    std::vector<qint64> soggetti;
    // Kept out of soggetti, so whole-archive runs cover exactly 10,000 taxpayers and 50,000
    // properties.
    qint64 dieci = 0; // a taxpayer with ten properties
};

// Appends one ownership period to PROVENIENZA. An invalid date, such as the {} that callers pass,
// is stored as null and leaves that end of the period open.
void Periodo(db::Table& p, qint64 imm, double quota, const QDate& acq, const QDate& ven)
{
    p.append();
    p["IDIMMOBILE"] = imm;
    p["QUOTA"] = quota;
    p["DDIACQ"] = acq.isValid() ? QVariant(acq) : QVariant();
    p["DDIVEN"] = ven.isValid() ? QVariant(ven) : QVariant();
    p.post();
}

// Appends one use period to UTILIZZO, with invalid dates stored as null as in Periodo(). A teste
// of 0 leaves NUMEROTESTE unassigned instead of writing a zero.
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
    // Indexed by k, so k must stay within 0 to 4. Land (3) has no category, and is also the one
    // kind registered under NCT.
    static const char* categorie[] = {"A/2", "C/6", "A/3", "", "C/1"};
    im.append();
    im["IDSOGGETTO"] = sogg;
    im["ORDINE"] = ordine;
    im["COMUNE"] = comune;
    im["CATASTO"] = k == 3 ? "NCT" : "NCEU";
    im["CATEGORIA"] = categorie[k];
    // Varies the value by position and kind: the third property, of kind 2, gets 80000 + 3000 + 35
    // = 83035.
    im["VALORE"] = 80000.0 + 1000.0 * ordine + 17.5 * k;
    im.post();
    // The key exists only once the row is posted, and the period and use rows below need it as
    // IDIMMOBILE.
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
        // The two periods meet without gap or overlap: 50 % through 30 April 2021, 100 % from 1
        // May, so the share changes within the computed year.
        Periodo(p, id, 50, QDate(2010, 1, 1), QDate(2021, 4, 30));
        Periodo(p, id, 100, QDate(2021, 5, 1), {});
        Uso(u, id, "ALTRI FABBRICATI", {}, {});
        break;
    case 3:
        Periodo(p, id, 100, QDate(2000, 1, 1), {});
        break;
    default:
        // The sale on 20 October closes the ownership period, while the second use row, starting
        // the day after the first ends, is left open.
        Periodo(p, id, 100, QDate(2012, 6, 1), QDate(2021, 10, 20));
        Uso(u, id, "ALTRI FABBRICATI", QDate(2012, 6, 1), QDate(2021, 7, 31));
        Uso(u, id, "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", QDate(2021, 8, 1), {});
        break;
    }
}

// Fills the archive on the first call and returns the same object afterwards. Later calls neither
// restore the data nor set the paths again.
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
    // These globals must be set before ArchivioBench(), Basi() or a Grezzo is used, since all
    // three take their folders from them.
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
            // Derives the 2021 figures from the 2020 columns, never from themselves, so a row
            // visited again for a later municipality would get the same result: a 2020 rate of
            // 1.06 gives 1.10 each time.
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
    // One transaction spans the whole generation, so its rows share a single commit.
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
        // Municipalities rotate by taxpayer, and the fifth property goes to the next one in the
        // list. Taxpayer 7 has four properties in BARI and, as 8 % 8 is 0, the last in ROMA; each
        // taxpayer therefore spans two municipalities.
        const char* comune = kComuni[i % std::size(kComuni)];
        for (int k = 0; k < kImmobiliPerSoggetto; ++k)
            Immobile(im, p, u, id, k + 1, k, k == 4 ? kComuni[(i + 1) % std::size(kComuni)] : comune);
    }
    s.append();
    s["COGNOME-RAGSOC"] = "DIECI IMMOBILI";
    s.post();
    a.dieci = s.lastAutoInc();
    // Ten properties give each of the five kinds twice, spread over the first three
    // municipalities: four in ROMA, three each in MILANO and TORINO.
    for (int k = 0; k < 10; ++k)
        Immobile(im, p, u, a.dieci, k + 1, k % kImmobiliPerSoggetto, kComuni[k % 3]);
    tx.commit();
    // Needed before a Grezzo is constructed, because its constructor copies the layout of the
    // summary tables and prepares statements on them.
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
    // Lists 12 columns for each of 12 months plus 16 yearly ones, 160 in all. Grezzo uses this
    // order both for its SELECT and for its UPDATE, so a position in the list identifies a column
    // on both sides.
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

// A column value as SQLite holds it.
struct Val {
    int tipo = SQLITE_NULL;
    double r = 0;
    qint64 i = 0;
    QByteArray t;
    static Val Di(sqlite3_stmt* st, int c)
    {
        Val v;
        // The storage class is read before the value, because SQLite leaves the reported type
        // undefined once a column has been converted. Text is copied, as SQLite's pointer lasts
        // only until the next step or reset.
        v.tipo = sqlite3_column_type(st, c);
        if (v.tipo == SQLITE_FLOAT)
            v.r = sqlite3_column_double(st, c);
        else if (v.tipo == SQLITE_INTEGER)
            v.i = sqlite3_column_int64(st, c);
        else if (v.tipo != SQLITE_NULL)
            v.t = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        return v;
    }
    // Compares the storage class too, so integer 0 and real 0.0 count as different. Members the
    // type does not use keep their defaults and cannot affect the result.
    bool operator==(const Val& o) const { return tipo == o.tipo && r == o.r && i == o.i && t == o.t; }
    // Binds with the same storage class that was read. Text is bound as SQLITE_STATIC, without a
    // copy, so this object must stay unchanged until the statement has run.
    void lega(sqlite3_stmt* st, int c) const
    {
        if (tipo == SQLITE_FLOAT)
            sqlite3_bind_double(st, c, r);
        else if (tipo == SQLITE_INTEGER)
            sqlite3_bind_int64(st, c, i);
        else if (tipo == SQLITE_NULL)
            sqlite3_bind_null(st, c);
        else
            sqlite3_bind_text(st, c, t.constData(), int(t.size()), SQLITE_STATIC);
    }
};

// The raw floor of a pass: read the taxpayer's properties (inputs and the columns the
// computation writes) and their period rows with prepared statements, write the
// computation's columns of every property, and rebuild the taxpayer's summary rows and
// detail lines. The values written are those the computation leaves after that pass
// (recorded beforehand), so that the same pages change and the same commits flush.
class Grezzo {
public:
    Grezzo()
    {
        // Only the raw handles are kept, not the shared pointers, so both databases must stay open
        // as long as this object and its statements are used.
        m_d = db::Database::forFolder(DataPath)->handle();
        m_m = db::Database::forFolder(db::Database::Memory)->handle();
        const QStringList ingressi{"COMUNE", "CATASTO", "CATEGORIA", "VALORE", "TERRENOIMPAGRICOLO", "TERRENOZA", "ACCONTOALI2021",
                                   "PORZIONEABPRINC", "DANONCONTEGGIARE", "ESENTEACCONTO2021", "ESENTESALDO2021", "SIMPLEINPUT",
                                   "SIMPLEQUOTA", "SIMPLETIPO", "SIMPLENUMEROTESTE", "SIMPLERIDUZIONEPERC"};
        const QStringList scritte = ColonneScritte();
        m_scritte = int(scritte.size());
        // Column 0 is the rowid and the 16 inputs take 1 to 16, so the written columns start at
        // 17.
        m_primaScritta = 1 + int(ingressi.size());
        // Registra() and Passo() pair rows with recorded values by position, hence the full
        // ordering with rowid as tie-break. VALORE must remain the fourth input, because Passo()
        // reads it as column 4.
        m_selIm = db::Statement(m_d, "SELECT rowid, " + Elenco(ingressi) + ", " + Elenco(scritte)
                                         + " FROM IMMOBILI WHERE IDSOGGETTO = ?1 ORDER BY IDSOGGETTO, ORDINE, rowid");
        m_selPos = db::Statement(m_d, "SELECT IDIMMOBILE, QUOTA, DDIACQ, DDIVEN FROM PROVENIENZA WHERE IDIMMOBILE IN "
                                      "(SELECT IDUNICO FROM IMMOBILI WHERE IDSOGGETTO = ?1) ORDER BY IDIMMOBILE, DDIACQ, rowid");
        m_selUsi = db::Statement(m_d, "SELECT IDIMMOBILE, UTILIZZO, UTILIZZODAL, UTILIZZOAL, RIDUZIONEPERC, NUMEROTESTE FROM UTILIZZO "
                                      "WHERE IDIMMOBILE IN (SELECT IDUNICO FROM IMMOBILI WHERE IDSOGGETTO = ?1) "
                                      "ORDER BY IDIMMOBILE, UTILIZZODAL, rowid");
        QStringList set;
        for (const QString& c : scritte)
            set << db::quoteId(c) + " = ?";
        // The placeholders number themselves from left to right: 1 to 160 for the columns, 161 for
        // the rowid.
        m_updIm = db::Statement(m_d, "UPDATE IMMOBILI SET " + set.join(", ") + " WHERE rowid = ?");
        for (const char* fase : {"A", "S"}) {
            // The memory database can still hold the copies of an earlier Grezzo, whose rows would
            // otherwise mix with the new ones.
            sqlite3_exec(m_m, QStringLiteral("DROP TABLE IF EXISTS RIEPILOGO_%1; DROP TABLE IF EXISTS DETTAGLIO_%1;").arg(fase).toUtf8(),
                         nullptr, nullptr, nullptr);
            // WHERE 0 copies the columns but no rows. CREATE TABLE AS carries over no keys or
            // indexes either, so the lookups by taxpayer and by summary row get their own.
            sqlite3_exec(m_m, QStringLiteral("CREATE TABLE RIEPILOGO_%1 AS SELECT * FROM RIEPILOGO WHERE 0; "
                                             "CREATE TABLE DETTAGLIO_%1 AS SELECT * FROM DETTAGLIORIEPILOGO WHERE 0; "
                                             "CREATE INDEX RIEPILOGO_%1_S ON RIEPILOGO_%1(IDSOGGETTO); "
                                             "CREATE INDEX DETTAGLIO_%1_R ON DETTAGLIO_%1(IDRIEPILOGO);")
                                  .arg(fase)
                                  .toUtf8(),
                         nullptr, nullptr, nullptr);
        }
        // Index 0 goes with the A tables and 1 with the S tables, matching fase. The tables must
        // already exist here, since preparing a statement on a missing one fails.
        for (int f = 0; f < 2; ++f) {
            const QString n = f == 0 ? "A" : "S";
            m_insRiep[f] = db::Statement(m_m, "INSERT INTO RIEPILOGO SELECT * FROM RIEPILOGO_" + n + " WHERE IDSOGGETTO = ?1");
            m_insDet[f] = db::Statement(m_m, "INSERT INTO DETTAGLIORIEPILOGO SELECT d.* FROM DETTAGLIO_" + n + " d WHERE d.IDRIEPILOGO IN "
                                                 "(SELECT IDUNICO FROM RIEPILOGO_" + n + " WHERE IDSOGGETTO = ?1)");
            m_copiaRiep[f] = db::Statement(m_m, "INSERT INTO RIEPILOGO_" + n + " SELECT * FROM RIEPILOGO WHERE IDSOGGETTO = ?1");
            m_copiaDet[f] = db::Statement(m_m, "INSERT INTO DETTAGLIO_" + n + " SELECT d.* FROM DETTAGLIORIEPILOGO d WHERE d.IDRIEPILOGO IN "
                                                   "(SELECT IDUNICO FROM RIEPILOGO WHERE IDSOGGETTO = ?1)");
        }
        m_delDet = db::Statement(m_m, "DELETE FROM DETTAGLIORIEPILOGO WHERE IDRIEPILOGO IN (SELECT IDUNICO FROM RIEPILOGO WHERE IDSOGGETTO = ?1)");
        m_delRiep = db::Statement(m_m, "DELETE FROM RIEPILOGO WHERE IDSOGGETTO = ?1");
    }

    // Records what a pass of `fase` (0 acconto, 1 saldo) leaves for the taxpayer, as the
    // tables hold it now.
    void Registra(qint64 id, int fase)
    {
        // Call with fase 0 and then fase 1, each right after its pass, and only once per taxpayer:
        // differences and summary copies are appended, so a second recording would duplicate them.
        auto& righe = m_valori[id];
        m_selIm.reset();
        sqlite3_bind_int64(m_selIm.handle(), 1, id);
        size_t k = 0;
        while (m_selIm.step()) {
            if (righe.size() <= k)
                righe.emplace_back();
            auto& r = righe[k++];
            if (fase == 0) {
                r.acconto.resize(size_t(m_scritte));
                for (int c = 0; c < m_scritte; ++c)
                    r.acconto[size_t(c)] = Val::Di(m_selIm.handle(), m_primaScritta + c);
                continue;
            }
            // only the columns that differ between the two passes are kept
            for (int c = 0; c < m_scritte && size_t(c) < r.acconto.size(); ++c) {
                Val v = Val::Di(m_selIm.handle(), m_primaScritta + c);
                // If 3 of the 160 columns differ, colonne holds their 3 positions and each half of
                // diversi the 3 matching values. The others need no record, as both passes leave
                // them alike.
                if (!(v == r.acconto[size_t(c)])) {
                    r.colonne.push_back(c);
                    r.diversi[0].push_back(r.acconto[size_t(c)]);
                    r.diversi[1].push_back(std::move(v));
                }
            }
            // Frees the full first-pass row once compared. Keeping them for the whole archive
            // would mean 50,000 rows of 160 values, 8 million in all.
            r.acconto = {};
        }
        for (db::Statement* q : {&m_copiaRiep[fase], &m_copiaDet[fase]}) {
            q->reset();
            sqlite3_bind_int64(q->handle(), 1, id);
            q->exec();
        }
    }
    // Replays one recorded pass. The sum has no meaning of its own; it gives the values read a
    // use, so that the reads are not optimised away.
    double Passo(qint64 id, int fase)
    {
        double somma = 0;
        // A taxpayer never recorded gets an empty entry here, and the rows are then written back
        // just as read.
        auto& valori = m_valori[id];
        m_selIm.reset();
        sqlite3_bind_int64(m_selIm.handle(), 1, id);
        const int n = m_selIm.columnCount();
        std::vector<Val> riga(static_cast<size_t>(n));
        size_t k = 0;
        while (m_selIm.step()) {
            sqlite3_stmt* st = m_selIm.handle();
            for (int c = 1; c < n; ++c)
                riga[size_t(c)] = Val::Di(st, c);
            somma += riga[4].r;
            // the computation's columns as that pass leaves them
            if (k < valori.size()) {
                const auto& v = valori[k];
                // Only the differing columns are replaced. The rest keep the value just read,
                // which is right as long as the archive still holds what the recorded passes left.
                for (size_t j = 0; j < v.colonne.size(); ++j)
                    riga[size_t(m_primaScritta + v.colonne[j])] = v.diversi[fase][j];
            }
            ++k;
            m_updIm.reset();
            for (int c = 0; c < m_scritte; ++c)
                riga[size_t(m_primaScritta + c)].lega(m_updIm.handle(), c + 1);
            sqlite3_bind_int64(m_updIm.handle(), m_scritte + 1, sqlite3_column_int64(st, 0));
            // The UPDATE does not touch IDSOGGETTO, ORDINE or the rowid, so the SELECT still open
            // on the same table keeps its order and meets no row twice.
            m_updIm.exec();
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
        // Detail lines go first because they are found through their summary rows; with those
        // already deleted, the subquery would match nothing and the old lines would stay.
        for (db::Statement* p : {&m_delDet, &m_delRiep, &m_insRiep[fase], &m_insDet[fase]}) {
            p->reset();
            sqlite3_bind_int64(p->handle(), 1, id);
            p->exec();
        }
        return somma;
    }

private:
    // One property's record. Entry j of colonne is an offset into the written columns, and
    // diversi[0][j] and diversi[1][j] are its values after the first and second pass.
    struct Valori {
        std::vector<Val> acconto; // while the second pass is recorded
        std::vector<int> colonne;
        std::vector<Val> diversi[2];
    };
    sqlite3 *m_d = nullptr, *m_m = nullptr;
    int m_scritte = 0, m_primaScritta = 0;
    // Keyed by taxpayer, with properties in the order m_selIm returns them.
    std::unordered_map<qint64, std::vector<Valori>> m_valori;
    db::Statement m_selIm, m_selPos, m_selUsi, m_updIm, m_delDet, m_delRiep;
    db::Statement m_insRiep[2], m_insDet[2], m_copiaRiep[2], m_copiaDet[2];
};

// Records for the raw floor what both passes leave for each taxpayer; the archive is left
// as the second pass leaves it.
void Registra(Grezzo& g, CalcoloIMU2021& calcolo, const std::vector<qint64>& soggetti)
{
    db::Transaction tx(std::vector<std::shared_ptr<db::Database>>{db::Database::forFolder(DataPath),
                                                                   db::Database::forFolder(db::Database::Memory)});
    for (qint64 id : soggetti) {
        // Each pass is recorded before the next one runs, because the second overwrites the
        // columns and summary rows of the first.
        calcolo.ImpostaSoggetto(id);
        calcolo.CalcolaIMU2021(true);
        g.Registra(id, 0);
        calcolo.CalcolaIMU2021(false);
        g.Registra(id, 1);
    }
    tx.commit();
}

// Every timed transaction opened here spans the archive on disk and the in-memory summaries.
std::vector<std::shared_ptr<db::Database>> Basi()
{
    return {db::Database::forFolder(DataPath), db::Database::forFolder(db::Database::Memory)};
}

// Used for both the computation and its raw floor, so that they commit equally often: 10,000
// taxpayers make 50 blocks.
constexpr int kBlocco = 200;

// The raw floor of a whole-archive run: both passes per taxpayer, committed in blocks.
double ArchivioGrezzo(Grezzo& g, const std::vector<qint64>& soggetti)
{
    double somma = 0;
    // The inner loop advances i, so 450 taxpayers would give blocks of 200, 200 and 50, and an
    // empty list opens no transaction.
    for (size_t i = 0; i < soggetti.size();) {
        db::Transaction tx(Basi());
        for (int k = 0; k < kBlocco && i < soggetti.size(); ++k, ++i) {
            somma += g.Passo(soggetti[i], 0);
            somma += g.Passo(soggetti[i], 1);
        }
        tx.commit();
    }
    return somma;
}

// A taxpayer's both passes as the program runs them: one durable commit.
void DuePassi(CalcoloIMU2021& calcolo)
{
    // The caller must have chosen the taxpayer with ImpostaSoggetto() beforehand.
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
    // The library may call this function again with a larger iteration count; i then restarts from
    // the first taxpayer, whose columns are already computed.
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
    // An untimed first run, so that the timed ones rewrite results already present instead of
    // filling columns for the first time.
    DuePassi(calcolo);
    for (auto _ : state)
        DuePassi(calcolo);
}

// Its raw floor: the same reads and writes of both passes, one commit.
void BM_DuePassiDieciImmobiliGrezzo(benchmark::State& state)
{
    Dati_& a = Dati();
    Grezzo g;
    CalcoloIMU2021 calcolo(ArchivioBench());
    // Recording runs both real passes, so it must precede the loop: it supplies the values to
    // replay and leaves the row state that Passo() relies on.
    Registra(g, calcolo, {a.dieci});
    for (auto _ : state) {
        db::Transaction tx(Basi());
        benchmark::DoNotOptimize(g.Passo(a.dieci, 0));
        benchmark::DoNotOptimize(g.Passo(a.dieci, 1));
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
    Grezzo g;
    Registra(g, calcolo, a.soggetti);
    // Overwritten on each iteration, so the counters describe the last one. The library's own time
    // covers computation and floor together, which is why the two are measured apart.
    double msCalcolo = 0, msGrezzo = 0;
    for (auto _ : state) {
        t.restart();
        calcolo.CalcolaSoggetti(a.soggetti, kBlocco);
        msCalcolo = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        benchmark::DoNotOptimize(ArchivioGrezzo(g, a.soggetti));
        msGrezzo = double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["soggetti"] = double(a.soggetti.size());
    state.counters["s_primo_calcolo"] = msPrimo / 1000;
    state.counters["s_calcolo"] = msCalcolo / 1000;
    state.counters["s_grezzo"] = msGrezzo / 1000;
    // Above 1 the computation is slower than its floor: 30 s against 20 s gives 1.5. A floor of
    // zero yields 0 instead of a division by zero.
    state.counters["calcolo_su_grezzo"] = msGrezzo > 0 ? msCalcolo / msGrezzo : 0;
}

BENCHMARK(BM_DuePassiPerSoggetto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePassiDieciImmobili)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuePassiDieciImmobiliGrezzo)->Unit(benchmark::kMicrosecond);
// A single iteration already goes through the whole archive twice, once for each side.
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
