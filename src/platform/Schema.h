/*
 * Describes tables as plain data: fields, indexes and a builder that chains calls to fill a
 * definition. Each builder call appends in call order, so a field's position is its index and the
 * first index added is the primary one.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace vx::db {

// The values index the name list in Schema.cpp, so a new type needs its name at the same position.
enum class FieldType { AutoInc, Integer, String, Memo, Boolean, Date, DateTime, Float, Decimal, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // width of strings, precision of decimals
    int scale = 0; // decimals of Decimal fields
};

struct IndexDef {
    QString name; // "" = primary index
    QStringList fields;
    bool caseInsensitive = false;
    bool unique = false;
};

// Field and index definitions of one table; indexes[0] is the primary index.
struct TableDef {
    QString name;
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;

    // -1 when no field has the name, whatever its case.
    int fieldIndex(const QString& nome) const;
    // Points into fields, so it is valid only while that list stays unchanged; null when not
    // found.
    const FieldDef* field(const QString& nome) const;
    const IndexDef* index(const QString& nome) const;
};

QString fieldTypeName(FieldType t);
FieldType fieldTypeFromName(const QString& s);

// Small builder for readable schema definitions.
class TableBuilder {
public:
    explicit TableBuilder(const QString& nome) { m_def.name = nome; }
    TableBuilder& autoinc(const QString& n) { return add(n, FieldType::AutoInc); }
    TableBuilder& integer(const QString& n) { return add(n, FieldType::Integer); }
    TableBuilder& string(const QString& n, int size) { return add(n, FieldType::String, size); }
    TableBuilder& memo(const QString& n) { return add(n, FieldType::Memo); }
    TableBuilder& boolean(const QString& n) { return add(n, FieldType::Boolean); }
    TableBuilder& date(const QString& n) { return add(n, FieldType::Date); }
    TableBuilder& dateTime(const QString& n) { return add(n, FieldType::DateTime); }
    TableBuilder& real(const QString& n) { return add(n, FieldType::Float); }
    // Scale comes before size, the reverse of add: decimal(n, 2) makes size 18 and scale 2.
    TableBuilder& decimal(const QString& n, int scale, int size = 18) { return add(n, FieldType::Decimal, size, scale); }
    TableBuilder& blob(const QString& n) { return add(n, FieldType::Blob); }
    TableBuilder& add(const QString& n, FieldType t, int size = 0, int scale = 0)
    {
        m_def.fields.push_back({n, t, size, scale});
        return *this;
    }
    // Appends like index(), with an empty name, so it must be called before any index() to land in
    // indexes[0].
    TableBuilder& primary(const QStringList& campi, bool nocase = false) { return index(QString(), campi, nocase); }
    TableBuilder& index(const QString& nome, const QStringList& campi, bool nocase = false, bool unique = false)
    {
        m_def.indexes.push_back({nome, campi, nocase, unique});
        return *this;
    }
    TableDef build() const { return m_def; }
    operator TableDef() const { return m_def; }

private:
    TableDef m_def;
};

} // namespace vx::db
