#include "platform/Arrotonda.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vx {

double ArrotondaDecimali(double valore, int nDecimali)
{
    using ext = long double;
    static const auto potenze = [] {
        std::array<ext, 19> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    const ext scala = (nDecimali >= 0 && nDecimali < int(potenze.size())) ? potenze[size_t(nDecimali)] : std::pow(ext(10), ext(nDecimali));
    const double s = static_cast<double>(scala * ext(valore));
    const std::int64_t d = std::llrint(ext(s) * ext(10000));
    const ext q = ext(d) / ext(10000);
    const std::int64_t i = static_cast<std::int64_t>(q); // truncated towards zero
    const ext f = q - ext(i);
    std::int64_t arrotondato;
    if (d >= 0)
        arrotondato = (f >= ext(0.5)) ? i + 1 : i;
    else
        arrotondato = (std::fabs(f) >= ext(0.5)) ? i - 1 : i;
    const std::int64_t h = arrotondato * 10000;
    const ext r = std::nearbyint(ext(h) / scala);
    return static_cast<double>(r / ext(10000));
}

} // namespace vx
