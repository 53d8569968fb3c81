/*
 * Exercises the guard that lets one copy of the program run per installation, first with several
 * IstanzaUnica objects in one process, then with two runs of the real program. Objects built on
 * the same key compete for one lock: primaIstanza() tells who holds it, and avvisaPrimaIstanza()
 * lets the loser reach the holder, which emits attivazioneRichiesta. That signal depends on the
 * event loop, so the tests wait for it with Attendi() instead of comparing at once.
 */
#include "IstanzaUnica.h"

#include "core/Globali.h"
#include "platform/Settings.h"
#include "support/Installazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Turns the event loop in slices of up to 20 ms until the condition holds or ms have passed. The
// condition is evaluated once more for the result, so it runs at least twice even when true at
// once and must bear repeating.
bool Attendi(const std::function<bool()>& condizione, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condizione() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condizione();
}

// Twelve hex digits of a random UUID, so a test does not meet the lock or the server name of
// another test.
QString ChiaveNuova()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

TEST(IstanzaUnica, SecondCopyHandsOverToTheFirst)
{
    const QString chiave = ChiaveNuova();
    IstanzaUnica prima(chiave);
    ASSERT_TRUE(prima.primaIstanza());
    int richieste = 0;
    QObject::connect(&prima, &IstanzaUnica::attivazioneRichiesta, [&] { ++richieste; });
    {
        IstanzaUnica seconda(chiave);
        EXPECT_FALSE(seconda.primaIstanza());
        EXPECT_TRUE(seconda.avvisaPrimaIstanza(2000));
    }
    // The request may reach prima only while Attendi turns the event loop, when the object that
    // sent it is already gone.
    EXPECT_TRUE(Attendi([&] { return richieste == 1; }));
    // another installation is another program
    IstanzaUnica altra(ChiaveNuova());
    EXPECT_TRUE(altra.primaIstanza());
}

TEST(IstanzaUnica, LockIsFreeOnceTheFirstCopyEnded)
{
    const QString chiave = ChiaveNuova();
    {
        IstanzaUnica prima(chiave);
        ASSERT_TRUE(prima.primaIstanza());
    }
    // The scope above has destroyed the holder, so the same key must be free again within the same
    // process.
    IstanzaUnica dopo(chiave);
    EXPECT_TRUE(dopo.primaIstanza());
}

TEST(IstanzaUnica, LeftoverSocketDoesNotStopTheFirstCopy)
{
    const QString chiave = ChiaveNuova();
    IstanzaUnica prima(chiave);
    // a socket file of a copy that crashed, without its lock
    QLocalServer vecchio;
    // The server name is taken and released before prima asks for the lock, so primaIstanza()
    // below meets a name already used.
    ASSERT_TRUE(vecchio.listen(prima.nomeServer()));
    vecchio.close();
    ASSERT_TRUE(prima.primaIstanza());
    int richieste = 0;
    QObject::connect(&prima, &IstanzaUnica::attivazioneRichiesta, [&] { ++richieste; });
    IstanzaUnica seconda(chiave);
    EXPECT_TRUE(seconda.avvisaPrimaIstanza(2000));
    EXPECT_TRUE(Attendi([&] { return richieste == 1; }));
}

TEST(IstanzaUnica, KeyDependsOnTheSettingsFile)
{
    test::TempDir dir;
    const QString a = dir.file("a.ini"), b = dir.file("b.ini");
    QFile(a).open(QIODevice::WriteOnly);
    // One file spelled in two ways must give one key, or the same installation could run two
    // copies.
    EXPECT_EQ(IstanzaUnica::ChiaveInstallazione(a), IstanzaUnica::ChiaveInstallazione(dir.path() + "/./a.ini"));
    EXPECT_NE(IstanzaUnica::ChiaveInstallazione(a), IstanzaUnica::ChiaveInstallazione(b));
}

// The program itself, started twice on one installation: the second start ends with
// code 0 and leaves the first running.
TEST(IstanzaUnica, SecondStartOfTheProgramEndsAtOnce)
{
    const QString programma = QDir(QCoreApplication::applicationDirPath()).filePath("../src/app/vantix-imu2021");
    if (!QFile::exists(programma))
        GTEST_SKIP() << "program not built";
    test::InstallazioneProva inst;
    const QString file = inst.dir.file("cvnIMU2021.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed at the end of this scope, so its text is on disk before the program
        // starts and reads it.
        f.write(Impostazioni::Componi({{Impostazioni::ChiaveProdotto,
                                        {{"BinPath", inst.bin}, {"TempPath", inst.temp}, {"TestiPath", inst.testi},
                                         {"DataPath", inst.dati}, {"SystemPath", inst.sistema}}},
                                       {Impostazioni::SezioneInstallazione,
                                        {{ImpostazionePasswordDatabase, test::InstallazioneProva::Password}}}})
                    .toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTIX_IMU2021_SETTINGS", file);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess prima;
    prima.setProcessEnvironment(env);
    prima.start(programma, {});
    ASSERT_TRUE(prima.waitForStarted(5000));
    // the first copy listens once it holds the lock
    const QString server = IstanzaUnica(IstanzaUnica::ChiaveInstallazione(file)).nomeServer();
    const auto inAscolto = [&] {
        QLocalSocket s;
        s.connectToServer(server);
        return s.waitForConnected(100);
    };
    // The wait also ends when the process dies, so a failed start shows at the next check and not
    // after ten seconds.
    ASSERT_TRUE(Attendi([&] { return inAscolto() || prima.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(prima.state(), QProcess::Running);

    QProcess seconda;
    seconda.setProcessEnvironment(env);
    seconda.start(programma, {});
    ASSERT_TRUE(seconda.waitForFinished(15000));
    EXPECT_EQ(seconda.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(seconda.exitCode(), 0);
    EXPECT_EQ(prima.state(), QProcess::Running);

    prima.terminate();
    // A copy that does not end within five seconds of the request is killed, so the test leaves no
    // process behind.
    if (!prima.waitForFinished(5000)) {
        prima.kill();
        prima.waitForFinished(5000);
    }
}

} // namespace
