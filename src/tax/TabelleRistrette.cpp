#include "tax/TabelleRistrette.h"
#include "core/Tabelle.h"
#include "platform/Filter.h"
#include "platform/Table.h"

namespace vx {

void ApriPerIntervalli(db::Table& tabella, const QString& cartella, const QString& nome)
{
    // open on a filter no row passes, then a range on an empty key, then drop the filter
    tabella.setFiltered(false);
    tabella.setFilter(db::Filter::isNull(QStringLiteral("IDUNICO")));
    tabella.setFiltered(true);
    ApriTabella(tabella, cartella, QString(), nome);
    tabella.setRange({QVariant()}, {QVariant()});
    tabella.setFiltered(false);
    tabella.setFilter(db::Filter());
}

} // namespace vx
