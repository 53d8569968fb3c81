// The sample base text of the installation: readable RTF holding every placeholder and
// every case macro, and never written over a text the user has.
#include "setup/TestiBase.h"

#include "platform/rtf/RtfDocumento.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(TestiBase, SampleUsesEveryPlaceholderAndMacroAndKeepsTheUsersTexts)
{
    vx::test::TempDir dir;
    const QStringList scritti = vx::setup::ScriviTestiBase(dir.path());
    ASSERT_EQ(scritti.size(), 1);
    const vx::rtf::RtfDocumento d = vx::rtf::RtfDocumento::DaFile(scritti[0]);
    for (const char* s : {"$MF-SOTTOSCRITTO$", "$DATI-SOGGETTO$", "$MF-PROPRIETARIO$", "$MF-DICHIARO$", "$COMUNE$",
                          "$DATI-IMMOBILE$", "$LUOGOSTAMPA$", "$DATASTAMPA$", "PrimaLetteraMaiuscola[", "TuttoMaiuscolo[",
                          "TuttoMinuscolo["})
        EXPECT_TRUE(d.testo().contains(QString::fromLatin1(s))) << s;
    EXPECT_TRUE(d.testo().contains(QString::fromUtf8("notorietà")));

    QFile f(scritti[0]);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 mio}");
    f.close();
    EXPECT_TRUE(vx::setup::ScriviTestiBase(dir.path()).isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{\\rtf1 mio}");
}

} // namespace
