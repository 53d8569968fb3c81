#pragma once
#include "platform/Table.h"

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace vx {

class Archivio;
class Griglia;
class ModelloModificabile;

// "Tabella gruppi": the groups of GRUPPI, edited in place; in selection mode "Seleziona"
// (or a double click) hands back the current group's DESCRIZIONE.
class TTabellaGruppiForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabellaGruppiForm(const Archivio& archivio, QWidget* parent = nullptr);
    ~TTabellaGruppiForm() override;

    bool lSelezione = false; // input
    QString cResult;         // result: the chosen DESCRIZIONE, empty otherwise

    void FormShow();

    db::Table DBISAMTableGRUPPI;
    Griglia* cxGridGRUPPI = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QPushButton* cxButtonSELEZIONA = nullptr;
    QMenu* PopupMenuGRUPPI = nullptr;
    QAction* ActionAppendi = nullptr;
    QAction* ActionElimina = nullptr;

public slots:
    void ActionAppendiExecute();
    void ActionEliminaExecute();
    void cxButtonSELEZIONAClick();
    void cxButtonCHIUDIClick();
    void cxGridGRUPPIDblClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const Archivio& m_archivio;
    ModelloModificabile* m_modello = nullptr;
    bool m_mostrato = false;
};

// Shows the groups dialog; in selection mode the chosen group, empty otherwise.
QString EseguiTabellaGruppi(const Archivio& archivio, bool lSelezione, QWidget* parent = nullptr);

} // namespace vx
