#pragma once
#include <QString>
#include <QStringView>
#include <array>

namespace vx {

// The F24 tax code of each item of the summary tables: the kind code ("AP"), the share
// as it follows the instalment number in a field name ("" for the kinds without one,
// "-COMUNE", "-STATO") and the code. In the items' processing order.
struct CodiceTributoVoce {
    const char* tipo;
    const char* quota;
    const char* codice;
};

inline constexpr std::array<CodiceTributoVoce, 11> CodiciTributo{{
    {"AP", "", "3912"},
    {"FR", "", "3913"},
    {"TA", "-COMUNE", "3914"},
    {"TA", "-STATO", "3915"},
    {"AF", "-COMUNE", "3916"},
    {"AF", "-STATO", "3917"},
    {"AL", "-COMUNE", "3918"},
    {"AL", "-STATO", "3919"},
    {"UP", "-COMUNE", "3930"},
    {"UP", "-STATO", "3925"},
    {"BM", "-COMUNE", "3939"},
}};

// The code of a kind and share; empty where the pair has none (the State share of "BM").
QString CodiceTributo(QStringView tipo, QStringView quota);

// The instalment column of an F24 line: "0101" for the main home's code, else empty.
QString RateazioneTributo(QStringView codice);

} // namespace vx
