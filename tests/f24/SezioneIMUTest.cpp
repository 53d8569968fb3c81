/*
 * Checks how the summary amounts of a taxpayer become the IMU lines of an F24 slip, and how those
 * lines become the values written into its boxes. Most tests on the lines build their input in
 * memory with Riga and Dati, call PreparaSezioneIMU and compare codes, flags and amounts, while a
 * callback answers the question about the minimum payment. The ValoriF24 tests start from finished
 * lines and follow CompilaPosizioni, which returns one slip per call and moves an index along the
 * lines. The last test reads the input from real tables through LeggiDatiSezioneIMU.
 */
#include "f24/SezioneIMU.h"

#include "core/Archivio.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "tax/Riepilogo.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::f24;

namespace {

// The names are the summary's field names, with "1" for the acconto, "2" for the saldo and no
// digit for the single payment. Names left out are not in the map at all.
RigaRiepilogoF24 Riga(const QString& comune, std::initializer_list<std::pair<const char*, double>> valori)
{
    RigaRiepilogoF24 r;
    r.comune = comune;
    for (const auto& [k, v] : valori)
        r.valori.insert(QString::fromLatin1(k), v);
    return r;
}

// Both municipalities get a minimum payment of 0, which leads to no question; a test that wants
// one sets versamentoMinimo itself. There is no late-payment row unless the test adds it to
// ravvope.
DatiSezioneIMU Dati(int tipo, std::vector<RigaRiepilogoF24> righe)
{
    DatiSezioneIMU d;
    d.tipo = tipo;
    d.riepilogo = std::move(righe);
    d.comuni.insert(QStringLiteral("ROMA"), {QStringLiteral("H501"), 0});
    d.comuni.insert(QStringLiteral("MILANO"), {QStringLiteral("F205"), 0});
    return d;
}

const ChiediMinimoF24 NessunaDomanda = [](const QString& t) -> bool {
    ADD_FAILURE() << "unexpected question: " << t.toStdString();
    return false;
};

// Keeps the order of the lines, so comparing this list also checks the sorting.
QStringList Codici(const SezioneIMU& s)
{
    QStringList c;
    for (const LineaIMU& l : s.linee)
        c << l.codiceComune + u'/' + l.codiceTributo;
    return c;
}

} // namespace

TEST(SezioneIMU, LinesOfEveryClassInKeyOrderWithFlagsPerInstalment)
{
    struct Caso {
        int tipo;
        const char* suffisso;
        bool acconto, saldo;
    };
    for (const Caso& c : {Caso{F24Acconto, "1", true, false}, Caso{F24Saldo, "2", false, true}, Caso{F24Unico, "", true, true}}) {
        SCOPED_TRACE(c.tipo);
        const QString n = QString::fromLatin1(c.suffisso);
        RigaRiepilogoF24 roma = Riga("ROMA", {{"AP-IMMOBILI", 1}, {"AL-IMMOBILI", 3}, {"BM-IMMOBILI", 2}});
        // Gives AP1 and AL1-COMUNE for the acconto, AP2 and AL2-COMUNE for the saldo, AP and
        // AL-COMUNE for the single payment. The property counts above have no digit and serve all
        // three.
        roma.valori.insert("AP" + n, 200.5);
        roma.valori.insert("DETABPRINC" + n, 100);
        roma.valori.insert("AL" + n + "-COMUNE", 300);
        roma.valori.insert("AL" + n + "-STATO", 150.25);
        roma.valori.insert("BM" + n + "-COMUNE", 40);
        // another instalment's amounts are not taken
        roma.valori.insert(c.tipo == F24Acconto ? "FR2" : "FR1", 99);
        RigaRiepilogoF24 milano = Riga("MILANO", {{"TA-IMMOBILI", 4}});
        milano.valori.insert("TA" + n + "-COMUNE", 12);
        const SezioneIMU s = PreparaSezioneIMU(Dati(c.tipo, {roma, milano}), NessunaDomanda);

        // Sorted by municipality code, then by tax code: F205 precedes H501 although ROMA was
        // passed first.
        EXPECT_EQ(Codici(s), (QStringList{"F205/3914", "H501/3912", "H501/3918", "H501/3919", "H501/3939"}));
        ASSERT_EQ(s.linee.size(), 5u);
        EXPECT_EQ(s.copie(), 2);
        for (const LineaIMU& l : s.linee) {
            EXPECT_EQ(l.acconto, c.acconto);
            EXPECT_EQ(l.saldo, c.saldo);
            EXPECT_FALSE(l.ravvedimento);
            EXPECT_EQ(l.anno, "2021");
            EXPECT_EQ(l.importoDebito, l.importo);
        }
        EXPECT_EQ(s.linee[0].numeroImmobili, 4);
        EXPECT_DOUBLE_EQ(s.linee[1].importo, 200.5);
        EXPECT_DOUBLE_EQ(s.linee[1].detrazione, 100);
        EXPECT_EQ(s.linee[2].numeroImmobili, 3);
        EXPECT_DOUBLE_EQ(s.linee[2].detrazione, 0);
        EXPECT_DOUBLE_EQ(s.linee[3].importo, 150.25);
        EXPECT_EQ(s.linee[4].numeroImmobili, 2);
        EXPECT_FALSE(s.quotaStataleBeniMerce);
    }
}

// Without an entry in comuni there is no code to print, so the row gives no line and the minimum
// is not asked about. With no lines copie() is -1, not 0.
TEST(SezioneIMU, EmptyOrUnknownMunicipalityGivesNoLineAndNoQuestion)
{
    const SezioneIMU s = PreparaSezioneIMU(
        Dati(F24Acconto, {Riga("", {{"AP1", 10}, {"TOTALE", 1}}), Riga("ATLANTIDE", {{"AP1", 10}, {"TOTALE", 1}})}),
        NessunaDomanda);
    EXPECT_TRUE(s.linee.empty());
    EXPECT_EQ(s.copie(), -1);
}

// The minimum is compared with TOTALE of the row, not with the single line. With AP1 6 and TOTALE
// 12 a minimum of 12 raises no question, though 6 is below it, and 12.01 does. A refusal leaves
// the line out.
TEST(SezioneIMU, MinimumPaymentQuestion)
{
    struct Caso {
        double minimo;
        bool risposta;
        bool chiede;
        size_t linee;
    };
    for (const Caso& c : {Caso{12.01, false, true, 0}, Caso{12.01, true, true, 1}, Caso{12, false, false, 1},
                          Caso{0, false, false, 1}}) {
        SCOPED_TRACE(c.minimo);
        DatiSezioneIMU d = Dati(F24Acconto, {Riga("ROMA", {{"AP1", 6}, {"TOTALE", 12}})});
        d.comuni["ROMA"].versamentoMinimo = c.minimo;
        QStringList domande;
        const SezioneIMU s = PreparaSezioneIMU(d, [&](const QString& t) {
            domande << t;
            return c.risposta;
        });
        EXPECT_EQ(domande.size(), c.chiede ? 1 : 0);
        EXPECT_EQ(s.linee.size(), c.linee);
    }
    EXPECT_EQ(TestoVersamentoMinimo("", "ROMA", 1234.5),
              QString::fromUtf8("Attenzione! L'importo dell'IMU è inferiore al minimo previsto dal comune di ROMA "
                                "(€ 1.234,50). Includerli ugualmente nella stampa?"));

    // silent runs name the taxpayer
    DatiSezioneIMU d = Dati(F24Saldo, {Riga("ROMA", {{"AP2", 6}, {"TOTALE", 5}})});
    // The total of 5 is below 10, and a silent run still asks; only the wording changes.
    d.comuni["ROMA"].versamentoMinimo = 10;
    d.silent = true;
    d.nomeSoggetto = "ROSSI MARIO";
    QString domanda;
    PreparaSezioneIMU(d, [&](const QString& t) {
        domanda = t;
        return true;
    });
    EXPECT_TRUE(domanda.startsWith(QString::fromUtf8("Attenzione! L'importo dell'IMU per ROSSI MARIO è inferiore")))
        << domanda.toStdString();
}

// The expected amounts work out as follows. Of 150.40 due, 50 is paid and 100.40 remains. Without
// arrotondaRavvedimento the remainder is rounded to 100 and the sanctions are added: 103.27. With
// it the rounding comes last: 100.40 + 3.27 = 103.67 gives 104.
TEST(SezioneIMU, LatePaymentAmountFromRemainingTaxAndSanctions)
{
    struct Caso {
        bool arrotonda;
        double atteso;
    };
    for (const Caso& c : {Caso{false, 103.27}, Caso{true, 104.00}}) {
        SCOPED_TRACE(c.arrotonda);
        DatiSezioneIMU d =
            Dati(F24Acconto, {Riga("ROMA", {{"AL1-COMUNE", 150}, {"AL1-COMUNE_NR", 150.40}, {"AL1-COMUNE_SANZINT", 3.27}})});
        d.arrotondaRavvedimento = c.arrotonda;
        RigaRavvOpeF24 rv;
        rv.versati.insert("AL1-COMUNE_IMPVER", 50);
        d.ravvope.insert("ROMA", rv);
        const SezioneIMU s = PreparaSezioneIMU(d, NessunaDomanda);
        ASSERT_EQ(s.linee.size(), 1u);
        EXPECT_NEAR(s.linee[0].importo, c.atteso, 1e-9);
        EXPECT_TRUE(s.linee[0].ravvedimento);
    }
    // the single payment never takes late amounts
    DatiSezioneIMU d = Dati(F24Unico, {Riga("ROMA", {{"AL-COMUNE", 300}, {"AL1-COMUNE_SANZINT", 3.27}})});
    d.ravvope.insert("ROMA", RigaRavvOpeF24{});
    const SezioneIMU s = PreparaSezioneIMU(d, NessunaDomanda);
    ASSERT_EQ(s.linee.size(), 1u);
    // A late-payment row is present, yet the plain 300 is taken and the 3.27 of the first
    // instalment is ignored.
    EXPECT_DOUBLE_EQ(s.linee[0].importo, 300);
    EXPECT_FALSE(s.linee[0].ravvedimento);
}

TEST(SezioneIMU, LateLinesOfZeroOrLessAreLeftOut)
{
    // paid more than due: the remaining amount is negative
    DatiSezioneIMU d = Dati(F24Acconto, {Riga("ROMA", {{"AP1", 100}, {"AP1_NR", 100}, {"AP1_SANZINT", 1},
                                                       {"FR1", 50}, {"FR1_NR", 50}, {"FR1_SANZINT", 0.4}})});
    RigaRavvOpeF24 rv;
    // 100 - 120 + 1 = -19, so the AP1 line is left out with either way of rounding.
    rv.versati.insert("AP1_IMPVER", 120);
    rv.versati.insert("FR1_IMPVER", 50.4); // -0.4 rounds to 0: 0.4 left, or nothing when the sum is rounded
    d.ravvope.insert("ROMA", rv);
    EXPECT_EQ(Codici(PreparaSezioneIMU(d, NessunaDomanda)), QStringList{"H501/3913"});
    d.arrotondaRavvedimento = true;
    EXPECT_TRUE(PreparaSezioneIMU(d, NessunaDomanda).linee.empty());
}

TEST(SezioneIMU, SaldoBringsTheLateAccontoPaidWithIt)
{
    // One saldo amount and two late acconto amounts in the same row. AL2-COMUNE has no _NR or
    // _SANZINT values and keeps its plain 200, even with a late-payment row for ROMA.
    RigaRiepilogoF24 r = Riga("ROMA", {{"AL2-COMUNE", 200}, {"AL1-COMUNE", 200}, {"AL1-COMUNE_NR", 200},
                                       {"AL1-COMUNE_SANZINT", 5.5}, {"AP1", 80}, {"AP1_NR", 80},
                                       {"AP1_SANZINT", 2}, {"DETABPRINC1", 100}, {"AL-IMMOBILI", 2}});
    RigaRavvOpeF24 rv;
    // stampaConSaldo lets the acconto lines in; dataVersamento decides whether they are marked as
    // late payment.
    rv.stampaConSaldo = true;
    rv.dataVersamento = true;
    DatiSezioneIMU d = Dati(F24Saldo, {r});
    d.ravvope.insert("ROMA", rv);
    SezioneIMU s = PreparaSezioneIMU(d, NessunaDomanda);
    ASSERT_EQ(Codici(s), (QStringList{"H501/3912", "H501/3918", "H501/3918"}));
    // the saldo line first (inserted first), then the late acconto
    EXPECT_TRUE(s.linee[1].saldo);
    EXPECT_FALSE(s.linee[1].acconto);
    EXPECT_DOUBLE_EQ(s.linee[1].importo, 200);
    EXPECT_TRUE(s.linee[2].acconto);
    EXPECT_FALSE(s.linee[2].saldo);
    EXPECT_TRUE(s.linee[2].ravvedimento);
    EXPECT_DOUBLE_EQ(s.linee[2].importo, 205.5);
    EXPECT_EQ(s.linee[2].anno, "2021");
    EXPECT_EQ(s.linee[2].numeroImmobili, 2);
    // nothing paid of AP1: its deduction goes with the line
    EXPECT_DOUBLE_EQ(s.linee[0].detrazione, 100);

    // without a payment date the line is not marked late; paid in part, no deduction
    d.ravvope["ROMA"].dataVersamento = false;
    d.ravvope["ROMA"].versati.insert("AP1_IMPVER", 10);
    s = PreparaSezioneIMU(d, NessunaDomanda);
    ASSERT_EQ(s.linee.size(), 3u);
    EXPECT_FALSE(s.linee[2].ravvedimento);
    EXPECT_DOUBLE_EQ(s.linee[0].detrazione, 0);
    // 80 - 10 + 2 = 72: the sanctions count even when the line is not marked late.
    EXPECT_DOUBLE_EQ(s.linee[0].importo, 72);

    // not paid with the saldo: no acconto line
    d.ravvope["ROMA"].stampaConSaldo = false;
    EXPECT_EQ(Codici(PreparaSezioneIMU(d, NessunaDomanda)), QStringList{"H501/3918"});
}

// The 5 of the State gives no line, and quotaStataleBeniMerce is how the caller learns of it.
TEST(SezioneIMU, StateShareOfGoodsForSaleIsLeftOutAndReported)
{
    const SezioneIMU s = PreparaSezioneIMU(Dati(F24Acconto, {Riga("ROMA", {{"BM1-COMUNE", 10}, {"BM1-STATO", 5}})}),
                                           NessunaDomanda);
    EXPECT_EQ(Codici(s), QStringList{"H501/3939"});
    EXPECT_TRUE(s.quotaStataleBeniMerce);
}

// Past years go through their own function, which takes the year of the acconto and that of the
// saldo, here 2019 and 2020, and can give both instalments in one section.
TEST(SezioneIMU, PastYearLatePaymentLines)
{
    const RigaRiepilogoF24 r = Riga("ROMA", {{"AP2", 90}, {"AP2_NR", 90.2}, {"AP2_SANZINT", 4}, {"DETABPRINC2", 50},
                                             {"AP1", 90}, {"AP1_NR", 90.2}, {"AP1_SANZINT", 6}, {"DETABPRINC1", 50},
                                             {"UP2-STATO", 30}, {"UP2-STATO_NR", 30.2}, {"UP2-STATO_SANZINT", 1.5},
                                             // without sanctions nothing is due late
                                             {"AL2-COMUNE", 70}, {"BM2-COMUNE_SANZINT", 3}});
    const ComuneF24 roma{"H501", 0};
    RigaRavvOpeF24 rv;
    // Affects the acconto line only: below, the saldo line is marked late all the same.
    rv.dataVersamento = false;

    SezioneIMU s = PreparaSezioneIMURavvOpe(r, &rv, &roma, 2019, 2020, false);
    // The two 3912 lines have equal codes, and the saldo one stands first. AL2-COMUNE has an
    // amount but no sanctions, BM2-COMUNE sanctions but no amount; neither gives a line.
    ASSERT_EQ(Codici(s), (QStringList{"H501/3912", "H501/3912", "H501/3925"}));
    EXPECT_EQ(s.linee[0].anno, "2020");
    EXPECT_TRUE(s.linee[0].saldo);
    EXPECT_TRUE(s.linee[0].ravvedimento);
    // 90.20 counts as 90 before the sanctions of 4 are added. In the same way AP1 gives 90 + 6 =
    // 96 and UP2-STATO 30 + 1.50 = 31.50.
    EXPECT_DOUBLE_EQ(s.linee[0].importo, 94);
    EXPECT_DOUBLE_EQ(s.linee[0].detrazione, 50);
    EXPECT_EQ(s.linee[1].anno, "2019");
    EXPECT_TRUE(s.linee[1].acconto);
    EXPECT_FALSE(s.linee[1].ravvedimento);
    EXPECT_DOUBLE_EQ(s.linee[1].importo, 96);
    EXPECT_DOUBLE_EQ(s.linee[1].detrazione, 50);
    EXPECT_DOUBLE_EQ(s.linee[2].importo, 31.5);

    // no late-payment row: the saldo lines take the amount, no acconto lines
    s = PreparaSezioneIMURavvOpe(r, nullptr, &roma, 2019, 2020, false);
    ASSERT_EQ(s.linee.size(), 2u);
    EXPECT_DOUBLE_EQ(s.linee[0].importo, 90);
    EXPECT_FALSE(s.linee[0].ravvedimento);
    EXPECT_TRUE(PreparaSezioneIMURavvOpe(r, &rv, nullptr, 2019, 2020, false).linee.empty());
}

// ---- Values of a slip ----

namespace {

// Complete data of a natural person, which the tests then change field by field. The IBAN is given
// with blanks and country letters; the slip must show the 25 characters from 60X on, without
// blanks.
AnagraficaF24 Persona()
{
    AnagraficaF24 a;
    a.delega = "BANCA";
    a.agenzia = "AG. 1";
    a.provincia = "RM";
    a.codiceFiscale = "RSSMRA80A01H501U";
    a.cognome = "ROSSI";
    a.nome = "MARIO";
    a.dataNascita = QDate(1980, 1, 5);
    a.sesso = "MASCHILE";
    a.luogoNascita = "ROMA";
    a.provinciaNascita = "RM";
    a.comuneDomicilio = "ROMA";
    a.provinciaDomicilio = "RM";
    a.indirizzoDomicilio = "VIA ROMA 1";
    a.iban = "IT 60 X054 2811 1010 0000 0123 456";
    return a;
}

LineaIMU Linea(const char* comune, const char* codice, double importo, double detrazione = 0)
{
    LineaIMU l;
    l.codiceComune = comune;
    l.codiceTributo = codice;
    l.importo = l.importoDebito = importo;
    l.detrazione = detrazione;
    l.acconto = true;
    l.numeroImmobili = 1;
    l.anno = "2021";
    return l;
}

// Counts the positions a sequence fills: a value with righe 0 takes one, any other takes as many
// as righe says. The sum is 153 for a slip with one line as for one with two, because blank values
// take up as many positions as filled ones.
int Righe(const ValoriModelloF24& v)
{
    int n = 0;
    for (const auto& x : v.valori)
        n += x.righe == 0 ? 1 : x.righe;
    return n;
}

} // namespace

TEST(ValoriF24, SequenceOfOneSlip)
{
    std::vector<LineaIMU> linee{Linea("H501", "3912", 200.5, 100), Linea("H501", "3918", 0.9999999)};
    linee[1].ravvedimento = true;
    // Goes in as the index of the first line to take and comes out as the index of the next one,
    // ready for the following slip.
    size_t prossima = 0;
    const ValoriModelloF24 v = CompilaPosizioni(Persona(), linee, prossima);
    EXPECT_EQ(prossima, 2u);
    // 71 values are 17 of heading, four groups of 11 and 10 of closing. In positions that is 55 +
    // 4 x 15 + 38 = 153.
    EXPECT_EQ(v.valori.size(), 71u);
    EXPECT_EQ(Righe(v), 153);
    using V = ValorePosizione;
    // The birth date becomes three values, and a value spread over several positions carries their
    // number. The last two are blank but keep their 16 and 2 positions.
    const std::vector<V> testa{{"BANCA", 0},    {"AG. 1", 0}, {"RM", 0},   {"RSSMRA80A01H501U", 16}, {"ROSSI", 0},
                               {"MARIO", 0},    {"05", 2},    {"01", 2},   {"1980", 4},              {"M", 0},
                               {"ROMA", 0},     {"RM", 2},    {"ROMA", 0}, {"RM", 2},                {"VIA ROMA 1", 0},
                               {QString(16, ' '), 16},        {"  ", 2}};
    EXPECT_EQ(std::vector<V>(v.valori.begin(), v.valori.begin() + 17), testa);
    const std::vector<V> prima{{"H501", 4}, {"", 0}, {"", 0}, {"X", 0},    {"", 0},   {"1", 0},
                               {"3912", 0}, {"0101", 0}, {"2021", 0}, {"200", 0}, {"50", 2}};
    EXPECT_EQ(std::vector<V>(v.valori.begin() + 17, v.valori.begin() + 28), prima);
    // 0.9999999 is one euro and no cents
    EXPECT_EQ(v.valori[28 + 1], (V{"X", 0}));
    EXPECT_EQ(v.valori[28 + 7], (V{"", 0}));
    EXPECT_EQ(v.valori[28 + 9], (V{"1", 0}));
    EXPECT_EQ(v.valori[28 + 10], (V{"00", 2}));
    // two empty groups
    const std::vector<V> vuoto{{"    ", 4}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
                               {"", 0},    {"", 0}, {"", 0}, {"", 0}, {"  ", 2}};
    EXPECT_EQ(std::vector<V>(v.valori.begin() + 39, v.valori.begin() + 50), vuoto);
    EXPECT_EQ(std::vector<V>(v.valori.begin() + 50, v.valori.begin() + 61), vuoto);
    // Deductions of 100.00, then the total of 201.50 three times, with the sign after the first.
    // The total is exact to the cent: 200.50 + 1.00, not 201.4999999.
    const std::vector<V> coda{{"100", 0}, {"00", 2}, {"201", 0}, {"50", 2}, {"+", 0}, {"201", 0},
                              {"50", 2},  {"201", 0}, {"50", 2}, {"60X0542811101000000123456", 25}};
    EXPECT_EQ(std::vector<V>(v.valori.begin() + 61, v.valori.end()), coda);
    EXPECT_DOUBLE_EQ(v.totale, 201.5);
    EXPECT_DOUBLE_EQ(v.detrazioni, 100);
}

// The same prossima goes through both calls. The first takes 10 + 11 + 12 + 13 = 46, the second
// starts at index 4 and takes 14.
TEST(ValoriF24, FiveLinesMakeTwoSlipsTheSecondWithOneLine)
{
    std::vector<LineaIMU> linee;
    for (int i = 0; i < 5; ++i)
        linee.push_back(Linea("H501", "3918", 10 + i));
    size_t prossima = 0;
    const ValoriModelloF24 a = CompilaPosizioni(Persona(), linee, prossima);
    EXPECT_DOUBLE_EQ(a.totale, 46);
    const ValoriModelloF24 b = CompilaPosizioni(Persona(), linee, prossima);
    EXPECT_EQ(prossima, 5u);
    EXPECT_DOUBLE_EQ(b.totale, 14);
    EXPECT_EQ(b.valori[17], (ValorePosizione{"H501", 4}));
    EXPECT_EQ(b.valori[28], (ValorePosizione{"    ", 4}));
    EXPECT_EQ(Righe(b), 153);
    // no deduction: empty euros and blank cents
    EXPECT_EQ(b.valori[61], (ValorePosizione{"", 0}));
    EXPECT_EQ(b.valori[62], (ValorePosizione{"  ", 2}));
}

TEST(ValoriF24, CompanyAndMissingDataBoxes)
{
    AnagraficaF24 a = Persona();
    // The personal data stay in the structure, but with persona false they must not reach the
    // slip. Name, birth date, sex and birthplace come out empty, the date parts with their 2, 2
    // and 4 blanks.
    a.persona = false;
    a.comuneDomicilio = "MILANO"; // the registered office, as read for a company
    a.provinciaDomicilio = "MI";
    std::vector<LineaIMU> linee{Linea("F205", "3930", 5)};
    size_t p = 0;
    ValoriModelloF24 v = CompilaPosizioni(a, linee, p);
    using V = ValorePosizione;
    EXPECT_EQ(v.valori[5], (V{"", 0}));
    EXPECT_EQ(v.valori[6], (V{"  ", 2}));
    EXPECT_EQ(v.valori[7], (V{"  ", 2}));
    EXPECT_EQ(v.valori[8], (V{"    ", 4}));
    EXPECT_EQ(v.valori[9], (V{"", 0}));
    EXPECT_EQ(v.valori[10], (V{"", 0}));
    EXPECT_EQ(v.valori[11], (V{"  ", 2}));
    EXPECT_EQ(v.valori[12], (V{"MILANO", 0}));
    EXPECT_EQ(v.valori[13], (V{"MI", 2}));

    // a person without birth date, without SESSO, a woman; fillable flags
    a = Persona();
    a.dataNascita = QDate();
    a.sesso = "";
    a.iban = "";
    // Back to the first line; after the call above the only line is already taken, and the group
    // would stay empty.
    p = 0;
    v = CompilaPosizioni(a, linee, p, SegniF24::Modificabile);
    EXPECT_EQ(v.valori[6], (V{"  ", 2}));
    EXPECT_EQ(v.valori[9], (V{"", 0}));
    // This is the acconto flag of the first group: Yes in a fillable slip, X otherwise.
    EXPECT_EQ(v.valori[17 + 3], (V{"Yes", 0}));
    EXPECT_EQ(v.valori.back(), (V{QString(25, ' '), 25}));
    a.sesso = "FEMMINILE";
    p = 0;
    EXPECT_EQ(CompilaPosizioni(a, linee, p).valori[9], (V{"F", 0}));
}

// Both functions get the unrounded amount and must round it to cents before splitting it.
// Otherwise 0.9999999, which is 1 and 00, would show 0 euros.
TEST(ValoriF24, EurosAndCents)
{
    struct Caso {
        double importo;
        const char* euro;
        const char* centesimi;
    };
    for (const Caso& c : {Caso{0.9999999, "1", "00"}, Caso{12.345, "12", "35"}, Caso{1234567.05, "1234567", "05"},
                          Caso{0, "0", "00"}, Caso{0.994, "0", "99"}}) {
        SCOPED_TRACE(c.importo);
        EXPECT_EQ(EuroF24(c.importo), c.euro);
        EXPECT_EQ(CentesimiF24(c.importo), c.centesimi);
    }
}

// The single payment has no deadline heading, and a true second argument takes it away from the
// saldo too. The title of the acconto is also the file name its PDF gets when the run is not
// silent.
TEST(ValoriF24, HeadingsAndTitles)
{
    EXPECT_EQ(IntestazioneF24(F24Acconto, false), "SCADENZA DEL 16 GIUGNO 2021");
    EXPECT_EQ(IntestazioneF24(F24Saldo, false), "SCADENZA DEL 16 DICEMBRE 2021");
    EXPECT_EQ(IntestazioneF24(F24Unico, false), "");
    EXPECT_EQ(IntestazioneF24(F24Saldo, true), "");
    EXPECT_EQ(TitoloF24(F24Acconto), "F24 - ACCONTO 2021");
    EXPECT_EQ(TitoloF24(F24Saldo), "F24 - SALDO 2021");
    EXPECT_EQ(TitoloF24(F24Unico), "F24 - VERSAMENTO UNICO 2021");
}

// ---- From the tables ----

TEST(SezioneIMU, ReadsTheTaxpayersRowsFromTheTables)
{
    test::InstallazioneProva inst;
    db::Table comuni, ravvope, riepilogo, dettaglio;
    inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
    comuni.append();
    comuni["COMUNE"] = "ROMA";
    comuni["CODICE"] = "H501";
    comuni["VERSAMENTOMINIMO"] = 2.0;
    comuni.post();
    inst.archivio.apri(ravvope, Cartella::Dati, "RAVVOPE");
    ravvope.append();
    ravvope["IDSOGGETTO"] = 7;
    ravvope["COMUNE"] = "ROMA";
    // No payment date is written to this row, hence the false dataVersamento further down.
    ravvope["STAMPACONSALDO"] = true;
    ravvope["AP1_IMPVER"] = 3.5;
    ravvope.post();
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    // Three rows, of which two must be read: the second belongs to taxpayer 8. The amount of 10 x
    // id tells them apart, 70 for 7 and 80 for 8.
    for (const auto& [id, comune] : {std::pair{7, "ROMA"}, std::pair{8, "ROMA"}, std::pair{7, "ATLANTIDE"}}) {
        riepilogo.append();
        riepilogo["IDSOGGETTO"] = id;
        riepilogo["COMUNE"] = comune;
        riepilogo["AP1"] = 10.0 * id;
        riepilogo["AP-IMMOBILI"] = 1;
        riepilogo.post();
    }
    // ATLANTIDE has no row in COMUNI. It stays among the summary rows read here and is missing
    // from comuni, which is what later makes PreparaSezioneIMU give no line for it.
    const DatiSezioneIMU d = LeggiDatiSezioneIMU(riepilogo, ravvope, comuni, 7, F24Acconto, true);
    EXPECT_EQ(d.tipo, F24Acconto);
    EXPECT_TRUE(d.arrotondaRavvedimento);
    ASSERT_EQ(d.riepilogo.size(), 2u);
    // Searched by name, so the test does not depend on the order in which the rows are read.
    const auto roma = std::find_if(d.riepilogo.begin(), d.riepilogo.end(), [](const auto& r) { return r.comune == "ROMA"; });
    ASSERT_NE(roma, d.riepilogo.end());
    EXPECT_DOUBLE_EQ(roma->valore("AP1"), 70);
    EXPECT_DOUBLE_EQ(roma->valore("AP-IMMOBILI"), 1);
    EXPECT_EQ(d.comuni.size(), 1);
    EXPECT_EQ(d.comuni["ROMA"].codice, "H501");
    EXPECT_DOUBLE_EQ(d.comuni["ROMA"].versamentoMinimo, 2);
    ASSERT_TRUE(d.ravvope.contains("ROMA"));
    EXPECT_TRUE(d.ravvope["ROMA"].stampaConSaldo);
    EXPECT_FALSE(d.ravvope["ROMA"].dataVersamento);
    EXPECT_DOUBLE_EQ(d.ravvope["ROMA"].versato("AP1"), 3.5);
    EliminaTabelleRiepilogo(riepilogo, dettaglio);
}
