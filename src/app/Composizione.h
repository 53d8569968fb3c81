#pragma once
#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/ComandiCampo.h"
#include "platform/ApriFile.h"
#include "platform/ui/MessaggiQt.h"

#include <memory>

namespace vx {

class InterfacciaAliquoteComune;

class AggiornamentoAliquoteFinestre;
class Impostazioni;
class ServerProduttore;

class CalcoloIMU2021;
class DatiMainForm;
class RicalcoloRavvedimento;

// The yearly computation of the current taxpayer of a main window's tables.
class CalcoloMainForm : public InterfacciaCalcolo {
public:
    CalcoloMainForm();
    ~CalcoloMainForm() override;
    // The window's tables and the archive the computation works on (not owned). Until
    // they are set the computation refuses to run.
    void ImpostaFinestra(DatiMainForm& tabelle, const Archivio& archivio);
    QString CalcolaIMU2021(bool lAcconto) override;
    // Forgets the engine (its tables are the main window's: before they close).
    void Rilascia();

private:
    std::unique_ptr<RicalcoloRavvedimento> m_ravvedimento;
    std::unique_ptr<CalcoloIMU2021> m_motore;
    DatiMainForm* m_tabelle = nullptr;
    const Archivio* m_archivio = nullptr;
};

// The start-up steps of other subsystems: the computation's in-memory summary tables.
class EstensioniAvvioProgramma : public InterfacciaEstensioniAvvio {
public:
    void CreaTabelleRiepilogo(const Archivio& archivio, db::Table& riepilogo, db::Table& dettaglio) override;
};

// The fiscal-code computation of the field command "CALCOLACF;".
class CodiceFiscaleProgramma : public InterfacciaCodiceFiscale {
public:
    QString Calcola(const DatiCodiceFiscale& dati, db::Table& comuni) override;
};

// The program's parts wired into the core's seams for the length of the run: Qt message
// boxes and the desktop opener. Everything is put back at the end. The start-up steps and
// the yearly computation are handed to the window (ComponiAvvio).
class Composizione {
public:
    Composizione();
    ~Composizione();
    Composizione(const Composizione&) = delete;
    Composizione& operator=(const Composizione&) = delete;

    CalcoloMainForm& calcolo() { return m_calcolo; }
    InterfacciaEstensioniAvvio& estensioni() { return m_estensioni; }
    InterfacciaCodiceFiscale& codiceFiscale() { return m_codiceFiscale; }

    // The maker's web server (rates archive, update, tickets), the bulk rates update over
    // it with its windows under `finestra`, and the deliberations service, all from the
    // installation's settings. Set again by a second call.
    void ComponiServizi(const Impostazioni& impostazioni, QWidget* finestra);
    ServerProduttore* serverProduttore() { return m_server.get(); }

private:
    MessaggiQt m_messaggi;
    ApriFileDesktop m_apri;
    CalcoloMainForm m_calcolo;
    EstensioniAvvioProgramma m_estensioni;
    CodiceFiscaleProgramma m_codiceFiscale;
    std::unique_ptr<ServerProduttore> m_server;
    std::unique_ptr<AggiornamentoAliquoteFinestre> m_aggiornamentoAliquote;
    std::unique_ptr<InterfacciaAliquoteComune> m_aliquoteComune;
};

class TMainForm;

// Hands the composition's start-up steps, computation and fiscal-code computation (for
// the field commands of the window's editors) to the window, before its start-up runs.
void ComponiAvvio(TMainForm& finestra, Composizione& composizione);

// Puts the parts of other subsystems into the main window once its start-up has run (their
// tables must be open), handing them the window's archive: the late-payment page with the taxpayer navigator, the page's
// recomputation run by the window's RAVVOPE change handler, and the monthly parameters view
// of "Dettaglio mensile", the F24 print commands. Once per window: a second call changes nothing.
void ComponiMainForm(TMainForm& finestra);

class InserimentoDati;
class DialoghiDichiarazione;
// The lookup-table dialogs: groups and bank of the data entry, the taxpayer picker of
// "Ricerca" and of the declarations, the banks and intermediaries actions (ComponiMainForm
// runs it).
void CollegaDialoghiTabelle(TMainForm& finestra, InserimentoDati* inserimento, DialoghiDichiarazione* dichiarazione);

// The value calculators behind the buttons of the property panel, when the panel is on the
// properties page and has none yet (ComponiMainForm runs it).
void CollegaCalcolatori(TMainForm& finestra);

// The fiscal-code computation used by the field command "CALCOLACF;".
QString CalcolaCodiceFiscaleComponente(const DatiCodiceFiscale& dati, db::Table& comuni);

} // namespace vx
