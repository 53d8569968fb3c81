#include "platform/Arrotonda.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

using ext = long double;

// The rounding as first written, all in long double: the results must stay bit for bit.
double Riferimento(double valore, int nDecimali)
{
    ext scala = 1;
    for (int i = 0; i < nDecimali; ++i)
        scala *= 10;
    // The narrowing to double decides ties: 2.675 is stored just below the half, but at two
    // decimals the product becomes exactly 267.5. Then d is 2675000, f is 0.5 and the result is
    // 268, that is 2.68.
    const double s = static_cast<double>(scala * ext(valore));
    const std::int64_t d = std::llrint(ext(s) * ext(10000));
    const ext q = ext(d) / ext(10000);
    const std::int64_t i = static_cast<std::int64_t>(q);
    const ext f = q - ext(i);
    std::int64_t arrotondato;
    if (d >= 0)
        arrotondato = (f >= ext(0.5)) ? i + 1 : i;
    else
        arrotondato = (std::fabs(f) >= ext(0.5)) ? i - 1 : i;
    const std::int64_t h = arrotondato * 10000;
    // Caps the result at four decimals: with nDecimali 6, 1.234567 gives h = 12345670000, then
    // 12345.67 here, and 1.2346 comes back.
    const ext r = std::nearbyint(ext(h) / scala);
    return static_cast<double>(r / ext(10000));
}

bool StessiBit(double a, double b)
{
    // The == operator would take 0.0 and -0.0 as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ArrotondaDecimali, SameBitsAsTheLongDoubleRounding)
{
    quint64 x = 88172645463325252ull;
    auto prossimo = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    std::vector<double> valori = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 2.675, -2.675, 1.005, 0.125, 0.0001, 0.00005, -0.00005,
                                  8.3333, 51.66666666, 100.5, 1e-320, 4.5e11, -4.5e11, 4.5035996e11, 1e15, 1e300};
    for (int k = 0; k < 200000; ++k) {
        const quint64 r = prossimo();
        switch (k % 4) {
        case 0: // amounts with cents and fractions of a cent
            valori.push_back(double(qint64(r % 2000000000000ull) - 1000000000000ll) / 1000.0);
            break;
        case 1: // halves at every scale
            valori.push_back((double(qint64(r % 200000000ull) - 100000000) + 0.5) / std::pow(10.0, double(r >> 60 & 3)));
            break;
        case 2: // products and quotients as the computation makes them
            valori.push_back(double(r % 30000000) / 100.0 * double((r >> 32) % 10000) / 100.0 / 12.0);
            break;
        default: { // any finite double
            double d;
            const quint64 bits = (r & ~(quint64(0x7FF) << 52)) | (quint64(1023 - 40 + (r >> 40) % 80) << 52);
            std::memcpy(&d, &bits, sizeof d);
            valori.push_back(d);
        }
        }
    }
    int diversi = 0;
    for (double v : valori)
        for (int n = 0; n <= 6; ++n)
            // where the scaled value fits a 64-bit integer (beyond it the first version overflowed)
            if (std::fabs(ext(v) * std::pow(ext(10), ext(n + 4))) < ext(4.0e18) && !StessiBit(vx::ArrotondaDecimali(v, n), Riferimento(v, n)) && ++diversi < 10)
                ADD_FAILURE() << std::hexfloat << v << " at " << n << ": " << vx::ArrotondaDecimali(v, n) << " instead of "
                              << Riferimento(v, n);
    EXPECT_EQ(diversi, 0);
}

// Beyond a 64-bit integer of ten-thousandths the value is already whole at the wanted
// decimals: it comes back unchanged instead of wrapping around.
TEST(ArrotondaDecimali, LargeValuesDoNotOverflow)
{
    for (double v : {1e13, -1e13, 9.5e14, 123456789012345.0, 1e18, -4.4e18})
        for (int n : {0, 2, 4, 6})
            EXPECT_EQ(vx::ArrotondaDecimali(v, n), v) << v << " at " << n;
    EXPECT_EQ(vx::ArrotondaDecimali(92233720368.546875, 6), 92233720368.546875);
}

} // namespace
