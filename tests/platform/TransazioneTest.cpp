/*
 * Checks Transaction against a real database file in a scratch folder and the in-memory database
 * opened as "MEMORY". The fixture gives each test an empty GRUPPI table on disk and an empty
 * RIEPILOGO in memory; tests append through Table cursors, then end transactions by commit,
 * rollback or destructor. Results are judged from two sides: recordCount shows what the program's
 * own connection sees, while righeSulDisco opens a second connection that sees only committed
 * rows. CommitFallito supplies the failing commits, and it has to be in place before the outermost
 * commit runs.
 */
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "support/TempDir.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vx::db;

namespace {

TableDef gruppi(const QString& nome = "GRUPPI")
{
    return TableBuilder(nome).autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"IDUNICO"});
}

void aggiungi(Table& t, const QString& descrizione)
{
    t.append();
    t["DESCRIZIONE"] = descrizione;
    t.post();
}

// Rows of a table as another connection sees them: what is durable in the file.
int righeSulDisco(const QString& cartella, const QString& tabella)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QDir(cartella).filePath(Database::NomeFile).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Stays at -1 if the open, the prepare or the step fails, so a missing table or unreadable
    // file cannot pass for a table with 0 rows.
    int n = -1;
    if (sqlite3_prepare_v2(h, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(tabella).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    // The statement is finalized before its connection is closed; both calls accept null, so the
    // failure paths need no separate cleanup.
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return n;
}

// Makes every commit of a connection fail, as a failing disk would at the final flush.
struct CommitFallito {
    // A non-zero result from the commit hook makes SQLite turn the COMMIT into a rollback. A
    // connection holds a single hook, so the null set by the destructor restores normal commits,
    // and this object must not outlive the connection.
    explicit CommitFallito(sqlite3* h) : m_h(h) { sqlite3_commit_hook(m_h, [](void*) { return 1; }, nullptr); }
    ~CommitFallito() { sqlite3_commit_hook(m_h, nullptr, nullptr); }
    sqlite3* m_h;
};

class TransazioneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::closeAll();
        dati = tmp.sub("DATI");
        Database::forFolder(dati)->createTable(gruppi());
        memoria = Database::forFolder("MEMORY");
        // Dropped before it is created, so a RIEPILOGO left behind in memory cannot bring old rows
        // into the test.
        memoria->dropTable("RIEPILOGO");
        memoria->createTable(gruppi("RIEPILOGO"));
    }
    void TearDown() override
    {
        memoria->dropTable("RIEPILOGO");
        Database::closeAll();
    }

    vx::test::TempDir tmp;
    QString dati;
    std::shared_ptr<Database> memoria;
};

TEST_F(TransazioneTest, FailedCommitThrowsAndLeavesNothingWritten)
{
    Table g(dati, "GRUPPI");
    g.open();
    Table altro(dati, "GRUPPI"); // a second cursor on the same table
    altro.open();
    aggiungi(g, "PRIMA");
    auto db = g.database();
    {
        // Declared before the transaction, so it is destroyed after it: the hook is still
        // installed while tx is cleaned up, and it is gone by the time the next block commits.
        CommitFallito guasto(db->handle());
        Transaction tx(db);
        aggiungi(g, "PERSO");
        try {
            tx.commit();
            FAIL() << "the failed commit must be reported";
        } catch (const vx::ErroreDatabase& e) {
            // The message must describe the failure by its database file, not by the savepoint
            // statement that was running.
            EXPECT_FALSE(e.messaggio().contains("RELEASE")) << e.messaggio().toStdString();
            EXPECT_TRUE(e.messaggio().contains(dati)) << "names the file: " << e.messaggio().toStdString();
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_FALSE(tx.active());
    }
    // Only PRIMA, appended before the transaction, remains; both cursors and the second connection
    // must agree that PERSO is gone.
    EXPECT_EQ(g.recordCount(), 1);
    EXPECT_EQ(altro.recordCount(), 1);
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 1);

    // the database is usable afterwards, and both cursors see a good commit
    {
        Transaction tx(db);
        aggiungi(g, "DOPO");
        tx.commit();
    }
    EXPECT_EQ(altro.recordCount(), 2);
    // The row was appended through g, so this cursor has to be moved to it before its field is
    // read.
    altro.last();
    EXPECT_EQ(altro["DESCRIZIONE"].asString(), "DOPO");
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 2);
}

// The archive and the in-memory summary written together: a failure of the archive's
// commit leaves the summary as it was, whatever order the databases were given in.
TEST_F(TransazioneTest, FailedCommitOfTheArchiveRollsBackTheMemoryDatabaseToo)
{
    Table g(dati, "GRUPPI");
    Table r("MEMORY", "RIEPILOGO");
    g.open();
    r.open();
    auto archivio = g.database();
    // Both orders are tried because the result must not depend on which database commits first.
    // Each pass has to end with both tables empty, which is also the starting state the next pass
    // relies on.
    for (bool memoriaPrima : {true, false}) {
        SCOPED_TRACE(memoriaPrima ? "memory first" : "archive first");
        CommitFallito guasto(archivio->handle());
        Transaction tx(memoriaPrima ? std::vector{memoria, archivio} : std::vector{archivio, memoria});
        aggiungi(r, "RIGA");
        aggiungi(g, "IMMOBILE");
        EXPECT_THROW(tx.commit(), vx::ErroreDatabase);
        EXPECT_FALSE(memoria->inTransaction());
        EXPECT_FALSE(archivio->inTransaction());
        EXPECT_EQ(r.recordCount(), 0);
        EXPECT_EQ(g.recordCount(), 0);
    }
    Transaction tx({memoria, archivio});
    aggiungi(r, "RIGA");
    aggiungi(g, "IMMOBILE");
    tx.commit();
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 1);
}

TEST_F(TransazioneTest, NestedTransactionsAreSavepointsAndOnlyTheOutermostIsDurable)
{
    Table g(dati, "GRUPPI");
    Table r("MEMORY", "RIEPILOGO");
    g.open();
    r.open();
    auto archivio = g.database();
    {
        Transaction esterna(archivio);
        aggiungi(g, "ESTERNA");
        {
            // For the archive this is a second level inside esterna, while for the memory database
            // it is the first. Its commit must still leave the memory transaction open, since
            // esterna may yet roll back.
            Transaction interna({archivio, memoria});
            aggiungi(g, "INTERNA");
            aggiungi(r, "RIGA");
            interna.commit();
        }
        EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 0) << "an inner commit is not durable";
        EXPECT_TRUE(memoria->inTransaction()) << "the memory level waits for the outer commit";
        {
            Transaction annullata(archivio);
            aggiungi(g, "ANNULLATA");
        } // rolled back: only its own level
        // ESTERNA and INTERNA count, ANNULLATA does not: 3 appended, 1 rolled back, 2 left.
        EXPECT_EQ(g.recordCount(), 2);
        esterna.commit();
    }
    EXPECT_FALSE(memoria->inTransaction());
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 2);
    EXPECT_EQ(r.recordCount(), 1);

    // an outer rollback takes the committed inner levels with it, the memory one included
    {
        Transaction esterna(archivio);
        {
            Transaction interna({archivio, memoria});
            aggiungi(g, "VIA");
            aggiungi(r, "VIA");
            interna.commit();
        }
        esterna.rollback();
    }
    EXPECT_EQ(g.recordCount(), 2);
    EXPECT_EQ(r.recordCount(), 1);

    // a failed outer commit undoes what the inner ones committed
    {
        CommitFallito guasto(archivio->handle());
        // The outer transaction names only the memory database; the archive joins through the
        // inner one. The inner commit succeeds despite the hook because the archive's real commit
        // is put off until the outer one, which is where the error must appear.
        Transaction esterna(memoria);
        aggiungi(r, "PERSA");
        {
            Transaction interna(archivio);
            aggiungi(g, "PERSO");
            interna.commit();
        }
        EXPECT_THROW(esterna.commit(), vx::ErroreDatabase);
    }
    EXPECT_FALSE(archivio->inTransaction());
    EXPECT_EQ(g.recordCount(), 2);
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 2);
}

TEST_F(TransazioneTest, MisuseIsAnError)
{
    auto archivio = Database::forFolder(dati);
    const QString sistema = tmp.sub("SISTEMA");
    Database::forFolder(sistema)->createTable(gruppi());
    auto altroArchivio = Database::forFolder(sistema);

    // Each case keeps its transactions local to the lambda, so when the exception leaves it their
    // destructors have already run. The checks after the throw therefore also prove that unwinding
    // closes every open level on both archives.
    const std::vector<std::pair<const char*, std::function<void()>>> casi = {
        {"commit twice", [&] { Transaction tx(archivio); tx.commit(); tx.commit(); }},
        {"rollback twice", [&] { Transaction tx(archivio); tx.rollback(); tx.rollback(); }},
        {"rollback after commit", [&] { Transaction tx(archivio); tx.commit(); tx.rollback(); }},
        {"commit after rollback", [&] { Transaction tx(archivio); tx.rollback(); tx.commit(); }},
        {"outer commit with an inner one open", [&] { Transaction a(archivio); Transaction b(archivio); a.commit(); }},
        {"two stores on disk", [&] { Transaction tx({archivio, altroArchivio}); }},
        {"a second store on disk nested", [&] { Transaction a(archivio); Transaction b(altroArchivio); }},
        {"no database", [&] { Transaction tx(std::shared_ptr<Database>{}); }},
    };
    for (const auto& [nome, caso] : casi) {
        SCOPED_TRACE(nome);
        EXPECT_THROW(caso(), vx::ErroreDatabase);
        EXPECT_FALSE(archivio->inTransaction());
        EXPECT_FALSE(altroArchivio->inTransaction());
    }
    // none of them broke anything
    Transaction tx(archivio);
    Table g(dati, "GRUPPI");
    g.open();
    aggiungi(g, "OK");
    tx.commit();
    // Exactly 1 row: the misuse cases append nothing, and the transaction opened after them still
    // commits normally.
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 1);
}

TEST_F(TransazioneTest, DestructorRollsBackAndStaysDurable)
{
    Table g(dati, "GRUPPI");
    g.open();
    {
        Transaction tx(g.database());
        aggiungi(g, "MAI");
    }
    EXPECT_EQ(g.recordCount(), 0);
    EXPECT_EQ(righeSulDisco(dati, "GRUPPI"), 0);

    // The setting is read from the connection that the table itself uses, because synchronous
    // belongs to each connection and is not stored in the file.
    Statement q(g.database()->handle(), "PRAGMA synchronous");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnInt(0), 2) << "FULL";
}

} // namespace
