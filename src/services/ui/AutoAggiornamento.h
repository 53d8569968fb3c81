#pragma once
#include "services/AutoUpdate.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vx {
class TMainForm;
}

namespace vx::services {

// "Auto aggiornamento": a three-page wizard that asks the maker's server for a newer
// version, tells whether it is free or paid, downloads a free one with its progress and
// hands the checked installer back (cResult).
class TAutoUpdateForm : public QDialog {
    Q_OBJECT
public:
    explicit TAutoUpdateForm(QWidget* parent = nullptr);
    ~TAutoUpdateForm() override;

    // Inputs.
    bool lAuto = false;
    InterfacciaServerAggiornamento* server = nullptr;
    QString cCartellaDownload;    // the per-user folder the installer goes to
    QByteArray cChiavePubblica;   // PEM of the installers' signing key
    QString cContatti;            // the maker's contact lines for a paid upgrade
    std::function<void()> apriNovita; // opens the news page

    // Result: empty, "NOUPDATE", "ANNULLAOP" or the installer's path.
    QString cResult;
    QString cLink;
    QString cVersioneSito;
    QString cFileName;
    bool lDownloadInCorso = false;
    QDateTime dTime;

    QStackedWidget* PageControlAUTOUPD;
    QLabel* cxLabel1;
    QLabel* cxLabel2;
    QLabel* cxLabelHINT1;
    QLabel* cxLabelHINT2;
    QLabel* cxLabelHINT3;
    QGroupBox* cxGroupBoxSTATODOWNLOAD;
    QProgressBar* cxProgressBarDOWNLOAD;
    QLabel* cxLabelSTATODOWNLOAD;
    QLabel* cxLabelFILESALVATO;
    QLabel* cxLabelFINE1;
    QLabel* cxLabelFINE2;
    QLabel* cxLabelFINE3;
    QPushButton* cxButtonNOVITA;
    QPushButton* cxButtonDOWNLOAD;
    QPushButton* cxButtonANNULLA;

    void FormShow();
    void CheckUpdate();

public slots:
    void cxButtonDOWNLOADClick();
    void cxButtonANNULLAClick();
    void cxButtonNOVITAClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Scarica();
    bool Progresso(qint64 fatti, qint64 totale);
    void MostraStato(qint64 fatti, qint64 totale, qint64 restantiMs);
    ControlloAggiornamento m_controllo;
    bool m_mostrato = false;
};

// Shows the wizard modally and gives its result in cResult.
void EseguiAutoUpdate(bool lAuto, QString& cResult, InterfacciaServerAggiornamento& server, const QString& cartellaDownload,
                      const QByteArray& chiavePubblica, const QString& contatti = {},
                      std::function<void()> apriNovita = {}, QWidget* parent = nullptr);

// Installation setting ([Installazione]) with the maker's contact lines shown for a paid
// upgrade.
inline constexpr const char* ImpostazioneContattiProduttore = "ContattiProduttore";

// The per-user folder the installers are downloaded to.
QString CartellaAggiornamentiUtente();

// The program update of the window's installation (the start-up check and the button
// "Ricerca aggiornamenti su internet ..."): the wizard on the maker's server of the
// settings. Owned by the window; in use while it lives.
void CollegaAggiornamentoProgramma(TMainForm& finestra);

// "[B]testo[/B]" of the formatted labels as rich text.
QString TestoFormattato(const QString& testo);

} // namespace vx::services
