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
// key derived with PBKDF2 from a session password.
class Database {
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

    // Transactions nest (savepoints); the outermost commit writes an encrypted file back.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // Moves a plain table of this folder into its own encrypted file, or re-keys an
    // encrypted one, keeping rows, catalog, version and autoinc.
    static void encryptTable(const QString& cartella, const QString& nome, const QString& password);

    // Raw access for the table layer and benchmarks.
    sqlite3* handle();
    void exec(const QString& sql, const QVariantList& valori = {});
    // Called after each write outside a transaction (writes encrypted files back).
    void writeDone();

    // Tells the other cursors on the same table that a row changed (kind: see Table::Change).
    void notifyChange(const QString& tabella, qint64 rowid, int kind, Table* origine);
    void registerTable(Table* t);
    void unregisterTable(Table* t);

private:
    Database() = default;
    void openFile(bool crea);
    void ensureCatalog();
    void loadEncrypted();
    void saveEncrypted();
    void invalidateTables();
    static std::shared_ptr<Database> openEncrypted(const QString& cartella, const QString& nome);
    static QString encryptedPath(const QString& cartella, const QString& nome);

    QString m_folder;
    QString m_path;
    bool m_memory = false;
    bool m_encrypted = false;
    bool m_catalog = false;
    sqlite3* m_db = nullptr;
    int m_depth = 0;
    bool m_dirty = false;
    QByteArray m_salt;
    QByteArray m_key;
    std::vector<Table*> m_tables;
};

// RAII transaction on one or more databases: rolled back unless commit() is called.
class Transaction {
public:
    explicit Transaction(std::shared_ptr<Database> db);
    explicit Transaction(std::vector<std::shared_ptr<Database>> dbs);
    ~Transaction();
    void commit();

private:
    std::vector<std::shared_ptr<Database>> m_dbs;
    bool m_done = false;
};

} // namespace vx::db
