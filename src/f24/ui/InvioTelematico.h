#pragma once
#include "f24/ModelloF24.h"
#include "f24/Telematico.h"

#include <QDialog>
#include <QHash>
#include <QVector>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QAction;

namespace vx {

class Archivio;
namespace db {
class Table;
}

namespace f24 {

// The editors of one party (taxpayer or intermediary): a natura choice and a person
// and a company page.
struct EditoriSoggetto {
    QComboBox* natura = nullptr;
    QStackedWidget* pagine = nullptr;
    // person page
    QLineEdit* codFis = nullptr;
    QLineEdit* cognome = nullptr;
    QLineEdit* nome = nullptr;
    QComboBox* sesso = nullptr;
    QLineEdit* ddinas = nullptr;
    QLineEdit* ldinas = nullptr;
    QLineEdit* pdinas = nullptr;
    QLineEdit* lFiscale = nullptr;
    QLineEdit* pFiscale = nullptr;
    QLineEdit* iFiscale = nullptr;
    QLineEdit* capFiscale = nullptr;
    // company page
    QLineEdit* codFisG = nullptr;
    QLineEdit* ragSoc = nullptr;
    QLineEdit* lSede = nullptr;
    QLineEdit* pSede = nullptr;
    QLineEdit* iSede = nullptr;
    QLineEdit* capSede = nullptr;
    QLineEdit* lFiscaleG = nullptr;
    QLineEdit* pFiscaleG = nullptr;
    QLineEdit* iFiscaleG = nullptr;
    QLineEdit* capFiscaleG = nullptr;
    QLineEdit* iban = nullptr;
    // intermediary only
    QLineEdit* telefono = nullptr;
    QLineEdit* email = nullptr;
};

// "Invio telematico modello F24": the taxpayer's and the intermediary's data, the IMU
// lines with the credits offset, the payment details; writes a new payment file for
// either channel or adds the payment to an intermediary's file.
class TInvioTelematicoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInvioTelematicoForm(QWidget* parent = nullptr);

    // Inputs.
    AnagraficaTelematica anagrafica;
    QVector<RigaTelematica> righe;
    QString cCartellaDocumenti; // where the folder choice starts (the user's documents)
    QString cCartellaTemp;      // where the file choice starts (TempPath)
    const Archivio* archivio = nullptr; // its INTERMEDIARIOF24 for the intermediary choice, its COMUNI for the towns
    // The intermediaries table shown for a choice: the IDUNICO chosen, or 0.
    std::function<qint64(QWidget*)> scegliIntermediario;
    // Folder and file choices: empty when cancelled.
    std::function<QString(QWidget*, const QString& inizio)> scegliCartella;
    std::function<QString(QWidget*, const QString& inizio)> scegliFile;

    // Result: the file written or extended (empty when none).
    QString cResult;
    // Number of F24 blocks of the lines, four lines each.
    int nCopie = 0;

    // Fills the editors from the inputs (the show event of the dialog).
    void Prepara();
    // The editors' values back into `anagrafica` and `righe`.
    void SalvaModifiche();

    QTabWidget* cxPageControl;
    EditoriSoggetto contribuente;
    EditoriSoggetto intermediario;
    QPushButton* cxButtonPRELEVAINTERMEDIARIO;
    QTableWidget* cxGridSEZIONEIMU;
    QAction* ActionAppendi;
    QAction* ActionElimina;
    QLineEdit* cxTextEditSALDOFINALE;
    QLineEdit* cxDateEditDATAVERSAMENTO;
    QComboBox* cxComboBoxADDEBITO;
    QLineEdit* cxTextEditCODFISCOOBLIGATO;
    QLineEdit* cxTextEditCODIDENTIFICATIVO;
    QPushButton* cxButtonFISCONLINE;
    QToolButton* cxButtonENTRATEL;
    QAction* ActionCreaNuovoFile;
    QAction* ActionAggiungiAFileEsistente;
    QPushButton* cxButtonANNULLA;

    enum Colonna {
        ColTributo,
        ColEnte,
        ColRavvedimento,
        ColVariati,
        ColAcconto,
        ColSaldo,
        ColImmobili,
        ColAnno,
        ColDetrazione,
        ColDebito,
        ColCredito,
        NumeroColonne
    };

public slots:
    void cxButtonFISCONLINEClick();
    void ActionCreaNuovoFileExecute();
    void ActionAggiungiAFileEsistenteExecute();
    void cxButtonPRELEVAINTERMEDIARIOClick();
    void ActionAppendiExecute();
    void ActionEliminaExecute();
    void AggiornaSaldo();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    struct Legame {
        QLineEdit* editore;
        QString SoggettoTelematico::*campo;
        bool intermediario;
    };
    QWidget* CreaPannello(EditoriSoggetto& e, bool intermediario);
    QLineEdit* Editore(int lunghezza, QString SoggettoTelematico::*campo, bool intermediario);
    void MostraSoggetto(const EditoriSoggetto& e, const SoggettoTelematico& s);
    void LeggiSoggetto(const EditoriSoggetto& e, SoggettoTelematico& s);
    void RiempiRighe();
    void AggiungiRiga(const RigaTelematica& r);
    void ChiudiEdit();
    bool VerificaComune();
    bool VerificaIntermediarioECopie();
    QString CartellaScelta();
    void ScriviNuovoFile(const QString& codFis, const QString& testoCodFis, const std::function<void(const QString&)>& crea,
                         const std::function<QString(const QString&)>& nomeMostrato, const QString& testoErrore);

    // Town and province editors: the field command of their hint
    // ("TROVAPROVINCIA;CONTRIBUENTE-LDINAS;CONTRIBUENTE-PDINAS"), run when the user leaves
    // one; the towns are looked up in COMUNI.
    void ImpostaComando(QLineEdit* editore, const QString& hint, bool comune);
    void EseguiComandi(QLineEdit* editore);
    QList<QLineEdit*> EditoriCampo(const QString& campo) const;
    void ApriComuni();

    QList<Legame> m_legami;
    QHash<QLineEdit*, QString> m_comandi;
    QList<QLineEdit*> m_editoriComune;
    std::shared_ptr<db::Table> m_comuni; // open once the archive is known
    bool m_preparato = false;
};

// Shows the dialog for the current taxpayer of `soggetti` and the lines; the
// intermediary is the first of INTERMEDIARIOF24. The file written, or empty.
QString EseguiInvioTelematico(const Archivio& archivio, db::Table& soggetti, const QVector<RigaTelematica>& righe,
                              QWidget* parent = nullptr,
                              std::function<qint64(QWidget*)> scegliIntermediario = {});

// The telematic variant of the F24 entry routine: the run's lines (with the minimum-payment
// questions) shown in the dialog for the run's taxpayer; the file written is the run's
// result.
void EseguiInvioTelematicoF24(CorsaModelloF24& corsa, QWidget* parent = nullptr,
                              std::function<qint64(QWidget*)> scegliIntermediario = {});

} // namespace f24
} // namespace vx
