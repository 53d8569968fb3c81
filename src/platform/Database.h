#pragma once
#include "platform/Schema.h"
#include "platform/Sqlite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vx::db {

class Table;

// One folder is one database: its tables live in the file TABELLE.VXDB of the folder.
// "MEMORY" is the shared in-memory database. A table stored encrypted (ALIQUOTE) lives in
// its own file <NAME>.VXE of the folder: AES-256-GCM over the serialized SQLite database,
// key derived with PBKDF2 from a session password. It is worked on as an in-memory copy
// and written back whole at each commit (outside a transaction: at each write), through a
// temporary file renamed over it, under a lock file beside it (<NAME>.VXE.LCK). A copy
// that another process changed since this one read it is not written: it is reloaded and
// the commit fails. Database and encrypted files are created readable by their owner only.
class Database : public std::enable_shared_from_this<Database> {
public:
    static constexpr const char* Memory = "MEMORY";
    static constexpr const char* NomeFile = "TABELLE.VXDB";
    static constexpr const char* EstensioneCifrata = ".VXE";

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database of a folder (shared instance). The file is created only by createTable.
    static std::shared_ptr<Database> forFolder(const QString& cartella);
    // The database holding table `nome` of `cartella` (the encrypted file when there is one).
    static std::shared_ptr<Database> forTable(const QString& cartella, const QString& nome);
    // The database of a folder opened read-only (the sources of imports): a connection of
    // its own beside the read-write one, SQLITE_OPEN_READONLY, no journal and no catalog
    // made, never the file created; transactions, schema changes and every write fail
    // with an error saying so. It lives while tables use it.
    static std::shared_ptr<Database> forFolderReadOnly(const QString& cartella);
    // Drops every shared instance (tests, shutdown). Open tables keep theirs alive.
    static void closeAll();

    // Session passwords (the engine password of the installation), tried in order
    // on encrypted tables. Never logged.
    static void addPassword(const QString& password);
    static void removeAllPasswords();

    // Canonical form of a folder name used as registry key.
    static QString canonicalFolder(const QString& cartella);

    const QString& folder() const { return m_folder; }
    bool isMemory() const { return m_memory; }
    bool isEncrypted() const { return m_encrypted; }
    bool isReadOnly() const { return m_readOnly; }
    QString filePath() const { return m_path; }

    bool tableExists(const QString& nome);
    QStringList tableNames();
    void createTable(const TableDef& def);       // fails when the table exists
    void dropTable(const QString& nome);         // no error when missing
    void emptyTable(const QString& nome);
    TableDef tableDef(const QString& nome);      // from the catalog; throws when missing
    // Rebuilds the table with new definitions, keeping the rows (by field name) and the
    // last autoinc value; in one transaction.
    void restructure(const QString& nome, const TableDef& nuova);

    struct Version { int major = 0; int minor = 0; };
    Version userVersion(const QString& nome);
    void setUserVersion(const QString& nome, int major, int minor);
    qint64 lastAutoInc(const QString& nome);

    // Writes go through Transaction; this tells whether one is open on this database.
    bool inTransaction() const { return m_depth > 0; }
    // A file on disk (a folder's database or an encrypted file), not the in-memory one.
    bool isDurable() const { return !m_memory; }

    // Moves a plain table of this folder into its own encrypted file, or re-keys an
    // encrypted one, keeping rows, catalog, version and autoinc.
    static void encryptTable(const QString& cartella, const QString& nome, const QString& password);

    // Raw access for the table layer and benchmarks.
    sqlite3* handle();
    void exec(const QString& sql, const QVariantList& valori = {});
    // Called after each write: outside a transaction an encrypted table is written back
    // at once; when that fails the write is undone (memory == file) and the error thrown.
    void writeDone();

    // Tells the other cursors on the same table that a row changed (kind: see Table::Change).
    void notifyChange(const QString& tabella, qint64 rowid, int kind, Table* origine);
    void registerTable(Table* t);
    void unregisterTable(Table* t);

    // Test seams for what permissions cannot produce when the tests run as root, and for
    // a full disk: a folder opened as read-only or unreadable, and a failure (errno) of
    // the encrypted-file writes after the first `riuscite` ones (0: none fails).
    enum class Accesso { Normale, SoloLettura, Nessuno };
    static void simulaAccesso(const QString& cartella, Accesso accesso);
    static void simulaErroreScrittura(int codiceErrno, int riuscite = 0);

private:
    friend class Transaction;
    Database() = default;
    // Savepoints, used only by Transaction. commit() of the outermost level is durable;
    // when it fails the database is rolled back (and an encrypted one restored) and the
    // error thrown. Both throw when no transaction is open.
    void startTransaction();
    void commit();
    void rollback();

    void openFile(bool crea);
    void createPrivateFile();
    void requireReadableFolder() const;
    void requireWritable() const;
    void ensureCatalog();
    void loadEncrypted();
    QByteArray decrypt(const QByteArray& dati);
    void replaceContent(const QByteArray& plain);
    bool saveEncrypted(bool forza);
    void writeBack(bool forza = false);
    void invalidateTables();
    static std::shared_ptr<Database> openEncrypted(const QString& cartella, const QString& nome);
    static QString encryptedPath(const QString& cartella, const QString& nome);

    QString m_folder;
    QString m_path;
    bool m_memory = false;
    bool m_encrypted = false;
    bool m_readOnly = false;
    bool m_catalog = false;
    sqlite3* m_db = nullptr;
    int m_depth = 0;
    QByteArray m_salt;
    QByteArray m_key;
    QByteArray m_saved;    // plain content of the encrypted file as last read or written
    QByteArray m_fileHash; // hash of the encrypted file as last read or written; empty: no file
    std::vector<Table*> m_tables;
};

// The one way to write in a transaction: opened on one or more databases, committed
// explicitly, rolled back by the destructor otherwise (which never commits nor throws).
//
// Nesting: a Transaction opened while another is open on the same thread is nested in it
// (savepoints); its commit only releases them, and the enclosing one decides. Only the
// outermost commit is durable. Transactions nest by scope (last opened, first ended).
//
// Atomicity over several databases: each database is its own SQLite connection, so a
// transaction may hold at most one durable store (a folder's database or an encrypted
// file) plus the in-memory database; asking for two durable stores, here or through the
// enclosing transactions, is refused when the transaction is opened. The durable store is
// committed first while the in-memory savepoints are still open: if it fails, everything
// is rolled back and the error thrown. The in-memory release, which does no I/O, comes
// last. An encrypted file is written after its in-memory commit; when the write fails its
// content is restored from the file's last state before the error is thrown.
//
// commit() and rollback() throw when the transaction has already ended or when a nested
// one is still open; a failed commit leaves every database of the transaction (and any
// level it inherited from nested ones) rolled back.
class Transaction {
public:
    explicit Transaction(std::shared_ptr<Database> db);
    explicit Transaction(std::vector<std::shared_ptr<Database>> dbs);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return m_open; }

private:
    struct Livello {
        std::shared_ptr<Database> db;
        bool esterno; // this level is the database's outermost savepoint
    };
    void requireCurrent(const char* azione) const;
    void end();
    void commitOutermost();
    static void rollbackQuietly(std::vector<Livello>& livelli);

    std::vector<Livello> m_livelli;
    Transaction* m_parent = nullptr;
    bool m_open = false;
};

} // namespace vx::db
