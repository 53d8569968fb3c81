#pragma once
#include "reports/RegistroDocumenti.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vx {

class Archivio;

// "Stampa Registro Documenti": the states to list and the contact shown first; "Stampa"
// writes and opens the report and closes the window, "Annulla" (also Esc) only closes it.
class TStampaRegistroDocumentiForm : public QDialog {
    Q_OBJECT
public:
    explicit TStampaRegistroDocumentiForm(const Archivio& archivio, QWidget* parent = nullptr);

    QCheckBox* cxCheckBoxCOMPLETATI;
    QCheckBox* cxCheckBoxDACONSEGNARE;
    QCheckBox* cxCheckBoxDAVERIFICARE;
    QComboBox* cxComboBoxCONTATTOPRIMARIO;
    QPushButton* cxButtonSTAMPA;
    QPushButton* cxButtonANNULLA;

    // The options as the controls show them.
    OpzioniRegistroDocumenti opzioni() const;
    // The file written by the last "Stampa"; empty when none.
    QString cResult;

public slots:
    void cxButtonSTAMPAClick();
    void cxButtonANNULLAClick();

private:
    const Archivio& m_archivio;
};

// Shows the dialog modally.
void EseguiStampaRegistroDocumenti(const Archivio& archivio, QWidget* parent = nullptr);

} // namespace vx
