#pragma once
#include "entry/Calcolatori.h"

#include <QDialog>

class QPushButton;

namespace vx {

class DBEdit;
class LegameTabella;

// Value of building land: VALORE = SUPMQ x VALOREMQ of the property, computed when the area
// or the value per square metre is left. The row is left in edit state (the property page
// posts it).
class TCalcoloAreeForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcoloAreeForm(db::Table& immobili, QWidget* parent = nullptr);

    DBEdit* cxDBTextEditLOCALITA;
    DBEdit* cxDBTextEditZONAPRG;
    DBEdit* cxDBCurrencyEditSUPMQ;
    DBEdit* cxDBCurrencyEditVALOREMQ;
    DBEdit* cxDBCurrencyEditVALORE; // read-only
    QPushButton* cxButtonCHIUDI;

    db::Table& tabellaImmobili() const { return m_immobili; }

public slots:
    // Leaving the area or the value per square metre.
    void cxDBCurrencyEditSUPMQExit();
    void cxButtonCHIUDIClick();

protected:
    void done(int esito) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    db::Table& m_immobili;
    LegameTabella* m_legame;
};

// Shows the window modally on the current row of a properties table (the main window's).
void EseguiCalcoloAree(db::Table& immobili, QWidget* parent = nullptr);

} // namespace vx
