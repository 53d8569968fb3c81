#include "services/ui/BackupArchivio.h"

#include "core/Archivio.h"
#include "core/DatiMainForm.h"
#include "core/ProgressBar.h"
#include "core/Routines.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "platform/Messaggi.h"
#include "platform/Orologio.h"
#include "platform/Table.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vx::services {

namespace {

const QString FiltroBackup = QStringLiteral("Backup archivio dati Vantix IMU (*.ZIP *.zip)");

// Hourglass and progress window for the length of a scope.
class Attesa {
public:
    explicit Attesa(bool progresso) : m_progresso(progresso)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_progresso) {
            ProgressBarCorrente().Mostra(QStringLiteral("Backup archivio"));
            ProgressBarCorrente().MostraPasso(0, 100);
        }
    }
    ~Attesa()
    {
        if (m_progresso)
            ProgressBarCorrente().Nascondi();
        QApplication::restoreOverrideCursor();
    }
    Attesa(const Attesa&) = delete;
    Attesa& operator=(const Attesa&) = delete;

private:
    bool m_progresso;
};

QString CartellaBackup(const Archivio& archivio)
{
    db::Table impostazioni;
    archivio.apri(impostazioni, Cartella::Sistema, QStringLiteral("IMPOSTAZIONI"));
    impostazioni.first();
    const QString c = impostazioni.eof() ? QString() : impostazioni.fieldByName(QStringLiteral("DIRECTORYBACKUP")).asString().trimmed();
    return c.isEmpty() ? archivio.cartelle().documentiUtente : c;
}

int CreaBackupScelto(const Archivio& archivio, bool completo, QWidget* parent, const SceltaFileBackup& scelte)
{
    const QString dati = archivio.cartelle().dati;
    const QString nome = NomeBackupProposto(dati, OrologioCorrente().oggi());
    QString file = scelte.salva ? scelte.salva(parent, CartellaBackup(archivio), nome) : QString();
    if (file.isEmpty())
        return BackupAnnullato;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".ZIP");
    if (FileNellaCartellaDati(dati, file))
        return BackupNellArchivio;
    Attesa attesa(true);
    return CreaBackup(dati, file, completo, [](int p) { ProgressBarCorrente().MostraPasso(p, 100); });
}

int RipristinaBackupScelto(const Archivio& archivio, QWidget* parent, const SceltaFileBackup& scelte)
{
    const QString file = scelte.apri ? scelte.apri(parent, archivio.cartelle().documentiUtente) : QString();
    if (file.isEmpty())
        return BackupAnnullato;
    const QString inizio = QDir::cleanPath(archivio.cartelle().dati + QStringLiteral("/../.."));
    const QString cartella = scelte.cartella ? scelte.cartella(parent, inizio) : QString();
    if (cartella.isEmpty() || !CartellaEsiste(cartella))
        return BackupAnnullato;
    Attesa attesa(false);
    return RipristinaBackup(file, cartella);
}

} // namespace

SceltaFileBackup SceltaFileBackupDiSistema()
{
    SceltaFileBackup s;
    s.salva = [](QWidget* p, const QString& cartella, const QString& nome) {
        QFileDialog d(p, QString(), cartella, FiltroBackup);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("ZIP"));
        d.setOption(QFileDialog::ReadOnly, false);
        d.selectFile(nome);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
    s.apri = [](QWidget* p, const QString& cartella) {
        QFileDialog d(p, QString(), cartella, FiltroBackup);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(QStringLiteral("ZIP"));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
    s.cartella = [](QWidget* p, const QString& cartella) {
        return QFileDialog::getExistingDirectory(p, QStringLiteral("Selezione directory"), cartella);
    };
    return s;
}

int EseguiBackup(const Archivio& archivio, bool lBackup, bool lCompleto, QWidget* parent, const SceltaFileBackup& scelte)
{
    return lBackup ? CreaBackupScelto(archivio, lCompleto, parent, scelte) : RipristinaBackupScelto(archivio, parent, scelte);
}

void ActionBackUpExecute(TMainForm& finestra, bool completo, const SceltaFileBackup& scelte)
{
    if (!ChiediConferma(QStringLiteral("Per effettuare il backup dell'archivio dati è necessario chiudere il programma. "
                                       "Continuare con l'operazione?"),
                        Pulsante::No))
        return;
    finestra.hide();
    int esito = BackupErrore;
    try {
        DatiMainForm& dati = finestra.dati();
        for (db::Table* t : dati.Tabelle())
            if (t->active())
                SalvaModificheTabella(*t);
        dati.ChiudiTutte();
        esito = EseguiBackup(finestra.avvio().archivio(), true, completo, &finestra, scelte);
    } catch (const std::exception&) {
        esito = BackupErrore;
    }
    switch (esito) {
    case BackupNellArchivio:
        MostraErrore(QStringLiteral("Impossibile salvare il backup all'interno dell'archivio dati"));
        break;
    case BackupErrore:
        MostraErrore(QStringLiteral("E' stato riscontrato un errore durante la procedura di backup archivio dati"));
        break;
    case BackupEseguito:
        MostraInformazione(QStringLiteral("Backup archivio dati effettuato con successo"));
        break;
    default:
        break;
    }
    finestra.close();
}

void CollegaBackup(TMainForm& finestra)
{
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionBackUp"), [&finestra] { ActionBackUpExecute(finestra, false); });
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionBackUpCompleto"),
                                     [&finestra] { ActionBackUpExecute(finestra, true); });
}

} // namespace vx::services
