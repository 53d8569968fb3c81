#include "platform/Sqlite.h"
#include "platform/Errors.h"

#include <QDate>
#include <QDateTime>

namespace vx::db {

QString quoteId(const QString& nome)
{
    QString q = nome;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

void throwSqlite(sqlite3* db, int rc, const QString& contesto)
{
    const int base = rc & 0xff;
    QString dettaglio = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString testo;
    switch (base) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        testo = QStringLiteral("La banca dati è danneggiata o non è un archivio valido (%1)").arg(contesto);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        testo = QStringLiteral("Impossibile scrivere nella banca dati: la cartella o il file sono in sola lettura (%1)").arg(contesto);
        break;
    case SQLITE_CANTOPEN:
        testo = QStringLiteral("Impossibile aprire la banca dati (%1)").arg(contesto);
        break;
    case SQLITE_FULL:
        testo = QStringLiteral("Spazio su disco esaurito (%1)").arg(contesto);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        testo = QStringLiteral("La banca dati è in uso da un altro programma (%1)").arg(contesto);
        break;
    case SQLITE_CONSTRAINT:
        testo = QStringLiteral("Valore duplicato o non consentito (%1)").arg(contesto);
        break;
    default:
        testo = QStringLiteral("Errore della banca dati (%1): %2").arg(contesto, dettaglio);
    }
    throw ErroreDatabase(testo);
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, sql.left(120));
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt), m_sql(std::move(o.m_sql))
{
    o.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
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
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int i, const QVariant& v)
{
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
            rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, i, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(m_stmt, i, v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz").toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, m_sql.left(120));
}

void Statement::bindAll(const QVariantList& valori)
{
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
    sqlite3_reset(m_stmt);
    throwSqlite(m_db, err, m_sql.left(120));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnText(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant Statement::column(int i) const
{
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
        return QVariant();
    }
}

} // namespace vx::db
