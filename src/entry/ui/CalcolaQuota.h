#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vx {

// "Calcola percentuale": a fraction such as 1/3 shown as a percentage; nQuota is the
// fraction (0 when cancelled or closed).
class TCalcolaQuotaForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcolaQuotaForm(QWidget* parent = nullptr);

    double nQuota = 0;

    QSpinBox* cxSpinEditDIVENDO;
    QSpinBox* cxSpinEditDIVORE;
    QLineEdit* cxTextEditPERCENTUALE;
    QPushButton* cxButtonOK;
    QPushButton* cxButtonANNULLA;

public slots:
    void cxSpinEditPropertiesChange();
    void cxButtonOKClick();
    void cxButtonANNULLAClick();
};

// The fraction numerator / denominator, 0 when the dialog was cancelled or closed.
double EseguiCalcolaQuota(QWidget* parent = nullptr);

} // namespace vx
