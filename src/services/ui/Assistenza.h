#pragma once
#include "services/Ticket.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vx {
class TMainForm;
}

namespace vx::services {

// Installation settings ([Installazione]) of the support services (and the maker's site,
// ImpostazioneSitoProduttore of the archive).
inline constexpr const char* ImpostazioneEmailAssistenza = "EmailAssistenza";
inline constexpr const char* ImpostazionePaginaCondizioni = "PaginaCondizioniTrattamento";
inline constexpr const char* ImpostazioneNumeroLicenza = "NumeroLicenza";
// The remote-assistance program and its arguments (started without a shell).
inline constexpr const char* ImpostazioneComandoAssistenza = "ComandoAssistenzaRemota";

// "Consenso al trattamento dati": the ticket wording (two boxes) or the remote-assistance
// wording (three boxes); lResult when every box shown is ticked and OK was pressed.
class TConsensoTicketForm : public QDialog {
    Q_OBJECT
public:
    explicit TConsensoTicketForm(bool lTeamViewer, QWidget* parent = nullptr);
    bool lTeamViewer;
    bool lResult = false;
    QString cPaginaCondizioni;

    QCheckBox* TCK1;
    QCheckBox* TCK2;
    QCheckBox* TVW1;
    QCheckBox* TVW2;
    QCheckBox* TVW3;
    QPushButton* cxButtonOK;
    QPushButton* cxButtonANNULLA;
    QPushButton* cxButtonCONDIZIONI;

public slots:
    void cxButtonOKClick();
};

bool EseguiConsensoTicket(bool lTeamViewer, const QString& paginaCondizioni = {}, QWidget* parent = nullptr);

// "Creazione ticket di assistenza tecnica": connection, login, description, attachments,
// then the ticket posted to the maker's server (or, when that fails, an e-mail offered).
class TAssistenzaForm : public QDialog {
    Q_OBJECT
public:
    enum PaginaTicket { CONNESSIONE, LOGIN, TESTO, FILE };
    explicit TAssistenzaForm(QWidget* parent = nullptr);
    ~TAssistenzaForm() override;

    // Inputs.
    ServerProduttore* server = nullptr;
    QString cCartellaTemp;
    QString cSito;           // the maker's site (login page description)
    QString cEmailAssistenza; // the support address of the e-mail alternative
    IntestazioneTicket intestazione;
    std::function<QString()> infoSistema;
    std::function<bool()> consenso;                  // the consent before personal data leave
    std::function<QStringList(QWidget*)> scegliFile; // the files to attach (empty: cancelled)
    std::function<void(const QUrl&)> apriIndirizzo;  // the mailto link

    // Results of the login.
    QString cEmail;
    qint64 nCodiceQuentora = 0;

    QStackedWidget* dxWizardControl1;
    QLabel* cxLabelTITOLO;
    QLabel* cxLabelDESCRIZIONE;
    QLineEdit* cxTextEditEMAIL;
    QLineEdit* cxTextEditPASSWORD;
    QPlainTextEdit* cxMemoPROBLEMA;
    QLineEdit* cxTextEditEMAILCONTATTO;
    QListWidget* cxGridALLEGATI;
    QLabel* cxLabelNESSUNFILE;
    QPushButton* cxButtonADD;
    QPushButton* cxButtonDEL;
    QLabel* cxLabelINVIO;
    QProgressBar* cxProgressBarINVIO;
    QPushButton* cxButtonINDIETRO;
    QPushButton* cxButtonANNULLA;
    QPushButton* cxButtonINVIA;
    QPushButton* cxButtonAVANTI;

    QStringList Allegati() const;
    void AggiungiAllegati(const QStringList& file);
    void AvviaAssistenza();
    bool InviaTicket();

public slots:
    void cxButtonAVANTIClick();
    void cxButtonINDIETROClick();
    void cxButtonINVIAClick();
    void cxButtonADDClick();
    void cxButtonDELClick();

protected:
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void VaiA(int pagina);
    void AggiornaAllegati();
    void AbilitaInvio(bool si);
    bool m_avviato = false;
};

// The ticket wizard for the window's installation.
void EseguiAssistenza(TMainForm& finestra);

// "Avvia assistenza remota ...": after the consent, the configured remote-assistance
// program (never through a shell); told clearly when none is configured or it fails.
void AvviaAssistenzaRemota(const QString& comando, const QString& paginaCondizioni, QWidget* parent,
                           const std::function<bool(const QString& programma, const QStringList& argomenti)>& avvia = {});

// Gives "btnAssistenza" and "btnAssistenzaRemota" their work.
void CollegaAssistenza(TMainForm& finestra);

} // namespace vx::services
