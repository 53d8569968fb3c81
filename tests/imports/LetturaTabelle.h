#pragma once
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Table.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace vx::test {

// Every row of the archive's `tabella` (in DataPath), as `campi` by name; a null field
// gives an empty value, a field the table lacks is an error.
inline QList<QVariantMap> LeggiTabella(const char* tabella, const QStringList& campi)
{
    db::Table t;
    ApriTabella(t, DataPath, QString(), tabella);
    QList<QVariantMap> out;
    for (t.first(); !t.eof(); t.next()) {
        QVariantMap m;
        for (const QString& c : campi)
            m[c] = t[c].isNull() ? QVariant() : t[c].value();
        out << m;
    }
    return out;
}

// The surnames of the archive's taxpayers, in the table's order.
inline QStringList CognomiSoggetti()
{
    QStringList out;
    for (const QVariantMap& r : LeggiTabella("SOGGETTI", {"COGNOME-RAGSOC"}))
        out << r["COGNOME-RAGSOC"].toString();
    return out;
}

} // namespace vx::test
