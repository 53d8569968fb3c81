#pragma once
#include <QDate>
#include <QString>
#include <functional>

// Backup of the taxpayers' archive (DataPath) to a ZIP file and its restore.
namespace vx::services {

// Result codes of the backup and the restore.
enum EsitoBackup {
    BackupEseguito = 1,
    BackupAnnullato = 0,
    BackupErrore = -1,
    BackupNellArchivio = -2, // the chosen file lies in the data folder
};

// Percent done (0-100).
using ProgressoBackup = std::function<void(int percento)>;

// "Backup Vantix IMU (" + last component of the data folder + ") del " + yyyy-mm-dd.
QString NomeBackupProposto(const QString& cartellaDati, const QDate& oggi);

// True when `file` lies in the data folder or any of its subfolders (trailing separators,
// letter case, "." and ".." segments and links do not hide it).
bool FileNellaCartellaDati(const QString& cartellaDati, const QString& file);

// Writes every file directly in the data folder (completo: and in its subfolders, with
// their relative paths) into the ZIP file `destinazione`. The archive is written under
// a temporary name beside it and renamed over an existing file only when complete.
// Links are neither stored nor followed.
EsitoBackup CreaBackup(const QString& cartellaDati, const QString& destinazione, bool completo,
                       const ProgressoBackup& progresso = {});

// Extracts a backup into `cartella`, keeping the stored paths. Every entry is checked
// first: an absolute path, a ".." segment, a link or a name that would leave the folder
// refuses the whole archive (BackupErrore) and nothing is written.
EsitoBackup RipristinaBackup(const QString& archivio, const QString& cartella);

} // namespace vx::services
