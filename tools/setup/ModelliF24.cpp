/*
 * Turns the field coordinates of two payment forms, read from CSV files, into PDF models and the
 * tables that say where text goes on them. LeggiCampiModulo parses a CSV, Campi looks its fields
 * up by name and copy, and the Caselle functions turn them into a Costruttore holding table rows
 * and drawn frames. CreaModelliF24 writes the frames to a PDF if none exists and hands the rows to
 * the tables. The full slip gets a second table for its fillable version, built from the same
 * fields. A field name missing from the CSV raises Errore and ends the work.
 */
#include "ModelliF24.h"
#include "TabellaPosizioni.h"

#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "f24/ModelliPdf.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace vx::setup {

using pdf::Allineamento;
using pdf::Carattere;
using pdf::Riquadro;

namespace {

// Field coordinates count up from the foot of the page, while drawings and tables count down from
// its top; this height turns one into the other.
constexpr double AltezzaA4Pt = 841.89;
// Dividing points by K gives millimetres.
constexpr double K = pdf::PuntiPerMm;
// The cents of an amount box: its last two cells, after the printed comma.
constexpr double CentesimiPt = 15.0;
// Distance from the box's right edge to the start of the comma. The cents take the last 15 points,
// so 2.9 points, about 1 mm, are left for it.
constexpr double VirgolaPt = 17.9;

// One field of the form. The methods give mm from the top left corner: a field with y2 = 800
// starts 41.89 points below the page top, about 14.8 mm. y2 is the upper edge, which is why alto
// uses it and not y1.
struct Rettangolo {
    double x1, y1, x2, y2; // points, bottom-left origin
    int celle;
    double sinistra() const { return x1 / K; }
    double alto() const { return (AltezzaA4Pt - y2) / K; }
    double larghezza() const { return (x2 - x1) / K; }
    double altezza() const { return (y2 - y1) / K; }
    double centro() const { return alto() + altezza() / 2; }
};

// The fields of a form: by name, the copies top to bottom.
class Campi {
public:
    // Takes the fields of page 1 and sorts those sharing a name by falling y2, so copy 0 is the
    // topmost whatever the order of the CSV. Fields of other pages are left out, or their repeats
    // would count as further copies.
    Campi(const QString& file)
    {
        for (const auto& c : LeggiCampiModulo(file))
            if (c.pagina == 1)
                m_campi[c.nome].push_back({c.x1, c.y1, c.x2, c.y2, c.celle});
        for (auto& v : m_campi)
            std::sort(v.begin(), v.end(), [](const Rettangolo& a, const Rettangolo& b) { return a.y2 > b.y2; });
        m_file = file;
    }
    // Returns the rectangle by value, so a caller may change it without touching the stored one.
    // An unknown name yields an empty list and fails the same test as a copy number that is too
    // high; the error keeps a model with a missing box from being written.
    Rettangolo operator()(const QString& nome, int copia = 0) const
    {
        const auto v = m_campi.value(nome);
        if (copia >= v.size())
            throw Errore(QStringLiteral("Campo %1 mancante nel file delle coordinate %2").arg(nome, m_file));
        return v[copia];
    }

private:
    QHash<QString, QVector<Rettangolo>> m_campi;
    QString m_file;
};

// One table row, positions in mm. The last three members reach the table only for the fillable
// form.
struct RigaPosizione {
    RigaPosizione(const QString& n, const QString& g, double c, double r, double d)
        : nome(n), giustifica(g), colonna(c), riga(r), dim(d)
    {
    }
    QString nome;
    QString giustifica;
    double colonna, riga, dim;
    // fillable rows
    QString variabile;
    int tipo = 0;
    int quanti = 0;
};

// What the model drawing shows for a box.
struct Cornice {
    Rettangolo r;
    int celle = 0;         // vertical separators
    bool importo = false;  // comma before the last two cells
    QString didascalia;    // caption above the box
};

// Rows and frames built together from one list of boxes, so the model and its table
// agree by construction.
class Costruttore {
public:
    // The two lists differ in length: celle adds n rows and one frame, importo three rows and one
    // frame, campo one row and no frame.
    QVector<RigaPosizione> righe;
    QVector<Cornice> cornici;

    // The text line sits 0.7 mm above the box's middle: the drawing rule centres the
    // text's box on RIGA + 0.7.
    static double Riga(const Rettangolo& r) { return r.centro() - 0.7; }

    // Leaves 0.5 mm free on both sides, so the text keeps off the border.
    void testo(const QString& nome, const Rettangolo& r, const char* giustifica, const QString& didascalia = {})
    {
        righe.push_back(RigaPosizione(nome, QString::fromLatin1(giustifica), r.sinistra() + 0.5, Riga(r), r.larghezza() - 1.0));
        cornici.push_back({r, 0, false, didascalia});
    }
    // Gives each character a row of its own, numbered from 01: CODFIS with 16 cells becomes
    // CODFIS01 to CODFIS16. The width is divided evenly, as DisegnaCornici does for the
    // separators, so the characters land between them.
    void celle(const QString& nome, const Rettangolo& r, int n, const QString& didascalia = {})
    {
        const double w = r.larghezza() / n;
        for (int i = 0; i < n; ++i)
            righe.push_back(RigaPosizione(QStringLiteral("%1%2").arg(nome).arg(i + 1, 2, 10, QChar('0')), QStringLiteral("CENTRO"),
                             r.sinistra() + i * w, Riga(r), w));
        cornici.push_back({r, n, false, didascalia});
    }
    // Splits an amount over three rows: whole euros, right-aligned up to the comma, and the two
    // digits of the cents. DEBITO1 gives DEBITO1, DEBITO1_CENT1 and DEBITO1_CENT2. In a box from 0
    // to 200 points the euros end at 182.1 and the cents fill 185 to 192.5 and 192.5 to 200.
    void importo(const QString& nome, const Rettangolo& r, const QString& didascalia = {})
    {
        const double fineEuro = (r.x2 - VirgolaPt) / K;
        righe.push_back(RigaPosizione(nome, QStringLiteral("DESTRA"), r.sinistra() + 0.5, Riga(r), fineEuro - r.sinistra() - 0.5));
        const double inizio = (r.x2 - CentesimiPt) / K;
        const double w = CentesimiPt / K / 2;
        for (int i = 0; i < 2; ++i)
            righe.push_back(RigaPosizione(QStringLiteral("%1_CENT%2").arg(nome).arg(i + 1), QStringLiteral("CENTRO"), inizio + i * w, Riga(r), w));
        cornici.push_back({r, 0, true, didascalia});
    }
    // One row of the fillable table: the whole box, a comb when `quanti` > 0.
    void campo(const QString& nome, const Rettangolo& r, const char* giustifica, const QString& variabile = {}, int quanti = 0,
               int tipo = 0)
    {
        // Unlike in testo, RIGA is the exact middle and DIM the full width: the row describes the
        // field's box and not a line of text.
        RigaPosizione p(nome, QString::fromLatin1(giustifica), r.sinistra() + 0.5, r.centro(), r.larghezza());
        p.variabile = variabile;
        p.quanti = quanti;
        p.tipo = tipo;
        righe.push_back(p);
    }
};

// ---- The F24 slip ----

void ContribuenteF24(Costruttore& b, const Campi& c, int copia, bool domicilio)
{
    // The simplified slip calls this once per copy, so the rows of its lower copy repeat the names
    // of the upper one and differ in position; the row order, upper copy first, matters for
    // telling them apart.
    b.testo("DELEGA", c("delegation", copia), "SINISTRA", QStringLiteral("DELEGA IRREVOCABILE A:"));
    b.testo("AGENZIA", c("agency", copia), "SINISTRA", QStringLiteral("AGENZIA"));
    b.testo("PROVINCIAAGENZIA", c("agencyProvince", copia), "CENTRO", QStringLiteral("PROV."));
    b.celle("CODFIS", c("taxCode", copia), 16, QStringLiteral("CODICE FISCALE"));
    b.testo("COGNOME", c("corporateName", copia), "SINISTRA", QStringLiteral("cognome, denominazione o ragione sociale"));
    b.testo("NOME", c("name", copia), "SINISTRA", QStringLiteral("nome"));
    b.celle("DATANASCITA", c("birthDate", copia), 8, QStringLiteral("data di nascita (giorno, mese, anno)"));
    b.testo("SESSO", c("sex", copia), "CENTRO", QStringLiteral("sesso"));
    b.testo("COMUNENASCITA", c("birthPlace", copia), "SINISTRA", QStringLiteral("comune (o Stato estero) di nascita"));
    b.celle("PROVNASCITA", c("birthProvince", copia), 2, QStringLiteral("prov."));
    // The simplified slip passes false here. Campi throws on a name the CSV lacks, so a box must
    // be asked for only on a form that has it.
    if (domicilio) {
        b.testo("COMUNEDOMICILIO", c("municipality", copia), "SINISTRA", QStringLiteral("DOMICILIO FISCALE - comune"));
        b.celle("PROVDOMICILIO", c("taxProvince", copia), 2, QStringLiteral("prov."));
        b.testo("INDIRIZZO", c("address", copia), "SINISTRA", QStringLiteral("via e numero civico"));
    }
    b.celle("CODFISCOOBBLIGATO", c("relativePersonTaxCode", copia), 16,
            QStringLiteral("codice fiscale del coobbligato, erede, genitore, tutore o curatore fallimentare"));
    b.celle("CODIDENTIFICATIVO", c("idCode", copia), 2, QStringLiteral("codice identificativo"));
}

Costruttore CaselleF24(const Campi& c)
{
    Costruttore b;
    ContribuenteF24(b, c, 0, true);
    for (int k = 1; k <= 4; ++k) {
        // Captions go above the first line alone; the others get an empty one, which
        // DisegnaCornici skips.
        auto d = [&](const char* t) { return k == 1 ? QString::fromUtf8(t) : QString(); };
        const QString n = QString::number(k);
        // The underscore parts the line number from the cell number that celle appends:
        // CODICEENTE1_01 to CODICEENTE1_04.
        b.celle("CODICEENTE" + n + "_", c("municipalityCode4" + n), 4, d("codice ente/comune"));
        b.testo("RAVV" + n, c("reconsideration" + n), "CENTRO", d("ravv."));
        b.testo("VARIATI" + n, c("propertiesChanges" + n), "CENTRO", d("variati"));
        b.testo("ACCONTO" + n, c("advancePayment" + n), "CENTRO", d("acc."));
        b.testo("SALDO" + n, c("fullPayment" + n), "CENTRO", d("saldo"));
        b.testo("NUMIMMOBILI" + n, c("numberOfProperties" + n), "CENTRO", d("n. imm."));
        b.testo("CODICETRIBUTO" + n, c("taxTypeCode4" + n), "CENTRO", d("codice tributo"));
        b.testo("RATEAZIONE" + n, c("installment4" + n), "CENTRO", d("rateazione/mese rif."));
        b.testo("ANNO" + n, c("reportingYear4" + n), "CENTRO", d("anno di riferimento"));
        b.importo("DEBITO" + n, c("debitAmount4" + n), d("importi a debito versati"));
    }
    // The form has separate fields for euros and cents here, so importo, which splits a single
    // box, can't be used. The cents come out as DETRAZIONE_CENT01 and DETRAZIONE_CENT02, two
    // digits where importo writes one.
    b.testo("DETRAZIONE", c("deductionInt"), "DESTRA", QStringLiteral("detrazione"));
    b.celle("DETRAZIONE_CENT", c("deductionDec"), 2);
    b.importo("TOTALEDEBITO", c("totalDebitAmount4"), QStringLiteral("TOTALE"));
    b.testo("SEGNOSALDO", c("balanceSign4"), "CENTRO", QStringLiteral("+/-"));
    b.importo("SALDOSEZIONE", c("totalAmount4"), QStringLiteral("SALDO"));
    b.importo("SALDOFINALE", c("totalAmount"), QStringLiteral("SALDO FINALE  EURO"));
    b.celle("IBAN", c("ibanCode"), 25, QStringLiteral("CODICE IBAN del conto addebitato"));
    return b;
}

// ---- The simplified slip (two copies on one page) ----

Costruttore CaselleF24Semplificato(const Campi& c)
{
    Costruttore b;
    // Copy 0 is the upper one, because Campi sorts the fields from the top down.
    for (int copia = 0; copia < 2; ++copia) {
        ContribuenteF24(b, c, copia, false);
        for (int k = 1; k <= 10; ++k) {
            auto d = [&](const char* t) { return k == 1 ? QString::fromUtf8(t) : QString(); };
            const QString n = QString::number(k);
            const QString p = QStringLiteral("R%1_%2").arg(copia + 1).arg(k);
            b.celle(p + "SEZIONE", c("section" + n, copia), 2, d("sezione"));
            b.testo(p + "CODICETRIBUTO", c("taxTypeCode" + n, copia), "CENTRO", d("cod. tributo"));
            b.celle(p + "CODICEENTE", c("municipalityCode" + n, copia), 4, d("codice ente"));
            b.testo(p + "RAVV", c("reconsideration" + n, copia), "CENTRO", d("ravv."));
            b.testo(p + "VARIATI", c("propertiesChanges" + n, copia), "CENTRO", d("imm. var."));
            b.testo(p + "ACCONTO", c("advancePayment" + n, copia), "CENTRO", d("acc."));
            b.testo(p + "SALDO", c("fullPayment" + n, copia), "CENTRO", d("saldo"));
            b.testo(p + "NUMIMMOBILI", c("numberOfProperties" + n, copia), "CENTRO", d("n. imm."));
            b.testo(p + "RATEAZIONE", c("month" + n, copia), "CENTRO", d("rateazione/mese rif."));
            b.testo(p + "ANNO", c("reportingYear" + n, copia), "CENTRO", d("anno di rif."));
            b.importo(p + "DETRAZIONE", c("deduction" + n, copia), d("detrazione"));
            b.importo(p + "DEBITO", c("debitAmount" + n, copia), d("importi a debito versati"));
            b.importo(p + "CREDITO", c("creditAmount" + n, copia), d("importi a credito compensati"));
        }
        b.importo(QStringLiteral("SALDOFINALE%1").arg(copia + 1), c("totalAmount", copia), QStringLiteral("SALDO FINALE"));
    }
    // Asked for once and without a copy number, so it is the topmost field of that name.
    b.celle("IBAN", c("ibanCode"), 25, QStringLiteral("CODICE IBAN del conto addebitato"));
    return b;
}

// ---- The fillable F24: one form field a row (POSIZIONIMOD) ----

// The rows of a section's totals: debit total, credit total, the credit total with its
// sign reversed (hidden, on the credit total's box), the sign and the balance.
void TotaliSezione(Costruttore& b, const Campi& c, const QString& sezione, const QString& n)
{
    // VARIABILE repeats the row's name here, for instance ERARIO-TOTALE-DEBITI. The parameter n
    // picks the form's fields: 1 leads to totalDebitAmount1.
    const QString s = sezione + QLatin1Char('-');
    b.campo(s + "TOTALE-DEBITI", c("totalDebitAmount" + n), "DESTRA", s + "TOTALE-DEBITI");
    b.campo(s + "TOTALE-CREDITI", c("totalCreditAmount" + n), "DESTRA", s + "TOTALE-CREDITI");
    b.campo(s + "TOTALE-CREDITI-HIDE", c("totalCreditAmount" + n), "DESTRA", s + "TOTALE-CREDITI-HIDE");
    b.campo(s + "SEGNOSALDO", c("balanceSign" + n), "CENTRO", s + "SEGNOSALDO");
    b.campo(s + "SALDO", c("totalAmount" + n), "DESTRA", s + "SALDO");
}

// An amount cell of a section's line: its name is its role.
void Addendo(Costruttore& b, const Campi& c, const QString& sezione, const char* tipo, const QString& campo, int riga)
{
    const QString v = QStringLiteral("%1-ADDENDO-%2-R%3-").arg(sezione, QString::fromLatin1(tipo)).arg(riga);
    b.campo(v, c(campo), "DESTRA", v);
}

// The debit and credit cells of a section's line `n`.
void Addendi(Costruttore& b, const Campi& c, const QString& sezione, const QString& n, int riga)
{
    Addendo(b, c, sezione, "DEBITO", "debitAmount" + n, riga);
    Addendo(b, c, sezione, "CREDITO", "creditAmount" + n, riga);
}

// A line of a contributions section: office, reason, the body's own code, the period
// from and to (month, year) and the amounts.
void RigaContributi(Costruttore& b, const Campi& c, const QString& sezione, const QString& codice, const QString& campoCodice,
                    const QString& n, int riga)
{
    // codice goes into the row's name and campoCodice into the field's: INPS-MATRICOLA21 sits on
    // inpsCode21, ALTRI-POSIZIONE61 on positionCode61. The rows added directly here leave
    // VARIABILE empty; the amounts get theirs from Addendo.
    const QString s = sezione + QLatin1Char('-');
    b.campo(s + "SEDE" + n, c("officeCode" + n), "CENTRO");
    b.campo(s + "CAUSALE" + n, c("contributionReason" + n), "CENTRO");
    b.campo(s + codice + n, c(campoCodice + n), "CENTRO");
    b.campo(s + "DAMESE" + n, c("startDateMonth" + n), "CENTRO");
    b.campo(s + "DAANNO" + n, c("startDateYear" + n), "CENTRO");
    b.campo(s + "AMESE" + n, c("endDateMonth" + n), "CENTRO");
    b.campo(s + "AANNO" + n, c("endDateYear" + n), "CENTRO");
    Addendi(b, c, sezione, n, riga);
}

Costruttore CaselleF24Modificabile(const Campi& c)
{
    // Covers the lines of all six sections, where CaselleF24 places those of section 4 alone. A
    // comb is one row with a cell count: CODFIS is a single row with 16 here, against sixteen rows
    // in the printed table.
    Costruttore b;
    // hidden: the -1 that reverses the credit totals
    b.campo("NEGATIVO", c("calendarYear"), "DESTRA", "NEGATIVO");
    b.campo("DELEGA", c("delegation"), "SINISTRA");
    b.campo("AGENZIA", c("agency"), "SINISTRA");
    b.campo("PROVINCIAAGENZIA", c("agencyProvince"), "CENTRO", {}, 2);
    b.campo("CODFIS", c("taxCode"), "CENTRO", {}, 16);
    // Shares its box with NEGATIVO, so two rows have the same place and are told apart by name.
    b.campo("ANNOIMPOSTA", c("calendarYear"), "CENTRO", {}, 0, 3);
    b.campo("COGNOME", c("corporateName"), "SINISTRA");
    b.campo("NOME", c("name"), "SINISTRA");
    b.campo("DATANASCITA", c("birthDate"), "CENTRO", {}, 8);
    b.campo("SEX", c("sex"), "CENTRO");
    b.campo("COMUNENASCITA", c("birthPlace"), "SINISTRA");
    b.campo("PROVNASCITA", c("birthProvince"), "CENTRO", {}, 2);
    b.campo("COMUNEDOMICILIO", c("municipality"), "SINISTRA");
    b.campo("PROVDOMICILIO", c("taxProvince"), "CENTRO", {}, 2);
    b.campo("INDIRIZZO", c("address"), "SINISTRA");
    b.campo("CODFISCOOBBLIGATO", c("relativePersonTaxCode"), "CENTRO", {}, 16);
    b.campo("CODIDENTIFICATIVO", c("idCode"), "CENTRO", {}, 2);
    // Erario: six lines, office and deed codes, totals
    for (int k = 1; k <= 6; ++k) {
        const QString n = QStringLiteral("1%1").arg(k);
        b.campo("ER-TRIBUTO" + n, c("taxTypeCode" + n), "CENTRO");
        b.campo("ER-RATEAZIONE" + n, c("installment" + n), "CENTRO");
        b.campo("ER-ANNO" + n, c("reportingYear" + n), "CENTRO");
        Addendi(b, c, "ERARIO", n, k);
    }
    // Office and deed codes occur once in the section, so they stay outside the loop and their
    // fields end in the section digit alone.
    b.campo("ER-UFFICIO", c("officeCode1"), "CENTRO", {}, 3);
    b.campo("ER-ATTO", c("documentCode1"), "CENTRO", {}, 11);
    TotaliSezione(b, c, "ERARIO", "1");
    // INPS: four lines
    for (int k = 1; k <= 4; ++k) {
        const QString n = QStringLiteral("2%1").arg(k);
        RigaContributi(b, c, "INPS", "MATRICOLA", "inpsCode", n, k);
    }
    TotaliSezione(b, c, "INPS", "2");
    // Regions: four lines
    for (int k = 1; k <= 4; ++k) {
        const QString n = QStringLiteral("3%1").arg(k);
        b.campo("RG-REGIONE" + n, c("regionCode" + n), "CENTRO", {}, 2);
        b.campo("RG-TRIBUTO" + n, c("taxTypeCode" + n), "CENTRO");
        b.campo("RG-RATEAZIONE" + n, c("installment" + n), "CENTRO");
        b.campo("RG-ANNO" + n, c("reportingYear" + n), "CENTRO");
        Addendi(b, c, "REGIONI", n, k);
    }
    TotaliSezione(b, c, "REGIONI", "3");
    // IMU and other local taxes: four lines
    for (int k = 1; k <= 4; ++k) {
        // Two suffixes, because the form numbers this section's fields in two ways: n for the
        // flags and the number of properties, m for codes, periods and amounts. Row names take n,
        // except the amounts, whose role is built from k.
        const QString n = QString::number(k), m = QStringLiteral("4%1").arg(k);
        b.campo("CODICEENTE" + n, c("municipalityCode" + m), "CENTRO", {}, 4);
        b.campo("RAVV" + n, c("reconsideration" + n), "CENTRO", {}, 0, 3);
        b.campo("VARIATI" + n, c("propertiesChanges" + n), "CENTRO", {}, 0, 3);
        b.campo("ACCONTO" + n, c("advancePayment" + n), "CENTRO", {}, 0, 3);
        b.campo("SALDO" + n, c("fullPayment" + n), "CENTRO", {}, 0, 3);
        b.campo("NUMIMMOBILI" + n, c("numberOfProperties" + n), "CENTRO");
        b.campo("CODICETRIBUTO" + n, c("taxTypeCode" + m), "CENTRO");
        b.campo("RATEAZIONE" + n, c("installment" + m), "CENTRO");
        b.campo("ANNO" + n, c("reportingYear" + m), "CENTRO");
        Addendi(b, c, "ICI", m, k);
    }
    {
        // One field covers euros and cents here: d keeps the left edge and height of the euro box
        // and takes the right edge of the cents box. The printed table has separate rows for the
        // two parts.
        Rettangolo d = c("deductionInt");
        d.x2 = c("deductionDec").x2;
        b.campo("DETRAZIONE", d, "DESTRA");
    }
    TotaliSezione(b, c, "ICI", "4");
    // other insurance bodies: three lines
    for (int k = 1; k <= 3; ++k) {
        const QString n = QStringLiteral("5%1").arg(k);
        b.campo("INAIL-SEDE" + n, c("officeCode" + n), "CENTRO");
        b.campo("INAIL-DITTA" + n, c(k == 3 ? QStringLiteral("companyCode63") : "companyCode" + n), "CENTRO");
        b.campo("INAIL-CC" + n, c("controlCode" + n), "CENTRO");
        b.campo("INAIL-RIFERIMENTO" + n, c("referenceNumber" + n), "CENTRO");
        b.campo("INAIL-CAUSALE" + n, c("reason" + n), "CENTRO");
        Addendi(b, c, "INAIL", n, k);
    }
    TotaliSezione(b, c, "INAIL", "5");
    // One code serves both lines of the section, hence its place before the loop.
    b.campo("ALTRI-ENTE", c("municipalityCode6"), "CENTRO", {}, 4);
    for (int k = 1; k <= 2; ++k) {
        const QString n = QStringLiteral("6%1").arg(k);
        RigaContributi(b, c, "ALTRI", "POSIZIONE", "positionCode", n, k);
    }
    TotaliSezione(b, c, "ALTRI", "6");
    // Without a digit, totalAmount is the balance of the whole slip; totalAmount1 to totalAmount6
    // are those of the sections.
    b.campo("SALDO-FINALE", c("totalAmount"), "DESTRA", "SALDO-FINALE");
    b.campo("IBAN", c("ibanCode"), "CENTRO", {}, 25);
    return b;
}

// ---- Drawing our own model ----

void DisegnaCornici(pdf::DocumentoPdf& doc, int pagina, const QVector<Cornice>& cornici, const QStringList& titoli)
{
    // The page must already be in the document; ScriviModello adds it just before the call.
    pdf::PaginaPdf p(doc, pagina);
    const pdf::StileTesto didascalia{Carattere::Helvetica, 5, Allineamento::Sinistra, pdf::Verticale::Basso};
    // the titles left of the delegation box, below the heading line of the slips
    double y = 9.5;
    // The first title is printed at 9.5 mm in 8 points, a second one at 13 mm in 6 points.
    double punti = 8;
    for (const QString& t : titoli) {
        p.testo({12, y, 100, 3}, t, {Carattere::HelveticaBold, punti, Allineamento::Sinistra, pdf::Verticale::Alto});
        y += 3.5;
        punti = 6;
    }
    for (const Cornice& c : cornici) {
        const Riquadro r{c.r.sinistra(), c.r.alto(), c.r.larghezza(), c.r.altezza()};
        // Painted first, since a later fill would cover the border and the separators.
        p.riempi(r, 0.97);
        p.rettangolo(r, 0.15);
        // Starts at 1 because the border closes both ends: 16 cells get 15 separators, and a count
        // of 0 gets none. They stand in the lower 45% of the box.
        for (int i = 1; i < c.celle; ++i) {
            const double x = r.sinistra + r.larghezza * i / c.celle;
            p.linea(x, r.alto + r.altezza * 0.55, x, r.alto + r.altezza, 0.15);
        }
        // One stroke marks where the cents begin and a shorter one parts their two digits. The
        // distances are those used in importo, so the printed digits fall between the strokes.
        if (c.importo) {
            const double x = (c.r.x2 - CentesimiPt) / K;
            p.linea(x, r.alto + r.altezza * 0.55, x, r.alto + r.altezza, 0.15);
            p.linea(x + CentesimiPt / K / 2, r.alto + r.altezza * 0.7, x + CentesimiPt / K / 2, r.alto + r.altezza, 0.15);
            // The comma belongs to the drawing, so no table row places it.
            p.testo({(c.r.x2 - VirgolaPt) / K, r.alto, 1.0, r.altezza}, ",", {Carattere::HelveticaBold, 9});
        }
        // The caption gets 120 mm whatever the width of the box, so that of a narrow box can run
        // on past its right edge.
        if (!c.didascalia.isEmpty())
            p.testo({r.sinistra, r.alto - 2.4, 120, 2.2}, c.didascalia, didascalia);
    }
}

void ScriviModello(const QString& file, const QVector<Cornice>& cornici, int copie, const std::function<QStringList(int)>& titoli)
{
    // All pages carry the same frames; titoli receives the page number, from 1, and supplies the
    // headings. Whether the file already exists is tested by the callers.
    pdf::DocumentoPdf doc;
    for (int i = 1; i <= copie; ++i) {
        doc.nuovaPagina(210, 297);
        DisegnaCornici(doc, i, cornici, titoli(i));
    }
    doc.impostaInformazioni({QStringLiteral("Corvane Srl"), QStringLiteral("Modello F24"), QStringLiteral("Vantix IMU"),
                             QStringLiteral("Corvane Srl")});
    doc.salva(file);
}

void ScriviPosizioni(const QString& cartella, const db::TableDef& def, const QVector<RigaPosizione>& righe, bool modificabile)
{
    // def and modificabile have to agree: true writes VARIABILE, TIPO and QUANTI for POSIZIONIMOD,
    // false writes FONTSIZE and PARTE for POSIZIONI.
    RiempiTabellaVuota(cartella, def, [&](db::Table& t) {
        for (const auto& r : righe) {
            t.append();
            t["NOMECAMPO"] = r.nome;
            t["STRINGA"] = QString();
            t["GIUSTIFICA"] = r.giustifica;
            t["COLONNA"] = r.colonna;
            t["RIGA"] = r.riga;
            t["DIM"] = r.dim;
            t["FONT"] = 1; // Courier Bold
            if (modificabile) {
                t["VARIABILE"] = r.variabile;
                t["TIPO"] = r.tipo;
                t["QUANTI"] = r.quanti;
            } else {
                t["FONTSIZE"] = 0;
                // The three pages of the full slip have the same frames, so one set of rows is
                // enough.
                t["PARTE"] = 1;
            }
            t.post();
        }
    });
}

QStringList TitoliF24(int pagina)
{
    // One entry a copy. pagina counts from 1 and must not pass 3, the number of copies
    // CreaModelliF24 asks for; a fourth copy needs a fourth entry.
    static const char* copie[] = {"copia per la banca, le poste o l'agente della riscossione", "copia per la banca",
                                  "copia per il soggetto che effettua il versamento"};
    return {QStringLiteral("MODELLO DI PAGAMENTO UNIFICATO F24"), QString::fromLatin1(copie[pagina - 1])};
}

} // namespace

// Reads one field a line: name, page, x1, y1, x2, y2, a column passed over, and the number of
// cells. The first line that isn't blank is taken as the heading. Lines are simply split at the
// commas, so a name can't contain one, and decimals need a point.
QVector<CampoModulo> LeggiCampiModulo(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Errore(QStringLiteral("Impossibile leggere il file delle coordinate %1").arg(file));
    QTextStream in(&f);
    QVector<CampoModulo> out;
    bool intestazione = true;
    while (!in.atEnd()) {
        const QString riga = in.readLine().trimmed();
        if (riga.isEmpty())
            continue;
        if (intestazione) {
            intestazione = false;
            continue;
        }
        const QStringList c = riga.split(',');
        // A short line stops the reading; columns after the eighth are ignored.
        if (c.size() < 8)
            throw Errore(QStringLiteral("Riga non valida nel file delle coordinate %1: %2").arg(file, riga));
        out.push_back({c[0], c[1].toInt(), c[2].toDouble(), c[3].toDouble(), c[4].toDouble(), c[5].toDouble(), c[7].toInt()});
    }
    return out;
}

void CreaModelliF24(const QString& cartellaSistema, const QString& cartellaDati, QTextStream& log)
{
    {
        // Read before the folder is made, so an unreadable CSV raises Errore with nothing created
        // for this form. An error in the second block comes after the full slip has been written
        // and leaves it in place.
        const Campi campi(QDir(cartellaDati).filePath("ModF24IMU_campi.csv"));
        const QString cartella = QDir(cartellaSistema).filePath(QString::fromLatin1(f24::CartellaModelloF24));
        QDir().mkpath(cartella);
        // Built even when the PDF exists, since the table needs the rows in any case.
        const Costruttore b = CaselleF24(campi);
        const QString file = QDir(cartella).filePath(QString::fromLatin1(f24::FileModello));
        if (!QFileInfo::exists(file)) {
            ScriviModello(file, b.cornici, 3, TitoliF24);
            log << "MODELLOF24: modello.pdf\n";
        }
        ScriviPosizioni(cartella, data::SchemaPOSIZIONI(), b.righe, false);
        // The fillable table goes into the same folder as the printed one, and both come from the
        // same coordinates.
        ScriviPosizioni(cartella, data::SchemaPOSIZIONIMOD(), CaselleF24Modificabile(campi).righe, true);
    }
    {
        const Campi campi(QDir(cartellaDati).filePath("ModF24Semplificato_campi.csv"));
        const QString cartella = QDir(cartellaSistema).filePath(QString::fromLatin1(f24::CartellaModelloF24Semplificato));
        QDir().mkpath(cartella);
        const Costruttore b = CaselleF24Semplificato(campi);
        const QString file = QDir(cartella).filePath(QString::fromLatin1(f24::FileModello));
        if (!QFileInfo::exists(file)) {
            // One page is enough, as both copies lie on it one above the other; the title doesn't
            // depend on the page number.
            ScriviModello(file, b.cornici, 1, [](int) {
                return QStringList{QStringLiteral("MODELLO F24 SEMPLIFICATO")};
            });
            log << "MODELLOF24SEMPLIFICATO: modello.pdf\n";
        }
        ScriviPosizioni(cartella, data::SchemaPOSIZIONI(), b.righe, false);
    }
}

} // namespace vx::setup
