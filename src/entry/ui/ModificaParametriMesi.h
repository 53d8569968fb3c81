#pragma once
#include "entry/Calcolatori.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace vx {

// "Visualizza parametri di calcolo mensili": the twelve monthly parameters the yearly
// computation wrote into the current property, read-only.
class TModificaParametriMesiForm : public QDialog {
    Q_OBJECT
public:
    // The rates table is kept for the caller; the view does not use it.
    TModificaParametriMesiForm(db::Table& immobili, db::Table& aliquote, QWidget* parent = nullptr);

    db::Table& tabellaImmobili() const { return m_immobili; }
    db::Table& tabellaAliquote() const { return m_aliquote; }

    // Columns "Mese", "Quota (%)", "Tipologia di utilizzo", "Num. soggetti agevolaz.".
    QTableWidget* cxGridPARAMETRIMESI;
    QPushButton* cxButtonCHIUDI;

public slots:
    // One row per month of the current property (run by the first show).
    void FormShow();
    void cxButtonCHIUDIClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Table& m_immobili;
    db::Table& m_aliquote;
    bool m_mostrato = false;
};

// Shows the view modally on the current row of the property table.
void EseguiModificaParametriMesi(db::Table& immobili, db::Table& aliquote, QWidget* parent = nullptr);

} // namespace vx
