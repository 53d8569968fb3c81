#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

namespace vx {

class EditData;
namespace db {
class Table;
}

// "Modifica dichiarazione" / "Inserimento nuova dichiarazione": the municipality, the print
// date and the reference year of a declaration. In append mode OK appends a row and leaves
// it unposted for the caller; in edit mode the current row is posted.
class TModificaDichiarazioneForm : public QDialog {
    Q_OBJECT
public:
    // `comuni`: the municipalities offered (COMUNE of its rows), may be nullptr.
    TModificaDichiarazioneForm(db::Table& dichiarazioni, db::Table* comuni, bool append, QWidget* parent = nullptr);

    db::Table& DBISAMTableDICHIARAZIONI;
    const bool lAppend;
    bool lResult = false;

    QComboBox* cxLookupComboBoxCOMUNE;
    EditData* cxDateEditDATA;
    QComboBox* cxComboBoxANNO;
    QPushButton* cxButtonOK;
    QPushButton* cxButtonANNULLA;

public slots:
    void cxButtonOKClick();
    void cxButtonANNULLAClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// True when the user confirmed with OK.
bool EseguiModificaDichiarazione(db::Table& dichiarazioni, db::Table* comuni, bool append, QWidget* parent = nullptr);

} // namespace vx
