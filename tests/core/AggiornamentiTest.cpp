/*
 * Runs the structure upgrade of SOGGETTI and the installation of a rates update announced by a
 * marker folder, both on a test installation. The fixture registers an updater that only counts
 * its calls and a scripted message box, so each test can compare the answer given with the version
 * stamps and files left behind.
 */
#include "core/Aggiornamenti.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

namespace {

struct AggiornamentoContato : InterfacciaAggiornamentoAliquote {
    int chiamate = 0;
    bool locale = false;
    QString cartella;
    bool EseguiAutoUpdateAliquote(const Archivio&, bool lLocale, const QString& c, const QDateTime&) override
    {
        ++chiamate;
        locale = lLocale;
        cartella = c;
        return true;
    }
};

class AggiornamentiTest : public ::testing::Test {
protected:
    // The updater is registered by address, so TearDown has to clear it before the member agg is
    // destroyed.
    void SetUp() override { ImpostaAggiornamentoAliquote(&agg); }
    void TearDown() override { ImpostaAggiornamentoAliquote(nullptr); }
    db::Database::Version versione(const QString& cartella, const QString& nome)
    {
        return db::Database::forTable(cartella, nome)->userVersion(nome);
    }
    test::InstallazioneProva inst;
    AggiornamentoContato agg;
    InterfacciaSchermo schermo; // does nothing
    test::ConMessaggiScriptati box;
};

TEST_F(AggiornamentiTest, SoggettiAtVersionZeroGetsWideIbanOnce)
{
    {
        db::Table s;
        ApriTabella(s, DataPath, QString(), "SOGGETTI");
        s.append();
        s["IBAN"] = "IT60X0542811101000000123456";
        s.post();
    }
    // Plants a leftover file beside the table; the upgrade is expected to remove it.
    QFile(DataPath + "/SOGGETTI.IBK").open(QIODevice::WriteOnly);
    AggiornaStrutturaSoggetti(inst.archivio);
    auto db = db::Database::forTable(DataPath, "SOGGETTI");
    EXPECT_EQ(db->tableDef("SOGGETTI").field("IBAN")->size, 30);
    EXPECT_EQ(versione(DataPath, "SOGGETTI").major, 10);
    EXPECT_EQ(versione(DataPath, "SOGGETTI").minor, 1);
    EXPECT_FALSE(QFile::exists(DataPath + "/SOGGETTI.IBK"));
    db::Table s;
    ApriTabella(s, DataPath, QString(), "SOGGETTI");
    EXPECT_EQ(s["IBAN"].asString(), "IT60X0542811101000000123456");

    // a table already upgraded is left alone
    db->setUserVersion("SOGGETTI", 10, 0);
    // The stamp was just set back from 10.1 to 10.0. A second upgrade would write minor 1 again,
    // so a minor still at 0 shows that the table was skipped.
    AggiornaStrutturaSoggetti(inst.archivio);
    EXPECT_EQ(versione(DataPath, "SOGGETTI").minor, 0);
}

TEST_F(AggiornamentiTest, NoMarkerFolderAsksNothing)
{
    InstallaAggiornamentoAliquote(inst.archivio, schermo);
    EXPECT_TRUE(box.messaggi().isEmpty());
    EXPECT_EQ(agg.chiamate, 0);
    EXPECT_EQ(versione(SystemPath, "ALIQUOTE").minor, 0);
}

TEST_F(AggiornamentiTest, MarkerFolderRefusedIsStillDeleted)
{
    // The nested folder makes a plain rmdir insufficient: the marker has to be removed with its
    // contents.
    QDir().mkpath(SystemPath + "/UPDATE1001/sub");
    // The answer must be queued before the call, because the box is answered while
    // InstallaAggiornamentoAliquote is running.
    box.rispondi(Pulsante::No);
    InstallaAggiornamentoAliquote(inst.archivio, schermo);
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_TRUE(box.ultimo().testo.startsWith("Attenzione, è disponibile l'aggiornamento 1"));
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::Si);
    EXPECT_EQ(agg.chiamate, 0);
    EXPECT_EQ(versione(SystemPath, "ALIQUOTE").minor, 0);
    EXPECT_FALSE(QDir(SystemPath + "/UPDATE1001").exists());
}

TEST_F(AggiornamentiTest, MarkerFolderAcceptedRunsTheLocalUpdateAndStampsEncrypted)
{
    QDir().mkpath(SystemPath + "/UPDATE1001");
    box.rispondi(Pulsante::Si);
    InstallaAggiornamentoAliquote(inst.archivio, schermo);
    EXPECT_EQ(agg.chiamate, 1);
    EXPECT_TRUE(agg.locale);
    // The folder handed to the updater is UPDATE901, not the name of the marker folder UPDATE1001.
    EXPECT_EQ(agg.cartella, "UPDATE901");
    EXPECT_FALSE(QDir(SystemPath + "/UPDATE1001").exists());
    EXPECT_TRUE(QFile::exists(SystemPath + "/ALIQUOTE.VXE"));
    // Closes the open databases so that the stamp is read back from what was stored, not from a
    // connection left open by the update.
    db::Database::closeAll();
    EXPECT_EQ(versione(SystemPath, "ALIQUOTE").minor, 1);

    // once stamped, a new marker folder is only removed
    QDir().mkpath(SystemPath + "/UPDATE1001");
    // The call count stays at 1 from the first run, which shows that the stamped minor 1, not the
    // presence of the folder, decides whether the update runs.
    InstallaAggiornamentoAliquote(inst.archivio, schermo);
    EXPECT_EQ(agg.chiamate, 1);
    EXPECT_FALSE(QDir(SystemPath + "/UPDATE1001").exists());
}

} // namespace
