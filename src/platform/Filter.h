#pragma once
#include "platform/Schema.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace vx::db {

// A typed filter predicate, compiled into SQL with bound values: no text from the
// values ever reaches the statement. Comparisons with "ne" also accept empty fields.
class Filter {
public:
    enum class Op { None, Eq, Ne, Lt, Le, Gt, Ge, IsNull, NotNull, IsTrue, IsFalse, StartsWith, And, Or, Not };

    Filter() = default;
    static Filter eq(const QString& campo, const QVariant& v, bool nocase = false) { return leaf(Op::Eq, campo, v, nocase); }
    static Filter ne(const QString& campo, const QVariant& v, bool nocase = false) { return leaf(Op::Ne, campo, v, nocase); }
    static Filter lt(const QString& campo, const QVariant& v) { return leaf(Op::Lt, campo, v, false); }
    static Filter le(const QString& campo, const QVariant& v) { return leaf(Op::Le, campo, v, false); }
    static Filter gt(const QString& campo, const QVariant& v) { return leaf(Op::Gt, campo, v, false); }
    static Filter ge(const QString& campo, const QVariant& v) { return leaf(Op::Ge, campo, v, false); }
    static Filter isNull(const QString& campo) { return leaf(Op::IsNull, campo, {}, false); }
    static Filter notNull(const QString& campo) { return leaf(Op::NotNull, campo, {}, false); }
    static Filter isTrue(const QString& campo) { return leaf(Op::IsTrue, campo, {}, false); }
    static Filter isFalse(const QString& campo) { return leaf(Op::IsFalse, campo, {}, false); }
    // Prefix comparison (no wildcards: "%" and "_" in the prefix are plain characters).
    static Filter startsWith(const QString& campo, const QString& prefisso, bool nocase = true)
    {
        return leaf(Op::StartsWith, campo, prefisso, nocase);
    }

    friend Filter operator&&(const Filter& a, const Filter& b) { return combine(Op::And, a, b); }
    friend Filter operator||(const Filter& a, const Filter& b) { return combine(Op::Or, a, b); }
    friend Filter operator!(const Filter& a);

    bool isEmpty() const { return m_op == Op::None; }
    // SQL condition for `def`, appending the bound values to `params`.
    QString toSql(const TableDef& def, QVariantList& params) const;
    QStringList fields() const;

private:
    static Filter leaf(Op op, const QString& campo, const QVariant& v, bool nocase);
    static Filter combine(Op op, const Filter& a, const Filter& b);

    Op m_op = Op::None;
    QString m_field;
    QVariant m_value;
    bool m_nocase = false;
    std::vector<Filter> m_kids;
};

// Storage form of a value for a field of type t (dates as ISO text, Booleans as 0/1).
QVariant toStorage(FieldType t, const QVariant& v);

} // namespace vx::db
