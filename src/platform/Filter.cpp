/*
 * Builds trees of field conditions and turns them into SQL text plus a list of values to bind. A
 * leaf holds an operator, a field name and a value; And, Or and Not nodes hold copies of their
 * operands. toSql walks the tree depth first and appends values in the same order as the "?" marks
 * it writes, so the text and the list belong together. Values of comparisons first pass through
 * toStorage, which shapes them for the type of their column.
 */
#include "platform/Filter.h"
#include "platform/Errors.h"
#include "platform/Sqlite.h"

#include <QDate>
#include <QDateTime>

namespace vx::db {

QVariant toStorage(FieldType t, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (t) {
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::Date: {
        QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        // Text is tried as ISO first, then as day/month/year: "31/12/2024" fails the first and is
        // stored as "2024-12-31". Text that fits neither becomes null.
        if (v.typeId() == QMetaType::QString) {
            d = QDate::fromString(v.toString(), Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(v.toString(), "dd/MM/yyyy");
        }
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        // The fields run from year to millisecond at fixed width, so comparing the texts compares
        // the times. A plain date counts as midnight.
        return dt.isValid() ? QVariant(dt.toString("yyyy-MM-ddTHH:mm:ss.zzz")) : QVariant();
    }
    case FieldType::AutoInc:
    case FieldType::Integer:
        return v.toLongLong();
    case FieldType::Float:
    case FieldType::Decimal:
        return v.toDouble();
    case FieldType::Blob:
        return v.toByteArray();
    default: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
}

Filter Filter::leaf(Op op, const QString& campo, const QVariant& v, bool nocase)
{
    Filter f;
    f.m_op = op;
    f.m_field = campo;
    f.m_value = v;
    f.m_nocase = nocase;
    return f;
}

Filter Filter::combine(Op op, const Filter& a, const Filter& b)
{
    // An empty filter is neutral for Or as well as for And, so a condition can be built up
    // starting from a default Filter.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    Filter f;
    f.m_op = op;
    f.m_kids = {a, b};
    return f;
}

Filter operator!(const Filter& a)
{
    // Negating "no condition" still gives no condition, not one that refuses every row.
    if (a.isEmpty())
        return a;
    Filter f;
    f.m_op = Filter::Op::Not;
    f.m_kids = {a};
    return f;
}

QStringList Filter::fields() const
{
    QStringList out;
    if (!m_field.isEmpty())
        out << m_field.toUpper();
    for (const auto& k : m_kids)
        out << k.fields();
    return out;
}

QString Filter::toSql(const TableDef& def, QVariantList& params) const
{
    switch (m_op) {
    case Op::None:
        return "1";
    case Op::And:
    case Op::Or: {
        // operands of + are unsequenced: build left to right so the values bind in order
        const QString a = m_kids[0].toSql(def, params);
        const QString b = m_kids[1].toSql(def, params);
        return '(' + a + (m_op == Op::And ? " AND " : " OR ") + b + ')';
    }
    case Op::Not:
        return "(NOT " + m_kids[0].toSql(def, params) + ')';
    default:
        break;
    }
    const FieldDef* fd = def.field(m_field);
    // When this throws, params may already hold values from leaves to the left.
    if (!fd)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(m_field, def.name));
    const QString c = quoteId(fd->name);
    const bool testo = fd->type == FieldType::String || fd->type == FieldType::Memo;
    const QString coll = (m_nocase && testo) ? QStringLiteral(" COLLATE NOCASE") : QString();
    auto bound = [&]() {
        params << toStorage(fd->type, m_value);
        return QStringLiteral("?");
    };
    switch (m_op) {
    case Op::Eq:
        // In SQL "= NULL" is never true, so a null value needs its own test and binds nothing.
        if (m_value.isNull())
            return c + " IS NULL";
        return '(' + c + " = " + bound() + coll + ')';
    case Op::Ne:
        if (m_value.isNull())
            return c + " IS NOT NULL";
        return '(' + c + " IS NULL OR " + c + " <> " + bound() + coll + ')';
    case Op::Lt:
        return '(' + c + " < " + bound() + ')';
    case Op::Le:
        return '(' + c + " <= " + bound() + ')';
    case Op::Gt:
        return '(' + c + " > " + bound() + ')';
    case Op::Ge:
        return '(' + c + " >= " + bound() + ')';
    case Op::IsNull:
        // Text fields treat NULL and '' alike as empty; other types test NULL only.
        return testo ? "COALESCE(" + c + ", '') = ''" : c + " IS NULL";
    case Op::NotNull:
        return testo ? "COALESCE(" + c + ", '') <> ''" : c + " IS NOT NULL";
    case Op::IsTrue:
        return "COALESCE(" + c + ", 0) <> 0";
    case Op::IsFalse:
        return "COALESCE(" + c + ", 0) = 0";
    case Op::StartsWith: {
        const QString p = m_value.toString();
        // The prefix is bound twice, once for its length and once for the comparison: "AB"
        // compares the first 2 characters.
        params << p << p;
        return "(substr(" + c + ", 1, length(?)) = ?" + coll + ')';
    }
    default:
        return "1";
    }
}

} // namespace vx::db
