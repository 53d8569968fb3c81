#pragma once
#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;

namespace vx {

class EditData;
class Griglia;
class TMainForm;

// "Composizione testi base": the properties the document is about (the window's property
// list, several selectable) and the print date; "Stampa" composes the letter from the base
// text `cFileName` (then the file written).
class TComponiTestiBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TComponiTestiBaseForm(TMainForm& finestra, const QString& testoBase);

    QString cFileName;
    QLabel* etichetta;
    Griglia* cxGridDATICATASTALIDBTableView1;
    EditData* cxDateEditDATASTAMPA;
    QPushButton* cxButtonSTAMPA;
    QPushButton* cxButtonANNULLA;

public slots:
    // Stampa (true): composes, saves, opens and registers, then closes; on failure the
    // dialog stays with Stampa disabled. Annulla (false): closes.
    void cxButtonSTAMPAClick(bool stampa);
    void SostituisciSegnaposto();

private:
    TMainForm& m_f;
};

// The dialog for a base text.
void EseguiComponiTestiBase(TMainForm& finestra, const QString& testoBase);

// Fills the submenu with one entry per base text of `cartella` (caption the file name less
// its extension, tip its path), each composing its letter.
void CreaMenuTesti(TMainForm& finestra, QMenu* menu, const QString& cartella, const QString& estensione);

// The letters submenu of the window's menu "Stampe", from TestiPath (once).
void CollegaLettere(TMainForm& finestra);

} // namespace vx
