/*
 * Handles the program's files and folders: deletes and lists folders, reads text, finds running
 * processes and reports the program's version. Deletion is tied to a shared list of roots guarded
 * by a mutex: a root has to be registered first, since EliminaCartella does nothing for a path
 * outside the list. Paths are brought to one comparable form before they are checked and deleted.
 * The development flag is the other shared state; it is atomic and needs no lock.
 */
#include "core/Routines.h"
#include "core/Versione.h"

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace vx {

namespace fs = std::filesystem;

namespace {

QMutex g_mutexRadici;
QStringList g_radici;
std::atomic<bool> g_modalitaSviluppo{false};

// Absolute path with the parent resolved to its canonical form and the last component
// left as it is (so a symbolic link is named, not followed). Empty when the parent does
// not exist or the path is a root.
QString posizione(const QString& percorso)
{
    if (percorso.trimmed().isEmpty())
        return {};
    // Cleaning works on the text alone, so "/a/b/../c" becomes "/a/c" before links in the parent
    // are resolved.
    const QString pulito = QDir::cleanPath(QFileInfo(percorso).absoluteFilePath());
    const QFileInfo fi(pulito);
    const QString nome = fi.fileName();
    if (pulito == QLatin1String("/") || nome.isEmpty() || nome == QLatin1String("..") || nome == QLatin1String("."))
        return {};
    const QString padre = QFileInfo(fi.path()).canonicalFilePath();
    if (padre.isEmpty())
        return {};
    return padre == QLatin1String("/") ? u'/' + nome : padre + u'/' + nome;
}

fs::path percorsoFs(const QString& p) { return fs::path(QFile::encodeName(p).toStdString()); }

// Empties a real folder (not a link); true when everything inside it went.
bool svuota(const fs::path& cartella)
{
    std::error_code ec;
    const auto st = fs::status(cartella, ec);
    if (!ec) {
        constexpr auto servono = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::owner_read;
        // Listing a folder and removing its entries needs all three owner rights, so the missing
        // ones are added first.
        if ((st.permissions() & servono) != servono)
            fs::permissions(cartella, servono, fs::perm_options::add, ec);
    }
    // The entries are collected before anything is removed, so that the removals do not disturb
    // the running iterator.
    std::vector<fs::path> voci;
    bool tutto = true;
    fs::directory_iterator it(cartella, ec);
    if (ec)
        return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            tutto = false;
            break;
        }
        voci.push_back(it->path());
    }
    for (const fs::path& v : voci) {
        // The status of the entry itself is read, so a link to a folder counts as a link: it is
        // removed and its target is not entered.
        const auto sv = fs::symlink_status(v, ec);
        if (ec) {
            tutto = false;
            continue;
        }
        if (fs::is_directory(sv) && !svuota(v)) {
            tutto = false;
            continue;
        }
        fs::remove(v, ec);
        if (ec)
            tutto = false;
    }
    return tutto;
}

QString conBarra(const QString& cartella)
{
    return cartella.endsWith(u'/') ? cartella : cartella + u'/';
}

} // namespace

// The folder need not exist yet. A relative path is made absolute here, so a later change of
// working directory does not move the root. Blank paths and "/" are ignored, and a root already
// listed is not added twice.
void RegistraCartellaEliminabile(const QString& radice)
{
    if (radice.trimmed().isEmpty())
        return;
    const QString pulito = QDir::cleanPath(QFileInfo(radice).absoluteFilePath());
    if (pulito == QLatin1String("/"))
        return;
    QMutexLocker lock(&g_mutexRadici);
    if (!g_radici.contains(pulito))
        g_radici << pulito;
}

void AzzeraCartelleEliminabili()
{
    QMutexLocker lock(&g_mutexRadici);
    g_radici.clear();
}

// Returns a copy made under the lock, so callers can loop over it without holding the mutex.
QStringList CartelleEliminabili()
{
    QMutexLocker lock(&g_mutexRadici);
    return g_radici;
}

bool CartellaEliminabile(const QString& cartella)
{
    const QString dove = posizione(cartella);
    if (dove.isEmpty())
        return false;
    for (const QString& r : CartelleEliminabili()) {
        // A root that is itself a link has two names, its target and the link's own place; a match
        // with either is enough.
        for (const QString& forma : {QFileInfo(r).canonicalFilePath(), posizione(r)}) {
            if (forma.isEmpty() || forma == QLatin1String("/"))
                continue;
            // The added slash keeps siblings apart: with root "/tmp/x", "/tmp/x/a" matches and
            // "/tmp/xy" does not. The root itself matches too.
            if (dove == forma || dove.startsWith(forma + u'/'))
                return true;
        }
    }
    return false;
}

void EliminaCartella(const QString& cartella)
{
    if (!CartellaEliminabile(cartella))
        return;
    const fs::path p = percorsoFs(posizione(cartella));
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st))
        return;
    // For a link only the link goes; the folder it points to keeps its contents.
    if (fs::is_symlink(st)) {
        fs::remove(p, ec);
        return;
    }
    // A plain file is left alone, and a folder that could not be emptied completely stays.
    if (fs::is_directory(st) && svuota(p))
        fs::remove(p, ec);
}

// Matches the whole name, ignoring case, with "?" for one character and "*" for any run. On a
// mismatch it goes back to the last star and lets it take one more character. With "abab" and
// "*ab", the star first takes nothing, the mask ends after "ab", and the retries end with the star
// taking the first "ab".
bool CorrispondeMaschera(const QString& nome, const QString& maschera)
{
    // "*.*" has to match names without a dot as well, so it is treated as "*".
    const QString m = maschera == QLatin1String("*.*") ? QStringLiteral("*") : maschera;
    qsizetype n = 0, k = 0, stella = -1, ripresa = 0;
    auto uguali = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    while (n < nome.size()) {
        if (k < m.size() && (m[k] == u'?' || (m[k] != u'*' && uguali(m[k], nome[n])))) {
            ++n;
            ++k;
        } else if (k < m.size() && m[k] == u'*') {
            stella = k++;
            ripresa = n;
        } else if (stella >= 0) {
            k = stella + 1;
            n = ++ripresa;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match an empty run.
    while (k < m.size() && m[k] == u'*')
        ++k;
    return k == m.size();
}

// Appends to elenco without clearing it: first the matching entries of this folder, subfolders
// included, then those of each subfolder. The mask does not decide which subfolders are entered.
void ElencaFile(const QString& cartella, const QString& maschera, QStringList& elenco, bool ricorsivo)
{
    const QDir d(cartella);
    const QString base = conBarra(cartella);
    const auto ordine = QDir::Name | QDir::IgnoreCase;
    for (const QString& nome : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, ordine))
        if (CorrispondeMaschera(nome, maschera))
            elenco << base + nome;
    if (!ricorsivo)
        return;
    // Linked folders are not entered: a link to a parent would never end.
    for (const QString& nome : d.entryList(QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, ordine))
        ElencaFile(base + nome, maschera, elenco, true);
}

bool CartellaEsiste(const QString& percorso)
{
    return !percorso.isEmpty() && QFileInfo(percorso).isDir();
}

bool CreaCartella(const QString& percorso)
{
    if (percorso.isEmpty())
        throw Errore(QStringLiteral("Impossibile creare la cartella"));
    // The result of mkpath is not used; the check that follows decides, so a folder that already
    // exists gives true.
    QDir().mkpath(percorso);
    return CartellaEsiste(percorso);
}

bool FileEsiste(const QString& percorso)
{
    return !percorso.isEmpty() && QFileInfo(percorso).isFile();
}

// Gives every line a CR LF ending, whether the file uses CR, LF or both, and adds one to an
// unfinished last line: "a\nb" becomes "a\r\nb\r\n". An empty file gives an empty text.
QString LeggiFileTesto(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(percorso, f.errorString()));
    const QByteArray byte = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Errore(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(percorso, f.errorString()));
    const QString testo = cp1252::decodifica(byte);
    QString out;
    out.reserve(testo.size() + testo.size() / 16);
    qsizetype inizio = 0;
    const qsizetype n = testo.size();
    while (inizio < n) {
        qsizetype fine = inizio;
        while (fine < n && testo[fine] != u'\r' && testo[fine] != u'\n')
            ++fine;
        out += QStringView(testo).mid(inizio, fine - inizio);
        out += QLatin1String("\r\n");
        // CR followed by LF is a single line end; without this step an extra empty line would
        // appear.
        if (fine < n && testo[fine] == u'\r' && fine + 1 < n && testo[fine + 1] == u'\n')
            ++fine;
        inizio = fine + 1;
    }
    return out;
}

QString PercorsoProcesso(const QString& nomeEseguibile)
{
    QString trovato;
    if (nomeEseguibile.isEmpty())
        return trovato;
    try {
        QList<qint64> pid;
        for (const QString& voce : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 n = voce.toLongLong(&ok);
            if (ok)
                pid << n;
        }
        // With the ids in ascending order and no stop at the first match, the highest matching
        // process id wins.
        std::sort(pid.begin(), pid.end());
        for (qint64 n : pid) {
            const QByteArray link = "/proc/" + QByteArray::number(n) + "/exe";
            char buf[4096];
            const ssize_t len = ::readlink(link.constData(), buf, sizeof buf - 1);
            // Processes whose link cannot be read, such as those that have ended meanwhile, are
            // skipped.
            if (len <= 0)
                continue;
            QString destinazione = QFile::decodeName(QByteArray(buf, len));
            // Linux adds this suffix of 10 characters when the executable has been removed or
            // replaced on disk; it has to go before the names are compared.
            if (destinazione.endsWith(QLatin1String(" (deleted)")))
                destinazione.chop(10);
            if (QFileInfo(destinazione).fileName().compare(nomeEseguibile, Qt::CaseInsensitive) == 0)
                trovato = destinazione;
        }
    } catch (...) {
    }
    return trovato;
}

void VersioneFile(const QString& percorso, int& maggiore, int& minore, int& rilascio, int& build)
{
    const QString proprio = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString file = QFileInfo(percorso).canonicalFilePath();
    // Only the running executable has a known version. For other files the four outputs keep their
    // values, so the caller should initialise them.
    if (file.isEmpty() || file != proprio)
        return;
    maggiore = versione::Maggiore;
    minore = versione::Minore;
    rilascio = versione::Rilascio;
    build = versione::Build;
}

QString VersioneProgramma()
{
    return QStringLiteral("%1.%2.%3.%4").arg(versione::Maggiore).arg(versione::Minore).arg(versione::Rilascio).arg(versione::Build);
}

bool VerificaAmministratore() { return ::geteuid() == 0; }

bool ModalitaSviluppo() { return g_modalitaSviluppo.load(); }

void ImpostaModalitaSviluppo(bool attiva) { g_modalitaSviluppo.store(attiva); }

void ImpostaModalitaSviluppo(const Impostazioni& impostazioni)
{
    ImpostaModalitaSviluppo(impostazioni.valoreBooleano(Impostazioni::SezioneInstallazione, QStringLiteral("ModalitaSviluppo"), false));
}

} // namespace vx
