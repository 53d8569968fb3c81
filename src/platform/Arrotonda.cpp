#include "platform/Arrotonda.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vx {

namespace {

using ext = long double;

// The rounding in long double, for every number of decimals and magnitude.
double ArrotondaEsteso(double valore, int nDecimali)
{
    static const auto potenze = [] {
        std::array<ext, 19> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    const ext scala = (nDecimali >= 0 && nDecimali < int(potenze.size())) ? potenze[size_t(nDecimali)] : std::pow(ext(10), ext(nDecimali));
    const double s = static_cast<double>(scala * ext(valore));
    if (!(std::fabs(s) < 9007199254740992.0)) // 2^53: already whole at these decimals
        return valore;
    // Whole numbers in long double (64-bit mantissa): exact wherever a 64-bit integer
    // would be, and no overflow beyond it (1e13 with 2 decimals is 1e19 here).
    const ext d = std::nearbyint(ext(s) * ext(10000));
    const ext q = d / ext(10000);
    const ext i = std::trunc(q) + ext(0); // + 0: never -0, like an integer
    const ext f = q - i;
    ext arrotondato;
    if (d >= 0)
        arrotondato = (f >= ext(0.5)) ? i + 1 : i;
    else
        arrotondato = (std::fabs(f) >= ext(0.5)) ? i - 1 : i;
    const ext h = arrotondato * 10000 + ext(0);
    const ext r = std::nearbyint(h / scala);
    return static_cast<double>(r / ext(10000));
}

} // namespace

// For 0 to 4 decimals and |valore * 10^(n+4)| below 2^52 the same steps are taken with
// fewer long double operations, each giving the same value:
// - 10^n has at most 10 significant bits, so 10^n * valore is exact in long double and
//   its rounding to double is the double product;
// - s * 10000 is exact in long double (63 bits at most), as before;
// - d / 10000 rounded half away from zero: with |d| below 2^52 the long double quotient
//   is within 2^-25 of the exact one, never crossing an integer or the half, so the
//   integer division gives the same whole number;
// - h / 10^n is then the integer a * 10^(4-n), exact, and nearbyint leaves it alone.
double ArrotondaDecimali(double valore, int nDecimali)
{
    static constexpr double potenze[5] = {1, 10, 100, 1000, 10000};
    static constexpr std::int64_t resto[5] = {10000, 1000, 100, 10, 1};
    if (nDecimali >= 0 && nDecimali <= 4) {
        const double s = valore * potenze[nDecimali];
        const ext x = ext(s) * ext(10000);
        if (std::fabs(x) < ext(4503599627370496.0)) { // 2^52
            const std::int64_t d = std::llrint(x);
            const std::int64_t a = d >= 0 ? (d + 5000) / 10000 : -((-d + 5000) / 10000);
            return static_cast<double>(ext(a * resto[nDecimali]) / ext(10000));
        }
    }
    return ArrotondaEsteso(valore, nDecimali);
}

} // namespace vx
