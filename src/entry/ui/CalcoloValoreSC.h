#pragma once
#include "entry/Calcolatori.h"

#include <QDialog>
#include <QMap>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class DBEdit;
class LegameTabella;

// Value of a category D building not entered in the cadastre: the book values SC<year> of
// the property times the revaluation coefficients, summed into VALORE. The row is left in
// edit state (the property page posts it).
class TCalcoloValoreSCForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcoloValoreSCForm(db::Table& immobili, QWidget* parent = nullptr);

    // Coefficients by year, set when the window is shown.
    QMap<int, double> aCoefficienti;

    // One line per year from PrimoAnnoSC: caption, book-value editor, coefficient caption
    // and the product box.
    QVector<QLabel*> cxLabelANNO;
    QVector<DBEdit*> cxDBCurrencyEditSC;
    QVector<QLabel*> cxLabelCOEFFICIENTE;
    QVector<QLineEdit*> cxCurrencyEditPRODOTTO;
    QLineEdit* cxCurrencyEditVALORE;
    QPushButton* cxButtonCHIUDI;

    db::Table& tabellaImmobili() const { return m_immobili; }

public slots:
    // Coefficients, captions and editors bound to the property (run by the first show).
    void FormShow();
    // Entering or leaving a book-value editor: products, total and VALORE.
    void cxDBCurrencyEditSCEnterExit();
    void cxButtonCHIUDIClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int esito) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    db::Table& m_immobili;
    LegameTabella* m_legame;
    bool m_mostrato = false;
};

// Shows the window modally on the current row of the given IMMOBILI table.
void EseguiCalcoloValoreSC(db::Table& immobili, QWidget* parent = nullptr);

} // namespace vx
