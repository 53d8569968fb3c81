/*
 * Keeps SQLite databases, one per folder plus one per encrypted table, and shares each open
 * Database through a registry keyed by canonical path. forTable picks the encrypted file or the
 * folder database, openFile connects on first use, and the table layer reads its definitions from
 * three catalog tables stored beside the data. An encrypted table lives in a memory connection:
 * its file is decrypted into it, and the outermost commit, or writeDone outside a transaction,
 * seals it back. Transaction nests savepoints over several databases through a per-thread chain
 * and must be closed innermost first.
 */
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::db {

namespace {

// Guards the registry, the kept databases, the password list and the simulated access map. It is
// not recursive, so it is held for short blocks and released before calling anything that reaches
// accessoSimulato, which locks it again.
std::mutex g_mutex;
// Weak entries: when the last holder lets go, lock() gives null and the next request builds a new
// Database. Keys take three shapes: the folder, "ro|" plus the folder, and the folder plus "|" and
// the upper-case table name.
QHash<QString, std::weak_ptr<Database>> g_registry;
QHash<QString, std::shared_ptr<Database>> g_keep; // keep databases alive between table opens
// decrypt tries them in the order they were added.
QStringList g_passwords;
// Keyed by canonical folder; a folder without an entry counts as Normale.
QHash<QString, Database::Accesso> g_accessoSimulato;
int g_erroreScritturaSimulato = 0;
// Writes still let through before the simulated error appears. With 2, the first two writes go on
// and the third fails.
int g_scrittureRiuscite = 0;

// Innermost open Transaction of this thread; the enclosing ones are reached from it through
// m_parent.
thread_local Transaction* t_corrente = nullptr;

// Encrypted file: magic, salt, key check, IV, GCM tag, body; the header is authenticated.
// The key check (HMAC of magic and salt) tells a wrong password from a damaged file.
// Files of the first format have no key check: there the two cannot be told apart.
constexpr char kMagicV1[] = "VXENC001";
// seal writes this format only, while decrypt reads both.
constexpr char kMagic[] = "VXENC002";
constexpr int kMagicLen = 8;
constexpr int kSaltLen = 16;
// Half of the 32 bytes of an HMAC-SHA256 are stored.
constexpr int kCheckLen = 16;
constexpr int kIvLen = 12;
constexpr int kTagLen = 16;
// The count is not written in the file. Changing it would derive other keys for the existing
// files, and their right passwords would be refused.
constexpr int kIterations = 120000;

// Gives the 32 bytes AES-256 needs. The iterations make each call slow on purpose, which is why
// decrypt first tries the key it already holds.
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

// The result is stored in clear in the header, so a candidate key can be tested without decrypting
// the body. The same key and salt must give the same bytes when writing and when reading.
QByteArray keyCheck(const QByteArray& key, const QByteArray& salt)
{
    const QByteArray msg = QByteArray(kMagic, kMagicLen) + salt;
    // Sized for the longest digest OpenSSL has; SHA-256 fills 32 bytes and the first 16 are
    // returned.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(msg.constData()),
              size_t(msg.size()), out, &len))
        throw ErroreDatabase(QStringLiteral("Errore nella verifica della chiave di cifratura"));
    return QByteArray(reinterpret_cast<const char*>(out), kCheckLen);
}

// Throws when the generator fails, so a salt or IV left at zeros is never used.
QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1)
        throw ErroreDatabase(QStringLiteral("Generatore casuale non disponibile"));
    return b;
}

// Frees the context on every way out, exceptions included. The allocation can give null, so seal
// and unseal test c before using it.
struct CipherCtx {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(c); }
};

// Builds the whole file: magic 8, salt 16, key check 16 and IV 12 make a 52-byte header, then the
// tag at offset 52 and the body from 68. decrypt cuts the data at the same offsets, so the two
// must change together.
QByteArray seal(const QByteArray& key, const QByteArray& salt, const QByteArray& plain)
{
    // The key stays the same from one save to the next, and GCM must not see the same key and IV
    // twice, so each save draws a new IV.
    const QByteArray iv = randomBytes(kIvLen);
    const QByteArray header = QByteArray(kMagic, kMagicLen) + salt + keyCheck(key, salt) + iv;
    CipherCtx ctx;
    QByteArray out(plain.size() + 16, '\0');
    int len = 0, tot = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivp = reinterpret_cast<const unsigned char*>(iv.constData());
    // The order is fixed: cipher, IV length, then key and IV. The update with a null output feeds
    // the header as authenticated data and must come before the body. The chain stops at the first
    // failing call.
    bool ok = ctx.c && EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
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
    // The tag exists only once the body is encrypted, so it stands after the authenticated header
    // and is not part of it.
    return header + tag + out;
}

// AES-256-GCM over `body` with `header` authenticated; false when authentication fails.
bool unseal(const QByteArray& key, const QByteArray& header, const QByteArray& iv, QByteArray tag, const QByteArray& body,
            QByteArray& plain)
{
    // GCM hands out decrypted bytes before the tag is checked, so `plain` may be used only when
    // the result is true; on failure it is emptied.
    CipherCtx ctx;
    plain = QByteArray(body.size() + 16, '\0');
    int len = 0, tot = 0;
    bool ok = ctx.c && EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(iv.constData())) == 1
        && EVP_DecryptUpdate(ctx.c, nullptr, &len, reinterpret_cast<const unsigned char*>(header.constData()), int(header.size())) == 1
        && EVP_DecryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(plain.data()), &len,
                             reinterpret_cast<const unsigned char*>(body.constData()), int(body.size())) == 1;
    tot = len;
    // The expected tag must be set before the final call, which makes the comparison. It is passed
    // by value because OpenSSL wants a non-const pointer.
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

QByteArray sha256(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256);
}

// AutoInc has to map to exactly INTEGER, the one type on which SQLite accepts PRIMARY KEY
// AUTOINCREMENT. Decimal is stored as floating point, and types without a case here become TEXT.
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

// Index names are unique in the whole SQLite database, not per table, so the table name goes in
// front. For table T an empty name gives T$PK and "ix1" gives T$IX$IX1.
QString indexSqlName(const QString& tabella, const QString& indice)
{
    return quoteId(tabella + (indice.isEmpty() ? QStringLiteral("$PK") : QStringLiteral("$IX$") + indice.toUpper()));
}

// Expects a folder already passed through canonicalFolder, because the map is keyed that way.
Database::Accesso accessoSimulato(const QString& cartella)
{
    std::lock_guard lock(g_mutex);
    return g_accessoSimulato.value(cartella, Database::Accesso::Normale);
}

QString nomeFile(const QString& percorso)
{
    return QDir::toNativeSeparators(percorso);
}

QString unreadableFolder(const QString& cartella)
{
    return QStringLiteral("Impossibile leggere la cartella %1").arg(nomeFile(cartella));
}

// The error of a failed file write, by its cause.
ErroreDatabase fileWriteError(int e, const QString& percorso)
{
    // The readable message depends on the cause; the system's own text travels in the detail.
    const QString dettaglio = QStringLiteral("%1: %2").arg(percorso, QString::fromLocal8Bit(std::strerror(e)));
    switch (e) {
    case ENOSPC:
    case EDQUOT:
        return ErroreDatabase(QStringLiteral("Spazio su disco esaurito: impossibile scrivere il file %1").arg(nomeFile(percorso)), dettaglio);
    case EROFS:
    case EACCES:
    case EPERM:
        return ErroreDatabase(QStringLiteral("Impossibile scrivere il file %1: la cartella o il file sono in sola lettura").arg(nomeFile(percorso)),
                              dettaglio);
    default:
        return ErroreDatabase(QStringLiteral("Impossibile scrivere il file %1").arg(nomeFile(percorso)), dettaglio);
    }
}

// Writes `dati` in place of `percorso` atomically and durably: a private temporary file
// beside it, flushed, renamed over the old one, then the folder flushed. Returns 0 or errno.
int writeAtomically(const QString& percorso, const QByteArray& dati)
{
    const QString cartella = QFileInfo(percorso).absolutePath();
    // The counter goes down only while an error is being simulated, because && skips it otherwise.
    if (g_erroreScritturaSimulato && g_scrittureRiuscite-- <= 0)
        return g_erroreScritturaSimulato;
    if (accessoSimulato(Database::canonicalFolder(cartella)) != Database::Accesso::Normale)
        return EACCES;
    const QByteArray dest = QFile::encodeName(percorso);
    // The temporary file must be in the same folder: rename is atomic only within one file system.
    // saveEncrypted finds leftovers by this suffix, a dot and six characters, so the two patterns
    // must agree.
    QByteArray tmp = dest + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data()); // mode 0600
    if (fd < 0)
        return errno;
    // errno is read as the argument, before close and unlink can overwrite it.
    auto fallita = [&](int e) {
        ::close(fd);
        ::unlink(tmp.constData());
        return e;
    };
    const char* p = dati.constData();
    qsizetype resto = dati.size();
    // write may take fewer bytes than asked, or be interrupted by a signal, so the loop goes on
    // from where it stopped.
    while (resto > 0) {
        const ssize_t n = ::write(fd, p, size_t(resto));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fallita(errno);
        }
        p += n;
        resto -= n;
    }
    // The content must be on the disk before the rename; otherwise a power cut could leave the
    // final name on an incomplete file.
    if (::fsync(fd) != 0)
        return fallita(errno);
    // `fallita` is not used from here on: the descriptor is already given up, and closing it twice
    // could hit a file opened by another thread.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return e;
    }
    // Readers see either the whole old file or the whole new one.
    if (::rename(tmp.constData(), dest.constData()) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return e;
    }
    // Flushing the folder makes the rename itself durable. The new content is already in place, so
    // a failure here is not reported.
    const int dfd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

// Exclusive inter-process lock on a lock file beside an encrypted file (flock).
class FileLock {
public:
    // The lock sits on a file of its own because the encrypted file is replaced by rename, and a
    // lock on it would stay with the replaced one. The constructor does not throw: the caller must
    // check errore() before relying on the lock.
    explicit FileLock(const QString& percorso)
    {
        if (accessoSimulato(Database::canonicalFolder(QFileInfo(percorso).absolutePath())) != Database::Accesso::Normale) {
            m_errore = EACCES;
            return;
        }
        m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_errore = errno;
            return;
        }
        // Waits without a time limit until the other holder lets go; a signal only restarts the
        // wait.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_errore = errno;
                break;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int errore() const { return m_errore; }

private:
    int m_fd = -1;
    int m_errore = 0;
};

// A missing file is kept apart from a failed read: saveEncrypted accepts the first as a table not
// yet written and stops on the second.
enum class Lettura { Ok, Manca, Errore };

// `errore` is set only when the result is not Ok. After a failure midway, `dati` may hold part of
// the file and must not be used.
Lettura readFile(const QString& percorso, QByteArray& dati, int& errore)
{
    dati.clear();
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errore = errno;
        return errore == ENOENT ? Lettura::Manca : Lettura::Errore;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errore = errno;
            ::close(fd);
            return Lettura::Errore;
        }
        if (n == 0)
            break;
        dati.append(buf, n);
    }
    ::close(fd);
    return Lettura::Ok;
}

} // namespace

// Makes different spellings of one folder, symbolic links included, lead to the same registry key.
// A folder that does not exist cannot be resolved, so its path is only made absolute and tidied.
// The memory name matches in any case.
QString Database::canonicalFolder(const QString& cartella)
{
    if (cartella.compare(QLatin1String(Memory), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(Memory);
    QFileInfo fi(cartella);
    const QString c = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    return c;
}

// The table name is put in upper case, so "clienti" and "CLIENTI" lead to the same file where file
// names are case-sensitive.
QString Database::encryptedPath(const QString& cartella, const QString& nome)
{
    return QDir(cartella).filePath(nome.toUpper() + EstensioneCifrata);
}

// Normale removes the entry instead of storing it. A connection already open stays as it was
// opened, because openFile returns at once when there is one.
void Database::simulaAccesso(const QString& cartella, Accesso accesso)
{
    const QString key = canonicalFolder(cartella);
    std::lock_guard lock(g_mutex);
    if (accesso == Accesso::Normale)
        g_accessoSimulato.remove(key);
    else
        g_accessoSimulato.insert(key, accesso);
}

// A code of 0 switches the simulation off, whatever the count.
void Database::simulaErroreScrittura(int codiceErrno, int riuscite)
{
    g_erroreScritturaSimulato = codiceErrno;
    g_scrittureRiuscite = riuscite;
}

// Looks in the registry, builds the object without the lock, then looks again before registering
// it. Only the folder must exist: the database file is opened on first use and made by
// createTable.
std::shared_ptr<Database> Database::forFolder(const QString& cartella)
{
    if (cartella.trimmed().isEmpty())
        throw ErroreDatabase(QStringLiteral("Cartella della banca dati non specificata"));
    const QString key = canonicalFolder(cartella);
    {
        // The lock ends with this block because requireReadableFolder, called further down, takes
        // the same mutex.
        std::lock_guard lock(g_mutex);
        if (auto p = g_registry.value(key).lock())
            return p;
    }
    std::shared_ptr<Database> db(new Database);
    db->m_folder = key;
    db->m_memory = key == QLatin1String(Memory);
    if (!db->m_memory) {
        struct stat st;
        if (::stat(QFile::encodeName(key).constData(), &st) != 0) {
            if (errno == EACCES)
                throw ErroreDatabase(unreadableFolder(cartella));
            throw ErroreDatabase(QStringLiteral("La cartella della banca dati non esiste: %1").arg(cartella));
        }
        if (!S_ISDIR(st.st_mode))
            throw ErroreDatabase(QStringLiteral("La cartella della banca dati non esiste: %1").arg(cartella));
        db->m_path = QDir(key).filePath(NomeFile);
        db->requireReadableFolder();
    }
    std::lock_guard lock(g_mutex);
    // Another thread may have registered the folder while the lock was free. Its object wins and
    // this one, not yet connected, is dropped, so a folder never gets two live entries.
    if (auto p = g_registry.value(key).lock())
        return p;
    g_registry.insert(key, db);
    g_keep.insert(key, db);
    return db;
}

std::shared_ptr<Database> Database::forFolderReadOnly(const QString& cartella)
{
    if (cartella.trimmed().isEmpty())
        throw ErroreDatabase(QStringLiteral("Cartella della banca dati non specificata"));
    const QString folder = canonicalFolder(cartella);
    if (folder == QLatin1String(Memory))
        throw ErroreDatabase(QStringLiteral("La banca dati MEMORY non si apre in sola lettura"));
    // The prefix keeps this object apart from the writable one of the same folder: "/dati" and
    // "ro|/dati" are two entries with two connections.
    const QString key = QStringLiteral("ro|") + folder; // folder names are absolute
    {
        std::lock_guard lock(g_mutex);
        if (auto p = g_registry.value(key).lock())
            return p;
    }
    struct stat st;
    // A path under a folder that cannot be entered gives EACCES, reported as unreadable rather
    // than missing.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        if (errno == EACCES)
            throw ErroreDatabase(unreadableFolder(cartella));
        throw ErroreDatabase(QStringLiteral("La cartella della banca dati non esiste: %1").arg(cartella));
    }
    if (!S_ISDIR(st.st_mode))
        throw ErroreDatabase(QStringLiteral("La cartella della banca dati non esiste: %1").arg(cartella));
    std::shared_ptr<Database> db(new Database);
    db->m_folder = folder;
    db->m_readOnly = true;
    db->m_path = QDir(folder).filePath(NomeFile);
    db->requireReadableFolder();
    std::lock_guard lock(g_mutex);
    if (auto p = g_registry.value(key).lock())
        return p;
    g_registry.insert(key, db); // not kept: the source is let go with its last table
    return db;
}

// Each encrypted table is a Database of its own, with its own memory connection and key.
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
    // Loading comes before registration, so a wrong password or a damaged file leaves no entry
    // behind and the next call tries again from the file.
    db->loadEncrypted();
    std::lock_guard lock(g_mutex);
    if (auto p = g_registry.value(key).lock())
        return p;
    g_registry.insert(key, db);
    g_keep.insert(key, db);
    return db;
}

// An encrypted file wins over a table of the same name in the folder database. The file is looked
// for at each call, so a table just encrypted is found without any other notice. A blank folder
// goes to forFolder, which refuses it.
std::shared_ptr<Database> Database::forTable(const QString& cartella, const QString& nome)
{
    if (cartella.compare(QLatin1String(Memory), Qt::CaseInsensitive) != 0 && !cartella.trimmed().isEmpty()
        && QFile::exists(encryptedPath(canonicalFolder(cartella), nome)))
        return openEncrypted(cartella, nome);
    return forFolder(cartella);
}

// Drops only the registry's own hold. A Database still held elsewhere stays alive, but the next
// request for its folder builds a second one.
void Database::closeAll()
{
    std::lock_guard lock(g_mutex);
    g_keep.clear();
    g_registry.clear();
}

// A repeated password is skipped; it would only cost decrypt one more slow derivation.
void Database::addPassword(const QString& password)
{
    std::lock_guard lock(g_mutex);
    if (!g_passwords.contains(password))
        g_passwords << password;
}

// Encrypted tables already open keep their key and can still save. Reading a file again needs at
// least one password in the list, even when the key is known.
void Database::removeAllPasswords()
{
    std::lock_guard lock(g_mutex);
    g_passwords.clear();
}

// Nothing is written here: every commit has already written its changes or undone them.
Database::~Database()
{
    // forgetConnection runs while the handle is still valid. The v2 close accepts statements not
    // yet finalized and puts off the real close until they are gone.
    if (m_db) {
        forgetConnection(m_db);
        sqlite3_close_v2(m_db);
    }
}

void Database::requireReadableFolder() const
{
    if (m_memory)
        return;
    // SoloLettura passes, because such a folder can still be read. Only EACCES stops here: a
    // missing folder is left to the stat calls, which have their own message.
    const Accesso a = accessoSimulato(m_folder);
    if (a == Accesso::Nessuno || (a == Accesso::Normale && ::access(QFile::encodeName(m_folder).constData(), R_OK | X_OK) != 0
                                  && errno == EACCES))
        throw ErroreDatabase(unreadableFolder(m_folder));
}

// Stops only databases opened through forFolderReadOnly. One whose folder or file merely cannot be
// written passes here, and its write fails in SQLite.
void Database::requireWritable() const
{
    if (m_readOnly)
        throw ErroreDatabase(QStringLiteral("La banca dati %1 è aperta in sola lettura: non può essere modificata").arg(nomeFile(m_path)));
}

// The database file is born readable by its owner only; SQLite gives its journal the
// same mode.
void Database::createPrivateFile()
{
    // O_EXCL creates the file only when there is none. EEXIST means another process got there
    // first, and its file is used as it is. SQLite takes an empty file as an empty database.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        throw fileWriteError(errno, m_path);
}

// With `crea` false a missing file is not an error: the method returns with m_db null, and callers
// must test it before preparing a statement. Once connected, further calls do nothing.
void Database::openFile(bool crea)
{
    if (m_db)
        return;
    int rc;
    if (m_readOnly) {
        requireReadableFolder();
        const QByteArray percorso = QFile::encodeName(m_path);
        struct stat st;
        if (::stat(percorso.constData(), &st) != 0) {
            if (errno == EACCES)
                throw ErroreDatabase(unreadableFolder(m_folder));
            return; // no file, no tables
        }
        rc = sqlite3_open_v2(percorso.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    } else if (m_memory || m_encrypted) {
        // Both kinds start as an empty private database; replaceContent then gives an encrypted
        // table its rows.
        rc = sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        requireReadableFolder();
        const QByteArray percorso = QFile::encodeName(m_path);
        struct stat st;
        const bool esiste = ::stat(percorso.constData(), &st) == 0;
        if (!esiste) {
            // errno still belongs to the stat above, so no call may be put between the two.
            if (errno == EACCES)
                throw ErroreDatabase(unreadableFolder(m_folder));
            if (!crea)
                return;
        }
        // In a folder we cannot write SQLite could not make its journal: opened read-only,
        // a write fails as a read-only one instead of "cannot open".
        const bool soloLettura = accessoSimulato(m_folder) == Accesso::SoloLettura
            || ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0;
        if (crea && !esiste) {
            // Refused before anything is created, so no empty file is left behind.
            if (soloLettura)
                throw fileWriteError(EACCES, m_path);
            createPrivateFile();
        }
        // CANTOPEN stands in for a real attempt here and leads straight to the read-only opening
        // below.
        rc = soloLettura ? SQLITE_CANTOPEN : sqlite3_open_v2(percorso.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // SQLite usually returns a handle even when opening fails, so it is closed before the
        // second attempt. Closing null, the case when no attempt was made, does nothing.
        if (rc != SQLITE_OK) {
            // A read-only folder or file still opens for reading.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            rc = sqlite3_open_v2(percorso.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        // m_db is cleared so that a later call can try again, and the message is read before the
        // close because it belongs to the handle.
        sqlite3* d = m_db;
        m_db = nullptr;
        const QString dettaglio = d ? QString::fromUtf8(sqlite3_errmsg(d)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (d)
            sqlite3_close_v2(d);
        throw ErroreDatabase(QStringLiteral("Impossibile aprire la banca dati %1").arg(nomeFile(m_path.isEmpty() ? m_folder : m_path)),
                             dettaglio);
    }
    if (m_memory)
        nameConnection(m_db, QString::fromLatin1(Memory));
    else if (m_encrypted)
        nameConnection(m_db, nomeFile(m_path));
    else if (m_readOnly)
        markReadOnly(m_db);
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to five seconds for another process's lock before giving a busy error.
    sqlite3_busy_timeout(m_db, 5000);
    // Fail early on a file that is not a database.
    const int rc2 = sqlite3_exec(m_db, "PRAGMA foreign_keys=OFF; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    // SQLite does not read the file when it opens it; the count above is the first real read, so a
    // damaged or foreign file shows up here.
    if (rc2 != SQLITE_OK) {
        sqlite3* d = m_db;
        m_db = nullptr;
        // The error is built first because it reads its text from the connection closed just
        // below.
        const ErroreDatabase e = sqliteError(d, rc2, QStringLiteral("apertura di %1").arg(m_path));
        forgetConnection(d);
        sqlite3_close_v2(d);
        throw e;
    }
    // Every commit is flushed to the disk (FULL). The rollback journal is kept between
    // transactions with its header zeroed instead of being deleted: as safe, and it spares
    // the unlink and the folder flush of each commit. No WAL: the archive may live on a
    // network share, where WAL's shared memory does not work.
    if (!m_memory && !m_encrypted && !m_readOnly)
        sqlite3_exec(m_db, "PRAGMA journal_mode=PERSIST; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
}

// Can return null: a folder without a database file has no connection.
sqlite3* Database::handle()
{
    openFile(false);
    return m_db;
}

// Runs one statement and never creates the file. It does not save an encrypted table: outside a
// transaction the caller must call writeDone afterwards, as setUserVersion does.
void Database::exec(const QString& sql, const QVariantList& valori)
{
    requireWritable();
    openFile(false);
    if (!m_db)
        throw ErroreDatabase(QStringLiteral("La banca dati della cartella %1 non esiste").arg(nomeFile(m_folder)));
    Statement st(m_db, sql);
    st.bindAll(valori);
    st.exec();
}

// The three catalog tables are made together, and a catalog left half made (by a kill
// between them in an earlier version) is completed.
void Database::ensureCatalog()
{
    // The flag spares the query on later calls. rollback, a failed commit and replaceContent clear
    // it, since the tables may have gone with the content.
    if (m_catalog)
        return;
    openFile(false);
    if (!m_db)
        return;
    Statement q(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('vx_campi','vx_indici','vx_versioni')");
    q.step();
    if (q.columnInt(0) < 3) {
        // A read-only database cannot be completed. The flag stays false, so the check is made
        // again next time.
        if (sqlite3_db_readonly(m_db, "main") == 1)
            return;
        // IF NOT EXISTS creates just the missing ones: with two found, the third is added and the
        // others keep their rows. When the caller already has a transaction, this one nests inside
        // it.
        Transaction tx(shared_from_this());
        exec("CREATE TABLE IF NOT EXISTS vx_campi(tabella TEXT NOT NULL, pos INTEGER NOT NULL, nome TEXT NOT NULL,"
             " tipo TEXT NOT NULL, larghezza INTEGER, scala INTEGER, PRIMARY KEY(tabella, pos))");
        exec("CREATE TABLE IF NOT EXISTS vx_indici(tabella TEXT NOT NULL, pos INTEGER NOT NULL, nome TEXT NOT NULL,"
             " campi TEXT NOT NULL, nocase INTEGER, unico INTEGER, PRIMARY KEY(tabella, pos))");
        exec("CREATE TABLE IF NOT EXISTS vx_versioni(tabella TEXT PRIMARY KEY, major INTEGER, minor INTEGER)");
        tx.commit();
    }
    m_catalog = true;
}

// createTable stores names in upper case and this comparison is case-sensitive, so the name is
// converted first.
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
    // An underscore is a wildcard in LIKE. Without the escape, 'vx_%' would also hide a table
    // called VXA1.
    Statement q(m_db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'vx\\_%' ESCAPE '\\' "
                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    while (q.step())
        out << q.columnText(0);
    return out;
}

// The table and its catalog rows in one transaction.
void Database::createTable(const TableDef& def)
{
    const QString nome = def.name.toUpper();
    if (nome.isEmpty() || def.fields.isEmpty())
        throw ErroreDatabase(QStringLiteral("Definizione di tabella non valida"));
    requireWritable();
    // The file must exist before ensureCatalog, which does nothing without a connection.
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
    // An exception from here on destroys tx without a commit, which undoes the table and its
    // catalog rows together.
    Transaction tx(shared_from_this());
    exec("CREATE TABLE " + quoteId(nome) + " (" + cols.join(", ") + ")");
    // Rows left under this name would clash with the (tabella, pos) primary key of the new ones.
    exec("DELETE FROM vx_campi WHERE tabella=?", {nome});
    exec("DELETE FROM vx_indici WHERE tabella=?", {nome});
    for (int i = 0; i < def.fields.size(); ++i) {
        const auto& f = def.fields[i];
        // A name has a single position in the lookup, so two equal names at 0 and 2 cannot both
        // find their own.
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
        // An index without fields is still recorded in the catalog, but gets no SQLite index.
        if (!parti.isEmpty())
            exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(ix.unique ? "UNIQUE " : "", indexSqlName(nome, ix.name), quoteId(nome), parti.join(", ")));
        // The fields go into one text joined by ';', which tableDef splits again, so a field name
        // cannot contain that character.
        exec("INSERT INTO vx_indici VALUES(?,?,?,?,?,?)", {nome, i, ix.name.toUpper(), ix.fields.join(';'), ix.caseInsensitive ? 1 : 0, ix.unique ? 1 : 0});
    }
    exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {nome, 0, 0});
    tx.commit();
}

void Database::dropTable(const QString& nome)
{
    // A missing table is not an error; restructure relies on this to clear a temporary table that
    // is usually not there.
    if (!tableExists(nome))
        return;
    const QString n = nome.toUpper();
    ensureCatalog();
    Transaction tx(shared_from_this());
    // SQLite removes the table's indexes and its AUTOINCREMENT counter with it, so whoever needs
    // the counter must read it before.
    exec("DROP TABLE " + quoteId(n));
    exec("DELETE FROM vx_campi WHERE tabella=?", {n});
    exec("DELETE FROM vx_indici WHERE tabella=?", {n});
    exec("DELETE FROM vx_versioni WHERE tabella=?", {n});
    tx.commit();
    invalidateTables();
}

void Database::emptyTable(const QString& nome)
{
    // The AUTOINCREMENT counter stays, so new records do not reuse the numbers of the deleted
    // ones. writeDone saves an encrypted table when no transaction is open.
    exec("DELETE FROM " + quoteId(nome.toUpper()));
    writeDone();
    invalidateTables();
}

// Reads the definition from the catalog and checks it against the table, so that the
// table layer never sees an index on a missing field or a field the table lacks.
TableDef Database::tableDef(const QString& nome)
{
    const QString n = nome.toUpper();
    if (!tableExists(n)) {
        const QString dove = m_memory ? QStringLiteral("MEMORY") : nomeFile(m_folder);
        throw ErroreDatabase(QStringLiteral("Tabella %1 non trovata in %2").arg(n, dove));
    }
    ensureCatalog();
    const QString file = m_memory ? QStringLiteral("MEMORY") : m_path;
    auto danneggiato = [&](const QString& cosa) {
        return ErroreDatabase(QStringLiteral("La definizione della tabella %1 nel catalogo è danneggiata: %2").arg(n, cosa), file);
    };
    TableDef def;
    def.name = n;
    // An ErroreDatabase raised while reading these rows is reported as catalog damage, with the
    // table named in it.
    try {
        Statement q(m_db, "SELECT nome, tipo, larghezza, scala FROM vx_campi WHERE tabella=? ORDER BY pos");
        q.bind(1, n);
        while (q.step())
            def.fields.push_back({q.columnText(0), fieldTypeFromName(q.columnText(1)), int(q.columnInt(2)), int(q.columnInt(3))});
    } catch (const ErroreDatabase& e) {
        throw danneggiato(e.messaggio());
    }
    if (def.fields.isEmpty())
        throw ErroreDatabase(QStringLiteral("La tabella %1 non ha una definizione nel catalogo").arg(n), file);
    QSet<QString> colonne;
    {
        Statement q(m_db, "SELECT name FROM pragma_table_info(?)");
        q.bind(1, n);
        while (q.step())
            colonne.insert(q.columnText(0).toUpper());
    }
    // The check goes one way: each field in the catalog needs its column, while a column the
    // catalog does not list is ignored.
    for (int i = 0; i < def.fields.size(); ++i) {
        const QString& f = def.fields[i].name;
        if (f.isEmpty() || def.fieldIndex(f) != i)
            throw danneggiato(QStringLiteral("il campo \"%1\" è vuoto o ripetuto").arg(f));
        if (!colonne.contains(f.toUpper()))
            throw danneggiato(QStringLiteral("il campo %1 non esiste nella tabella").arg(f));
    }
    {
        Statement q(m_db, "SELECT nome, campi, nocase, unico FROM vx_indici WHERE tabella=? ORDER BY pos");
        q.bind(1, n);
        while (q.step()) {
            IndexDef ix;
            ix.name = q.columnText(0);
            // "A;B" gives two fields and an empty text gives none.
            ix.fields = q.columnText(1).split(';', Qt::SkipEmptyParts);
            ix.caseInsensitive = q.columnInt(2) != 0;
            ix.unique = q.columnInt(3) != 0;
            for (const auto& c : ix.fields)
                if (!def.field(c))
                    throw danneggiato(QStringLiteral("l'indice %1 usa il campo %2, che non esiste")
                                          .arg(ix.name.isEmpty() ? QStringLiteral("primario") : ix.name, c));
            def.indexes.push_back(ix);
        }
    }
    return def;
}

// Builds the new table under a temporary name, copies the shared fields, drops the old one and
// renames. All of it is one transaction, so a failure at any step leaves the old table in place.
void Database::restructure(const QString& nome, const TableDef& nuova)
{
    const QString n = nome.toUpper();
    const TableDef vecchia = tableDef(n);
    // Version and counter are read now because dropping the old table deletes both.
    const Version v = userVersion(n);
    const qint64 seq = lastAutoInc(n);
    TableDef def = nuova;
    def.name = n;
    const QString tmp = n + "$NUOVA";
    Transaction tx(shared_from_this());
    dropTable(tmp);
    TableDef defTmp = def;
    defTmp.name = tmp;
    createTable(defTmp);
    // Fields are matched by name. From A, B, C to A, C, D the values of A and C are copied, B is
    // lost and D starts null.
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
    // dropTable has already deleted the rows under the final name, so the renamed ones do not
    // clash with them.
    exec("UPDATE vx_campi SET tabella=? WHERE tabella=?", {n, tmp});
    exec("UPDATE vx_indici SET tabella=? WHERE tabella=?", {n, tmp});
    exec("DELETE FROM vx_versioni WHERE tabella=?", {tmp});
    // SQLite cannot rename an index, so the indexes are made again under names built from the
    // final table name.
    for (const auto& ix : def.indexes) {
        if (ix.fields.isEmpty())
            continue;
        QStringList parti;
        for (const auto& c : ix.fields) {
            // The lookup cannot fail here: createTable above has already refused an index on an
            // unknown field.
            const FieldDef* fd = def.field(c);
            QString p = quoteId(fd->name);
            if (ix.caseInsensitive && (fd->type == FieldType::String || fd->type == FieldType::Memo))
                p += " COLLATE NOCASE";
            parti << p;
        }
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)").arg(ix.unique ? "UNIQUE " : "", indexSqlName(n, ix.name), quoteId(n), parti.join(", ")));
    }
    exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {n, v.major, v.minor});
    // The copy leaves the counter at the highest number copied, which can be lower than before. If
    // record 10 was deleted and 7 is now the highest, restoring 10 makes the next one 11, not 8.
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
        throw ErroreDatabase(QStringLiteral("Tabella %1 non trovata in %2").arg(n, nomeFile(m_folder)));
    ensureCatalog();
    Statement q(m_db, "SELECT major, minor FROM vx_versioni WHERE tabella=?");
    q.bind(1, n);
    if (q.step())
        return {int(q.columnInt(0)), int(q.columnInt(1))};
    // A table without a version row has the default version; only a missing table is an error.
    return {};
}

void Database::setUserVersion(const QString& nome, int major, int minor)
{
    const QString n = nome.toUpper();
    // Both parts must fit in 16 bits, 0 to 65535; nothing is written otherwise.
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
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table, and querying it before
    // then would be an error.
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
    requireWritable();
    openFile(false);
    if (!m_db)
        throw ErroreDatabase(QStringLiteral("La banca dati della cartella %1 non esiste").arg(nomeFile(m_folder)));
    // The savepoint takes the depth before the increase: vx0 for the first level, vx1 for the
    // next. At depth n the open ones are vx0 to vx(n-1). If SQLite refuses, the depth stays as it
    // was.
    exec(QStringLiteral("SAVEPOINT vx%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw ErroreDatabase(QStringLiteral("Nessuna transazione in corso"), m_path);
    // Releasing an inner savepoint only merges its changes into the enclosing level: at depth 3
    // vx2 is released and the depth becomes 2. Nothing reaches the disk yet.
    if (m_depth > 1) {
        exec(QStringLiteral("RELEASE SAVEPOINT vx%1").arg(m_depth - 1));
        --m_depth;
        return;
    }
    // Releasing the first savepoint is the real commit. It is called directly, not through exec,
    // because a failure needs the undoing below.
    const int rc = sqlite3_exec(m_db, "RELEASE SAVEPOINT vx0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The error is captured before the ROLLBACK, which would replace the connection's message.
        const ErroreDatabase e = sqliteError(m_db, rc, QStringLiteral("commit"));
        // After some errors SQLite has already rolled back by itself, after others, such as a busy
        // file, the transaction is still open. Autocommit off means it is still open.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_depth = 0;
        m_catalog = false;
        invalidateTables();
        throw e;
    }
    // The level is closed before the file is written: if writeBack throws, nothing is left to roll
    // back here, and it has already tried to restore the content itself.
    m_depth = 0;
    if (m_encrypted)
        writeBack();
}

void Database::rollback()
{
    if (m_depth == 0)
        throw ErroreDatabase(QStringLiteral("Nessuna transazione in corso"), m_path);
    int rc;
    if (m_depth == 1) {
        rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = QStringLiteral("vx%1").arg(m_depth - 1).toUtf8();
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released
        // as well.
        rc = sqlite3_exec(m_db, ("ROLLBACK TO SAVEPOINT " + sp + "; RELEASE SAVEPOINT " + sp).constData(), nullptr, nullptr, nullptr);
    }
    // Lowered before the result is checked, so an error does not leave a level counted as open.
    --m_depth;
    m_catalog = false; // the catalog may have been made in what was rolled back
    invalidateTables();
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, QStringLiteral("rollback"));
}

// For changes made by single statements. Inside a transaction it does nothing, because the
// outermost commit writes the file.
void Database::writeDone()
{
    if (m_encrypted && m_depth == 0)
        writeBack();
}

QByteArray Database::decrypt(const QByteArray& data)
{
    const QString file = nomeFile(m_path);
    const QString nome = QFileInfo(m_path).completeBaseName();
    const QByteArray magia = data.left(kMagicLen);
    const bool v1 = magia == QByteArray(kMagicV1, kMagicLen);
    const bool v2 = magia == QByteArray(kMagic, kMagicLen);
    // 52 bytes for the second format and 36 for the first, which lacks the key check. With the
    // tag, a file shorter than 68 or 52 bytes is refused before anything is cut from it.
    const int hdr = kMagicLen + kSaltLen + (v2 ? kCheckLen : 0) + kIvLen;
    if ((!v1 && !v2) || data.size() < hdr + kTagLen)
        throw ErroreDatabase(QStringLiteral("Il file %1 della tabella %2 è danneggiato").arg(file, nome),
                             QStringLiteral("intestazione non valida, %1 byte").arg(data.size()));
    QStringList passwords;
    {
        std::lock_guard lock(g_mutex);
        passwords = g_passwords;
    }
    if (passwords.isEmpty())
        throw ErroreDatabase(QStringLiteral("La tabella %1 è cifrata: password della banca dati mancante").arg(nome));
    const QByteArray salt = data.mid(kMagicLen, kSaltLen);
    const QByteArray header = data.left(hdr);
    const QByteArray iv = data.mid(hdr - kIvLen, kIvLen);
    const QByteArray tag = data.mid(hdr, kTagLen);
    const QByteArray body = data.mid(hdr + kTagLen);
    QByteArray plain;
    QByteArray key;
    if (v2) {
        const QByteArray check = data.mid(kMagicLen + kSaltLen, kCheckLen);
        // When the salt has not changed, the key already held is tried first, which spares a
        // reload the slow derivation.
        if (salt == m_salt && !m_key.isEmpty() && keyCheck(m_key, salt) == check)
            key = m_key;
        for (int i = 0; key.isEmpty() && i < passwords.size(); ++i) {
            QByteArray k = deriveKey(passwords[i], salt);
            if (keyCheck(k, salt) == check)
                key = k;
        }
        if (key.isEmpty())
            throw ErroreDatabase(QStringLiteral("Password della banca dati errata: impossibile aprire la tabella %1").arg(nome));
        // The key has passed its check, so a failure here means the content was altered, not that
        // the password is wrong.
        if (!unseal(key, header, iv, tag, body, plain))
            throw ErroreDatabase(QStringLiteral("Il file %1 della tabella %2 è danneggiato").arg(file, nome),
                                 QStringLiteral("autenticazione del contenuto non riuscita"));
    } else {
        // Without a key check the only test is a whole decryption for each password, which also
        // fills `plain` when it succeeds.
        for (int i = 0; key.isEmpty() && i < passwords.size(); ++i) {
            QByteArray k = deriveKey(passwords[i], salt);
            if (unseal(k, header, iv, tag, body, plain))
                key = k;
        }
        if (key.isEmpty())
            throw ErroreDatabase(
                QStringLiteral("Password della banca dati errata o file %1 danneggiato: impossibile aprire la tabella %2").arg(file, nome));
    }
    // Stored only after success, so a failed reading leaves the previous key in use. Later saves
    // reuse this salt and key, and a file of the first format is written in the second at its next
    // save.
    m_salt = salt;
    m_key = key;
    return plain;
}

// Replaces the in-memory content with a serialized database (a reload or a restore).
void Database::replaceContent(const QByteArray& plain)
{
    // Meant for encrypted tables, where this opens an empty memory database to receive the
    // content.
    openFile(true);
    // Statements left mid-walk would keep cursors on the pages being replaced.
    for (sqlite3_stmt* s = sqlite3_next_stmt(m_db, nullptr); s; s = sqlite3_next_stmt(m_db, s))
        if (sqlite3_stmt_busy(s))
            sqlite3_reset(s);
    const QString file = nomeFile(m_path);
    // SQLite takes over the buffer and frees it, so it must come from its own allocator. At least
    // one byte is asked for, because a request for zero returns null and would look like lack of
    // memory.
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(std::max<qsizetype>(plain.size(), 1))));
    if (!buf)
        throw ErroreDatabase(QStringLiteral("Memoria insufficiente per aprire il file %1").arg(file));
    if (!plain.isEmpty())
        std::memcpy(buf, plain.constData(), size_t(plain.size()));
    // With FREEONCLOSE SQLite frees the buffer also when it refuses it.
    const int rc = sqlite3_deserialize(m_db, "main", buf, plain.size(), std::max<qsizetype>(plain.size(), 1),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    // Cleared before the result is checked, since the former content cannot be counted on even
    // after a failure.
    m_catalog = false;
    invalidateTables();
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, QStringLiteral("deserialize"));
    // deserialize takes the bytes without checking them; this first read finds content that is not
    // a database.
    const int rc2 = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc2 != SQLITE_OK) {
        const QString nome = QFileInfo(m_path).completeBaseName();
        throw ErroreDatabase(QStringLiteral("Il file %1 della tabella %2 è danneggiato").arg(file, nome),
                             QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

void Database::loadEncrypted()
{
    QByteArray data;
    int errore = 0;
    switch (readFile(m_path, data, errore)) {
    case Lettura::Ok:
        break;
    case Lettura::Manca:
        throw ErroreDatabase(QStringLiteral("Il file %1 della tabella cifrata non esiste").arg(nomeFile(m_path)));
    case Lettura::Errore:
        throw ErroreDatabase(QStringLiteral("Impossibile leggere il file %1").arg(nomeFile(m_path)),
                             QString::fromLocal8Bit(std::strerror(errore)));
    }
    const QByteArray plain = decrypt(data);
    replaceContent(plain);
    // Updated only once the content is in place. m_saved is the decrypted copy to go back to after
    // a failed save; m_fileHash covers the encrypted bytes and shows whether another process has
    // written the file.
    m_saved = plain;
    m_fileHash = sha256(data);
}

// Writes the encrypted file under the inter-process lock. Returns false, writing nothing,
// when another process changed the file since this one read or wrote it. Throws on a
// failed write, the file left as it was.
bool Database::saveEncrypted(bool forza)
{
    if (m_key.isEmpty())
        throw ErroreDatabase(QStringLiteral("Tabella cifrata senza chiave"), m_path);
    sqlite3_int64 size = 0;
    unsigned char* p = sqlite3_serialize(m_db, "main", &size, 0);
    if (!p)
        throw ErroreDatabase(QStringLiteral("Memoria insufficiente per salvare il file %1").arg(nomeFile(m_path)));
    const QByteArray plain(reinterpret_cast<const char*>(p), qsizetype(size));
    sqlite3_free(p);
    // Unchanged content is not written again. `forza` is for a password change, where the content
    // is the same but the key is not; an empty hash means the file has never been written.
    if (!forza && !m_fileHash.isEmpty() && plain == m_saved)
        return true;
    // Encrypting before taking the lock keeps other processes waiting less.
    const QByteArray out = seal(m_key, m_salt, plain);
    // Held until the method returns, so no other process using this lock can write between the
    // comparison and the rename.
    FileLock blocco(m_path + QStringLiteral(".LCK"));
    if (blocco.errore())
        throw fileWriteError(blocco.errore(), m_path);
    // temporary files of writers killed before their rename (none is writing: we hold the lock)
    const QFileInfo fi(m_path);
    for (const QString& n : fi.dir().entryList({fi.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(fi.dir().filePath(n));
    QByteArray attuale;
    int errore = 0;
    const Lettura l = readFile(m_path, attuale, errore);
    if (l == Lettura::Errore)
        throw ErroreDatabase(QStringLiteral("Impossibile leggere il file %1").arg(nomeFile(m_path)),
                             QString::fromLocal8Bit(std::strerror(errore)));
    // A missing file counts as an empty hash. That matches a table never written, whose first save
    // goes ahead; for a file read earlier and since deleted it does not match, and nothing is
    // written.
    const QByteArray hashAttuale = l == Lettura::Manca ? QByteArray() : sha256(attuale);
    if (hashAttuale != m_fileHash)
        return false;
    if (const int e = writeAtomically(m_path, out))
        throw fileWriteError(e, m_path);
    m_saved = plain;
    m_fileHash = sha256(out);
    return true;
}

// After a commit of the in-memory copy: the file gets the new content, or the copy goes
// back to the file's content (the last one written, or the other process's edit).
void Database::writeBack(bool forza)
{
    bool scritto = false;
    try {
        scritto = saveEncrypted(forza);
    } catch (...) {
        // Memory goes back to the last saved content so that it agrees with the file again. A
        // second failure is swallowed, and the first error reaches the caller.
        try {
            replaceContent(m_saved);
        } catch (...) {
        }
        throw;
    }
    if (scritto)
        return;
    const QString nome = QFileInfo(m_path).completeBaseName();
    // Another process wrote the file, so its content is loaded over the change just committed in
    // memory. An exception follows even when the reload works, because the caller's change is
    // lost.
    try {
        loadEncrypted();
    } catch (const Errore& e) {
        try {
            // The reload can fail, for instance when the other process used a password not in the
            // list. The copy then returns to the last content this process knew.
            replaceContent(m_saved);
        } catch (...) {
        }
        throw ErroreDatabase(QStringLiteral("La tabella %1 è stata modificata da un altro programma: la modifica non è stata salvata").arg(nome),
                             e.messaggio());
    }
    throw ErroreDatabase(QStringLiteral("La tabella %1 è stata modificata da un altro programma: la modifica non è stata salvata "
                                        "e la tabella è stata ricaricata con i dati attuali")
                             .arg(nome),
                         m_path);
}

// The new file is written once, complete, so it can never be read as an empty table.
void Database::encryptTable(const QString& cartella, const QString& nome, const QString& password)
{
    // The password is not added to the list: opening the table from its file later needs
    // addPassword.
    if (password.isEmpty())
        throw ErroreDatabase(QStringLiteral("Password della banca dati mancante"));
    const QString folder = canonicalFolder(cartella);
    const QString n = nome.toUpper();
    const QString path = encryptedPath(folder, n);
    const QByteArray salt = randomBytes(kSaltLen);
    // The table is already encrypted, so only salt and key change. Opening it needs the current
    // password in the list, unless it is already open.
    if (QFile::exists(path)) {
        auto db = openEncrypted(folder, n);
        // The save serializes memory as it stands, which during a transaction would include
        // changes not yet committed.
        if (db->inTransaction())
            throw ErroreDatabase(QStringLiteral("Impossibile cambiare la password della tabella %1 durante una modifica").arg(n));
        const QByteArray saltPrima = db->m_salt, chiavePrima = db->m_key;
        db->m_salt = salt;
        db->m_key = deriveKey(password, salt);
        try {
            // Forced, because with unchanged content the save would be skipped and the file would
            // keep the old key.
            db->writeBack(true);
        } catch (...) {
            // A reload replaces the salt with the one in the file. If it is still the new one, no
            // reload took place and the old pair is put back.
            if (db->m_salt == salt) { // not reloaded with another process's key
                db->m_salt = saltPrima;
                db->m_key = chiavePrima;
            }
            throw;
        }
        return;
    }
    auto src = forFolder(folder);
    // Definition, version and counter are read before the source table is dropped.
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
    {
        // The transaction holds back writing until its commit; createTable and its own
        // transactions nest inside it. m_fileHash is still empty, so the save is refused if a file
        // has appeared in the meantime.
        Transaction tx(db);
        db->createTable(def);
        QStringList cols;
        for (const auto& f : def.fields)
            cols << quoteId(f.name);
        Statement sel(src->handle(), QStringLiteral("SELECT %1 FROM %2").arg(cols.join(", "), quoteId(n)));
        QStringList qs(cols.size(), "?");
        Statement ins(db->m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteId(n), cols.join(", "), qs.join(",")));
        while (sel.step()) {
            // SQLite refuses new values on a statement already run until it is reset.
            ins.reset();
            for (int i = 0; i < cols.size(); ++i)
                ins.bind(i + 1, sel.column(i));
            ins.exec();
        }
        db->exec("INSERT OR REPLACE INTO vx_versioni VALUES(?,?,?)", {n, v.major, v.minor});
        // Keeps new numbers going on from the source's counter, even if its last records had been
        // deleted.
        if (seq > 0) {
            db->exec("DELETE FROM sqlite_sequence WHERE name=?", {n});
            db->exec("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)", {n, seq});
        }
        // This writes the encrypted file. If it fails the exception leaves before dropTable, and
        // the source table is untouched.
        tx.commit();
    }
    src->dropTable(n);
    // VACUUM rebuilds the file without the pages the dropped table occupied. SQLite does not run
    // it inside a transaction.
    if (!src->inTransaction())
        src->exec("VACUUM");
    // Registered last, once the file exists and the source table is gone.
    std::lock_guard lock(g_mutex);
    g_registry.insert(folder + "|" + n, db);
    g_keep.insert(folder + "|" + n, db);
}

// The pointer is not owned: a table must be unregistered before it is destroyed, or the next
// notification would use it.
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
    // Walks a copy, because a table may register or unregister others while it reacts. The table
    // that made the change is skipped, and `kind` must be a value of Table::Change.
    for (Table* t : std::vector<Table*>(m_tables))
        if (t != origine && t->tableName().compare(tabella, Qt::CaseInsensitive) == 0)
            t->externalChange(rowid, static_cast<Table::Change>(kind));
}

void Database::invalidateTables()
{
    for (Table* t : std::vector<Table*>(m_tables))
        t->invalidate();
}

// ---------------------------------------------------------------------------------------

Transaction::Transaction(std::shared_ptr<Database> db) : Transaction(std::vector<std::shared_ptr<Database>>{std::move(db)}) {}

// Opens one level on each distinct database, or none: if one fails to start, those already started
// are rolled back. The destructor does not run after a throwing constructor, so the undoing is
// done here.
Transaction::Transaction(std::vector<std::shared_ptr<Database>> dbs) : m_parent(t_corrente)
{
    // The same database given twice would otherwise get two levels from one transaction.
    std::vector<std::shared_ptr<Database>> distinti;
    for (auto& db : dbs) {
        if (!db)
            throw ErroreDatabase(QStringLiteral("Transazione senza banca dati"));
        if (std::find(distinti.begin(), distinti.end(), db) == distinti.end())
            distinti.push_back(db);
    }
    // Two files on disk cannot be committed as one step, so at most one durable archive is allowed
    // across this transaction and all those enclosing it. The check comes before any savepoint is
    // opened.
    QStringList durevoli;
    auto conta = [&](const Database& d) {
        if (d.isDurable() && !durevoli.contains(d.filePath()))
            durevoli << d.filePath();
    };
    for (const auto& d : distinti)
        conta(*d);
    for (const Transaction* t = m_parent; t; t = t->m_parent)
        for (const auto& l : t->m_livelli)
            conta(*l.db);
    if (durevoli.size() > 1)
        throw ErroreDatabase(QStringLiteral("Una modifica non può riguardare insieme più archivi su disco"),
                             QStringLiteral("transazione su %1").arg(durevoli.join(", ")));
    for (auto& db : distinti) {
        try {
            db->startTransaction();
        } catch (...) {
            rollbackQuietly(m_livelli);
            throw;
        }
        // Depth 1 means this transaction opened the database's outermost level, whose release is
        // the real commit.
        m_livelli.push_back({db, db->m_depth == 1});
    }
    m_open = true;
    t_corrente = this;
}

// Leaving the scope without a commit, by return or by exception, undoes everything; errors are
// swallowed because a destructor must not throw.
Transaction::~Transaction()
{
    if (m_open) {
        rollbackQuietly(m_livelli);
        end();
    }
}

void Transaction::requireCurrent(const char* azione) const
{
    if (!m_open)
        throw ErroreDatabase(QStringLiteral("Nessuna transazione in corso"), QStringLiteral("%1 di una transazione già conclusa").arg(azione));
    // Closing an outer transaction first would release savepoints still used by the inner one, so
    // it is refused.
    if (t_corrente != this)
        throw ErroreDatabase(QStringLiteral("Una transazione interna è ancora aperta"),
                             QStringLiteral("%1 con una transazione interna aperta").arg(azione));
}

void Transaction::end()
{
    m_open = false;
    if (t_corrente == this)
        t_corrente = m_parent;
}

void Transaction::rollbackQuietly(std::vector<Livello>& livelli)
{
    // In reverse order of opening. A database whose outermost commit has failed no longer has a
    // level, hence the check before rolling back.
    for (auto it = livelli.rbegin(); it != livelli.rend(); ++it) {
        try {
            if (it->db->inTransaction())
                it->db->rollback();
        } catch (...) {
        }
    }
    livelli.clear();
}

void Transaction::rollback()
{
    requireCurrent("rollback");
    // Marked closed first, so that if a rollback throws the destructor does not repeat it.
    end();
    // One failure does not stop the others: every database is rolled back, then the first error is
    // thrown again.
    std::exception_ptr primo;
    for (auto it = m_livelli.rbegin(); it != m_livelli.rend(); ++it) {
        try {
            it->db->rollback();
        } catch (...) {
            if (!primo)
                primo = std::current_exception();
        }
    }
    m_livelli.clear();
    if (primo)
        std::rethrow_exception(primo);
}

void Transaction::commit()
{
    requireCurrent("commit");
    end();
    if (!m_parent) {
        commitOutermost();
        return;
    }
    // Nested: the inner savepoints are released into the enclosing ones; a database whose
    // outermost level this is goes on to the enclosing transaction, which commits it.
    std::vector<Livello> interni, esterni;
    // With an outer transaction on A and an inner one on A and B, A's inner savepoint is released
    // now, while B's level passes to the outer transaction, which later commits or rolls back
    // both.
    for (auto& l : m_livelli)
        (l.esterno ? esterni : interni).push_back(l);
    m_livelli.clear();
    for (size_t i = 0; i < interni.size(); ++i) {
        try {
            interni[i].db->commit();
        } catch (...) {
            // Starts at the one that failed, since its level may still be open.
            std::vector<Livello> resto(interni.begin() + qsizetype(i), interni.end());
            rollbackQuietly(resto);
            rollbackQuietly(esterni);
            throw;
        }
    }
    // Moved only after the releases have succeeded. The flag travels with the level, so a
    // transaction in the middle passes it further out in its turn.
    for (auto& l : esterni)
        m_parent->m_livelli.push_back(std::move(l));
}

void Transaction::commitOutermost()
{
    std::vector<Livello> livelli;
    livelli.swap(m_livelli);
    // The archive on disk goes first. If its commit fails, the others are still open and can be
    // rolled back with it; in the opposite order they would already be committed.
    std::stable_partition(livelli.begin(), livelli.end(), [](const Livello& l) { return l.db->isDurable(); });
    for (size_t i = 0; i < livelli.size(); ++i) {
        try {
            livelli[i].db->commit();
        } catch (...) {
            // Only the failed database and those after it can still be undone; the ones before it
            // keep their commit.
            std::vector<Livello> resto(livelli.begin() + qsizetype(i), livelli.end());
            rollbackQuietly(resto);
            throw;
        }
    }
}

} // namespace vx::db
