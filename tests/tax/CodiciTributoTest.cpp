/*
 * Checks the mapping from a kind and share to the F24 tax code, the instalment column that goes
 * with a code, and that late-payment items get the same code as their kind and share. The first
 * test uses a table written out here; the other two go through the program's own lists.
 */
#include "tax/CodiciTributo.h"
#include "tax/Ravvedimento.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// The share includes its leading dash, as in "-COMUNE", and is empty for kinds without one.
struct CasoCodice {
    const char* tipo;
    const char* quota;
    const char* codice; // "" when the pair has none
};

// Every kind and share of the summary, and pairs that have no code.
constexpr CasoCodice Casi[] = {
    {"AP", "", "3912"},         {"FR", "", "3913"},         {"TA", "-COMUNE", "3914"}, {"TA", "-STATO", "3915"},
    {"AF", "-COMUNE", "3916"},  {"AF", "-STATO", "3917"},   {"AL", "-COMUNE", "3918"}, {"AL", "-STATO", "3919"},
    {"UP", "-COMUNE", "3930"},  {"UP", "-STATO", "3925"},   {"BM", "-COMUNE", "3939"}, {"BM", "-STATO", ""},
    {"BM", "", ""},             {"AP", "-COMUNE", ""},      {"TA", "", ""},            {"ap", "", ""},
    {"XX", "-COMUNE", ""},      {"", "", ""},
};

TEST(CodiciTributo, KindAndShareGiveTheF24Code)
{
    for (const CasoCodice& c : Casi)
        EXPECT_EQ(CodiceTributo(QString::fromLatin1(c.tipo), QString::fromLatin1(c.quota)), QLatin1String(c.codice))
            << c.tipo << c.quota;
}

TEST(CodiciTributo, OnlyTheMainHomeCodeHasAnInstalmentColumn)
{
    for (const CodiceTributoVoce& v : CodiciTributo)
        EXPECT_EQ(RateazioneTributo(QString::fromLatin1(v.codice)),
                  v.tipo == std::string_view("AP") ? QStringLiteral("0101") : QString())
            << v.codice;
    // An empty code gives an empty column too.
    EXPECT_EQ(RateazioneTributo(u""), QString());
}

// The late-payment items carry the code of their kind and share.
TEST(CodiciTributo, LatePaymentItemsCarryTheirCode)
{
    for (int v = 0; v < NumeroVociRavvedimento; ++v) {
        // For "TA1-COMUNE" left(2) is "TA" and mid(3) is "-COMUNE", which skips the instalment
        // digit.
        const QString stem = StemVoceRavvedimento(1, v); // "TA1-COMUNE"
        EXPECT_EQ(CodiceTributoVoceRavvedimento(v), CodiceTributo(stem.left(2), stem.mid(3))) << stem.toStdString();
    }
}

} // namespace
