#include "platform/Errors.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using vx::Impostazioni;

TEST(Impostazioni, ReadsRegistryLikeSectionsCaseInsensitively)
{
    const Impostazioni imp = Impostazioni::CaricaDaTesto(
        "; commento\r\n[SOFTWARE\\Corvane\\cvnIMU2021]\r\nBinPath = /opt/bin \r\nDataPath=\"/dati con spazi\"\r\n"
        "[SOFTWARE\\Corvane]\nCommonPath=/common\n[Installazione]\nModalitaSviluppo=si\nVuoto=\n");
    EXPECT_TRUE(imp.esisteChiave("software\\corvane\\CVNIMU2021"));
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProdotto, "binpath"), "/opt/bin");
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProdotto, "DataPath"), "/dati con spazi");
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProduttore, "CommonPath"), "/common");
    EXPECT_FALSE(imp.esisteValore(Impostazioni::ChiaveProdotto, "TempPath"));
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProdotto, "TempPath", "x"), "x");
    EXPECT_TRUE(imp.valoreBooleano(Impostazioni::SezioneInstallazione, "ModalitaSviluppo"));
    EXPECT_TRUE(imp.esisteValore(Impostazioni::SezioneInstallazione, "Vuoto"));
    EXPECT_EQ(imp.installazione("Vuoto", "d"), "");
}

TEST(Impostazioni, MalformedOrMissingFilesGiveClearErrors)
{
    EXPECT_THROW(Impostazioni::CaricaDaTesto("BinPath=/x\n"), vx::ErroreImpostazioni) << "value outside a section";
    EXPECT_THROW(Impostazioni::CaricaDaTesto("[aperta\n"), vx::ErroreImpostazioni);
    EXPECT_THROW(Impostazioni::CaricaDaTesto("[s]\nsenza uguale\n"), vx::ErroreImpostazioni);
    vx::test::TempDir tmp;
    try {
        Impostazioni::Carica(tmp.file("manca.ini"));
        FAIL();
    } catch (const vx::ErroreImpostazioni& e) {
        EXPECT_TRUE(e.messaggio().contains("manca.ini"));
    }
    QFile f(tmp.file("ok.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Impostazioni::Componi({{"A\\B", {{"K", "città"}}}}).toUtf8());
    f.close();
    EXPECT_EQ(Impostazioni::Carica(tmp.file("ok.ini")).valore("A\\B", "K"), "città");
}

TEST(Impostazioni, EnvironmentVariableNamesTheFile)
{
    qputenv(Impostazioni::VariabileAmbiente, "/tmp/altrove.ini");
    EXPECT_EQ(Impostazioni::PercorsoPredefinito(), "/tmp/altrove.ini");
    qunsetenv(Impostazioni::VariabileAmbiente);
    EXPECT_TRUE(Impostazioni::PercorsoPredefinito().endsWith("Corvane/cvnIMU2021.ini"));
}
