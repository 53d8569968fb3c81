/*
 * Runs the lookups of rates, deductions, State share and exemptions against a small archive of
 * municipalities filled before each test. They read it through one FonteAliquote and pick 2020 or
 * 2021 values by pass (acconto or saldo) and by whether the municipality has a 2021 resolution.
 * CercaAliquota also reports through two arguments that outlive the call: a State share flag that
 * stays set once true, and an error text that grows. After stored rates change, fonte has to be
 * emptied with svuota before the next lookup.
 */
#include "tax/CercaAliquota.h"
#include "support/Installazione.h"
#include "tax/DatiProva.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

class CercaAliquotaTest : public ::testing::Test {
protected:
    // In each rate row the 2021 rate comes before the 2020 one, and the deductions follow in the
    // same order. Both 0.0 and std::nullopt appear because a stored zero and an absent rate are
    // separate inputs to the fallback rules.
    void SetUp() override
    {
        // ROMA: 2021 rates in force; MILANO: no 2021 resolution
        AggiungiComune({"ROMA", 1},
                       {{"ALTRI FABBRICATI", 1.06, 1.0},
                        {"AREE FABBRICABILI", 1.06, 0.0},
                        {"ABITAZIONE PRINCIPALE", 0.6, 0.5, 250.0, 200.0},
                        {"IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", 1.06, 1.0},
                        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", 0.86, 1.06, std::nullopt, std::nullopt, true},
                        {"FABBRICATI RURALI AD USO STRUMENTALE", 0.1, 0.1, std::nullopt, std::nullopt, true},
                        {"D SENZA ALIQUOTA 2021", 0.0, 0.9, std::nullopt, std::nullopt, true},
                        {"D SENZA ALIQUOTA 2020", 0.9, 0.0, std::nullopt, std::nullopt, true},
                        {"TERRENI AGRICOLI", 0.76, 0.7},
                        {"SOLO 2020", std::nullopt, 0.8}});
        // The two years differ on purpose: without a resolution the saldo must give 0.96, the 2020
        // rate, and not 1.06.
        AggiungiComune({"MILANO", 0},
                       {{"ALTRI FABBRICATI", 1.06, 0.96},
                        {"ABITAZIONE PRINCIPALE", 0.6, 0.5, 250.0, 200.0},
                        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", 0.86, 1.06, std::nullopt, std::nullopt, true}});
        // This municipality and the next two have no TERRENI AGRICOLI row, so their farm-land
        // exemption must come from the municipality's own data, not from a rate.
        AggiungiComune({"ISOLA", 1, 0, true}, {{"AREE FABBRICABILI", 1.0, 1.0}});
        AggiungiComune({"DELIMITATO", 1, 1});
        AggiungiComune({"PARZIALE", 1, 2});
    }

    InstallazioneProva inst;
    // Must stay declared after inst, since members are built in declaration order and this one
    // needs inst.sistema. It is built before SetUp adds the rows, yet the lookups must find them.
    FonteAliquote fonte{inst.sistema};
    QString errori;
};

// One call of CercaAliquota with its expected rate and flag; nome only labels a failure.
struct CasoAliquota {
    const char* nome;
    const char* comune;
    const char* descrizione;
    bool acconto;
    const char* categoria;
    // Matters for the acconto only: it moves ROMA from 1.0 to 1.06, while the MILANO saldo stays
    // at 0.96 with it on.
    bool aliquote2021;
    // What the dwelling callback answers, which decides whether a C/6 under the main residence
    // pays 0.6 or nothing.
    bool lusso;
    double attesa;
    bool quotaStatale;
};

TEST_F(CercaAliquotaTest, RateSelectionOfBothPasses)
{
    // The fallback works one way: an acconto with a zero 2020 rate takes the 2021 one, but a saldo
    // under a resolution with no 2021 rate gives 0 even if 2020 has one. Agreed rent pays 75% of
    // the chosen rate, so 1.06 becomes 0.795. A main residence is free on A/2 but pays the full
    // rate on A/1, A/8 and D/1. Municipality names ignore case; descriptions do not.
    const CasoAliquota casi[] = {
        {"acconto: 2020 rate", "ROMA", "ALTRI FABBRICATI", true, "A/2", false, false, 1.0, false},
        {"acconto with the 2021-rates flag", "ROMA", "ALTRI FABBRICATI", true, "A/2", true, false, 1.06, false},
        {"acconto: zero 2020 rate falls back to 2021", "ROMA", "AREE FABBRICABILI", true, "", false, false, 1.06, false},
        {"acconto: zero 2020 rate, flag on", "ROMA", "AREE FABBRICABILI", true, "", true, false, 1.06, false},
        {"acconto: flag on, no 2021 rate keeps 2020", "ROMA", "SOLO 2020", true, "", true, false, 0.8, false},
        {"saldo with resolution: 2021 rate", "ROMA", "ALTRI FABBRICATI", false, "A/2", false, false, 1.06, false},
        {"saldo without resolution: 2020 rate", "MILANO", "ALTRI FABBRICATI", false, "A/2", true, false, 0.96, false},
        {"saldo with resolution, empty 2021 rate", "ROMA", "SOLO 2020", false, "", false, false, 0.0, false},
        {"main residence on A/2", "ROMA", "ABITAZIONE PRINCIPALE", false, "A/2", false, false, 0.0, false},
        {"main residence on A/8", "ROMA", "ABITAZIONE PRINCIPALE", false, "A/8", false, false, 0.6, false},
        {"main residence on A/1, acconto", "ROMA", "ABITAZIONE PRINCIPALE", true, "A/1", false, false, 0.5, false},
        {"appurtenance of a luxury dwelling", "ROMA", "ABITAZIONE PRINCIPALE", false, "C/6", false, true, 0.6, false},
        {"appurtenance of an ordinary dwelling", "ROMA", "ABITAZIONE PRINCIPALE", false, "C/6", false, false, 0.0, false},
        {"main residence on D/1", "ROMA", "ABITAZIONE PRINCIPALE", false, "D/1", false, false, 0.6, false},
        {"agreed rent, saldo", "ROMA", "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", false, "A/2", false, false, 0.795, false},
        {"agreed rent, acconto", "ROMA", "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", true, "A/2", false, false, 0.75, false},
        {"category D carries the State share", "ROMA", "IMMOBILI CATEGORIA D AD USO PRODUTTIVO", true, "D/1", false, false, 1.06, true},
        {"category D, saldo", "ROMA", "IMMOBILI CATEGORIA D AD USO PRODUTTIVO", false, "D/1", false, false, 0.86, true},
        {"farmer's land is looked up as farm land", "ROMA", "TERRENI AGRICOLI - IAP/CD", false, "", false, false, 0.76, false},
        {"municipality not found", "NESSUNO", "ALTRI FABBRICATI", false, "A/2", false, false, 0.0, false},
        {"municipality name in another case", "roma", "ALTRI FABBRICATI", false, "A/2", false, false, 1.06, false},
        {"description in another case is missing", "ROMA", "altri fabbricati", false, "A/2", false, false, 0.0, false},
    };
    for (const auto& c : casi) {
        // Reset for each case, because a flag raised by an earlier category D row would otherwise
        // carry over.
        bool qs = false;
        int chiamate = 0;
        // Counts its calls, so the test can tell whether the dwelling was looked up at all and not
        // just whether the rate came out right.
        auto lusso = [&] {
            ++chiamate;
            return c.lusso;
        };
        const double a = CercaAliquota(fonte, c.comune, c.descrizione, c.acconto, c.categoria, qs, c.aliquote2021, lusso, errori);
        EXPECT_NEAR(a, c.attesa, 1e-12) << c.nome;
        EXPECT_EQ(qs, c.quotaStatale) << c.nome;
        if (QString(c.categoria).startsWith("A/") || QString(c.categoria).startsWith("D/")) {
            EXPECT_EQ(chiamate, 0) << c.nome << ": only appurtenances ask for the dwelling";
        }
    }
}

TEST_F(CercaAliquotaTest, StateShareFlagIsNeverCleared)
{
    bool qs = true;
    // A null callback will do here because category A/2 never asks for the dwelling.
    CercaAliquota(fonte, "ROMA", "ALTRI FABBRICATI", false, "A/2", qs, false, nullptr, errori);
    EXPECT_TRUE(qs);
}

TEST_F(CercaAliquotaTest, MissingRateReportedOncePerMunicipalityAndDescription)
{
    bool qs = false;
    // Makes 24 identical failing lookups, as a year of monthly runs over two properties would;
    // they must leave a single message.
    for (int mese = 0; mese < 12; ++mese)
        for (int immobile = 0; immobile < 2; ++immobile)
            EXPECT_EQ(CercaAliquota(fonte, "MILANO", "AREE FABBRICABILI", false, "", qs, false, nullptr, errori), 0.0);
    EXPECT_EQ(errori, "Comune di MILANO, \"AREE FABBRICABILI\": aliquota non presente in archivio");

    // The IAP/CD description is looked up as plain TERRENI AGRICOLI, so these first two calls
    // share one message under the shorter name. An unknown municipality returns 0 and adds no
    // text.
    CercaAliquota(fonte, "MILANO", "TERRENI AGRICOLI - IAP/CD", true, "", qs, false, nullptr, errori);
    CercaAliquota(fonte, "MILANO", "TERRENI AGRICOLI", true, "", qs, false, nullptr, errori);
    CercaAliquota(fonte, "NESSUNO", "TERRENI AGRICOLI", true, "", qs, false, nullptr, errori);
    EXPECT_EQ(errori, "Comune di MILANO, \"AREE FABBRICABILI\": aliquota non presente in archivio\r\n"
                      "Comune di MILANO, \"TERRENI AGRICOLI\": aliquota non presente in archivio");

    // a missing row returns before the main-residence and agreed-rent rules
    EXPECT_EQ(CercaAliquota(fonte, "ISOLA", "ABITAZIONE PRINCIPALE", false, "C/6", qs, false, [] { return true; }, errori), 0.0);
}

TEST_F(CercaAliquotaTest, Deductions)
{
    // The deduction follows the same choice of year as the rate: 200 is the 2020 value and 250 the
    // 2021 one. A missing row, a missing municipality and a row without a deduction all give 0.
    EXPECT_EQ(CercaDetrazione(fonte, "ROMA", "ABITAZIONE PRINCIPALE", true), 200.0);
    EXPECT_EQ(CercaDetrazione(fonte, "ROMA", "ABITAZIONE PRINCIPALE", false), 250.0);
    EXPECT_EQ(CercaDetrazione(fonte, "MILANO", "ABITAZIONE PRINCIPALE", false), 200.0) << "no resolution: 2020 deduction";
    EXPECT_EQ(CercaDetrazione(fonte, "ROMA", "ALTRI FABBRICATI", false), 0.0);
    EXPECT_EQ(CercaDetrazione(fonte, "ROMA", "MANCANTE", false), 0.0);
    EXPECT_EQ(CercaDetrazione(fonte, "NESSUNO", "ABITAZIONE PRINCIPALE", false), 0.0);
    EXPECT_TRUE(errori.isEmpty()) << "a missing deduction is not reported";
}

TEST_F(CercaAliquotaTest, StateShare)
{
    // Despite the name this is about 0.717: the share is 0.76 divided by the rate that applies,
    // here 1.06.
    const double unTerzo = 0.76 / 1.06;
    struct {
        const char* descrizione;
        const char* comune;
        bool acconto;
        double attesa;
    } casi[] = {
        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", "ROMA", true, unTerzo},
        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", "ROMA", false, 0.76 / 0.86},
        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", "MILANO", false, unTerzo},
        {"D SENZA ALIQUOTA 2020", "ROMA", true, 1.0},
        {"D SENZA ALIQUOTA 2020", "ROMA", false, 0.76 / 0.9},
        {"D SENZA ALIQUOTA 2021", "ROMA", false, 0.76 / 0.9},
        {"FABBRICATI RURALI AD USO STRUMENTALE", "ROMA", true, 0.0},
        {"ALTRI FABBRICATI", "ROMA", false, 0.0},
        {"MANCANTE", "ROMA", false, 0.0},
        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", "NESSUNO", false, 0.0},
    };
    for (const auto& c : casi)
        EXPECT_DOUBLE_EQ(CalcolaQuotaStatale(fonte, c.comune, c.descrizione, c.acconto), c.attesa) << c.descrizione << c.acconto;
}

TEST_F(CercaAliquotaTest, FarmLandExemption)
{
    // Being on an island exempts farm land only, so a building plot there gives 0. The result is a
    // code, not a yes or no: PARZIALE must return 2, distinct from the 1 of ISOLA and DELIMITATO.
    EXPECT_EQ(EsenzioneTerreniAgricoli(fonte, "ISOLA", "AREE FABBRICABILI"), 0);
    EXPECT_EQ(EsenzioneTerreniAgricoli(fonte, "ISOLA", "TERRENI AGRICOLI"), 1);
    EXPECT_EQ(EsenzioneTerreniAgricoli(fonte, "DELIMITATO", "TERRENI AGRICOLI - IAP/CD"), 1);
    EXPECT_EQ(EsenzioneTerreniAgricoli(fonte, "PARZIALE", "TERRENI AGRICOLI"), 2);
    EXPECT_EQ(EsenzioneTerreniAgricoli(fonte, "ROMA", "TERRENI AGRICOLI"), 0);
    EXPECT_EQ(EsenzioneTerreniAgricoli(fonte, "NESSUNO", "TERRENI AGRICOLI"), 0);
}

TEST_F(CercaAliquotaTest, GoodsForSale)
{
    // The match is exact, so one trailing space is enough to fail it. These three descriptions are
    // also the ones TipoDiUso maps to BM.
    EXPECT_TRUE(SonoBeniMerce("FABBRICATI CLASSIFICATI COME \"BENI MERCE\""));
    EXPECT_TRUE(SonoBeniMerce("FABBRICATI INVENDUTI"));
    EXPECT_TRUE(SonoBeniMerce("FABBRICATI REALIZZATI DA IMPRESE RIMASTI INVENDUTI"));
    EXPECT_FALSE(SonoBeniMerce("FABBRICATI INVENDUTI "));
    EXPECT_FALSE(SonoBeniMerce("ALTRI FABBRICATI"));
}

TEST_F(CercaAliquotaTest, LuxuryDwellingOfAnAppurtenance)
{
    // The search runs backwards from the given index to the nearest A/ category, passing over
    // others such as C/2. An index past the end of the list gives false.
    EXPECT_TRUE(PertinenzaDiLusso(QStringList{"A/1", "C/6"}, 1));
    EXPECT_FALSE(PertinenzaDiLusso(QStringList{"A/1", "A/2", "C/6"}, 2)) << "the nearest dwelling decides";
    EXPECT_TRUE(PertinenzaDiLusso(QStringList{"A/9", "C/2", "C/6"}, 2));
    EXPECT_FALSE(PertinenzaDiLusso(QStringList{"C/6", "A/1"}, 0)) << "a dwelling after it does not count";
    EXPECT_FALSE(PertinenzaDiLusso(QStringList{"C/6"}, 5));

    const qint64 s = AggiungiSoggetto("ROSSI");
    const qint64 altro = AggiungiSoggetto("BIANCHI");
    // Another owner's A/1, placed first, must not affect the results for s.
    AggiungiImmobile(altro, {.categoria = "A/1"}, 1);
    const qint64 a2 = AggiungiImmobile(s, {.categoria = "A/8"}, 2);
    const qint64 c6 = AggiungiImmobile(s, {.categoria = "C/6"}, 3);
    // Added last but placed first by its order of 1, so no dwelling comes before it. Sorting by id
    // would put the A/8 ahead of it and wrongly give true.
    const qint64 primo = AggiungiImmobile(s, {.categoria = "C/2"}, 1);
    EXPECT_TRUE(PertinenzaDiLusso(ArchivioDi(inst), s, c6));
    EXPECT_FALSE(PertinenzaDiLusso(ArchivioDi(inst), s, primo)) << "primary order: ORDINE, not the id";
    // The search includes the property itself: a2 holds an A/8, so it counts as its own luxury
    // dwelling.
    EXPECT_TRUE(PertinenzaDiLusso(ArchivioDi(inst), s, a2));
    EXPECT_FALSE(PertinenzaDiLusso(ArchivioDi(inst), s, 9999));
    // A property is looked for only among those of the given owner, so c6 is not found here even
    // though altro has an A/1.
    EXPECT_FALSE(PertinenzaDiLusso(ArchivioDi(inst), altro, c6));
}

TEST_F(CercaAliquotaTest, RatesEditedBetweenPassesAreSeenAfterSvuota)
{
    bool qs = false;
    // Makes fonte read the old rate first; without this lookup the test would not show that svuota
    // lets the edit through.
    EXPECT_EQ(CercaAliquota(fonte, "ROMA", "ALTRI FABBRICATI", false, "A/2", qs, false, nullptr, errori), 1.06);
    db::Table ali;
    ApriTabella(ali, SystemPath, QString(), "ALIQUOTE");
    // MILANO has a row with this description too. The 0.9 expected for ROMA at the end depends on
    // this finding ROMA's row, which SetUp adds first.
    ASSERT_TRUE(ali.locate("DESCRIZIONE", "ALTRI FABBRICATI"));
    ali.edit();
    ali["ALIQUOTA"] = 0.9;
    ali.post();
    // Must come after post and before the next lookup, so that fonte reads the stored 0.9 and not
    // what it read earlier.
    fonte.svuota();
    EXPECT_EQ(CercaAliquota(fonte, "ROMA", "ALTRI FABBRICATI", false, "A/2", qs, false, nullptr, errori), 0.9);
}

} // namespace
