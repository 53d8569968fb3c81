/*
 * Checks how cents are split by weight, how much of a farm-land base is exempt, and which tax kind
 * a use description maps to. Each test feeds a table of inputs and expected results to one free
 * function. The split also gets 2000 generated cases, judged by its rules instead of fixed
 * answers. The tests share no state.
 */
#include "tax/CalcoloPassata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

using namespace vx;
using namespace vx::calcolo;

namespace {

TEST(Ripartisci, CentsGoToTheLargestRemaindersTiesToTheEarlierPart)
{
    // The expected parts fit rounding each share down, then handing out the cents left over. For
    // -101 over two equal weights, -50.5 each becomes -51 and -51, and the spare cent lifts the
    // first to -50.
    const struct {
        qint64 cent;
        std::vector<double> pesi;
        std::vector<qint64> parti;
    } casi[] = {
        {100, {1, 1, 1}, {34, 33, 33}},
        {101, {1, 1}, {51, 50}},
        {1, {1, 1, 1}, {1, 0, 0}},
        {100, {1, 2, 0}, {33, 67, 0}},
        {-101, {1, 1}, {-50, -51}},
        {-1, {1, 1, 1}, {0, 0, -1}},
        {-100, {1, 3}, {-25, -75}},
        {10, {0, 0}, {10, 0}},  // no weight: all to the first part
        {10, {0, 3}, {0, 10}},
        {5, {1, -1}, {5, 0}},   // weights adding up to nothing
        {0, {1, 2}, {0, 0}},
        {7, {}, {}},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Ripartisci(c.cent, c.pesi), c.parti) << c.cent << " over " << c.pesi.size();
}

TEST(Ripartisci, PartsAddUpAndStayWithinACentOfTheirShare)
{
    quint64 x = 12345;
    auto caso = [&x](int n) {
        // The shift drops the weaker low bits of the generator and leaves 31, so the result fits
        // an int. n must be positive.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        return int((x >> 33) % quint64(n));
    };
    for (int volta = 0; volta < 2000; ++volta) {
        const qint64 cent = qint64(caso(200001)) - 100000;
        std::vector<double> pesi(size_t(1 + caso(6)));
        for (double& p : pesi)
            p = caso(4) == 0 ? 0.0 : double(caso(100000)) / 100.0 - (caso(5) == 0 ? 300.0 : 0.0);
        const std::vector<qint64> parti = Ripartisci(cent, pesi);
        // Comes before the skip below because the total must hold even when the weights cancel
        // out.
        ASSERT_EQ(std::accumulate(parti.begin(), parti.end(), qint64(0)), cent) << volta;
        const double somma = std::accumulate(pesi.begin(), pesi.end(), 0.0);
        if (std::fabs(somma) < 1e-9)
            continue;
        for (size_t i = 0; i < pesi.size(); ++i)
            EXPECT_LE(std::fabs(double(parti[i]) - double(cent) * pesi[i] / somma), 1.0 + 1e-6) << volta << " part " << i;
    }
}

TEST(QuotaEsenteTerreni, EachBoundBelongsToTheUpperBracket)
{
    // The points fit full exemption up to 6000, then 70% up to 15500, 50% up to 25500, 25% up to
    // 32000 and nothing beyond: 10000 gives 6000 + 2800 = 8800.
    const struct {
        double base, esente;
    } casi[] = {{1, 1},         {5999.99, 5999.99}, {6000, 6000},   {10000, 8800},  {15500, 12650},
                {20000, 14900}, {25500, 17650},     {30000, 18775}, {32000, 19275}, {1e6, 19275}};
    for (const auto& c : casi)
        EXPECT_NEAR(QuotaEsenteTerreni(c.base), c.esente, 1e-9) << c.base;
}

TEST(TipoDiUso, OneKindPerDescription)
{
    // Near matches do not count: a trailing (ALTRO) or a leading PERTINENZA turns a known
    // description into AL.
    const struct {
        const char* uso;
        TipoImposta tipo;
    } casi[] = {
        {"ABITAZIONE PRINCIPALE", TipoImposta::AP},
        {"ABITAZIONE PRINCIPALE - COOP/IACP", TipoImposta::AP},
        {"FABBRICATI RURALI AD USO STRUMENTALE", TipoImposta::FR},
        {"FABBRICATI RURALI AD USO STRUMENTALE (ALTRO)", TipoImposta::AL},
        {"TERRENI AGRICOLI - IAP/CD", TipoImposta::TA},
        {"AREE FABBRICABILI", TipoImposta::AF},
        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", TipoImposta::UP},
        {"FABBRICATI CLASSIFICATI COME \"BENI MERCE\"", TipoImposta::BM},
        {"FABBRICATI INVENDUTI", TipoImposta::BM},
        {"FABBRICATI REALIZZATI DA IMPRESE RIMASTI INVENDUTI", TipoImposta::BM},
        {"ALTRI FABBRICATI", TipoImposta::AL},
        {"PERTINENZA ABITAZIONE PRINCIPALE", TipoImposta::AL},
        {"", TipoImposta::AL},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TipoDiUso(c.uso), c.tipo) << c.uso;
}

} // namespace
