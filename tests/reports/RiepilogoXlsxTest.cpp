/*
 * Checks the Excel summary of a taxpayer's 2021 IMU by writing a real workbook and reading its
 * texts, merges, styles and widths back. The fixture's helpers append property, summary and detail
 * rows to archive tables, then scrivi builds and saves the workbook and hands back a reader on it.
 * The amounts are typed in rather than computed, so the expected cells depend directly on the
 * fixture's numbers. A summary row must exist before its detail lines, which need its key, and the
 * summary table is put on its first row before writing. The last test goes through the full export
 * instead, which also names, opens and registers the file.
 */
#include "core/Documenti.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "reports/RiepilogoXlsx.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaXlsx.h"
#include "support/StampaQString.h"
#include "tax/Riepilogo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

namespace {

using ApriRegistrato = test::ApriRegistrato;

// One taxpayer with properties in ROMA (no 2021 deliberation) and TORINO, and the summary
// rows the computation would leave for them.
class RiepilogoXlsxTest : public ::testing::Test {
protected:
    // The order matters: the taxpayer must be posted before its generated key can be read, and
    // that key is then needed for the range on the properties.
    RiepilogoXlsxTest()
    {
        inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
        // The last argument is DELIBERA2021. With 0 the balance workbook prints a warning under
        // the ROMA heading; TORINO has 1 and gets none.
        comune("ROMA", "H501", 0);
        comune("TORINO", "L219", 1);
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = "Rossi";
        soggetti["NOME"] = "Mario";
        soggetti["NATURA"] = "PERSONA FISICA";
        soggetti["IDIRES"] = "VIA APPIA";
        soggetti["NCIVICODIRES"] = "12";
        soggetti["CAPDIRES"] = "00100";
        soggetti["LDIRES"] = "ROMA";
        soggetti["PDIRES"] = "RM";
        soggetti["CELLULARE"] = "333 1234567";
        soggetti["EMAIL"] = "rossi@example.it";
        soggetti.post();
        id = soggetti.lastAutoInc();
        inst.archivio.apri(immobili, Cartella::Dati, "IMMOBILI");
        // Both ends of the range are the taxpayer's key, so the table shows this person's
        // properties alone. The rows appended by immobile carry the same id and stay inside it.
        immobili.setRange({id}, {id});
        CreaTabelleRiepilogo(riepilogo, dettaglio);
    }
    // Takes down the two summary tables that CreaTabelleRiepilogo set up, while the table members
    // and the installation still exist: members are destroyed only after this body has run.
    ~RiepilogoXlsxTest() override
    {
        EliminaTabelleRiepilogo(riepilogo, dettaglio);
    }

    void comune(const char* nome, const char* codice, int delibera)
    {
        comuni.append();
        comuni["COMUNE"] = nome;
        comuni["CODICE"] = codice;
        comuni["DELIBERA2021"] = delibera;
        comuni.post();
    }

    // An annual property; edits for the others follow.
    void immobile(const char* comune, const char* modalita, const char* tipo, const char* categoria, double aliquota,
                  const std::function<void(db::Table&)>& altro = {})
    {
        immobili.append();
        immobili["IDSOGGETTO"] = id;
        // The counter grows with each property of the test, across municipalities, and also feeds
        // MAPPALE: the first property gets 101, the second 102. It is not the number printed on
        // the sheet, which skips left-out properties and restarts at 1 for TORINO although that
        // row has ORDINE 5.
        immobili["ORDINE"] = ++ordine;
        immobili["COMUNE"] = comune;
        immobili["MODALITACALCOLO"] = modalita;
        immobili["TIPO"] = tipo;
        immobili["CATEGORIA"] = categoria;
        immobili["FOGLIO"] = "10";
        immobili["MAPPALE"] = QString::number(100 + ordine);
        immobili["RENDITA"] = 1234.5;
        immobili["VALORE"] = 207396;
        immobili["QUOTA"] = 100;
        immobili["RIDUZIONEPERC"] = 0;
        immobili["IMPONIBILE"] = 207396;
        immobili["ALIQUOTA"] = aliquota;
        // This is the net tax. The sheet's gross tax is expected to be net plus deductions used:
        // 518,49 + 200,00 = 718,49 for the main residence.
        immobili["IMPOSTA"] = 518.49;
        immobili["DETRAZIONIUTILIZZATE"] = 0;
        // Runs after the defaults and before post, so a test can override any value above while
        // the row is still being edited. An empty function is skipped, since calling it would
        // throw.
        if (altro)
            altro(immobili);
        immobili.post();
    }

    // Appends a summary row for a municipality and returns its generated key, which dettaglioUso
    // needs as IDRIEPILOGO. Fields that valori does not set are left as append made them.
    qint64 riga(const char* comune, const std::function<void(db::Table&)>& valori)
    {
        riepilogo.append();
        riepilogo["IDSOGGETTO"] = id;
        riepilogo["COMUNE"] = comune;
        valori(riepilogo);
        riepilogo.post();
        return riepilogo.lastAutoInc();
    }

    // Adds one line by use under a summary row. Each total equals its municipal part, so the State
    // columns are expected to show 0,00.
    void dettaglioUso(qint64 idRiepilogo, const char* descrizione, double acconto, double saldo)
    {
        dettaglio.append();
        dettaglio["IDRIEPILOGO"] = idRiepilogo;
        dettaglio["DESCRIZIONE"] = descrizione;
        dettaglio["ACCONTO-COMUNE"] = acconto;
        dettaglio["ACCONTO"] = acconto;
        dettaglio["SALDO-COMUNE"] = saldo;
        dettaglio["SALDO"] = saldo;
        dettaglio["TOTALE-COMUNE"] = acconto + saldo;
        dettaglio["TOTALE"] = acconto + saldo;
        dettaglio.post();
    }

    // The full fixture: ROMA with an annual main residence (two persons sharing the
    // deduction), a left-out property, an agreed-rent flat and a month-by-month one;
    // TORINO with an exempt appurtenance with a note of two lines.
    void archivioCompleto()
    {
        // Two persons share a deduction of 200, printed in two cells under the one deductions
        // caption: "2" and then the amount.
        immobile("ROMA", "A", "ABITAZIONE PRINCIPALE", "A/2", 0.5, [](db::Table& t) {
            t["NUMEROTESTE"] = 2;
            t["DETRAZIONIUTILIZZATE"] = 200;
        });
        // Mode X leaves the property out of the list. It still uses up an ORDINE, which is how the
        // tests tell the printed number from the stored one: the next property has ORDINE 3 but is
        // printed as 2.
        immobile("ROMA", "X", "ALTRI FABBRICATI", "A/2", 1.06);
        immobile("ROMA", "A", "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", "A/3", 0.86);
        immobile("ROMA", "M", "ALTRI FABBRICATI", "A/2", 1.06, [](db::Table& t) {
            // Every month has the same tax, but only the first six have a share, so the monthly
            // table must select by share and not by amount. Six months at 10.6 make the 63.6
            // stored as the year's tax; counting all twelve would give 127.2.
            for (int m = 1; m <= 12; ++m) {
                const QString k = QString::number(m);
                t["QUOTA" + k] = m <= 6 ? 50.0 : 0.0;
                t["TIPO" + k] = "ALTRI FABBRICATI";
                t["ALIQUOTA" + k] = 1.06;
                t["IMPONIBILE" + k] = 1000.0;
                t["IMPOSTALORDA" + k] = 10.6;
                t["IMPOSTANETTA" + k] = 10.6;
            }
            t["IMPOSTA"] = 63.6;
        });
        // Category C/6 under the main residence type is what makes the sheet add "PERTINENZA" to
        // the description, and the zero rate is shown as "Esente". The default tax of 518.49 has
        // to be cleared as well.
        immobile("TORINO", "A", "ABITAZIONE PRINCIPALE", "C/6", 0, [](db::Table& t) {
            t["NOTE"] = "prima riga\nseconda riga";
            t["IMPOSTA"] = 0;
        });
        // The figures agree with each other: 150 of AP1 and 600 of AL1-COMUNE give 750 for the
        // first instalment, the second is the same, and the year comes to 1500. The detail lines
        // below add up to the same totals.
        const qint64 roma = riga("ROMA", [](db::Table& t) {
            t["AP"] = 300.0;
            t["AP1"] = 150.0;
            t["AP2"] = 150.0;
            t["AL-COMUNE"] = 1200.0;
            t["AL1-COMUNE"] = 600.0;
            t["AL2-COMUNE"] = 600.0;
            t["TOTALE1-COMUNE"] = 750.0;
            t["TOTALE1"] = 750.0;
            t["TOTALE2-COMUNE"] = 750.0;
            t["TOTALE2"] = 750.0;
            t["TOTALE-COMUNE"] = 1500.0;
            t["TOTALE"] = 1500.0;
            t["AL2-COMUNE_SANZINT"] = 12.34;
            t["AL2-COMUNE_SANZINT_CALCOLO"] = "calcolo saldo";
        });
        dettaglioUso(roma, "ABITAZIONE PRINCIPALE", 150, 150);
        dettaglioUso(roma, "IMMOBILI CATEGORIA D AD USO PRODUTTIVO", 0, 0); // nothing due: no line
        dettaglioUso(roma, "ALTRI FABBRICATI", 600, 600);
        riga("TORINO", [](db::Table& t) { t["AVVISORIMBORSO"] = "Attenzione: saldo a credito"; });
        // Appending left the table on the last row. Going back to ROMA gives a known position,
        // which the first test checks again after the workbook is written.
        riepilogo.first();
    }

    // Writes the workbook to the temporary folder and reads it back, so the tests see what was
    // really saved and not the object in memory. With acconto true it is the first instalment's
    // version, with false the balance's. The file name is fixed, so a test that called this twice
    // would reuse the same path.
    test::LetturaXlsx scrivi(bool acconto)
    {
        // All five arguments are db::Table objects, so their order is what tells them apart; keep
        // it in step with the struct.
        TabelleRiepilogoXlsx t{soggetti, immobili, riepilogo, dettaglio, comuni};
        const xlsx::Cartella wb = CostruisciRiepilogoXlsx(t, acconto);
        const QString file = QDir(inst.temp).filePath("r.xlsx");
        wb.salva(file);
        return test::LetturaXlsx(file);
    }

    // Row (0-based) of the first cell of column `colonna` holding `testo`; -1 when none.
    static int rigaDi(const test::LetturaXlsx& x, int foglio, const QString& testo, int colonna = 0)
    {
        for (int r = 0; r < x.righe(foglio); ++r)
            if (x.cella(foglio, r, colonna)["v"].toString() == testo)
                return r;
        return -1;
    }
    // Returns exactly `colonne` texts from column A on, with an empty string for a cell without
    // text. Expected lists must therefore spell out empty cells and those covered by a merge. Rows
    // are 0-based here, while references such as "A10" count from 1: row 9 is sheet row 10.
    static QStringList testiRiga(const test::LetturaXlsx& x, int foglio, int r, int colonne)
    {
        QStringList t;
        for (int c = 0; c < colonne; ++c)
            t << x.cella(foglio, r, c)["v"].toString();
        return t;
    }

    // Declared before the tables so that it is destroyed after them: the archive that opened them
    // outlives them.
    test::InstallazioneProva inst;
    db::Table comuni, soggetti, immobili, riepilogo, dettaglio;
    qint64 id = 0;
    int ordine = 0;
};

TEST_F(RiepilogoXlsxTest, BalanceWorkbookSheetsHeadAndPropertyRows)
{
    archivioCompleto();
    // Writing the workbook has to walk through the properties, so the position is kept to check
    // that the caller's row is restored.
    const qint64 corrente = immobili.bookmark();
    const auto x = scrivi(false);
    EXPECT_EQ(x.fogli(), (QStringList{"Elenco immobili", "Dettaglio mensile", "Riepilogo dei versamenti"}));
    // the tables are back on their rows
    EXPECT_EQ(immobili.bookmark(), corrente);
    EXPECT_EQ(riepilogo["COMUNE"].asString(), "ROMA");

    // head: name in upper case, address, contacts, e-mail alone, one empty row
    const QStringList unioni = x.unioni(0);
    for (const char* u : {"A1:D1", "E1:M1", "N1:Q1", "A2:B2", "A3:B3", "A4:B4", "A5:B5"})
        EXPECT_TRUE(unioni.contains(u)) << u;
    // Two spaces between surname and name are expected here; the file name in the last test has
    // one.
    EXPECT_EQ(x.cella(0, "A1")["v"].toString(), "ROSSI  MARIO");
    EXPECT_TRUE(x.cella(0, "A1")["bold"].toBool());
    EXPECT_EQ(x.cella(0, "A1")["fill"].toString(), "C0C0C0");
    EXPECT_EQ(x.cella(0, "N1")["v"].toString(), "Riepilogo Calcoli IMU Anno 2021");
    EXPECT_EQ(x.cella(0, "N1")["halign"].toString(), "right");
    EXPECT_EQ(x.cella(0, "A2")["v"].toString(), "VIA APPIA, 12");
    EXPECT_EQ(x.cella(0, "A3")["v"].toString(), "00100 - ROMA (RM)");
    EXPECT_EQ(x.cella(0, "A4")["v"].toString(), "Cell. 333 1234567");
    EXPECT_EQ(x.cella(0, "A5")["v"].toString(), "rossi@example.it");
    EXPECT_FALSE(x.cella(0, "A2")["bold"].toBool());
    EXPECT_TRUE(x.cella(0, "A6").isEmpty());

    // ROMA: heading, the balance's deliberation warning, an empty row, captions
    EXPECT_EQ(x.cella(0, "A7")["v"].toString(), "Comune di ROMA (H501)");
    EXPECT_TRUE(unioni.contains("A7:Q7"));
    EXPECT_TRUE(x.cella(0, "A8")["v"].toString().startsWith("*** DELIBERA COMUNALE IMU ANNO 2021 NON PRESENTE"));
    EXPECT_EQ(x.cella(0, "A8")["fill"].toString(), "");
    EXPECT_TRUE(x.cella(0, "A9").isEmpty());
    // The 18 columns run from A to R. Rate and deductions each take two columns under one merged
    // caption, hence the empty texts after them; R holds the notes and has no caption.
    EXPECT_EQ(testiRiga(x, 0, 9, 18),
              (QStringList{"#", "Tipo", "Fgl.", "Num.", "Sub.", "Cat.", "Rendita", "Valore", "Quota", "Riduzione", "Imponibile",
                           "Aliquota", "", "Imp. Lorda", "Detrazioni\u00B9", "", "Imp. Netta", ""}));
    EXPECT_TRUE(unioni.contains("L10:M10"));
    EXPECT_TRUE(unioni.contains("O10:P10"));
    // M10 and P10 are covered by merges, yet they must have fill and border of their own, or the
    // frame could break along the merged area.
    for (const char* rif : {"A10", "L10", "M10", "P10", "Q10"}) {
        EXPECT_EQ(x.cella(0, rif)["fill"].toString(), "C0C0C0") << rif;
        EXPECT_EQ(x.cella(0, rif)["bottom"].toString(), "thin") << rif;
    }
    EXPECT_EQ(x.cella(0, "R10")["top"].toString(), "");
    EXPECT_EQ(x.cella(0, "R10")["fill"].toString(), "");

    // rows: the left-out property is not numbered; the third is month by month
    EXPECT_EQ(testiRiga(x, 0, 10, 18),
              (QStringList{"1", "ABITAZIONE PRINCIPALE", "10", "101", "", "A/2", "\u20AC 1.234,50", "\u20AC 207.396,00",
                           "100,00%", "0,00%", "\u20AC 207.396,00", "IMU", "0,5%", "\u20AC 718,49", "2", "\u20AC 200,00",
                           "\u20AC 518,49", ""}));
    EXPECT_EQ(x.cella(0, "A11")["halign"].toString(), "right");
    EXPECT_EQ(x.cella(0, "B11")["halign"].toString(), "left");
    EXPECT_EQ(x.cella(0, "B11")["right"].toString(), "thin");
    // The asterisk marks the agreed-rent property and refers to the note expected in A15.
    EXPECT_EQ(x.cella(0, "M12")["v"].toString(), "* 0,86%");
    EXPECT_EQ(x.cella(0, "A12")["v"].toString(), "2");
    EXPECT_EQ(x.cella(0, "A13")["v"].toString(), "3");
    // The month-by-month property has no single yearly share, reduction, base or rate, so those
    // cells point to the monthly sheet. The 3 in the mark is its printed number, the same one used
    // in that sheet's title.
    EXPECT_EQ(x.cella(0, "B13")["v"].toString(), "VEDI CALCOLO MENSILE (*3)");
    for (const char* rif : {"I13", "J13", "K13", "M13"}) {
        EXPECT_EQ(x.cella(0, rif)["v"].toString(), "(*3)") << rif;
        EXPECT_EQ(x.cella(0, rif)["halign"].toString(), "left") << rif;
    }
    // the section's notes, once each
    EXPECT_TRUE(x.cella(0, "A14")["v"].toString().startsWith("\u00B9 Detrazioni: il primo numero"));
    EXPECT_TRUE(x.cella(0, "A15")["v"].toString().startsWith("* Aliquota IMU ridotta al 75%"));
    EXPECT_TRUE(unioni.contains("A15:Q15"));
    EXPECT_EQ(x.cella(0, "A15")["top"].toString(), "");

    // TORINO after one empty row: heading without warning, exempt appurtenance, wrapped note
    EXPECT_TRUE(x.cella(0, "A16").isEmpty());
    EXPECT_EQ(x.cella(0, "A17")["v"].toString(), "Comune di TORINO (L219)");
    EXPECT_TRUE(x.cella(0, "A18").isEmpty());
    EXPECT_EQ(x.cella(0, "A19")["v"].toString(), "#");
    EXPECT_EQ(x.cella(0, "A20")["v"].toString(), "1");
    EXPECT_EQ(x.cella(0, "B20")["v"].toString(), "ABITAZIONE PRINCIPALE - PERTINENZA");
    EXPECT_EQ(x.cella(0, "M20")["v"].toString(), "Esente");
    EXPECT_EQ(x.cella(0, "R20")["v"].toString(), "prima riga\nseconda riga");
    EXPECT_TRUE(x.cella(0, "R20")["wrap"].toBool());
    EXPECT_EQ(x.cella(0, "R20")["left"].toString(), "");
    EXPECT_FALSE(x.cella(0, "R11")["wrap"].toBool());
    // Nothing follows the TORINO property: with no deductions and no reduced rate, the section
    // prints neither note.
    EXPECT_EQ(x.righe(0), 20);

    // widths; column 11 narrowed by the last section's annual row
    EXPECT_EQ(x.pixel(0, 0), 30);
    EXPECT_EQ(x.pixel(0, 1), 260);
    // Column 11 is L, which has a caption width of 40 and is set to 30 when an annual row is
    // written. The test with the VENEZIA section covers the other case.
    EXPECT_EQ(x.pixel(0, 11), 30);
    EXPECT_EQ(x.pixel(0, 12), -1);
    EXPECT_EQ(x.pixel(0, 14), 20);
    EXPECT_EQ(x.pixel(0, 17), 400);
}

TEST_F(RiepilogoXlsxTest, MonthlySheetHoldsTheTableOfTheThirdProperty)
{
    archivioCompleto();
    const auto x = scrivi(false);
    EXPECT_EQ(x.cella(1, "A1")["v"].toString(), "Comune di ROMA (H501)");
    EXPECT_TRUE(x.unioni(1).contains("A1:M1"));
    EXPECT_EQ(x.cella(1, "A3")["v"].toString(), "(*3) Dettaglio calcoli mensili per immobile n. 3");
    EXPECT_TRUE(x.unioni(1).contains("A3:E3"));
    EXPECT_TRUE(x.unioni(1).contains("F3:I3"));
    EXPECT_EQ(testiRiga(x, 1, 3, 9), (QStringList{"Mese", "Tipo", "Quota", "Riduzione", "Imponibile", "Aliquota", "Imp. lorda",
                                                  "Detrazioni", "Imp. netta"}));
    // the months with a share only
    EXPECT_EQ(testiRiga(x, 1, 4, 9), (QStringList{"GEN", "ALTRI FABBRICATI", "50,0%", "0,00%", "\u20AC 1.000,00", "1,06%",
                                                  "\u20AC 10,60", "", "\u20AC 10,60"}));
    // January is on row 5, so June on row 10 and the total on row 11 show that the six months
    // without a share were skipped. The total is 6 x 10,60 = 63,60.
    EXPECT_EQ(x.cella(1, "A10")["v"].toString(), "GIU");
    EXPECT_EQ(testiRiga(x, 1, 10, 11), (QStringList{"", "", "", "", "", "", "", "", "\u20AC 63,60", "", ""}));
    for (const char* rif : {"A11", "H11", "K11"})
        EXPECT_EQ(x.cella(1, rif)["left"].toString(), "thin") << rif;
    EXPECT_EQ(x.righe(1), 11);
    EXPECT_EQ(x.pixel(1, 1), 200);
}

TEST_F(RiepilogoXlsxTest, BalancePaymentBlocks)
{
    archivioCompleto();
    const auto x = scrivi(false);
    const int f = 2;
    EXPECT_EQ(x.cella(f, "A1")["v"].toString(), "Riepilogo dei versamenti");
    EXPECT_TRUE(x.cella(f, "A1")["underline"].toBool());
    EXPECT_TRUE(x.unioni(f).contains("A1:L1"));
    EXPECT_EQ(x.cella(f, "A3")["v"].toString(), "Comune di ROMA (H501)");
    // by use: three groups of three columns
    EXPECT_EQ(testiRiga(x, f, 4, 12),
              (QStringList{"", "", "", "ACCONTO", "", "", "SALDO", "", "", "TOTALE", "", ""}));
    EXPECT_TRUE(x.unioni(f).contains("J5:L5"));
    EXPECT_EQ(testiRiga(x, f, 5, 12),
              (QStringList{"", "", "", "Comune", "Stato", "TOTALE", "Comune", "Stato", "TOTALE", "Comune", "Stato", "TOTALE"}));
    EXPECT_EQ(testiRiga(x, f, 6, 12),
              (QStringList{"ABITAZIONE PRINCIPALE", "", "IMU", "\u20AC 150,00", "\u20AC 0,00", "\u20AC 150,00", "\u20AC 150,00",
                           "\u20AC 0,00", "\u20AC 150,00", "\u20AC 300,00", "\u20AC 0,00", "\u20AC 300,00"}));
    // Rows 7 and 8 are consecutive although a zero line was added between these two uses, so
    // skipped lines leave no gap.
    EXPECT_EQ(x.cella(f, "A8")["v"].toString(), "ALTRI FABBRICATI"); // the line with nothing due is left out
    EXPECT_EQ(x.cella(f, "A9")["v"].toString(), "TOTALI");
    EXPECT_TRUE(x.cella(f, "L9")["bold"].toBool());
    EXPECT_EQ(x.cella(f, "L9")["v"].toString(), "\u20AC 1.500,00");
    // by tax code
    EXPECT_EQ(testiRiga(x, f, 10, 6), (QStringList{"", "", "", "1\u00AA rata", "2\u00AA rata", "Totale"}));
    EXPECT_EQ(testiRiga(x, f, 11, 6), (QStringList{"", "", "", "16 giugno", "16 dicembre", ""}));
    // The tax code lines come from the summary row's own fields, not from the detail lines: AP1,
    // AP2 and AP here, the AL-COMUNE group on the next line.
    EXPECT_EQ(testiRiga(x, f, 12, 6), (QStringList{"3912", "ABITAZIONE PRINCIPALE", "IMU", "\u20AC 150,00", "\u20AC 150,00",
                                                   "\u20AC 300,00"}));
    EXPECT_EQ(testiRiga(x, f, 13, 6), (QStringList{"3918", "ALTRI FABBRICATI (COMUNE)", "IMU", "\u20AC 600,00", "\u20AC 600,00",
                                                   "\u20AC 1.200,00"}));
    EXPECT_EQ(testiRiga(x, f, 14, 6),
              (QStringList{"TOTALI", "", "", "\u20AC 750,00", "\u20AC 750,00", "\u20AC 1.500,00"}));
    // late payment: title without fill, one line of the balance
    EXPECT_EQ(x.cella(f, "A17")["v"].toString(), "Sanzioni ed interessi da aggiungere a seguito di ravvedimento operoso");
    EXPECT_EQ(x.cella(f, "A17")["fill"].toString(), "");
    EXPECT_TRUE(x.cella(f, "A17")["underline"].toBool());
    // The amount is AL2-COMUNE_SANZINT and the text beside it the matching _CALCOLO field. It is
    // the only penalty field filled in, so the block has a single line, and TORINO's heading
    // follows directly on row 19.
    EXPECT_EQ(testiRiga(x, f, 17, 7), (QStringList{"3918", "ALTRI FABBRICATI (COMUNE)", "IMU", "SALDO", "calcolo saldo", "",
                                                   "\u20AC 12,34"}));
    EXPECT_TRUE(x.unioni(f).contains("E18:F18"));
    // TORINO: nothing due, the refund notice in italics without fill
    EXPECT_EQ(x.cella(f, "A19")["v"].toString(), "Comune di TORINO (L219)");
    const int avviso = rigaDi(x, f, "Attenzione: saldo a credito");
    // An assertion that ends the test, because the row is used as a cell index below and rigaDi
    // gives -1 when the text is absent.
    ASSERT_GT(avviso, 19);
    EXPECT_TRUE(x.cella(f, avviso, 0)["italic"].toBool());
    EXPECT_EQ(x.cella(f, avviso, 0)["fill"].toString(), "");
    // Column index 12 is M, so this merge is one column wider than the sheet title, which ends at
    // L.
    EXPECT_TRUE(x.unioni(f).contains(test::LetturaXlsx::Riferimento(avviso, 0) + ":" + test::LetturaXlsx::Riferimento(avviso, 12)));
}

TEST_F(RiepilogoXlsxTest, FirstInstalmentWithoutMonthlyPropertiesHasTwoSheetsAndSixColumns)
{
    immobile("ROMA", "A", "ABITAZIONE PRINCIPALE", "A/2", 0.5);
    // Neither property is in mode M and the always-monthly option is explicitly off, so nothing
    // asks for the monthly sheet. The payments sheet then moves from index 2 to index 1.
    immobile("ROMA", "X", "ALTRI FABBRICATI", "A/2", 1.06, [](db::Table& t) { t["STAMPASEMPREDETTAGLIOMENSILE"] = false; });
    const qint64 roma = riga("ROMA", [](db::Table& t) {
        t["AP"] = 300.0;
        t["AP1"] = 150.0;
        t["TOTALE1"] = 150.0;
        t["TOTALE"] = 300.0;
    });
    // The balance is deliberately not zero: the empty cells checked below show that the first
    // instalment's version leaves those columns out, not that there was nothing to print.
    dettaglioUso(roma, "ABITAZIONE PRINCIPALE", 150, 150);
    riepilogo.first();
    const auto x = scrivi(true);
    EXPECT_EQ(x.fogli(), (QStringList{"Elenco immobili", "Riepilogo dei versamenti"}));
    // no deliberation warning for the first instalment
    EXPECT_EQ(x.cella(0, "A7")["v"].toString(), "Comune di ROMA (H501)");
    EXPECT_TRUE(x.cella(0, "A8").isEmpty());
    // Without the warning line the captions move up from row 10 to row 9.
    EXPECT_EQ(x.cella(0, "A9")["v"].toString(), "#");
    const int f = 1;
    // Covers G to L, where the balance workbook has its SALDO and TOTALE groups. It starts at row
    // 5, below the sheet title and the municipality heading.
    for (int r = 4; r < x.righe(f); ++r)
        for (int c = 6; c < 12; ++c)
            EXPECT_TRUE(x.cella(f, r, c).isEmpty()) << r << "," << c;
    EXPECT_EQ(testiRiga(x, f, 4, 6), (QStringList{"", "", "", "ACCONTO", "", ""}));
    EXPECT_EQ(testiRiga(x, f, 10, 4), (QStringList{"", "", "", "16 giugno"}));
    EXPECT_EQ(testiRiga(x, f, 11, 4), (QStringList{"3912", "ABITAZIONE PRINCIPALE", "IMU", "\u20AC 150,00"}));
    // Only TOTALE1 is printed; the fifth cell stays empty even though the summary row has a yearly
    // total of 300.
    EXPECT_EQ(testiRiga(x, f, 12, 5), (QStringList{"TOTALI", "", "", "\u20AC 150,00", ""}));
}

// The option counts even on a property in mode X. The sheet is added but stays empty, because no
// listed property has a monthly table to put there.
TEST_F(RiepilogoXlsxTest, AnAlwaysMonthlyOptionOnALeftOutPropertyStillAddsTheMonthlySheet)
{
    immobile("ROMA", "A", "ABITAZIONE PRINCIPALE", "A/2", 0.5);
    immobile("ROMA", "X", "ALTRI FABBRICATI", "A/2", 1.06, [](db::Table& t) { t["STAMPASEMPREDETTAGLIOMENSILE"] = true; });
    riga("ROMA", [](db::Table&) {});
    riga("VENEZIA", [](db::Table&) {}); // not among the municipalities: no code
    riepilogo.first();
    const auto x = scrivi(false);
    EXPECT_EQ(x.fogli(), (QStringList{"Elenco immobili", "Dettaglio mensile", "Riepilogo dei versamenti"}));
    EXPECT_EQ(x.righe(1), 0);
    // rigaDi compares the whole text, so finding the heading also shows that no code in brackets
    // was added for a municipality missing from the table.
    EXPECT_GE(rigaDi(x, 0, "Comune di VENEZIA"), 0);
    // the section without rows leaves column 11 at its caption width
    EXPECT_EQ(x.pixel(0, 11), 40);
}

// The one test that uses the archive's options and the document folder. apri is declared before
// impostato and is therefore destroyed after it, so the recorder is still alive for as long as the
// object built on it.
TEST_F(RiepilogoXlsxTest, FileNamedOpenedAndRegisteredAsASpreadsheet)
{
    archivioCompleto();
    inst.archivio.opzioni().regDocumenti = true;
    inst.archivio.opzioni().addNomeAStampe = true;
    ApriRegistrato apri;
    ApriDocumentoImpostato impostato(apri);
    TabelleRiepilogoXlsx t{soggetti, immobili, riepilogo, dettaglio, comuni};
    const QString file = EsportaExcelRiepilogo(inst.archivio, t, false);
    // The name combines the version (SALDO), the year and the taxpayer, here in the stored mixed
    // case and not in the capitals of the sheet head. The folder is the taxpayer's own.
    const QString atteso = QDir(CartellaDocumentiSoggetto(inst.archivio, id)).filePath("RIEPILOGO VERSAMENTI - SALDO 2021 (Rossi Mario).XLSX");
    EXPECT_EQ(file, atteso);
    EXPECT_TRUE(QFile::exists(atteso));
    EXPECT_EQ(apri.aperti, QStringList{atteso});
    db::Table documenti;
    inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
    // Exactly one record is expected: the export registers the file once, with the spreadsheet
    // type and this taxpayer's key.
    ASSERT_EQ(documenti.recordCount(), 1);
    EXPECT_EQ(documenti["TIPO"].asInteger(), DocumentoXls);
    EXPECT_EQ(documenti["IDSOGGETTO"].asLargeInt(), id);
    EXPECT_EQ(test::LetturaXlsx(file).fogli().size(), 3);
}

} // namespace
