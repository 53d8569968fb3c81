/*
 * Packs a data folder into a ZIP file and unpacks such a file again, both through libzip. A backup
 * first makes sure the target is outside the data, then lists the files, fills a temporary archive
 * and renames it over the target. A restore makes two passes, one that only examines the entries
 * and one that writes them. Both directions rely on the same path helpers, which resolve links
 * before deciding whether one path lies inside another. Failures come back as result codes.
 */
#include "services/Backup.h"

#include "core/Routines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace vx::services {

namespace {

// Absolute, cleaned path with links resolved as far as the path exists.
QString PercorsoReale(const QString& percorso)
{
    // A backup target usually does not exist yet, so its links cannot be resolved directly. The
    // loop climbs to the nearest existing ancestor, keeps the missing names in coda and appends
    // them to the resolved ancestor. With /a/link pointing to /b, "/a/link/new/x.zip" becomes
    // "/b/new/x.zip".
    QFileInfo fi(QDir::cleanPath(QDir(percorso).absolutePath()));
    QStringList coda;
    while (!fi.exists() && !fi.filePath().isEmpty() && fi.filePath() != QStringLiteral("/")) {
        coda.prepend(fi.fileName());
        fi.setFile(fi.path());
    }
    QString base = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    for (const auto& c : coda)
        base += u'/' + c;
    return QDir::cleanPath(base);
}

bool Dentro(const QString& cartella, const QString& percorso, Qt::CaseSensitivity cs)
{
    // The added separator keeps siblings apart: "/dati2/x" starts with "/dati" but not with
    // "/dati/".
    return percorso.compare(cartella, cs) == 0 || percorso.startsWith(cartella + u'/', cs);
}

// Discards an archive left open by an early return, dropping its pending changes and freeing the
// handle.
struct ChiudiZip {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, ChiudiZip>;

void ProgressoZip(zip_t*, double fatto, void* dati)
{
    // The state pointer is the caller's callback, passed through C code as void*. libzip reports a
    // fraction from 0 to 1, cut here to a whole percent: 0.567 gives 56.
    const auto* p = static_cast<const ProgressoBackup*>(dati);
    if (p && *p)
        (*p)(int(fatto * 100));
}

} // namespace

QString NomeBackupProposto(const QString& cartellaDati, const QDate& oggi)
{
    return QStringLiteral("Backup Vantix IMU (") + QFileInfo(QDir::cleanPath(cartellaDati)).fileName() +
           QStringLiteral(") del ") + DataConTrattini(oggi, true, false);
}

bool FileNellaCartellaDati(const QString& cartellaDati, const QString& file)
{
    // The paths are compared as written first, then with links resolved, so either view is enough
    // to count the file as inside. Ignoring case means that on a case-sensitive disk a folder
    // differing only in case is refused too.
    const QString dati = QDir::cleanPath(QDir(cartellaDati).absolutePath());
    const QString f = QDir::cleanPath(QDir(file).absolutePath());
    if (Dentro(dati, f, Qt::CaseInsensitive))
        return true;
    return Dentro(PercorsoReale(cartellaDati), PercorsoReale(file), Qt::CaseInsensitive);
}

EsitoBackup CreaBackup(const QString& cartellaDati, const QString& destinazione, bool completo,
                       const ProgressoBackup& progresso)
{
    // Must come before the temporary file is created, since that file is placed next to the target
    // and would otherwise land among the data being listed.
    if (FileNellaCartellaDati(cartellaDati, destinazione))
        return BackupNellArchivio;
    const QDir base(cartellaDati);
    if (!base.exists())
        return BackupErrore;

    QStringList file;
    QDirIterator it(base.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                    completo ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!QFileInfo(p).isSymLink())
            file << p;
    }
    // Gives the entries an order that does not depend on how the file system lists them.
    file.sort();

    // the temporary file beside the target: renamed over it at the end
    QTemporaryFile temporaneo(QFileInfo(destinazione).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporaneo.open())
        return BackupErrore;
    // libzip opens the file by name, so the name is taken and the handle closed. The temporaneo
    // object still deletes the file on any return before setAutoRemove(false).
    const QByteArray nomeTemp = QFile::encodeName(temporaneo.fileName());
    temporaneo.close();

    int errore = 0;
    Zip zip(zip_open(nomeTemp.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore));
    if (!zip)
        return BackupErrore;
    for (const QString& p : std::as_const(file)) {
        const QByteArray nome = base.relativeFilePath(p).toUtf8();
        // This only describes the source, from offset 0 to the end of the file; the contents are
        // read during zip_close.
        zip_source_t* s = zip_source_file(zip.get(), QFile::encodeName(p).constData(), 0, -1);
        if (!s)
            return BackupErrore;
        // Once added, the source belongs to the archive; after a failed add it is still ours and
        // must be freed.
        if (zip_file_add(zip.get(), nome.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            return BackupErrore;
        }
    }
    // Registered before zip_close because the compression, and so the progress, happens there. The
    // pointer stays valid as progresso outlives the call.
    if (progresso)
        zip_register_progress_callback_with_state(zip.get(), 0.01, ProgressoZip, nullptr,
                                                  const_cast<ProgressoBackup*>(&progresso));
    // A failed close leaves the handle allocated, so the Zip deleter still has to discard it; only
    // after success is it released.
    if (zip_close(zip.get()) != 0)
        return BackupErrore;
    zip.release(); // closed: freed by zip_close
    // rename(2) replaces an existing file in one step
    if (::rename(nomeTemp.constData(), QFile::encodeName(destinazione).constData()) != 0)
        return BackupErrore;
    temporaneo.setAutoRemove(false);
    return BackupEseguito;
}

namespace {

// The relative path an entry may be written to, or empty when it must be refused.
QString NomeSicuro(const QString& nome)
{
    // Backslashes are converted first so that Windows-style names meet the same checks: "a\..\b"
    // is refused for its ".." part, and "C:\x" for its drive colon. Doubled slashes collapse,
    // while a final slash is kept because it marks a folder entry: "a//b/" becomes "a/b/".
    QString n = nome;
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/') || (n.size() >= 2 && n[1] == u':'))
        return {};
    const QStringList parti = n.split(u'/', Qt::SkipEmptyParts);
    if (parti.isEmpty())
        return {};
    for (const auto& p : parti)
        if (p == QStringLiteral("..") || p == QStringLiteral(".") || p.contains(QChar(0)))
            return {};
    return parti.join(u'/') + (n.endsWith(u'/') ? QStringLiteral("/") : QString());
}

bool VoceCollegamento(zip_t* z, zip_uint64_t i)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    // Unreadable attributes count as a link, which makes the caller refuse the archive. For
    // entries made on Unix the upper 16 bits hold the file mode.
    if (zip_file_get_external_attributes(z, i, 0, &sistema, &attributi) != 0)
        return true;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & S_IFMT) == S_IFLNK;
}

} // namespace

EsitoBackup RipristinaBackup(const QString& archivio, const QString& cartella)
{
    if (!QFileInfo(cartella).isDir())
        return BackupErrore;
    int errore = 0;
    Zip zip(zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errore));
    if (!zip)
        return BackupErrore;
    const zip_int64_t n = zip_get_num_entries(zip.get(), 0);
    if (n < 0)
        return BackupErrore;

    // The root must itself be free of links, as it is compared with resolved paths below.
    const QString radice = QFileInfo(cartella).canonicalFilePath();
    struct Voce {
        zip_uint64_t indice;
        QString nome;
    };
    QList<Voce> voci;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!nome)
            return BackupErrore;
        const QString sicuro = NomeSicuro(QString::fromUtf8(nome));
        if (sicuro.isEmpty() || VoceCollegamento(zip.get(), zip_uint64_t(i)))
            return BackupErrore;
        // a link already in the folder must not carry an entry out of it
        if (!Dentro(radice, PercorsoReale(radice + u'/' + sicuro), Qt::CaseSensitive))
            return BackupErrore;
        voci.append({zip_uint64_t(i), sicuro});
    }

    for (const auto& v : std::as_const(voci)) {
        const QString destinazione = radice + u'/' + v.nome;
        if (v.nome.endsWith(u'/')) {
            if (!QDir().mkpath(destinazione))
                return BackupErrore;
            continue;
        }
        // The order matters: once mkpath has created the parent, its real location can be resolved
        // in full and checked again just before writing. An existing link under the final name is
        // refused too.
        if (!QDir().mkpath(QFileInfo(destinazione).path()) ||
            !Dentro(radice, PercorsoReale(QFileInfo(destinazione).path()), Qt::CaseSensitive) ||
            QFileInfo(destinazione).isSymLink())
            return BackupErrore;
        zip_file_t* f = zip_fopen_index(zip.get(), v.indice, 0);
        if (!f)
            return BackupErrore;
        // The data goes to a temporary file that replaces the destination only at commit, so a
        // failed read leaves an existing file as it was. Entries already extracted stay in place.
        QSaveFile out(destinazione);
        bool ok = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        zip_int64_t letti = 0;
        // A zero count ends the entry and a negative one is a read error. Both stop the loop, so
        // the sign is tested afterwards, before the commit.
        while (ok && (letti = zip_fread(f, buffer, sizeof buffer)) > 0)
            ok = out.write(buffer, letti) == letti;
        zip_fclose(f);
        if (!ok || letti < 0 || !out.commit())
            return BackupErrore;
    }
    return BackupEseguito;
}

} // namespace vx::services
