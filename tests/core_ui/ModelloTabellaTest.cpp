#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"
#include "support/Installazione.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace vx;

namespace {

class ModelloTabellaTest : public ::testing::Test {
protected:
    ModelloTabellaTest()
    {
        ApriTabella(soggetti, DataPath, QString(), "SOGGETTI");
        for (const char* c : {"ROSSI", "BIANCHI", "VERDI", "NERI"})
            aggiungi(c);
        soggetti.first();
        m_scorrimento = soggetti.on(db::TableEvent::AfterScroll, [this](db::Table&) { ++scorrimenti; });
    }
    ~ModelloTabellaTest() override { soggetti.close(); }
    void aggiungi(const char* cognome)
    {
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["CALCCODICE"] = true;
        soggetti.post();
    }
    QStringList righe(const ModelloTabella& m) const
    {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.index(i, 0).data().toString();
        return r;
    }
    test::InstallazioneProva inst;
    db::Table soggetti;
    int scorrimenti = 0;
    db::Connection m_scorrimento;
};

TEST_F(ModelloTabellaTest, RowsInTableOrderWithoutMovingTheTable)
{
    soggetti.setRecNo(3);
    scorrimenti = 0;
    ModelloTabella m(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}, {"CALCCODICE", "Calcolo", {}, 0}});
    EXPECT_EQ(righe(m), (QStringList{"ROSSI", "BIANCHI", "VERDI", "NERI"}));
    EXPECT_EQ(m.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Cognome");
    // reading the rows neither moves the table nor runs its scroll handler
    EXPECT_EQ(soggetti.recNo(), 3);
    EXPECT_EQ(scorrimenti, 0);
    EXPECT_EQ(m.rigaCorrente(), 2);
}

TEST_F(ModelloTabellaTest, EndOfTableFlagSurvivesAReread)
{
    ModelloTabella m(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}});
    soggetti.last();
    soggetti.next();
    ASSERT_TRUE(soggetti.eof());
    m.ricarica();
    EXPECT_TRUE(soggetti.eof());
    EXPECT_EQ(soggetti.recNo(), 4);
}

TEST_F(ModelloTabellaTest, FollowsInsertsDeletesRangesAndEdits)
{
    ModelloTabella m(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}});
    aggiungi("GIALLI");
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.rigaCorrente(), 4);
    soggetti.first();
    soggetti.deleteRecord();
    EXPECT_EQ(righe(m), (QStringList{"BIANCHI", "VERDI", "NERI", "GIALLI"}));

    soggetti.edit();
    soggetti["COGNOME-RAGSOC"] = "BIANCHINI";
    EXPECT_EQ(m.index(0, 0).data().toString(), "BIANCHINI"); // the edit shows at once
    // while the table is in edit state another cursor's insert waits for the post
    {
        db::Table altro;
        ApriTabella(altro, DataPath, QString(), "SOGGETTI");
        altro.append();
        altro["COGNOME-RAGSOC"] = "VIOLA";
        altro.post();
    }
    EXPECT_EQ(soggetti.state(), db::TableState::Edit);
    EXPECT_EQ(m.rowCount(), 4);
    soggetti.post();
    EXPECT_EQ(righe(m), (QStringList{"BIANCHINI", "VERDI", "NERI", "GIALLI", "VIOLA"}));

    soggetti.setFilter(db::Filter::startsWith("COGNOME-RAGSOC", "V"));
    soggetti.setFiltered(true);
    EXPECT_EQ(righe(m), (QStringList{"VERDI", "VIOLA"}));
    soggetti.close();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(ModelloTabellaTest, TwoGridsOnOneTableBothFollow)
{
    ModelloTabella a(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}});
    ModelloTabella b(soggetti, {{"NOME", "Nome", {}, 0}, {"", "Riga", [](db::Table& t) { return QString::number(t.recNo()); }, 0}});
    aggiungi("GIALLI");
    EXPECT_EQ(a.rowCount(), 5);
    EXPECT_EQ(b.rowCount(), 5);
    EXPECT_EQ(b.index(4, 1).data().toString(), "5");
}

TEST_F(ModelloTabellaTest, GridRowFollowsTheTableAndTheTableFollowsTheGrid)
{
    Griglia g("cxGridSOGGETTI");
    auto* m = new ModelloTabella(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}}, &g);
    g.impostaModello(m);
    EXPECT_EQ(g.currentIndex().row(), 0);
    soggetti.setRecNo(3);
    EXPECT_EQ(g.currentIndex().row(), 2);
    EXPECT_EQ(g.righeSelezionate(), QList<int>{2});
    scorrimenti = 0;
    g.setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "BIANCHI");
    EXPECT_EQ(scorrimenti, 1);
    // extending the selection in the grid keeps it
    g.selectionModel()->setCurrentIndex(m->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "NERI");
    EXPECT_EQ(g.righeSelezionate(), (QList<int>{1, 3}));
    g.SelezionaRigaFocalizzata();
    EXPECT_EQ(g.righeSelezionate(), QList<int>{3});
    // the selection by bookmarks survives a reread of the rows
    const qint64 rossi = m->segnalibro(0), verdi = m->segnalibro(2);
    g.selezionaSegnalibri({verdi, rossi, 999});
    m->ricarica();
    g.selezionaSegnalibri({verdi, rossi, 999});
    EXPECT_EQ(g.righeSelezionate(), (QList<int>{0, 2}));
    EXPECT_EQ(g.segnalibriSelezionati(), (QList<qint64>{rossi, verdi}));
}

TEST_F(ModelloTabellaTest, WheelMovesOneRecordAndLeavesOnlyItSelected)
{
    Griglia g("cxGridSOGGETTI");
    auto* m = new ModelloTabella(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}}, &g);
    g.impostaModello(m);
    soggetti.setRecNo(2);
    g.selectAll();
    ASSERT_EQ(g.righeSelezionate().size(), 4);
    g.rotella(-120);
    EXPECT_EQ(soggetti.recNo(), 3);
    EXPECT_EQ(g.righeSelezionate(), QList<int>{2});
    g.rotella(120);
    g.rotella(120);
    EXPECT_EQ(soggetti.recNo(), 1);
    EXPECT_EQ(g.righeSelezionate(), QList<int>{0});
    g.rotella(120); // already on the first row
    EXPECT_EQ(soggetti.recNo(), 1);
}

} // namespace
