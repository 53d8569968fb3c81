#pragma once
#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;

namespace vx {

class EditData;

// Prompt "Modifica data di scadenza": one date, confirmed or cancelled.
class TGiveMeDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TGiveMeDateForm(QWidget* parent = nullptr);

    // Input: the date offered; result: the date shown in the editor when the form closed
    // (null when it was emptied), whether confirmed or not.
    QDate dData;
    bool lResult = false;

    // Shows dData in the editor (the creator calls it before showing the form).
    void FormShow();

    EditData* cxDateEditDATA = nullptr;
    QPushButton* cxButtonConferma = nullptr;
    QPushButton* cxButtonAnnulla = nullptr;

public slots:
    void cxButtonConfermaClick();
    void cxButtonAnnullaClick();

protected:
    void done(int r) override;
};

// Offers `data` for editing; true when confirmed. In every case `data` receives the date
// shown when the prompt closed.
bool EseguiGiveMeDate(QDate& data, QWidget* parent = nullptr);

} // namespace vx
