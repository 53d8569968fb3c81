#pragma once
#include <QString>
#include <QStringView>
#include <array>

namespace vx {

// The F24 tax code of each item of the summary tables: the kind code ("AP"), the share
// as it follows the instalment number in a field name ("" for the kinds without one,
// "-COMUNE", "-STATO"), the code and the item's description on the payment summary. In
// the items' processing order.
struct CodiceTributoVoce {
    const char* tipo;
    const char* quota;
    const char* codice;
    const char* descrizione = nullptr;
};

inline constexpr std::array<CodiceTributoVoce, 11> CodiciTributo{{
    {"AP", "", "3912", "ABITAZIONE PRINCIPALE"},
    {"FR", "", "3913", "FABBRICATI RURALI STRUMENTALI"},
    {"TA", "-COMUNE", "3914", "TERRENI AGRICOLI (COMUNE)"},
    {"TA", "-STATO", "3915", "TERRENI AGRICOLI (STATO)"},
    {"AF", "-COMUNE", "3916", "AREE FABBRICABILI (COMUNE)"},
    {"AF", "-STATO", "3917", "AREE FABBRICABILI (STATO)"},
    {"AL", "-COMUNE", "3918", "ALTRI FABBRICATI (COMUNE)"},
    {"AL", "-STATO", "3919", "ALTRI FABBRICATI (STATO)"},
    {"UP", "-COMUNE", "3930", "CAT. D - USO PRODUTTIVO (COMUNE)"},
    {"UP", "-STATO", "3925", "CAT. D - USO PRODUTTIVO (STATO)"},
    {"BM", "-COMUNE", "3939", "BENI MERCE (COMUNE)"},
}};

// The code of a kind and share; empty where the pair has none (the State share of "BM").
QString CodiceTributo(QStringView tipo, QStringView quota);

// The instalment column of an F24 line: "0101" for the main home's code, else empty.
QString RateazioneTributo(QStringView codice);

} // namespace vx
