/*
 * Checks how tables are opened and described: the display text given to decimal fields, the choice
 * of index, the version number stored with a table, and rules that the schema definitions must
 * keep. The table tests build a trial installation first and then open its tables through
 * DataPath. The schema test needs no database and reads the definitions directly.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "support/Installazione.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

TEST(ApriTabella, DecimalFieldsShowItalianTextAndEmptyZero)
{
    test::InstallazioneProva inst;
    db::Table t;
    ApriTabella(t, DataPath, QString(), "IMMOBILI");
    t.append();
    t["IDSOGGETTO"] = 1;
    t["VALORE"] = 1234.5;
    t["RENDITA"] = 0;
    t["QUOTA"] = 50.0;
    t.post();
    // Display text has thousands points and two fixed decimals, while edit text drops both so that
    // it can be typed over.
    EXPECT_EQ(t["VALORE"].displayText(), "1.234,50");
    EXPECT_EQ(t["VALORE"].editText(), "1234,5");
    // Zero and an empty field look the same on display, so the text cannot tell them apart.
    EXPECT_EQ(t["RENDITA"].displayText(), "");
    EXPECT_EQ(t["DETRAZIONI"].displayText(), "") << "empty field";
    t.edit();
    t["VALORE"] = -1234567.891;
    t.post();
    EXPECT_EQ(t["VALORE"].displayText(), "-1.234.567,89");
}

TEST(ApriTabella, OpensOnNamedIndexAndReportsMissingOnes)
{
    test::InstallazioneProva inst;
    db::Table t;
    ApriTabella(t, DataPath, "CodIndex", "IMMOBILI");
    // The index is asked for by name but reported by its fields; CodIndex is the one on IDUNICO.
    EXPECT_EQ(t.indexFields(), QStringList{"IDUNICO"});
    EXPECT_THROW(ApriTabella(t, DataPath, "NonEsiste", "IMMOBILI"), ErroreDatabase);
    EXPECT_THROW(ApriTabella(t, DataPath, QString(), "NONESISTE"), ErroreDatabase);
}

TEST(ImpostaVersioneTabella, MinusOneKeepsTheCurrentNumberAndRowsStay)
{
    test::InstallazioneProva inst;
    db::Table t;
    ApriTabella(t, DataPath, QString(), "SOGGETTI");
    t.append();
    t["COGNOME-RAGSOC"] = "ROSSI";
    t.post();
    ImpostaVersioneTabella(t, 10, 1);
    EXPECT_EQ(t.userVersion().major, 10);
    // Each part follows the rule separately: the major number stays 10 while the minor goes from 1
    // to 7.
    ImpostaVersioneTabella(t, -1, 7);
    EXPECT_EQ(t.userVersion().major, 10);
    EXPECT_EQ(t.userVersion().minor, 7);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t["COGNOME-RAGSOC"].asString(), "ROSSI");
    // The temporary QFile closes at the end of the statement and leaves an empty file behind. The
    // next call changes neither number, yet must still remove it.
    QFile(DataPath + "/SOGGETTI.DBK").open(QIODevice::WriteOnly);
    ImpostaVersioneTabella(t, -1, -1);
    EXPECT_FALSE(QFile::exists(DataPath + "/SOGGETTI.DBK"));
}

TEST(Schemi, ArchiveTablesHaveIdentityAndParentKeyFirst)
{
    for (const auto& def : data::SchemiArchivio() + data::SchemiSistema()) {
        // Stops the test here, because a table without indexes would break the first-index lookups
        // below.
        ASSERT_FALSE(def.indexes.isEmpty()) << def.name.toStdString();
        EXPECT_NE(def.field("IDUNICO"), nullptr) << def.name.toStdString();
        EXPECT_EQ(def.field("IDUNICO")->type, db::FieldType::AutoInc) << def.name.toStdString();
    }
    // With the parent's id leading the first index, the rows of one parent lie together and can be
    // reached by that id alone.
    EXPECT_EQ(data::SchemaIMMOBILI().indexes[0].fields.first(), "IDSOGGETTO");
    EXPECT_EQ(data::SchemaPROVENIENZA().indexes[0].fields.first(), "IDIMMOBILE");
    EXPECT_EQ(data::SchemaCONTITOLARI().indexes[0].fields, (QStringList{"IDDICHIARAZIONE", "ORDINE"}));
    EXPECT_EQ(data::SchemaRAVVOPE().indexes[0].fields, (QStringList{"IDSOGGETTO", "COMUNE"}));
    EXPECT_NE(data::SchemaRAVVOPE().field("TA2-COMUNE_IMPVER"), nullptr);
    EXPECT_NE(data::SchemaRAVVOPE().field("BM1-COMUNE_RAVVOPE"), nullptr);
    EXPECT_EQ(data::SchemaSOGGETTI().field("IBAN")->size, data::LarghezzaIbanOriginale);
    EXPECT_NE(data::SchemaIMMOBILI().field("SC1982"), nullptr);
    EXPECT_NE(data::SchemaIMMOBILI().field("TIPOACC12"), nullptr);
}
