#pragma once
#include "platform/Table.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class Archivio;
class ModuloCampi;

// "Tabella delle banche": the banks of BANCHE as a tree (PADRE, root 0) with their detail.
// In selection mode OK (or a double click) copies the current bank into the current
// taxpayer of `DBISAMTableSOGGETTI` (DELEGA, AGENZIA, PROVINCIA, IBAN).
class TTabellaBancheForm : public QDialog {
    Q_OBJECT
public:
    // `comuni`: the municipalities listed by the agency lookup (the main window's).
    TTabellaBancheForm(const Archivio& archivio, db::Table* comuni, QWidget* parent = nullptr);
    ~TTabellaBancheForm() override;

    bool lSelezione = false;                  // input
    db::Table* DBISAMTableSOGGETTI = nullptr; // input: the taxpayer the bank goes to

    void FormShow();

    db::Table DBISAMTableBANCHE;
    QTreeWidget* cxDBTreeListBANCHE = nullptr;
    QGroupBox* cxGroupBoxDETTAGLIO = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QMenu* PopupMenuBANCHE = nullptr;
    QAction* ActionAppendi = nullptr;
    QAction* ActionElimina = nullptr;

public slots:
    void ActionAppendiExecute();
    void ActionEliminaExecute();
    void cxButtonOKClick();
    void cxButtonCHIUDIClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void riempiAlbero();
    void statoDettaglio();
    void seguiAlbero(QTreeWidgetItem* voce);
    void seguiTabella();
    const Archivio& m_archivio;
    db::Table* m_comuni;
    db::Table m_vuota; // the agency lookup's list without municipalities
    bool m_mostrato = false;
    bool m_riempiendo = false;
};

// Shows the banks; in selection mode OK copies the bank into the current taxpayer of
// `soggetti`.
void EseguiTabellaBanche(const Archivio& archivio, bool lSelezione, db::Table* soggetti, db::Table* comuni,
                         QWidget* parent = nullptr);

} // namespace vx
