#pragma once
#include <array>

namespace vx {

// A calendar day written as numbers, usable in constant tables.
struct GiornoCivile {
    int anno = 0, mese = 0, giorno = 0;
};

// Legal interest rate of a period: from `inizio` (included) to `fine` (excluded); a
// `fine` with year 0 means the period has no end yet.
struct PeriodoInteressiLegali {
    GiornoCivile inizio;
    GiornoCivile fine;
    double aliquota; // percent a year
};

// Legal interest rates by period, as published for each year. Days before the first
// period earn no interest. A new year's rate goes in as a new last row (closing the end
// of the one before it).
inline constexpr std::array<PeriodoInteressiLegali, 17> TabellaInteressiLegali = {{
    {{2008, 1, 1}, {2010, 1, 1}, 3},
    {{2010, 1, 1}, {2011, 1, 1}, 1},
    {{2011, 1, 1}, {2012, 1, 1}, 1.5},
    {{2012, 1, 1}, {2014, 1, 1}, 2.5},
    {{2014, 1, 1}, {2015, 1, 1}, 1},
    {{2015, 1, 1}, {2016, 1, 1}, 0.5},
    {{2016, 1, 1}, {2017, 1, 1}, 0.2},
    {{2017, 1, 1}, {2018, 1, 1}, 0.1},
    {{2018, 1, 1}, {2019, 1, 1}, 0.3},
    {{2019, 1, 1}, {2020, 1, 1}, 0.8},
    {{2020, 1, 1}, {2021, 1, 1}, 0.05},
    {{2021, 1, 1}, {2022, 1, 1}, 0.01},
    {{2022, 1, 1}, {2023, 1, 1}, 1.25},
    {{2023, 1, 1}, {2024, 1, 1}, 5},
    {{2024, 1, 1}, {2025, 1, 1}, 2.5},
    {{2025, 1, 1}, {2026, 1, 1}, 2},
    {{2026, 1, 1}, {0, 0, 0}, 1.6},
}};

} // namespace vx
