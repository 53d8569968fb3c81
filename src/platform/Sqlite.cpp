/*
 * Wraps SQLite prepared statements with QVariant conversion and turns result codes into Italian
 * error messages. A Statement is prepared on construction, bound, then stepped, its columns being
 * read after each step that returns true; reset readies it for new values. Failures in preparing,
 * binding and stepping go through throwSqlite to sqliteError, which names the database using two
 * tables keyed by connection handle. Those tables are shared by all connections and guarded by one
 * mutex, and forgetConnection must drop a handle when its connection ends.
 */
#include "platform/Sqlite.h"
#include "platform/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <mutex>

namespace vx::db {

QString quoteId(const QString& nome)
{
    QString q = nome;
    // Doubling inner quotes keeps the name a single identifier: a"b becomes "a""b".
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

namespace {
std::mutex g_nomiMutex;
// Never destroyed: databases still kept at exit forget their connections from static
// destructors, which may run after this file's.
QHash<sqlite3*, QString>& g_nomi = *new QHash<sqlite3*, QString>;
// Only chooses the wording of the read-only error; it does not itself stop any write.
QSet<sqlite3*>& g_solaLettura = *new QSet<sqlite3*>;
} // namespace

void nameConnection(sqlite3* db, const QString& nome)
{
    std::lock_guard lock(g_nomiMutex);
    g_nomi.insert(db, nome);
}

void forgetConnection(sqlite3* db)
{
    std::lock_guard lock(g_nomiMutex);
    // A later connection can be given the same address, and would inherit this name and read-only
    // mark if they stayed. Removing an unknown handle does nothing.
    g_nomi.remove(db);
    g_solaLettura.remove(db);
}

void markReadOnly(sqlite3* db)
{
    std::lock_guard lock(g_nomiMutex);
    g_solaLettura.insert(db);
}

namespace {
bool readOnlyOnPurpose(sqlite3* db)
{
    std::lock_guard lock(g_nomiMutex);
    return g_solaLettura.contains(db);
}
} // namespace

QString connectionName(sqlite3* db)
{
    if (!db)
        return QString();
    {
        // The lock covers the lookup only. The mutex is not recursive, so sqliteError calls this
        // and readOnlyOnPurpose one after the other, never with the lock held.
        std::lock_guard lock(g_nomiMutex);
        auto it = g_nomi.constFind(db);
        if (it != g_nomi.constEnd())
            return *it;
    }
    const char* f = sqlite3_db_filename(db, "main");
    // An in-memory or temporary database has no file name, hence the fixed text.
    return f && *f ? QString::fromUtf8(f) : QStringLiteral("MEMORY");
}

ErroreDatabase sqliteError(sqlite3* db, int rc, const QString& dettaglio)
{
    const QString file = connectionName(db);
    QString motore = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // sqlite3_errmsg describes the latest call on the connection. When its code does not match rc,
    // that text belongs to something else, so the generic text for rc is used.
    if (db && (rc & 0xff) != (sqlite3_extended_errcode(db) & 0xff))
        motore = QString::fromUtf8(sqlite3_errstr(rc));
    QString testo;
    // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19,
    // SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        testo = QStringLiteral("La banca dati %1 è danneggiata o non è un archivio valido").arg(file);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        testo = readOnlyOnPurpose(db)
            ? QStringLiteral("La banca dati %1 è aperta in sola lettura: non può essere modificata").arg(file)
            : QStringLiteral("Impossibile scrivere nella banca dati %1: la cartella o il file sono in sola lettura").arg(file);
        break;
    case SQLITE_CANTOPEN:
        testo = QStringLiteral("Impossibile aprire la banca dati %1").arg(file);
        break;
    case SQLITE_FULL:
        testo = QStringLiteral("Spazio su disco esaurito: impossibile scrivere nella banca dati %1").arg(file);
        break;
    case SQLITE_IOERR:
        testo = QStringLiteral("Errore di lettura o scrittura del disco nella banca dati %1").arg(file);
        break;
    case SQLITE_NOMEM:
        testo = QStringLiteral("Memoria insufficiente per la banca dati %1").arg(file);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        testo = QStringLiteral("La banca dati %1 è in uso da un altro programma").arg(file);
        break;
    case SQLITE_CONSTRAINT:
        // Compares the whole rc, since a refused commit differs from other constraint failures
        // only in its extended part. A plain SQLITE_CONSTRAINT gets the second message.
        testo = rc == SQLITE_CONSTRAINT_COMMITHOOK
            ? QStringLiteral("Salvataggio non riuscito nella banca dati %1: le modifiche sono state annullate").arg(file)
            : QStringLiteral("Valore duplicato o non consentito nella banca dati %1").arg(file);
        break;
    default:
        testo = QStringLiteral("Errore della banca dati %1").arg(file);
    }
    return ErroreDatabase(testo, QStringLiteral("%1: %2 (codice %3)").arg(dettaglio, motore).arg(rc));
}

void throwSqlite(sqlite3* db, int rc, const QString& dettaglio)
{
    throw sqliteError(db, rc, dettaglio);
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    const QByteArray u = sql.toUtf8();
    // Only the first statement of the text is compiled. On failure SQLite leaves m_stmt null, so
    // nothing leaks although the destructor does not run after a throwing constructor.
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, sql);
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt), m_sql(std::move(o.m_sql))
{
    // Leaves the source empty, so only one object finalizes the statement.
    o.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    // Without this test, assigning an object to itself would finalize its own statement and then
    // lose it.
    if (this != &o) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        m_sql = std::move(o.m_sql);
        o.m_stmt = nullptr;
    }
    return *this;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset alone keeps the old values; after this every parameter is NULL until bound
    // again.
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int i, const QVariant& v)
{
    // Parameters count from 1. The stored type does not always come back the same: column returns
    // a bool as a qlonglong and a date as text.
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because b is gone before the
            // statement runs.
            rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            // 5 March 2021 is stored as 2021-03-05, so comparing the texts also orders the dates.
            rc = sqlite3_bind_text(m_stmt, i, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(m_stmt, i, v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz").toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        default: {
            // Any other type is stored as its string form; one that has none becomes empty text.
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, m_sql);
}

void Statement::bindAll(const QVariantList& valori)
{
    // valori[0] goes to parameter 1. Too many values throw, as SQLite answers SQLITE_RANGE; with
    // too few, the remaining parameters keep what they had.
    for (int i = 0; i < valori.size(); ++i)
        bind(i + 1, valori[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int err = rc;
    // Ends the failed run before throwing, so the statement does not stay active and can be used
    // again.
    sqlite3_reset(m_stmt);
    throwSqlite(m_db, err, m_sql);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnText(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    // The length is asked after the text, because sqlite3_column_text may convert the value and
    // the count must be that of the UTF-8 form. NULL gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant Statement::column(int i) const
{
    // The type is read before any value, since it is no longer defined once a conversion has taken
    // place.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        return QVariant(columnText(i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        // NULL becomes an invalid QVariant, which bind writes back as NULL.
        return QVariant();
    }
}

} // namespace vx::db
