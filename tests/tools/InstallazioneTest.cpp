/*
 * Runs the installer on temporary folders and checks the outcome of first, repeated and
 * interrupted runs. CreaInstallazione writes the settings file, sets the global folder paths,
 * creates the archives and stores the rates in an encrypted table whose password is kept in those
 * settings. Open databases, known passwords and the folder paths are shared by the whole process,
 * so the fixture resets them between tests and closes databases before it touches their files. The
 * rule behind the cases is that user data survives, while rates can be rebuilt from the
 * installation data.
 */
#include "setup/Installazione.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "support/TempDir.h"
#include "tax/Aliquote.h"

#include "data/Schemi.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vx;

namespace {

class InstallazioneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connections and passwords are process-wide, so leftovers of an earlier test could make
        // an encrypted table readable when it should not be.
        db::Database::closeAll();
        db::Database::removeAllPasswords();
        opz.radice = tmp.file("root");
        opz.fileImpostazioni = tmp.file("conf/cvnIMU2021.ini");
        // The installation data come from the source tree; everything written goes below tmp.
        opz.cartellaDati = QDir(QStringLiteral(VX_SOURCE_DIR)).filePath("tools/data");
    }
    void TearDown() override
    {
        db::Database::closeAll();
        db::Database::removeAllPasswords();
        // The installer sets DataPath, SystemPath and the other global folders; they must not keep
        // pointing into this test's folders.
        AzzeraGlobali();
    }
    int Conta(const QString& cartella, const QString& nome)
    {
        db::Table t;
        ApriTabella(t, cartella, QString(), nome);
        return t.recordCount();
    }
    // A run of the setup tool: a process of its own, reading every file afresh.
    void Installa()
    {
        db::Database::closeAll();
        // The stream appends to log, so texts of several runs add up unless a test clears it.
        QTextStream out(&log);
        setup::CreaInstallazione(opz, out);
        db::Database::closeAll();
    }
    QString Password() { return Impostazioni::Carica(opz.fileImpostazioni).installazione(ImpostazionePasswordDatabase); }
    // Rates of ROMA in the installed rates table.
    int AliquoteRoma()
    {
        db::Database::closeAll();
        db::Table comuni, aliquote;
        ApriTabella(comuni, SystemPath, QString(), "COMUNI");
        // -1 means that the municipality itself is missing, as opposed to 0 for a municipality
        // without rates.
        if (!comuni.findKey({"ROMA"}))
            return -1;
        ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
        const int id = comuni["IDUNICO"].asInteger();
        aliquote.setRange({id}, {id});
        return aliquote.recordCount();
    }
    // The mask keeps the permission bits and drops the file type. The structure starts zeroed, so
    // a path that cannot be read gives 0 and matches none of the expected modes.
    static mode_t Modo(const QString& p)
    {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 0777;
    }
    test::TempDir tmp;
    setup::OpzioniInstallazione opz;
    QString log;
};

TEST_F(InstallazioneTest, WritesACompleteInstallation)
{
    // The mask belongs to the whole process, so the previous one is kept and put back at the end.
    const mode_t umaskPrima = ::umask(022); // the usual one: files would be born 0644

    QTextStream out(&log);
    setup::CreaInstallazione(opz, out);

    const Impostazioni imp = Impostazioni::Carica(opz.fileImpostazioni);
    for (const char* k : {"BinPath", "TempPath", "TestiPath", "DataPath", "SystemPath"})
        EXPECT_TRUE(QFileInfo(imp.valore(Impostazioni::ChiaveProdotto, k)).isDir()) << k;
    const QString password = imp.installazione(ImpostazionePasswordDatabase);
    EXPECT_EQ(password.size(), 11);
    EXPECT_FALSE(log.contains(password)) << "the password is never printed";
    EXPECT_EQ(Modo(opz.fileImpostazioni), 0600u);
    // The settings are prepared under the suffix .nuovo; once the installation is complete that
    // file must be gone.
    EXPECT_FALSE(QFile::exists(opz.fileImpostazioni + ".nuovo"));
    for (const QString& p : {TempPath, DataPath, SystemPath, DataPath + "/DOCUMENTI"})
        EXPECT_EQ(Modo(p), 0700u) << p.toStdString();

    for (const char* t : {"IMPOSTAZIONI", "INTESTAZIONE", "AUTOUPDATE", "OPZIONICALCOLO"})
        EXPECT_EQ(Conta(SystemPath, t), 1) << t;
    EXPECT_GT(Conta(SystemPath, "COMUNI"), 8000);
    EXPECT_EQ(Conta(DataPath, "SOGGETTI"), 0);

    db::Table comuni;
    ApriTabella(comuni, SystemPath, QString(), "COMUNI");
    ASSERT_TRUE(comuni.findKey({"ROMA"}));
    EXPECT_EQ(comuni["CODICE"].asString(), "H501");
    const int idRoma = comuni["IDUNICO"].asInteger();
    // Foreign countries live in the same table as the municipalities, told apart by the province
    // EE.
    ASSERT_TRUE(comuni.findKey({"FRANCIA"}));
    EXPECT_EQ(comuni["PROVINCIA"].asString(), "EE");
    EXPECT_EQ(comuni["CODICE"].asString(), "Z110");

    db::Table multi;
    ApriTabella(multi, SystemPath, QString(), "MULTI");
    struct Caso {
        const char* cat;
        double multi, rivaluta;
    };
    for (const Caso& c : {Caso{"A/2", 160, 1.05}, Caso{"A/10", 80, 1.05}, Caso{"B/3", 140, 1.05}, Caso{"C/1", 55, 1.05},
                          Caso{"C/2", 160, 1.05}, Caso{"C/3", 140, 1.05}, Caso{"C/6", 160, 1.05}, Caso{"D/1", 65, 1.05},
                          Caso{"D/5", 80, 1.05}, Caso{"TERRENI", 135, 1.25}}) {
        ASSERT_TRUE(multi.findKey({c.cat})) << c.cat;
        EXPECT_DOUBLE_EQ(multi["MULTI"].asFloat(), c.multi) << c.cat;
        EXPECT_DOUBLE_EQ(multi["RIVALUTA"].asFloat(), c.rivaluta) << c.cat;
    }
    EXPECT_FALSE(multi.findKey({"E/1"}));

    // the rates are encrypted, readable with the installation password only
    EXPECT_TRUE(QFileInfo::exists(SystemPath + "/ALIQUOTE.VXE"));
    // The installer left the password registered in this process. Without forgetting it the next
    // opening would succeed and prove nothing.
    db::Database::closeAll();
    db::Database::removeAllPasswords();
    db::Table aliquote;
    EXPECT_THROW(ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE"), ErroreDatabase);
    db::Database::addPassword(password);
    ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
    aliquote.setRange({idRoma}, {idRoma});
    EXPECT_EQ(aliquote.recordCount(), 9);
    // Minor version 1 marks the rates as completely written; 0 is what an interrupted load leaves
    // behind.
    EXPECT_EQ(aliquote.userVersion().minor, 1);
    EXPECT_FALSE(db::Database::forFolder(SystemPath)->tableExists("ALIQUOTE")) << "no plain copy of the rates is left";
    ::umask(umaskPrima);
}

TEST_F(InstallazioneTest, RunningAgainKeepsTheArchive)
{
    QTextStream out(&log);
    setup::CreaInstallazione(opz, out);
    const QString testo = Impostazioni::Carica(opz.fileImpostazioni).installazione(ImpostazionePasswordDatabase);
    {
        db::Table s;
        ApriTabella(s, DataPath, QString(), "SOGGETTI");
        s.append();
        s["COGNOME-RAGSOC"] = "ROSSI";
        s.post();
    }
    // Closes the tables of the first run, so that the second one starts from the files.
    db::Database::closeAll();
    setup::CreaInstallazione(opz, out);
    // A new password would make the rates already encrypted with the old one unreadable.
    EXPECT_EQ(Impostazioni::Carica(opz.fileImpostazioni).installazione(ImpostazionePasswordDatabase), testo);
    EXPECT_EQ(Conta(DataPath, "SOGGETTI"), 1);
    EXPECT_EQ(Conta(SystemPath, "IMPOSTAZIONI"), 1);
}

// What an interrupted run leaves in place of the rates file: each is rebuilt from the
// installation data, never taken for the rates table.
TEST_F(InstallazioneTest, UnusableRatesFileIsRebuilt)
{
    Installa();
    const QString password = Password();
    const QString vxe = SystemPath + "/ALIQUOTE.VXE";

    // The rates table encrypted before any row was written.
    const QString vuota = tmp.sub("vuota");
    db::Database::addPassword(password);
    db::Database::forFolder(vuota)->createTable(data::SchemaALIQUOTE());
    db::Database::encryptTable(vuota, "ALIQUOTE", password);
    // Closed first, so that the bytes read below are those of the finished file.
    db::Database::closeAll();
    QFile f(vuota + "/ALIQUOTE.VXE");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray cifrataVuota = f.readAll();
    f.close();

    QFile buono(vxe);
    ASSERT_TRUE(buono.open(QIODevice::ReadOnly));
    const QByteArray originale = buono.readAll();
    buono.close();
    QByteArray alterata = originale;
    // XOR with a non-zero value is certain to change the byte. The length stays the same, so the
    // damage shows in the content alone.
    alterata[alterata.size() / 2] = char(alterata[alterata.size() / 2] ^ 0x5a);

    struct Caso {
        const char* nome;
        QByteArray contenuto;
        // False for the table without rows: it is readable and holds nothing worth keeping, so it
        // is replaced without a copy.
        bool conservato; // the unusable file is kept aside
    };
    const Caso casi[] = {
        {"tabella senza righe", cifrataVuota, false},
        {"file vuoto", QByteArray(), true},
        {"file troncato", originale.left(originale.size() / 3), true},
        {"byte alterato", alterata, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Removes copies set aside by the previous case, so the count below concerns this one. The
        // pattern asks for a further dot and leaves ALIQUOTE.VXE itself alone.
        for (const QString& n : QDir(SystemPath).entryList({"ALIQUOTE.VXE.*"}))
            QFile::remove(SystemPath + "/" + n);
        QFile w(vxe);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(c.contenuto);
        w.close();

        log.clear();
        Installa();
        EXPECT_EQ(AliquoteRoma(), 9) << log.toStdString();
        EXPECT_EQ(QDir(SystemPath).entryList({"ALIQUOTE.VXE.danneggiato-*"}).size(), c.conservato ? 1 : 0);
    }
}

// Stopped after the rates were staged in the plain database, before their encryption.
TEST_F(InstallazioneTest, StagedRatesAreFinishedOnce)
{
    Installa();
    auto sistema = db::Database::forFolder(SystemPath);
    db::Database::addPassword(Password());
    QFile::remove(SystemPath + "/ALIQUOTE.VXE");
    db::Database::closeAll();

    struct Caso {
        const char* nome;
        int versioneMinore;
        bool ricostruite; // else taken as they are
    };
    // The version decides: with minor 0 the staged rows are discarded and loaded again, with minor
    // 1 they are encrypted as they stand.
    for (const Caso& c : {Caso{"righe scritte a metà", 0, true}, Caso{"righe complete", 1, false}}) {
        SCOPED_TRACE(c.nome);
        QFile::remove(SystemPath + "/ALIQUOTE.VXE");
        db::Database::closeAll();
        auto plain = db::Database::forFolder(SystemPath);
        plain->dropTable("ALIQUOTE");
        plain->createTable(data::SchemaALIQUOTE());
        db::Table comuni;
        ApriTabella(comuni, SystemPath, QString(), "COMUNI");
        ASSERT_TRUE(comuni.findKey({"ROMA"}));
        Cartelle cartelle;
        cartelle.sistema = SystemPath;
        // Stages the nine rates of ROMA alone, a small set that is easy to tell from a full load.
        CreaAliquotePredefinite(Archivio(cartelle), comuni["IDUNICO"].asInteger(), "2020");
        comuni.close();
        // Set after the rows, because the version states whether they are complete.
        plain->setUserVersion("ALIQUOTE", 0, c.versioneMinore);
        // The handle is given up before closing, so that the installer opens the database anew.
        plain.reset();
        db::Database::closeAll();

        Installa();
        // Adding the load to the staged rows would give 18 for ROMA.
        EXPECT_EQ(AliquoteRoma(), 9) << "no rate written twice";
        // A rebuild covers more than 7000 municipalities with nine rates each, over 63000 rows;
        // rows taken as they are remain the nine staged ones.
        if (c.ricostruite)
            EXPECT_GT(Conta(SystemPath, "ALIQUOTE"), 7000 * 9);
        else
            EXPECT_EQ(Conta(SystemPath, "ALIQUOTE"), 9);
        EXPECT_FALSE(db::Database::forFolder(SystemPath)->tableExists("ALIQUOTE"));
    }
}

// Settings that point at an archive that is not there (a share not mounted): the
// installation stops and creates nothing in its place.
TEST_F(InstallazioneTest, MissingArchiveIsReportedNotReplaced)
{
    Installa();
    const QString archivio = DataPath + "/TABELLE.VXDB";
    const QString dati = DataPath;
    QFile a(archivio);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    // Kept in memory because every case destroys the archive, and the next one starts from an
    // intact copy.
    const QByteArray copia = a.readAll();
    a.close();
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        // The path the error must name: the folder when that is missing, otherwise the archive
        // file.
        QString citato;
    };
    const Caso casi[] = {
        {"cartella mancante", [&] { QDir(dati).removeRecursively(); }, dati},
        {"file mancante", [&] { QFile::remove(archivio); }, archivio},
        {"file vuoto", [&] { QFile(archivio).resize(0); }, archivio},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        db::Database::closeAll();
        // The first case removes the whole folder, so it has to exist again before the file is
        // written.
        QDir().mkpath(dati);
        QFile w(archivio);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(copia);
        w.close();
        c.prepara();
        // Taken after the damage and before the run. A size of -1 stands for no file and 0 for an
        // empty one, so creating an empty archive would be noticed as well.
        const bool cartella = QFileInfo(dati).isDir();
        const qint64 dimensione = QFileInfo(archivio).exists() ? QFileInfo(archivio).size() : -1;
        try {
            QTextStream out(&log);
            setup::CreaInstallazione(opz, out);
            // Reached when the installer returns normally; this records a failure and throws
            // nothing, so the handler below does not hide it.
            ADD_FAILURE() << "no error";
        } catch (const Errore& e) {
            EXPECT_TRUE(e.messaggio().startsWith("Archivio dei soggetti non trovato")) << e.messaggio().toStdString();
            EXPECT_TRUE(e.messaggio().contains(c.citato)) << e.messaggio().toStdString();
            EXPECT_TRUE(e.messaggio().contains(opz.fileImpostazioni));
        }
        // Same state as before the run: no folder recreated, no file added and none filled.
        EXPECT_EQ(QFileInfo(dati).isDir(), cartella);
        EXPECT_EQ(QFileInfo(archivio).exists() ? QFileInfo(archivio).size() : -1, dimensione);
    }
}

// A first installation stopped before its end resumes with the folders and the password
// it had chosen (the encrypted rates it wrote stay readable).
TEST_F(InstallazioneTest, InterruptedFirstInstallationResumes)
{
    // Differs from opz.radice on purpose: finding DataPath below it proves that the folders came
    // from the pending settings, not from the options.
    const QString radice = tmp.file("altra");
    const QString testo = Impostazioni::Componi({
        {Impostazioni::ChiaveProdotto,
         {{"BinPath", radice + "/BIN"}, {"TempPath", radice + "/TEMP"}, {"TestiPath", radice + "/TESTI"},
          {"DataPath", radice + "/DATI"}, {"SystemPath", radice + "/SISTEMA"}}},
        {Impostazioni::SezioneInstallazione, {{ImpostazionePasswordDatabase, "abcdefghijk"}}},
    });
    QDir().mkpath(tmp.file("conf"));
    // The pending settings are all that the interrupted run left; the final file does not exist
    // yet.
    Impostazioni::ScriviPrivato(opz.fileImpostazioni + ".nuovo", testo);
    Installa();
    EXPECT_FALSE(QFile::exists(opz.fileImpostazioni + ".nuovo"));
    // The password was taken over from the pending file, not generated again.
    EXPECT_EQ(Password(), "abcdefghijk");
    EXPECT_EQ(DataPath, radice + "/DATI");
    EXPECT_EQ(Modo(opz.fileImpostazioni), 0600u);
    EXPECT_EQ(AliquoteRoma(), 9);
}

} // namespace
