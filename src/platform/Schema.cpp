/*
 * Looks up fields and indexes of a table definition by name, ignoring case, and turns field types
 * to and from their catalogue names.
 */
#include "platform/Schema.h"
#include "platform/Errors.h"

namespace vx::db {

int TableDef::fieldIndex(const QString& nome) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef* TableDef::field(const QString& nome) const
{
    const int i = fieldIndex(nome);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::index(const QString& nome) const
{
    for (const auto& ix : indexes)
        if (ix.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

// In the order of FieldType, whose value is the position here: Integer is 1, "INTEGER". Reordering
// one without the other changes what stored names mean.
static const char* const kNomi[] = {"AUTOINC", "INTEGER", "STRING", "MEMO", "BOOLEAN", "DATE", "DATETIME", "FLOAT", "DECIMAL", "BLOB"};

QString fieldTypeName(FieldType t)
{
    return QString::fromLatin1(kNomi[static_cast<int>(t)]);
}

// Unlike the lookups above, the match is exact in case.
FieldType fieldTypeFromName(const QString& s)
{
    for (int i = 0; i < int(std::size(kNomi)); ++i)
        if (s == QLatin1String(kNomi[i]))
            return static_cast<FieldType>(i);
    throw ErroreDatabase(QStringLiteral("Tipo di campo sconosciuto nel catalogo: %1").arg(s));
}

} // namespace vx::db
