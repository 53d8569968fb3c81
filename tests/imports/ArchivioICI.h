/*
 * Builds a two-table source archive on disk and keeps both tables open so that rows can be added
 * one call at a time. The constructor creates the tables in the given folder and opens them;
 * Soggetto and Immobile then each append one row and post it. The two are linked only by text: the
 * soggetto value of an ImmobileICI has to equal a codice passed to Soggetto, and nothing here
 * checks that it does.
 */
#pragma once
// An archive of the older ICI product written into a folder, in our table format with its
// own table and field names: SOGGETTI keyed by CODICE, IMMOBILI naming the owner's code in
// SOGGETTO with the share (DIVENDO / DIVORE), the months of the two periods and the kind.
// Fields the current archive lacks (DETRAZIONE, NOTEICI) are there to be left behind.
#include "platform/Database.h"
#include "platform/Table.h"

#include <QString>

namespace vx::test {

// The defaults describe a full share, 1/1, in an urban building, but with zero months in both
// periods, so a test that needs possession time must set mesiPrimo or mesiSecondo itself.
struct ImmobileICI {
    QString soggetto;
    QString tipo;
    double divendo = 1;
    int divore = 1;
    int mesiPrimo = 0;
    int mesiSecondo = 0;
    double riduzioni = 0;
    QString catasto = QStringLiteral("NCEU");
    QString categoria = QStringLiteral("A/2");
    double rendita = 500;
    QString mappale = QStringLiteral("345");
};

struct ArchivioICI {
    QString cartella;
    db::Table soggetti, immobili;

    // Both tables have to exist before the loop opens them by name.
    explicit ArchivioICI(const QString& c) : cartella(c)
    {
        auto db = db::Database::forFolder(cartella);
        db->createTable(db::TableBuilder("SOGGETTI")
                            .string("CODICE", 10)
                            .string("COGNOME-RAGSOC", 60)
                            .string("NOME", 40)
                            .string("CODFIS", 16)
                            .string("LDIRES", 40)
                            .string("NOTEICI", 80)
                            .primary({"CODICE"}));
        db->createTable(db::TableBuilder("IMMOBILI")
                            .autoinc("IDUNICO")
                            .string("SOGGETTO", 10)
                            .string("COMUNE", 40)
                            .string("PROVINCIA", 2)
                            .string("CATASTO", 4)
                            .string("FOGLIO", 4)
                            .string("MAPPALE", 8)
                            .string("CATEGORIA", 5)
                            .decimal("RENDITA", 2)
                            .decimal("VALORE", 2)
                            .string("TIPO", 40)
                            .real("DIVENDO")
                            .integer("DIVORE")
                            .integer("MESIPRIMO")
                            .integer("MESISECONDO")
                            .real("RIDUZIONI")
                            .decimal("DETRAZIONE", 2)
                            .primary({"IDUNICO"}));
        // The loop variable is only a pointer, so comparing it with the address of soggetti picks
        // the table name. Folder and name are set before open.
        for (db::Table* t : {&soggetti, &immobili}) {
            t->setDatabaseName(cartella);
            t->setTableName(t == &soggetti ? QStringLiteral("SOGGETTI") : QStringLiteral("IMMOBILI"));
            t->open();
        }
    }

    // The caller supplies the key here, unlike IMMOBILI, whose IDUNICO is an autoincrement. CODICE
    // is the primary key, so each call needs a different code, within the 10 characters declared
    // for the column.
    void Soggetto(const QString& codice, const QString& cognome)
    {
        soggetti.append();
        soggetti["CODICE"] = codice;
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["NOME"] = QStringLiteral("MARIO");
        soggetti["CODFIS"] = QStringLiteral("RSSMRA80A01H501U");
        soggetti["LDIRES"] = QStringLiteral("ROMA");
        soggetti["NOTEICI"] = QStringLiteral("solo ICI");
        soggetti.post();
    }

    // IDUNICO is left unset for the table to number. Place, sheet, VALORE and DETRAZIONE are the
    // same for every row, so properties differ only by what ImmobileICI carries.
    void Immobile(const ImmobileICI& i)
    {
        immobili.append();
        immobili["SOGGETTO"] = i.soggetto;
        immobili["COMUNE"] = QStringLiteral("ROMA");
        immobili["PROVINCIA"] = QStringLiteral("RM");
        immobili["CATASTO"] = i.catasto;
        immobili["FOGLIO"] = QStringLiteral("12");
        immobili["MAPPALE"] = i.mappale;
        immobili["CATEGORIA"] = i.categoria;
        immobili["RENDITA"] = i.rendita;
        immobili["VALORE"] = 1.0;
        immobili["TIPO"] = i.tipo;
        immobili["DIVENDO"] = i.divendo;
        immobili["DIVORE"] = i.divore;
        immobili["MESIPRIMO"] = i.mesiPrimo;
        immobili["MESISECONDO"] = i.mesiSecondo;
        immobili["RIDUZIONI"] = i.riduzioni;
        immobili["DETRAZIONE"] = 103.29;
        immobili.post();
    }
};

} // namespace vx::test
