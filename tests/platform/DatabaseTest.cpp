/*
 * Exercises the database layer on real files in temporary folders: encrypted tables and their
 * write-back, the catalog of table definitions, file permissions, error texts and read-only
 * sources. Open databases sit in a registry shared by the whole process, so the tests call
 * closeAll whenever the next open has to read the disk again. Passwords and simulated faults are
 * shared in the same way and must be put back before another test runs. Several tests damage or
 * compare the files directly, behind the back of the database classes.
 */
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace vx::db;

namespace {

const char* const kPassword = "abc123def45";

// The primary key is IDCOMUNE, not the autoinc field, so rows are read back by municipality
// whatever the order they were added in.
TableDef aliquote()
{
    return TableBuilder("ALIQUOTE").autoinc("IDUNICO").integer("IDCOMUNE").string("DESCRIZIONE", 100).real("ALIQUOTA").primary({"IDCOMUNE"});
}

// Adds one complete row through the normal append and post, so the write errors that the tests
// provoke come out of this call.
void aggiungi(Table& t, int comune, const QString& descrizione = "ALTRI FABBRICATI")
{
    t.append();
    t["IDCOMUNE"] = comune;
    t["DESCRIZIONE"] = descrizione;
    t["ALIQUOTA"] = 1.06;
    t.post();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contenuto(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Walks the whole table in its current order and leaves the cursor at the end, so a caller that
// needs a record must position again.
QList<int> comuni(Table& t)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
        out << int(t["IDCOMUNE"].asInteger());
    return out;
}

// Returns only the permission bits, or -1 when the file cannot be examined, so a missing file
// never passes for one with mode 0600.
int modo(const QString& file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Talks to SQLite directly, past the registry and the catalog checks, so that a test can prepare a
// file the Database class would not make itself. The file is created if missing. A failed ASSERT
// here leaves only this helper, not the test that called it.
void rawExec(const QString& file, const char* sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close_v2(h);
}

std::string testo(const vx::Errore& e)
{
    return e.messaggio().toStdString();
}

// The rates table in its encrypted file, with the rows of three municipalities.
class TabellaCifrataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Databases and passwords left in the process by an earlier test would otherwise be found
        // again here.
        Database::closeAll();
        Database::removeAllPasswords();
        Database::addPassword(kPassword);
        dir = tmp.sub("SISTEMA");
        Database::forFolder(dir)->createTable(aliquote());
        {
            // The table object goes out of scope before the encryption, so it is not open on the
            // plain table while that is converted.
            Table a(dir, "ALIQUOTE");
            a.open();
            for (int c : {1, 2, 3})
                aggiungi(a, c);
        }
        Database::encryptTable(dir, "ALIQUOTE", kPassword);
        file = dir + "/ALIQUOTE.VXE";
    }
    void TearDown() override
    {
        // The faults are lifted before the databases are closed, so closing runs under normal
        // conditions and the next test starts without them.
        Database::simulaErroreScrittura(0);
        Database::simulaAccesso(dir, Database::Accesso::Normale);
        Database::closeAll();
        Database::removeAllPasswords();
    }

    vx::test::TempDir tmp;
    QString dir;
    QString file;
};

TEST_F(TabellaCifrataTest, TheFileIsWrittenOnceAndComplete)
{
    // a second write failing (or a kill before it) must not leave an empty table behind
    Database::closeAll();
    const QString altra = tmp.sub("ALTRA");
    Database::forFolder(altra)->createTable(aliquote());
    {
        Table a(altra, "ALIQUOTE");
        a.open();
        aggiungi(a, 7);
    }
    // The 1 lets one write through before the disk counts as full; without it, as further down,
    // the very first write fails. The encryption can therefore succeed only if the whole file goes
    // out in a single write.
    Database::simulaErroreScrittura(ENOSPC, 1);
    Database::encryptTable(altra, "ALIQUOTE", kPassword);
    Database::simulaErroreScrittura(0);
    // Forgets the copy in memory, so the row 7 read below has to come from the encrypted file.
    Database::closeAll();
    Table a(altra, "ALIQUOTE");
    a.open();
    EXPECT_EQ(comuni(a), QList<int>{7});
    EXPECT_EQ(modo(altra + "/ALIQUOTE.VXE"), 0600);

    // a failure of that one write leaves the plain table where it was and no file
    const QString terza = tmp.sub("TERZA");
    Database::forFolder(terza)->createTable(aliquote());
    {
        Table t(terza, "ALIQUOTE");
        t.open();
        aggiungi(t, 9);
    }
    Database::simulaErroreScrittura(ENOSPC);
    EXPECT_THROW(Database::encryptTable(terza, "ALIQUOTE", kPassword), vx::ErroreDatabase);
    Database::simulaErroreScrittura(0);
    // With no encrypted file left behind, the same table name still opens the plain table and
    // finds its row.
    EXPECT_FALSE(QFile::exists(terza + "/ALIQUOTE.VXE"));
    Table t(terza, "ALIQUOTE");
    t.open();
    EXPECT_EQ(comuni(t), QList<int>{9});
}

// A failed write-back is an error of the write: the copy in memory goes back to the
// file's content, and nothing retries the write later (at close or at exit).
TEST_F(TabellaCifrataTest, AFailedWriteBackUndoesTheChange)
{
    // The exact bytes on disk, compared again after each fault: a rewrite of the same rows with
    // other bytes would show too.
    const QByteArray prima = contenuto(file);
    struct Caso {
        const char* nome;
        std::function<void()> guasto;
        const char* causa;
    };
    // Each fault stays active until the end of its round, so the undo in memory has to work while
    // the file still cannot be written.
    const std::vector<Caso> casi = {
        {"disk full", [] { Database::simulaErroreScrittura(ENOSPC); }, "Spazio su disco esaurito"},
        {"read-only folder", [&] { Database::simulaAccesso(dir, Database::Accesso::SoloLettura); }, "sola lettura"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Table a(dir, "ALIQUOTE");
        a.open();
        caso.guasto();
        try {
            aggiungi(a, 4);
            FAIL() << "the write-back failed";
        } catch (const vx::ErroreDatabase& e) {
            EXPECT_TRUE(e.messaggio().contains(caso.causa)) << testo(e);
            EXPECT_TRUE(e.messaggio().contains("ALIQUOTE.VXE")) << testo(e);
        }
        // The row 4 was already posted when the write-back failed; it must be gone from memory as
        // well.
        EXPECT_EQ(comuni(a), QList<int>({1, 2, 3})) << "memory == file";
        {
            // Inside a transaction the write-back waits for the commit. The deletion itself goes
            // through, commit throws, and the deleted record 1 has to be back afterwards.
            Transaction tx(a.database());
            a.first();
            a.deleteRecord();
            EXPECT_THROW(tx.commit(), vx::ErroreDatabase);
        }
        EXPECT_EQ(comuni(a), QList<int>({1, 2, 3}));
        // The faults are lifted before the close on purpose: a write still pending would now
        // succeed and change the file, and the comparison below would catch it.
        Database::simulaErroreScrittura(0);
        Database::simulaAccesso(dir, Database::Accesso::Normale);
        a.close();
        Database::closeAll(); // the last reference goes: nothing is written now
        EXPECT_EQ(contenuto(file), prima);
    }
    // After both failures a normal edit must still reach the file, so the row 4 is read back
    // through a fresh open.
    Table a(dir, "ALIQUOTE");
    a.open();
    aggiungi(a, 4);
    Database::closeAll();
    Table b(dir, "ALIQUOTE");
    b.open();
    EXPECT_EQ(comuni(b), QList<int>({1, 2, 3, 4}));
}

// Two processes with the table open: each copy is a Database of its own (the registry
// is cleared between the two opens). The later writer must not overwrite the earlier one.
TEST_F(TabellaCifrataTest, AnEditOfAnotherProcessIsNeverOverwritten)
{
    Table primo(dir, "ALIQUOTE");
    primo.open();
    EXPECT_EQ(primo.recordCount(), 3);
    // Clears the registry while primo keeps its own database alive, so the next open builds a
    // second copy from the file.
    Database::closeAll();
    Table secondo(dir, "ALIQUOTE");
    secondo.open();
    ASSERT_NE(primo.database(), secondo.database());

    // The second copy writes first. The first one still holds 1, 2, 3 and must notice that the
    // file has changed since it was read.
    aggiungi(secondo, 20, "DEL SECONDO");
    try {
        aggiungi(primo, 10, "DEL PRIMO");
        FAIL() << "the first copy is stale";
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_TRUE(e.messaggio().contains("modificata da un altro programma")) << testo(e);
    }
    EXPECT_EQ(comuni(primo), QList<int>({1, 2, 3, 20})) << "reloaded with the other's edit";
    aggiungi(primo, 10, "DEL PRIMO"); // after the reload the edit goes through
    // The roles are now reversed: the row 10 made the second copy stale, so 30 is refused and does
    // not appear in the final list.
    EXPECT_THROW(aggiungi(secondo, 30), vx::ErroreDatabase);
    Database::closeAll();
    primo.close();
    secondo.close();
    Table terzo(dir, "ALIQUOTE");
    terzo.open();
    // 20 was written before 10, yet 10 comes first because the rows follow the primary key.
    EXPECT_EQ(comuni(terzo), QList<int>({1, 2, 3, 10, 20}));
    EXPECT_EQ(modo(file), 0600);
    EXPECT_EQ(modo(file + ".LCK"), 0600);
}

// The two errors must stay distinct, since one sends the user to look for another password and the
// other to a backup. Damaged files must never mention the password, and an intact file opened with
// a wrong password must never be called damaged.
TEST_F(TabellaCifrataTest, DamagedFileIsNotAWrongPassword)
{
    const QByteArray buono = contenuto(file);
    struct Caso {
        const char* nome;
        QByteArray dati;
        bool danneggiato;
    };
    QByteArray bitCambiato = buono;
    // Flips one bit of the byte ten places before the end: the length and the header stay right,
    // so only a check of the content can notice.
    bitCambiato[bitCambiato.size() - 10] = char(bitCambiato[bitCambiato.size() - 10] ^ 0x40);
    // The intact file comes last because its round leaves only a wrong password registered, which
    // would spoil any case after it.
    const std::vector<Caso> casi = {
        {"truncated", buono.left(buono.size() / 2), true},
        {"one bit flipped in the body", bitCambiato, true},
        {"header only", buono.left(20), true},
        {"empty", QByteArray(), true},
        {"not an encrypted table", QByteArray(4096, 'x'), true},
        {"intact", buono, false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Closed before the file is overwritten, so that the open below reads these bytes and not
        // a copy already in memory.
        Database::closeAll();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(caso.dati);
        f.close();
        Table a(dir, "ALIQUOTE");
        if (!caso.danneggiato) {
            a.open();
            EXPECT_EQ(a.recordCount(), 3);
            a.close();
            // The right password has just opened the table. The decrypted copy must go before the
            // wrong one is tried, or the second open might never read the file.
            Database::closeAll();
            Database::removeAllPasswords();
            Database::addPassword("sbagliata00");
            try {
                a.open();
                FAIL();
            } catch (const vx::ErroreDatabase& e) {
                EXPECT_TRUE(e.messaggio().startsWith("Password della banca dati errata")) << testo(e);
                EXPECT_FALSE(e.messaggio().contains("danneggiat")) << testo(e);
            }
            continue;
        }
        try {
            a.open();
            FAIL();
        } catch (const vx::ErroreDatabase& e) {
            EXPECT_TRUE(e.messaggio().contains("danneggiato")) << testo(e);
            EXPECT_TRUE(e.messaggio().contains("ALIQUOTE.VXE")) << testo(e);
            EXPECT_FALSE(e.messaggio().contains("Password")) << testo(e);
        }
    }
}

// An unencrypted database with one table and a secondary index, closed again so that the tests can
// alter its file from outside.
class CatalogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::closeAll();
        dir = tmp.sub("DATI");
        Database::forFolder(dir)->createTable(TableBuilder("SOGGETTI")
                                                  .autoinc("IDUNICO")
                                                  .string("COGNOME", 60)
                                                  .string("NOME", 40)
                                                  .primary({"IDUNICO"})
                                                  .index("NomeIndex", {"COGNOME", "NOME"}, true));
        Database::closeAll();
        file = dir + "/TABELLE.VXDB";
    }
    void TearDown() override { Database::closeAll(); }

    vx::test::TempDir tmp;
    QString dir;
    QString file;
};

TEST_F(CatalogoTest, AHalfMadeCatalogIsCompleted)
{
    // Two of the catalog's tables disappear while the field list stays. The next createTable has
    // to supply them, or the definition and version of the new table would have nowhere to go.
    rawExec(file, "DROP TABLE vx_versioni; DROP TABLE vx_indici");
    auto db = Database::forFolder(dir);
    db->createTable(TableBuilder("GRUPPI").autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"IDUNICO"}));
    db->setUserVersion("GRUPPI", 2, 1);
    EXPECT_EQ(db->userVersion("GRUPPI").major, 2);
    // The version is read again from the file through a new connection, which shows that it was
    // stored and not just remembered.
    Database::closeAll();
    Table g(dir, "GRUPPI");
    g.open();
    EXPECT_EQ(g.userVersion().minor, 1);
}

TEST_F(CatalogoTest, ACatalogMadeInARolledBackTransactionIsMadeAgain)
{
    const QString nuova = tmp.sub("NUOVA");
    rawExec(nuova + "/TABELLE.VXDB", "CREATE TABLE ALTRO(X)"); // a database without catalog
    // The same Database object is used before and after the rollback. If it went on believing that
    // the catalog exists, the second createTable would write into tables that are gone.
    auto db = Database::forFolder(nuova);
    {
        Transaction tx(db);
        db->createTable(TableBuilder("GRUPPI").autoinc("IDUNICO").primary({"IDUNICO"}));
    } // rolled back, the catalog with it
    EXPECT_FALSE(db->tableExists("GRUPPI"));
    db->createTable(TableBuilder("GRUPPI").autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"IDUNICO"}));
    // The first definition had one field and the second has two, so a count of 2 shows that
    // nothing of the rolled back one survived.
    EXPECT_EQ(db->tableDef("GRUPPI").fields.size(), 2);
}

TEST_F(CatalogoTest, ADamagedCatalogIsAnErrorNamingTheTable)
{
    // Each statement leaves a valid SQLite file whose catalog contradicts itself or the real
    // table, so the engine alone would not report it at open.
    const std::vector<std::pair<const char*, const char*>> casi = {
        {"index on a missing field", "UPDATE vx_indici SET campi='COGNOME;NESSUNO' WHERE nome='NOMEINDEX'"},
        {"primary index on a missing field", "UPDATE vx_indici SET campi='IDUNICOX' WHERE nome=''"},
        {"catalog field the table lacks", "UPDATE vx_campi SET nome='CAP' WHERE nome='NOME'"},
        {"unknown field type", "UPDATE vx_campi SET tipo='STRANO' WHERE nome='NOME'"},
        {"field listed twice", "UPDATE vx_campi SET nome='COGNOME' WHERE nome='NOME'"},
    };
    const QByteArray buono = contenuto(file);
    for (const auto& [nome, sql] : casi) {
        SCOPED_TRACE(nome);
        Database::closeAll();
        {
            // Every case starts again from the good file; otherwise the damage of one would carry
            // over into the next. The block closes the file before SQLite opens it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(buono);
        }
        rawExec(file, sql);
        Table s(dir, "SOGGETTI", "NomeIndex");
        try {
            // The damage may come to light at the open, at the range or at the first read.
            // Whichever step reports it, the table must end up closed.
            s.open();
            s.setRange({"ROSSI"}, {"ROSSI"});
            s.first();
            FAIL() << "a damaged catalog must be reported";
        } catch (const vx::ErroreDatabase& e) {
            EXPECT_TRUE(e.messaggio().contains("SOGGETTI")) << testo(e);
            EXPECT_TRUE(e.messaggio().contains("catalogo")) << testo(e);
        }
        EXPECT_FALSE(s.active());
    }
}

TEST(FilePrivati, DatabaseFilesAndJournalAreBornPrivate)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("DATI");
    // Under umask 022 a file requested with mode 0666 is born as 0644, so 0600 can only come from
    // the database layer. The umask belongs to the whole process and is put back at the end.
    const mode_t prima = ::umask(022);
    auto db = Database::forFolder(dir);
    db->createTable(aliquote());
    EXPECT_EQ(modo(dir + "/TABELLE.VXDB"), 0600);
    {
        Transaction tx(db);
        Table a(dir, "ALIQUOTE");
        a.open();
        aggiungi(a, 1);
        // The journal exists only while a change is pending, so its mode has to be checked before
        // the commit.
        ASSERT_TRUE(QFile::exists(dir + "/TABELLE.VXDB-journal"));
        EXPECT_EQ(modo(dir + "/TABELLE.VXDB-journal"), 0600);
        tx.commit();
    }
    ::umask(prima);
    Database::closeAll();
}

// What the user reads names the cause and the file; the SQL and the engine's message stay
// in the detail for the log.
TEST(ErroriDatabase, EachErrorNamesItsCauseAndFile)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dati = tmp.sub("DATI");
    Database::forFolder(dati)->createTable(aliquote());
    const QString rotta = tmp.sub("ROTTA");
    {
        // 4096 equal bytes have the size of a plausible database page but not the header SQLite
        // looks for.
        QFile f(rotta + "/TABELLE.VXDB");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    Database::closeAll();
    // The action that must fail, the words the user has to read, and the file or folder the
    // message has to name.
    struct Caso {
        const char* nome;
        std::function<void()> azione;
        QString causa;
        QString file;
    };
    const std::vector<Caso> casi = {
        {"disk full",
         [&] {
             Table a(dati, "ALIQUOTE");
             a.open();
             // SQLite does not lower the limit below the pages in use, so this only stops the file
             // from growing. The 200 rows of 100 characters, 20,000 characters in all, then have
             // to run out of room. The limit belongs to the connection and ends with closeAll.
             a.database()->exec("PRAGMA max_page_count=1"); // no room beyond the present pages
             for (int i = 0; i < 200; ++i) {
                 a.append();
                 a["IDCOMUNE"] = i;
                 a["DESCRIZIONE"] = QString(100, 'x');
                 a.post();
             }
         },
         "Spazio su disco esaurito", dati + "/TABELLE.VXDB"},
        {"read-only folder",
         [&] {
             Database::simulaAccesso(dati, Database::Accesso::SoloLettura);
             Table a(dati, "ALIQUOTE");
             a.open();
             aggiungi(a, 1);
         },
         "sola lettura", dati + "/TABELLE.VXDB"},
        {"new table in a read-only folder",
         [&] {
             const QString vuota = tmp.sub("VUOTA");
             // This folder is not the one the loop restores after each case, so its access is
             // reset after the loop.
             Database::simulaAccesso(vuota, Database::Accesso::SoloLettura);
             Database::forFolder(vuota)->createTable(aliquote());
         },
         "sola lettura", tmp.path() + "/VUOTA/TABELLE.VXDB"},
        {"unreadable folder",
         [&] {
             // With no access at all the error names the folder, since the database file inside
             // cannot even be looked for.
             Database::simulaAccesso(dati, Database::Accesso::Nessuno);
             Table a(dati, "ALIQUOTE");
             a.open();
         },
         "Impossibile leggere la cartella", dati},
        {"damaged file",
         [&] {
             Table a(rotta, "ALIQUOTE");
             a.open();
         },
         "danneggiata", rotta + "/TABELLE.VXDB"},
        {"duplicate key",
         [&] {
             Table a(dati, "ALIQUOTE");
             a.open();
             // The repeated 77 breaks this index. It stays in the file, so the case stands last,
             // where no other case adds rows after it.
             a.database()->exec("CREATE UNIQUE INDEX IF NOT EXISTS U ON ALIQUOTE(IDCOMUNE)");
             aggiungi(a, 77);
             aggiungi(a, 77);
         },
         "Valore duplicato", dati + "/TABELLE.VXDB"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        try {
            // The tables are local to each action and are destroyed as the exception leaves it,
            // before closeAll runs below.
            caso.azione();
            FAIL() << "no error";
        } catch (const vx::ErroreDatabase& e) {
            EXPECT_TRUE(e.messaggio().contains(caso.causa)) << testo(e);
            EXPECT_TRUE(e.messaggio().contains(QDir::toNativeSeparators(caso.file))) << testo(e);
            // SAVEPOINT is in the list because statements the layer issues for itself must stay
            // out of the message as well as the visible ones.
            for (const char* sql : {"INSERT", "SELECT", "UPDATE", "SAVEPOINT"})
                EXPECT_FALSE(e.messaggio().contains(sql)) << testo(e);
        }
        Database::simulaAccesso(dati, Database::Accesso::Normale);
        Database::closeAll();
    }
    Database::simulaAccesso(tmp.path() + "/VUOTA", Database::Accesso::Normale);
}

TEST(ErroriDatabase, TheDetailKeepsTheStatementForTheLog)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dati = tmp.sub("DATI");
    auto db = Database::forFolder(dati);
    db->createTable(aliquote());
    try {
        // The unknown column makes SQLite refuse the statement. The same error then carries two
        // texts: the message without SQL, and the detail with both the statement and the column
        // name.
        db->exec("INSERT INTO ALIQUOTE(NESSUNO) VALUES (1)");
        FAIL();
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_FALSE(e.messaggio().contains("INSERT")) << testo(e);
        EXPECT_TRUE(e.dettaglio().contains("INSERT INTO ALIQUOTE(NESSUNO)")) << e.dettaglio().toStdString();
        EXPECT_TRUE(e.dettaglio().contains("NESSUNO")) << e.dettaglio().toStdString();
    }
    Database::closeAll();
}

} // namespace

// A source opened read-only: readable while the read-write connection of the same folder
// is open, every kind of write refused with an error that says so, and the folder left
// byte for byte and time for time as it was (no journal, no catalog, no file made).
TEST(SolaLettura, ASourceIsReadAndNeverWritten)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dati = tmp.sub("DATI");
    {
        // A Table can be constructed before its table exists; only open needs it to be there.
        Table a(dati, "ALIQUOTE");
        Database::forFolder(dati)->createTable(aliquote());
        a.open();
        aggiungi(a, 1);
        aggiungi(a, 2);
    }
    Database::closeAll();
    const QString file = dati + "/TABELLE.VXDB";
    // Content, time and file list are recorded after closeAll, when no connection can still change
    // them.
    const QByteArray prima = contenuto(file);
    const QDateTime modificato = QFileInfo(file).lastModified();
    const QStringList elenco = QDir(dati).entryList(QDir::Files | QDir::Hidden);

    auto db = Database::forFolderReadOnly(dati);
    EXPECT_TRUE(db->isReadOnly());
    EXPECT_NE(db, Database::forFolder(dati)); // a connection apart from the read-write one
    Table a(dati, "ALIQUOTE");
    // Set before the open, because it decides which connection the table gets: the check after the
    // open expects the read-only one, not the read-write one of the same folder.
    a.setReadOnly(true);
    EXPECT_TRUE(a.exists());
    a.open();
    EXPECT_EQ(a.database(), db);
    EXPECT_EQ(comuni(a), QList<int>({1, 2}));

    // Covers the record operations, the transaction, the structure changes and a raw statement,
    // since a single unguarded path would be enough to alter the source.
    const std::vector<std::pair<const char*, std::function<void()>>> scritture = {
        {"append", [&] { aggiungi(a, 3); }},
        {"edit", [&] { a.first(); a.edit(); a["ALIQUOTA"] = 2.0; a.post(); }},
        {"delete", [&] { a.first(); a.deleteRecord(); }},
        {"transaction", [&] { Transaction tx(db); }},
        {"new table", [&] { db->createTable(TableBuilder("NUOVA").autoinc("IDUNICO").primary({"IDUNICO"})); }},
        {"drop", [&] { db->dropTable("ALIQUOTE"); }},
        {"version", [&] { db->setUserVersion("ALIQUOTE", 2, 0); }},
        {"restructure", [&] { db->restructure("ALIQUOTE", aliquote()); }},
        {"statement", [&] { db->exec("DELETE FROM ALIQUOTE"); }},
    };
    for (const auto& [nome, scrivi] : scritture) {
        SCOPED_TRACE(nome);
        try {
            scrivi();
            ADD_FAILURE() << "no error";
        } catch (const vx::ErroreDatabase& e) {
            EXPECT_TRUE(e.messaggio().contains("aperta in sola lettura")) << testo(e);
            EXPECT_TRUE(e.messaggio().contains(QDir::toNativeSeparators(file))) << testo(e);
        }
        // A refused append or edit can leave the table in the middle of the record. Cancelling
        // brings it back to browsing, so that the next case starts from a known state.
        if (a.state() != TableState::Browse)
            a.cancel();
    }
    EXPECT_EQ(comuni(a), QList<int>({1, 2}));
    a.close();
    // The local reference would keep the connection alive after closeAll, and the comparisons
    // below are meant for a folder with nothing open.
    db.reset();
    Database::closeAll();
    EXPECT_EQ(contenuto(file), prima);
    // The time catches what the content cannot: a rewrite with identical bytes.
    EXPECT_EQ(QFileInfo(file).lastModified(), modificato);
    EXPECT_EQ(QDir(dati).entryList(QDir::Files | QDir::Hidden), elenco);

    // a folder without a database has no tables, and gets no file
    const QString vuota = tmp.sub("VUOTA");
    Table v(vuota, "ALIQUOTE");
    v.setReadOnly(true);
    EXPECT_FALSE(v.exists());
    EXPECT_THROW(v.open(), vx::ErroreDatabase);
    EXPECT_TRUE(QDir(vuota).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A folder that does not exist is an error at once, unlike the empty one above, where exists
    // simply answers false.
    EXPECT_THROW(Database::forFolderReadOnly(tmp.path() + "/MANCA"), vx::ErroreDatabase);
}
