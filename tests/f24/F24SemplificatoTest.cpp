/*
 * Follows a simplified F24 slip from its IMU lines to the flat list of values that gets printed.
 * RigheDaSezioneIMU makes the rows, CompletaRigheF24 brings computed and remembered rows to
 * exactly ten, and CompilaPosizioniSemplificato turns those ten into values matched to the model's
 * table purely by position. RigheDaRicordareF24 picks the rows worth storing, and ScriviTributiF24
 * and LeggiTributiF24 keep them by taxpayer and instalment. Counts matter throughout, because a
 * value that takes one row too many shifts everything after it.
 */
#include "f24/F24Semplificato.h"

#include "support/Installazione.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::f24;

namespace {

RigaF24 Riga(const char* sezione, const char* codice, double debito, double credito = 0)
{
    RigaF24 r;
    r.sezione = sezione;
    r.codTrib = codice;
    r.importoDebito = debito;
    r.importiCredito = credito;
    return r;
}

std::vector<RigaF24> Righe(int n, const char* codice)
{
    std::vector<RigaF24> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Riga("EL", codice, 10 + i));
    return v;
}

// A count of 0 marks a value that fills a single row, any other count the cells it is spread over:
// {"ROSSI", 0} adds 1 and {"1975", 4} adds 4.
int ContaRighe(const std::vector<ValorePosizione>& v)
{
    int n = 0;
    for (const auto& x : v)
        n += x.righe == 0 ? 1 : x.righe;
    return n;
}

} // namespace

TEST(F24Semplificato, RowsFromTheIMULinesKeepTheirBuildingOrder)
{
    SezioneIMU s;
    LineaIMU a;
    a.idUnico = 2;
    a.codiceComune = "H501";
    a.codiceTributo = "3918";
    a.importo = 50;
    a.saldo = true;
    a.numeroImmobili = 2;
    a.anno = "2021";
    LineaIMU b = a;
    // The line stored second gets the lower idUnico and the lower tax code and is expected first,
    // so the rows do not simply follow the order of linee.
    b.idUnico = 1;
    b.codiceComune = "M082";
    b.codiceTributo = "3912";
    b.detrazione = 200;
    b.ravvedimento = true;
    s.linee = {a, b};
    const std::vector<RigaF24> r = RigheDaSezioneIMU(s);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].codTrib, "3912");
    EXPECT_EQ(r[0].codEnte, "M082");
    EXPECT_EQ(r[0].sezione, "EL");
    EXPECT_EQ(r[0].rateazione, "0101");
    EXPECT_TRUE(r[0].ravv);
    EXPECT_DOUBLE_EQ(r[0].detrazione, 200);
    EXPECT_EQ(r[1].rateazione, "");
    EXPECT_DOUBLE_EQ(r[1].importoDebito, 50);
    EXPECT_EQ(r[1].numImmob, 2);
    EXPECT_TRUE(r[1].saldo);
    EXPECT_EQ(r[1].annoRif, "2021");
}

TEST(F24Semplificato, TenRowsComputedThenRememberedThenEmpty)
{
    struct Caso {
        int calcolate, ricordate;
        bool troppe;
        int nTributi, escluse;
    };
    // Computed rows take the ten places first. With 8+4, two remembered rows fit and two go to
    // escluse; with 11+3 one computed row is cut and all three remembered ones are excluded. A cut
    // computed row sets troppe but is not listed in escluse, as 12+0 shows.
    for (const Caso& c : {Caso{3, 2, false, 3, 0}, Caso{12, 0, true, 10, 0}, Caso{8, 4, true, 8, 2}, Caso{10, 0, false, 10, 0},
                          Caso{11, 3, true, 10, 3}}) {
        SCOPED_TRACE(testing::Message() << c.calcolate << "+" << c.ricordate);
        const RigheModelloSemplificato m = CompletaRigheF24(Righe(c.calcolate, "3918"), Righe(c.ricordate, "1001"));
        ASSERT_EQ(m.righe.size(), 10u);
        EXPECT_EQ(m.troppe, c.troppe);
        EXPECT_EQ(m.nTributiIMU, c.nTributi);
        EXPECT_EQ(int(m.escluse.size()), c.escluse);
        // nothing remembered is lost: what shows beyond the computed rows and what did not fit
        EXPECT_EQ(int(RigheDaRicordareF24(m).size()), c.ricordate);
    }
    const RigheModelloSemplificato m = CompletaRigheF24(Righe(3, "3918"), Righe(2, "1001"));
    EXPECT_EQ(m.righe[2].codTrib, "3918");
    EXPECT_EQ(m.righe[3].codTrib, "1001");
    EXPECT_EQ(m.righe[5], RigaF24{});
}

TEST(F24Semplificato, RowsToRememberAreTheAddedOnesWithASection)
{
    RigheModelloSemplificato m = CompletaRigheF24(Righe(2, "3918"), {Riga("ER", "1001", 5)});
    m.righe[0].importoDebito = 999; // edits of computed rows are not kept
    // Row 3 is left empty on purpose: a gap between added rows is skipped and does not end the
    // search.
    m.righe[4] = Riga("RG", "3801", 7);
    m.righe[5] = Riga("", "9999", 3); // no section: not a line
    const std::vector<RigaF24> r = RigheDaRicordareF24(m);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].codTrib, "1001");
    EXPECT_EQ(r[1].codTrib, "3801");
}

TEST(F24Semplificato, BalanceAndItsText)
{
    EXPECT_DOUBLE_EQ(SaldoFinaleF24({Riga("EL", "3918", 100), Riga("ER", "1001", 0, 30.5)}), 69.5);
    EXPECT_EQ(TestoSaldoFinaleF24(1234.5), "1.234,50 ");
    EXPECT_TRUE(TestoSaldoFinaleF24(SaldoFinaleF24({Riga("EL", "3918", 100, 150)})).contains('-'));
    EXPECT_EQ(ParteInteraF24(1234.56), "1.234");
    EXPECT_EQ(DecimaliF24(1234.56), "56");
    // The amount is rounded to cents before it is split, so 0.999 becomes 1.00 and gives "1" and
    // "00". Both functions must round alike or the two halves would disagree.
    EXPECT_EQ(ParteInteraF24(0.999), "1");
    EXPECT_EQ(DecimaliF24(0.999), "00");
}

TEST(F24Semplificato, ValuesOfThePageTwoCopiesThenTheIban)
{
    AnagraficaF24 a;
    a.cognome = "ROSSI";
    a.nome = "ANNA";
    a.dataNascita = QDate(1975, 11, 3);
    a.sesso = "FEMMINILE";
    a.iban = "IT60X0542811101000000123456";
    std::vector<RigaF24> righe = CompletaRigheF24({Riga("EL", "3918", 1234.56)}, {Riga("ER", "1001", 0, 34.56)}).righe;
    righe[0].codEnte = "H501";
    righe[0].acconto = true;
    righe[0].numImmob = 0;
    bool almenoUno = false;
    const std::vector<ValorePosizione> v = CompilaPosizioniSemplificato(a, righe, almenoUno);
    EXPECT_TRUE(almenoUno);
    // 284 rows per copy, then 25 IBAN cells
    EXPECT_EQ(ContaRighe(v), 2 * 284 + 25);
    using V = ValorePosizione;
    const std::vector<V> testa{{"", 0},    {"", 0},    {"", 0},    {QString(16, ' '), 16}, {"ROSSI", 0}, {"ANNA", 0},
                               {"03", 2},  {"11", 2},  {"1975", 4}, {"F", 0},              {"", 0},      {"  ", 2},
                               {QString(16, ' '), 16}, {"  ", 2}};
    EXPECT_EQ(std::vector<V>(v.begin(), v.begin() + 14), testa);
    // A present amount is sent as two values, whole part and two decimal cells, a missing one as a
    // single value of three blanks. Both take three rows, so debit and credit stay aligned. The
    // zero numImmob comes out empty, not as "0".
    const std::vector<V> prima{{"EL", 2}, {"3918", 0}, {"H501", 4}, {"", 0},     {"", 0},  {"X", 0}, {"", 0},
                               {"", 0},   {"", 0},     {"", 0},     {"   ", 3}, {"1.234", 0}, {"56", 2}, {"   ", 3}};
    EXPECT_EQ(std::vector<V>(v.begin() + 14, v.begin() + 28), prima);
    const std::vector<V> seconda{{"ER", 2}, {"1001", 0}, {"    ", 4}, {"", 0}, {"", 0}, {"", 0},     {"", 0},
                                 {"", 0},   {"", 0},     {"", 0},     {"   ", 3}, {"   ", 3}, {"34", 0}, {"56", 2}};
    EXPECT_EQ(std::vector<V>(v.begin() + 28, v.begin() + 42), seconda);
    // The IBAN is one extra value at the end, so the size is odd and the integer division drops
    // it: copia is the index where the second copy starts.
    const size_t copia = v.size() / 2; // both copies have as many values
    EXPECT_EQ(v[copia - 2], (V{"1.200", 0}));
    EXPECT_EQ(v[copia - 1], (V{"00", 2}));
    EXPECT_EQ(v[copia + 4], (V{"ROSSI", 0}));
    EXPECT_EQ(v.back(), (V{"60X0542811101000000123456", 25}));

    // nothing to pay
    almenoUno = false;
    // almenoUno was reset above, so the true left by the first call cannot decide this result.
    CompilaPosizioniSemplificato(a, CompletaRigheF24({}, {}).righe, almenoUno);
    EXPECT_FALSE(almenoUno);
}

TEST(F24Semplificato, MinimumPaymentQuestionOfTheSimplifiedSlip)
{
    DatiSezioneIMU d;
    d.tipo = F24Acconto;
    d.semplificato = true;
    d.silent = true;
    d.nomeSoggetto = "ROSSI";
    d.comuni.insert("ROMA", {"H501", 20});
    RigaRiepilogoF24 r;
    r.comune = "ROMA";
    // Both amounts lie below the 20 euro set for ROMA, which triggers the question even though
    // silent is set.
    r.valori = {{"AP1", 5}, {"TOTALE", 10}};
    d.riepilogo = {r};
    QString domanda;
    PreparaSezioneIMU(d, [&](const QString& t) {
        domanda = t;
        return false;
    });
    EXPECT_EQ(domanda, QString::fromUtf8("Attenzione! L'importo dell'IMU è inferiore al minimo previsto dal comune di ROMA "
                                         "(€ 20,00). Includerlo ugualmente nella stampa?"));
}

TEST(F24Semplificato, RememberedRowsPerTaxpayerAndInstalment)
{
    test::InstallazioneProva inst;
    const std::vector<RigaF24> acconto{Riga("ER", "1001", 12.5, 2), Riga("RG", "3801", 7)};
    ScriviTributiF24(inst.archivio, 5, F24Acconto, acconto);
    // The second argument turns the key of taxpayer 5 into -5, a separate set of rows that is read
    // back below under that number.
    ScriviTributiF24(inst.archivio, SoggettoTributiF24(5, true), F24Acconto, {Riga("EL", "3918", 1)});
    ScriviTributiF24(inst.archivio, 6, F24Acconto, {Riga("EL", "3914", 2)});
    EXPECT_EQ(LeggiTributiF24(inst.archivio, 5, F24Acconto), acconto);
    EXPECT_TRUE(LeggiTributiF24(inst.archivio, 5, F24Saldo).empty());
    ASSERT_EQ(LeggiTributiF24(inst.archivio, -5, F24Acconto).size(), 1u);
    // written again: replaced, the others untouched
    ScriviTributiF24(inst.archivio, 5, F24Acconto, {Riga("ER", "4001", 3)});
    // Two rows were stored before and one now, so a single row here proves that the old set was
    // removed and not just overwritten from the top.
    ASSERT_EQ(LeggiTributiF24(inst.archivio, 5, F24Acconto).size(), 1u);
    EXPECT_EQ(LeggiTributiF24(inst.archivio, 5, F24Acconto)[0].codTrib, "4001");
    EXPECT_EQ(LeggiTributiF24(inst.archivio, 6, F24Acconto).size(), 1u);
    EXPECT_EQ(LeggiTributiF24(inst.archivio, -5, F24Acconto).size(), 1u);
}
