// The in-place RTF editor: what is visible, replacements across groups, bytes kept, and
// the limits of the reader.
#include "platform/rtf/RtfDocumento.h"

#include <gtest/gtest.h>

using vx::rtf::ErroreRtf;
using vx::rtf::LimitiRtf;
using vx::rtf::RtfDocumento;

namespace {

// Both overloads go through std::string so that a failed comparison prints readable text.
std::string S(const QString& s) { return s.toStdString(); }
std::string S(const QByteArray& b) { return b.toStdString(); }

TEST(RtfDocumento, VisibleTextSkipsDestinationsAndReadsEscapes)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                           "{\\*\\generator Prova 1.0;}{\\info{\\title Titolo}}\\f0\\fs20 Citt\\'e0\\~e {\\b grassetto}\\par\n"
                           "\\tab\\u8364?\\u-4064? \\{x\\}\\\\ \\emdash\\line fine{\\pict\\bin3 \x01}\x02 dopo}}";
    const RtfDocumento d(rtf);
    EXPECT_EQ(S(d.testo()), S(QString::fromUtf8("Città\u00A0e grassetto\n\t€\uF020 {x}\\ \u2014\nfine")));
}

TEST(RtfDocumento, SearchIgnoresCaseAndStopsAtTheLimit)
{
    // Positions count visible characters: the first match takes 3 to 10, the second 17 to 24.
    // Starting at 4 skips the first, and a bound of 20 cuts the second short.
    const RtfDocumento d("{\\rtf1 Il $Comune$ e il {\\b $COMUNE$}}");
    EXPECT_EQ(d.cerca("$COMUNE$"), 3);
    EXPECT_EQ(d.cerca("$COMUNE$", 4), 17);
    EXPECT_EQ(d.cerca("$COMUNE$", 4, 20), -1) << "beyond the searched part";
    EXPECT_EQ(d.cerca("assente"), -1);
}

TEST(RtfDocumento, ReplacementAcrossGroupsTakesTheFirstCharactersFormatting)
{
    // The 15 characters found span two groups: 6 in the bold one and 9 in the italic one. The new
    // text goes wholly where the first character stood, and the italic group stays behind empty.
    RtfDocumento d("{\\rtf1\\f0 Gentile {\\b $DATI-}{\\i SOGGETTO$}, saluti.\\par}");
    const int p = d.cerca("$DATI-SOGGETTO$");
    ASSERT_EQ(p, 8);
    // The result counts visible characters, with \r\n as one line end: 19 characters go in and 18
    // are reported. In the bytes the braces gain a backslash and the line end becomes \par.
    const int n = d.sostituisci(p, 15, "ROSSI {MARIO}\r\nROMA");
    EXPECT_EQ(n, 18);
    EXPECT_EQ(S(d.byte()), "{\\rtf1\\f0 Gentile {\\b ROSSI \\{MARIO\\}\\par ROMA}{\\i }, saluti.\\par}");
    EXPECT_EQ(S(d.testo()), "Gentile ROSSI {MARIO}\nROMA, saluti.\n");
}

TEST(RtfDocumento, ReplacementKeepsControlWordsDelimited)
{
    struct Caso {
        QByteArray rtf;
        QString cercato, nuovo;
        QByteArray atteso;
        QString visibile;
    } casi[] = {
        {"{\\rtf1\\b\\'e0bc}", "à", "x", "{\\rtf1\\b xbc}", "xbc"},
        {"{\\rtf1\\b\\'e0bc}", "à", "", "{\\rtf1\\b bc}", "bc"},
        {"{\\rtf1\\b\\'e0\\'e8c}", "àè", " 1", "{\\rtf1\\b  1c}", " 1c"},
        {"{\\rtf1 a\\'e0\\i\\'e8 b}", "àè ", "", "{\\rtf1 a\\i b}", "ab"},
        {"{\\rtf1 x\\u8364?y}", "€", "é€ü", "{\\rtf1 x\\'e9\\'80\\'fcy}", "xé€üy"},
        {"{\\rtf1 x\\uc2\\u1234\\'41\\'42y}", QString(QChar(1234)), "\u4e2d", "{\\rtf1 x\\uc2{\\uc1\\u20013?}y}", "x\u4e2dy"},
        {"{\\rtf1 a\\par b}", "\nb", "\tc", "{\\rtf1 a\\tab c}", "a\tc"},
        {"{\\rtf1\\b\nxy-z}", "xy", "", "{\\rtf1\\b\n-z}", "-z"}, // a line end already ends the word
        {"{\\rtf1 a\\par\\tab b}", "\t", "c", "{\\rtf1 a\\par cb}", "a\ncb"}, // the blank was \\tab's delimiter
        {"{\\rtf1\\uc0 \\u8364\\'e0}", "à", "5", "{\\rtf1\\uc0 \\u8364 5}", "€5"},
        {"{\\rtf1 {x\\generator y}z}", "x", "", "{\\rtf1 {{}\\generator y}z}", "yz"}, // the group stays text
        {"{\\rtf1 {\r\nx\\pict y}z}", "x", "", "{\\rtf1 {\r\n{}\\pict y}z}", "yz"}, // line ends before it too
        {"{\\rtf1 a{\nx\\pict\\b y}z}", "ax", "", "{\\rtf1 {\n{}\\pict\\b y}z}", "yz"},
    };
    for (const Caso& c : casi) {
        RtfDocumento d(c.rtf);
        const int p = d.cerca(c.cercato);
        ASSERT_GE(p, 0) << S(c.rtf);
        d.sostituisci(p, int(c.cercato.size()), c.nuovo);
        EXPECT_EQ(S(d.byte()), S(c.atteso)) << S(c.rtf);
        EXPECT_EQ(S(d.testo()), S(c.visibile)) << S(c.rtf);
    }
}

TEST(RtfDocumento, BytesOutsideTheEditAreKept)
{
    // The placeholder occurs twice, but the copy inside the \* destination is not visible, so the
    // visible text begins at the second one.
    const QByteArray testa = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\r\n{\\*\\x $NOME$}\\f0 ";
    const QByteArray coda = " e {\\b altro}\\par\r\n}\r\n\x00trailing";
    RtfDocumento d(testa + "$NOME$" + coda);
    EXPECT_EQ(d.cerca("$NOME$"), 0) << "the copy in the destination is not text";
    d.sostituisci(0, 6, "Mario");
    EXPECT_EQ(d.byte(), testa + "Mario" + coda);
}

TEST(RtfDocumento, MalformedOrOversizedTextsAreRefused)
{
    // Small limits let short inputs cross them.
    LimitiRtf limiti;
    limiti.profondita = 10;
    limiti.binario = 8;
    limiti.dimensione = 4096;
    // The outer group plus ten nested ones makes eleven levels, one over the limit.
    const QByteArray profondo = "{\\rtf1 " + QByteArray(10, '{') + QByteArray(11, '}');
    const QByteArray casi[] = {
        "",
        "testo semplice",
        "{\\rtf1 aperto",
        "{\\rtf1 chiuso}}",
        "{\\rtf1 x}",  // fine: the control
        profondo,
        "{\\rtf1 {\\pict\\bin9 123456789}}",
        "{\\rtf1 {\\pict\\bin100 12}}",
        "{\\rtf1 {\\pict\\bin-1 x}}",
        "{\\rtf1 \\'zz}",
        "{\\rtf1 \\'4",
        "{\\rtf1 x\\",
        "{\\rtf1 \\" + QByteArray(40, 'a') + "}",
        "{\\rtf1 \\f" + QByteArray(12, '9') + "}",
        "{\\rtf1 " + QByteArray(5000, 'a') + "}",
    };
    int rifiutati = 0;
    for (const QByteArray& c : casi) {
        try {
            RtfDocumento d(c, limiti);
            // Reached only when the constructor accepted the input, which is right for the control
            // alone. That entry shows the limits do not simply refuse everything.
            EXPECT_EQ(c, "{\\rtf1 x}") << "accepted: " << S(c.left(60));
        } catch (const ErroreRtf& e) {
            EXPECT_FALSE(e.messaggio().isEmpty());
            ++rifiutati;
        }
    }
    EXPECT_EQ(rifiutati, int(std::size(casi)) - 1);
    // The outer group and nine nested ones make exactly ten levels.
    EXPECT_NO_THROW(RtfDocumento("{\\rtf1 " + QByteArray(9, '{') + QByteArray(10, '}'), limiti)) << "at the depth limit";
    EXPECT_THROW(RtfDocumento::DaFile("/non/esiste.rtf"), ErroreRtf);
}

} // namespace
