#include "tax/TabelleRistrette.h"
#include "core/Tabelle.h"
#include "platform/Table.h"

namespace vx {

void ApriPerIntervalli(db::Table& tabella, const QString& cartella, const QString& nome)
{
    // opening reads no row; a range on an empty key keeps the view empty until the first real one
    ApriTabella(tabella, cartella, QString(), nome);
    tabella.setRange({QVariant()}, {QVariant()});
}

} // namespace vx
