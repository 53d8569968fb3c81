/*
 * Works on the periods of one property through a table in the memory database. Carica fills that
 * table from the archive rows and opens it on the caller's object; Salva later deletes the
 * property's archive rows and writes the table's rows in their place. Copia chains the two to hand
 * one property's periods to another. The exported functions bind these helpers to the PROVENIENZA
 * or UTILIZZO table, and a loaded copy stays until EliminaCopiaPeriodi or the next load on the
 * same object.
 */
#include "entry/Periodi.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Table.h"

namespace vx {

using db::Database;
using db::Table;

namespace {

const QString cIDIMMOBILE = QStringLiteral("IDIMMOBILE");

void Carica(const Archivio& dati, Table& copia, const db::TableDef& schema, qint64 idImmobile)
{
    // The memory table is found by name alone, and whatever already bears that name is dropped
    // below. Two objects that must hold copies at the same time therefore need different table
    // names.
    const QString nome = copia.tableName().isEmpty() ? schema.name : copia.tableName();
    EliminaCopiaPeriodi(copia);
    auto mem = Database::forFolder(QString::fromLatin1(Database::Memory));
    mem->dropTable(nome);
    db::TableDef def = schema;
    def.name = nome.toUpper();
    mem->createTable(def);

    Table archivio;
    dati.apri(archivio, Cartella::Dati, schema.name);
    archivio.setRange({idImmobile}, {idImmobile});
    ApriTabella(copia, QString::fromLatin1(Database::Memory), QString(), def.name);
    {
        // the copy's field handlers are for the user's edits, not for loading
        QStringList campi;
        for (const auto& f : copia.definition().fields)
            campi << f.name;
        db::FieldEventDetach quieti(copia, campi);
        db::Transaction tx(copia.database());
        for (archivio.first(); !archivio.eof(); archivio.next())
            CopiaRecord(archivio, copia, true, true);
        tx.commit();
    }
    archivio.close();
    copia.first();
}

void Salva(const Archivio& dati, Table& copia, const QString& nomeArchivio, qint64 idImmobile)
{
    Table archivio;
    dati.apri(archivio, Cartella::Dati, nomeArchivio);
    db::Transaction tx(archivio.database());
    archivio.setRange({idImmobile}, {idImmobile});
    // Each deletion shrinks the range, so the loop takes the first row again until none is left.
    // This runs even when the copy is closed or empty, and the property then ends up without
    // periods.
    while (!archivio.isEmpty()) {
        archivio.first();
        archivio.deleteRecord();
    }
    archivio.cancelRange();
    if (copia.active()) {
        copia.checkBrowseMode();
        const qint64 corrente = copia.bookmark();
        db::EventDetach scroll(copia, db::TableEvent::AfterScroll);
        for (copia.first(); !copia.eof(); copia.next()) {
            // The row is still unposted after this call, so IDIMMOBILE can be set to the target
            // property before the post.
            CopiaRecord(copia, archivio, true, false);
            archivio[cIDIMMOBILE] = idImmobile;
            archivio.post();
        }
        if (corrente != 0 && copia.bookmarkValid(corrente))
            copia.gotoBookmark(corrente);
    }
    tx.commit();
    archivio.close();
}

void Copia(const Archivio& dati, const db::TableDef& schema, qint64 destinazione, qint64 sorgente)
{
    Table copia;
    // The suffix keeps this working table apart from a copy loaded under the plain schema name,
    // which Carica would otherwise drop.
    copia.setTableName(schema.name + QStringLiteral("_COPIA"));
    Carica(dati, copia, schema, sorgente);
    // The loop rewrites IDIMMOBILE, the field Carica ranges on under the default index. Walking by
    // that index, an edited row would change place and rows could be skipped or met twice.
    copia.setIndexName(QStringLiteral("CodIndex"));
    for (copia.first(); !copia.eof(); copia.next()) {
        copia.edit();
        copia[cIDIMMOBILE] = destinazione;
        copia.post();
    }
    Salva(dati, copia, schema.name, destinazione);
    EliminaCopiaPeriodi(copia);
}

} // namespace

void EliminaCopiaPeriodi(Table& copia)
{
    if (!copia.active())
        return;
    const QString nome = copia.tableName();
    copia.close();
    Database::forFolder(QString::fromLatin1(Database::Memory))->dropTable(nome);
}

void CaricaProvenienza(const Archivio& a, Table& copia, qint64 idImmobile) { Carica(a, copia, data::SchemaPROVENIENZA(), idImmobile); }
void SalvaProvenienza(const Archivio& a, Table& copia, qint64 idImmobile) { Salva(a, copia, QStringLiteral("PROVENIENZA"), idImmobile); }
void CaricaUtilizzo(const Archivio& a, Table& copia, qint64 idImmobile) { Carica(a, copia, data::SchemaUTILIZZO(), idImmobile); }
void SalvaUtilizzo(const Archivio& a, Table& copia, qint64 idImmobile) { Salva(a, copia, QStringLiteral("UTILIZZO"), idImmobile); }
void CopiaProvenienza(const Archivio& a, qint64 destinazione, qint64 sorgente)
{
    Copia(a, data::SchemaPROVENIENZA(), destinazione, sorgente);
}
void CopiaUtilizzo(const Archivio& a, qint64 destinazione, qint64 sorgente) { Copia(a, data::SchemaUTILIZZO(), destinazione, sorgente); }

} // namespace vx
