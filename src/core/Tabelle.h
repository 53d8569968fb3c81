#pragma once
#include "platform/Table.h"

#include <QString>

namespace vx {

// Opens a table of a folder (SystemPath, DataPath or "MEMORY") on an index ("" = primary)
// and installs the decimal display on every decimal field.
void ApriTabella(db::Table& tabella, const QString& cartella, const QString& indice, const QString& nome);

// Display text of decimal fields: empty for 0, else thousands separators and the field's
// decimals ("1.234,50"); the plain value when the text is wanted for editing.
QString GetTextDecimale(const db::Field& campo, bool display);

// Stamps the user version of a table (-1 keeps the current number).
void ImpostaVersioneTabella(db::Table& tabella, int major, int minor);

// Stores a table encrypted with the given password, keeping rows and version.
void CriptaTabella(const QString& cartella, const QString& nome, const QString& password);

} // namespace vx
