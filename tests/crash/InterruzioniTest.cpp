// The installation and the whole-archive computation killed (SIGKILL) at random moments:
// what is left passes the integrity check with every row in place, and a run to the end
// gives the same tables as a run never interrupted.
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sys/stat.h>

namespace {

struct Esito {
    bool finito = false; // ended by itself (not killed)
    int codice = -1;
    QString errori;
};

// Runs a program; with `uccidiDopo` >= 0 it is killed after that many milliseconds.
Esito Esegui(const QString& programma, const QStringList& argomenti, int uccidiDopo = -1)
{
    QProcess p;
    p.setProgram(programma);
    p.setArguments(argomenti);
    p.start();
    EXPECT_TRUE(p.waitForStarted(10000)) << programma.toStdString();
    Esito e;
    if (uccidiDopo >= 0 && !p.waitForFinished(uccidiDopo)) {
        p.kill();
        p.waitForFinished(10000);
        return e;
    }
    if (uccidiDopo < 0)
        p.waitForFinished(120000);
    e.finito = p.exitStatus() == QProcess::NormalExit;
    e.codice = p.exitCode();
    e.errori = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Runs a step killed after a moment drawn within `durata` ms. A step that ends before its
// kill was quicker than the draw: from then on the moments are drawn within the time it
// took, and where `daCapo` puts back the step's starting point it is drawn again, up to
// three times in all. True when the kill hit the running step; `dopo` is the last draw.
bool UccisoDurante(const std::function<Esito(int)>& passo, QRandomGenerator& gen, int& durata, int& dopo,
                   const std::function<void()>& daCapo = {})
{
    for (int tentativo = 1;; ++tentativo) {
        dopo = int(gen.bounded(durata + 1));
        QElapsedTimer t;
        t.start();
        if (!passo(dopo).finito)
            return true;
        durata = std::max(1, std::min(durata, int(t.elapsed())));
        if (!daCapo || tentativo == 3)
            return false;
        daCapo();
    }
}

QString Leggi(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

mode_t Modo(const QString& p)
{
    struct stat st {};
    ::stat(QFile::encodeName(p).constData(), &st);
    return st.st_mode & 0777;
}

// Seed printed so that a failure can be replayed (VX_SEME_CRASH).
quint32 Seme()
{
    const QByteArray s = qgetenv("VX_SEME_CRASH");
    const quint32 seme = s.isEmpty() ? QRandomGenerator::global()->generate() : s.toUInt();
    std::cout << "seme VX_SEME_CRASH=" << seme << std::endl;
    return seme;
}

class Installazione {
public:
    explicit Installazione(const QString& cartella)
        : conf(cartella + "/conf/cvnIMU2021.ini"), radice(cartella + "/radice")
    {
    }
    QStringList argomenti() const
    {
        return {"--source", qEnvironmentVariable("VX_SOURCE_DIR"), "--settings", conf, "--root", radice};
    }
    Esito installa(int uccidiDopo = -1) const { return Esegui(QStringLiteral(VX_SETUP_EXE), argomenti(), uccidiDopo); }
    // The check of the driver; the tables' rows into `esito`.
    Esito verifica(const QString& esito, const char* comando = "verifica") const
    {
        return Esegui(QStringLiteral(VX_PROVA_CRASH), {QString::fromLatin1(comando), conf, esito});
    }
    QString conf, radice;
};

// A step that must run to its end and succeed (evaluated once).
#define ATTESO_OK(passo)                                                             \
    do {                                                                             \
        const Esito esito_ = (passo);                                                \
        ASSERT_TRUE(esito_.finito && esito_.codice == 0) << esito_.errori.toStdString(); \
    } while (false)

TEST(Interruzioni, InstallationKilledAtRandomMoments)
{
    vx::test::TempDir tmp;
    const Installazione riferimento(tmp.sub("riferimento"));
    QElapsedTimer t;
    t.start();
    ATTESO_OK(riferimento.installa());
    int durata = int(t.elapsed());
    ATTESO_OK(riferimento.verifica(tmp.file("riferimento.txt")));
    const QString atteso = Leggi(tmp.file("riferimento.txt"));
    ASSERT_TRUE(atteso.contains("TABELLA ALIQUOTE.VXE ALIQUOTE"));

    QRandomGenerator gen(Seme());
    constexpr int Interruzioni = 20;
    int prima = 0; // kills that came before the run ended
    for (int i = 0; i < Interruzioni; ++i) {
        SCOPED_TRACE("interruzione " + std::to_string(i));
        const Installazione inst(tmp.sub(QStringLiteral("k%1").arg(i)));
        // now and then a second kill hits the resumed run
        for (int k = 0; k < 1 + (i % 4 == 3); ++k) {
            int dopo = 0;
            const auto installa = [&](int ms) { return inst.installa(ms); };
            // a fresh installation starts again from nothing; the quicker resumed run
            // leaves the draws of the fresh ones as they are
            int durataRipresa = durata;
            const bool colpita = k == 0 ? UccisoDurante(installa, gen, durata, dopo,
                                                        [&] {
                                                            QDir(QFileInfo(inst.conf).absolutePath()).removeRecursively();
                                                            QDir(inst.radice).removeRecursively();
                                                        })
                                        : UccisoDurante(installa, gen, durataRipresa, dopo);
            if (colpita)
                ++prima;
            // What was left: private files and folders, whole databases, each table
            // with installation rows either missing or complete.
            for (const QString& p : QDir(QFileInfo(inst.conf).absolutePath()).entryList(QDir::Files))
                EXPECT_EQ(Modo(QFileInfo(inst.conf).absolutePath() + "/" + p) & 077, 0u) << p.toStdString();
            for (const char* c : {"DATI", "SISTEMA", "TEMP"}) {
                if (QFileInfo(inst.radice + "/" + c).isDir()) {
                    EXPECT_EQ(Modo(inst.radice + "/" + c), 0700u) << c;
                }
            }
            QStringList parziale{"parziale", inst.radice, tmp.file("parziale.txt")};
            for (const QString& conf : {inst.conf, inst.conf + ".nuovo"})
                if (QFile::exists(conf)) {
                    parziale << conf;
                    break;
                }
            ATTESO_OK(Esegui(QStringLiteral(VX_PROVA_CRASH), parziale));
            // (the rates file, when there is one, is complete too)
            for (QString riga : Leggi(tmp.file("parziale.txt")).split('\n').filter(QRegularExpression("^TABELLA "))) {
                // the rates staged for their encryption
                riga.replace(QRegularExpression("^TABELLA SISTEMA ALIQUOTE "), "TABELLA ALIQUOTE.VXE ALIQUOTE ");
                EXPECT_TRUE(atteso.contains(riga + "\n")) << riga.toStdString() << " (dopo " << dopo << " ms)";
            }
        }
        ATTESO_OK(inst.installa());
        ATTESO_OK(inst.verifica(tmp.file("esito.txt")));
        EXPECT_TRUE(Leggi(tmp.file("esito.txt")) == atteso) << "the completed installation differs from an uninterrupted one";
        QDir(inst.radice).removeRecursively();
    }
    EXPECT_GE(prima, Interruzioni / 2) << "most kills must hit a running installation";
}

// Databases still open when a program ends are closed by the static destructors without
// harm.
TEST(Interruzioni, ProgramEndingWithOpenDatabasesExitsCleanly)
{
    vx::test::TempDir tmp;
    const Installazione inst(tmp.sub("aperte"));
    ATTESO_OK(inst.installa());
    const Esito e = Esegui(QStringLiteral(VX_PROVA_CRASH), {"lascia-aperte", inst.conf});
    EXPECT_TRUE(e.finito) << "ended by a signal";
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
}

TEST(Interruzioni, ComputationKilledAtRandomMoments)
{
    vx::test::TempDir tmp;
    constexpr int Soggetti = 300;
    const Installazione riferimento(tmp.sub("riferimento")), inst(tmp.sub("interrotta"));
    for (const Installazione* i : {&riferimento, &inst}) {
        ATTESO_OK(i->installa());
        ATTESO_OK(Esegui(QStringLiteral(VX_PROVA_CRASH), {"archivio", i->conf, QString::number(Soggetti)}));
    }
    ATTESO_OK(inst.verifica(tmp.file("prima.txt"), "esiti"));
    QElapsedTimer t;
    t.start();
    ATTESO_OK(Esegui(QStringLiteral(VX_PROVA_CRASH), {"calcola", riferimento.conf}));
    int durata = int(t.elapsed());
    ATTESO_OK(riferimento.verifica(tmp.file("riferimento.txt"), "esiti"));
    const QString atteso = Leggi(tmp.file("riferimento.txt"));
    ASSERT_NE(atteso, Leggi(tmp.file("prima.txt"))) << "the computation writes its results";
    // Row counts of every table: a kill loses no taxpayer, property, period or rate.
    const auto conteggi = [](const QString& testo) { return testo.split('\n').filter(QRegularExpression("^TABELLA ")); };
    const QStringList righe = conteggi(atteso);
    ASSERT_TRUE(righe.contains(QStringLiteral("TABELLA DATI SOGGETTI %1").arg(Soggetti))) << righe.join(", ").toStdString();

    QRandomGenerator gen(Seme());
    constexpr int Interruzioni = 20;
    int prima = 0;
    for (int i = 0; i < Interruzioni; ++i) {
        SCOPED_TRACE("interruzione " + std::to_string(i));
        // a computation run to its end is a fresh start for the next
        int dopo = 0;
        if (UccisoDurante([&](int ms) { return Esegui(QStringLiteral(VX_PROVA_CRASH), {"calcola", inst.conf}, ms); }, gen,
                          durata, dopo, [] {}))
            ++prima;
        ATTESO_OK(inst.verifica(tmp.file("parziale.txt"), "esiti"));
        EXPECT_EQ(conteggi(Leggi(tmp.file("parziale.txt"))), righe) << "dopo " << dopo << " ms";
        // the run to the end every other time; in between a kill hits a half-done archive
        if (i % 2 == 1 || i == Interruzioni - 1) {
            ATTESO_OK(Esegui(QStringLiteral(VX_PROVA_CRASH), {"calcola", inst.conf}));
            ATTESO_OK(inst.verifica(tmp.file("esito.txt"), "esiti"));
            EXPECT_TRUE(Leggi(tmp.file("esito.txt")) == atteso) << "the rerun differs from an uninterrupted run";
        }
    }
    EXPECT_GE(prima, Interruzioni / 2);
}

} // namespace
