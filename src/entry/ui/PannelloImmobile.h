#pragma once
#include "entry/Immobili.h"
#include "entry/ui/EditoriDati.h"

#include <QGroupBox>
#include <QHash>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace vx {

class Archivio;

class DatiMainForm;

// The value calculators behind the property panel's buttons, on the current property.
class InterfacciaCalcolatoriImmobile {
public:
    virtual ~InterfacciaCalcolatoriImmobile() = default;
    virtual void CalcoloAree() = 0;       // building land from area and value per square metre
    virtual void CalcoloCategoriaD() = 0; // group D value from the book values
};

// The property detail of the properties page: cadastral data, value, flags, the simplified
// input (share, use, persons, reduction) or the period texts with their dialogs, notes. The
// editors follow the current row of the main window's IMMOBILI; the panel reacts to the
// register, the category, the compute switch, the simplified input, use and reduction.
class PannelloImmobile : public QWidget {
    Q_OBJECT
public:
    PannelloImmobile(const Archivio& archivio, DatiMainForm& dati, QWidget* parent = nullptr);

    // Work the window supplies: the share / use assignment for the focused property, the
    // municipality detail and the deliberation lookup.
    std::function<void()> assegnaQuote;
    std::function<void()> assegnaUtilizzo;
    std::function<void()> dettaglioComuni;
    std::function<void(const QString& codice, const QString& nome)> cercaDelibera;
    // The fraction dialog (EseguiCalcolaQuota unless replaced).
    std::function<double()> calcolaQuota;
    // Farm-land exemption of a municipality (the archive's rates unless replaced).
    EsenzioneTerreniFn esenzione;

    // The value calculators (not owned; none set: the buttons only prepare and save the row).
    void ImpostaCalcolatori(InterfacciaCalcolatoriImmobile* calcolatori) { m_calcolatori = calcolatori; }
    InterfacciaCalcolatoriImmobile* calcolatori() const { return m_calcolatori; }

    const StatoPannelloImmobile& stato() const { return m_stato; }
    // The property scroll reaction: register and simplified-input reactions for the row.
    void DBISAMTableIMMOBILIAfterScroll();
    void aggiorna(); // every reaction

    DBCombo* cxDBLookupComboBoxCOMUNE;
    DBEdit* cxDBTextEditPROVINCIA;
    DBEdit* cxDBTextEditCAP;
    DBCombo* cxDBImageComboBoxCATASTO;
    DBCombo* cxDBComboBoxCATEGORIA;
    DBEdit* cxDBTextEditRENDITA;
    DBCheck* cxDBCheckBoxCALCOLO;
    DBEdit* cxDBTextEditVALORE;
    DBCheck* cxDBCheckBoxTERRENOIMPAGRICOLO;
    DBCheck* cxDBCheckBoxTERRENOZA;
    DBCheck* cxDBCheckBoxPORZIONEABPRINC;
    DBCheck* cxDBCheckBoxSIMPLEINPUT;
    DBEdit* cxDBButtonEditSIMPLEQUOTA;
    DBCombo* cxDBComboBoxSIMPLETIPO;
    DBEdit* cxDBSpinEditSIMPLENUMEROTESTE;
    DBCombo* cxDBComboBoxSIMPLERIDUZIONE;
    DBEdit* cxDBTextEditSIMPLERIDUZIONEPERC;
    DBEdit* cxDBButtonEditPROVENIENZA;
    DBEdit* cxDBButtonEditUTILIZZO;
    QPushButton* cxButtonAREAFABBRICABILE;
    QPushButton* cxButtonCALCOLACATD;
    QGroupBox* gruppoSemplificatoQuote;
    QGroupBox* gruppoSemplificatoRiduzione;
    QGroupBox* gruppoPeriodi;
    QWidget* voceNumeroTeste;

public slots:
    void cxDBComboBoxSIMPLERIDUZIONEPropertiesEditValueChanged();
    void cxDBComboBoxSIMPLETIPOEnter();
    void cxDBComboBoxSIMPLETIPOPropertiesButtonClick();
    void cxDBButtonEditSIMPLEQUOTAPropertiesButtonClick();
    void cxDBLookupComboBoxCOMUNEPropertiesButtonClick();
    void cxButtonAREAFABBRICABILEClick();
    void cxButtonCALCOLACATDClick();

private:
    void solaLettura(QLineEdit* e, bool sola);
    const Archivio& m_archivio;
    DatiMainForm& m_dati;
    LegameTabella* m_legame;
    StatoPannelloImmobile m_stato;
    InterfacciaCalcolatoriImmobile* m_calcolatori = nullptr;
    QHash<QString, int> m_esenzioni; // farm-land exemption by municipality, until the next scroll
};

} // namespace vx
