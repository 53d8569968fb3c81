#pragma once
#include "services/Backup.h"

#include <QString>
#include <functional>

class QWidget;

namespace vx {

class Archivio;
class TMainForm;

namespace services {

// The file and folder choices of the backup, replaceable in tests; empty when cancelled.
struct SceltaFileBackup {
    // Save dialog (asks before overwriting): the folder it opens in and the proposed name.
    std::function<QString(QWidget*, const QString& cartella, const QString& nome)> salva;
    std::function<QString(QWidget*, const QString& cartella)> apri;
    std::function<QString(QWidget*, const QString& cartella)> cartella;
};

// The file dialogs of the system.
SceltaFileBackup SceltaFileBackupDiSistema();

// lBackup: the backup of DataPath (lCompleto: with its subfolders) into a chosen file;
// otherwise the restore of a chosen backup into a chosen folder. The result code.
int EseguiBackup(const Archivio& archivio, bool lBackup, bool lCompleto, QWidget* parent = nullptr,
                 const SceltaFileBackup& scelte = SceltaFileBackupDiSistema());

// The action of the main window: asks, closes every table of the window, makes the
// backup, tells how it went and ends the program (closes the window) in any case.
void ActionBackUpExecute(TMainForm& finestra, bool completo, const SceltaFileBackup& scelte = SceltaFileBackupDiSistema());

// Gives "ActionBackUp" and "ActionBackUpCompleto" of the window their work.
void CollegaBackup(TMainForm& finestra);

} // namespace services
} // namespace vx
