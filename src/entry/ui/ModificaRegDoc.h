#pragma once
#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace vx {

class EditData;
namespace db {
class Table;
}

// "Modifica record": print date, state and notes of the current documents-register row.
class TModificaRegDocForm : public QDialog {
    Q_OBJECT
public:
    explicit TModificaRegDocForm(db::Table& documenti, QWidget* parent = nullptr);

    db::Table& DBISAMTableDOCUMENTI;

    EditData* cxDateEditDATA;
    QComboBox* cxImageComboBoxSTATO; // "Completato" 0, "Da consegnare" 1, "Da verificare" 2
    QPlainTextEdit* cxMemoNOTE;
    QPushButton* cxButtonOK;
    QPushButton* cxButtonANNULLA;

public slots:
    void cxButtonOKClick();
    void cxButtonANNULLAClick();
};

// Edits the table's current row.
void EseguiModificaRegDoc(db::Table& documenti, QWidget* parent = nullptr);

} // namespace vx
