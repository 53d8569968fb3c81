/*
 * Checks that files survive a writer killed at an arbitrary moment. The parent creates a plain
 * archive and an encrypted table, then repeatedly forks a child that writes to both until SIGKILL
 * stops it, and reopens the files to check integrity and row counts. A pipe tells the parent when
 * the child is ready, so the delay falls on the writing. Connections must be closed before each
 * fork, while registered passwords are inherited by the child. Counts are carried from round to
 * round, since stored rows may not disappear.
 */
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx::db;

namespace {

const char* const kPassword = "abc123def45";
// The parent divides the row count by this number: 12 rows, for example, would leave a remainder
// of 2 and reveal a transaction stored in part.
constexpr int kRighePerTransazione = 5;

TableDef tabella(const QString& nome)
{
    return TableBuilder(nome).autoinc("IDUNICO").integer("N").string("TESTO", 200).primary({"IDUNICO"});
}

// The writer killed: one transaction of five rows in the archive, then one row of the
// encrypted table (written back at once), again and again.
[[noreturn]] void scrittore(const QString& dati, const QString& sistema, int pronto)
{
    // The child must not return or throw into the test runner it was forked from, or it would
    // carry on with the remaining tests. Every exit goes through _exit, which also skips
    // destructors and exit handlers.
    try {
        Table immobili(dati, "IMMOBILI");
        Table aliquote(sistema, "ALIQUOTE");
        immobili.open();
        aliquote.open();
        const char c = 1;
        // One byte announces that both tables are open. The parent starts its delay only after
        // reading it.
        if (::write(pronto, &c, 1) != 1)
            ::_exit(2);
        // Runs until the kill. The counter goes into N of both tables.
        for (int i = 0;; ++i) {
            Transaction tx(immobili.database());
            for (int k = 0; k < kRighePerTransazione; ++k) {
                immobili.append();
                immobili["N"] = i;
                immobili["TESTO"] = QString(150, QChar('a' + k));
                immobili.post();
            }
            // The encrypted row is written after the commit and outside the transaction, so a kill
            // may fall between the two and the counts of the two tables need not agree.
            tx.commit();
            aliquote.append();
            aliquote["N"] = i;
            aliquote["TESTO"] = QString(150, 'z');
            aliquote.post();
        }
    } catch (...) {
        ::_exit(3);
    }
}

QString integrita(Database& db)
{
    // SQLite answers with the single text ok when the file is whole. If there is no row at all the
    // empty result also fails the comparison.
    Statement q(db.handle(), "PRAGMA integrity_check");
    return q.step() ? q.columnText(0) : QString();
}

// Kills at random moments leave both files whole: the archive holds whole transactions,
// the encrypted table opens (never empty, never damaged) and keeps every row it had.
TEST(ScritturaInterrotta, KillsLeaveTheArchiveAndTheEncryptedTableWhole)
{
    // Connections and passwords belong to the whole process, so anything left by earlier tests is
    // cleared first.
    Database::closeAll();
    Database::removeAllPasswords();
    Database::addPassword(kPassword);
    vx::test::TempDir tmp;
    const QString dati = tmp.sub("DATI");
    const QString sistema = tmp.sub("SISTEMA");
    Database::forFolder(dati)->createTable(tabella("IMMOBILI"));
    Database::forFolder(sistema)->createTable(tabella("ALIQUOTE"));
    Database::encryptTable(sistema, "ALIQUOTE", kPassword);
    Database::closeAll(); // no connection may cross the fork

    // A fixed seed repeats the same delays from 0 to 40 milliseconds; the point reached by the
    // writer still varies with the machine.
    std::mt19937 caso(20211216);
    std::uniform_int_distribution<int> attesa(0, 40);
    int righeArchivio = 0, righeCifrate = 0;
    constexpr int kUccisioni = 25;
    for (int round = 0; round < kUccisioni; ++round) {
        SCOPED_TRACE(round);
        // A new pipe for each round. Each process closes the end it does not use.
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(tubo[0]);
            scrittore(dati, sistema, tubo[1]);
        }
        ::close(tubo[1]);
        char c = 0;
        // The parent has already closed its own writing end, so if the child dies before writing,
        // the read returns 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(tubo[0], &c, 1), 1) << "the writer did not start";
        ::close(tubo[0]);
        ::usleep(useconds_t(1000 * attesa(caso)));
        ::kill(pid, SIGKILL);
        int stato = 0;
        ::waitpid(pid, &stato, 0);
        // The child must have died from the signal. If it ended by itself, its code tells why: 2
        // for the pipe, 3 for an exception.
        ASSERT_TRUE(WIFSIGNALED(stato)) << "the writer ended by itself with " << WEXITSTATUS(stato);

        auto archivio = Database::forFolder(dati);
        EXPECT_EQ(integrita(*archivio), "ok");
        Table immobili(dati, "IMMOBILI");
        immobili.open();
        const int n = immobili.recordCount();
        EXPECT_EQ(n % kRighePerTransazione, 0) << "a transaction is all or nothing";
        // Rows counted in the previous round were committed, so the count may grow or stay equal
        // but not fall.
        EXPECT_GE(n, righeArchivio);
        righeArchivio = n;

        Table aliquote(sistema, "ALIQUOTE");
        // Opening decrypts the file with the registered password, so a half-written file would
        // show up here first.
        ASSERT_NO_THROW(aliquote.open());
        EXPECT_EQ(integrita(*aliquote.database()), "ok");
        const int m = aliquote.recordCount();
        EXPECT_GE(m, righeCifrate);
        righeCifrate = m;
        immobili.close();
        aliquote.close();
        // The next round forks again and must start without connections, as the first one did.
        Database::closeAll();
    }
    // With no rows at all the checks above would hold trivially, so some writing must have
    // happened before the kills.
    EXPECT_GT(righeArchivio, 0) << "the kills came too early to test anything";
    EXPECT_GT(righeCifrate, 0);

    // a later write-back clears what killed writers left behind
    Table aliquote(sistema, "ALIQUOTE");
    aliquote.open();
    aliquote.append();
    // The writers count from 0, so -1 marks a row of the parent.
    aliquote["N"] = -1;
    aliquote.post();
    // The pattern matches the encrypted file's name followed by a point and six more characters;
    // no such file may remain after the post.
    const QStringList resti = QDir(sistema).entryList({"ALIQUOTE.VXE.??????"}, QDir::Files);
    EXPECT_TRUE(resti.isEmpty()) << resti.join(", ").toStdString();
    aliquote.close();
    Database::closeAll();
    Database::removeAllPasswords();
}

} // namespace
