#pragma once
#include "platform/Table.h"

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
    TTabellaComuniForm(const Archivio& archivio, db::Table& comuni, QWidget* parent = nullptr);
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
    QAction* ActionSwapAliquote = nullptr;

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
    void ActionSwapAliquoteExecute();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    const Archivio& m_archivio;
    ModelloTabella* m_modello = nullptr;
    QString m_titolo;
    bool m_mostrato = false;
};

// Shows the municipalities table over `comuni` (the main window's).
void EseguiTabellaComuni(const Archivio& archivio, db::Table& comuni, QWidget* parent = nullptr);

} // namespace vx
