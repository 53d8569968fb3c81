/*
 * Fills the data tables of a test installation with a small linked archive before each test, and
 * gives the tests helpers to add, change and read its rows. Rows are tied together by the ids that
 * lastAutoInc returns, so an owner is written before whatever refers to it. Each table helper
 * opens a table of its own for the call, which leaves the position and range of the member tables
 * alone. Those members are opened last in SetUp, for the code under test to work on.
 */
#pragma once
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/StampaQString.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace vx::test {

// ROMA in the municipalities of `sistema`, with the rate rows of `usi` (no rates). Returns
// its IDUNICO.
inline qint64 AggiungiRomaConUsi(const QString& sistema, std::initializer_list<const char*> usi)
{
    db::Table c, aliquote;
    ApriTabella(c, sistema, "", "COMUNI");
    c.append();
    c["COMUNE"] = "ROMA";
    c.post();
    // Read after the post of the COMUNE row, because the rate rows below carry it in IDCOMUNE. An
    // empty `usi` leaves ROMA with no rate rows.
    const qint64 roma = c.lastAutoInc();
    ApriTabella(aliquote, sistema, "", "ALIQUOTE");
    for (const char* u : usi) {
        aliquote.append();
        aliquote["IDCOMUNE"] = roma;
        aliquote["DESCRIZIONE"] = u;
        aliquote.post();
    }
    return roma;
}

// A small archive: three taxpayers with properties, periods, documents, extra F24 lines,
// a declaration and a late-payment row, and the main window's tables opened on it.
//   ROSSI MARIO (person, group STUDIO): properties P1 (detailed, two shares, one use),
//     P2 (simplified), P3 (detailed, one use); two F24 lines; one registered document in
//     its documents folder; one declaration with a co-owner; one RAVVOPE row.
//   BIANCHI SRL (company): property P4 (detailed, one share); one F24 line; one document.
//   VERDI ANNA (person, group STUDIO): no properties.
class ArchivioProva : public ::testing::Test {
protected:
    // Taxpayers come first, then properties, then periods and documents, since each step needs ids
    // from the one before. The ids stay in members so that tests can name the rows.
    void SetUp() override
    {
        RegistraCartellaEliminabile(CartellaRadiceDocumenti(archivio));
        RegistraCartellaEliminabile(ins.temp);
        rossi = aggiungi("SOGGETTI", {{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"},
                                      {"GRUPPO", "STUDIO"}, {"CODFIS", "RSSMRA80A01H501U"}});
        bianchi = aggiungi("SOGGETTI", {{"NATURA", "PERSONA GIURIDICA"}, {"COGNOME-RAGSOC", "BIANCHI SRL"}});
        verdi = aggiungi("SOGGETTI", {{"NATURA", "PERSONA FISICA"}, {"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"},
                                      {"GRUPPO", "STUDIO"}});
        // The only property with sheet, parcel and sub-unit filled in, so tests can recognise it
        // by FOGLIO 12 and check the full descriptive text.
        p1 = immobile(rossi, {{"COMUNE", "ROMA"}, {"PROVINCIA", "RM"}, {"CATASTO", "NCEU"}, {"FOGLIO", "12"},
                              {"MAPPALE", "345"}, {"SUB", "2"}, {"CATEGORIA", "A/2"}, {"SIMPLEINPUT", false}});
        p2 = immobile(rossi, {{"COMUNE", "ROMA"}, {"PROVINCIA", "RM"}, {"CATASTO", "NCEU"}, {"CATEGORIA", "C/6"},
                              {"SIMPLEINPUT", true}, {"SIMPLEQUOTA", 100}});
        p3 = immobile(rossi, {{"COMUNE", "MILANO"}, {"PROVINCIA", "MI"}, {"CATASTO", "NCT"}, {"SIMPLEINPUT", false}});
        p4 = immobile(bianchi, {{"COMUNE", "TORINO"}, {"PROVINCIA", "TO"}, {"CATASTO", "NCEU"}, {"SIMPLEINPUT", false}});
        // Two open-ended periods of 50 each, not one of 100: a test can tell whether code takes
        // the first share or adds them up.
        quota(p1, 50, QDate(2012, 2, 1));
        quota(p1, 50, QDate(2013, 3, 15));
        uso(p1, "ABITAZIONE PRINCIPALE", QDate(2021, 1, 1), QDate(2021, 12, 31), 2);
        uso(p3, "TERRENI AGRICOLI", QDate(2021, 1, 1), QDate(2021, 12, 31));
        // The invalid date makes quota leave DDIACQ out, so P4 covers a share period without a
        // start.
        quota(p4, 100, QDate());
        // something for P2 too, so that copying a simplified property shows it is skipped
        uso(p2, "ALTRI FABBRICATI", QDate(2021, 1, 1), QDate(2021, 12, 31));
        aggiungi("TRIBUTIF24", {{"IDSOGGETTO", rossi}, {"TIPO", 1}, {"CODTRIB", "3918"}});
        aggiungi("TRIBUTIF24", {{"IDSOGGETTO", rossi}, {"TIPO", 2}, {"CODTRIB", "3912"}});
        aggiungi("TRIBUTIF24", {{"IDSOGGETTO", bianchi}, {"TIPO", 1}, {"CODTRIB", "3918"}});
        fileRossi = documento(rossi, "F24 - ACCONTO 2021.PDF");
        fileBianchi = documento(bianchi, "F24 - SALDO 2021.PDF");
        dichiarazione = aggiungi("DICHIARAZIONI", {{"IDSOGGETTO", rossi}, {"COMUNE", "ROMA"}, {"ANNO", "2021"}});
        // ORDINE is a fixed 1 here and not the row's own id, so checks that ORDINE equals IDUNICO
        // have to pass over this row.
        aggiungi("CONTITOLARI", {{"IDDICHIARAZIONE", dichiarazione}, {"ORDINE", 1}, {"COGNOME-RAGSOC", "ROSSI"}});
        aggiungi("DICHIARANTI", {{"IDDICHIARAZIONE", dichiarazione}, {"COGNOME-RAGSOC", "ROSSI"}});
        aggiungi("RAVVOPE", {{"IDSOGGETTO", rossi}, {"COMUNE", "ROMA"}});

        ApriTabella(soggetti, ins.dati, QString(), "SOGGETTI");
        ApriTabella(immobili, ins.dati, QString(), "IMMOBILI");
        ApriTabella(documenti, ins.dati, QString(), "DOCUMENTI");
        ApriTabella(dichiarazioni, ins.dati, QString(), "DICHIARAZIONI");
        // Leaves ROSSI as the current taxpayer and limits the properties to his three. The
        // documents and declarations tables get no range, so their record counts cover every
        // taxpayer.
        soggetti.locate("IDUNICO", rossi);
        immobili.setRange({rossi}, {rossi});
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the tables are closed while the
        // installation still exists.
        for (db::Table* t : {&soggetti, &immobili, &documenti, &dichiarazioni})
            t->close();
        AzzeraCartelleEliminabili();
    }

    // Adds one row and returns its id; the map's keys are field names. QVariantMap iterates in key
    // order, so fields are assigned alphabetically and not in the order the caller wrote them.
    // Fields not in the map are not touched after append.
    qint64 aggiungi(const QString& tabella, const QVariantMap& valori)
    {
        db::Table t;
        ApriTabella(t, ins.dati, QString(), tabella);
        t.append();
        for (auto it = valori.begin(); it != valori.end(); ++it)
            t[it.key()] = it.value();
        t.post();
        return t.lastAutoInc();
    }
    // ORDINE must equal the row's own id, which is known only after the insert, hence the second
    // write through imposta. The map is taken by value so that the owner can be added to it.
    qint64 immobile(qint64 soggetto, QVariantMap valori)
    {
        valori["IDSOGGETTO"] = soggetto;
        const qint64 id = aggiungi("IMMOBILI", valori);
        imposta("IMMOBILI", id, "ORDINE", id);
        return id;
    }
    void imposta(const QString& tabella, qint64 id, const QString& campo, const QVariant& v)
    {
        db::Table t;
        ApriTabella(t, ins.dati, "", tabella);
        // A fatal assertion returns from this helper only: when the row is missing the failure is
        // recorded, but the calling test carries on. It also requires the helper to return void.
        ASSERT_TRUE(t.locate("IDUNICO", id));
        t.edit();
        t[campo] = v;
        t.post();
    }
    // Reads through a newly opened table, so the result does not depend on where a member table
    // stands. A missing row gives an invalid QVariant, which isNull() reports just like an empty
    // field.
    QVariant valore(const QString& tabella, qint64 id, const QString& campo)
    {
        db::Table t;
        ApriTabella(t, ins.dati, "", tabella);
        if (!t.locate("IDUNICO", id))
            return QVariant();
        return t[campo].value();
    }
    // Dates that are not valid are left out of the row instead of being written, so an omitted
    // `al` means a period with no end.
    void quota(qint64 imm, double q, const QDate& dal, const QDate& al = {})
    {
        QVariantMap v{{"IDIMMOBILE", imm}, {"QUOTA", q}};
        if (dal.isValid())
            v["DDIACQ"] = dal;
        if (al.isValid())
            v["DDIVEN"] = al;
        aggiungi("PROVENIENZA", v);
    }
    // Unlike quota, both dates are written as given. A `teste` of 0 leaves NUMEROTESTE unset.
    void uso(qint64 imm, const QString& u, const QDate& dal, const QDate& al, int teste = 0)
    {
        QVariantMap v{{"IDIMMOBILE", imm}, {"UTILIZZO", u}, {"UTILIZZODAL", dal}, {"UTILIZZOAL", al}};
        if (teste)
            v["NUMEROTESTE"] = teste;
        aggiungi("UTILIZZO", v);
    }
    // Creates both halves of a registered document: the file on disk and the DOCUMENTI row holding
    // its full path. The content is just a PDF header line, enough for a file that exists and is
    // not empty. Repeating a name for the same taxpayer overwrites the file but adds another row.
    QString documento(qint64 soggetto, const QString& nome)
    {
        const QString cartella = CartellaDocumentiSoggetto(archivio, soggetto);
        QDir().mkpath(cartella);
        const QString f = QDir(cartella).filePath(nome);
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4\n");
        file.close();
        aggiungi("DOCUMENTI", {{"IDSOGGETTO", soggetto}, {"PATH", f}, {"NOMEDOC", nome}, {"TIPO", 1}});
        return f;
    }
    // Rows of a DataPath table whose field `campo` equals v.
    int conta(const QString& tabella, const QString& campo, const QVariant& v)
    {
        db::Table t;
        ApriTabella(t, ins.dati, "", tabella);
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            if (t[campo].value() == v)
                ++n;
        return n;
    }
    // The taxpayer's properties in list order, as the given field.
    QVariantList elenco(qint64 soggetto, const QString& campo)
    {
        db::Table t;
        ApriTabella(t, ins.dati, "", "IMMOBILI");
        t.setRange({soggetto}, {soggetto});
        QVariantList l;
        for (t.first(); !t.eof(); t.next())
            l << t[campo].value();
        return l;
    }
    // Share (QUOTA;DDIACQ) or use (UTILIZZO;UTILIZZODAL) periods of a property, as text.
    QStringList periodi(const QString& tabella, qint64 imm)
    {
        // The text leaves out the row and property ids on purpose, so the periods of a copied
        // property compare equal to those of its source. Any table other than PROVENIENZA is read
        // with the fields of UTILIZZO.
        db::Table t;
        ApriTabella(t, ins.dati, "", tabella);
        t.setRange({imm}, {imm});
        QStringList l;
        for (t.first(); !t.eof(); t.next()) {
            if (tabella == "PROVENIENZA")
                l << t["QUOTA"].asString() + ";" + t["DDIACQ"].asString() + ";" + t["DDIVEN"].asString();
            else
                l << t["UTILIZZO"].asString() + ";" + t["UTILIZZODAL"].asString() + ";" + t["UTILIZZOAL"].asString() +
                         ";" + t["NUMEROTESTE"].asString();
        }
        return l;
    }

    // Declared before the tables, as members are destroyed in reverse order and the installation
    // must outlive them; `archivio` also refers into it.
    InstallazioneProva ins;
    Archivio& archivio = ins.archivio;
    qint64 rossi = 0, bianchi = 0, verdi = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, dichiarazione = 0;
    QString fileRossi, fileBianchi;
    db::Table soggetti, immobili, documenti, dichiarazioni;
};

} // namespace vx::test
