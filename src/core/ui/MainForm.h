#pragma once
#include "core/Avvio.h"
#include "core/Calcolo.h"
#include "core/DatiMainForm.h"
#include "core/Navigazione.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <functional>
#include <memory>

class QMenu;

namespace vx {

class BarraNavigazione;
class Griglia;
class PaginaDichiarazioni;
class PaginaImmobili;
class PaginaPrincipale;
class PaginaRegistroDocumenti;
class PaginaRiepilogoComune;
class PaginaRiepilogoImmobile;
class PaginaSoggetti;
class PaginaContenitore;
class PannelloTastiera;
class RegistroAzioni;
class Splash;

// The taxpayer picker of "Ricerca" (single choice): the chosen taxpayer's identity, 0 or
// less when none was chosen.
class InterfacciaSceltaSoggetto {
public:
    virtual ~InterfacciaSceltaSoggetto() = default;
    virtual qint64 SelezionaSoggetto() = 0;
};

// The monthly parameters view of the current property ("Dettaglio mensile").
class InterfacciaParametriMesi {
public:
    virtual ~InterfacciaParametriMesi() = default;
    virtual void ModificaParametriMesi(db::Table& immobili, db::Table& aliquote) = 0;
};

// The recomputation run when one of the RAVVOPE fields that recompute changes.
class InterfacciaCambioRavvedimento {
public:
    virtual ~InterfacciaCambioRavvedimento() = default;
    virtual void CambioRavvedimento(db::Field campo) = 0;
};

// What is dropped on the taxpayers' grid in the custom format "CorvaneDrag" (its text).
class InterfacciaRilascioSoggetti {
public:
    virtual ~InterfacciaRilascioSoggetti() = default;
    virtual void RilascioSoggetti(const QString& testo) = 0;
};

// The main window: navigation bar, menus and toolbar, the pages and the status bar. The
// start-up and shutdown steps are those of Avvio; the window supplies what they ask of
// the screen. Handlers are virtual so that later parts of the program can extend them;
// every handler catches its own errors (EseguiGestore).
class TMainForm : public QMainWindow, public InterfacciaFinestraAvvio, public InterfacciaCalcolo {
    Q_OBJECT
public:
    struct Opzioni {
        bool splash = true; // show the splash picture
    };
    explicit TMainForm(const Impostazioni& impostazioni, QWidget* parent = nullptr);
    TMainForm(const Impostazioni& impostazioni, Opzioni opzioni, QWidget* parent = nullptr);
    const Impostazioni& impostazioni() const { return m_impostazioni; }
    ~TMainForm() override;

    // The creation steps; run once, by the creator or at the latest by the first show.
    void FormCreate();

    DatiMainForm& dati() { return m_dati; }
    Avvio& avvio() { return *m_avvio; }
    RegistroAzioni& azioni() { return *m_azioni; }

    // ---- Widgets ----
    BarraNavigazione* dxNavBar1() const { return m_navBar; }
    QStackedWidget* cxPageControlMAIN() const { return m_pagine; }
    PaginaPrincipale* pagina(Pagina p) const;
    PaginaSoggetti* cxTabSheetSOGGETTI() const { return m_soggetti; }
    PaginaImmobili* cxTabSheetIMMOBILI() const { return m_immobili; }
    PaginaRiepilogoImmobile* cxTabSheetRIEPILOGOIMMOBILE() const { return m_riepilogoImmobile; }
    PaginaRiepilogoComune* cxTabSheetRIEPILOGOCOMUNE() const { return m_riepilogoComune; }
    PaginaContenitore* cxTabSheetRAVVOPE() const { return m_ravvope; }
    PaginaContenitore* cxTabSheetF24() const { return m_f24; }
    PaginaDichiarazioni* cxTabSheetDICHIARAZIONI() const { return m_dichiarazioni; }
    PaginaRegistroDocumenti* cxTabSheetREGDOC() const { return m_regdoc; }
    QMenu* PopupMenuOPERAZIONI() const { return m_popup; }
    QLabel* pannelloStato(int n) const; // panels 0 and 1
    PannelloTastiera* pannelloTastiera() const { return m_tastiera; } // panel 3
    QProgressBar* cxProgressBar1() const { return m_barra; }

    Pagina paginaCorrente() const;
    SchedaDichiarazione schedaDichiarazione() const;

    // ---- Handlers ----
    virtual void dxNavBar1LinkClick(Pagina pagina);
    virtual void UpdateItems();
    virtual void PopupMenuOPERAZIONIPopup();
    // The application's hint: written to status panel 0 unless it is a field command.
    virtual void ShowHint(const QString& hint);
    virtual void cxTextEditRICERCAVELOCEPropertiesChange();
    virtual bool cxGridSOGGETTIDBTableView1KeyPress(QKeyEvent* e);
    virtual void cxGridSOGGETTIDBTableView1DblClick();
    virtual void cxPageControlMAINChange();
    virtual void cxButtonRICERCA1Click();
    // Any button of a page's record navigator: the active page's grid selects its focused row.
    virtual void cxDBNavigatorRIGHT1ButtonsButtonClick();
    virtual void ActionTagliaExecute(const QString& azione);
    // "Dettaglio mensile": the second-instalment pass, then the monthly parameters view of
    // the current property (when one is set).
    virtual void cxButtonDETTAGLIOClick();

    // ---- Parts handed in by the program (not owned; none set: the action does nothing) ----
    // The taxpayer picker of cxButtonRICERCA1Click.
    // The yearly computation of CalcolaIMU2021 (none set: nothing computed, no notices).
    void ImpostaCalcolo(InterfacciaCalcolo* calcolo) { m_calcolo = calcolo; }
    void ImpostaSceltaSoggetto(InterfacciaSceltaSoggetto* scelta) { m_sceltaSoggetto = scelta; }
    InterfacciaSceltaSoggetto* sceltaSoggetto() const { return m_sceltaSoggetto; }
    void ImpostaParametriMesi(InterfacciaParametriMesi* parametri) { m_parametriMesi = parametri; }
    InterfacciaParametriMesi* parametriMesi() const { return m_parametriMesi; }
    // The late-payment page's recomputation; the window's RAVVOPE change handler forwards to it.
    void ImpostaCambioRavvedimento(InterfacciaCambioRavvedimento* cambio) { m_cambioRavvedimento = cambio; }
    InterfacciaCambioRavvedimento* cambioRavvedimento() const { return m_cambioRavvedimento; }
    // The drop on the taxpayers' grid (DMTextTargetSOGGETTIDrop). The grid accepts the
    // format from the start-up on (a move performed as a copy); none set: nothing happens.
    void ImpostaRilascioSoggetti(InterfacciaRilascioSoggetti* rilascio) { m_rilascioSoggetti = rilascio; }
    InterfacciaRilascioSoggetti* rilascioSoggetti() const { return m_rilascioSoggetti; }

    // ---- The yearly computation (every caller of MainForm().CalcolaIMU2021 comes here) ----
    // One pass of the computation in use for the current taxpayer, with the window's steps
    // around it: the focused editor is left (what was typed is written and its exit
    // commands run), pending edits of the window's tables are posted, the grids of the
    // properties and summaries are held still, hourglass. Everything is put back also when
    // the pass fails; the error goes on to the caller.
    QString CalcolaIMU2021(bool lAcconto) override;

    // ---- InterfacciaFinestraAvvio ----
    void ApplicaStile() override;
    void ApplicaRegistroDocumenti() override;
    void ImpostaTitolo(const QString& titolo) override;
    void ImpostaVersione(const QString& testo) override;
    void NascondiSplash() override;
    void Attendi(int ms) override;
    void SpingiCursoreAttesa() override;
    void RipristinaCursore() override;
    void CursoreAttesa() override;
    void CursoreNormale() override;
    void Termina() override;
    void PaginePredefinite() override;
    void SelezionaRigaSoggetti() override;
    void PrimoCollegamento() override;
    void DBISAMTableAfterPost(db::Table& tabella) override;
    void DBISAMTableSOGGETTIAfterScroll() override;
    void DBISAMTableDICHIARAZIONIAfterScroll() override;
    void DBISAMTableRAVVOPEFieldChange(db::Field campo) override;

    // The taxpayer scroll; `ricalcola` off while a link is being shown (the link computes).
    void ScorrimentoSoggetti(bool ricalcola);

signals:
    // The application was asked to end once control is back in the event loop.
    void terminazioneRichiesta();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void costruisci(const Opzioni& opzioni);
    void collegamento(Pagina pagina);
    void mostraPagina(Pagina pagina);
    void gestoriPredefiniti();
    void apriGriglia(Griglia* g);
    void registraRilascioSoggetti();

    DatiMainForm m_dati;
    std::unique_ptr<Avvio> m_avvio;
    Impostazioni m_impostazioni;
    RegistroAzioni* m_azioni = nullptr;
    BarraNavigazione* m_navBar = nullptr;
    QStackedWidget* m_pagine = nullptr;
    PaginaSoggetti* m_soggetti = nullptr;
    PaginaImmobili* m_immobili = nullptr;
    PaginaRiepilogoImmobile* m_riepilogoImmobile = nullptr;
    PaginaRiepilogoComune* m_riepilogoComune = nullptr;
    PaginaContenitore* m_ravvope = nullptr;
    PaginaContenitore* m_f24 = nullptr;
    PaginaDichiarazioni* m_dichiarazioni = nullptr;
    PaginaRegistroDocumenti* m_regdoc = nullptr;
    QMenu* m_popup = nullptr;
    QList<QLabel*> m_pannelli;
    PannelloTastiera* m_tastiera = nullptr;
    QProgressBar* m_barra = nullptr;
    QPointer<Splash> m_splash;
    InterfacciaCalcolo* m_calcolo = nullptr;
    InterfacciaSceltaSoggetto* m_sceltaSoggetto = nullptr;
    InterfacciaParametriMesi* m_parametriMesi = nullptr;
    InterfacciaCambioRavvedimento* m_cambioRavvedimento = nullptr;
    InterfacciaRilascioSoggetti* m_rilascioSoggetti = nullptr;
    bool m_splashChiusoOra = false;
    bool m_creato = false;
    bool m_inCollegamento = false;
    bool m_attesa = false;
    bool m_inCalcolo = false;
};

} // namespace vx
