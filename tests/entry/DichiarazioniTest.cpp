// Declarations: header, new declaration with its first rows, co-owners from the archive,
// register records and the copy of properties into taxpayers and frames.
#include "entry/ArchivioProva.h"

#include "entry/Dichiarazioni.h"
#include "entry/Periodi.h"
#include "platform/Errors.h"

#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

// Adds to the base archive the four tables that hang from a declaration. They get no range here,
// so a test that wants the rows of one declaration sets it itself.
class DichiarazioniTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        // The base goes first, since it writes the rows and opens the declarations table the tests
        // pair with these.
        ArchivioProva::SetUp();
        ApriTabella(dichiaranti, ins.dati, "", "DICHIARANTI");
        ApriTabella(contitolari, ins.dati, "", "CONTITOLARI");
        ApriTabella(annotazioni, ins.dati, "", "ANNOTAZIONI");
        ApriTabella(quadri, ins.dati, "", "QUADROIMMOBILI");
    }
    void TearDown() override
    {
        // Closed before the base closes its own tables, the reverse of the opening order.
        for (db::Table* t : {&dichiaranti, &contitolari, &annotazioni, &quadri})
            t->close();
        ArchivioProva::TearDown();
    }
    db::Table dichiaranti, contitolari, annotazioni, quadri;
};

TEST_F(DichiarazioniTest, NewDeclarationGetsTheFixedDescriptionADeclarantAndTheFirstNote)
{
    // The declarations table has no range, so this counts every declaration and the later check
    // can expect exactly one more.
    const int prima = dichiarazioni.recordCount();
    TestataDichiarazione t;
    // Lower case on purpose: COMUNE must keep the text as typed, while DESCRIZIONE must show it in
    // capitals.
    t.comune = "la spezia";
    t.data = QDate(2021, 6, 30);
    ASSERT_TRUE(ScriviTestataDichiarazione(dichiarazioni, true, t));
    EXPECT_EQ(dichiarazioni.state(), db::TableState::Insert) << "left for the caller to post";
    // The header above is still an unposted insert. This call completes it for VERDI and returns
    // the new id, which the checks then use to read the stored row through a separate table.
    const qint64 id = CompletaNuovaDichiarazione(dichiarazioni, dichiaranti, annotazioni, verdi);
    EXPECT_EQ(dichiarazioni.recordCount(), prima + 1);
    EXPECT_EQ(valore("DICHIARAZIONI", id, "DESCRIZIONE").toString(), "DICHIARAZIONE DA PRESENTARE PRESSO IL COMUNE DI LA SPEZIA");
    EXPECT_EQ(valore("DICHIARAZIONI", id, "COMUNE").toString(), "la spezia");
    EXPECT_EQ(valore("DICHIARAZIONI", id, "IDSOGGETTO").toLongLong(), verdi);
    EXPECT_EQ(valore("DICHIARAZIONI", id, "ANNO").toString(), "2020") << "the default year";
    EXPECT_EQ(valore("DICHIARAZIONI", id, "DATA").toDate(), QDate(2021, 6, 30));
    EXPECT_EQ(conta("DICHIARANTI", "IDDICHIARAZIONE", id), 1);
    EXPECT_EQ(conta("ANNOTAZIONI", "IDDICHIARAZIONE", id), 1);
    // Drops any range on the notes so that locate searches the whole table and not just the rows
    // of one declaration.
    annotazioni.cancelRange();
    ASSERT_TRUE(annotazioni.locate("IDDICHIARAZIONE", id));
    EXPECT_EQ(annotazioni["NUMEROMODELLO"].asInteger(), 1);
}

TEST_F(DichiarazioniTest, HeaderWithoutMunicipalityWritesNothingAndEditRewritesDescriptionAndDate)
{
    // Edit mode rewrites the current record, so the table has to stand on the fixture's
    // declaration first.
    ASSERT_TRUE(dichiarazioni.locate("IDUNICO", dichiarazione));
    const int prima = dichiarazioni.recordCount();
    TestataDichiarazione vuota;
    // Blanks alone count as no municipality. Both modes must refuse before touching the table,
    // which is why the state is still Browse and the count unchanged afterwards.
    vuota.comune = "  ";
    EXPECT_FALSE(ScriviTestataDichiarazione(dichiarazioni, true, vuota));
    EXPECT_FALSE(ScriviTestataDichiarazione(dichiarazioni, false, vuota));
    EXPECT_EQ(dichiarazioni.state(), db::TableState::Browse);
    EXPECT_EQ(dichiarazioni.recordCount(), prima);

    // Reads the current record, still the fixture's declaration after the two refusals, and then
    // changes just the municipality and the date.
    TestataDichiarazione t = LeggiTestataDichiarazione(dichiarazioni);
    EXPECT_EQ(t.comune, "ROMA");
    EXPECT_EQ(t.anno, "2021");
    t.comune = "La Spezia";
    t.data = QDate(2021, 3, 1);
    ASSERT_TRUE(ScriviTestataDichiarazione(dichiarazioni, false, t));
    EXPECT_EQ(dichiarazioni.state(), db::TableState::Browse) << "posted in edit mode";
    EXPECT_EQ(valore("DICHIARAZIONI", dichiarazione, "DESCRIZIONE").toString(),
              "DICHIARAZIONE DA PRESENTARE PRESSO IL COMUNE DI LA SPEZIA");
    EXPECT_EQ(valore("DICHIARAZIONI", dichiarazione, "DATA").toDate(), QDate(2021, 3, 1));
    t.data = QDate();
    ASSERT_TRUE(ScriviTestataDichiarazione(dichiarazioni, false, t));
    // The row was read successfully a few lines above, so a null here means a cleared field and
    // not a missing row.
    EXPECT_TRUE(valore("DICHIARAZIONI", dichiarazione, "DATA").isNull()) << "an emptied date clears DATA";
}

TEST_F(DichiarazioniTest, RowsOfADeclarationAreRefusedWithoutOne)
{
    const int prima = contitolari.recordCount();
    // An id of 0 stands for no declaration: the call returns false and appends nothing.
    EXPECT_FALSE(AppendiRigaDichiarazione(contitolari, 0, true));
    EXPECT_EQ(contitolari.recordCount(), prima);
    ASSERT_TRUE(AppendiRigaDichiarazione(quadri, dichiarazione, true));
    // The order of a new row is its own id, so rows sort in the order they were added.
    EXPECT_EQ(quadri["ORDINE"].asLargeInt(), quadri["IDUNICO"].asLargeInt());
    EXPECT_EQ(quadri["IDDICHIARAZIONE"].asLargeInt(), dichiarazione);
    // ROSSI exists, so the 0 can only come from the missing declaration.
    EXPECT_EQ(PrelevaContitolari(archivio, contitolari, 0, {rossi}), 0);
}

TEST_F(DichiarazioniTest, CoOwnersFromTheArchiveCompanyWithItsRegisteredOffice)
{
    imposta("SOGGETTI", bianchi, "LSEDELEG", "TORINO");
    imposta("SOGGETTI", bianchi, "PSEDELEG", "TO");
    imposta("SOGGETTI", bianchi, "CAPSEDELEG", "10100");
    imposta("SOGGETTI", bianchi, "ISEDELEG", "VIA PO");
    imposta("SOGGETTI", bianchi, "NCIVICOSEDELEG", "5");
    // The company gets a residence as well as a registered office. The expected row has TORINO and
    // not ASTI, so for a company the office must win; VERDI, a person, has just the residence.
    imposta("SOGGETTI", bianchi, "LDIRES", "ASTI");
    imposta("SOGGETTI", verdi, "LDIRES", "NAPOLI");
    imposta("SOGGETTI", verdi, "CODFIS", "VRDNNA70A41F839X");
    // 999999 is not the id of any taxpayer in the fixture. It sits between two good ids to show
    // that the ones after it are still taken.
    EXPECT_EQ(PrelevaContitolari(archivio, contitolari, dichiarazione, {bianchi, 999999, verdi}), 2) << "a gone taxpayer is skipped";
    contitolari.setRange({dichiarazione}, {dichiarazione});
    QStringList righe;
    for (contitolari.first(); !contitolari.eof(); contitolari.next()) {
        // Seven fields joined by six bars, so an empty field shows as two bars in a row and a
        // value in the wrong field changes the text.
        righe << contitolari["COGNOME-RAGSOC"].asString() + "|" + contitolari["LDIRES"].asString() + "|" +
                     contitolari["PDIRES"].asString() + "|" + contitolari["CAPDIRES"].asString() + "|" +
                     contitolari["IDIRES"].asString() + "|" + contitolari["NCIVICODIRES"].asString() + "|" +
                     contitolari["CODFIS"].asString();
        // The ROSSI row comes from the fixture with ORDINE 1 and was not written by
        // PrelevaContitolari, so the rule does not apply to it.
        if (contitolari["COGNOME-RAGSOC"].asString() != "ROSSI") {
            EXPECT_EQ(contitolari["ORDINE"].asLargeInt(), contitolari["IDUNICO"].asLargeInt());
        }
    }
    // The row already there stays first, and the new ones follow in the order of the ids passed
    // in.
    EXPECT_THAT(righe, ElementsAre("ROSSI||||||", "BIANCHI SRL|TORINO|TO|10100|VIA PO|5|", "VERDI|NAPOLI|||||VRDNNA70A41F839X"));
}

TEST_F(DichiarazioniTest, RegisterRecordStateDateAndNotes)
{
    // Fatal, because the lines below read and edit the first record and need one to exist.
    ASSERT_FALSE(documenti.isEmpty());
    documenti.first();
    const qint64 id = documenti["IDUNICO"].asLargeInt();
    // The values are date, state and notes. The record stays current after the write, so
    // LeggiRecordRegistro below reads back the same document.
    ScriviRecordRegistro(documenti, {QDate(2021, 5, 4), 2, "da firmare"});
    EXPECT_EQ(valore("DOCUMENTI", id, "STATO").toInt(), 2);
    EXPECT_EQ(valore("DOCUMENTI", id, "NOTE").toString(), "da firmare");
    const RecordRegistro r = LeggiRecordRegistro(documenti);
    EXPECT_EQ(r.data, QDate(2021, 5, 4));
    EXPECT_EQ(r.stato, 2);
    // An invalid date must empty DATA, and state 0 must be stored as a value replacing the 2.
    ScriviRecordRegistro(documenti, {QDate(), 0, ""});
    EXPECT_TRUE(valore("DOCUMENTI", id, "DATA").isNull());
    EXPECT_EQ(valore("DOCUMENTI", id, "STATO").toInt(), 0);
}

// Needs no archive, as the result depends on the three arguments alone.
TEST(CaratteristicheQuadro, ByUseCategoryAndComputation)
{
    // The cases come in pairs that differ in one argument. D/1 gives 4 with the computation and 3
    // without, while C/1 stays at 3 even with it. A main dwelling in A/2 gives 5, but 6 when the
    // category is empty. A use with no matching code, or no use at all, gives an empty string.
    struct Caso {
        const char* tipo;
        const char* categoria;
        bool calcolo;
        const char* atteso;
    } casi[] = {
        {"TERRENI AGRICOLI", "", false, "1"},
        {"AREE FABBRICABILI", "", false, "2"},
        {"ALTRI FABBRICATI", "D/1", true, "4"},
        {"ALTRI FABBRICATI", "D/1", false, "3"},
        {"ALTRI FABBRICATI", "C/1", true, "3"},
        {"ABITAZIONE PRINCIPALE", "A/2", false, "5"},
        {"ABITAZIONE PRINCIPALE (PERTINENZA)", "C/6", false, "6"},
        {"ABITAZIONE PRINCIPALE", "", false, "6"},
        {"FABBRICATI RURALI STRUMENTALI", "D/10", true, ""},
        {"", "A/2", false, ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CaratteristicheQuadro(c.tipo, c.categoria, c.calcolo), QString(c.atteso)) << c.tipo << " " << c.categoria;
}

TEST_F(DichiarazioniTest, TreeListsTaxpayersWithPropertiesLeavingOutTheTargetTaxpayer)
{
    // Reduces each taxpayer to name and number of properties, as in "ROSSI MARIO:3", so one
    // comparison checks who is listed, in what order and with how many.
    auto nomi = [](const ElencoPrelievo& e) {
        QStringList l;
        for (const auto& s : e)
            l << s.testo + ":" + QString::number(s.immobili.size());
        return l;
    };
    EXPECT_THAT(nomi(ElencoPrelevaImmobili(archivio, rossi)), ElementsAre("BIANCHI SRL:1"));
    // No taxpayer has id 0, so nobody is left out and ROSSI appears too.
    const ElencoPrelievo tutti = ElencoPrelevaImmobili(archivio, 0);
    EXPECT_THAT(nomi(tutti), ElementsAre("ROSSI MARIO:3", "BIANCHI SRL:1")) << "VERDI has no properties";
    EXPECT_EQ(tutti[0].immobili[0].id, p1);
    EXPECT_EQ(tutti[0].immobili[0].testo, "ROMA (RM) NCEU, foglio 12, mappale 345, sub. 2, A/2");
}

TEST_F(DichiarazioniTest, FramesFromPropertiesTakeShareCharacteristicsAndDeduction)
{
    imposta("IMMOBILI", p1, "TIPO", "ABITAZIONE PRINCIPALE");
    imposta("IMMOBILI", p1, "DETRAZIONIUTILIZZATE", 200);
    imposta("IMMOBILI", p1, "VALORE", 123456.78);
    imposta("IMMOBILI", p2, "SIMPLEQUOTA", 50);
    imposta("IMMOBILI", p2, "TIPO", "ABITAZIONE PRINCIPALE (PERTINENZA)");
    imposta("IMMOBILI", p3, "TIPO", "TERRENI AGRICOLI");
    // A deduction on farmland must not reach the frame: the last expected row has DETABPRINC empty
    // in spite of this 10, while the 200 of P1 is carried over.
    imposta("IMMOBILI", p3, "DETRAZIONIUTILIZZATE", 10);
    // A new declaration with no frames, so the range below holds just what the copy wrote.
    const qint64 nuova = aggiungi("DICHIARAZIONI", {{"IDSOGGETTO", bianchi}, {"COMUNE", "ROMA"}});
    // The ids are passed out of order on purpose: the frames must follow the order of the
    // properties, P1, P2, P3, and not that of this list.
    CopiaImmobiliInDichiarazione(archivio, {p3, p1, p2}, nuova);
    quadri.setRange({nuova}, {nuova});
    QStringList righe;
    for (quadri.first(); !quadri.eof(); quadri.next())
        righe << quadri["FOGLIO"].asString() + "|" + quadri["PERCPOSSESSO"].asString() + "|" +
                     quadri["CARATTERISTICHE"].asString() + "|" + quadri["DETABPRINC"].asString() + "|" +
                     quadri["CATEGORIA"].asString();
    // in the properties' order; P1 takes the first of its two shares (50), P2 its simplified
    // share, P3 has no share periods (100)
    EXPECT_THAT(righe, ElementsAre("12|50|5|200|A/2", "|50|6||C/6", "|100|1||"));
    // Here a missing declaration is an error, unlike PrelevaContitolari, which returns 0.
    EXPECT_THROW(CopiaImmobiliInDichiarazione(archivio, {p1}, 0), Errore);
}

TEST_F(DichiarazioniTest, PropertiesCopiedToATaxpayerWithTheirPeriods)
{
    // 1000.5 has an exact binary form, so the copy can be compared with plain equality and a lost
    // fraction would show.
    imposta("IMMOBILI", p1, "VALORE", 1000.5);
    const int prima = conta("IMMOBILI", "IDSOGGETTO", verdi);
    CopiaImmobiliInSoggetto(archivio, {p1, p4}, verdi);
    const QVariantList ids = elenco(verdi, "IDUNICO");
    // Fatal, because the next line indexes the first two ids. VERDI starts with no properties, so
    // `prima` is 0 and both entries are copies, P1's first and P4's second.
    ASSERT_EQ(ids.size(), prima + 2);
    const qint64 c1 = ids[0].toLongLong(), c4 = ids[1].toLongLong();
    EXPECT_NE(c1, p1);
    // ORDINE must be the copy's own id; one carried over from P1 would still hold the source's.
    EXPECT_EQ(valore("IMMOBILI", c1, "ORDINE").toLongLong(), c1);
    EXPECT_EQ(valore("IMMOBILI", c1, "VALORE").toDouble(), 1000.5);
    EXPECT_EQ(valore("IMMOBILI", c1, "FOGLIO").toString(), "12");
    // P1 brings two shares and a use with NUMEROTESTE 2, and P4 a share without a start date, so
    // the comparisons cover several periods as well as empty fields.
    EXPECT_EQ(periodi("PROVENIENZA", c1), periodi("PROVENIENZA", p1));
    EXPECT_EQ(periodi("UTILIZZO", c1), periodi("UTILIZZO", p1));
    EXPECT_EQ(periodi("PROVENIENZA", c4), periodi("PROVENIENZA", p4));
    EXPECT_EQ(elenco(rossi, "IDUNICO").size(), 3) << "the source keeps its properties";
}

} // namespace
