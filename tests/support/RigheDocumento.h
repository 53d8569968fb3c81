#pragma once
#include "platform/report/Report.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <variant>

namespace vx::test {

// The texts of the cells `tiene` keeps, one list per drawn line (cells of the same height
// in a row), in drawing order.
inline QList<QStringList> RigheCelle(const report::Documento& doc, const std::function<bool(const report::Cella&)>& tiene)
{
    QList<QStringList> righe;
    for (const report::Pagina& p : doc.pagine) {
        double y = -1;
        for (const report::Elemento& e : p.elementi) {
            const auto* c = std::get_if<report::Cella>(&e);
            if (!c || !tiene(*c))
                continue;
            if (c->y != y) {
                righe.append(QStringList());
                y = c->y;
            }
            righe.last() << doc.risolvi(c->testo);
        }
    }
    return righe;
}

} // namespace vx::test
