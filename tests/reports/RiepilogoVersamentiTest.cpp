/*
 * Checks the IMU payment summary in two stages. The first tests build the input structures by
 * hand, draw them into a Documento and look at cells, positions and pages, then save one as PDF
 * and RTF and read both back. The later ones use a real installation: taxpayers and properties are
 * stored, the 2021 tax is calculated into the summary tables, and the print functions read those
 * tables, so the calculation has to come before the print. The helpers find cells by exact text
 * and treat cells at the same height as one row.
 */
#include "reports/RiepilogoVersamenti.h"

#include "core/Documenti.h"
#include "core/ProgressBar.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaDocumenti.h"
#include "tax/CalcoloIMU.h"
#include "tax/DatiProva.h"
#include "tax/Riepilogo.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::report;

namespace {

// A fixed print date keeps the foot text constant: "Stampato in data 01/06/2021".
const QDate Oggi(2021, 6, 1);

// A property taxed for the whole year. The tax is passed in and not worked out from the other
// fields; the pair 1.06 and 1780.8 used below agrees with the base, since 168000 x 1.06% =
// 1780.80.
ImmobileRiepilogo Annuale(const QString& tipo, double aliquota, double imposta, const QString& categoria = "A/2")
{
    ImmobileRiepilogo i;
    i.comune = "ROMA";
    i.modalita = "A";
    i.tipo = tipo;
    i.categoria = categoria;
    i.foglio = "12";
    i.mappale = "345";
    i.sub = "S1";
    i.rendita = 1000;
    i.valore = 168000;
    i.quota = 100;
    i.imponibile = 168000;
    i.aliquota = aliquota;
    i.imposta = imposta;
    return i;
}

// A property with month-by-month figures. March to June are taxed at 1.06% on 14000, which gives
// 148.40 a month; from July the rate is 0, which the monthly table must print as "Esente".
ImmobileRiepilogo Mensile()
{
    ImmobileRiepilogo i = Annuale("ALTRI FABBRICATI", 1.06, 445.2);
    i.modalita = "M";
    for (int m = 0; m < 12; ++m) {
        MeseImmobileRiepilogo& x = i.mesi[size_t(m)];
        if (m < 2)
            continue; // no share in January and February
        x.tipo = m < 6 ? "ALTRI FABBRICATI" : "ABITAZIONE PRINCIPALE";
        x.quota = 50;
        x.imponibile = 14000;
        x.aliquota = m < 6 ? 1.06 : 0;
        x.lorda = m < 6 ? 148.4 : 0;
        x.netta = x.lorda;
    }
    return i;
}

// One municipality with its totals. The amounts add up: 400 + 600 = 1000, 120 + 180 = 300, first
// instalment 400 + 120 = 520, second 600 + 180 = 780, together 1300. No value for codice means a
// municipality without a code, which is not the same as an empty text.
SezioneRiepilogo Sezione(const QString& comune, std::optional<QString> codice = "H501", int delibera = 1)
{
    SezioneRiepilogo s;
    s.comune = comune;
    s.codice = codice;
    s.delibera2021 = delibera;
    s.importi = {{"AL-COMUNE", 1000}, {"AL1-COMUNE", 400}, {"AL2-COMUNE", 600}, {"TA-COMUNE", 300},
                 {"TA1-COMUNE", 120}, {"TA2-COMUNE", 180}, {"TOTALE1", 520},    {"TOTALE1-COMUNE", 520},
                 {"TOTALE2", 780},    {"TOTALE2-COMUNE", 780}, {"TOTALE", 1300}, {"TOTALE-COMUNE", 1300}};
    DettaglioRiepilogoVersamenti d;
    d.descrizione = "IMMOBILI CATEGORIA D AD USO PRODUTTIVO";
    d.accontoComune = 400;
    d.acconto = 400;
    d.totale = 1000;
    // A use with all amounts left at their defaults; its row must not be printed.
    DettaglioRiepilogoVersamenti vuoto;
    vuoto.descrizione = "AREE FABBRICABILI";
    s.dettagli = {d, vuoto};
    return s;
}

// The order of the properties fixes the numbers the tests look for: 1 ordinary, 2 exempt, 3
// monthly, 4 main home, 5 and 6 the same agreed-rent property twice, 7 category D. The excluded
// one takes no number and the last belongs to MILANO. Inserting a property before another shifts
// the later numbers and breaks those checks.
DatiRiepilogoVersamenti Rossi()
{
    DatiRiepilogoVersamenti d;
    SoggettoRiepilogo& s = d.soggetto;
    s.id = 1;
    s.cognome = "ROSSI";
    s.nome = "MARIO";
    s.natura = "PERSONA FISICA";
    s.idires = "VIA ROMA";
    s.ncivicodires = "1";
    s.ldires = "ROMA";
    s.pdires = "RM";
    s.fax = "06 1234";
    s.email = "mario@example.it";
    ImmobileRiepilogo ap = Annuale("ABITAZIONE PRINCIPALE", 0.5, 100, "C/6");
    ap.numeroTeste = 1;
    ap.detrazioniUtilizzate = 200;
    ImmobileRiepilogo concordato = Annuale("IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", 0.86, 300);
    ImmobileRiepilogo esente = Annuale("ALTRI FABBRICATI", 0, 0);
    ImmobileRiepilogo d2 = Annuale("IMMOBILI CATEGORIA D AD USO PRODUTTIVO", 1.06, 900, "D/1");
    // An annual property that must still get a monthly table, so its row 7 refers to one just as
    // the monthly property does.
    d2.stampaSempreMensile = true;
    ImmobileRiepilogo escluso = Annuale("ALTRI FABBRICATI", 1.06, 0);
    escluso.modalita = "X";
    ImmobileRiepilogo altrove = Annuale("ALTRI FABBRICATI", 1.06, 50);
    altrove.comune = "MILANO";
    d.immobili = {Annuale("ALTRI FABBRICATI", 1.06, 1780.8), esente, escluso, Mensile(), ap, concordato,
                  concordato, d2, altrove};
    d.sezioni = {Sezione("ROMA"), Sezione("MILANO", std::nullopt)};
    return d;
}

// The pointers lead into the document passed in, so they are valid only while it lives and is not
// changed. A page out of range throws from at(), and so does the -1 that PaginaCon returns when it
// finds nothing.
std::vector<const Cella*> Celle(const Documento& d, int pagina)
{
    std::vector<const Cella*> r;
    for (const Elemento& e : d.pagine.at(size_t(pagina)).elementi)
        if (const auto* c = std::get_if<Cella>(&e))
            r.push_back(c);
    return r;
}

// The cells of the line that holds a text, left to right.
QStringList Riga(const Documento& d, int pagina, const QString& testo)
{
    const auto celle = Celle(d, pagina);
    for (const Cella* c : celle) {
        // The whole raw text must match and the first hit wins. This matters for "1", which is the
        // number of the first row and also the last column of row 4.
        if (c->testo != testo)
            continue;
        QStringList r;
        // Cells belong to the same row when their heights agree within a tiny tolerance, since the
        // positions are computed in floating point. The texts are resolved on the way out, while
        // the search above uses them unresolved.
        for (const Cella* x : celle)
            if (std::abs(x->y - c->y) < 1e-9)
                r << d.risolvi(x->testo);
        return r;
    }
    return {};
}

// Gives the first cell with exactly this text, or null when there is none.
const Cella* CellaCon(const Documento& d, int pagina, const QString& testo)
{
    for (const Cella* c : Celle(d, pagina))
        if (c->testo == testo)
            return c;
    return nullptr;
}

// Gives the first page with a cell whose whole text matches, not just part of it, or -1. The tests
// use the -1 to prove that a block was not printed.
int PaginaCon(const Documento& d, const QString& testo)
{
    for (size_t p = 0; p < d.pagine.size(); ++p)
        if (d.testi(int(p)).contains(testo))
            return int(p);
    return -1;
}

} // namespace

TEST(RiepilogoVersamenti, RateAndKindTexts)
{
    // Short rates keep one decimal at least and two when needed: 10 gives "10,0", 0.5 gives "0,5"
    // and 1.06 gives "1,06".
    const std::pair<double, const char*> aliquote[] = {{1.06, "1,06"}, {0.5, "0,5"}, {10, "10,0"}, {0.86, "0,86"}, {100, "100,0"}};
    for (const auto& [v, atteso] : aliquote)
        EXPECT_EQ(TestoAliquotaBreve(v), atteso) << v;
    // Category C/6 adds PERTINENZA only together with the main-home kind; the same category under
    // ALTRI FABBRICATI leaves the text alone.
    EXPECT_EQ(TestoTipoImmobile("ABITAZIONE PRINCIPALE", "C/6"), "ABITAZIONE PRINCIPALE - PERTINENZA");
    EXPECT_EQ(TestoTipoImmobile("ABITAZIONE PRINCIPALE", "A/2"), "ABITAZIONE PRINCIPALE");
    EXPECT_EQ(TestoTipoImmobile("IMMOBILI CATEGORIA D AD USO PRODUTTIVO", "D/1"), "IMMOBILI CATEGORIA D - USO PRODUTTIVO");
    EXPECT_EQ(TestoTipoImmobile("ALTRI FABBRICATI", "C/6"), "ALTRI FABBRICATI");
}

TEST(RiepilogoVersamenti, PropertyRowsMonthlyTablesAndNotes)
{
    const Documento d = DisegnaRiepilogoVersamenti({Rossi()}, false, Oggi);
    const QStringList p1 = d.testi(0);
    // page head
    EXPECT_EQ(p1.mid(0, 2), QStringList({"ROSSI  MARIO", "Riepilogo Calcoli IMU Anno 2021"}));
    EXPECT_EQ(p1.mid(2, 4), QStringList({"VIA ROMA, 1", "ROMA (RM)", "Fax 06 1234", "e-mail: mario@example.it"}));
    EXPECT_EQ(p1[6], "Comune di ROMA (H501)");
    EXPECT_EQ(Riga(d, 0, "#").size(), 16);
    EXPECT_EQ(Riga(d, 0, "#").at(14), "Detrazioni¹");
    // annual rows, the excluded property not numbered
    EXPECT_EQ(Riga(d, 0, "1"), QStringList({"1", "ALTRI FABBRICATI", "", "12", "345", "S1", "A/2", "€ 1.000,00",
                                            "€ 168.000,00", "100,00%", "0,00%", "€ 168.000,00", "IMU", "1,06%",
                                            "€ 1.780,80", "", "€ 0,00", "€ 1.780,80"}));
    // A rate of zero prints as a word, not as "0,00%".
    EXPECT_EQ(Riga(d, 0, "2").at(13), "Esente") << Riga(d, 0, "2").join("|").toStdString();
    const QStringList mensile = Riga(d, 0, "3");
    EXPECT_EQ(mensile.at(1), "VEDI CALCOLO MENSILE (*3)");
    // In a monthly row, share, reduction, taxable base and rate vary by month, so these columns
    // point to the monthly table instead of showing a figure.
    for (int c : {9, 10, 11, 13})
        EXPECT_EQ(mensile.at(c), "(*3)") << c;
    const QStringList ap = Riga(d, 0, "4");
    EXPECT_EQ(ap.at(1), "ABITAZIONE PRINCIPALE - PERTINENZA");
    EXPECT_EQ(ap.at(13), "0,5%");
    EXPECT_EQ(ap.at(14), "€ 300,00"); // tax plus deductions used
    EXPECT_EQ(ap.at(15), "1");
    // The asterisk ties the rate to the agreed-rent note. Two rows carry it, and the note is
    // expected once.
    EXPECT_EQ(Riga(d, 0, "5").at(13), "* 0,86%");
    EXPECT_EQ(Riga(d, 0, "6").at(13), "* 0,86%");
    EXPECT_EQ(Riga(d, 0, "7").at(1), "VEDI CALCOLO MENSILE (*7)"); // annual, monthly table asked for
    EXPECT_EQ(Riga(d, 0, "8"), QStringList()) << "MILANO's property is not in ROMA's section";
    // the "IMU" cell one point smaller, in the shaded stop
    const Cella* imu = CellaCon(d, 0, "IMU");
    ASSERT_TRUE(imu);
    EXPECT_EQ(imu->carattere.punti, 7);
    EXPECT_EQ(imu->stop.grigio, 5);
    // The cell has index 12, so its left edge is the start at 1.4 plus the widths of the twelve
    // columns before it: 20.7 in all. A change to any earlier column width has to be repeated
    // here.
    EXPECT_NEAR(imu->stop.x, 1.4 + 0.6 + 5.7 + 0.8 + 0.8 + 0.9 + 0.8 + 0.8 + 1.7 + 2.1 + 1.4 + 1.5 + 2.2, 1e-9);
    EXPECT_EQ(CellaCon(d, 0, "1")->carattere.punti, 8);

    // monthly tables of properties 3 and 7, months without share left out
    const int pMese = PaginaCon(d, "(*3) Dettaglio calcoli mensili per immobile n. 3");
    ASSERT_GE(pMese, 0);
    // January has no share, so the table has no row for it and the search gives an empty list.
    EXPECT_EQ(Riga(d, pMese, "GEN"), QStringList());
    EXPECT_EQ(Riga(d, pMese, "MAR"), QStringList({"MAR", "ALTRI FABBRICATI", "50,0%", "0,00%", "€ 14.000,00", "1,06%",
                                                  "€ 148,40", "", "€ 148,40"}));
    EXPECT_EQ(Riga(d, pMese, "LUG").at(5), "Esente");
    EXPECT_GE(PaginaCon(d, "(*7) Dettaglio calcoli mensili per immobile n. 7"), 0);
    // the notes, once each
    int detrazioni = 0, concordato = 0;
    for (size_t p = 0; p < d.pagine.size(); ++p)
        for (const QString& t : d.testi(int(p))) {
            // The notes are counted over all the pages, so a repeat on a later page would fail the
            // test as well.
            detrazioni += t.startsWith("¹ Detrazioni: il primo numero") ? 1 : 0;
            concordato += t == "* Aliquota IMU ridotta al 75% per immobili locati a canone concordato (Legge 160/2019, "
                               "art. 1, comma 760)";
        }
    EXPECT_EQ(detrazioni, 1);
    EXPECT_EQ(concordato, 1);
}

TEST(RiepilogoVersamenti, MunicipalityHeadings)
{
    // The warning needs three things at once: a municipality code, no 2021 deliberation, and a
    // balance print. Without the code there is neither the warning nor the extra blank line, even
    // with delibera at 0.
    struct Caso {
        std::optional<QString> codice;
        int delibera;
        bool acconto;
        QStringList attesi; // the texts after the contacts
    };
    const QString avviso = "*** DELIBERA COMUNALE IMU ANNO 2021 NON PRESENTE IN ARCHIVIO - CALCOLO IMU EFFETTUATO "
                           "SULLA BASE DELLE ALIQUOTE 2020 ***";
    const Caso casi[] = {
        {"H501", 1, true, {"Comune di ROMA (H501)", "#"}},
        {"H501", 0, true, {"Comune di ROMA (H501)", "#"}},
        {"H501", 0, false, {"Comune di ROMA (H501)", avviso, "#"}},
        {std::nullopt, 0, false, {"Comune di ROMA", "#"}},
    };
    for (const Caso& c : casi) {
        DatiRiepilogoVersamenti dati = Rossi();
        dati.sezioni = {Sezione("ROMA", c.codice, c.delibera)};
        const Documento d = DisegnaRiepilogoVersamenti({dati}, c.acconto, Oggi);
        // The first six texts are the two heading lines and the four contact lines, so the
        // municipality starts at index 6.
        EXPECT_EQ(d.testi(0).mid(6, c.attesi.size()), c.attesi) << c.delibera << c.acconto;
        const Cella* titolo = CellaCon(d, 0, c.attesi[0]);
        const Cella* captions = CellaCon(d, 0, "#");
        EXPECT_TRUE(titolo->carattere.sottolineato);
        EXPECT_EQ(titolo->carattere.punti, 11);
        // Line heights come in points and are divided by the points per document unit, which makes
        // them comparable with the cell positions.
        const double lh11 = AltezzaRigaPunti(titolo->carattere) / d.punti();
        const double lh8 = AltezzaRigaPunti(captions->carattere) / d.punti();
        // Three expected texts mean that the warning stands between heading and captions; its
        // position is then measured from the heading.
        if (c.attesi.size() == 3) {
            const Cella* w = CellaCon(d, 0, avviso);
            EXPECT_EQ(w->carattere.punti, 9);
            EXPECT_FALSE(w->carattere.sottolineato);
            EXPECT_NEAR(w->y - titolo->y, lh11 + AltezzaRigaPunti(w->carattere) / d.punti(), 1e-9);
        } else {
            // one more blank line under the heading when the deliberation is missing
            const double atteso = (c.delibera == 0 && c.codice ? 2 : 1) * lh11 + 2 * lh8;
            EXPECT_NEAR(captions->y - titolo->y, atteso, 1e-9);
        }
    }
}

TEST(RiepilogoVersamenti, SectionsPagesAndFeet)
{
    DatiRiepilogoVersamenti dati = Rossi();
    // ROMA's section long enough to run over a page
    for (int i = 0; i < 40; ++i)
        dati.immobili.push_back(Annuale("ALTRI FABBRICATI", 1.06, 10));
    const Documento d = DisegnaRiepilogoVersamenti({dati, Rossi()}, true, Oggi);
    const int n = int(d.pagine.size());
    ASSERT_GE(n, 5);
    // The lower limit of the body: 7 x 0.905 = 6.335 points, about 0.22 cm, taken from 19.7, so
    // each cell on the page must end above about 19.48.
    const double fondoCorpo = 19.7 - 7 * 0.905 / 72 * 2.54;
    std::vector<int> conDidascalie, milano;
    for (int p = 0; p < n; ++p) {
        const QStringList t = d.testi(p);
        // Page numbers run on through both taxpayers without starting again at the second, and the
        // number must be the last text of the page.
        EXPECT_EQ(t.last(), QString("Pagina %1").arg(p + 1)) << p;
        EXPECT_TRUE(t.contains("Stampato in data 01/06/2021"));
        EXPECT_EQ(t[0], "ROSSI  MARIO");
        if (t.contains("#"))
            conDidascalie.push_back(p);
        if (t.contains("Comune di MILANO"))
            milano.push_back(p);
        // The municipality heading is repeated on continuation pages, while the column captions
        // are not; the checks after the loop depend on this difference.
        EXPECT_TRUE(t.contains("Comune di ROMA (H501)") || t.contains("Comune di MILANO")) << p;
        for (const Cella* c : Celle(d, p))
            EXPECT_LT(c->basso, fondoCorpo) << "page " << p + 1 << ": " << c->testo.toStdString();
    }
    // captions on the first page of each municipality only; MILANO on pages of its own
    ASSERT_EQ(milano.size(), 2u);
    // Two taxpayers with two municipalities each give four pages with captions. The second of
    // these must come after page index 1, which proves that the long ROMA section ran over before
    // MILANO began.
    EXPECT_EQ(conDidascalie.size(), 4u);
    EXPECT_EQ(conDidascalie[0], 0);
    EXPECT_GT(conDidascalie[1], 1);
    EXPECT_EQ(conDidascalie[1], milano[0]);
    EXPECT_TRUE(d.testi(1).contains("Comune di ROMA (H501)"));
    EXPECT_FALSE(d.testi(1).contains("#"));
}

TEST(RiepilogoVersamenti, PaymentBlocksOfBothInstalments)
{
    for (bool acconto : {true, false}) {
        DatiRiepilogoVersamenti dati = Rossi();
        // Cutting the data to one property and one municipality leaves a single payment block, so
        // the row searches cannot pick up a line of MILANO.
        dati.immobili.resize(1);
        dati.sezioni.resize(1);
        const Documento d = DisegnaRiepilogoVersamenti({dati}, acconto, Oggi);
        const int p = PaginaCon(d, "Riepilogo dei versamenti");
        ASSERT_GE(p, 0);
        const QStringList uso = Riga(d, p, "IMMOBILI CATEGORIA D - USO PRODUTTIVO");
        const QStringList totali = Riga(d, p, "TOTALI");
        const QStringList terreni = Riga(d, p, "3914");
        const QStringList rata = Riga(d, p, "1ª rata");
        EXPECT_EQ(Riga(d, p, "AREE FABBRICABILI"), QStringList()) << "a use with no total";
        if (acconto) {
            EXPECT_EQ(uso, QStringList({"IMMOBILI CATEGORIA D - USO PRODUTTIVO", "IMU", "€ 400,00", "€ 0,00", "€ 400,00"}));
            EXPECT_EQ(Riga(d, p, "ACCONTO"), QStringList({"", "ACCONTO"}));
            EXPECT_EQ(totali, QStringList({"TOTALI", "€ 520,00", "€ 0,00", "€ 520,00"}));
            EXPECT_EQ(terreni, QStringList({"3914", "TERRENI AGRICOLI (COMUNE)", "IMU", "€ 120,00"}));
            EXPECT_EQ(rata, QStringList({"", "", "1ª rata"}));
        } else {
            // The balance print repeats for advance, balance and total the three amounts that the
            // advance print shows once: 2 + 3 x 3 = 11 cells instead of 5.
            EXPECT_EQ(uso.size(), 11);
            EXPECT_EQ(Riga(d, p, "ACCONTO"), QStringList({"", "ACCONTO", "SALDO", "TOTALE"}));
            EXPECT_EQ(Riga(d, p, "Comune").size(), 10);
            // The row shows both instalments and their sum, 120 + 180 = 300, from the TA1, TA2 and
            // TA amounts of the section.
            EXPECT_EQ(terreni, QStringList({"3914", "TERRENI AGRICOLI (COMUNE)", "IMU", "€ 120,00", "€ 180,00", "€ 300,00"}));
            EXPECT_EQ(rata, QStringList({"", "", "1ª rata", "2ª rata", "Totale"}));
            EXPECT_EQ(Riga(d, p, "16 giugno"), QStringList({"", "", "16 giugno", "16 dicembre", ""}));
            EXPECT_TRUE(CellaCon(d, p, "16 giugno")->carattere.corsivo);
        }
        // tax-code totals: S1 (and S2, S1 + S2) over the instalment fields
        bool trovato = false;
        for (const Cella* c : Celle(d, p))
            if (c->testo == "TOTALI" && c->stop.larghezza == 9.3) {
                trovato = true;
                QStringList r;
                for (const Cella* x : Celle(d, p))
                    if (std::abs(x->y - c->y) < 1e-9)
                        r << x->testo;
                EXPECT_EQ(r, acconto ? QStringList({"TOTALI", "€ 520,00"})
                                     : QStringList({"TOTALI", "€ 520,00", "€ 780,00", "€ 1.300,00"}));
            }
        EXPECT_TRUE(trovato);
        EXPECT_EQ(PaginaCon(d, "Sanzioni ed interessi da aggiungere a seguito di ravvedimento operoso"), -1);
    }
}

TEST(RiepilogoVersamenti, RefundNoticeAndLatePaymentBlock)
{
    // The due-dates line needs ravvope and at least one date of its own. The missing one falls
    // back to the usual day: with just the balance at 20 December, the advance prints as 16 June.
    struct Caso {
        QDate acconto, saldo;
        bool ravvope;
        const char* scadenze; // nullptr: no due-dates line
    };
    const Caso casi[] = {
        {{}, {}, true, nullptr},
        {{}, QDate(2021, 12, 20), true, "Scadenza acconto: 16 giugno 2021 - Scadenza saldo: 20 dicembre 2021"},
        {QDate(2021, 6, 30), {}, true, "Scadenza acconto: 30 giugno 2021 - Scadenza saldo: 16 dicembre 2021"},
        {QDate(2021, 6, 30), {}, false, nullptr},
    };
    for (const Caso& c : casi) {
        DatiRiepilogoVersamenti dati = Rossi();
        dati.immobili.resize(1);
        dati.sezioni.resize(1);
        SezioneRiepilogo& s = dati.sezioni[0];
        s.testi["AVVISORIMBORSO"] = "Rimborso da richiedere al comune di ROMA: € 50,00";
        // An amount and its explanation share a key, with _CALCOLO added for the text. The key
        // also selects the printed row: AL2 becomes code 3918 under SALDO, BM1 becomes 3939 under
        // ACCONTO.
        s.importi["AL2-COMUNE_SANZINT"] = 12.5;
        s.testi["AL2-COMUNE_SANZINT_CALCOLO"] = "Sanzione 1,25% + interessi 0,01%";
        s.importi["BM1-COMUNE_SANZINT"] = 3;
        s.testi["BM1-COMUNE_SANZINT_CALCOLO"] = "Sanzione beni merce";
        s.ravvope = c.ravvope;
        s.scadenzaAcconto = c.acconto;
        s.scadenzaSaldo = c.saldo;
        const Documento d = DisegnaRiepilogoVersamenti({dati}, false, Oggi);
        const int p = PaginaCon(d, "Rimborso da richiedere al comune di ROMA: € 50,00");
        ASSERT_GE(p, 0);
        const Cella* avviso = CellaCon(d, p, "Rimborso da richiedere al comune di ROMA: € 50,00");
        EXPECT_TRUE(avviso->carattere.corsivo);
        EXPECT_EQ(avviso->stop.grigio, 0);
        const Cella* titolo = CellaCon(d, p, "Sanzioni ed interessi da aggiungere a seguito di ravvedimento operoso");
        // The block is expected in all four cases. Setting ravvope to false removes the line with
        // the due dates, not the penalties themselves.
        ASSERT_TRUE(titolo);
        EXPECT_EQ(titolo->stop.grigio, 0); // no fill under the title
        EXPECT_GT(titolo->y, avviso->y);
        EXPECT_EQ(Riga(d, p, "Sanzione 1,25% + interessi 0,01%"), QStringList({"3918", "ALTRI FABBRICATI (COMUNE)", "IMU", "SALDO",
                                                    "Sanzione 1,25% + interessi 0,01%", "€ 12,50"}));
        EXPECT_EQ(Riga(d, p, "Sanzione beni merce").mid(0, 4), QStringList({"3939", "BENI MERCE (COMUNE)", "IMU", "ACCONTO"})); // goods for sale under their line's code
        const QStringList testi = d.testi(p);
        const bool scadenze = std::any_of(testi.begin(), testi.end(),
                                          [](const QString& t) { return t.startsWith("Scadenza acconto"); });
        EXPECT_EQ(scadenze, c.scadenze != nullptr);
        if (c.scadenze) {
            EXPECT_TRUE(d.testi(p).contains(c.scadenze));
        }
    }
}

TEST(RiepilogoVersamenti, PdfAndRtfOfAKnownTaxpayer)
{
    test::TempDir dir;
    const Documento d = DisegnaRiepilogoVersamenti({Rossi()}, false, Oggi);
    const QString pdf = dir.file("r.pdf");
    SalvaPdf(d, pdf);
    // The texts are checked in the saved file as well, because what is drawn in memory does not
    // prove that characters such as ¹ and € survive the writing.
    const QString testo = test::TestoPdf(pdf);
    for (const char* atteso : {"1,06%", "0,5%", "Esente", "* 0,86%", "VEDI CALCOLO MENSILE (*3)",
                               "* Aliquota IMU ridotta al 75% per immobili locati a canone concordato",
                               "Pagina 1", "Pagina 2", "Riepilogo dei versamenti", "3914", "€ 1.780,80",
                               "ABITAZIONE PRINCIPALE - PERTINENZA", "Detrazioni¹"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso;
    // nothing of the body in the foot's band (from the foot line's top down)
    const double bandaPiede = (19.7 / 2.54) * 72 - 7 * 0.905;
    for (const auto& w : test::ParolePdf(pdf)) {
        // The PDF words are measured in millimetres, so they are converted to points before the
        // comparison with the foot line.
        const double yMax = w.y2 * 72 / 25.4; // points from the top
        if (yMax > bandaPiede) {
            // A positive number is accepted as the page number; any other word below the limit
            // means that the body ran into the foot.
            const bool piede = w.testo == "Stampato" || w.testo == "in" || w.testo == "data" || w.testo == "01/06/2021"
                || w.testo == "Pagina" || w.testo.toInt() > 0;
            EXPECT_TRUE(piede) << w.testo.toStdString() << " on page " << w.pagina << " at " << yMax;
        }
    }
    const QString rtf = dir.file("r.rtf");
    SalvaRtf(d, rtf);
    const QString letto = test::TestoRtf(rtf);
    for (const char* atteso : {"ROSSI", "MARIO", "Comune di ROMA (H501)", "* 0,86%", "VEDI CALCOLO MENSILE (*3)",
                               "Riepilogo dei versamenti", "€ 1.780,80", "1ª rata", "Pagina 1", "Comune di MILANO"})
        EXPECT_TRUE(letto.contains(QString::fromUtf8(atteso))) << atteso;
}

namespace {

using ApriRegistrato = test::ApriRegistrato;

// Counts the steps and can play a user who cancels. Cancellation is reported once the steps exceed
// annullaDopo, so 1 lets the first taxpayer through and stops at the second; the default -1 never
// cancels.
struct ProgressoProva : InterfacciaProgressBar {
    int passi = 0;
    int annullaDopo = -1;
    void Mostra(const QString&) override {}
    void Nascondi() override {}
    void ImpostaLavoro(const QString&) override {}
    void MostraPasso(int, int) override { ++passi; }
    bool Annullato() override { return annullaDopo >= 0 && passi > annullaDopo; }
};

// Stores two taxpayers with one property each in a real installation. The setters for opener and
// clock are declared after the objects they are given, so they are destroyed first and never
// outlive them.
class RiepilogoCalcolato : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst.archivio.opzioni().regDocumenti = true;
        inst.archivio.opzioni().addNomeAStampe = true;
        test::AggiungiComune({"ROMA"}, {{"ALTRI FABBRICATI", 1.06, 1.06}});
        {
            // The inner block destroys the table before the taxpayers are added. The code has to
            // be written here because the heading "Comune di ROMA (H501)" is built from it.
            db::Table c;
            inst.archivio.apri(c, Cartella::Sistema, "COMUNI");
            c.first();
            c.edit();
            c["CODICE"] = "H501";
            c.post();
        }
        for (const char* nome : {"ROSSI", "BIANCHI"}) {
            const qint64 id = test::AggiungiSoggetto(nome);
            // The amounts expected in the PDF come from this value: 120000 x 1.06% = 1272.00 for
            // the year and 636.00 for each instalment. The full share held since 2010 makes all
            // the months of 2021 count.
            const qint64 im = test::AggiungiImmobile(id, {.valore = 120000});
            test::AggiungiProvenienza(im, 100, test::G(1, 1, 2010));
            soggetti.push_back(id);
        }
        // The summary tables must exist before Calcola runs, since its results are read back from
        // there by the print.
        CreaTabelleRiepilogo();
    }
    // Calculates the advance and then the balance for one taxpayer. Both are needed, because the
    // tests print an advance and a balance from the same calculation.
    void Calcola(qint64 id)
    {
        CalcoloIMU2021 calcolo(inst.archivio);
        calcolo.ImpostaSoggetto(id);
        calcolo.CalcolaIMU2021(true);
        calcolo.CalcolaIMU2021(false);
    }
    test::InstallazioneProva inst;
    std::vector<qint64> soggetti;
    ApriRegistrato apri;
    ApriDocumentoImpostato impostato{apri};
    OrologioFisso orologio{QDate(2021, 12, 1)};
    OrologioImpostato orologioImpostato{orologio};
};

// Opens its own view of DOCUMENTI on each call, so it counts what was actually stored by the
// print.
int Registrati(const Archivio& a)
{
    db::Table t;
    a.apri(t, Cartella::Dati, "DOCUMENTI");
    return t.recordCount();
}

} // namespace

TEST_F(RiepilogoCalcolato, OneTaxpayerToPdfAndRtfRegistered)
{
    Calcola(soggetti[0]);
    // The arguments false and 0 give the balance as PDF; true and 1 further down give the advance
    // as RTF.
    const QString pdf = StampaRiepilogoVersamenti(inst.archivio, soggetti[0], false, 0);
    EXPECT_EQ(QFileInfo(pdf).fileName(), "RIEPILOGO VERSAMENTI - SALDO 2021 (ROSSI).PDF");
    // Both paths are made canonical, so that links or a different spelling of the same folder do
    // not make them differ.
    EXPECT_EQ(QDir(QFileInfo(pdf).path()).canonicalPath(),
              QDir(CartellaDocumentiSoggetto(inst.archivio, soggetti[0])).canonicalPath());
    const QString testo = test::TestoPdf(pdf);
    for (const char* atteso : {"ROSSI", "Comune di ROMA (H501)", "ALTRI FABBRICATI", "1,06%", "€ 1.272,00", "3918",
                               "ALTRI FABBRICATI (COMUNE)", "€ 636,00", "Stampato in data 01/12/2021", "Pagina 1"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    const QString rtf = StampaRiepilogoVersamenti(inst.archivio, soggetti[0], true, 1);
    EXPECT_EQ(QFileInfo(rtf).fileName(), "RIEPILOGO VERSAMENTI - ACCONTO 2021 (ROSSI).RTF");
    EXPECT_TRUE(test::TestoRtf(rtf).contains("3918"));
    EXPECT_TRUE(QFileInfo::exists(pdf)) << "the RTF leaves the PDF alone";
    EXPECT_EQ(apri.aperti, QStringList({pdf, rtf}));
    EXPECT_EQ(Registrati(inst.archivio), 2);
}

TEST_F(RiepilogoCalcolato, EveryTaxpayerInOneDocumentAndACancelledRun)
{
    ProgressoProva progresso;
    ImpostaProgressBar(&progresso);
    // The callback calculates each taxpayer when the print reaches it, so nothing has to be
    // calculated beforehand.
    const QString pdf = StampaRiepilogoVersamentiSoggetti(inst.archivio, soggetti, false, 0,
                                                          [this](qint64 id) { Calcola(id); });
    // The progress bar is registered by address and is a local of this test, so it has to be unset
    // before it goes out of scope.
    ImpostaProgressBar(nullptr);
    EXPECT_EQ(progresso.passi, 2);
    EXPECT_EQ(QDir(QFileInfo(pdf).path()).canonicalPath(), QDir(inst.temp).canonicalPath());
    const QString testo = test::TestoPdf(pdf);
    EXPECT_TRUE(testo.contains("ROSSI"));
    EXPECT_TRUE(testo.contains("BIANCHI"));
    EXPECT_EQ(testo.count("Comune di ROMA (H501)"), 2);
    // A document for several taxpayers belongs to none of them: it goes to the temp folder and is
    // not registered, even though registration is switched on in SetUp.
    EXPECT_EQ(Registrati(inst.archivio), 0);

    ProgressoProva annulla;
    // At the first taxpayer passi is 1, which is not above 1, so the calculation runs. At the
    // second it is 2 and the run stops before calculating, hence a count of 1, an empty path and
    // nothing opened.
    annulla.annullaDopo = 1;
    ImpostaProgressBar(&annulla);
    // The first run left its file in this list; without clearing it the last check could not show
    // that the cancelled run opened nothing.
    apri.aperti.clear();
    int calcolati = 0;
    const QString nulla = StampaRiepilogoVersamentiSoggetti(inst.archivio, soggetti, false, 0,
                                                            [&](qint64) { ++calcolati; });
    ImpostaProgressBar(nullptr);
    EXPECT_TRUE(nulla.isEmpty());
    EXPECT_EQ(calcolati, 1);
    EXPECT_TRUE(apri.aperti.isEmpty());
}
