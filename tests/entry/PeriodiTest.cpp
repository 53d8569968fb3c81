/*
 * Checks the editing cycle of a property's share and use periods. A load copies the rows of one
 * property into a table of the MEMORY database, the user's changes are made there, and a save
 * replaces the property's stored rows with the copy. The copy has to be dropped with
 * EliminaCopiaPeriodi when editing ends.
 */
#include "ArchivioProva.h"

#include "entry/Periodi.h"
#include "platform/Errors.h"

#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

using PeriodiTest = ArchivioProva;

TEST_F(PeriodiTest, LoadCopiesOnlyThePropertysRowsAndSaveReplacesThem)
{
    db::Table copia;
    CaricaProvenienza(archivio, copia, p1);
    EXPECT_EQ(copia.databaseName(), "MEMORY");
    EXPECT_EQ(copia.tableName(), "PROVENIENZA");
    EXPECT_EQ(copia.recordCount(), 2);
    EXPECT_TRUE(copia.definition().index("CodIndex")) << "same indexes as the archive table";
    CaricaProvenienza(archivio, copia, p4);
    EXPECT_EQ(copia.recordCount(), 1) << "each load replaces the previous copy";

    copia.edit();
    copia["QUOTA"] = 25;
    copia.post();
    copia.append();
    copia["IDIMMOBILE"] = QVariant(0); // rows always go to the property saved
    copia["QUOTA"] = 75;
    copia["DDIACQ"] = QDate(2021, 7, 1);
    copia.post();
    // The save replaces p4's single row with the two of the copy and leaves the rows of p1 alone.
    SalvaProvenienza(archivio, copia, p4);
    EXPECT_THAT(periodi("PROVENIENZA", p4), ElementsAre("25;;", "75;01/07/2021;"));
    EXPECT_EQ(periodi("PROVENIENZA", p1).size(), 2);
    EliminaCopiaPeriodi(copia);
    EXPECT_FALSE(copia.active());
    EXPECT_FALSE(db::Database::forFolder("MEMORY")->tableExists("PROVENIENZA"));

    CaricaUtilizzo(archivio, copia, p4); // nothing to load
    EXPECT_TRUE(copia.isEmpty());
    SalvaUtilizzo(archivio, copia, p1);
    EXPECT_TRUE(periodi("UTILIZZO", p1).isEmpty()) << "an empty list clears the property's periods";
    EliminaCopiaPeriodi(copia);
}

TEST_F(PeriodiTest, AFailedSaveLosesNoPeriod)
{
    // a database failure on the second row written
    db::Database::forFolder(ins.dati)->exec("CREATE TRIGGER guasto BEFORE INSERT ON PROVENIENZA WHEN NEW.QUOTA = 999 "
                                            "BEGIN SELECT RAISE(ABORT, 'guasto'); END");
    db::Table copia;
    CaricaProvenienza(archivio, copia, p1);
    copia.append();
    copia["QUOTA"] = 999;
    copia.post();
    // The trigger makes the database refuse the row with 999. Both original periods must still be
    // there afterwards, so the replacement counts as a whole or not at all.
    EXPECT_THROW(SalvaProvenienza(archivio, copia, p1), Errore);
    EXPECT_THAT(periodi("PROVENIENZA", p1), ElementsAre("50;01/02/2012;", "50;15/03/2013;"));
    EliminaCopiaPeriodi(copia);
}

TEST_F(PeriodiTest, CopyGivesTheTargetTheSourcesPeriods)
{
    // The target comes first and the source second: p3 receives the periods of p1.
    CopiaProvenienza(archivio, p3, p1);
    CopiaUtilizzo(archivio, p3, p1);
    EXPECT_EQ(periodi("PROVENIENZA", p3), periodi("PROVENIENZA", p1));
    EXPECT_THAT(periodi("UTILIZZO", p3), ElementsAre("ABITAZIONE PRINCIPALE;01/01/2021;31/12/2021;2"))
        << "the target's own use is replaced";
    EXPECT_EQ(periodi("UTILIZZO", p1).size(), 1);
    EXPECT_FALSE(db::Database::forFolder("MEMORY")->tableExists("PROVENIENZA_COPIA")) << "the temporary copy is dropped";
}

} // namespace
