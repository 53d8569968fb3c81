/*
 * Checks the late-payment correction from its parts up to the tables. Parameterised cases fix the
 * sanction fraction by days of delay and the legal interest factor by period; further tests
 * combine the two into the amount and text of single items, using plain structs without a
 * database. The last group runs the same calculation on RIEPILOGO and RAVVOPE rows in a scratch
 * installation. There it also checks what a caller depends on: which row is found, which fields
 * are reset or kept, and in what state the cursors are left. Expected interest comes from Int(),
 * independently of the rate table under test.
 */
#include "tax/InteressiLegali.h"
#include "tax/Ravvedimento.h"

#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "tax/Riepilogo.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

QDate G(int giorno, int mese, int anno) { return QDate(anno, mese, giorno); }

// Interest of `giorni` days at `aliquota` percent a year on a 365-day year.
double Int(double aliquota, int giorni) { return aliquota / 100 * giorni / 365; }

// ---- sanction tiers ----

struct CasoSanzione {
    const char* nome;
    QDate scadenza;
    // Days from the due date to the correction; the test derives the correction date from them, so
    // the two cannot disagree.
    int giorni;
    // A fraction of the missing amount, not a percentage: 0.015 is 1.5 %.
    double attesa;
};

class SanzioneTest : public ::testing::TestWithParam<CasoSanzione> {};

TEST_P(SanzioneTest, FractionByDelayAndCorrectionDate)
{
    const auto& c = GetParam();
    // Passed along with the days because the correction date, not the due date, selects the values
    // before or after 01/01/2016.
    const QDate versamento = c.scadenza.addDays(c.giorni);
    EXPECT_DOUBLE_EQ(FrazioneSanzione(c.giorni, c.scadenza, versamento), c.attesa)
        << c.nome << " " << versamento.toString("dd/MM/yyyy").toStdString();
}

// The cases sit on both sides of each limit. Up to 14 days the fraction grows by 0.1 % a day, then
// it is fixed up to 30 days, 90 days, one year and two years. The year is as long as the calendar
// year of the due date: 366 days after 16/06/2020 still count as one year, but after 16/06/2021
// they do not. The last two cases share a due date and differ by one day, which halves the
// fraction from 3 % to 1.5 %.
INSTANTIATE_TEST_SUITE_P(
    Scaglioni, SanzioneTest,
    ::testing::Values(
        // corrected in 2021 (on or after 01/01/2016)
        CasoSanzione{"1 day", G(16, 6, 2021), 1, 0.001}, CasoSanzione{"14 days", G(16, 6, 2021), 14, 0.014},
        CasoSanzione{"15 days", G(16, 6, 2021), 15, 0.015}, CasoSanzione{"30 days", G(16, 6, 2021), 30, 0.015},
        CasoSanzione{"31 days", G(16, 6, 2021), 31, 0.0167}, CasoSanzione{"90 days", G(16, 6, 2021), 90, 0.0167},
        CasoSanzione{"91 days", G(16, 6, 2021), 91, 0.0375}, CasoSanzione{"365, common year", G(16, 6, 2021), 365, 0.0375},
        CasoSanzione{"366, common year", G(16, 6, 2021), 366, 0.0429},
        CasoSanzione{"two common years", G(16, 6, 2021), 730, 0.0429},
        CasoSanzione{"beyond two common years", G(16, 6, 2021), 731, 0.05},
        // due date in a leap year: the year has 366 days, the following one 365
        CasoSanzione{"366, leap year", G(16, 6, 2020), 366, 0.0375},
        CasoSanzione{"367, leap year", G(16, 6, 2020), 367, 0.0429},
        CasoSanzione{"leap plus common year", G(16, 6, 2020), 731, 0.0429},
        CasoSanzione{"beyond leap plus common", G(16, 6, 2020), 732, 0.05},
        // the year following the due date's is a leap year
        CasoSanzione{"common plus leap year", G(16, 6, 2019), 731, 0.0429},
        CasoSanzione{"beyond common plus leap", G(16, 6, 2019), 732, 0.05},
        // corrected before 01/01/2016: higher values up to 90 days, the same beyond
        CasoSanzione{"14 days before 2016", G(16, 6, 2015), 14, 0.028},
        CasoSanzione{"20 days before 2016", G(16, 6, 2015), 20, 0.03},
        CasoSanzione{"31 days before 2016", G(16, 6, 2015), 31, 0.0333},
        CasoSanzione{"91 days before 2016", G(16, 6, 2015), 91, 0.0375},
        CasoSanzione{"366 days before 2016", G(16, 6, 2014), 366, 0.0429},
        CasoSanzione{"beyond two years before 2016", G(16, 6, 2013), 731, 0.05},
        CasoSanzione{"corrected on 31/12/2015", G(16, 12, 2015), 15, 0.03},
        CasoSanzione{"corrected on 01/01/2016", G(16, 12, 2015), 16, 0.015}));

// ---- legal interest by day ----

struct CasoInteressi {
    const char* nome;
    QDate scadenza, versamento;
    // The factor by which the amount is multiplied, summed over the periods crossed.
    double atteso;
};

class InteressiLegaliTest : public ::testing::TestWithParam<CasoInteressi> {};

TEST_P(InteressiLegaliTest, DaysCountInTheirPeriod)
{
    const auto& c = GetParam();
    // The tolerance is absolute and leaves room for rounding in the sum alone. One day at 0.01 %
    // is about 2.7e-7, so a single day counted wrongly fails.
    EXPECT_NEAR(FattoreInteressiLegali(c.scadenza, c.versamento), c.atteso, 1e-15) << c.nome;
}

// The due date itself earns nothing and the payment day counts: from 16/12/2020 to 16/01/2021
// there are 15 days in December and 16 in January. The divisor stays 365 in leap years, so the
// whole of 2020 weighs 366/365 of its rate. Payment on or before the due date gives 0.
INSTANTIATE_TEST_SUITE_P(
    Periodi, InteressiLegaliTest,
    ::testing::Values(
        CasoInteressi{"no delay", G(16, 6, 2021), G(16, 6, 2021), 0},
        CasoInteressi{"correction before the due date", G(16, 6, 2021), G(1, 6, 2021), 0},
        CasoInteressi{"14 days of 2021", G(16, 6, 2021), G(30, 6, 2021), Int(0.01, 14)},
        // 15 days of 2020, 16 of 2021
        CasoInteressi{"across New Year", G(16, 12, 2020), G(16, 1, 2021), Int(0.05, 15) + Int(0.01, 16)},
        // 17/06..31/12/2019, the whole of 2020 (366 days over 365), 01/01..16/06/2021
        CasoInteressi{"three years", G(16, 6, 2019), G(16, 6, 2021), Int(0.8, 198) + Int(0.05, 366) + Int(0.01, 167)},
        CasoInteressi{"days before 2008 earn nothing", G(16, 12, 2007), G(10, 1, 2008), Int(3, 10)},
        CasoInteressi{"last day of a period", G(30, 12, 2009), G(1, 1, 2010), Int(3, 1) + Int(1, 1)},
        CasoInteressi{"period of two years", G(31, 12, 2011), G(31, 12, 2013), Int(2.5, 731)},
        // the rates published after 2021, 2024 a leap year
        CasoInteressi{"2021 balance paid in 2022", G(16, 12, 2021), G(15, 2, 2022), Int(0.01, 15) + Int(1.25, 46)},
        CasoInteressi{"every year from 2022 to 2026", G(31, 12, 2021), G(31, 12, 2026),
                      Int(1.25, 365) + Int(5, 365) + Int(2.5, 366) + Int(2, 365) + Int(1.6, 365)},
        CasoInteressi{"the last rate has no end", G(31, 12, 2025), G(31, 12, 2028), Int(1.6, 1096)}));

TEST(InteressiLegali, TableIsContiguousAndOpenOnlyAtTheEnd)
{
    // The loop stops one short of the end because it looks at pairs.
    for (size_t i = 0; i + 1 < TabellaInteressiLegali.size(); ++i) {
        const auto& p = TabellaInteressiLegali[i];
        const auto& q = TabellaInteressiLegali[i + 1];
        EXPECT_NE(p.fine.anno, 0) << i;
        // A period ends on the very date the next one starts. A gap would lose days of interest
        // without any error, and an overlap would count them twice.
        EXPECT_EQ(QDate(p.fine.anno, p.fine.mese, p.fine.giorno), QDate(q.inizio.anno, q.inizio.mese, q.inizio.giorno)) << i;
    }
    // Year 0 marks the period still running. The interest beyond the last start date depends on
    // it, as in the case that reaches 2028.
    EXPECT_EQ(TabellaInteressiLegali.back().fine.anno, 0);
}

// ---- items, paid amounts and texts ----

constexpr int AP = 0, TA_COMUNE = 2, TA_STATO = 3, UP_STATO = 9, BM = 10;

// Both due dates are the ordinary ones of 2021, so a test chooses the delay through the correction
// date alone. A municipal rate of 0 means that none is set.
DatiRavvedimento Dati(const QDate& versamento, double aliquotaComunale = 0)
{
    DatiRavvedimento d;
    d.dataRavvedimento = versamento;
    d.scadenze = {G(16, 6, 2021), G(16, 12, 2021)};
    d.aliquotaComunale = aliquotaComunale;
    return d;
}

// k is the instalment, 1 for the acconto and 2 for the saldo, while the array counts from 0. An
// item not set here keeps its default values.
void Voce(DatiRavvedimento& d, int k, int voce, double dovuto, double versato = 0, bool attiva = true)
{
    d.voci[size_t(k - 1)][size_t(voce)] = {dovuto, versato, attiva};
}

// Returns a reference into e, so the result must be kept alive and not be computed again while the
// reference is in use.
const EsitoVoce& Esito(const EsitoRavvedimento& e, int k, int voce) { return e.voci[size_t(k - 1)][size_t(voce)]; }

TEST(CalcolaRavvedimento, ExactTextAndAmountOfOneItem)
{
    auto d = Dati(G(30, 6, 2021)); // 14 days after the acconto
    Voce(d, 1, AP, 636);
    const auto e = CalcolaRavvedimento(d);
    const auto& v = Esito(e, 1, AP);
    ASSERT_TRUE(v.calcolata);
    EXPECT_DOUBLE_EQ(v.mancante, 636);
    EXPECT_DOUBLE_EQ(v.sanzione, 0.014);
    // 636 x 1.4 % is 8.904 and 14 days at 0.01 % add about 0.0024. The item keeps the unrounded
    // sum; two decimals appear only when it is written to the table.
    EXPECT_NEAR(v.sanzioniInteressi, 636 * 0.014 + 636 * Int(0.01, 14), 1e-12);
    // The interest factor is about 0.00038 %, which prints as 0,000% with three decimals. The text
    // is for reading, and the amount cannot be worked out again from it.
    EXPECT_EQ(v.calcolo, QString::fromUtf8(" € 636,00 x 1,40% + € 636,00 x 0,000% ="));
}

TEST(CalcolaRavvedimento, TextsUseThousandsSeparatorsAndThreeInterestDecimals)
{
    // 0.02 x 91 / 365 is 0.0049863, shown as 0,499%. The expected texts go through fromUtf8
    // because of the euro sign.
    EXPECT_EQ(TestoCalcoloRavvedimento(1234.5, 0.0375, 0.02 * 91 / 365),
              QString::fromUtf8(" € 1.234,50 x 3,75% + € 1.234,50 x 0,499% ="));
    EXPECT_EQ(TestoCalcoloRavvedimento(1.4, 0.0167, Int(0.01, 31)), QString::fromUtf8(" € 1,40 x 1,67% + € 1,40 x 0,001% ="));
    EXPECT_EQ(TestoCalcoloRavvedimento(1000000, 0.05, 0.1), QString::fromUtf8(" € 1.000.000,00 x 5,00% + € 1.000.000,00 x 10,000% ="));
}

TEST(CalcolaRavvedimento, MunicipalRateForMunicipalItemsLegalRatesForStateShares)
{
    // A municipal rate of 2 % against a legal rate of 0.01 % makes it plain which of the two an
    // item used.
    auto d = Dati(G(15, 9, 2021), 2); // 91 days after the acconto
    Voce(d, 1, TA_COMUNE, 500);
    Voce(d, 1, TA_STATO, 500);
    Voce(d, 1, UP_STATO, 500);
    Voce(d, 1, BM, 500);
    const auto e = CalcolaRavvedimento(d);
    EXPECT_NEAR(Esito(e, 1, TA_COMUNE).interesse, 0.02 * 91 / 365, 1e-15);
    // BM has no State share, so it follows the municipal rate like the municipal items.
    EXPECT_NEAR(Esito(e, 1, BM).interesse, 0.02 * 91 / 365, 1e-15);
    EXPECT_NEAR(Esito(e, 1, TA_STATO).interesse, Int(0.01, 91), 1e-15);
    EXPECT_NEAR(Esito(e, 1, UP_STATO).interesse, Int(0.01, 91), 1e-15);
    EXPECT_EQ(Esito(e, 1, TA_COMUNE).calcolo, QString::fromUtf8(" € 500,00 x 3,75% + € 500,00 x 0,499% ="));
    // The sanction is the same 3,75% as for the municipal share; the choice of rate affects the
    // interest alone.
    EXPECT_EQ(Esito(e, 1, TA_STATO).calcolo, QString::fromUtf8(" € 500,00 x 3,75% + € 500,00 x 0,002% ="));

    // without a municipal rate every item takes the legal rates
    d.aliquotaComunale = 0;
    const auto legali = CalcolaRavvedimento(d);
    EXPECT_NEAR(Esito(legali, 1, TA_COMUNE).interesse, Int(0.01, 91), 1e-15);
}

struct CasoVersato {
    const char* nome;
    double dovuto, versato;
    bool attiva;
    bool calcolata;
    // Compared only when calcolata is true; in the other cases the value is a filler.
    double mancante;
};

class VersatoTest : public ::testing::TestWithParam<CasoVersato> {};

TEST_P(VersatoTest, MissingAmountAndSkipRules)
{
    const auto& c = GetParam();
    auto d = Dati(G(1, 7, 2021)); // 15 days after the acconto
    Voce(d, 1, AP, c.dovuto, c.versato, c.attiva);
    const auto e = CalcolaRavvedimento(d);
    const auto& v = Esito(e, 1, AP);
    EXPECT_EQ(v.calcolata, c.calcolata) << c.nome;
    if (c.calcolata) {
        EXPECT_NEAR(v.mancante, c.mancante, 1e-9) << c.nome;
        EXPECT_NEAR(v.sanzioniInteressi, c.mancante * (0.015 + Int(0.01, 15)), 1e-9) << c.nome;
    } else {
        // A skipped item must report no amount and no text, so that a caller can tell it from one
        // corrected by a few cents.
        EXPECT_EQ(v.sanzioniInteressi, 0) << c.nome;
        EXPECT_TRUE(v.calcolo.isEmpty()) << c.nome;
    }
}

// What was paid is compared with the due amount rounded to whole euros: 100.40 is settled by 100,
// and 100.50 by 101. When something is missing it is measured from the exact amount. So 100 paid
// on 100.60 leaves 0.60, not 1, and 99 paid on 100.40 leaves 1.40.
INSTANTIATE_TEST_SUITE_P(
    Versamenti, VersatoTest,
    ::testing::Values(CasoVersato{"nothing paid", 100.40, 0, true, true, 100.40},
                      CasoVersato{"partly paid", 100.40, 99, true, true, 1.40},
                      CasoVersato{"paid the rounded amount", 100.40, 100, true, false, 0},
                      CasoVersato{"paid the rounded amount upwards", 100.50, 101, true, false, 0},
                      CasoVersato{"paid less than the amount rounded up", 100.60, 100, true, true, 0.60},
                      CasoVersato{"paid in full", 100.40, 100.40, true, false, 0},
                      CasoVersato{"paid more", 100.40, 150, true, false, 0},
                      CasoVersato{"flag off", 100.40, 0, false, false, 0},
                      CasoVersato{"nothing due", 0, 0, true, false, 0}));

TEST(CalcolaRavvedimento, EachInstalmentAgainstItsOwnDueDate)
{
    // 20/12/2021: 187 days after the acconto, 4 after the saldo
    auto d = Dati(G(20, 12, 2021));
    // Equal amounts in both instalments, so the different fractions can come from the due dates
    // alone: 187 days fall in the 3.75 % tier, and 4 days give 4 x 0.1 %.
    Voce(d, 1, AP, 100);
    Voce(d, 2, AP, 100);
    auto e = CalcolaRavvedimento(d);
    EXPECT_DOUBLE_EQ(Esito(e, 1, AP).sanzione, 0.0375);
    EXPECT_DOUBLE_EQ(Esito(e, 2, AP).sanzione, 0.004);
    EXPECT_NEAR(Esito(e, 2, AP).interesse, Int(0.01, 4), 1e-15);

    // a correction date not after a due date leaves that instalment alone
    for (const QDate& p : {G(16, 12, 2021), G(1, 12, 2021)}) {
        d.dataRavvedimento = p;
        // On 16/12 the saldo is exactly on time and on 01/12 it is early; both leave it
        // uncalculated. The acconto is long overdue on either date and is still corrected, so the
        // instalments are judged separately.
        e = CalcolaRavvedimento(d);
        EXPECT_TRUE(Esito(e, 1, AP).calcolata);
        EXPECT_FALSE(Esito(e, 2, AP).calcolata);
    }
    // no correction date: nothing
    d.dataRavvedimento = QDate();
    // An invalid date must not be turned into a number of days; both instalments are skipped.
    e = CalcolaRavvedimento(d);
    EXPECT_FALSE(Esito(e, 1, AP).calcolata);
    EXPECT_FALSE(Esito(e, 2, AP).calcolata);
}

TEST(CalcolaRavvedimento, CorrectionBefore2016AndInterestAcrossYears)
{
    DatiRavvedimento d;
    d.dataRavvedimento = G(5, 1, 2016); // 20 days after 16/12/2015
    d.scadenze = {G(16, 6, 2015), G(16, 12, 2015)};
    Voce(d, 2, AP, 1000);
    // The sanction follows the date of correction, while the interest is split by year. The 20
    // days give 1.5 % because the correction falls in 2016, but 15 of them earn the 2015 rate and
    // 5 the 2016 rate.
    auto e = CalcolaRavvedimento(d);
    EXPECT_DOUBLE_EQ(Esito(e, 2, AP).sanzione, 0.015);
    EXPECT_NEAR(Esito(e, 2, AP).interesse, Int(0.5, 15) + Int(0.2, 5), 1e-15);

    d.dataRavvedimento = G(31, 12, 2015); // 15 days, still in 2015
    // Five days earlier the delay is shorter and the sanction doubles, as the correction now falls
    // before 01/01/2016.
    e = CalcolaRavvedimento(d);
    EXPECT_DOUBLE_EQ(Esito(e, 2, AP).sanzione, 0.03);
    EXPECT_EQ(Esito(e, 2, AP).calcolo, QString::fromUtf8(" € 1.000,00 x 3,00% + € 1.000,00 x 0,021% ="));
}

TEST(CalcolaRavvedimento, BalancePaidInTheNextYearTakesThatYearsLegalRate)
{
    auto d = Dati(G(15, 2, 2022)); // 61 days after the saldo: 15 of 2021, 46 of 2022
    Voce(d, 2, AP, 288.96);
    const auto e = CalcolaRavvedimento(d);
    const auto& v = Esito(e, 2, AP);
    ASSERT_TRUE(v.calcolata);
    // 61 days lie in the tier from 31 to 90. The sanction has one value for the whole delay, and
    // only the interest is divided at New Year.
    EXPECT_DOUBLE_EQ(v.sanzione, 0.0167);
    EXPECT_NEAR(v.interesse, Int(0.01, 15) + Int(1.25, 46), 1e-15);
    EXPECT_NEAR(v.sanzioniInteressi, 288.96 * 0.0167 + 288.96 * (Int(0.01, 15) + Int(1.25, 46)), 1e-12);
    // 0.01 % over 15 days plus 1.25 % over 46 days is about 0.00158, nearly all of it from 2022.
    EXPECT_EQ(v.calcolo, QString::fromUtf8(" € 288,96 x 1,67% + € 288,96 x 0,158% ="));
}

TEST(CalcolaRavvedimento, StemsInProcessingOrder)
{
    // These stems are the beginnings of column names such as AP2_NR and AP2_SANZINT, so a change
    // here would make the engine read and write other columns. The position in the list is the
    // item number used by AP, TA_COMUNE and the other constants above.
    const QStringList attesi = {"AP2",       "FR2",       "TA2-COMUNE", "TA2-STATO", "AF2-COMUNE", "AF2-STATO",
                                "AL2-COMUNE", "AL2-STATO", "UP2-COMUNE", "UP2-STATO", "BM2-COMUNE"};
    for (int v = 0; v < NumeroVociRavvedimento; ++v) {
        EXPECT_EQ(StemVoceRavvedimento(2, v), attesi[v]);
        // The State share is told by the item number; this ties that rule to the ending of the
        // stem.
        EXPECT_EQ(VoceQuotaStatale(v), attesi[v].endsWith("-STATO"));
    }
}

// ---- on the tables ----

class RavvedimentoTabelleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The summary tables are created anew for each test, so no row passes from one to the
        // next.
        CreaTabelleRiepilogo(riepilogo, dettaglio);
        ApriTabella(ravvope, DataPath, QString(), "RAVVOPE");
    }

    void RigaRiepilogo(int id, const QString& comune, std::initializer_list<std::pair<const char*, QVariant>> valori)
    {
        // Columns not listed stay unassigned. After the post the cursor rests on the new row,
        // which some tests use without a locate.
        riepilogo.append();
        riepilogo["IDSOGGETTO"] = id;
        riepilogo["COMUNE"] = comune;
        for (const auto& [campo, valore] : valori)
            riepilogo[campo] = valore;
        riepilogo.post();
    }

    void RigaRavvope(int id, const QString& comune, std::initializer_list<std::pair<const char*, QVariant>> valori)
    {
        ravvope.append();
        ravvope["IDSOGGETTO"] = id;
        ravvope["COMUNE"] = comune;
        // Set in the helper because a row made by the program carries it as well, as the last test
        // checks.
        ravvope["STAMPACONSALDO"] = true;
        for (const auto& [campo, valore] : valori)
            ravvope[campo] = valore;
        ravvope.post();
    }

    // The value stored, as another cursor reads it.
    QVariant Salvato(const QString& comune, const QString& campo)
    {
        // A second cursor sees what has been posted and not the pending edits of riepilogo, which
        // is how the tests tell written from stored.
        db::Table altro;
        ApriTabella(altro, "MEMORY", QString(), "RIEPILOGO");
        EXPECT_TRUE(altro.locate("COMUNE", comune));
        return altro[campo].value();
    }

    // Declared before the tables so that it is built first and destroyed last; the cursors are
    // closed while their installation still exists.
    test::InstallazioneProva inst;
    db::Table riepilogo, dettaglio, ravvope;
};

TEST_F(RavvedimentoTabelleTest, NoRavvopeRowLeavesTheSummaryUntouched)
{
    // Old values are put in on purpose, so that a reset or a recalculation would be noticed.
    RigaRiepilogo(7, "ROMA", {{"AP1_NR", 100.0}, {"AP1_SANZINT", 5.0}, {"AP1_SANZINT_CALCOLO", "vecchio"}});
    RigaRavvope(8, "ROMA", {{"ACCONTO_DDIVER", G(1, 7, 2021)}, {"AP1_RAVVOPE", true}}); // another taxpayer
    ASSERT_TRUE(riepilogo.locate("COMUNE", "ROMA"));
    CalcolaRavvedimento(ravvope, riepilogo, 7, ScadenzaAccontoPredefinita(), ScadenzaSaldoPredefinita());
    // Still in Browse: without a row for this taxpayer and municipality the engine must not even
    // begin an edit, or the caller would later post a change nobody made.
    EXPECT_EQ(riepilogo.state(), db::TableState::Browse);
    EXPECT_DOUBLE_EQ(riepilogo["AP1_SANZINT"].asFloat(), 5.0);
    EXPECT_EQ(riepilogo["AP1_SANZINT_CALCOLO"].asString(), "vecchio");
}

TEST_F(RavvedimentoTabelleTest, WritesTheRowResetsTheRestKeepsSkippedTextsAndDoesNotPost)
{
    RigaRiepilogo(7, "MILANO", {{"AP1_NR", 200.0}});
    RigaRiepilogo(7, "ROMA",
                  {{"AP1_NR", 636.0},
                   {"FR1_NR", 50.0},
                   {"UP2-STATO_NR", 300.0},
                   {"FR1_SANZINT", 9.0},
                   {"FR1_SANZINT_CALCOLO", "testo precedente"},
                   {"BM2-COMUNE_SANZINT", 4.0}});
    RigaRavvope(7, "MILANO", {});
    RigaRavvope(7, "ROMA",
                {{"ACCONTO_DDIVER", G(30, 6, 2021)}, {"AP1_RAVVOPE", true}, {"FR1_RAVVOPE", false}, {"UP2-STATO_RAVVOPE", true}});
    // Placed on the wrong row on purpose. The engine has to search by taxpayer and municipality
    // and not trust where the cursor stands.
    ASSERT_TRUE(ravvope.locate("COMUNE", "MILANO")); // the engine finds its own row
    ASSERT_TRUE(riepilogo.locate("COMUNE", "ROMA"));

    CalcolaRavvedimento(ravvope, riepilogo, 7, ScadenzaAccontoPredefinita(), ScadenzaSaldoPredefinita());

    // The edit is left open for the caller, who may add further fields and must post or cancel it.
    EXPECT_EQ(riepilogo.state(), db::TableState::Edit);
    // The search moves the caller's cursor, and it stays on the row found.
    EXPECT_EQ(ravvope["COMUNE"].asString(), "ROMA");
    EXPECT_DOUBLE_EQ(riepilogo["AP1_SANZINT"].asFloat(), 8.91); // 8.904 + 0.0024, two decimals
    EXPECT_EQ(riepilogo["AP1_SANZINT_CALCOLO"].asString(), QString::fromUtf8(" € 636,00 x 1,40% + € 636,00 x 0,000% ="));
    // The flag is off, so the amount goes to 0 while the text below is kept. Zeroing comes first
    // for all items, which also clears BM2-COMUNE although its flag was never set.
    EXPECT_DOUBLE_EQ(riepilogo["FR1_SANZINT"].asFloat(), 0);
    EXPECT_EQ(riepilogo["FR1_SANZINT_CALCOLO"].asString(), "testo precedente");
    EXPECT_DOUBLE_EQ(riepilogo["UP2-STATO_SANZINT"].asFloat(), 0); // the saldo is not late yet
    EXPECT_DOUBLE_EQ(riepilogo["BM2-COMUNE_SANZINT"].asFloat(), 0);
    // pending, not posted
    EXPECT_DOUBLE_EQ(Salvato("ROMA", "FR1_SANZINT").toDouble(), 9.0);
    // Once posted, the second cursor sees the new amount, which shows that the earlier 9.0 was the
    // old stored value and not a failed calculation.
    riepilogo.post();
    EXPECT_DOUBLE_EQ(Salvato("ROMA", "AP1_SANZINT").toDouble(), 8.91);
}

TEST_F(RavvedimentoTabelleTest, PaidAmountsAndMunicipalRateComeFromTheRavvopeRow)
{
    RigaRiepilogo(7, "ROMA",
                  {{"AP1_NR", 100.40},
                   {"AP1_SANZINT", 3.0},
                   {"AP1_SANZINT_CALCOLO", "vecchio"},
                   {"FR1_NR", 100.40},
                   {"AL1-COMUNE_NR", 500.0},
                   {"AL1-STATO_NR", 500.0}});
    // 91 days after the acconto, municipal interest at 2 %
    RigaRavvope(7, "ROMA",
                {{"ACCONTO_DDIVER", G(15, 9, 2021)},
                 {"ACCONTO_ALIQUOTAINT_2014", 2.0},
                 {"AP1_IMPVER", 100.0},
                 {"AP1_RAVVOPE", true},
                 {"FR1_IMPVER", 99.0},
                 {"FR1_RAVVOPE", true},
                 {"AL1-COMUNE_RAVVOPE", true},
                 {"AL1-STATO_RAVVOPE", true}});
    // The engine works on the current row of riepilogo, so the test has to place it first.
    ASSERT_TRUE(riepilogo.locate("COMUNE", "ROMA"));

    CalcolaRavvedimento(ravvope, riepilogo, 7, ScadenzaAccontoPredefinita(), ScadenzaSaldoPredefinita());

    // paid the rounded amount: nothing to correct
    EXPECT_DOUBLE_EQ(riepilogo["AP1_SANZINT"].asFloat(), 0);
    // The amount was reset from 3.0 to 0, but the old text remains, since a text is written only
    // for an item that is corrected.
    EXPECT_EQ(riepilogo["AP1_SANZINT_CALCOLO"].asString(), "vecchio");
    // partly paid: the rest, with the municipal rate
    EXPECT_EQ(riepilogo["FR1_SANZINT_CALCOLO"].asString(), QString::fromUtf8(" € 1,40 x 3,75% + € 1,40 x 0,499% ="));
    // 1.40 x (3.75 % + 0.499 %) is 0.0595, rounded to 0.06.
    EXPECT_DOUBLE_EQ(riepilogo["FR1_SANZINT"].asFloat(), 0.06);
    EXPECT_EQ(riepilogo["AL1-COMUNE_SANZINT_CALCOLO"].asString(),
              QString::fromUtf8(" € 500,00 x 3,75% + € 500,00 x 0,499% ="));
    // 500 x 3.75 % is 18.75 and 500 x 0.49863 % is 2.493, together 21.243.
    EXPECT_DOUBLE_EQ(riepilogo["AL1-COMUNE_SANZINT"].asFloat(), 21.24);
    // the State share of the same instalment: legal rates
    EXPECT_EQ(riepilogo["AL1-STATO_SANZINT_CALCOLO"].asString(), QString::fromUtf8(" € 500,00 x 3,75% + € 500,00 x 0,002% ="));
    // The same 18.75 with 0.0125 of legal interest, 18.7625 in all. The distance from the
    // municipal share is the effect of the rate alone.
    EXPECT_DOUBLE_EQ(riepilogo["AL1-STATO_SANZINT"].asFloat(), 18.76);
}

TEST_F(RavvedimentoTabelleTest, WorksOnARowBeingInserted)
{
    RigaRavvope(7, "ROMA", {{"ACCONTO_DDIVER", G(1, 7, 2021)}, {"AP1_RAVVOPE", true}});
    // The row is left unposted, as when the program computes a summary line while still building
    // it.
    riepilogo.append();
    riepilogo["IDSOGGETTO"] = 7;
    riepilogo["COMUNE"] = "ROMA";
    riepilogo["AP1_NR"] = 100.0;
    CalcolaRavvedimento(ravvope, riepilogo, 7, ScadenzaAccontoPredefinita(), ScadenzaSaldoPredefinita());
    // Switching to Edit or posting here would break off the insertion; the engine has to write
    // into the pending row and leave the rest to the caller.
    EXPECT_EQ(riepilogo.state(), db::TableState::Insert);
    EXPECT_DOUBLE_EQ(riepilogo["AP1_SANZINT"].asFloat(), 1.5); // 1.5 % + 15 days at 0.01 %
    riepilogo.post();
}

TEST_F(RavvedimentoTabelleTest, RecomputationTakesTheDueDatesOfTheMunicipalityRow)
{
    // The amount is large enough for nothing but the text to matter: the interest decimals reveal
    // which due date was used.
    RigaRiepilogo(7, "ROMA", {{"AP1_NR", 1000.0}});
    RigaRavvope(7, "MILANO", {{"ACCONTO_DDISCA", G(1, 3, 2021)}});
    // ROMA: acconto moved to 30/06/2021, corrected 15 days later
    RigaRavvope(7, "ROMA", {{"ACCONTO_DDIVER", G(15, 7, 2021)}, {"ACCONTO_DDISCA", G(30, 6, 2021)}, {"AP1_RAVVOPE", true}});
    // With MILANO's due date of 01/03/2021 the delay would be 136 days and the sanction 3,75%, so
    // the text checked below proves that ROMA's row was read.
    ASSERT_TRUE(ravvope.locate("COMUNE", "MILANO"));
    int richiami = 0;
    const auto cambio = ravvope.onChange("ACCONTO_DDIVER", [&](db::Field) { ++richiami; });

    RicalcolaRavvedimento(ravvope, riepilogo, 7);

    // 15 days give 0.00041 %, shown as 0,000%. The default due date would mean 29 days and 0,001%,
    // with the same 1,50% sanction.
    EXPECT_EQ(riepilogo["AP1_SANZINT_CALCOLO"].asString(), QString::fromUtf8(" € 1.000,00 x 1,50% + € 1.000,00 x 0,000% ="));
    EXPECT_TRUE(ravvope.hasOnChange("ACCONTO_DDIVER")) << "handler attached again";
    // The handler is detached while the recomputation runs and put back at the end. If it stayed
    // active, a change made by the engine could start another recomputation.
    EXPECT_EQ(richiami, 0);

    // with no stored due date the default one counts
    riepilogo.post();
    // The summary was posted first because the recomputation left it in Edit. The ravvope cursor
    // is still on ROMA, so the edit reaches the right row.
    ravvope.edit();
    ravvope["ACCONTO_DDISCA"] = QVariant();
    ravvope.post();
    RicalcolaRavvedimento(ravvope, riepilogo, 7); // 29 days after 16/06/2021
    EXPECT_EQ(riepilogo["AP1_SANZINT_CALCOLO"].asString(), QString::fromUtf8(" € 1.000,00 x 1,50% + € 1.000,00 x 0,001% ="));
}

TEST_F(RavvedimentoTabelleTest, DueDatesEmptyOrNotPositiveMeanTheDefaults)
{
    EXPECT_EQ(ScadenzaRavvedimento(ravvope, 1), G(16, 6, 2021)); // no row at all
    // 30/12/1899 is day zero where dates are kept as serial numbers, so it is treated as no date
    // at all. The acconto has nothing stored in this row and falls back to its default as well.
    RigaRavvope(7, "ROMA", {{"SALDO_DDISCA", G(30, 12, 1899)}});
    EXPECT_EQ(ScadenzaRavvedimento(ravvope, 1), G(16, 6, 2021));
    EXPECT_EQ(ScadenzaRavvedimento(ravvope, 2), G(16, 12, 2021));
    ravvope.edit();
    ravvope["SALDO_DDISCA"] = G(10, 1, 2022);
    ravvope.post();
    // A stored date is taken as it is, even in the following year.
    EXPECT_EQ(ScadenzaRavvedimento(ravvope, 2), G(10, 1, 2022));
}

TEST_F(RavvedimentoTabelleTest, MissingRowIsAddedAndPostedOnce)
{
    int richiami = 0;
    const auto cambio = ravvope.onChange("ACCONTO_ALIQUOTAINT_2014", [&](db::Field) { ++richiami; });
    // True means that the row was missing and has been added; the cursor then stands on it.
    EXPECT_TRUE(AssicuraRigaRavvedimento(ravvope, 7, "ROMA"));
    // Browse shows that the row is already posted, so the caller has nothing left to complete.
    EXPECT_EQ(ravvope.state(), db::TableState::Browse);
    EXPECT_EQ(ravvope["IDSOGGETTO"].asInteger(), 7);
    EXPECT_TRUE(ravvope["STAMPACONSALDO"].asBoolean());
    EXPECT_DOUBLE_EQ(ravvope["ACCONTO_ALIQUOTAINT_2014"].asFloat(), 0);
    // The rate reads 0 in the new row, yet the handler did not run: filling in a row is not a
    // change made by the user and must not start a recalculation.
    EXPECT_EQ(richiami, 0);
    EXPECT_TRUE(ravvope.hasOnChange("ACCONTO_ALIQUOTAINT_2014"));

    // Moves the cursor off the ROMA row, so the next call has to find it again.
    RigaRavvope(7, "MILANO", {});
    EXPECT_FALSE(AssicuraRigaRavvedimento(ravvope, 7, "ROMA"));
    EXPECT_EQ(ravvope["COMUNE"].asString(), "ROMA");
    // One row for ROMA and one for MILANO: the second call found the existing row and added no
    // duplicate.
    EXPECT_EQ(ravvope.recordCount(), 2);
}

} // namespace
