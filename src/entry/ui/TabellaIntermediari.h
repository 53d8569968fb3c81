#pragma once
#include "platform/Table.h"

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace vx {

class Archivio;
class DBCombo;
class Griglia;
class ModelloTabella;

// "Tabella intermediari": the F24 intermediaries of INTERMEDIARIOF24 with their detail (a
// natural-person or a legal-person page by NATURA). With OK shown, OK hands back the
// current intermediary's IDUNICO.
class TTabellaIntermediariForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabellaIntermediariForm(const Archivio& archivio, QWidget* parent = nullptr);
    ~TTabellaIntermediariForm() override;

    bool lShowOK = false; // input
    qint64 nResult = 0;   // result

    void FormShow();

    db::Table DBISAMTableINTERMEDIARIOF24;
    db::Table DBISAMTableCOMUNIFORLOOKUPIMU;
    Griglia* cxGridINTERMEDIARI = nullptr;
    QGroupBox* cxGroupBoxDETTAGLIO = nullptr;
    DBCombo* cxDBComboBoxNATURA = nullptr;
    QStackedWidget* cxPageControlNATURA = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QMenu* PopupMenuINTERMEDIARI = nullptr;
    QAction* ActionAppendi = nullptr;
    QAction* ActionElimina = nullptr;

public slots:
    void ActionAppendiExecute();
    void ActionEliminaExecute();
    void cxButtonOKClick();
    void cxButtonCHIUDIClick();
    void cxDBComboBoxNATURAPropertiesChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void statoDettaglio();
    const Archivio& m_archivio;
    ModelloTabella* m_modello = nullptr;
    bool m_mostrato = false;
};

// Shows the intermediaries; the IDUNICO chosen with OK (shown only with lShowOK), else 0.
qint64 EseguiTabellaIntermediari(const Archivio& archivio, bool lShowOK, QWidget* parent = nullptr);

} // namespace vx
