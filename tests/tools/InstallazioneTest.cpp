#include "setup/Installazione.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vx;

namespace {

class InstallazioneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::Database::closeAll();
        db::Database::removeAllPasswords();
        opz.radice = tmp.file("root");
        opz.fileImpostazioni = tmp.file("conf/cvnIMU2021.ini");
        opz.cartellaDati = QDir(QStringLiteral(VX_SOURCE_DIR)).filePath("tools/data");
    }
    void TearDown() override
    {
        db::Database::closeAll();
        db::Database::removeAllPasswords();
        AzzeraGlobali();
    }
    int Conta(const QString& cartella, const QString& nome)
    {
        db::Table t;
        ApriTabella(t, cartella, QString(), nome);
        return t.recordCount();
    }
    test::TempDir tmp;
    setup::OpzioniInstallazione opz;
    QString log;
};

TEST_F(InstallazioneTest, WritesACompleteInstallation)
{
    QTextStream out(&log);
    setup::CreaInstallazione(opz, out);

    const Impostazioni imp = Impostazioni::Carica(opz.fileImpostazioni);
    for (const char* k : {"BinPath", "TempPath", "TestiPath", "DataPath", "SystemPath"})
        EXPECT_TRUE(QFileInfo(imp.valore(Impostazioni::ChiaveProdotto, k)).isDir()) << k;
    const QString password = imp.installazione(ImpostazionePasswordDatabase);
    EXPECT_EQ(password.size(), 11);
    EXPECT_FALSE(log.contains(password)) << "the password is never printed";
    EXPECT_EQ(QFileInfo(opz.fileImpostazioni).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(QFileInfo(TempPath).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup), 0);

    for (const char* t : {"IMPOSTAZIONI", "INTESTAZIONE", "AUTOUPDATE", "OPZIONICALCOLO"})
        EXPECT_EQ(Conta(SystemPath, t), 1) << t;
    EXPECT_GT(Conta(SystemPath, "COMUNI"), 8000);
    EXPECT_EQ(Conta(DataPath, "SOGGETTI"), 0);

    db::Table comuni;
    ApriTabella(comuni, SystemPath, QString(), "COMUNI");
    ASSERT_TRUE(comuni.findKey({"ROMA"}));
    EXPECT_EQ(comuni["CODICE"].asString(), "H501");
    const int idRoma = comuni["IDUNICO"].asInteger();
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
    db::Database::closeAll();
    db::Database::removeAllPasswords();
    db::Table aliquote;
    EXPECT_THROW(ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE"), ErroreDatabase);
    db::Database::addPassword(password);
    ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
    aliquote.setRange({idRoma}, {idRoma});
    EXPECT_EQ(aliquote.recordCount(), 9);
    EXPECT_EQ(aliquote.userVersion().minor, 1);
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
    db::Database::closeAll();
    setup::CreaInstallazione(opz, out);
    EXPECT_EQ(Impostazioni::Carica(opz.fileImpostazioni).installazione(ImpostazionePasswordDatabase), testo);
    EXPECT_EQ(Conta(DataPath, "SOGGETTI"), 1);
    EXPECT_EQ(Conta(SystemPath, "IMPOSTAZIONI"), 1);
}

} // namespace
