#pragma once
#include "entry/DialoghiPeriodi.h"
#include "entry/ui/GrigliaPeriodi.h"

#include <QDialog>
#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QHBoxLayout;

namespace vx {

class Archivio;

// What the shares and uses dialogs share: the grid over the in-memory periods, the buttons
// Appendi, Elimina, "Copia dati da altro immobile", OK and "Annulla", the grid's popup
// menu. The logic lives in a LogicaPeriodi.
class TPeriodiForm : public QDialog {
    Q_OBJECT
public:
    ~TPeriodiForm() override;

    QLabel* cxLabelNOTA = nullptr;
    GrigliaPeriodi* cxGridDBTableView1 = nullptr;
    ModelloTabella* modello = nullptr;
    QPushButton* cxButtonAPPENDI = nullptr;
    QPushButton* cxButtonELIMINA = nullptr;
    QToolButton* cxButtonCOPIA = nullptr;
    QMenu* PopupMenuIMMOBILI = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;

public slots:
    // The show event's work (run once by the first show; tests call it directly).
    void FormShow();
    virtual void cxButtonAPPENDIClick() = 0;
    void cxButtonELIMINAClick();
    void cxButtonOKClick();
    void cxButtonANNULLAClick();
    // A copy-menu item: the periods of another property replace the list.
    void CopiaDaImmobile(qint64 idImmobile);

protected:
    explicit TPeriodiForm(QWidget* parent);
    // Builds the widgets; called by the derived constructor once its logic exists.
    void crea(LogicaPeriodi& logica, const QString& titolo, const QString& nota, QList<ColonnaPeriodo> colonne);
    virtual void mostraLogica() = 0;
    virtual bool confermaLogica() = 0;
    void aggiornaOK();
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    QHBoxLayout* m_pulsanti = nullptr;

private:
    LogicaPeriodi* m_logica = nullptr;
    bool m_mostrato = false;
    bool m_chiuso = false;
};

// "Quote di possesso".
class TProvenienzaForm : public TPeriodiForm {
    Q_OBJECT
public:
    explicit TProvenienzaForm(const Archivio& archivio, QWidget* parent = nullptr);

    LogicaProvenienza logica;
    QList<qint64>& aIDImmobile = logica.aIDImmobile;
    QString& cProvenienzaTesto = logica.cProvenienzaTesto;
    bool& lResult = logica.lResult;
    // The fraction dialog of the quota column (EseguiCalcolaQuota unless replaced).
    std::function<double()> calcolaQuota;

public slots:
    void cxButtonAPPENDIClick() override;
    // Ellipsis of the quota column.
    void cxGridDBTableView1QUOTAPropertiesButtonClick();

protected:
    void mostraLogica() override;
    bool confermaLogica() override;
};

// Creates the dialog with the ids (negated) and shows it; the text comes back also when
// cancelled. True when confirmed.
bool EseguiProvenienza(const Archivio& archivio, QString& cProvenienzaTesto, const QList<qint64>& aIDImmobile, QWidget* parent = nullptr);

} // namespace vx
