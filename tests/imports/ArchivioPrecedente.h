/*
 * Creates the five tables of a source archive in a folder and fills them row by row. The
 * constructor derives the table definitions from the current schemas, adjusts them for the year
 * and leaves every table open. Soggetto returns the new row's id, which Immobile takes as its
 * owner, and the id Immobile returns goes in turn to Quota and Uso, so rows are written from owner
 * to detail. Gruppo stands apart from that chain.
 */
#pragma once
// An archive of an earlier edition written into a folder, in the table format of the
// current one (plus SOLATASICONDUTTORE on IMMOBILI from 2014 on).
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Table.h"

#include <QDate>
#include <QString>

namespace vx::test {

struct ArchivioPrecedente {
    QString cartella;
    int anno;
    db::Table soggetti, immobili, provenienza, utilizzo, gruppi;

    ArchivioPrecedente(const QString& c, int a) : cartella(c), anno(a)
    {
        auto db = db::Database::forFolder(cartella);
        // A local copy of the definition, so the extra field added below reaches only this
        // archive's table.
        db::TableDef imm = data::SchemaIMMOBILI();
        if (anno >= 2014)
            imm.fields.push_back({QStringLiteral("SOLATASICONDUTTORE"), db::FieldType::Boolean});
        for (const db::TableDef& d : {data::SchemaSOGGETTI(), imm, data::SchemaPROVENIENZA(), data::SchemaUTILIZZO(), data::SchemaGRUPPI()})
            db->createTable(d);
        int i = 0;
        // The names are matched to the tables by position through i, so this list and nomi must
        // keep the same order.
        for (db::Table* t : {&soggetti, &immobili, &provenienza, &utilizzo, &gruppi}) {
            static const char* nomi[] = {"SOGGETTI", "IMMOBILI", "PROVENIENZA", "UTILIZZO", "GRUPPI"};
            t->setDatabaseName(cartella);
            t->setTableName(QString::fromLatin1(nomi[i++]));
            t->open();
        }
    }

    // The id is read back after post because the code never sets it; the caller needs it to link
    // properties and to select the taxpayer for import.
    qint64 Soggetto(const QString& cognome)
    {
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["NOME"] = QStringLiteral("MARIO");
        soggetti["CODFIS"] = QStringLiteral("RSSMRA80A01H501U");
        soggetti.post();
        return soggetti["IDUNICO"].asLargeInt();
    }

    // The same tipo goes into both TIPO and SIMPLETIPO. Before 2014 the tenant flag has no column,
    // so solaTasi is silently ignored there.
    qint64 Immobile(qint64 soggetto, const QString& comune, int ordine, bool semplice = false, const QString& tipo = {},
                    bool solaTasi = false, const QString& testoUtilizzo = {})
    {
        immobili.append();
        immobili["IDSOGGETTO"] = soggetto;
        immobili["ORDINE"] = ordine;
        immobili["COMUNE"] = comune;
        immobili["PROVINCIA"] = QStringLiteral("RM");
        immobili["CATEGORIA"] = QStringLiteral("A/2");
        immobili["RENDITA"] = 500.0;
        immobili["SIMPLEINPUT"] = semplice;
        immobili["TIPO"] = tipo;
        immobili["SIMPLETIPO"] = tipo;
        immobili["UTILIZZOTESTO"] = testoUtilizzo;
        if (immobili.hasField(QStringLiteral("SOLATASICONDUTTORE")))
            immobili["SOLATASICONDUTTORE"] = solaTasi;
        immobili.post();
        return immobili["IDUNICO"].asLargeInt();
    }

    void Quota(qint64 immobile, double quota, const QDate& dal)
    {
        provenienza.append();
        provenienza["IDIMMOBILE"] = immobile;
        provenienza["QUOTA"] = quota;
        provenienza["DDIACQ"] = dal;
        provenienza.post();
    }

    // An invalid al leaves UTILIZZOAL unwritten, which gives a use with no end date.
    void Uso(qint64 immobile, const QString& uso, const QDate& dal, const QDate& al)
    {
        utilizzo.append();
        utilizzo["IDIMMOBILE"] = immobile;
        utilizzo["UTILIZZO"] = uso;
        utilizzo["UTILIZZODAL"] = dal;
        if (al.isValid())
            utilizzo["UTILIZZOAL"] = al;
        utilizzo.post();
    }

    void Gruppo(const QString& descrizione)
    {
        gruppi.append();
        gruppi["DESCRIZIONE"] = descrizione;
        gruppi.post();
    }
};

} // namespace vx::test
