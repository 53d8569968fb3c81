#pragma once
#include "platform/Table.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vx {

class Archivio;
class Griglia;
class ModelloTabella;

// "Selezione soggetti": a taxpayer picker on SOGGETTI with the quick search of the
// taxpayers' grid and a read-only detail. OK hands back the selected taxpayers' ids joined
// by ";" in selection order, or (with lNome) the first one's name.
class TSelectSoggettiForm : public QDialog {
    Q_OBJECT
public:
    // `comuni`: the municipalities listed by the town lookups of the detail (or nullptr).
    TSelectSoggettiForm(const Archivio& archivio, db::Table* comuni, QWidget* parent = nullptr);
    ~TSelectSoggettiForm() override;

    // Inputs.
    bool lMultiSelect = false;
    qint64 nIDEscluso = 0; // taxpayer left out (0: none)
    bool lNome = false;
    bool lNascondiDettaglio = false;
    // Result: empty when cancelled.
    QString cResult;

    void FormCreate(); // the flags of the creation (selection mode, caption, detail)
    void FormShow();

    db::Table DBISAMTableSOGGETTI;
    Griglia* cxGridSOGGETTI = nullptr;
    QLineEdit* cxTextEditRICERCAVELOCE = nullptr;
    QGroupBox* cxGroupBoxDETTAGLIO = nullptr;
    QStackedWidget* cxPageControlDETTAGLIO = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;

    // Selected taxpayers' bookmarks in the order they were selected.
    QList<qint64> selezione() const;

public slots:
    void cxButtonOKClick();
    void cxButtonANNULLAClick();
    void cxTextEditRICERCAVELOCEPropertiesChange();
    // Key typed in the grid: Enter goes on to the next control, characters and Backspace
    // edit the quick search. True when taken.
    bool InvioComeTabConRicercaIncrementale(QKeyEvent* e);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void selezioneCambiata();
    void scorrimento();
    const Archivio& m_archivio;
    db::Table* m_comuni;
    db::Table m_vuota;
    ModelloTabella* m_modello = nullptr;
    QList<qint64> m_ordine;
    bool m_mostrato = false;
};

// Shows the picker; the chosen taxpayers (see TSelectSoggettiForm), empty when cancelled.
QString EseguiSelectSoggetti(const Archivio& archivio, bool lMultiSelect, qint64 nIDEscluso, bool lNome, bool lNascondiDettaglio,
                             db::Table* comuni = nullptr, QWidget* parent = nullptr);

} // namespace vx
