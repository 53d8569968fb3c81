#pragma once
#include "platform/Table.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vx {

class Archivio;
class DBCheck;
class DBCombo;
class Griglia;
class ModelloModificabile;

// The rates-file and deliberation routines the municipality dialogs call; set by the
// program's composition (none set: the links and buttons that need them do nothing).
class InterfacciaAliquoteComune {
public:
    virtual ~InterfacciaAliquoteComune() = default;
    // Domain of the rates server, for the caption of the single-update link.
    virtual QString DominioServerAliquote() const = 0;
    // Writes the municipality of `comuni` (current row) with the rates of `aliquote` (its
    // range) as a rates XML file at `percorso`.
    virtual void EsportaComune(const Archivio& archivio, db::Table& comuni, db::Table& aliquote, const QString& percorso) = 0;
    // Downloads and applies the rates file of the municipality of `comuni` (current row).
    virtual void AggiornaComune(const Archivio& archivio, db::Table& comuni) = 0;
    // Looks up the municipality's IMU deliberation of `anno` and shows what was found.
    virtual void CercaDelibera(const Archivio& archivio, const QString& codice, const QString& comune, int anno) = 0;
};

InterfacciaAliquoteComune* AliquoteComuneCorrente();
void ImpostaAliquoteComune(InterfacciaAliquoteComune* servizi);

// The file name of the rates export of a municipality code: false (and an error text) for
// a code that is not four letters or digits.
bool NomeFileEsportazione(const QString& codice, QString& nome, QString& errore);

// "Dettaglio comune": a municipality of the caller's COMUNI (current row) with its rates
// grid (its ALIQUOTE range).
class TDettaglioComuniForm : public QDialog {
    Q_OBJECT
public:
    TDettaglioComuniForm(const Archivio& archivio, db::Table& comuni, QWidget* parent = nullptr);
    ~TDettaglioComuniForm() override;

    bool lDatiGeneraliReadOnly = false; // input

    void FormShow();

    db::Table& DBISAMTableCOMUNI;
    db::Table DBISAMTableALIQUOTE;
    QGroupBox* cxGroupBoxDATIGENERALI = nullptr;
    QGroupBox* cxGroupBoxALIQUOTE = nullptr;
    QGroupBox* cxGroupBoxTERRENI = nullptr;
    QGroupBox* cxGroupBoxNOTE = nullptr;
    DBCheck* cxDBCheckBoxNONAGGIORNARE = nullptr;
    Griglia* cxGridALIQUOTE = nullptr;
    QPushButton* cxButtonAPPENDI = nullptr;
    QPushButton* cxButtonELIMINA = nullptr;
    QPushButton* cxButtonCOPIA = nullptr;
    QPushButton* cxButtonESPORTA = nullptr;
    QPushButton* cxButtonMODIFICA = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QPushButton* cxButtonAPPENDISTANDARD = nullptr; // hidden
    QAction* ActionAppendi = nullptr;
    QAction* ActionElimina = nullptr;
    QAction* ActionDuplica = nullptr;
    QLabel* cxLabelDELIBERA2021 = nullptr;
    QLabel* cxLabelDELIBERA2020 = nullptr;
    QLabel* cxLabelAGGIORNAMENTO = nullptr;

    // True while the general data are read-only (until "Modifica" unlocks them).
    bool datiBloccati() const { return m_bloccati; }

public slots:
    void cxButtonCOPIAClick();
    void ActionAppendiExecute();
    void ActionEliminaExecute();
    void ActionDuplicaExecute();
    void cxButtonMODIFICAClick();
    void cxButtonESPORTAClick();
    void cxButtonAPPENDISTANDARDClick();
    void AggiornamentoClick();
    void DeliberaClick(int anno);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    qint64 idComune();
    bool sistema(int riga) const;
    void blocca(bool bloccati);
    const Archivio& m_archivio;
    ModelloModificabile* m_modello = nullptr;
    QList<QWidget*> m_datiGenerali;
    QWidget* m_isolaMinore = nullptr;
    bool m_bloccati = true;
    bool m_mostrato = false;
};

// Shows the detail of the current municipality of `comuni`.
void EseguiDettaglioComuni(const Archivio& archivio, db::Table& comuni, bool lDatiGeneraliReadOnly, QWidget* parent = nullptr);

} // namespace vx
