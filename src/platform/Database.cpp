#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <mutex>

namespace vx::db {

namespace {

// Savepoint on one database, rolled back unless committed.
class SavepointGuard {
public:
    explicit SavepointGuard(Database& db) : m_db(db) { m_db.startTransaction(); }
    ~SavepointGuard()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

std::mutex g_mutex;
QHash<QString, std::weak_ptr<Database>> g_registry;
QHash<QString, std::shared_ptr<Database>> g_keep; // keep databases alive between table opens
QStringList g_passwords;

constexpr char kMagic[] = "VXENC001";
constexpr int kMagicLen = 8;
constexpr int kSaltLen = 16;
constexpr int kIvLen = 12;
constexpr int kTagLen = 16;
constexpr int kIterations = 120000;

QByteArray deriveKey(const QString& password, const QByteArray& salt)
{
    QByteArray key(32, '\0');
    const QByteArray pw = password.toUtf8();
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kIterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw ErroreDatabase(QStringLiteral("Errore nella derivazione della chiave di cifratura"));
    return key;
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1)
        throw ErroreDatabase(QStringLiteral("Generatore casuale non disponibile"));
    return b;
}

struct CipherCtx {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(c); }
};

QByteArray seal(const QByteArray& key, const QByteArray& salt, const QByteArray& plain)
{
    const QByteArray iv = randomBytes(kIvLen);
    QByteArray header = QByteArray(kMagic, kMagicLen) + salt + iv;
    CipherCtx ctx;
    QByteArray out(plain.size() + 16, '\0');
    int len = 0, tot = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivp = reinterpret_cast<const unsigned char*>(iv.constData());
    bool ok = EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, k, ivp) == 1
        && EVP_EncryptUpdate(ctx.c, nullptr, &len, reinterpret_cast<const unsigned char*>(header.constData()), int(header.size())) == 1
        && EVP_EncryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(out.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1;
    tot = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(out.data()) + tot, &len) == 1;
    tot += len;
    QByteArray tag(kTagLen, '\0');
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) == 1;
    if (!ok)
        throw ErroreDatabase(QStringLiteral("Errore nella cifratura della tabella"));
    out.resize(tot);
    return header + tag + out;
}

// Returns false when the password does not open the data (authentication fails).
bool open(const QByteArray& key, const QByteArray& data, QByteArray& plain)
{
    const int hdr = kMagicLen + kSaltLen + kIvLen;
    if (data.size() < hdr + kTagLen)
        return false;
    const QByteArray header = data.left(hdr);
    const QByteArray iv = data.mid(kMagicLen + kSaltLen, kIvLen);
    QByteArray tag = data.mid(hdr, kTagLen);
    const QByteArray body = data.mid(hdr + kTagLen);
    CipherCtx ctx;
    plain = QByteArray(body.size() + 16, '\0');
    int len = 0, tot = 0;
    bool ok = EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(iv.constData())) == 1
        && EVP_DecryptUpdate(ctx.c, nullptr, &len, reinterpret_cast<const unsigned char*>(header.constData()), int(header.size())) == 1
        && EVP_DecryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(plain.data()), &len,
                             reinterpret_cast<const unsigned char*>(body.constData()), int(body.size())) == 1;
    tot = len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(plain.data()) + tot, &len) == 1;
    if (!ok) {
        plain.clear();
        return false;
    }
    tot += len;
    plain.resize(tot);
    return true;
}

QString sqlType(FieldType t)
{
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Boolean:
        return "INTEGER";
    case FieldType::Float:
    case FieldType::Decimal:
        return "REAL";
    case FieldType::Blob:
        return "BLOB";
    default:
        return "TEXT";
    }
}

QString indexSqlName(const QString& tabella, const QString& indice)
{
    return quoteId(tabella + (indice.isEmpty() ? QStringLiteral("$PK") : QStringLiteral("$IX$") + indice.toUpper()));
}

} // namespace

QString Database::canonicalFolder(const QString& cartella)
{
    if (cartella.compare(QLatin1String(Memory), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(Memory);
    QFileInfo fi(cartella);
    const QString c = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    return c;
}

QString Database::encryptedPath(const QString& cartella, const QString& nome)
{
    return QDir(cartella).filePath(nome.toUpper() + EstensioneCifrata);
}

std::shared_ptr<Database> Database::forFolder(const QString& cartella)
{
    if (cartella.trimmed().isEmpty())
        throw ErroreDatabase(QStringLiteral("Cartella della banca dati non specificata"));
    const QString key = canonicalFolder(cartella);
    std::lock_guard lock(g_mutex);
    if (auto p = g_registry.value(key).lock())
        return p;
    std::shared_ptr<Database> db(new Database);
    db->m_folder = key;
    db->m_memory = key == QLatin1String(Memory);
    if (!db->m_memory) {
        if (!QFileInfo(key).isDir())
            throw ErroreDatabase(QStringLiteral("La cartella della banca dati non esiste: %1").arg(cartella));
        db->m_path = QDir(key).filePath(NomeFile);
    }
    g_registry.insert(key, db);
    g_keep.insert(key, db);
    return db;
}

std::shared_ptr<Database> Database::openEncrypted(const QString& cartella, const QString& nome)
{
    const QString folder = canonicalFolder(cartella);
    const QString key = folder + "|" + nome.toUpper();
    {
        std::lock_guard lock(g_mutex);
        if (auto p = g_registry.value(key).lock())
            return p;
    }
    std::shared_ptr<Database> db(new Database);
    db->m_folder = folder;
    db->m_encrypted = true;
    db->m_path = encryptedPath(folder, nome);
    db->loadEncrypted();
    std::lock_guard lock(g_mutex);
    g_registry.insert(key, db);
    g_keep.insert(key, db);
    return db;
}

std::shared_ptr<Database> Database::forTable(const QString& cartella, const QString& nome)
{
    if (cartella.compare(QLatin1String(Memory), Qt::CaseInsensitive) != 0 && !cartella.trimmed().isEmpty()
        && QFile::exists(encryptedPath(canonicalFolder(cartella), nome)))
        return openEncrypted(cartella, nome);
    return forFolder(cartella);
}

void Database::closeAll()
{
    std::lock_guard lock(g_mutex);
    g_keep.clear();
    g_registry.clear();
}

void Database::addPassword(const QString& password)
{
    std::lock_guard lock(g_mutex);
    if (!g_passwords.contains(password))
        g_passwords << password;
}

void Database::removeAllPasswords()
{
    std::lock_guard lock(g_mutex);
    g_passwords.clear();
}

Database::~Database()
{
    if (m_db) {
        if (m_encrypted && m_dirty) {
            try {
                saveEncrypted();
            } catch (...) {
            }
        }
        sqlite3_close_v2(m_db);
    }
}

void Database::openFile(bool crea)
{
    if (m_db)
        return;
    int rc;
    if (m_memory || m_encrypted) {
        rc = sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        if (!crea && !QFile::exists(m_path))
            return;
        int flags = SQLITE_OPEN_READWRITE | (crea ? SQLITE_OPEN_CREATE : 0);
        rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK && !crea) {
            // A read-only folder or file still opens for reading.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3* d = m_db;
        m_db = nullptr;
        QString msg = QStringLiteral("Impossibile aprire la banca dati %1").arg(m_path.isEmpty() ? m_folder : m_path);
        if (d)
            sqlite3_close_v2(d);
        throw ErroreDatabase(msg);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    // Fail early on a file that is not a database.
    const int rc2 = sqlite3_exec(m_db, "PRAGMA foreign_keys=OFF; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc2 != SQLITE_OK) {
        sqlite3* d = m_db;
        m_db = nullptr;
        const QString path = m_path;
        try {
            throwSqlite(d, rc2, path);
        } catch (...) {
            sqlite3_close_v2(d);
            throw;
        }
    }
    if (!m_memory && !m_encrypted)
        sqlite3_exec(m_db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
}

sqlite3* Database::handle()
{
    openFile(false);
    return m_db;
}

void Database::exec(const QString& sql, const QVariantList& valori)
{
    openFile(false);
    if (!m_db)
        throw ErroreDatabase(QStringLiteral("La banca dati della cartella %1 non esiste").arg(m_folder));
    Statement st(m_db, sql);
    st.bindAll(valori);
    st.exec();
}

void Database::ensureCatalog()
{
    if (m_catalog)
        return;
    openFile(false);
    if (!m_db)
        return;
    Statement q(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='vx_campi'");
    q.step();
    if (q.columnInt(0) == 0) {
        if (sqlite3_db_readonly(m_db, "main") == 1)
            return;
        exec("CREATE TABLE vx_campi(tabella TEXT NOT NULL, pos INTEGER NOT NULL, nome TEXT NOT NULL, tipo TEXT NOT NULL,"
             " larghezza INTEGER, scala INTEGER, PRIMARY KEY(tabella, pos))");
        exec("CREATE TABLE vx_indici(tabella TEXT NOT NULL, pos INTEGER NOT NULL, nome TEXT NOT NULL, campi TEXT NOT NULL,"
             " nocase INTEGER, unico INTEGER, PRIMARY KEY(tabella, pos))");
        exec("CREATE TABLE vx_versioni(tabella TEXT PRIMARY KEY, major INTEGER, minor INTEGER)");
    }
    m_catalog = true;
}

bool Database::tableExists(const QString& nome)
{
    openFile(false);
    if (!m_db)
        return false;
    Statement q(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    q.bind(1, nome.toUpper());
    q.step();
    return q.columnInt(0) > 0;
}

QStringList Database::tableNames()
{
    QStringList out;
    openFile(false);
    if (!m_db)
        return out;
    Statement q(m_db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'vx\\_%' ESCAPE '\\' "
                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    while (q.step())
        out << q.columnText(0);
    return out;
}

void Database::createTable(const TableDef& def)
{
    const QString nome = def.name.toUpper();
    if (nome.isEmpty() || def.fields.isEmpty())
        throw ErroreDatabase(QStringLiteral("Definizione di tabella non valida"));
    openFile(true);
    ensureCatalog();
    if (tableExists(nome))
        throw ErroreDatabase(QStringLiteral("La tabella %1 esiste già").arg(nome));
    QStringList cols;
    for (const auto& f : def.fields) {
        QString c = quoteId(f.name) + ' ' + sqlType(f.type);
        if (f.type == FieldType::AutoInc)
            c += " PRIMARY KEY AUTOINCREMENT";
        cols << c;
    }
    SavepointGuard tx(*this);
    exec("CREATE TABLE " + quoteId(nome) + " (" + cols.join(", ") + ")");
    exec("DELETE FROM vx_campi WHERE tabella=?", {nome});
    exec("DELETE FROM vx_indici WHERE tabella=?", {nome});
    for (int i = 0; i < def.fields.size(); ++i) {
        const auto& f = def.fields[i];
        if (def.fieldIndex(f.name) != i)
            throw ErroreDatabase(QStringLiteral("Campo %1 ripetuto nella tabella %2").arg(f.name, nome));
        exec("INSERT INTO vx_campi VALUES(?,?,?,?,?,?)", {nome, i, f.name, fieldTypeName(f.type), f.size, f.scale});
    }
    for (int i = 0; i < def.indexes.size(); ++i) {
        const auto& ix = def.indexes[i];
        QStringList parti;
        for (const auto& c : ix.fields) {
            const FieldDef* fd = def.field(c);
            if (!fd)
                throw ErroreDatabase(QStringLiteral("Campo %1 dell'indice sconosciuto nella tabella %2").arg(c, nome));
            QString p = quoteId(fd->name);
            if (ix.caseInsensitive && (fd->type == FieldType::String || fd->type == FieldType::Memo))
                p += " COLLATE NOCASE";
            parti << p;
        }
        if (!parti.isEmpty())
            exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(ix.unique ? "UNIQUE " : "", indexSqlName(nome, ix.name), quoteId(nome), parti.join(", ")));
        exec("INSERT INTO vx_indici VALUES(?,?,?,?,?,?)", {nome, i, ix.name.toUpper(), ix.fields.join(';'), ix.caseInsensitive ? 1 : 0, ix.unique ? 1 : 0});
    }
    exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {nome, 0, 0});
    tx.commit();
}

void Database::dropTable(const QString& nome)
{
    if (!tableExists(nome))
        return;
    const QString n = nome.toUpper();
    SavepointGuard tx(*this);
    exec("DROP TABLE " + quoteId(n));
    ensureCatalog();
    exec("DELETE FROM vx_campi WHERE tabella=?", {n});
    exec("DELETE FROM vx_indici WHERE tabella=?", {n});
    exec("DELETE FROM vx_versioni WHERE tabella=?", {n});
    tx.commit();
    invalidateTables();
}

void Database::emptyTable(const QString& nome)
{
    exec("DELETE FROM " + quoteId(nome.toUpper()));
    writeDone();
    invalidateTables();
}

TableDef Database::tableDef(const QString& nome)
{
    const QString n = nome.toUpper();
    if (!tableExists(n)) {
        const QString dove = m_memory ? QStringLiteral("MEMORY") : m_folder;
        throw ErroreDatabase(QStringLiteral("Tabella %1 non trovata in %2").arg(n, dove));
    }
    ensureCatalog();
    TableDef def;
    def.name = n;
    {
        Statement q(m_db, "SELECT nome, tipo, larghezza, scala FROM vx_campi WHERE tabella=? ORDER BY pos");
        q.bind(1, n);
        while (q.step())
            def.fields.push_back({q.columnText(0), fieldTypeFromName(q.columnText(1)), int(q.columnInt(2)), int(q.columnInt(3))});
    }
    if (def.fields.isEmpty())
        throw ErroreDatabase(QStringLiteral("La tabella %1 non ha una definizione nel catalogo").arg(n));
    {
        Statement q(m_db, "SELECT nome, campi, nocase, unico FROM vx_indici WHERE tabella=? ORDER BY pos");
        q.bind(1, n);
        while (q.step()) {
            IndexDef ix;
            ix.name = q.columnText(0);
            ix.fields = q.columnText(1).split(';', Qt::SkipEmptyParts);
            ix.caseInsensitive = q.columnInt(2) != 0;
            ix.unique = q.columnInt(3) != 0;
            def.indexes.push_back(ix);
        }
    }
    return def;
}

void Database::restructure(const QString& nome, const TableDef& nuova)
{
    const QString n = nome.toUpper();
    const TableDef vecchia = tableDef(n);
    const Version v = userVersion(n);
    const qint64 seq = lastAutoInc(n);
    TableDef def = nuova;
    def.name = n;
    const QString tmp = n + "$NUOVA";
    SavepointGuard tx(*this);
    dropTable(tmp);
    TableDef defTmp = def;
    defTmp.name = tmp;
    createTable(defTmp);
    QStringList comuni;
    for (const auto& f : def.fields)
        if (vecchia.field(f.name))
            comuni << quoteId(f.name);
    if (!comuni.isEmpty())
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoteId(tmp), comuni.join(", "), quoteId(n)));
    dropTable(n);
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(tmp), quoteId(n)));
    // Index names follow the table name.
    for (const auto& ix : defTmp.indexes)
        if (!ix.fields.isEmpty())
            exec("DROP INDEX IF EXISTS " + indexSqlName(tmp, ix.name));
    exec("UPDATE vx_campi SET tabella=? WHERE tabella=?", {n, tmp});
    exec("UPDATE vx_indici SET tabella=? WHERE tabella=?", {n, tmp});
    exec("DELETE FROM vx_versioni WHERE tabella=?", {tmp});
    for (const auto& ix : def.indexes) {
        if (ix.fields.isEmpty())
            continue;
        QStringList parti;
        for (const auto& c : ix.fields) {
            const FieldDef* fd = def.field(c);
            QString p = quoteId(fd->name);
            if (ix.caseInsensitive && (fd->type == FieldType::String || fd->type == FieldType::Memo))
                p += " COLLATE NOCASE";
            parti << p;
        }
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)").arg(ix.unique ? "UNIQUE " : "", indexSqlName(n, ix.name), quoteId(n), parti.join(", ")));
    }
    exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {n, v.major, v.minor});
    if (def.fields.size() && std::any_of(def.fields.begin(), def.fields.end(), [](const FieldDef& f) { return f.type == FieldType::AutoInc; })) {
        exec("DELETE FROM sqlite_sequence WHERE name=?", {n});
        exec("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)", {n, seq});
    }
    tx.commit();
    invalidateTables();
}

Database::Version Database::userVersion(const QString& nome)
{
    const QString n = nome.toUpper();
    if (!tableExists(n))
        throw ErroreDatabase(QStringLiteral("Tabella %1 non trovata in %2").arg(n, m_folder));
    ensureCatalog();
    Statement q(m_db, "SELECT major, minor FROM vx_versioni WHERE tabella=?");
    q.bind(1, n);
    if (q.step())
        return {int(q.columnInt(0)), int(q.columnInt(1))};
    return {};
}

void Database::setUserVersion(const QString& nome, int major, int minor)
{
    const QString n = nome.toUpper();
    if (major < 0 || major > 65535 || minor < 0 || minor > 65535)
        throw ErroreDatabase(QStringLiteral("Numero di versione non valido per la tabella %1").arg(n));
    ensureCatalog();
    exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {n, major, minor});
    writeDone();
}

qint64 Database::lastAutoInc(const QString& nome)
{
    openFile(false);
    if (!m_db)
        return 0;
    Statement e(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'");
    e.step();
    if (e.columnInt(0) == 0)
        return 0;
    Statement q(m_db, "SELECT seq FROM sqlite_sequence WHERE name=?");
    q.bind(1, nome.toUpper());
    return q.step() ? q.columnInt(0) : 0;
}

void Database::startTransaction()
{
    openFile(!m_memory && !m_encrypted ? QFile::exists(m_path) : true);
    if (!m_db)
        throw ErroreDatabase(QStringLiteral("La banca dati della cartella %1 non esiste").arg(m_folder));
    exec(QStringLiteral("SAVEPOINT vx%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw ErroreDatabase(QStringLiteral("Nessuna transazione in corso"));
    exec(QStringLiteral("RELEASE SAVEPOINT vx%1").arg(m_depth - 1));
    --m_depth;
    if (m_depth == 0)
        writeDone();
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT vx%1").arg(m_depth - 1));
    exec(QStringLiteral("RELEASE SAVEPOINT vx%1").arg(m_depth - 1));
    --m_depth;
    invalidateTables();
}

void Database::writeDone()
{
    if (!m_encrypted)
        return;
    m_dirty = true;
    if (m_depth == 0)
        saveEncrypted();
}

void Database::loadEncrypted()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreDatabase(QStringLiteral("Impossibile leggere la tabella cifrata %1").arg(QFileInfo(m_path).fileName()));
    const QByteArray data = f.readAll();
    const QString nome = QFileInfo(m_path).completeBaseName();
    if (data.size() < kMagicLen || data.left(kMagicLen) != QByteArray(kMagic, kMagicLen))
        throw ErroreDatabase(QStringLiteral("La tabella %1 è danneggiata o non è una tabella cifrata valida").arg(nome));
    QStringList passwords;
    {
        std::lock_guard lock(g_mutex);
        passwords = g_passwords;
    }
    if (passwords.isEmpty())
        throw ErroreDatabase(QStringLiteral("La tabella %1 è cifrata: password della banca dati mancante").arg(nome));
    const QByteArray salt = data.mid(kMagicLen, kSaltLen);
    QByteArray plain;
    for (const auto& pw : passwords) {
        QByteArray key = deriveKey(pw, salt);
        if (open(key, data, plain)) {
            m_salt = salt;
            m_key = key;
            break;
        }
    }
    if (m_key.isEmpty())
        throw ErroreDatabase(QStringLiteral("Password della banca dati errata: impossibile aprire la tabella %1").arg(nome));
    openFile(true);
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(plain.size())));
    memcpy(buf, plain.constData(), size_t(plain.size()));
    const int rc = sqlite3_deserialize(m_db, "main", buf, plain.size(), plain.size(),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, nome);
    const int rc2 = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc2 != SQLITE_OK)
        throwSqlite(m_db, rc2, nome);
}

void Database::saveEncrypted()
{
    if (m_key.isEmpty())
        throw ErroreDatabase(QStringLiteral("Tabella cifrata senza chiave"));
    sqlite3_int64 size = 0;
    unsigned char* p = sqlite3_serialize(m_db, "main", &size, 0);
    if (!p)
        throw ErroreDatabase(QStringLiteral("Impossibile salvare la tabella cifrata"));
    const QByteArray plain(reinterpret_cast<const char*>(p), qsizetype(size));
    sqlite3_free(p);
    const QByteArray out = seal(m_key, m_salt, plain);
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw ErroreDatabase(QStringLiteral("Impossibile scrivere la tabella cifrata %1").arg(QFileInfo(m_path).fileName()));
    m_dirty = false;
}

void Database::encryptTable(const QString& cartella, const QString& nome, const QString& password)
{
    if (password.isEmpty())
        throw ErroreDatabase(QStringLiteral("Password della banca dati mancante"));
    const QString folder = canonicalFolder(cartella);
    const QString n = nome.toUpper();
    const QString path = encryptedPath(folder, n);
    const QByteArray salt = randomBytes(kSaltLen);
    if (QFile::exists(path)) {
        auto db = openEncrypted(folder, n);
        db->m_salt = salt;
        db->m_key = deriveKey(password, salt);
        db->saveEncrypted();
        return;
    }
    auto src = forFolder(folder);
    const TableDef def = src->tableDef(n);
    const Version v = src->userVersion(n);
    const qint64 seq = src->lastAutoInc(n);
    std::shared_ptr<Database> db(new Database);
    db->m_folder = folder;
    db->m_encrypted = true;
    db->m_path = path;
    db->m_salt = salt;
    db->m_key = deriveKey(password, salt);
    db->openFile(true);
    db->createTable(def);
    {
        QStringList cols;
        for (const auto& f : def.fields)
            cols << quoteId(f.name);
        Statement sel(src->handle(), QStringLiteral("SELECT %1 FROM %2").arg(cols.join(", "), quoteId(n)));
        QStringList qs(cols.size(), "?");
        db->startTransaction();
        Statement ins(db->m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteId(n), cols.join(", "), qs.join(",")));
        while (sel.step()) {
            ins.reset();
            for (int i = 0; i < cols.size(); ++i)
                ins.bind(i + 1, sel.column(i));
            ins.exec();
        }
        db->exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {n, v.major, v.minor});
        if (seq > 0) {
            db->exec("DELETE FROM sqlite_sequence WHERE name=?", {n});
            db->exec("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)", {n, seq});
        }
        db->commit();
    }
    src->dropTable(n);
    if (!src->inTransaction())
        src->exec("VACUUM");
    std::lock_guard lock(g_mutex);
    g_registry.insert(folder + "|" + n, db);
    g_keep.insert(folder + "|" + n, db);
}

void Database::registerTable(Table* t)
{
    m_tables.push_back(t);
}

void Database::unregisterTable(Table* t)
{
    m_tables.erase(std::remove(m_tables.begin(), m_tables.end(), t), m_tables.end());
}

void Database::notifyChange(const QString& tabella, qint64 rowid, int kind, Table* origine)
{
    for (Table* t : std::vector<Table*>(m_tables))
        if (t != origine && t->tableName().compare(tabella, Qt::CaseInsensitive) == 0)
            t->externalChange(rowid, static_cast<Table::Change>(kind));
}

void Database::invalidateTables()
{
    for (Table* t : m_tables)
        t->invalidate();
}

Transaction::Transaction(std::shared_ptr<Database> db) : Transaction(std::vector<std::shared_ptr<Database>>{std::move(db)}) {}

Transaction::Transaction(std::vector<std::shared_ptr<Database>> dbs)
{
    for (auto& db : dbs) {
        if (std::find(m_dbs.begin(), m_dbs.end(), db) != m_dbs.end())
            continue;
        try {
            db->startTransaction();
        } catch (...) {
            for (auto it = m_dbs.rbegin(); it != m_dbs.rend(); ++it)
                (*it)->rollback();
            throw;
        }
        m_dbs.push_back(db);
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    for (auto it = m_dbs.rbegin(); it != m_dbs.rend(); ++it) {
        try {
            (*it)->rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    for (auto& db : m_dbs)
        db->commit();
    m_done = true;
}

} // namespace vx::db
