#pragma once
#include "platform/Table.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vx {

class Archivio;
class InterfacciaFinestraAvvio;

// The logo stored for a picture file: a .BMP as it is; a .JPG or .JPEG drawn stretched into
// a picture at most 500 pixels wide with the same proportions; any other file (or one that
// cannot be read) an empty picture.
QImage ImmagineLogo(const QString& percorso);

// "Impostazioni generali": the firm's letterhead (INTESTAZIONE) with its logo, and the
// preferences of IMPOSTAZIONI and AUTOUPDATE. Closing it posts what was edited and applies
// the preferences that change the running program.
class TImpostazioniForm : public QDialog {
    Q_OBJECT
public:
    // `comuni`: the municipalities of the registered-office lookup; `finestra`: the window
    // that applies the skin and the documents register (either may be nullptr).
    TImpostazioniForm(Archivio& archivio, db::Table* comuni, InterfacciaFinestraAvvio* finestra, QWidget* parent = nullptr);
    ~TImpostazioniForm() override;

    void FormShow();

    db::Table DBISAMTableINTESTAZIONE;
    db::Table DBISAMTableAUTOUPDATE;
    db::Table DBISAMTableIMPOSTAZIONI;
    QTabWidget* cxPageControl = nullptr;
    QLabel* cxDBImageFIGURA = nullptr;
    QToolButton* cxButtonINSERISCI = nullptr;
    QToolButton* cxButtonELIMINA = nullptr;
    QToolButton* cxButtonVISUALIZZA = nullptr;
    QLineEdit* cxDBTextEditDIRECTORYBACKUP = nullptr;
    QToolButton* cxButtonBACKUP = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

    // The file and folder dialogs (replaceable): the picture chosen (empty: none), the
    // folder chosen starting at `inizio` (empty: cancelled).
    std::function<QString()> scegliImmagine;
    std::function<QString(const QString& inizio)> scegliCartella;
    // The picture viewer.
    std::function<void(const QImage&)> visualizza;

    // The stored logo (empty when none).
    QImage logo();

public slots:
    void cxButtonINSERISCIClick();
    void cxButtonELIMINAClick();
    void cxButtonVISUALIZZAClick();
    void cxButtonBACKUPClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void mostraLogo();
    void salvaLogo(const QImage& immagine);
    Archivio& m_archivio;
    db::Table* m_comuni;
    db::Table m_vuota;
    InterfacciaFinestraAvvio* m_finestra;
    bool m_mostrato = false;
};

void EseguiImpostazioni(Archivio& archivio, db::Table* comuni, InterfacciaFinestraAvvio* finestra, QWidget* parent = nullptr);

// "Visualizzatore immagini": a picture at full size.
class TViewImgForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewImgForm(QWidget* parent = nullptr);
    QImage immagine; // input
    void FormShow();
    QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QScrollArea* m_area = nullptr;
};

void EseguiViewImg(const QImage& immagine, QWidget* parent = nullptr);

} // namespace vx
