#pragma once
#include <QString>

#include <functional>

namespace vx::db {
class Table;
struct TableDef;
} // namespace vx::db

namespace vx::setup {

// Creates the table `def` in `cartella` if absent and, only when it is empty, lets `riempi`
// append its rows inside one transaction. A table that has rows is left alone.
void RiempiTabellaVuota(const QString& cartella, const db::TableDef& def, const std::function<void(db::Table&)>& riempi);

} // namespace vx::setup
