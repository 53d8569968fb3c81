/*
 * Checks the routines that duplicate the current row, copy a row between tables whose fields
 * differ, and save pending edits on a list of tables. Before each test the fixture closes all
 * databases and creates IMMOBILI and ORIGINE from nothing, so ids start at 1 and the tests can
 * name them outright. The two tables share COMUNE and VALORE, while ORDINE exists only in the
 * first and NOTE only in the second, which gives the copy something to skip.
 */
#include "core/Routines.h"

#include "platform/Database.h"
#include "platform/Table.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::db;

namespace {

class RoutineTabelleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::closeAll();
        dir = tmp.sub(QStringLiteral("DATI"));
        auto db = Database::forFolder(dir);
        db->createTable(TableBuilder("IMMOBILI")
                            .autoinc("IDUNICO")
                            .integer("ORDINE")
                            .string("COMUNE", 60)
                            .decimal("VALORE", 2)
                            .primary({"IDUNICO"}));
        db->createTable(TableBuilder("ORIGINE")
                            .autoinc("IDUNICO")
                            .string("COMUNE", 60)
                            .decimal("VALORE", 2)
                            .string("NOTE", 20)
                            .primary({"IDUNICO"}));
    }
    // Runs before tmp is destroyed, so no database is still open on the folder at that point.
    void TearDown() override { Database::closeAll(); }

    vx::test::TempDir tmp;
    QString dir;
};

} // namespace

TEST_F(RoutineTabelleTest, DuplicaRecordCopiesAndSetsOrdine)
{
    Table t(dir, "IMMOBILI");
    t.open();
    EXPECT_FALSE(DuplicaRecord(t, true)) << "no current record";

    t.append();
    t["COMUNE"] = "ROMA";
    t["VALORE"] = 1234.5;
    t.post();
    // Gives the source row ORDINE 1, so that the 2 expected on its duplicate cannot be a plain
    // copy.
    EXPECT_EQ(CopiaValoreCampo(t, "IDUNICO", "ORDINE").toLongLong(), 1);
    EXPECT_EQ(t["ORDINE"].asInteger(), 1);

    ASSERT_TRUE(DuplicaRecord(t, true));
    EXPECT_EQ(t.state(), TableState::Browse);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t["IDUNICO"].asInteger(), 2);
    EXPECT_EQ(t["ORDINE"].asInteger(), 2) << "the copy's ORDINE is its own IDUNICO";
    EXPECT_EQ(t["COMUNE"].asString(), "ROMA");
    EXPECT_DOUBLE_EQ(t["VALORE"].asFloat(), 1234.5);

    // The unposted copy is not a stored row yet: cancel drops it and the count stays at 2.
    ASSERT_TRUE(DuplicaRecord(t, false));
    EXPECT_EQ(t.state(), TableState::Insert) << "left to the caller";
    EXPECT_EQ(t["COMUNE"].asString(), "ROMA");
    t.cancel();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(RoutineTabelleTest, CopiaRecordSkipsAutoincAndMissingFields)
{
    Table s(dir, "ORIGINE"), d(dir, "IMMOBILI");
    s.open();
    d.open();
    for (const char* comune : {"ROMA", "MILANO"}) {
        s.append();
        s["COMUNE"] = comune;
        s["VALORE"] = 10.25;
        s["NOTE"] = "nota";
        s.post();
    }
    s.last();
    d.append();
    d["COMUNE"] = "PRIMA";
    d.post();

    CopiaRecord(s, d, true, true);
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_EQ(d["IDUNICO"].asInteger(), 2) << "the target keeps its own id";
    EXPECT_EQ(d["COMUNE"].asString(), "MILANO");
    EXPECT_DOUBLE_EQ(d["VALORE"].asFloat(), 10.25);
    EXPECT_TRUE(d["ORDINE"].isNull());

    s.first();
    // Here the current target row is overwritten in place instead of a new one being appended, and
    // it stays unposted for the save below.
    CopiaRecord(s, d, false, false);
    EXPECT_EQ(d.state(), TableState::Edit);
    EXPECT_EQ(d["COMUNE"].asString(), "ROMA");

    Table chiusa(dir, "ORIGINE");
    // A null pointer and a table that was never opened must both be passed over, without keeping d
    // from being posted.
    SalvaModificheTabelle({&d, nullptr, &chiusa});
    EXPECT_EQ(d.state(), TableState::Browse);
    d.refresh();
    ASSERT_TRUE(d.locate("IDUNICO", 2));
    EXPECT_EQ(d["COMUNE"].asString(), "ROMA");
    EXPECT_EQ(d.recordCount(), 2);
}
