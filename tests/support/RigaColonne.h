#pragma once
#include <QString>
#include <initializer_list>
#include <utility>

namespace vx::test {

// A fixed-width line: each value written from its 1-based column, blanks between.
inline QString RigaColonne(std::initializer_list<std::pair<int, QString>> campi)
{
    QString r;
    for (const auto& [colonna, valore] : campi) {
        if (r.size() < colonna - 1 + valore.size())
            r = r.leftJustified(colonna - 1 + int(valore.size()), ' ');
        r.replace(colonna - 1, valore.size(), valore);
    }
    return r;
}

} // namespace vx::test
