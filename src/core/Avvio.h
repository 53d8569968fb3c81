#pragma once
#include "core/Aggiornamenti.h"
#include "core/Archivio.h"
#include "platform/Settings.h"
#include "platform/Table.h"

#include <QString>

namespace vx {

class DatiMainForm;

// What the start-up asks of the main window. Every step has a default that does nothing,
// so a test double overrides only what it looks at.
class InterfacciaFinestraAvvio : public InterfacciaSchermo {
public:
    virtual ~InterfacciaFinestraAvvio() = default;

    // A step of the start-up begins (its name, for tracing).
    virtual void Passo(const QString& nome) {}

    virtual void ApplicaStile() {}
    virtual void ApplicaRegistroDocumenti() {}
    virtual void ImpostaTitolo(const QString& titolo) {}
    virtual void ImpostaVersione(const QString& testo) {}
    virtual void CursoreAttesa() {}
    virtual void CursoreNormale() {}
    // Asks the application to end once control is back in the event loop.
    virtual void Termina() {}
    // Main pages on the first page, detail pages on their first pages.
    virtual void PaginePredefinite() {}
    // The taxpayers' grid selects its focused row (the table was just opened).
    virtual void SelezionaRigaSoggetti() {}
    // The first link of the first navigation group ("Dettaglio anagrafica").
    virtual void PrimoCollegamento() {}
    virtual void RiempiGruppi() {}
    virtual void CreaMenuTesti() {}

    // Table events of the main window, wired when the tables are opened.
    virtual void DBISAMTableAfterPost(db::Table& tabella) {}
    virtual void DBISAMTableSOGGETTIAfterScroll() {}
    virtual void DBISAMTableIMMOBILIAfterScroll() {}
    virtual void DBISAMTableDICHIARAZIONIAfterScroll() {}
    virtual void DBISAMTableIMMOBILICOMUNEFieldChange(db::Field campo) {}
    virtual void DBISAMTableRAVVOPEFieldChange(db::Field campo) {}
};

// Whether the user may list and enter a folder. The start-up asks before it opens the
// folders' databases; tests replace it (root enters every folder).
class InterfacciaAccessoCartelle {
public:
    virtual ~InterfacciaAccessoCartelle() = default;
    virtual bool accessibile(const QString& cartella) = 0;
};
// Sets the check in use (not owned); nullptr goes back to the system's.
void ImpostaAccessoCartelle(InterfacciaAccessoCartelle* accesso);

// Steps that other subsystems add to the start-up (handed in by the program's composition).
class InterfacciaEstensioniAvvio {
public:
    virtual ~InterfacciaEstensioniAvvio() = default;
    // Creates the in-memory summary tables and opens the main window's objects on them.
    virtual void CreaTabelleRiepilogo(const Archivio& archivio, db::Table& riepilogo, db::Table& dettaglio) = 0;
};

inline constexpr const char* TitoloApplicazione = "Vantix IMU";
inline constexpr const char* TitoloFinestraPrincipale = "Vantix IMU 2021";
inline constexpr const char* TestoVersione = "v. 10.01a";

// The start-up and shutdown of the main window, without widgets: the window calls
// FormCreate when it is created, FormShow when it is first shown, FormClose and
// FormDestroy at the end; the steps reach the window through InterfacciaFinestraAvvio.
// Errors are thrown to the caller (the window shows them); the steps after a failing one
// are not run.
class Avvio {
public:
    Avvio(InterfacciaFinestraAvvio& finestra, DatiMainForm& dati);
    Avvio(const Avvio&) = delete;
    Avvio& operator=(const Avvio&) = delete;

    // The steps of other subsystems (not owned; nullptr: none). Set before FormShow.
    void ImpostaEstensioni(InterfacciaEstensioniAvvio* estensioni) { m_estensioni = estensioni; }

    // Folders (into the archive), the scratch folder, the deletable folders, the developer
    // mode, the three settings flags of IMPOSTAZIONI, the style. Without the settings, or
    // with a data folder that is missing or cannot be entered, it shows one box naming the
    // file or folder, asks the application to end and does nothing else (nor does FormShow).
    void FormCreate(const Impostazioni& impostazioni);
    // Runs once: database password, upgrades, update checks, shared tables, summary
    // tables, group lists, letters menu, documents register, version text.
    void FormShow();
    void FormClose();
    // Posts the tables left in edit state, closes every table and drops the in-memory
    // summary tables. Throws after doing all of it when some post failed.
    void FormDestroy();

    // Attaches the window's change handler (DBISAMTableRAVVOPEFieldChange) to the RAVVOPE
    // fields that recompute the late-payment correction: ACCONTO_DDIVER, every amount and
    // rate, every flag but STAMPACONSALDO. A field has one handler: run again after anyone
    // else attached theirs. Nothing when RAVVOPE is closed.
    void CollegaCampiRavvedimento();

    const Impostazioni& impostazioni() const { return m_impostazioni; }
    // The archive of the run, as the settings describe it: handed to everything the
    // window runs.
    const Archivio& archivio() const { return m_archivio; }
    // The settings flags change when the settings dialog closes.
    Archivio& archivio() { return m_archivio; }
    const QString& FileGuida() const { return m_fileGuida; }
    bool mostrato() const { return m_mostrato; }
    // The start-up stopped at an error that leaves nothing to work on.
    bool fermato() const { return m_fermato; }

private:
    void Ferma(const QString& testo);
    QString DifettoCartelle() const;
    void ControlliAggiornamento();
    void ApriTabelleCondivise();
    void Apri(db::Table& tabella, Cartella cartella, const QString& nome);
    void ConRegistrazione(db::Table& tabella);

    InterfacciaFinestraAvvio& m_finestra;
    DatiMainForm& m_dati;
    Impostazioni m_impostazioni;
    Archivio m_archivio;
    InterfacciaEstensioniAvvio* m_estensioni = nullptr;
    QString m_fileGuida;
    bool m_mostrato = false;
    bool m_distrutto = false;
    std::vector<db::Connection> m_connessioni; // the window's handlers on the tables
    bool m_fermato = false;
};

// Reads the three settings flags from IMPOSTAZIONI of the archive's SystemPath into its
// options: a missing field keeps its default (UseSkin True, RegDocumenti False,
// AddNomeAStampe False), as does a table without rows.
void LeggiImpostazioniGenerali(Archivio& archivio);

// The user's documents folder, else the home folder, else the root.
QString CartellaDocumentiUtente();

} // namespace vx
