/*
 * Checks the 2021 IMU computation against worked figures, then against bad data, failed commits,
 * edited rates and tables lent by the caller. A test fills a scratch installation with
 * municipalities, rates, a taxpayer and properties, names the taxpayer with ImpostaSoggetto, and
 * runs CalcolaIMU2021(true) for the first instalment and CalcolaIMU2021(false) for the balance.
 * The second pass subtracts the first instalment that the first one left in the property's
 * columns, so the order of the two matters. Results are read back from the stored tables: Leggi
 * turns a short address into a value and Verifica compares a list of them.
 */
#include "tax/CalcoloIMU.h"
#include "platform/Errors.h"
#include "support/Installazione.h"
#include "tax/DatiProva.h"
#include "tax/Riepilogo.h"

#include <functional>
#include <optional>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// These texts are stored as rate descriptions and also given as uses, so both sides must match to
// the letter. AF is also the use a building falls under when it has no use row, which is why
// nearly all the municipalities below carry a rate for it.
const char* const AF = "ALTRI FABBRICATI";
const char* const AP = "ABITAZIONE PRINCIPALE";
const char* const D = "IMMOBILI CATEGORIA D AD USO PRODUTTIVO";

// A taxpayer and the ids of the properties added for them, in order of insertion. That order gives
// the addresses "0", "1" and so on, and it also affects results, since a deduction left over
// passes from one property to those after it. The soggetto must be set before the first call of
// immobile, which stores it as the owner.
struct Scenario {
    qint64 soggetto = 0;
    std::vector<qint64> immobili;
    qint64 immobile(const ImmobileProva& i)
    {
        immobili.push_back(AggiungiImmobile(soggetto, i));
        return immobili.back();
    }
};

// Where a value is read: "0", "1"... the properties in order; "R" the RIEPILOGO row of
// ROMA, "R:<municipality>" another row; "D:<description>" a detail line of ROMA's row.
struct Controllo {
    QString dove;
    QString campo;
    // A null QVariant asks for an empty column, which differs from 0.0: the months after a sale
    // have a null share, while a waived instalment is a stored zero.
    QVariant atteso;
};

// Opens its own tables at each call, so ranges and cursors of the calculator's tables neither
// limit the search nor get moved by it. A missing row comes back as a text in angle brackets
// instead of a null, so that it cannot pass for an empty column.
QVariant Leggi(const Scenario& s, const QString& dove, const QString& campo)
{
    if (dove.startsWith('R') || dove.startsWith('D')) {
        // The bare "R" and the "D:" addresses mean ROMA. "R:" with nothing after it looks for an
        // empty municipality name, the row of properties that have none.
        const QString comune = dove.startsWith("R:") ? dove.mid(2) : QStringLiteral("ROMA");
        db::Table r;
        ApriTabella(r, "MEMORY", QString(), "RIEPILOGO");
        if (!r.locate({"IDSOGGETTO", "COMUNE"}, {s.soggetto, comune}))
            return QStringLiteral("<riga mancante>");
        if (dove.startsWith('R'))
            return r[campo].value();
        db::Table d;
        ApriTabella(d, "MEMORY", QString(), "DETTAGLIORIEPILOGO");
        // The detail line is tied to the summary row by IDRIEPILOGO, so the summary row has to be
        // found first. Otherwise a line with the same description under another municipality or
        // taxpayer could be taken.
        if (!d.locate({"IDRIEPILOGO", "DESCRIZIONE"}, {r["IDUNICO"].value(), dove.mid(2)}))
            return QStringLiteral("<linea mancante>");
        return d[campo].value();
    }
    db::Table t;
    ApriTabella(t, DataPath, "CodIndex", "IMMOBILI");
    // at() throws when the address names a property the scenario did not add, which shows a wrong
    // index in a case at once.
    if (!t.locate("IDUNICO", s.immobili.at(size_t(dove.toInt()))))
        return QStringLiteral("<immobile mancante>");
    return t[campo].value();
}

// The type of the expected value chooses the comparison: null for an empty column, text for an
// exact match, and the rest as numbers within 1e-6. Booleans take the numeric way, so false is
// compared as 0.
void Verifica(const Scenario& s, const std::vector<Controllo>& controlli, const std::string& contesto)
{
    for (const auto& c : controlli) {
        const QVariant v = Leggi(s, c.dove, c.campo);
        const std::string dove = contesto + " " + c.dove.toStdString() + "." + c.campo.toStdString();
        if (c.atteso.isNull()) {
            EXPECT_TRUE(v.isNull()) << dove << " = " << v.toString().toStdString();
        } else if (c.atteso.typeId() == QMetaType::QString) {
            EXPECT_EQ(v.toString(), c.atteso.toString()) << dove;
        } else {
            // The marker of a missing row would convert to 0 and agree with an expected 0.0, so it
            // is caught before the comparison. A failed ASSERT leaves this function alone: the
            // remaining checks of the list are skipped, but the caller goes on.
            ASSERT_FALSE(v.typeId() == QMetaType::QString && v.toString().startsWith('<')) << dove << " " << v.toString().toStdString();
            EXPECT_NEAR(v.toDouble(), c.atteso.toDouble(), 1e-6) << dove;
        }
    }
}

// One worked case: prepara fills the installation, then the two lists are checked after the first
// and the second pass. An empty list skips the checks of that pass, though the pass still runs.
// Leaving avvisi out is itself a check, because the second pass must then return no warning.
struct Caso {
    const char* nome;
    std::function<void(Scenario&)> prepara;
    std::vector<Controllo> acconto, saldo;
    const char* avvisi = ""; // warnings of the second pass
};

class CalcoloIMUTest : public ::testing::Test {
protected:
    InstallazioneProva inst;
};

// A building held 100 % since 2010 with one use all year.
qint64 TuttoLAnno(Scenario& s, const ImmobileProva& i, const QString& uso = QString(), int teste = 0)
{
    const qint64 id = s.immobile(i);
    AggiungiProvenienza(id, 100, G(1, 1, 2010));
    // Without a use row the computation picks the use itself, ALTRI FABBRICATI for an ordinary
    // building. The null end date leaves the use open, so it still covers the tax year.
    if (!uso.isEmpty())
        AggiungiUtilizzo(id, uso, G(1, 1, 2010), QDate(), 0, teste);
    return id;
}

// Runs the table of cases through both passes. In the rate lists the first figure is the 2021 rate
// and the second the 2020 one: the first instalment is taken at the 2020 rate and the balance
// brings the year to the 2021 rate.
TEST_F(CalcoloIMUTest, WorkedCasesOfBothPasses)
{
    const std::vector<Caso> casi = {
        {"plain building all year",
         [](Scenario& s) {
             // A month's base is 120000 / 12 = 10000, taxed 106 at 1.06 %, so the year gives 1272
             // and each instalment 636. ACCONTO1 is 53 because the first instalment is spread over
             // twelve months: 636 / 12.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             TuttoLAnno(s, {.valore = 120000});
         },
         {{"0", "IMPONIBILE1", 10000.0}, {"0", "IMPOSTALORDA1", 106.0}, {"0", "IMPOSTALORDA12", 106.0}, {"0", "IMPOSTA", 1272.0},
          {"0", "IMPOSTA1", 636.0}, {"0", "IMPOSTA2", 0.0}, {"0", "MODALITACALCOLO", "A"}, {"0", "TIPO", AF},
          {"0", "TIPOACC1", QVariant()}, {"0", "ACCONTO1", 53.0}, {"R", "AL1-COMUNE", 636.0}, {"R", "AL2-COMUNE", 0.0},
          {"R", "AL-IMMOBILI", 1}, {"R", "TOTALE1", 636.0}, {"R", "TOTALE2", 0.0}, {"D:ALTRI FABBRICATI", "ACCONTO", 636.0},
          {"D:ALTRI FABBRICATI", "TOTALE", 1272.0}, {"D:ALTRI FABBRICATI", "SALDO-COMUNE", QVariant()}},
         {{"0", "IMPOSTA", 1272.0}, {"0", "IMPOSTA1", 636.0}, {"0", "IMPOSTA2", 636.0}, {"0", "IMPONIBILE", 120000.0},
          {"0", "ALIQUOTA", 1.06}, {"0", "QUOTA", 100.0}, {"R", "AL1-COMUNE", 636.0}, {"R", "AL2-COMUNE", 636.0},
          {"R", "AL-COMUNE", 1272.0}, {"R", "AL1-COMUNE_NR", 636.0}, {"R", "AL2-COMUNE_NR", 636.0}, {"R", "AL-STATO", 0.0},
          {"R", "TOTALE", 1272.0}, {"R", "TOTALE-COMUNE", 1272.0}, {"R", "AVVISORIMBORSO", QVariant()},
          {"D:ALTRI FABBRICATI", "SALDO-COMUNE", 636.0}, {"D:ALTRI FABBRICATI", "TOTALE-COMUNE", 1272.0}}},

        {"half share: no cent lost month by month",
         [](Scenario& s) {
             // A month is 100000 / 12 x 1.06 % x 50 % = 44.1667. Rounding each month to 44.17
             // would make the year 530.04; the expected 530.00 requires months kept unrounded
             // until they are summed.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             const qint64 id = s.immobile({.valore = 100000});
             AggiungiProvenienza(id, 50, G(1, 1, 2010));
         },
         {{"0", "IMPOSTA", 530.0}, {"0", "IMPOSTA1", 265.0}},
         {{"0", "IMPOSTA", 530.0}, {"0", "IMPOSTA2", 265.0}, {"R", "AL-COMUNE", 530.0}}},

        {"main dwelling, deduction shared by two",
         [](Scenario& s) {
             // The gross tax is 720 a year, 60 a month. The 200 of deduction is split between two
             // people, so this owner has 100 a year, or 8.3333 a month, which leaves 51.6667 a
             // month and 620 for the year. The first pass already shows the split by instalment,
             // 50 now and 0 for the second half.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "A/1", .valore = 120000}, AP, 2);
         },
         {{"0", "DETRAZIONIUTILIZZATE1", 8.3333}, {"0", "IMPOSTANETTA1", 51.6667}, {"0", "IMPOSTA", 620.0}, {"0", "IMPOSTA1", 310.0},
          {"0", "DETRAZIONIUTILIZZATE", 100.0}, {"0", "DETRAZIONIUTILIZZATEPRIMO", 50.0}, {"0", "DETRAZIONIUTILIZZATESECONDO", 0.0},
          {"0", "NUMEROTESTE", 2}, {"0", "NUMEROTESTE7", 2}, {"R", "AP1", 310.0}},
         {{"0", "IMPOSTA2", 310.0}, {"0", "DETRAZIONIUTILIZZATESECONDO", 50.0}, {"0", "DETRAZIONI", 200.0},
          {"R", "AP1", 310.0}, {"R", "AP2", 310.0}, {"R", "AP", 620.0}, {"R", "AP-IMMOBILI", 1}, {"R", "DETABPRINC", 100.0},
          {"R", "DETABPRINC1", 50.0}, {"R", "DETABPRINC2", 50.0}, {"R", "AL-COMUNE", 0.0}}},

        {"luxury dwelling's residue drawn by its appurtenance",
         [](Scenario& s) {
             // The dwelling owes 72 and uses 72 of the 200, leaving 128. The appurtenance owes 12
             // a month and draws the residue from January on: ten months take 120, November takes
             // the last 8 and pays 4, December pays 12, in total 16. The first instalment is half
             // of that year, 8, and not the sum of the first six months, which would be 0.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "A/1", .valore = 12000}, AP);
             TuttoLAnno(s, {.categoria = "C/6", .valore = 24000}, AP);
         },
         {{"0", "IMPOSTA", 0.0}, {"0", "DETRAZIONIUTILIZZATE", 72.0}, {"1", "IMPOSTA", 16.0}, {"1", "IMPOSTA1", 8.0},
          {"1", "DETRAZIONIUTILIZZATE10", 12.0}, {"1", "DETRAZIONIUTILIZZATE11", 8.0}, {"1", "IMPOSTANETTA11", 4.0}},
         {{"1", "IMPOSTA", 16.0}, {"1", "IMPOSTA2", 8.0}, {"1", "DETRAZIONIUTILIZZATE", 128.0}, {"R", "AP", 16.0},
          {"R", "AP-IMMOBILI", 2}, {"R", "DETABPRINC", 200.0}}},

        {"residue left by the first appurtenance goes on to the next",
         [](Scenario& s) {
             // Of the 200, the dwelling uses 72 and the first appurtenance 72, so 56 is left for
             // the second. At 12 a month that covers January to April, then 8 of May, which pays
             // 4; June to December pay in full: 4 + 7 x 12 = 88.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "A/1", .valore = 12000}, AP);
             TuttoLAnno(s, {.categoria = "C/6", .valore = 12000}, AP);
             TuttoLAnno(s, {.categoria = "C/2", .valore = 24000}, AP);
         },
         {},
         {{"1", "IMPOSTA", 0.0}, {"1", "DETRAZIONIUTILIZZATE", 72.0}, {"2", "DETRAZIONIUTILIZZATE4", 12.0},
          {"2", "DETRAZIONIUTILIZZATE5", 8.0}, {"2", "IMPOSTANETTA5", 4.0}, {"2", "DETRAZIONIUTILIZZATE6", 0.0},
          {"2", "IMPOSTA", 88.0}, {"R", "DETABPRINC", 200.0}, {"R", "AP", 88.0}}},

        {"appurtenance listed before its dwelling",
         [](Scenario& s) {
             // The same two properties as in the luxury case, stored the other way round. The
             // appurtenance then shows neither tax nor deduction, where the usual order gives 16
             // and 128, so the warning is what tells the user that the order of the properties
             // counts.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "C/6", .valore = 24000}, AP);
             TuttoLAnno(s, {.categoria = "A/1", .valore = 12000}, AP);
         },
         {},
         {{"0", "IMPOSTA", 0.0}, {"0", "DETRAZIONIUTILIZZATE", 0.0}},
         "- una o più pertinenze sono state indicate prima dell'abitazione principale"},

        {"two C/6 appurtenances in the same months",
         [](Scenario& s) {
             // The warning names C/6 alone. There are two C/2 units as well, but one is under the
             // cooperative description and they are not reported as a pair. The five properties
             // are counted together in AP-IMMOBILI, so the cooperative description belongs to the
             // same group.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06},
                                       {AP, 0.6, 0.6, 200.0, 200.0},
                                       {"ABITAZIONE PRINCIPALE - COOP/IACP", 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "A/2"}, AP);
             TuttoLAnno(s, {.categoria = "C/6"}, AP);
             TuttoLAnno(s, {.categoria = "C/6"}, AP);
             TuttoLAnno(s, {.categoria = "C/2"}, "ABITAZIONE PRINCIPALE - COOP/IACP");
             TuttoLAnno(s, {.categoria = "C/2"}, AP);
         },
         {},
         {{"R", "AP-IMMOBILI", 5}},
         "- sono state indicate più pertinenze con categoria C/6"},

        {"a category that is no appurtenance",
         [](Scenario& s) {
             // Without a dwelling in the list, the C/6 unit counts as an appurtenance given before
             // its dwelling. D/1 is named in a warning of its own, while B/1 produces none.
             // Separate warnings are joined by a line break and each starts with a dash.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "C/6"}, AP);
             TuttoLAnno(s, {.categoria = "D/1"}, AP);
             TuttoLAnno(s, {.categoria = "B/1"}, AP);
         },
         {},
         {},
         "- immobile di categoria D/1 indicato come pertinenza dell'abitazione principale\r\n"
         "- una o più pertinenze sono state indicate prima dell'abitazione principale"},

        {"held only from 1 September",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             const qint64 id = s.immobile({.valore = 120000});
             // The first pass finds no possession in the first half: it sets mode X, writes zeros
             // as the tax and leaves the later months empty. The second pass charges September to
             // December, 4 x 106 = 424, wholly as balance.
             AggiungiProvenienza(id, 100, G(1, 9));
         },
         {{"0", "MODALITACALCOLO", "X"}, {"0", "IMPOSTA1", 0.0}, {"0", "IMPOSTA", 0.0}, {"0", "QUOTA9", QVariant()},
          {"0", "IMPOSTANETTA9", QVariant()}, {"R", "AL1-COMUNE", 0.0}, {"R", "TOTALE1", 0.0}, {"R", "AL-IMMOBILI", 1}},
         {{"0", "MODALITACALCOLO", "A"}, {"0", "QUOTA8", QVariant()}, {"0", "QUOTA9", 100.0}, {"0", "IMPOSTA", 424.0},
          {"0", "IMPOSTA2", 424.0}, {"R", "AL1-COMUNE", 0.0}, {"R", "AL2-COMUNE", 424.0}, {"R", "AL-COMUNE", 424.0},
          {"D:ALTRI FABBRICATI", "ACCONTO", 0.0}, {"D:ALTRI FABBRICATI", "SALDO", 424.0}}},

        {"sold on 30 September",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             const qint64 id = s.immobile({.valore = 120000});
             // The first pass carries the situation of the first half on to December, so it asks
             // for 636 as if nothing were sold. The second pass counts nine months, 954, and the
             // balance is 954 - 636 = 318. ACCONTO10 keeps its 53 although October is no longer
             // held, because that money was already asked for.
             AggiungiProvenienza(id, 100, G(1, 1, 2010), G(30, 9));
         },
         {{"0", "QUOTA12", 100.0}, {"0", "IMPOSTA1", 636.0}, {"0", "MODALITACALCOLO", "A"}},
         {{"0", "QUOTA9", 100.0}, {"0", "QUOTA10", QVariant()}, {"0", "TIPO10", QVariant()}, {"0", "ACCONTO10", 53.0},
          {"0", "MODALITACALCOLO", "M"}, {"0", "TIPO", AF}, {"0", "QUOTA", 0.0}, {"0", "IMPOSTA", 954.0}, {"0", "IMPOSTA2", 318.0},
          {"D:ALTRI FABBRICATI", "ACCONTO", 636.0}, {"D:ALTRI FABBRICATI", "SALDO", 318.0}, {"D:ALTRI FABBRICATI", "TOTALE", 954.0},
          {"R", "AL1-COMUNE", 636.0}, {"R", "AL2-COMUNE", 318.0}, {"R", "AL-COMUNE", 954.0}}},

        {"exempt from the first instalment",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             // The waived half goes to IMPOSTAESENTE1 and is taken off the year: 1272 - 636 = 636.
             // The second pass must not ask for it again, so the balance is 636 and not 1272.
             TuttoLAnno(s, {.valore = 120000, .esenteAcconto = true});
         },
         {{"0", "IMPOSTA1", 0.0}, {"0", "IMPOSTAESENTE1", 636.0}, {"0", "IMPOSTA", 636.0}, {"R", "AL1-COMUNE", 0.0}},
         {{"0", "IMPOSTA", 636.0}, {"0", "IMPOSTA2", 636.0}, {"R", "AL1-COMUNE", 0.0}, {"R", "AL2-COMUNE", 636.0},
          {"R", "AL-COMUNE", 636.0}}},

        {"exempt from the second instalment",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             // Here the balance is what is waived: the year falls to the 636 of the first
             // instalment and IMPOSTA2 is zero. No refund or further payment comes out of it.
             TuttoLAnno(s, {.valore = 120000, .esenteSaldo = true});
         },
         {{"0", "IMPOSTA1", 636.0}},
         {{"0", "IMPOSTA", 636.0}, {"0", "IMPOSTA2", 0.0}, {"R", "AL2-COMUNE", 0.0}, {"R", "AL-COMUNE", 636.0}}},

        {"monthly mode, exempt first instalment: no first instalment in the detail",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             const qint64 id = s.immobile({.valore = 120000, .esenteAcconto = true});
             // Two months at half share and ten at full share make 2 x 53 + 10 x 106 = 1166 for
             // the year. The waived first instalment is half of that, 583, and not the 530 that
             // the months of January to June would give.
             AggiungiProvenienza(id, 50, G(1, 1, 2010), G(28, 2));
             AggiungiProvenienza(id, 100, G(1, 3));
         },
         {{"0", "MODALITACALCOLO", "M"}, {"0", "IMPOSTA1", 0.0}, {"0", "IMPOSTAESENTE1", 583.0}, {"0", "IMPOSTA", 583.0},
          {"D:ALTRI FABBRICATI", "ACCONTO", 0.0}, {"D:ALTRI FABBRICATI", "TOTALE", 583.0}, {"R", "AL1-COMUNE", 0.0}},
         {{"0", "IMPOSTA", 583.0}, {"0", "IMPOSTA2", 583.0}, {"D:ALTRI FABBRICATI", "ACCONTO", 0.0},
          {"D:ALTRI FABBRICATI", "SALDO", 583.0}, {"D:ALTRI FABBRICATI", "TOTALE", 583.0}, {"R", "AL1-COMUNE", 0.0},
          {"R", "AL2-COMUNE", 583.0}, {"R", "AL-COMUNE", 583.0}}},

        {"monthly mode, exempt second instalment: no second instalment in the detail",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             const qint64 id = s.immobile({.valore = 120000, .esenteSaldo = true});
             // Nine months make 954, of which 636 was the first instalment. The remaining 318 is
             // waived, so the year ends at 636 and the detail line has a SALDO of 0.
             AggiungiProvenienza(id, 100, G(1, 1, 2010), G(30, 9));
         },
         {},
         {{"0", "MODALITACALCOLO", "M"}, {"0", "IMPOSTA", 636.0}, {"0", "IMPOSTA2", 0.0}, {"D:ALTRI FABBRICATI", "ACCONTO", 636.0},
          {"D:ALTRI FABBRICATI", "SALDO", 0.0}, {"D:ALTRI FABBRICATI", "TOTALE", 636.0}, {"R", "AL2-COMUNE", 0.0},
          {"R", "AL-COMUNE", 636.0}}},

        {"use changed after June: the first instalment stays under its use",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             const qint64 id = s.immobile({.categoria = "A/2", .valore = 120000});
             AggiungiProvenienza(id, 100, G(1, 1, 2010));
             // Eight months under ALTRI FABBRICATI make 848, and from September the A/2 main
             // dwelling owes nothing. The balance of 848 - 636 = 212 stays on the ALTRI FABBRICATI
             // line, where the first instalment was entered. TIPOACC9 keeps that earlier use
             // beside the new TIPO9; without it the first instalment would move to the
             // main-residence line, which has to stay at zero.
             AggiungiUtilizzo(id, AF, G(1, 1, 2010), G(31, 8));
             AggiungiUtilizzo(id, AP, G(1, 9));
             // a later property whose periods are not late must not change the first one's detail
             TuttoLAnno(s, {.categoria = "A/3", .valore = 60000}, AF);
         },
         {{"0", "TIPOACC12", AF}, {"0", "TIPO12", AF}, {"0", "IMPOSTA1", 636.0}},
         {{"0", "TIPO9", AP}, {"0", "TIPOACC9", AF}, {"0", "MODALITACALCOLO", "M"}, {"0", "TIPO", QVariant()},
          {"0", "IMPOSTA", 848.0}, {"0", "IMPOSTA2", 212.0}, {"D:ALTRI FABBRICATI", "ACCONTO", 636.0 + 318.0},
          {"D:ALTRI FABBRICATI", "SALDO", 212.0 + 318.0}, {"D:ABITAZIONE PRINCIPALE", "ACCONTO", 0.0},
          {"D:ABITAZIONE PRINCIPALE", "SALDO", 0.0}, {"R", "AP2", 0.0}, {"R", "AL2-COMUNE", 530.0},
          {"R", "AVVISORIMBORSO", QVariant()}, {"R", "AP-IMMOBILI", 1}, {"R", "AL-IMMOBILI", 2}}},

        {"farm-land brackets",
         [](Scenario& s) {
             // The use with the farmer's suffix has no rate row of its own and is taxed at the
             // TERRENI AGRICOLI rate. Of the 20000, 12650 + 50 % of the 4500 above 15500 = 14900
             // is exempt, so 5100 is taxed: 38.76. The summary rounds each amount separately,
             // which is why the halves show 19 and 19 but the year 39.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {"TERRENI AGRICOLI", 0.76, 0.76}});
             TuttoLAnno(s, {.catasto = "NCT", .categoria = "", .valore = 20000}, "TERRENI AGRICOLI - IAP/CD");
         },
         {{"0", "TIPO", "TERRENI AGRICOLI - IAP/CD"}, {"0", "IMPOSTA", 38.76}, {"0", "IMPOSTA1", 19.38}, {"R", "TA1-COMUNE", 19.0},
          {"R", "TA1-COMUNE_NR", 19.38}},
         {{"0", "IMPOSTA", 38.76}, {"0", "IMPOSTA2", 19.38}, {"R", "TA1-COMUNE", 19.0}, {"R", "TA2-COMUNE", 19.0},
          {"R", "TA-COMUNE", 39.0}, {"R", "TA-IMMOBILI", 1}, {"R", "TA-STATO", 0.0}}},

        {"second instalment below zero: refund notice",
         [](Scenario& s) {
             // The first instalment uses the 2020 rate, 636, while the year at the 2021 rate is
             // 600. The property keeps the true balance of -36, but the summary shows 0 to pay and
             // puts the 36 in the refund notice.
             AggiungiComune({"ROMA"}, {{AF, 0.5, 1.06}});
             TuttoLAnno(s, {.valore = 120000});
         },
         {{"R", "AL1-COMUNE", 636.0}},
         {{"0", "IMPOSTA", 600.0}, {"0", "IMPOSTA2", -36.0}, {"R", "AL2-COMUNE", 0.0}, {"R", "AL2-COMUNE_NR", 0.0},
          {"R", "AL1-COMUNE_NR", 636.0}, {"R", "AL-COMUNE", 600.0}, {"R", "AVVISORIMBORSO", "* Importi da rimborsare:  € 36,00"}}},

        {"half euros round away from zero, each amount on its own",
         [](Scenario& s) {
             // Each instalment is 100.50 and becomes 101; rounding halves to the even number would
             // give 100. The year is rounded from 201.00 and not added up from the rounded halves,
             // which would make 202.
             AggiungiComune({"ROMA"}, {{AF, 1.0, 1.0}});
             TuttoLAnno(s, {.valore = 20100});
         },
         {{"0", "IMPOSTA1", 100.5}, {"R", "AL1-COMUNE", 101.0}, {"R", "AL1-COMUNE_NR", 100.5}},
         {{"0", "IMPOSTA2", 100.5}, {"R", "AL1-COMUNE", 101.0}, {"R", "AL2-COMUNE", 101.0}, {"R", "AL2-COMUNE_NR", 100.5},
          {"R", "AL-COMUNE", 201.0}, {"R", "TOTALE", 201.0}}},

        {"rate with the State share",
         [](Scenario& s) {
             // The State takes the part up to 0.76 %, that is 912 a year on 120000, and the
             // municipality the other 360; the halves are 456 and 180. Both buildings come into
             // UP-IMMOBILI because their rates have a State share, yet the UP amounts hold the
             // category D building alone. The unsold building has its amounts under BM.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06},
                                       {D, 1.06, 1.06, std::nullopt, std::nullopt, true},
                                       {"FABBRICATI INVENDUTI", 1.06, 1.06, std::nullopt, std::nullopt, true}});
             TuttoLAnno(s, {.categoria = "D/1", .valore = 120000}, D);
             TuttoLAnno(s, {.categoria = "A/2", .valore = 120000}, "FABBRICATI INVENDUTI");
         },
         {{"D:" + QString(D), "ACCONTO-STATO", 456.0}, {"D:" + QString(D), "ACCONTO-COMUNE", 180.0}, {"R", "UP1-STATO", 456.0},
          {"R", "UP1-COMUNE", 180.0}, {"R", "UP2-STATO", 0.0}, {"R", "BM1-STATO", 456.0}},
         {{"D:" + QString(D), "SALDO-STATO", 456.0}, {"D:" + QString(D), "SALDO-COMUNE", 180.0}, {"R", "UP2-STATO", 456.0},
          {"R", "UP-STATO", 912.0}, {"R", "UP-COMUNE", 360.0}, {"R", "BM2-STATO", 456.0}, {"R", "BM-COMUNE", 360.0},
          {"R", "TOTALE-STATO", 1824.0}, {"R", "TOTALE1-STATO", 912.0}, {"R", "UP-IMMOBILI", 2}, {"R", "BM-IMMOBILI", 1},
          {"R", "AL-IMMOBILI", QVariant()}}},

        {"State share when the 2021 rate is lower than the 2020 one",
         [](Scenario& s) {
             // The year is 1032, of which 912 goes to the State and 120 to the municipality. The
             // first instalment already gave the municipality 180, so its balance is -60 while the
             // State is still due 456. The two are not set off against each other: the summary
             // shows 0 for the municipality and a refund of 60, though the balance as a whole is
             // 396.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {D, 0.86, 1.06, std::nullopt, std::nullopt, true}});
             TuttoLAnno(s, {.categoria = "D/1", .valore = 120000}, D);
         },
         {{"0", "IMPOSTA1", 636.0}, {"R", "UP1-STATO", 456.0}, {"R", "UP1-COMUNE", 180.0}},
         {{"0", "IMPOSTA", 1032.0}, {"0", "IMPOSTA2", 396.0}, {"D:" + QString(D), "SALDO-STATO", 456.0},
          {"D:" + QString(D), "SALDO-COMUNE", -60.0}, {"D:" + QString(D), "TOTALE-STATO", 912.0}, {"R", "UP2-STATO", 456.0},
          {"R", "UP2-COMUNE", 0.0}, {"R", "UP2-COMUNE_NR", 0.0}, {"R", "UP-COMUNE", 120.0}, {"R", "UP-STATO", 912.0},
          {"R", "AVVISORIMBORSO", "* Importi da rimborsare:  € 60,00"}}},

        {"State share on main-residence and rural lines stays out of the kinds",
         [](Scenario& s) {
             // The State's part of the main residence, 912 a year, reaches TOTALE-STATO but not
             // UP-STATO, and AP holds the municipal 360 alone. The rural building at 0.1 % is
             // below the State's 0.76 %, so its 120 is all municipal. UP-IMMOBILI still counts
             // both buildings, since it follows the flag on the rate.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06},
                                       {AP, 1.06, 1.06, std::nullopt, std::nullopt, true},
                                       {"FABBRICATI RURALI AD USO STRUMENTALE", 0.1, 0.1, std::nullopt, std::nullopt, true}});
             TuttoLAnno(s, {.categoria = "A/1", .valore = 120000}, AP);
             TuttoLAnno(s, {.categoria = "D/10", .valore = 120000}, "FABBRICATI RURALI AD USO STRUMENTALE");
         },
         {{"D:" + QString(AP), "ACCONTO-STATO", 456.0}, {"D:" + QString(AP), "ACCONTO-COMUNE", 180.0}, {"R", "AP1", 180.0},
          {"R", "TOTALE1-STATO", 456.0}, {"R", "FR1", 60.0}, {"R", "UP1-STATO", 0.0}},
         {{"D:" + QString(AP), "SALDO-STATO", 456.0}, {"D:" + QString(AP), "SALDO-COMUNE", 180.0},
          {"D:FABBRICATI RURALI AD USO STRUMENTALE", "TOTALE-STATO", 0.0}, {"R", "AP2", 180.0}, {"R", "AP", 360.0},
          {"R", "FR", 120.0}, {"R", "TOTALE-STATO", 912.0}, {"R", "TOTALE2-STATO", 456.0}, {"R", "TOTALE-COMUNE", 480.0},
          {"R", "UP-STATO", 0.0}, {"R", "UP-COMUNE", 0.0}, {"R", "AP-IMMOBILI", 1}, {"R", "FR-IMMOBILI", 1},
          {"R", "UP-IMMOBILI", 2}}},

        {"farmer's land under a State-share rate: its line is all municipal",
         [](Scenario& s) {
             // For 12000 the exempt part is 6000 + 70 % of 6000 = 10200, so 1800 is taxed: 13.68,
             // or 6.84 per instalment. Although the rate is flagged for the State, the whole
             // amount stays municipal. Rounded, each half is 7 and the year 14.
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {"TERRENI AGRICOLI", 0.76, 0.76, std::nullopt, std::nullopt, true}});
             TuttoLAnno(s, {.catasto = "NCT", .categoria = "", .valore = 12000}, "TERRENI AGRICOLI - IAP/CD");
         },
         {{"0", "IMPOSTA", 13.68}, {"0", "IMPOSTA1", 6.84}, {"D:TERRENI AGRICOLI - IAP/CD", "ACCONTO-STATO", 0.0},
          {"R", "TA1-COMUNE_NR", 6.84}, {"R", "TA1-COMUNE", 7.0}, {"R", "TA1-STATO", 0.0}, {"R", "TOTALE1-STATO", 0.0}},
         {{"0", "IMPOSTA2", 6.84}, {"D:TERRENI AGRICOLI - IAP/CD", "SALDO-STATO", 0.0}, {"R", "TA2-COMUNE_NR", 6.84},
          {"R", "TA-COMUNE", 14.0}, {"R", "TA-STATO", 0.0}, {"R", "UP-COMUNE", 0.0}, {"R", "TOTALE-STATO", 0.0}}},

        {"missing default use is reported even when a use row covers the year",
         [](Scenario& s) {
             // No rate row for ALTRI FABBRICATI exists here, and the warning appears even though
             // both buildings have a use row. The unknown use is taxed at rate 0 and still gets
             // its detail line. The two messages belong to one warning, so the second line has no
             // dash.
             AggiungiComune({"ROMA"}, {{AP, 0.6, 0.6, 200.0, 200.0}});
             TuttoLAnno(s, {.categoria = "A/2"}, AP);
             TuttoLAnno(s, {.categoria = "A/2"}, "USO SCONOSCIUTO");
         },
         {},
         {{"1", "ALIQUOTA", 0.0}, {"D:USO SCONOSCIUTO", "TOTALE", 0.0}},
         "- Comune di ROMA, \"ALTRI FABBRICATI\": aliquota non presente in archivio\r\n"
         "Comune di ROMA, \"USO SCONOSCIUTO\": aliquota non presente in archivio"},

        {"simplified input",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             // These two properties have no rows for possession or use; the figures come from the
             // simple fields. A 50 % share gives two people for the deduction, so the tax is 360 -
             // 100 = 260. A share of 0 is read as full ownership, and the 50 % reduction halves
             // the base to 60000, taxed 636.
             s.immobile({.categoria = "A/1", .valore = 120000, .simpleInput = true, .simpleQuota = 50, .simpleTipo = AP});
             s.immobile({.valore = 120000, .simpleInput = true, .simpleQuota = 0, .simpleTipo = AF, .simpleRiduzionePerc = 50});
         },
         {{"0", "NUMEROTESTE1", 2}, {"0", "QUOTA12", 50.0}, {"1", "QUOTA1", 100.0}, {"1", "IMPOSTA", 636.0}},
         {{"0", "MODALITACALCOLO", "A"}, {"0", "NUMEROTESTE", 2}, {"0", "IMPOSTA", 260.0}, {"1", "RIDUZIONEPERC", 50.0},
          {"1", "IMPONIBILE", 60000.0}, {"1", "IMPOSTA", 636.0}}},

        {"cut days",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}});
             // A month counts when it is held for more than half of its days, or for exactly half
             // as with 15 February, which leaves 14 days of 28. From 16 March there are 16 days of
             // 31 and the month counts; from 17 March there are 15 and it does not.
             AggiungiProvenienza(s.immobile({}), 100, G(16, 3));
             AggiungiProvenienza(s.immobile({}), 100, G(17, 3));
             AggiungiProvenienza(s.immobile({}), 100, G(15, 2));
             AggiungiProvenienza(s.immobile({}), 100, G(16, 2));
             // The closing day is not counted: an end on 16 May leaves 15 days and loses the
             // month, an end on 17 May leaves 16 and keeps it.
             AggiungiProvenienza(s.immobile({}), 100, G(1, 1, 2010), G(16, 5));
             AggiungiProvenienza(s.immobile({}), 100, G(1, 1, 2010), G(17, 5));
             const qint64 doppio = s.immobile({});
             // Two periods overlap in March, so their shares add up to 100 % there and stay at 50
             // % in the months on either side.
             AggiungiProvenienza(doppio, 50, G(1, 1, 2010), G(31, 3));
             AggiungiProvenienza(doppio, 50, G(1, 3));
         },
         {},
         {{"0", "QUOTA3", 100.0}, {"1", "QUOTA3", QVariant()}, {"1", "QUOTA4", 100.0}, {"2", "QUOTA2", 100.0},
          {"3", "QUOTA2", QVariant()}, {"4", "QUOTA5", QVariant()}, {"4", "QUOTA4", 100.0}, {"5", "QUOTA5", 100.0},
          {"6", "QUOTA3", 100.0}, {"6", "QUOTA4", 50.0}, {"6", "QUOTA2", 50.0}}},

        {"farmer's land",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {"TERRENI AGRICOLI", 0.76, 0.76}, {"AREE FABBRICABILI", 1.06, 1.06}});
             // The flag on the property brings the rate to 0, unlike the farmer's description
             // alone, which leads to the brackets. The parcel without a use takes the farmer's
             // description by itself and is not counted; the one declared as building land keeps
             // that use and is counted under AF.
             TuttoLAnno(s, {.catasto = "NCT", .categoria = "", .valore = 20000, .terrenoImpAgricolo = true});
             TuttoLAnno(s, {.catasto = "NCT", .categoria = "", .valore = 20000, .terrenoImpAgricolo = true}, "AREE FABBRICABILI");
         },
         {},
         {{"0", "TIPO1", "TERRENI AGRICOLI - IAP/CD"}, {"0", "ALIQUOTA1", 0.0}, {"0", "IMPOSTA", 0.0}, {"1", "TIPO1", "AREE FABBRICABILI"},
          {"1", "ALIQUOTA1", 0.0}, {"R", "TA-IMMOBILI", QVariant()}, {"R", "AF-IMMOBILI", 1}}},

        {"unit joined to a dwelling",
         [](Scenario& s) {
             AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {AP, 0.6, 0.6, 200.0, 200.0}});
             // The first unit has no dwelling before it to be joined to, so its flag is cleared
             // and it is treated as the dwelling. The second keeps the flag and draws what the
             // first left of the deduction: 200 - 72 = 128, against a tax of 144.
             TuttoLAnno(s, {.categoria = "A/1", .valore = 12000, .porzioneAbPrinc = true}, AP);
             TuttoLAnno(s, {.categoria = "A/1", .valore = 24000, .porzioneAbPrinc = true}, AP);
         },
         {},
         {{"0", "PORZIONEABPRINC", false}, {"0", "DETRAZIONIUTILIZZATE", 72.0}, {"1", "PORZIONEABPRINC", true},
          {"1", "DETRAZIONIUTILIZZATE", 128.0}, {"1", "IMPOSTA", 16.0}}},
    };

    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Connections are closed before the new installation is made, so that a case starts on
        // tables of its own and finds no rows of the case before.
        db::Database::closeAll();
        InstallazioneProva prova;
        Scenario s;
        s.soggetto = AggiungiSoggetto("ROSSI");
        c.prepara(s);
        CalcoloIMU2021 calcolo(ArchivioDi(prova));
        calcolo.ImpostaSoggetto(s.soggetto);
        calcolo.CalcolaIMU2021(true);
        // The first list has to be checked here, between the passes, because the second pass
        // rewrites the same columns and summary rows.
        Verifica(s, c.acconto, std::string(c.nome) + " (acconto)");
        const QString avvisi = calcolo.CalcolaIMU2021(false);
        Verifica(s, c.saldo, std::string(c.nome) + " (saldo)");
        EXPECT_EQ(avvisi, QString::fromUtf8(c.avvisi)) << c.nome;
    }
}

// Farm land of a professional farmer: one base T over all the taxpayer's parcels, the
// exempt part by brackets, each parcel's tax times (T - E) / T.
TEST_F(CalcoloIMUTest, FarmLandReductionByBracket)
{
    // Bracket limits follow from the labels: 6000 + 70 % of 9500 = 12650 at 15500, + 50 % of 10000
    // = 17650 at 25500, + 25 % of 6500 = 19275 at 32000. For 30000 the exempt part is 17650 + 25 %
    // of 4500 = 18775, and 11225 x 0.76 % = 85.31. Two parcels of 12000 are taxed on a base of
    // 24000, so each owes 26.98 and not the 13.68 it would owe alone.
    const struct {
        const char* nome;
        std::vector<double> valori, imposte;
    } casi[] = {
        {"below 6000: all exempt", {4800}, {0.0}},
        {"6000 + 70 %", {12000}, {13.68}},
        {"12650 + 50 %", {24000}, {53.96}},
        {"17650 + 25 %", {30000}, {85.31}},
        {"19275 from 32000 on", {36000}, {127.11}},
        {"two parcels share the base", {12000, 12000}, {26.98, 26.98}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        db::Database::closeAll();
        InstallazioneProva prova;
        AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {"TERRENI AGRICOLI", 0.76, 0.76}});
        Scenario s;
        s.soggetto = AggiungiSoggetto("ROSSI");
        for (double v : c.valori)
            TuttoLAnno(s, {.catasto = "NCT", .categoria = "", .valore = v}, "TERRENI AGRICOLI - IAP/CD");
        CalcoloIMU2021 calcolo(ArchivioDi(prova));
        calcolo.ImpostaSoggetto(s.soggetto);
        // IMPOSTA holds the year's tax after either pass, and both rates are 0.76, so the same
        // expected figure serves for both.
        for (bool acconto : {true, false}) {
            calcolo.CalcolaIMU2021(acconto);
            for (size_t i = 0; i < c.imposte.size(); ++i)
                EXPECT_NEAR(Leggi(s, QString::number(i), "IMPOSTA").toDouble(), c.imposte[i], 1e-9) << i << " acconto " << acconto;
        }
    }
}

// ---- behaviour around the figures ----

class CalcoloIMUTabelleTest : public ::testing::Test {
protected:
    // The installation is a member and is therefore built before SetUp runs, so the helpers find
    // tables to write to. ROMA is added before MILANO, and a later test that looks up a rate by
    // description alone counts on that order.
    void SetUp() override
    {
        AggiungiComune({"ROMA"}, {{AF, 1.06, 1.06}, {"TERRENI AGRICOLI", 0.76, 0.76}});
        AggiungiComune({"MILANO"}, {{AF, 1.0, 1.0}});
        s.soggetto = AggiungiSoggetto("ROSSI");
    }
    double Imposta(int i, const char* campo = "IMPOSTA") { return Leggi(s, QString::number(i), campo).toDouble(); }

    InstallazioneProva inst;
    Scenario s;
};

// Seven odd properties share one taxpayer, so a failure on one would also spoil the others. Their
// numbers in the comments are the addresses used in the checks.
TEST_F(CalcoloIMUTabelleTest, BadDataGivesItsResultWithoutFailing)
{
    AggiungiComune({"SENZA ALIQUOTE"});
    TuttoLAnno(s, {.comune = ""});                      // 0: no municipality
    TuttoLAnno(s, {.comune = "SENZA ALIQUOTE"});        // 1: municipality without rates
    TuttoLAnno(s, {.comune = "INESISTENTE"});           // 2: municipality not in the table
    const qint64 rovescio = s.immobile({.valore = 120000}); // 3: period ending before it starts
    AggiungiProvenienza(rovescio, 100, G(1, 6), G(1, 3));
    const qint64 troppo = s.immobile({.valore = 120000}); // 4: shares over 100 %
    AggiungiProvenienza(troppo, 80, G(1, 1, 2010));
    AggiungiProvenienza(troppo, 80, G(1, 1, 2015));
    const qint64 strano = s.immobile({.catasto = "", .categoria = "", .valore = 0}); // 5: empty register and value
    AggiungiProvenienza(strano, 100);
    AggiungiUtilizzo(strano, "");
    TuttoLAnno(s, {.comune = "MILANO", .valore = 120000}, AF); // 6: reduction over 100 %
    {
        db::Table u;
        ApriTabella(u, DataPath, QString(), "UTILIZZO");
        // The use row of property 6 was the last one added, so last() lands on it. A use row added
        // between that call and this block would take the reduction in its place.
        u.last();
        u.edit();
        u["RIDUZIONEPERC"] = 150.0;
        u.post();
    }

    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    // Property 1 gives the first line and the empty use of property 5 the second. The empty
    // municipality and the unknown one give no message, and both passes must return the same text.
    const QString attesi = "- Comune di SENZA ALIQUOTE, \"ALTRI FABBRICATI\": aliquota non presente in archivio\r\n"
                           "Comune di ROMA, \"\": aliquota non presente in archivio";
    EXPECT_EQ(calcolo.CalcolaIMU2021(true).toStdString(), attesi.toStdString());
    EXPECT_EQ(Leggi(s, "3", "MODALITACALCOLO").toString(), "X");
    const QString avvisi = calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(avvisi.toStdString(), attesi.toStdString());
    EXPECT_EQ(Imposta(0), 0.0);
    EXPECT_EQ(Imposta(1), 0.0);
    EXPECT_EQ(Imposta(2), 0.0);
    EXPECT_EQ(Imposta(3), 0.0);
    // The reversed period is mode X after the first pass and M after the second, with a tax of
    // zero in the end.
    EXPECT_EQ(Leggi(s, "3", "MODALITACALCOLO").toString(), "M");
    EXPECT_DOUBLE_EQ(Leggi(s, "4", "QUOTA1").toDouble(), 160.0) << "shares are summed without a cap";
    // 120000 at 1.06 % is 1272, and a share of 160 % makes it 2035.20.
    EXPECT_DOUBLE_EQ(Imposta(4), 2035.2);
    EXPECT_EQ(Imposta(5), 0.0);
    // A reduction of 150 % turns the base into -60000, which at MILANO's 1 % gives -600. The
    // notice checked below speaks of 300, the half that falls in the balance.
    EXPECT_DOUBLE_EQ(Imposta(6), -600.0);
    EXPECT_EQ(Leggi(s, "R:", "AL-IMMOBILI").toInt(), 1) << "the row of the property without municipality";
    EXPECT_EQ(Leggi(s, "R:INESISTENTE", "AL-COMUNE").toDouble(), 0.0);
    EXPECT_EQ(Leggi(s, "R:MILANO", "AL2-COMUNE").toDouble(), 0.0);
    EXPECT_EQ(Leggi(s, "R:MILANO", "AVVISORIMBORSO").toString(), "* Importi da rimborsare:  € 300,00");
}

TEST_F(CalcoloIMUTabelleTest, FarmLandByLocation)
{
    // The third value of the municipality decides the exemption: 1 for the whole territory, 2 for
    // the favoured zone alone, where the parcel's terrenoZA decides. The fourth marks a minor
    // island. These municipalities have no rate for ALTRI FABBRICATI, and no warning is expected,
    // because land without a use row falls under TERRENI AGRICOLI.
    AggiungiComune({"DELIMITATO", 1, 1}, {{"TERRENI AGRICOLI", 0.76, 0.76}});
    AggiungiComune({"PARZIALE", 1, 2}, {{"TERRENI AGRICOLI", 0.76, 0.76}});
    AggiungiComune({"ISOLA", 1, 0, true}, {{"TERRENI AGRICOLI", 0.76, 0.76}});
    const ImmobileProva terreno{.catasto = "NCT", .categoria = "", .valore = 12000};
    auto in = [&](const char* comune, bool za) {
        ImmobileProva t = terreno;
        t.comune = comune;
        t.terrenoZA = za;
        return t;
    };
    TuttoLAnno(s, in("ROMA", false));                          // 0 taxed
    TuttoLAnno(s, in("DELIMITATO", false));                    // 1 exempt
    TuttoLAnno(s, in("PARZIALE", true));                       // 2 exempt (favoured zone)
    TuttoLAnno(s, in("PARZIALE", false));                      // 3 taxed
    TuttoLAnno(s, in("ISOLA", false), "TERRENI AGRICOLI");     // 4 exempt (minor island)
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    EXPECT_EQ(calcolo.CalcolaIMU2021(false), "");
    // Ordinary land has no bracket reduction: 12000 x 0.76 % = 91.20, which the summary rounds to
    // 91.
    EXPECT_DOUBLE_EQ(Imposta(0), 91.2);
    EXPECT_EQ(Imposta(1), 0.0);
    EXPECT_EQ(Imposta(2), 0.0);
    EXPECT_DOUBLE_EQ(Imposta(3), 91.2);
    EXPECT_EQ(Imposta(4), 0.0);
    EXPECT_EQ(Leggi(s, "R", "TA-IMMOBILI").toInt(), 1);
    EXPECT_TRUE(Leggi(s, "R:DELIMITATO", "TA-IMMOBILI").isNull()) << "an exempt parcel is not counted";
    EXPECT_EQ(Leggi(s, "R:PARZIALE", "TA-IMMOBILI").toInt(), 1);
    EXPECT_EQ(Leggi(s, "R:PARZIALE", "TA-COMUNE").toDouble(), 91.0);
}

TEST_F(CalcoloIMUTabelleTest, PropertiesNotToCountAreLeftOutOfTheCounts)
{
    // The excluded building still owes its 1272, so the municipality's total is 2 x 1272 = 2544
    // while the count stays at 1.
    TuttoLAnno(s, {.valore = 120000, .daNonConteggiare = true});
    TuttoLAnno(s, {.valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(Leggi(s, "R", "AL-IMMOBILI").toInt(), 1);
    EXPECT_EQ(Leggi(s, "R", "AL-COMUNE").toDouble(), 2544.0) << "its tax still counts";
}

TEST_F(CalcoloIMUTabelleTest, TwoMunicipalitiesTwoRowsEachWithItsLines)
{
    TuttoLAnno(s, {.comune = "ROMA", .valore = 120000});
    TuttoLAnno(s, {.comune = "MILANO", .valore = 120000});
    TuttoLAnno(s, {.comune = "ROMA", .valore = 120000}, AF);
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    calcolo.CalcolaIMU2021(false);

    db::Table& r = calcolo.Riepilogo();
    ASSERT_EQ(r.recordCount(), 2);
    r.first();
    // ROMA was entered first, yet MILANO comes first, so the rows follow the index and not the
    // order of the properties.
    EXPECT_EQ(r["COMUNE"].asString(), "MILANO") << "index order, positioned on the first row";
    EXPECT_EQ(r["AL-COMUNE"].asFloat(), 1200.0);
    r.next();
    EXPECT_EQ(r["AL-COMUNE"].asFloat(), 2544.0);
    EXPECT_EQ(r["AL-IMMOBILI"].asInteger(), 2);

    db::Table d;
    ApriTabella(d, "MEMORY", QString(), "DETTAGLIORIEPILOGO");
    int righe = 0;
    for (d.first(); !d.eof(); d.next()) {
        ++righe;
        // The range on the summary covers this taxpayer, so a detail line left without its summary
        // row fails here. Both municipalities have a single use, which is why a line's total must
        // equal AL-COMUNE. The two ROMA buildings share one line, although one has a use row and
        // the other gets the same use by default.
        ASSERT_TRUE(r.locate("IDUNICO", d["IDRIEPILOGO"].value()));
        EXPECT_DOUBLE_EQ(d["TOTALE"].asFloat(), r["AL-COMUNE"].asFloat()) << r["COMUNE"].asString().toStdString();
    }
    EXPECT_EQ(righe, 2);
}

TEST_F(CalcoloIMUTabelleTest, EachPassRebuildsOnlyThisTaxpayersRows)
{
    TuttoLAnno(s, {.valore = 120000});
    const qint64 altro = AggiungiSoggetto("BIANCHI");
    Scenario b;
    b.soggetto = altro;
    TuttoLAnno(b, {.valore = 60000});

    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(altro);
    calcolo.CalcolaIMU2021(true);
    calcolo.ImpostaSoggetto(s.soggetto);
    // Three rounds show that a pass replaces the taxpayer's rows: if it added to them, the counts
    // below would be higher than one row for each taxpayer.
    for (int i = 0; i < 3; ++i) {
        calcolo.CalcolaIMU2021(true);
        calcolo.CalcolaIMU2021(false);
    }
    // Freshly opened tables have no range, so they show both taxpayers. The calculator's own
    // summary table is limited to the current one and shows a single row.
    db::Table r, d;
    ApriTabella(r, "MEMORY", QString(), "RIEPILOGO");
    ApriTabella(d, "MEMORY", QString(), "DETTAGLIORIEPILOGO");
    EXPECT_EQ(r.recordCount(), 2);
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_EQ(Leggi(b, "R", "AL1-COMUNE").toDouble(), 318.0) << "the other taxpayer's acconto row stays";
    EXPECT_EQ(Leggi(s, "R", "AL-COMUNE").toDouble(), 1272.0);
    EXPECT_TRUE(calcolo.Riepilogo().hasRange());
    EXPECT_EQ(calcolo.Riepilogo().recordCount(), 1);
}

TEST_F(CalcoloIMUTabelleTest, LatePaymentHookRunsOnEveryCompletedRow)
{
    TuttoLAnno(s, {.comune = "ROMA", .valore = 120000});
    TuttoLAnno(s, {.comune = "MILANO", .valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    QStringList visti;
    RavvedimentoProva ravvedimento;
    // The calculator receives a pointer, so the hook object has to outlive the passes. Its action
    // can be set afterwards, since it runs during a pass.
    calcolo.ImpostaRavvedimento(&ravvedimento);
    ravvedimento.fai = [&](db::Table& riepilogo, qint64 id) {
        EXPECT_EQ(id, s.soggetto);
        visti << riepilogo["COMUNE"].asString();
        EXPECT_GT(riepilogo["AL1-COMUNE"].asFloat(), 0.0) << "amounts are complete";
        // The hook edits and posts the row it was given while the pass is still going on. The
        // values must survive to the end of the pass, and the post must not stop the walk to the
        // next municipality.
        riepilogo.edit();
        riepilogo["AL1-COMUNE_SANZINT"] = 1.5;
        riepilogo["AL1-COMUNE_SANZINT_CALCOLO"] = "calcolo";
        riepilogo.post();
    };
    calcolo.CalcolaIMU2021(true);
    EXPECT_EQ(visti, QStringList({"MILANO", "ROMA"}));
    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(visti.size(), 4);
    EXPECT_EQ(Leggi(s, "R", "AL1-COMUNE_SANZINT").toDouble(), 1.5);
    EXPECT_EQ(Leggi(s, "R", "AL1-COMUNE_SANZINT_CALCOLO").toString(), "calcolo");
    EXPECT_EQ(Leggi(s, "R", "AL2-COMUNE").toDouble(), 636.0);
}

TEST_F(CalcoloIMUTabelleTest, AnErrorLeavesTablesUsableAndTheArchiveAsItWas)
{
    TuttoLAnno(s, {.valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    RavvedimentoProva guasto;
    // The hook runs after the amounts are complete, so the exception comes late in the pass, when
    // there is work to undo. It has to reach the caller, and both databases must be out of their
    // transactions.
    guasto.fai = [](db::Table&, qint64) { throw ErroreDatabase("guasto"); };
    calcolo.ImpostaRavvedimento(&guasto);
    EXPECT_THROW(calcolo.CalcolaIMU2021(true), ErroreDatabase);
    EXPECT_FALSE(calcolo.Immobili().database()->inTransaction());
    EXPECT_FALSE(calcolo.Riepilogo().database()->inTransaction());
    // The column is null and not 0, as it was before the pass, and the summary row does not exist.
    // The same calculator must then work normally once the hook is removed.
    EXPECT_TRUE(Leggi(s, "0", "IMPOSTA1").isNull()) << "the failed pass wrote nothing";
    EXPECT_EQ(Leggi(s, "R", "AL1-COMUNE").toString(), "<riga mancante>");

    calcolo.ImpostaRavvedimento(nullptr);
    calcolo.CalcolaIMU2021(true);
    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(Leggi(s, "R", "AL2-COMUNE").toDouble(), 636.0);
}

// Makes the next commits of a connection fail, as a failing disk would at the final flush.
struct CommitFallito {
    // SQLite turns a commit into a rollback when this hook returns a value other than zero. A
    // connection has one commit hook at a time, so a second object on the same connection would
    // replace the first.
    explicit CommitFallito(sqlite3* h) : m_h(h) { sqlite3_commit_hook(m_h, [](void*) { return 1; }, nullptr); }
    // The hook is removed so that later commits succeed again. The connection is borrowed and must
    // still be open at this point.
    ~CommitFallito() { sqlite3_commit_hook(m_h, nullptr, nullptr); }
    sqlite3* m_h;
};

TEST_F(CalcoloIMUTabelleTest, AFailedCommitIsAnErrorAndLeavesTheArchiveAsItWas)
{
    TuttoLAnno(s, {.valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    // The first pass leaves a stored 0 here. That makes it possible to tell afterwards that the
    // old values came back and not the 636 of the failed pass.
    ASSERT_EQ(Imposta(0, "IMPOSTA2"), 0.0);
    {
        // The hook sits on the archive's connection alone, yet the summary rows must be undone
        // with it. The inner block removes the hook before the tables are read and the pass is
        // repeated.
        CommitFallito guasto(db::Database::forFolder(DataPath)->handle());
        EXPECT_ANY_THROW(calcolo.CalcolaIMU2021(false)) << "a pass whose writes are lost must not report success";
    }
    EXPECT_EQ(Imposta(0, "IMPOSTA2"), 0.0) << "the property rows of the failed pass are gone";
    EXPECT_EQ(Leggi(s, "R", "AL2-COMUNE").toDouble(), 0.0) << "and so are its summary rows: the first pass's stay";
    EXPECT_EQ(Leggi(s, "R", "AL1-COMUNE").toDouble(), 636.0);
    EXPECT_FALSE(calcolo.Immobili().database()->inTransaction());
    EXPECT_FALSE(calcolo.Riepilogo().database()->inTransaction());

    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(Imposta(0, "IMPOSTA2"), 636.0);
    EXPECT_EQ(Leggi(s, "R", "AL2-COMUNE").toDouble(), 636.0);
}

// Many taxpayers: both passes each, committed in blocks; a stop keeps what was committed,
// a failed block takes only its own taxpayers back.
TEST_F(CalcoloIMUTabelleTest, RunOverManyTaxpayersCommitsInBlocks)
{
    std::vector<Scenario> soggetti(5);
    std::vector<qint64> id;
    for (int i = 0; i < 5; ++i) {
        soggetti[size_t(i)].soggetto = AggiungiSoggetto(QStringLiteral("S%1").arg(i));
        // Values rise by 12000 for each taxpayer, so their results differ: the third has 36000,
        // which gives 381.60 a year and 190.80 per instalment.
        TuttoLAnno(soggetti[size_t(i)], {.valore = 12000.0 * (i + 1)});
        id.push_back(soggetti[size_t(i)].soggetto);
    }
    // IMPOSTA2 is null until a pass has been committed for the property, so it serves as the sign
    // that the taxpayer was computed.
    auto calcolato = [&](int i) { return !Leggi(soggetti[size_t(i)], "0", "IMPOSTA2").isNull(); };
    CalcoloIMU2021 calcolo(ArchivioDi(inst));

    // The callback gets the number of taxpayers done, and returning false stops the run. With
    // blocks of two, the stop after the third falls in the middle of a block, and that taxpayer's
    // results must still be saved.
    EXPECT_EQ(calcolo.CalcolaSoggetti(id, 2, [](int fatti) { return fatti < 3; }), 3) << "stopped after the third";
    EXPECT_TRUE(calcolato(0) && calcolato(1) && calcolato(2));
    EXPECT_FALSE(calcolato(3) || calcolato(4));
    EXPECT_DOUBLE_EQ(Leggi(soggetti[2], "0", "IMPOSTA2").toDouble(), 3 * 63.6);
    EXPECT_EQ(Leggi(soggetti[2], "R", "AL-COMUNE").toDouble(), 382.0);

    // the second block's commit fails: the first block stays, the rest is not computed
    CalcoloIMU2021 secondo(ArchivioDi(inst));
    // The optional lets the callback install the failure in the middle of the run and reset() take
    // it away before the results are read.
    std::optional<CommitFallito> guasto;
    EXPECT_ANY_THROW(secondo.CalcolaSoggetti({id[3], id[4], id[0]}, 1, [&](int fatti) {
        // The callback runs when a taxpayer has been computed but before the block is committed.
        // With blocks of one, setting the hook at 2 leaves the first block saved and makes the
        // second fail.
        if (fatti == 2) // before the second block commits
            guasto.emplace(db::Database::forFolder(DataPath)->handle());
        return true;
    }));
    guasto.reset();
    EXPECT_TRUE(calcolato(3));
    EXPECT_FALSE(calcolato(4));
    EXPECT_FALSE(secondo.Immobili().database()->inTransaction());
}

// The rates read are kept from pass to pass only while COMUNI and ALIQUOTE are unchanged.
TEST_F(CalcoloIMUTabelleTest, EditedRatesAreSeenByTheNextPass)
{
    TuttoLAnno(s, {.valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    calcolo.CalcolaIMU2021(false);
    ASSERT_EQ(Imposta(0), 1272.0);

    db::Table ali;
    ApriTabella(ali, SystemPath, QString(), "ALIQUOTE");
    // ROMA and MILANO both have a row with this description. The search stops at the first, which
    // is ROMA's because SetUp adds it first.
    ASSERT_TRUE(ali.locate("DESCRIZIONE", AF));
    ali.edit();
    ali["ALIQUOTA"] = 0.5;
    ali.post();
    calcolo.CalcolaIMU2021(false);
    // At 0.5 % the year is 600. The first instalment of 636 was already stored, so the balance
    // becomes -36 without running the first pass again.
    EXPECT_EQ(Imposta(0), 600.0) << "the year at the new 2021 rate";
    EXPECT_EQ(Imposta(0, "IMPOSTA2"), -36.0);

    db::Table comuni;
    ApriTabella(comuni, SystemPath, QString(), "COMUNI");
    ASSERT_TRUE(comuni.locate("COMUNE", "ROMA"));
    comuni.edit();
    // The ALIQUOTA of 0.5 is still in the table, but without the resolution it is ignored and the
    // 2020 rate of 1.06 gives 1272 again. This also shows that a change in COMUNI alone is enough
    // to have the rates read again.
    comuni["DELIBERA2021"] = 0;
    comuni.post();
    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(Imposta(0), 1272.0) << "without the 2021 resolution the 2020 rate holds";
}

TEST_F(CalcoloIMUTabelleTest, NoTaxpayerComputesNothing)
{
    TuttoLAnno(s, {.valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    // ImpostaSoggetto is left out on purpose here. The pass returns no warning, leaves the
    // property columns null and adds no summary row.
    EXPECT_EQ(calcolo.CalcolaIMU2021(true), "");
    EXPECT_TRUE(Leggi(s, "0", "IMPOSTA").isNull());
    db::Table r;
    ApriTabella(r, "MEMORY", QString(), "RIEPILOGO");
    EXPECT_TRUE(r.isEmpty());
}

TEST_F(CalcoloIMUTabelleTest, CallersTablesAreLeftWhereThePassesSayIt)
{
    TuttoLAnno(s, {.valore = 120000});
    TuttoLAnno(s, {.valore = 60000});
    db::Table immobili, riepilogo, dettaglio;
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    ApriTabella(immobili, DataPath, QString(), "IMMOBILI");
    immobili.setRange({s.soggetto}, {s.soggetto});
    // The cursor is put on the second property, so a pass that left it on the first record would
    // be noticed.
    immobili.last();
    const qint64 segno = immobili.bookmark();
    // The calculator works on these three tables instead of its own, so their cursor, ranges and
    // control state are visible to the caller. The summary tables have to be created before they
    // are handed over.
    CalcoloIMU2021 calcolo(ArchivioDi(inst), {&immobili, &riepilogo, &dettaglio});
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(immobili.bookmark(), segno) << "back on the record current before the pass";
    // The current record is the 60000 building, whose year is 636, and the caller sees the new
    // value without reopening the table. The summary adds both buildings: 1272 + 636 = 1908.
    EXPECT_EQ(immobili["IMPOSTA"].asFloat(), 636.0);
    EXPECT_EQ(riepilogo["AL-COMUNE"].asFloat(), 1908.0);
    EXPECT_TRUE(riepilogo.hasRange());
    EXPECT_EQ(riepilogo.recNo(), 1);
    EXPECT_FALSE(dettaglio.hasRange());
    EXPECT_FALSE(riepilogo.controlsDisabled());
    EXPECT_FALSE(immobili.controlsDisabled());
}

TEST_F(CalcoloIMUTabelleTest, SecondPassAloneReadsWhatTheColumnsHold)
{
    TuttoLAnno(s, {.valore = 120000});
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    // IMPOSTA1 is still empty, so nothing is subtracted and the whole year of 1272 falls in the
    // balance.
    calcolo.CalcolaIMU2021(false);
    EXPECT_EQ(Imposta(0), 1272.0);
    EXPECT_EQ(Imposta(0, "IMPOSTA2"), 1272.0) << "no first pass: no first instalment";
}

TEST_F(CalcoloIMUTabelleTest, PropertyLeftWithoutFirstHalfCarriesNothingStale)
{
    // first computed held all year and exempt from the first instalment...
    const qint64 id = s.immobile({.valore = 120000, .esenteAcconto = true});
    // The property has no possession row yet and counts as fully held all year, so the waived
    // first instalment is half of 1272.
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    calcolo.CalcolaIMU2021(false);
    ASSERT_EQ(Imposta(0, "IMPOSTAESENTE1"), 636.0);
    // ...then found to be held only from September
    AggiungiProvenienza(id, 100, G(1, 9));
    // The first round works on columns filled by the earlier computation, the second on columns
    // the first round has just cleared. Both must store a zero and not a null.
    for (int volta = 0; volta < 2; ++volta) {
        calcolo.CalcolaIMU2021(true);
        EXPECT_EQ(Leggi(s, "0", "DETRAZIONI1").toDouble(), 0.0);
        EXPECT_FALSE(Leggi(s, "0", "DETRAZIONI1").isNull()) << volta;
    }
    EXPECT_EQ(Leggi(s, "0", "MODALITACALCOLO").toString(), "X");
    // The exempt amount of 636 and the old balance belong to the earlier situation. Left in place,
    // they would enter the totals of a property that owes nothing for the first half.
    EXPECT_EQ(Imposta(0, "IMPOSTAESENTE1"), 0.0);
    EXPECT_EQ(Imposta(0, "IMPOSTA2"), 0.0);
    EXPECT_EQ(Leggi(s, "R", "TOTALE2").toDouble(), 0.0);
    calcolo.CalcolaIMU2021(false);
    // September to December make 4 x 106 = 424. The first instalment is still waived, but there is
    // none to waive, so the whole amount is balance.
    EXPECT_EQ(Imposta(0), 424.0);
    EXPECT_EQ(Imposta(0, "IMPOSTA2"), 424.0);
    EXPECT_EQ(Leggi(s, "R", "AL2-COMUNE").toDouble(), 424.0);
}

TEST_F(CalcoloIMUTabelleTest, FarmersLandExemptFromFirstInstalmentStaysExempt)
{
    // farm-land reduction with the first instalment waived
    TuttoLAnno(s, {.catasto = "NCT", .categoria = "", .valore = 20000, .esenteAcconto = true}, "TERRENI AGRICOLI - IAP/CD");
    CalcoloIMU2021 calcolo(ArchivioDi(inst));
    calcolo.ImpostaSoggetto(s.soggetto);
    calcolo.CalcolaIMU2021(true);
    EXPECT_EQ(Imposta(0, "IMPOSTA1"), 0.0);
    // The reduced tax on 20000 is 38.76, and the waived half takes away 19.38. The second pass
    // must arrive at the same year without asking for the waived half, and the summary rounds the
    // balance to 19.
    EXPECT_DOUBLE_EQ(Imposta(0), 19.38);
    calcolo.CalcolaIMU2021(false);
    EXPECT_DOUBLE_EQ(Imposta(0), 19.38);
    EXPECT_DOUBLE_EQ(Imposta(0, "IMPOSTA2"), 19.38);
    EXPECT_EQ(Leggi(s, "R", "TA1-COMUNE").toDouble(), 0.0);
    EXPECT_EQ(Leggi(s, "R", "TA2-COMUNE").toDouble(), 19.0);
}

} // namespace
