/*
 * Checks that a Qt item model and the grid on top of it mirror a database table in both
 * directions. Moves, edits, inserts, deletes and filters on the table must appear in the model,
 * while a row chosen in the grid moves the table. Reading rows must not disturb the table's
 * position or fire its scroll event, which the fixture counts in scorrimenti. The small fixture
 * has four records; the large one adds 300, to watch how many rows are read and whether selection
 * and scrolling outlast changes made by another cursor.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"
#include "support/Installazione.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace vx;

namespace {

class ModelloTabellaTest : public ::testing::Test {
protected:
    // The scroll counter is connected after the records are in and the table is on the first one,
    // so it starts at 0 with no moves of the setup counted.
    ModelloTabellaTest()
    {
        ApriTabella(soggetti, DataPath, QString(), "SOGGETTI");
        for (const char* c : {"ROSSI", "BIANCHI", "VERDI", "NERI"})
            aggiungi(c);
        soggetti.first();
        m_scorrimento = soggetti.on(db::TableEvent::AfterScroll, [this](db::Table&) { ++scorrimenti; });
    }
    ~ModelloTabellaTest() override { soggetti.close(); }
    // The new record stays current after the post. CALCCODICE is set to true so that a yes/no
    // column has a checked state to show.
    void aggiungi(const char* cognome)
    {
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["CALCCODICE"] = true;
        soggetti.post();
    }
    // Reads column 0 through the model and not the table, so it shows what a view would display.
    QStringList righe(const ModelloTabella& m) const
    {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.index(i, 0).data().toString();
        return r;
    }
    // Declared first, so it is destroyed last and the folder outlives the table opened in it.
    test::InstallazioneProva inst;
    db::Table soggetti;
    int scorrimenti = 0;
    db::Connection m_scorrimento;
};

TEST_F(ModelloTabellaTest, RowsInTableOrderWithoutMovingTheTable)
{
    // Record numbers count from 1 and model rows from 0, so record 3 is row 2 below. The counter
    // is cleared afterwards, as this move is not the one under test.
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
    // Stepping past the last record sets the end flag while the record number stays at 4. A reread
    // has to restore both, or a loop running until eof() would not end where it should.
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
    // The appended record is current, and as the fifth one it sits on row 4.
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
    // A table in edit state holds a record not yet stored, so the model waits with the foreign
    // insert. The post brings the fifth row in.
    EXPECT_EQ(m.rowCount(), 4);
    soggetti.post();
    EXPECT_EQ(righe(m), (QStringList{"BIANCHINI", "VERDI", "NERI", "GIALLI", "VIOLA"}));

    soggetti.setFilter(db::Filter::startsWith("COGNOME-RAGSOC", "V"));
    soggetti.setFiltered(true);
    EXPECT_EQ(righe(m), (QStringList{"VERDI", "VIOLA"}));
    soggetti.close();
    // A closed table has no rows to offer, and the model must show that by itself, without a call
    // to ricarica().
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(ModelloTabellaTest, TwoGridsOnOneTableBothFollow)
{
    ModelloTabella a(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}});
    // The second column names no field and gets its text from a function. Record number 5 for row
    // 4 shows that the table handed to the function stands on the row being drawn.
    ModelloTabella b(soggetti, {{"NOME", "Nome", {}, 0}, {"", "Riga", [](db::Table& t) { return QString::number(t.recNo()); }, 0}});
    aggiungi("GIALLI");
    EXPECT_EQ(a.rowCount(), 5);
    EXPECT_EQ(b.rowCount(), 5);
    EXPECT_EQ(b.index(4, 1).data().toString(), "5");
}

TEST_F(ModelloTabellaTest, GridRowFollowsTheTableAndTheTableFollowsTheGrid)
{
    Griglia g("cxGridSOGGETTI");
    // The grid is the parent of the model and deletes it, so the model ends before the fixture's
    // table does.
    auto* m = new ModelloTabella(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}}, &g);
    g.impostaModello(m);
    EXPECT_EQ(g.currentIndex().row(), 0);
    soggetti.setRecNo(3);
    EXPECT_EQ(g.currentIndex().row(), 2);
    EXPECT_EQ(g.righeSelezionate(), QList<int>{2});
    scorrimenti = 0;
    g.setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "BIANCHI");
    // One row change in the grid gives one scroll event. A second would mean that the table's move
    // came back through the grid as a new move.
    EXPECT_EQ(scorrimenti, 1);
    // extending the selection in the grid keeps it
    g.selectionModel()->setCurrentIndex(m->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "NERI");
    EXPECT_EQ(g.righeSelezionate(), (QList<int>{1, 3}));
    g.SelezionaRigaFocalizzata();
    EXPECT_EQ(g.righeSelezionate(), QList<int>{3});
    // the selection by bookmarks survives a reread of the rows
    const qint64 rossi = m->segnalibro(0), verdi = m->segnalibro(2);
    // No row has the bookmark 999, so it is passed over. The selection is reported in row order,
    // whatever the order given here.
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
    // 120 is one notch of a wheel in Qt. A negative value goes down, here from record 2 to 3, and
    // the selection of four rows shrinks to the new one.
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

// A studio-sized list: the grid reads the rows it shows, and rows that come, go or move
// through another cursor leave the selection and the scroll position where they were.
class ModelloTabellaGrandeTest : public ModelloTabellaTest {
protected:
    ModelloTabellaGrandeTest()
    {
        // One transaction around the 300 appends spares a separate commit for each post. The names
        // run from Z000 to Z299, giving 304 records with the four of the base fixture.
        db::Transaction tx(soggetti.database());
        for (int i = 0; i < 300; ++i)
            aggiungi(qPrintable(QString("Z%1").arg(i, 3, 10, QChar('0'))));
        tx.commit();
        soggetti.first();
    }
    // Another cursor on the same table, as another window's.
    template <typename F>
    void daAltro(F f)
    {
        // This cursor is closed again when the call returns, so a test looks at the model after
        // the other side has finished.
        db::Table altro;
        ApriTabella(altro, DataPath, QString(), "SOGGETTI");
        f(altro);
    }
};

TEST_F(ModelloTabellaGrandeTest, ReadsOnlyTheRowsShown)
{
    int letture = 0;
    // The second column counts how often its function runs, which makes the reading of rows
    // visible.
    ModelloTabella m(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0},
                                {"", "Letta", [&](db::Table&) { return QString::number(++letture); }, 0}});
    EXPECT_EQ(m.rowCount(), 304);
    EXPECT_EQ(letture, 0) << "opening reads no row";
    QTableView v;
    v.resize(400, 300);
    v.setModel(&m);
    v.show();
    QApplication::processEvents();
    EXPECT_GT(letture, 0);
    // A view 300 pixels high shows a small part of the 304 rows, so a count near 304 would mean
    // that the whole table was read.
    EXPECT_LT(letture, 40);
    const int prima = letture;
    v.update();
    QApplication::processEvents();
    EXPECT_EQ(letture, prima) << "rows already read are kept";
    // Four names come before Z000, so row 250 holds Z246. Reading a row far from the current one
    // must leave the table on record 1.
    EXPECT_EQ(m.index(250, 0).data().toString(), "Z246");
    EXPECT_EQ(soggetti.recNo(), 1);
}

TEST_F(ModelloTabellaGrandeTest, SelectionAndScrollSurviveRowsComingAndGoing)
{
    // With the name order in force, a new or changed record can land in the middle, above the rows
    // shown, and not just at the end.
    soggetti.setIndexName("NomeIndex");
    Griglia g("cxGridSOGGETTI");
    auto* m = new ModelloTabella(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}}, &g);
    g.impostaModello(m);
    g.resize(400, 300);
    g.show();
    soggetti.setRecNo(150);
    const qint64 corrente = soggetti.bookmark();
    // Record 150 is row 149, so the three selected rows lie close together around the current one.
    const qint64 a = m->segnalibro(148), b = m->segnalibro(152);
    g.selezionaSegnalibri({a, b, corrente});
    QApplication::processEvents();
    const int scorrimento = g.verticalScrollBar()->value();
    ASSERT_GT(scorrimento, 0);
    // A model reset would make the view drop its selection and current row, so changes have to
    // arrive as single row inserts, removals and moves.
    int reset = 0;
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++reset; });
    const auto scorrimentiPrima = scorrimenti;

    struct Caso {
        const char* nome;
        std::function<void(db::Table&)> cambio;
        int righe;
    };
    // The cases build on one another, and the row counts follow their order: 304 plus the insert
    // is 305, minus the delete is 304, and the last two change no count.
    const QList<Caso> casi = {
        {"insert", [](db::Table& t) { t.append(); t["COGNOME-RAGSOC"] = "BB"; t.post(); }, 305},
        {"delete before", [](db::Table& t) { ASSERT_TRUE(t.locate("COGNOME-RAGSOC", "Z001")); t.deleteRecord(); }, 304},
        {"move to the end",
         [](db::Table& t) {
             ASSERT_TRUE(t.locate("COGNOME-RAGSOC", "ROSSI"));
             t.edit();
             t["COGNOME-RAGSOC"] = "ZZ";
             t.post();
         },
         304},
        {"change", [](db::Table& t) { ASSERT_TRUE(t.locate("COGNOME-RAGSOC", "Z002")); t.edit(); t["NOME"] = "X"; t.post(); }, 304},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        daAltro(c.cambio);
        QApplication::processEvents();
        EXPECT_EQ(m->rowCount(), c.righe);
        EXPECT_EQ(g.segnalibriSelezionati().size(), 3);
        for (qint64 s : {a, b, corrente})
            EXPECT_TRUE(g.segnalibriSelezionati().contains(s));
        EXPECT_EQ(g.verticalScrollBar()->value(), scorrimento);
        EXPECT_EQ(soggetti.bookmark(), corrente) << "the table stays on its record";
        EXPECT_EQ(m->segnalibro(g.currentIndex().row()), corrente);
        EXPECT_EQ(reset, 0);
    }
    // None of the foreign changes may run the table's scroll handler. This must be compared before
    // the loop below, which moves the table itself.
    EXPECT_EQ(scorrimenti, scorrimentiPrima);
    // every row shows what the table holds, in its order
    QStringList attese;
    for (soggetti.first(); !soggetti.eof(); soggetti.next())
        attese << soggetti["COGNOME-RAGSOC"].asString();
    EXPECT_EQ(righe(*m), attese);
    // Letters sort after digits, so ZZ comes behind Z299. The first six names are printed on
    // failure to show the order found.
    EXPECT_EQ(attese.last(), "ZZ") << attese.mid(0, 6).join(",").toStdString();
}

TEST_F(ModelloTabellaGrandeTest, OwnDeleteAndInsertFollowTheCurrentRowWithoutReset)
{
    Griglia g("cxGridSOGGETTI");
    auto* m = new ModelloTabella(soggetti, {{"COGNOME-RAGSOC", "Cognome", {}, 0}}, &g);
    g.impostaModello(m);
    int reset = 0;
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++reset; });
    soggetti.setRecNo(10);
    // The following record takes the place of the deleted one. Row 9 held Z005 and now holds Z006,
    // so the current row keeps its number.
    soggetti.deleteRecord();
    EXPECT_EQ(m->rowCount(), 303);
    EXPECT_EQ(g.currentIndex().row(), 9);
    EXPECT_EQ(m->index(9, 0).data().toString(), soggetti["COGNOME-RAGSOC"].asString());
    aggiungi("A");
    EXPECT_EQ(m->rowCount(), 304);
    EXPECT_EQ(m->segnalibro(g.currentIndex().row()), soggetti.bookmark());
    // No index is set here, so the new record goes to the end as row 303 although its name would
    // sort first.
    EXPECT_EQ(m->index(303, 0).data().toString(), "A");
    EXPECT_EQ(reset, 0);
}

} // namespace
