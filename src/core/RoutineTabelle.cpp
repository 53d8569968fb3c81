/*
 * Saves, copies and duplicates table rows through the edit and post calls of db::Table. A row has
 * to be in edit or insert state before its fields are written, and the changes stay pending until
 * post.
 */
#include "core/Routines.h"

#include "platform/Table.h"

namespace vx {

using db::FieldType;
using db::Table;
using db::TableState;

void SalvaModificheTabella(Table& tabella)
{
    // Tables that are closed or merely browsing have nothing pending and are skipped.
    if (tabella.active() && (tabella.state() == TableState::Edit || tabella.state() == TableState::Insert))
        tabella.post();
}

void SalvaModificheTabelle(std::span<Table* const> tabelle)
{
    for (Table* t : tabelle)
        if (t)
            SalvaModificheTabella(*t);
}

void SalvaModificheTabelle(std::initializer_list<Table*> tabelle)
{
    SalvaModificheTabelle(std::span<Table* const>(tabelle.begin(), tabelle.size()));
}

QVariant CopiaValoreCampo(Table& tabella, const QString& sorgente, const QString& destinazione)
{
    tabella.edit();
    const QVariant v = tabella.fieldByName(sorgente).value();
    tabella.fieldByName(destinazione).setValue(v);
    tabella.post();
    return v;
}

bool DuplicaRecord(Table& tabella, bool salva)
{
    if (tabella.isEmpty())
        return false;
    tabella.insertCopy();
    if (salva) {
        tabella.post();
        // ORDINE takes the new row's own IDUNICO, which is read after the first post and saved by
        // a second one.
        if (tabella.hasField(QStringLiteral("ORDINE")))
            CopiaValoreCampo(tabella, QStringLiteral("IDUNICO"), QStringLiteral("ORDINE"));
    }
    return true;
}

void CopiaRecord(Table& sorgente, Table& destinazione, bool aggiungi, bool salva)
{
    if (aggiungi)
        destinazione.append();
    else
        destinazione.edit();
    const auto& campi = destinazione.definition().fields;
    for (int i = 0; i < campi.size(); ++i) {
        // Fields are paired by name, so their order may differ; auto-increment fields and those
        // the source lacks are not written.
        if (campi[i].type == FieldType::AutoInc || !sorgente.hasField(campi[i].name))
            continue;
        destinazione.field(i).setValue(sorgente.fieldByName(campi[i].name).value());
    }
    if (salva)
        destinazione.post();
}

} // namespace vx
