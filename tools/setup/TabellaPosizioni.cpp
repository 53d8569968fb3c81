#include "TabellaPosizioni.h"

#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Schema.h"
#include "platform/Table.h"

namespace vx::setup {

void RiempiTabellaVuota(const QString& cartella, const db::TableDef& def, const std::function<void(db::Table&)>& riempi)
{
    auto db = db::Database::forTable(cartella, def.name);
    if (!db->tableExists(def.name))
        db->createTable(def);
    {
        db::Table t;
        ApriTabella(t, cartella, QString(), def.name);
        if (!t.isEmpty())
            return;
    }
    db::Transaction tx(db);
    {
        db::Table t;
        ApriTabella(t, cartella, QString(), def.name);
        riempi(t);
    }
    tx.commit();
}

} // namespace vx::setup
