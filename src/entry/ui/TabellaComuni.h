#pragma once
#include "platform/Table.h"
#include "tax/ManutenzioneComuni.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vx {

class Archivio;
class Griglia;
class ModelloTabella;

// "Tabella comuni e C.A.P.": the municipalities of the main window's COMUNI with the quick
// search, the province filter, add, edit (the detail dialog), delete with the rates, the
// deliberation link and the rates XML import; the maintenance "Utilities" only in the
// development mode.
class TTabellaComuniForm : public QDialog {
    Q_OBJECT
public:
    TTabellaComuniForm(const Archivio& archivio, db::Table& comuni, QWidget* parent = nullptr,
                       const PercorsiManutenzione& percorsi = {});
    ~TTabellaComuniForm() override;

    void FormShow();

    db::Table& DBISAMTableCOMUNI;
    Griglia* cxGridCOMUNI = nullptr;
    QLineEdit* cxTextEditRICERCA = nullptr;
    QLabel* cxLabelDELIBERA = nullptr;
    QPushButton* cxButtonMODIFICA = nullptr;
    QPushButton* cxButtonIMPORTAXML = nullptr;
    QPushButton* cxButtonUTILITIES = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QMenu* PopupMenuCOMUNI = nullptr;
    QMenu* PopupMenuUTILITIES = nullptr;
    QAction* ActionAppendiComune = nullptr;
    QAction* ActionModificaComune = nullptr;
    QAction* ActionEliminaComune = nullptr;
    QAction* ActionFiltraProvincia = nullptr;
    QAction* ActionAppendiAliquoteStatali = nullptr;
    QAction* ActionSincronizzaComuni = nullptr;
    QAction* ActionSwapAliquote = nullptr;
    QAction* ActionImpostaDelibera = nullptr;
    QAction* ActionDownloadDelibera = nullptr;
    QAction* ActionAppendiCanoneConcordato = nullptr;
    QAction* ActionCheckAliquoteVuote = nullptr;

    // The outside files of the utilities (the settings' values).
    PercorsiManutenzione percorsiManutenzione;

    // The province asked by "Filtra per provincia" (the input box; empty: cancelled).
    std::function<bool(QString& sigla)> chiediProvincia;

public slots:
    void cxTextEditRICERCAPropertiesChange();
    void ActionAppendiComuneExecute();
    void ActionModificaComuneExecute();
    void ActionEliminaComuneExecute();
    void ActionFiltraProvinciaExecute();
    void cxLabelDELIBERAClick();
    void cxButtonIMPORTAXMLClick();
    void ActionAppendiAliquoteStataliExecute();
    void ActionSincronizzaComuniExecute();
    void ActionSwapAliquoteExecute();
    void ActionImpostaDeliberaExecute();
    void ActionDownloadDeliberaExecute();
    void ActionAppendiCanoneConcordatoExecute();
    void ActionCheckAliquoteVuoteExecute();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    // Runs a utility with the municipality in hand in the caption, then puts the caption back.
    void Utilita(const std::function<void(const DidascaliaManutenzione&)>& lavoro);

    const Archivio& m_archivio;
    ModelloTabella* m_modello = nullptr;
    QString m_titolo;
    bool m_mostrato = false;
};

// Shows the municipalities table over `comuni` (the main window's).
void EseguiTabellaComuni(const Archivio& archivio, db::Table& comuni, QWidget* parent = nullptr,
                         const PercorsiManutenzione& percorsi = {});

} // namespace vx
