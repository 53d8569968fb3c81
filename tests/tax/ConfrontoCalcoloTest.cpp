// The computation over generated archives against the results recorded in
// CalcoloAtteso.txt: every column of IMMOBILI, RIEPILOGO and DETTAGLIORIEPILOGO and the
// warnings of every pass must come out bit for bit the same.
//
// VX_REGISTRA_ATTESI=1 writes the file anew from the engine as it stands;
// VX_DUMP_DIR=<folder> writes the full values behind each line, for a diff.
#include "tax/CalcoloIMU.h"
#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Sqlite.h"
#include "support/Installazione.h"
#include "tax/DatiProva.h"
#include "tax/Riepilogo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTextStream>
#include <charconv>
#include <map>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// A fixed generator: the archives must not change with the standard library.
class Caso {
public:
    // Seed 0 starts at state 1 rather than 0, a state the shifts in prossimo() could never leave.
    // The multiplication spreads small seeds such as 11 and 23 over the 64 bits, so that their
    // first draws already differ.
    explicit Caso(quint64 seme) : m_s(seme * 0x9E3779B97F4A7C15ull + 1) {}
    quint64 prossimo()
    {
        // The new state is also the value handed out, so a draw depends only on how many were made
        // before it. One draw more or less in the generator shifts what follows it, and the
        // recorded results must then be written anew.
        m_s ^= m_s << 13;
        m_s ^= m_s >> 7;
        m_s ^= m_s << 17;
        return m_s;
    }
    // Gives 0 to n - 1. n must be positive, since 0 would divide by zero.
    int sotto(int n) { return int(prossimo() % quint64(n)); }
    // True for the draws 0 to percento - 1: su(12) holds for 12 values out of 100, su(0) never and
    // su(100) always. A draw is used up in any case.
    bool su(int percento) { return sotto(100) < percento; }
    template <typename T, size_t N>
    const T& uno(const T (&v)[N])
    {
        // Entries are equally likely, so a value repeated in an array is drawn more often: 100
        // takes three of the eight places in kQuote, a chance of 3 in 8.
        return v[size_t(sotto(int(N)))];
    }

private:
    quint64 m_s;
};

// The descriptions that can get a rate row in each municipality. Their spelling must agree with
// the uses drawn from kUsiPeriodo for a period to find its rate.
const char* const kUsi[] = {"ABITAZIONE PRINCIPALE",
                            "ABITAZIONE PRINCIPALE - COOP/IACP",
                            "ALTRI FABBRICATI",
                            "AREE FABBRICABILI",
                            "TERRENI AGRICOLI",
                            "FABBRICATI RURALI AD USO STRUMENTALE",
                            "IMMOBILI CATEGORIA D AD USO PRODUTTIVO",
                            "FABBRICATI CLASSIFICATI COME \"BENI MERCE\"",
                            "FABBRICATI INVENDUTI",
                            "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98"};
// Uses given to periods and to simple input. "TERRENI AGRICOLI - IAP/CD" and "USO SCONOSCIUTO" are
// not in kUsi, so no rate row carries these texts and the engine also meets uses without a rate of
// their own.
const char* const kUsiPeriodo[] = {"ABITAZIONE PRINCIPALE",
                                   "ABITAZIONE PRINCIPALE",
                                   "ABITAZIONE PRINCIPALE - COOP/IACP",
                                   "ALTRI FABBRICATI",
                                   "ALTRI FABBRICATI",
                                   "AREE FABBRICABILI",
                                   "TERRENI AGRICOLI",
                                   "TERRENI AGRICOLI - IAP/CD",
                                   "FABBRICATI RURALI AD USO STRUMENTALE",
                                   "IMMOBILI CATEGORIA D AD USO PRODUTTIVO",
                                   "FABBRICATI CLASSIFICATI COME \"BENI MERCE\"",
                                   "FABBRICATI INVENDUTI",
                                   "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98",
                                   "USO SCONOSCIUTO"};
// The 0 is a stored rate, a different case from the column that GeneraArchivio leaves unassigned.
const double kAliquote[] = {0, 0.1, 0.46, 0.5, 0.6, 0.76, 0.86, 1.0, 1.06, 1.14};
const char* const kCategorie[] = {"A/1", "A/2", "A/2", "A/3", "A/8", "C/2", "C/6", "C/6", "C/7", "C/1", "D/1", "D/10", "B/1", ""};
const double kQuote[] = {100, 100, 100, 50, 50, 33.33, 25, 66.67};
const char* const kComuni[] = {"ROMA", "MILANO", "ISOLA", "COLLINA"};

// A date around the year: often in 2021 on a cut day or next to one, sometimes before
// or after it, sometimes empty.
QDate Data(Caso& c)
{
    // Of eight equal cases one is empty, one falls in 2000-2020, one in 2022, two on the chosen
    // days of 2021 and three anywhere in 2021. Days stop at 28 where the month is free, so the
    // date exists in February too.
    switch (c.sotto(8)) {
    case 0:
        return {};
    case 1:
        return QDate(2000 + c.sotto(21), 1 + c.sotto(12), 1 + c.sotto(28));
    case 2:
        return QDate(2022, 1 + c.sotto(12), 1 + c.sotto(28));
    case 3:
    case 4: {
        const int m = 1 + c.sotto(12);
        const int giorni[] = {14, 15, 16, 17, 1, 30};
        // Day 30 is cut to the length of the month: in February 2021 it becomes 28, where
        // QDate(2021, 2, 30) would be invalid and count as an empty date.
        return QDate(2021, m, std::min(c.uno(giorni), QDate(2021, m, 1).daysInMonth()));
    }
    default:
        return QDate(2021, 1 + c.sotto(12), 1 + c.sotto(28));
    }
}

// Fills the system tables first and the taxpayers' tables after, drawing everything from c. The
// ids of the new taxpayers are appended to soggetti in the order of insertion, which is the order
// Esegui computes them in.
void GeneraArchivio(Caso& c, std::vector<qint64>& soggetti)
{
    {
        // ALIQUOTE is looked up by table and the rest by folder, so both databases are covered by
        // a transaction. The enclosing block ends them before the one on DataPath begins.
        db::Transaction tx(db::Database::forTable(SystemPath, "ALIQUOTE"));
        db::Transaction txs(db::Database::forFolder(SystemPath));
        for (int i = 0; i < int(std::size(kComuni)); ++i) {
            // Index 2 is ISOLA, the one municipality flagged as a minor island. The rates passed
            // on are empty because the loop below writes them itself, with gaps that AliquotaProva
            // could not draw.
            ComuneProva cp{kComuni[i], c.su(70) ? 1 : 0, c.sotto(3), i == 2};
            const qint64 id = AggiungiComune(cp, {});
            db::Table ali;
            ApriTabella(ali, SystemPath, QString(), "ALIQUOTE");
            for (const char* uso : kUsi) {
                if (c.su(12))
                    continue; // a missing rate row
                ali.append();
                ali["IDCOMUNE"] = id;
                ali["DESCRIZIONE"] = uso;
                // One time in ten the rate stays unassigned although its row exists, a case apart
                // from the row skipped above. The 2020 rate is drawn on its own, so either can be
                // missing without the other.
                if (!c.su(10))
                    ali["ALIQUOTA"] = c.uno(kAliquote);
                if (!c.su(10))
                    ali["ALIQUOTA2020"] = c.uno(kAliquote);
                // The two uses starting with ABITAZIONE get deductions without a further draw,
                // because || stops at the first true operand. The others get them one time in ten.
                if (QString(uso).startsWith("ABITAZIONE") || c.su(10)) {
                    const double det[] = {200, 150, 0, 300};
                    ali["DETRAZIONI"] = c.uno(det);
                    ali["DETRAZIONI2020"] = c.uno(det);
                }
                // The State share is set nine times in ten for the category D use and about one in
                // seven for the rest, so both values occur where they are expected and where they
                // are not.
                ali["QUOTASTATALE"] = QString(uso) == "IMMOBILI CATEGORIA D AD USO PRODUTTIVO" ? !c.su(10) : c.su(15);
                ali.post();
            }
        }
        txs.commit();
        tx.commit();
    }
    db::Transaction tx(db::Database::forFolder(DataPath));
    const int nSoggetti = 14;
    for (int s = 0; s < nSoggetti; ++s) {
        const qint64 sogg = AggiungiSoggetto(QStringLiteral("SOGGETTO %1").arg(s));
        soggetti.push_back(sogg);
        const int nImmobili = 1 + c.sotto(5);
        for (int k = 0; k < nImmobili; ++k) {
            ImmobileProva ip;
            // ALTROVE has no row in COMUNI, so about one property in twenty lies in a municipality
            // the system tables do not know.
            ip.comune = c.su(5) ? QStringLiteral("ALTROVE") : QString(c.uno(kComuni));
            const bool terreno = c.su(20);
            ip.catasto = terreno ? "NCT" : (c.su(5) ? "" : "NCEU");
            ip.categoria = terreno ? "" : c.uno(kCategorie);
            // From 0 to 299,999.99 in steps of one cent.
            ip.valore = double(c.sotto(30000000)) / 100.0;
            ip.terrenoImpAgricolo = terreno ? c.su(50) : c.su(3);
            ip.terrenoZA = c.su(terreno ? 40 : 3);
            ip.accontoAli2021 = c.su(20);
            ip.porzioneAbPrinc = c.su(12);
            ip.daNonConteggiare = c.su(8);
            ip.esenteAcconto = c.su(8);
            ip.esenteSaldo = c.su(8);
            ip.simpleInput = c.su(15);
            // The simple fields are filled on top of the ownership and use periods added below,
            // not in place of them. A property can therefore hold both kinds of data, and the
            // engine has to choose by the flag.
            if (ip.simpleInput) {
                const double q[] = {0, 100, 50, 30, 66.67};
                ip.simpleQuota = c.uno(q);
                ip.simpleTipo = c.su(15) ? QString() : QString(c.uno(kUsiPeriodo));
                ip.simpleNumeroTeste = c.sotto(3);
                ip.simpleRiduzionePerc = c.su(70) ? 0 : 50;
            }
            // Numbered from 1, because AggiungiImmobile takes 0 to mean "use the id".
            const qint64 imm = AggiungiImmobile(sogg, ip, k + 1);
            const int nPossessi = c.su(10) ? 0 : 1 + c.sotto(3);
            for (int p = 0; p < nPossessi; ++p) {
                // The two dates are drawn independently, so a sale may come before its purchase.
                // Such periods are wanted in the archive, and their results are recorded like the
                // others.
                QDate acq = Data(c), ven = c.su(60) ? QDate() : Data(c);
                if (p == 0 && c.su(50))
                    acq = QDate(2010, 1, 1);
                AggiungiProvenienza(imm, c.uno(kQuote), acq, ven);
            }
            // A quarter of the properties have no use period at all. Where there are several they
            // may overlap, leave gaps or run backwards, as their dates are not compared.
            const int nUsi = c.su(25) ? 0 : 1 + c.sotto(3);
            for (int u = 0; u < nUsi; ++u) {
                const double rid[] = {0, 0, 0, 50, 25};
                AggiungiUtilizzo(imm, c.uno(kUsiPeriodo), c.su(30) ? QDate(2010, 1, 1) : Data(c), Data(c), c.uno(rid), c.sotto(4));
            }
        }
    }
    tx.commit();
}

QString Valore(db::Statement& st, int i)
{
    // The prefix keeps the storage class in the text: an integer 1 gives "i:1" and a real 1.0
    // gives "r:1", so a column that changes type is reported even when the number is equal.
    switch (sqlite3_column_type(st.handle(), i)) {
    case SQLITE_INTEGER:
        return QStringLiteral("i:") + QString::number(st.columnInt(i));
    case SQLITE_FLOAT: {
        char buf[64];
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double. Two results that differ in the last bit thus give different texts, which a fixed
        // number of decimals would hide. The longest such text is well within 64 characters.
        const auto r = std::to_chars(buf, buf + sizeof buf, st.columnDouble(i));
        return QStringLiteral("r:") + QString::fromLatin1(buf, int(r.ptr - buf));
    }
    case SQLITE_NULL:
        // Empty text means NULL and nothing else, since an empty string comes out as "t:". Leggi
        // relies on this to leave out null columns.
        return {};
    default:
        return QStringLiteral("t:") + st.columnText(i);
    }
}

quint64 Impronta(const QString& testo)
{
    // Bytes are mixed in one by one, and the product wraps modulo 2^64 by design. Another constant
    // or another order of the two steps would change every fingerprint in the recorded file.
    quint64 h = 1469598103934665603ull;
    for (const char ch : testo.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so
        // accented text gives the same value on each platform.
        h ^= quint8(ch);
        h *= 1099511628211ull;
    }
    return h;
}

// One row's values by key, and the key's text (spaces made visible).
using Righe = std::map<QString, QString>;

QString Chiave(QString k)
{
    return k.replace(' ', '_');
}

// Every non-null column of every row but the row identities.
void Leggi(sqlite3* db, const QString& sql, const QStringList& escluse, const std::function<QString(db::Statement&)>& chiave,
           const QString& prefisso, Righe& righe)
{
    db::Statement st(db, sql);
    const int n = st.columnCount();
    while (st.step()) {
        QString testo;
        for (int i = 0; i < n; ++i) {
            const QString nome = QString::fromUtf8(sqlite3_column_name(st.handle(), i));
            // Row ids depend on how often rows were created and not on the computation, so callers
            // name them here to keep them out of the comparison.
            if (escluse.contains(nome))
                continue;
            const QString v = Valore(st, i);
            if (!v.isEmpty())
                testo += nome + '=' + v + '\n';
        }
        // The key is built while the statement stands on the row. It must tell the rows of a query
        // apart, because a second row with the same key replaces the first.
        righe[prefisso + Chiave(chiave(st))] = testo;
    }
}

void Fotografa(const QString& prefisso, Righe& righe)
{
    // The property id is column 0 and serves as the key. It is stable between runs, as the
    // generator inserts the properties in a fixed order.
    Leggi(db::Database::forFolder(DataPath)->handle(), "SELECT * FROM IMMOBILI", {}, [](db::Statement& st) { return Valore(st, 0); },
          prefisso + " IMMOBILI ", righe);
    sqlite3* mem = db::Database::forFolder(db::Database::Memory)->handle();
    Leggi(mem, "SELECT * FROM RIEPILOGO", {"IDUNICO"},
          [](db::Statement& st) { return Valore(st, 0) + '/' + Valore(st, 1); }, prefisso + " RIEPILOGO ", righe);
    // The join brings in the taxpayer and municipality of the summary row, as the detail row
    // points to it by an id that is excluded. Column 4 is the third of d.*, after the two aliases
    // S and C.
    Leggi(mem,
          "SELECT r.IDSOGGETTO AS S, r.COMUNE AS C, d.* FROM DETTAGLIORIEPILOGO d JOIN RIEPILOGO r ON r.IDUNICO = d.IDRIEPILOGO",
          {"IDUNICO", "IDRIEPILOGO", "S", "C"},
          [](db::Statement& st) { return Valore(st, 0) + '/' + Valore(st, 1) + '/' + Valore(st, 4); }, prefisso + " DETTAGLIO ",
          righe);
}

// The passes in the order the program runs them, with some second passes run alone and
// some taxpayers computed again.
Righe Esegui(quint64 seme)
{
    // Declared first so that it outlives the engine and is in place before the generator writes
    // any row.
    InstallazioneProva inst;
    Caso c(seme);
    std::vector<qint64> soggetti;
    GeneraArchivio(c, soggetti);
    Righe righe;
    // One engine serves all fourteen taxpayers, so anything it carried over from one to the next
    // would show in the results.
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    const QString s = QString::number(seme);
    for (size_t i = 0; i < soggetti.size(); ++i) {
        calcolo.ImpostaSoggetto(soggetti[i]);
        // Indexes 3, 8 and 13 run the second pass before a first one exists. The first pass that
        // follows must then cope with what it left behind.
        if (i % 5 == 3)
            righe[s + " AVVISI " + QString::number(soggetti[i]) + "/solo-saldo"] = calcolo.CalcolaIMU2021(false);
        righe[s + " AVVISI " + QString::number(soggetti[i]) + "/acconto"] = calcolo.CalcolaIMU2021(true);
    }
    // Taken before any regular second pass, which works on the same tables and would overwrite the
    // first-pass values.
    Fotografa(s + " acconto", righe);
    for (size_t i = 0; i < soggetti.size(); ++i) {
        calcolo.ImpostaSoggetto(soggetti[i]);
        righe[s + " AVVISI " + QString::number(soggetti[i]) + "/saldo"] = calcolo.CalcolaIMU2021(false);
        // Indexes 1, 5, 9 and 13 go through both passes again. The warnings of the repeated first
        // pass are dropped, while those of the second are kept under a key of their own; the
        // snapshot below then shows the recomputed rows.
        if (i % 4 == 1) {
            calcolo.CalcolaIMU2021(true);
            righe[s + " AVVISI " + QString::number(soggetti[i]) + "/di-nuovo"] = calcolo.CalcolaIMU2021(false);
        }
    }
    Fotografa(s + " saldo", righe);
    return righe;
}

// Next to this source file; a relative source path is relative to the build folder,
// the parent of the test program's.
QString FileAtteso()
{
    const QString nome = QStringLiteral("CalcoloAtteso.txt");
    if (qEnvironmentVariableIsSet("VX_SOURCE_DIR"))
        return QDir(qEnvironmentVariable("VX_SOURCE_DIR")).filePath("tests/tax/" + nome);
    // Used when VX_SOURCE_DIR is not set. __FILE__ holds the path as the compiler was given it,
    // which may be absolute or relative.
    QFileInfo sorgente(QStringLiteral(__FILE__));
    if (sorgente.isRelative())
        sorgente = QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(QStringLiteral(__FILE__)));
    return sorgente.absoluteDir().filePath(nome);
}

TEST(ConfrontoCalcoloTest, GeneratedArchivesGiveTheRecordedResults)
{
    Righe tutte;
    // Keys begin with the seed, so the four runs share one map without clashes.
    for (quint64 seme : {11u, 23u, 37u, 41u})
        for (auto& [k, v] : Esegui(seme))
            tutte[k] = v;
    // Warnings alone give 35 rows a seed (3 + 14 + 14 + 4), 140 in all, so the limit is not
    // reached unless the tables were filled too. It stands before the recording, so a run that
    // computed next to nothing cannot replace the expected file.
    ASSERT_GT(tutte.size(), 400u);

    if (qEnvironmentVariableIsSet("VX_DUMP_DIR")) {
        QFile f(QDir(qEnvironmentVariable("VX_DUMP_DIR")).filePath("calcolo.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&f);
        for (const auto& [k, v] : tutte)
            out << "== " << k << '\n' << v << '\n';
    }
    if (qEnvironmentVariableIsSet("VX_REGISTRA_ATTESI")) {
        QFile f(FileAtteso());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&f);
        for (const auto& [k, v] : tutte)
            out << k << ' ' << QString::number(Impronta(v), 16) << '\n';
        // Leaves the test as skipped, so that a recording run is not taken for a successful
        // comparison.
        GTEST_SKIP() << "recorded " << tutte.size() << " rows";
    }

    QFile f(FileAtteso());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << FileAtteso().toStdString();
    std::map<QString, QString> attesi;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString riga = in.readLine();
        // The last space is the separator: the hexadecimal fingerprint contains none, while the
        // key has several. "11 acconto IMMOBILI i:5 ab12" splits into "11 acconto IMMOBILI i:5"
        // and "ab12".
        const int sp = riga.lastIndexOf(' ');
        if (sp > 0)
            attesi[riga.left(sp)] = riga.mid(sp + 1);
    }
    int diversi = 0;
    for (const auto& [k, v] : tutte) {
        auto it = attesi.find(k);
        if (it == attesi.end()) {
            ADD_FAILURE() << "row not recorded: " << k.toStdString();
            ++diversi;
        } else if (it->second != QString::number(Impronta(v), 16)) {
            // Only the new values can be printed, as the file holds fingerprints. To see what
            // changed, compare the dumps of two builds.
            ADD_FAILURE() << "different: " << k.toStdString() << "\n" << v.toStdString();
            ++diversi;
        }
        // Stops after the eleventh difference, since one changed rule can touch hundreds of rows.
        if (diversi > 10)
            break;
    }
    // The loop above goes through the computed rows and cannot notice a recorded one that no
    // longer appears.
    for (const auto& [k, v] : attesi)
        EXPECT_TRUE(tutte.count(k)) << "row missing: " << k.toStdString();
}

} // namespace
