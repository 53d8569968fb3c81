/*
 * Checks reading, locating and writing the settings file, which holds registry-like sections of
 * named values. Text is parsed by CaricaDaTesto, files by Carica, and both give an object that is
 * queried by section and name. Parsing and file errors come as ErroreImpostazioni. The tests also
 * fix the file permissions after a private write. Two of them change process-wide state, an
 * environment variable and the umask, and undo it before they end.
 */
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using vx::Impostazioni;

TEST(Impostazioni, ReadsRegistryLikeSectionsCaseInsensitively)
{
    // The text mixes both kinds of line end, a comment line, blanks around the equals sign and a
    // quoted value, all of which must parse in one go.
    const Impostazioni imp = Impostazioni::CaricaDaTesto(
        "; commento\r\n[SOFTWARE\\Corvane\\cvnIMU2021]\r\nBinPath = /opt/bin \r\nDataPath=\"/dati con spazi\"\r\n"
        "[SOFTWARE\\Corvane]\nCommonPath=/common\n[Installazione]\nModalitaSviluppo=si\nVuoto=\n");
    EXPECT_TRUE(imp.esisteChiave("software\\corvane\\CVNIMU2021"));
    // Value names ignore case like section names, and the blanks around the value are dropped.
    // Quotes, in the next case, are removed while the blanks inside them stay.
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProdotto, "binpath"), "/opt/bin");
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProdotto, "DataPath"), "/dati con spazi");
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProduttore, "CommonPath"), "/common");
    EXPECT_FALSE(imp.esisteValore(Impostazioni::ChiaveProdotto, "TempPath"));
    // The fallback is used because the value is missing.
    EXPECT_EQ(imp.valore(Impostazioni::ChiaveProdotto, "TempPath", "x"), "x");
    EXPECT_TRUE(imp.valoreBooleano(Impostazioni::SezioneInstallazione, "ModalitaSviluppo"));
    EXPECT_TRUE(imp.esisteValore(Impostazioni::SezioneInstallazione, "Vuoto"));
    // A value that exists but is empty is returned empty; the fallback d does not apply, since it
    // stands in for missing values.
    EXPECT_EQ(imp.installazione("Vuoto", "d"), "");
}

TEST(Impostazioni, MalformedOrMissingFilesGiveClearErrors)
{
    EXPECT_THROW(Impostazioni::CaricaDaTesto("BinPath=/x\n"), vx::ErroreImpostazioni) << "value outside a section";
    EXPECT_THROW(Impostazioni::CaricaDaTesto("[aperta\n"), vx::ErroreImpostazioni);
    // A line inside a section needs an equals sign. The cases above cover a value before the first
    // section and a section name without its closing bracket.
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
    // Writes what Componi produces and reads it back with Carica, so the two must agree on the
    // format, on UTF-8 and on backslashes in section names.
    f.write(Impostazioni::Componi({{"A\\B", {{"K", "città"}}}}).toUtf8());
    f.close();
    EXPECT_EQ(Impostazioni::Carica(tmp.file("ok.ini")).valore("A\\B", "K"), "città");
}

TEST(Impostazioni, EnvironmentVariableNamesTheFile)
{
    // The variable takes precedence over the standard place. It is removed before the second
    // check, which expects the standard file name again.
    qputenv(Impostazioni::VariabileAmbiente, "/tmp/altrove.ini");
    EXPECT_EQ(Impostazioni::PercorsoPredefinito(), "/tmp/altrove.ini");
    qunsetenv(Impostazioni::VariabileAmbiente);
    EXPECT_TRUE(Impostazioni::PercorsoPredefinito().endsWith("Corvane/cvnIMU2021.ini"));
}

// The file holds the database password: it is never readable by others, not even for a
// moment, whatever the umask and whatever an interrupted write left behind.
TEST(Impostazioni, PrivateWriteReplacesTheFileWhole)
{
    vx::test::TempDir tmp;
    const QString file = tmp.file("cvnIMU2021.ini");
    // Returns the nine permission bits. The structure starts zeroed, so a file that does not exist
    // gives 0 and fails the comparison with 0600.
    const auto modo = [](const QString& p) {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 0777;
    };
    // The lambda returns nothing, as ASSERT_TRUE requires of the function it is used in.
    const auto scrivi = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    scrivi(file, "[vecchio]\n");
    // Both the old file and the leftover temporary one are made readable by others, so the new
    // file would betray itself if it took over the permissions of either.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    scrivi(file + ".tmp", "resto di una scrittura interrotta");
    QFile::setPermissions(file + ".tmp", QFile::permissions(file) | QFileDevice::ReadOther);
    EXPECT_TRUE(Impostazioni::LeggibileDaAltri(file));

    // With a umask of 0 the system removes no permission bits, so the 0600 checked below must come
    // from the writing code itself. The old mask is restored at once because it applies to the
    // whole process.
    const mode_t umaskPrima = ::umask(0);
    Impostazioni::ScriviPrivato(file, "[Installazione]\nPassword=abc\n");
    ::umask(umaskPrima);
    EXPECT_EQ(modo(file), 0600u);
    EXPECT_FALSE(Impostazioni::LeggibileDaAltri(file));
    // Neither the old leftover nor a new temporary file remains beside the result.
    EXPECT_FALSE(QFile::exists(file + ".tmp"));
    EXPECT_EQ(Impostazioni::Carica(file).installazione("Password"), "abc");

    try {
        // The folder does not exist, so the write must fail, and the error must name the full
        // path.
        Impostazioni::ScriviPrivato(tmp.file("manca/cvnIMU2021.ini"), "x");
        ADD_FAILURE() << "no error";
    } catch (const vx::ErroreImpostazioni& e) {
        EXPECT_TRUE(e.messaggio().contains(tmp.file("manca/cvnIMU2021.ini"))) << e.messaggio().toStdString();
    }
    // A missing file counts as not readable by others and raises no error.
    EXPECT_FALSE(Impostazioni::LeggibileDaAltri(tmp.file("nessuno.ini")));
}
