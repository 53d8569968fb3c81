/*
 * Builds the in-memory summary table and its detail table, then checks their layout, field names,
 * amount formatting and removal. Each test hands the fixture's two Table members to
 * CreaTabelleRiepilogo, which leaves them open on RIEPILOGO and DETTAGLIORIEPILOGO. Other code
 * reaches the fields through names composed from tax kind, instalment and beneficiary, so the
 * table layout and that naming have to change together.
 */
#include "tax/Riepilogo.h"
#include "platform/Database.h"
#include "platform/Table.h"
#include "support/Installazione.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vx;

namespace {

class RiepilogoTest : public ::testing::Test {
protected:
    // Declared before the tables, so it is set up first and destroyed after them.
    test::InstallazioneProva inst;
    db::Table riepilogo, dettaglio;
};

TEST_F(RiepilogoTest, FieldOrderTypesAndIndexes)
{
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    ASSERT_EQ(riepilogo.fieldCount(), 131);
    ASSERT_EQ(dettaglio.fieldCount(), 12);
    const auto& def = riepilogo.definition();
    // a sample of positions (1-based, as listed)
    const QList<QPair<int, QString>> attesi = {{1, "IDSOGGETTO"},      {2, "COMUNE"},        {3, "IDUNICO"},
                                               {10, "TA-COMUNE"},      {34, "DETABPRINC"},   {37, "AP-IMMOBILI"},
                                               {46, "TOTALE-COMUNE"},  {52, "AP1_NR"},       {64, "AL1-COMUNE_SANZINT"},
                                               {76, "AVVISORIMBORSO"}, {101, "UP1-COMUNE_NR"}, {102, "UP2-COMUNE_NR"},
                                               {113, "BM-COMUNE"},     {119, "BM-IMMOBILI"}, {131, "BM2-STATO_SANZINT_CALCOLO"}};
    // Positions count from 1 and the list from 0: position 131 reads fields[130], the last field.
    for (const auto& [pos, nome] : attesi)
        EXPECT_EQ(def.fields[pos - 1].name, nome) << pos;
    EXPECT_EQ(riepilogo["COMUNE"].size(), 80);
    EXPECT_EQ(riepilogo["IDUNICO"].type(), db::FieldType::AutoInc);
    EXPECT_EQ(riepilogo["DETABPRINC1"].scale(), 4);
    EXPECT_EQ(riepilogo["AL2-STATO"].scale(), 2);
    EXPECT_EQ(riepilogo["AF1-STATO_SANZINT_CALCOLO"].size(), 80);
    EXPECT_EQ(riepilogo["AVVISORIMBORSO"].type(), db::FieldType::Memo);
    EXPECT_EQ(dettaglio["DESCRIZIONE"].size(), 110);
    EXPECT_EQ(riepilogo.indexFields(), QStringList({"IDSOGGETTO", "COMUNE", "IDUNICO"}));
    EXPECT_EQ(dettaglio.indexFields(), QStringList({"IDRIEPILOGO", "DESCRIZIONE", "IDUNICO"}));
    EXPECT_TRUE(def.indexes[0].unique);
    EXPECT_FALSE(def.indexes[0].caseInsensitive);

    // A repeated name would collapse in the set, so its size reaches 131 only when no two fields
    // share a name.
    QSet<QString> nomi;
    for (const auto& f : def.fields)
        nomi.insert(f.name);
    EXPECT_EQ(nomi.size(), 131) << "names are unique";
}

TEST_F(RiepilogoTest, KindGrammarNamesExistingFields)
{
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    for (TipoImposta t : TipiImposta) {
        // Instalment 0 gives the name without a digit, as in TA-STATO; 1 and 2 put the digit right
        // after the kind, as in TA1-COMUNE_NR.
        for (int rata = 0; rata <= 2; ++rata)
            for (Beneficiario b : {Beneficiario::Comune, Beneficiario::Stato})
                EXPECT_TRUE(riepilogo.hasField(NomeCampoRiepilogo(t, rata, b))) << NomeCampoRiepilogo(t, rata, b).toStdString();
        // The suffixed fields are required for the two numbered instalments, not for instalment 0.
        for (int rata = 1; rata <= 2; ++rata)
            for (Beneficiario b : {Beneficiario::Comune, Beneficiario::Stato})
                for (const char* s : {"_NR", "_SANZINT", "_SANZINT_CALCOLO"})
                    EXPECT_TRUE(riepilogo.hasField(NomeCampoRiepilogo(t, rata, b, s)))
                        << NomeCampoRiepilogo(t, rata, b, s).toStdString();
        EXPECT_TRUE(riepilogo.hasField(NomeCampoImmobili(t)));
    }
    EXPECT_EQ(NomeCampoRiepilogo(TipoImposta::TA, 1, Beneficiario::Comune, "_NR"), "TA1-COMUNE_NR");
    // For AP the State leaves no trace in the name, while TA spells the beneficiary out.
    EXPECT_EQ(NomeCampoRiepilogo(TipoImposta::AP, 2, Beneficiario::Stato, "_NR"), "AP2_NR");
    EXPECT_EQ(NomeCampoRiepilogo(TipoImposta::TA, 0, Beneficiario::Stato), "TA-STATO");
}

TEST_F(RiepilogoTest, SecondCreationDropsTheFirstTables)
{
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    riepilogo.append();
    riepilogo["IDSOGGETTO"] = 1;
    riepilogo["COMUNE"] = "ROMA";
    riepilogo.post();
    dettaglio.append();
    // The automatic number is read after the summary row is posted, so the detail row that refers
    // to it has to come second.
    dettaglio["IDRIEPILOGO"] = riepilogo.lastAutoInc();
    dettaglio["DESCRIZIONE"] = "ALTRI FABBRICATI";
    dettaglio.post();

    // Both tables are open and hold a row at this point; creation has to replace them and leave
    // them open and empty.
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    EXPECT_TRUE(riepilogo.active());
    EXPECT_TRUE(dettaglio.active());
    EXPECT_TRUE(riepilogo.isEmpty());
    EXPECT_TRUE(dettaglio.isEmpty());
    EXPECT_EQ(riepilogo.fieldCount(), 131);
}

TEST_F(RiepilogoTest, AmountsShowWithSeparatorsAndZeroAsEmpty)
{
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    riepilogo.append();
    riepilogo["IDSOGGETTO"] = 1;
    riepilogo["AL1-COMUNE"] = 1234.5;
    riepilogo["AL2-COMUNE"] = 0.0;
    riepilogo["DETABPRINC"] = 12.5;
    riepilogo.post();
    EXPECT_EQ(riepilogo["AL1-COMUNE"].displayText(), "1.234,50");
    EXPECT_EQ(riepilogo["AL2-COMUNE"].displayText(), "");
    // AP was not assigned in this row: an unset amount shows as empty, just like the explicit zero
    // above.
    EXPECT_EQ(riepilogo["AP"].displayText(), "");
    EXPECT_EQ(riepilogo["DETABPRINC"].displayText(), "12,5000");

    dettaglio.append();
    // 5300 x 0.76 = 4028, divided by 1.06 = 3800, less 1900 = 1900. Binary fractions may leave a
    // tiny residue, hence the comparison with tolerance below.
    dettaglio["SALDO-STATO"] = 5300 * 0.76 / 1.06 - 1900;
    dettaglio.post();
    EXPECT_DOUBLE_EQ(dettaglio["SALDO-STATO"].asFloat(), 1900.0);
    EXPECT_EQ(dettaglio["SALDO-STATO"].displayText(), "1.900,00");
}

TEST_F(RiepilogoTest, LongRefundNoticeIsKeptWhole)
{
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    QString avviso = QStringLiteral("* Importi da rimborsare: ");
    // 30 pieces of 15 characters after a prefix of 25 make 475, far beyond the 80 and 110
    // characters of the text fields; the notice relies on the Memo type.
    for (int i = 0; i < 30; ++i)
        avviso += QStringLiteral(" € 1.234.567,89");
    riepilogo.append();
    riepilogo["AVVISORIMBORSO"] = avviso;
    riepilogo.post();
    // Refreshing and going back to the first row makes the check read the posted record.
    riepilogo.refresh();
    riepilogo.first();
    EXPECT_EQ(riepilogo["AVVISORIMBORSO"].asString(), avviso);
}

TEST_F(RiepilogoTest, DroppedAtTheEnd)
{
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    EliminaTabelleRiepilogo(riepilogo, dettaglio);
    EXPECT_FALSE(riepilogo.active());
    auto mem = db::Database::forFolder("MEMORY");
    EXPECT_FALSE(mem->tableExists("RIEPILOGO"));
    EXPECT_FALSE(mem->tableExists("DETTAGLIORIEPILOGO"));
    // Takes no Table arguments and has to bring RIEPILOGO back after the drop above.
    AssicuraTabelleRiepilogo();
    EXPECT_TRUE(mem->tableExists("RIEPILOGO"));
}

} // namespace
