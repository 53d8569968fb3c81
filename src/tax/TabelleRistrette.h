#pragma once
#include <QString>

namespace vx {

namespace db {
class Table;
}

// Opens a table as ApriTabella does (primary index, decimal display), but with an empty
// view instead of reading every row of it: for cursors that only ever work on ranges of
// their primary index. The view stays empty until the first setRange.
void ApriPerIntervalli(db::Table& tabella, const QString& cartella, const QString& nome);

} // namespace vx
