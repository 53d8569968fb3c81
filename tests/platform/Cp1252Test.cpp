/*
 * Checks the conversion between Windows-1252 bytes and QString, which must lose nothing for any
 * byte value.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(Cp1252Test, DecodesTheWindowsRangeAndLatin1)
{
    // Byte 0x81 has no character in this code page and comes back as U+0081.
    const QByteArray byte("\x80\x8A\x92\x9F\x81\xE0\xC8 A", 9);
    EXPECT_EQ(cp1252::decodifica(byte), QString::fromUtf8("€Š’Ÿ\u0081àÈ A"));
}

TEST(Cp1252Test, EveryByteSurvivesARoundTrip)
{
    QByteArray tutti;
    for (int i = 0; i < 256; ++i)
        tutti.append(char(i));
    const QString testo = cp1252::decodifica(tutti);
    ASSERT_EQ(testo.size(), 256);
    EXPECT_EQ(cp1252::codifica(testo), tutti);
}

TEST(Cp1252Test, UnmappableCharactersBecomeOneQuestionMarkEach)
{
    // U+1F600 takes two QChars but gives one question mark; U+0080 has no byte, since 0x80 is the
    // euro sign.
    EXPECT_EQ(cp1252::codifica(QString::fromUtf8("a\u0101b\u03A9c\U0001F600d\u0080")), QByteArray("a?b?c?d?"));
    EXPECT_EQ(cp1252::codifica(QString::fromUtf8("€ 1.234,50 – città")), QByteArray("\x80 1.234,50 \x96 citt\xE0"));
}
