#pragma once
#include <QString>
#include <QVariant>
#include <sqlite3.h>

#include "platform/Errors.h"

namespace vx::db {

// Quotes an identifier for SQL ("COGNOME-RAGSOC" -> "\"COGNOME-RAGSOC\"").
QString quoteId(const QString& nome);

// Prepared statement; values are always bound, never spliced into the text.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;

    bool valid() const { return m_stmt != nullptr; }
    void reset();
    void bind(int i, const QVariant& v); // 1-based
    void bindAll(const QVariantList& valori);
    bool step(); // true while a row is available
    void exec() { while (step()) {} }
    int columnCount() const;
    QVariant column(int i) const; // raw storage value
    qint64 columnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }
    double columnDouble(int i) const { return sqlite3_column_double(m_stmt, i); }
    QString columnText(int i) const;
    bool columnNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// Throws the ErroreDatabase of an SQLite result: the message names the cause and the file
// of the connection (see nameConnection); `dettaglio` (the SQL text, what was being done)
// and the engine's own message go to the error's detail only.
[[noreturn]] void throwSqlite(sqlite3* db, int rc, const QString& dettaglio);
vx::ErroreDatabase sqliteError(sqlite3* db, int rc, const QString& dettaglio);


// The file a connection stands for in error messages (the encrypted file of an in-memory
// copy, "MEMORY"); unnamed connections use their SQLite file name.
void nameConnection(sqlite3* db, const QString& nome);
void forgetConnection(sqlite3* db);
// A connection opened read-only on purpose (a source): a write through it is reported so.
void markReadOnly(sqlite3* db);
QString connectionName(sqlite3* db);

} // namespace vx::db
