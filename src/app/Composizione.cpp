/*
 * Joins the main window to the dialogs, tax calculation, F24 printing and online services, so that
 * those parts meet behind interfaces and callbacks instead of calling each other directly.
 * ComponiAvvio installs what the window needs from a Composizione: the server and rates services,
 * the startup extensions, the calculation and the command context. ComponiMainForm attaches the
 * visible work: dialogs, menu actions, prints, imports and the late-payment page. The small
 * adapter classes hold a reference to the window and fetch its tables and archive when called, and
 * most of them are QObjects owned by the window or by a panel in it. The Composizione object owns
 * the services it publishes through process-wide setters and withdraws them in its destructor.
 */
#include "Composizione.h"

#include "core/Avvio.h"
#include "platform/Errors.h"
#include "core/ComandiCampo.h"
#include "core/DatiMainForm.h"
#include "entry/CodiceFiscale.h"
#include "entry/ui/DialoghiDichiarazione.h"
#include "reports/ui/DichiarazioneIMUForm.h"
#include "reports/ui/LettereForm.h"
#include "reports/ui/StampeRiepilogo.h"
#include "imports/ui/ImportaVisura.h"
#include "imports/ui/ProgrammaStudioFinestra.h"
#include "entry/ui/InserimentoDati.h"
#include "entry/ui/CalcoloAree.h"
#include "entry/ui/CalcoloValoreSC.h"
#include "entry/ui/ModificaParametriMesi.h"
#include "entry/ui/PannelloImmobile.h"
#include "entry/ui/SelectSoggetti.h"
#include "entry/ui/DettaglioComuni.h"
#include "entry/ui/TabellaComuni.h"
#include "entry/ui/ModuloCampi.h"
#include "tax/ui/RavvedimentoExt.h"
#include "f24/F24Semplificato.h"
#include "f24/ui/DialogoF24Semplificato.h"
#include "entry/ui/Impostazioni.h"
#include "entry/ui/InfoSistemaForm.h"
#include "tax/AggiornamentoAliquote.h"
#include "tax/CercaDelibera.h"
#include "entry/ui/Utilizzo.h"
#include "tax/ui/TabellaMoltiplicatori.h"
#include "entry/ui/TabellaBanche.h"
#include "entry/ui/TabellaGruppi.h"
#include "entry/ui/TabellaIntermediari.h"
#include "core/ui/Azioni.h"
#include "f24/F24Modificabile.h"
#include "f24/ui/InvioTelematico.h"
#include "f24/ui/StampeF24.h"
#include "imports/ui/AzioneImportaICI.h"
#include "imports/ui/AzioniImportazione.h"
#include "services/ServerProduttore.h"
#include "tax/AggiornamentoAliquote.h"
#include "reports/ui/AzioniElenchi.h"
#include "tax/CalcoloIMU.h"
#include "tax/CercaDelibera.h"
#include "tax/ui/AggiornamentoAliquoteForm.h"
#include "core/Aggiornamenti.h"
#include "platform/Settings.h"
#include "tax/Ravvedimento.h"
#include "tax/Riepilogo.h"
#include "tax/ui/PaginaRavvedimento.h"
#include "core/ui/EsportaGrigliaExcel.h"
#include "core/ui/FiltroEventi.h"
#include "core/ui/Gestori.h"
#include "core/ui/MainForm.h"
#include "core/ui/PagineCalcolo.h"
#include "core/ui/NavigatoreTabella.h"
#include "core/ui/PaginaImmobili.h"
#include "services/ui/Assistenza.h"
#include "services/ui/AutoAggiornamento.h"
#include "services/ui/BackupArchivio.h"

#include <QLayout>
#include <QSaveFile>
#include <QDir>
#include <QPointer>

namespace vx {

// Runs the tax-code component once on a local object, so the table address given to it is needed
// only for the duration of this call. The caller keeps ownership of the municipalities table, and
// the result is whatever Calcola returns, with no check of the input made here.
QString CalcolaCodiceFiscaleComponente(const DatiCodiceFiscale& dati, db::Table& comuni)
{
    TCodiceFiscale cf;
    cf.SetDataSetCOMUNI(&comuni);
    cf.SetCognome(dati.cognome);
    cf.SetNome(dati.nome);
    cf.SetLuogodiNascita(dati.luogoNascita);
    cf.SetSesso(dati.sesso);
    cf.SetDatadiNascita(dati.dataNascita);
    return cf.Calcola();
}

// The late-payment correction of the main window's RAVVOPE rows.
class RavvedimentoMainForm : public RicalcoloRavvedimento {
public:
    // Keeps a reference, not a copy: the tables object must outlive this one. CalcoloMainForm sees
    // to it by building the correction together with the engine and dropping both in Rilascia.
    explicit RavvedimentoMainForm(DatiMainForm& mf) : m_mf(mf) {}
    void RicalcolaRavvedimento(db::Table& riepilogo, qint64 idSoggetto) override
    {
        // The vx:: prefix is required. This member has the same name as the free function and
        // hides it, so an unqualified call with three arguments would find only the two-argument
        // member and not compile. The taxpayer id is narrowed from 64 bits to int here.
        vx::RicalcolaRavvedimento(m_mf.DBISAMTableRAVVOPE, riepilogo, int(idSoggetto));
    }

private:
    DatiMainForm& m_mf;
};

QString CodiceFiscaleProgramma::Calcola(const DatiCodiceFiscale& dati, db::Table& comuni)
{
    return CalcolaCodiceFiscaleComponente(dati, comuni);
}

// Constructor and destructor are defined in this file because the engine type is complete here;
// deleting it through a smart pointer needs the full definition.
CalcoloMainForm::CalcoloMainForm() = default;
CalcoloMainForm::~CalcoloMainForm() = default;

// Stores the addresses of the window's tables and archive, so both must stay alive until Rilascia
// or the next call. Nothing is calculated or built here; the engine is created by the first
// calculation.
void CalcoloMainForm::ImpostaFinestra(DatiMainForm& tabelle, const Archivio& archivio)
{
    // The comparison is by address: a second call for the same window keeps the engine already
    // built, while another window's tables discard it, because the engine holds pointers into the
    // old ones.
    if (m_tabelle != &tabelle)
        m_motore.reset(); // another window's tables
    m_tabelle = &tabelle;
    m_archivio = &archivio;
}

void CalcoloMainForm::Rilascia()
{
    // The engine goes first because it was given a raw pointer to the late-payment correction
    // released on the next line. After this, CalcolaIMU2021 throws until ImpostaFinestra is called
    // again.
    m_motore.reset();
    m_ravvedimento.reset();
    m_tabelle = nullptr;
    m_archivio = nullptr;
}

// Calculates the taxpayer on the window's current row and returns the engine's warnings. The
// engine is built on the first call and reused by later ones, with only the taxpayer set anew each
// time.
QString CalcoloMainForm::CalcolaIMU2021(bool lAcconto)
{
    if (!m_tabelle || !m_archivio)
        throw Errore(QStringLiteral("La finestra principale non è disponibile"));
    DatiMainForm& mf = *m_tabelle;
    // Which optional tables take part is decided here, once per engine. The summary and its detail
    // are passed only if open at this moment; one opened later is picked up only when the engine
    // is built again, after Rilascia or a change of window.
    if (!m_motore) {
        CalcoloIMU2021::Tabelle tabelle;
        tabelle.immobili = &mf.DBISAMTableIMMOBILI;
        if (mf.DBISAMTableRIEPILOGO.active())
            tabelle.riepilogo = &mf.DBISAMTableRIEPILOGO;
        if (mf.DBISAMTableDETTAGLIORIEPILOGO.active())
            tabelle.dettaglio = &mf.DBISAMTableDETTAGLIORIEPILOGO;
        // each summary row the pass completes gets its late-payment correction
        m_ravvedimento = std::make_unique<RavvedimentoMainForm>(mf);
        // The engine gets only a plain pointer to the correction, which therefore stays in a
        // member beside it. Replacing that member just above is harmless because this branch runs
        // only when no engine exists to be using the old one.
        m_motore = std::make_unique<CalcoloIMU2021>(*m_archivio, tabelle, m_ravvedimento.get());
    }
    db::Table& soggetti = mf.DBISAMTableSOGGETTI;
    // A closed or empty taxpayer table gives id 0 rather than an error, and reading the field is
    // skipped because there is no current row to read.
    const qint64 id = soggetti.active() && !soggetti.isEmpty() ? soggetti.fieldByName("IDUNICO").asLargeInt() : 0;
    m_motore->ImpostaSoggetto(id);
    const QString avvisi = m_motore->CalcolaIMU2021(lAcconto);
    // Copied after the pass, since it is the calculation just run that the window's missing-rates
    // flag must describe.
    mf.cErroriPerAliquoteMancanti = m_motore->cErroriPerAliquoteMancanti();
    return avvisi;
}

namespace {

// The monthly parameters view over the window; lives as long as the window.
class ParametriMesiFinestra : public QObject, public InterfacciaParametriMesi {
public:
    explicit ParametriMesiFinestra(TMainForm& finestra) : QObject(&finestra), m_finestra(finestra) {}
    void ModificaParametriMesi(db::Table& immobili, db::Table& aliquote) override
    {
        EseguiModificaParametriMesi(immobili, aliquote, &m_finestra);
    }

private:
    TMainForm& m_finestra;
};

// The late-payment page's recomputation, while the page is there; lives as long as the window.
class CambioRavvedimentoPagina : public QObject, public InterfacciaCambioRavvedimento {
public:
    // The page is held through a QPointer because this object belongs to the window and can
    // outlive the page. When the page is destroyed the pointer becomes null, and later field
    // changes are ignored instead of reaching a deleted object.
    CambioRavvedimentoPagina(TMainForm& finestra, TPaginaRavvedimentoOperoso* pagina) : QObject(&finestra), m_pagina(pagina) {}
    void CambioRavvedimento(db::Field campo) override
    {
        if (m_pagina)
            m_pagina->DBISAMTableRAVVOPEFieldChange(campo);
    }

private:
    QPointer<TPaginaRavvedimentoOperoso> m_pagina;
};

// The value calculators on the window's current property; lives as long as the panel.
class CalcolatoriFinestra : public QObject, public InterfacciaCalcolatoriImmobile {
public:
    // The parent is the panel, not the window, so the panel's destruction takes this object with
    // it. The property table is looked up at each call, so the dialogs work on the row that is
    // current then.
    CalcolatoriFinestra(TMainForm& finestra, QObject* pannello) : QObject(pannello), m_finestra(finestra) {}
    void CalcoloAree() override { EseguiCalcoloAree(m_finestra.dati().DBISAMTableIMMOBILI, &m_finestra); }
    void CalcoloCategoriaD() override { EseguiCalcoloValoreSC(m_finestra.dati().DBISAMTableIMMOBILI, &m_finestra); }

private:
    TMainForm& m_finestra;
};

// The lookup-table dialogs over the window's archive and tables; lives as long as the window.
class DialoghiTabelle : public QObject,
                        public InterfacciaTabellaGruppi,
                        public InterfacciaTabellaBanche,
                        public InterfacciaSceltaSoggetto,
                        public InterfacciaSelezioneSoggetti,
                        public InterfacciaDettaglioComuni {
public:
    explicit DialoghiTabelle(TMainForm& finestra) : QObject(&finestra), m_finestra(finestra) {}
    const Archivio& archivio() const { return m_finestra.avvio().archivio(); }
    QString TabellaGruppi(bool selezione) override { return EseguiTabellaGruppi(archivio(), selezione, &m_finestra); }
    // Through the interface the banks dialog always opens in selection mode; the menu action calls
    // Banche(false) for plain table editing.
    void TabellaBanche() override { Banche(true); }
    void Banche(bool selezione)
    {
        DatiMainForm& d = m_finestra.dati();
        EseguiTabellaBanche(archivio(), selezione, &d.DBISAMTableSOGGETTI, &d.DBISAMTableCOMUNI, &m_finestra);
    }
    qint64 SelezionaSoggetto() override
    {
        const QString scelta = EseguiSelectSoggetti(archivio(), false, 0, false, false,
                                                    &m_finestra.dati().DBISAMTableCOMUNIFORLOOKUP, &m_finestra);
        // The dialog answers with ids separated by semicolons and only the first is used: "12;40"
        // gives 12. An empty answer converts to 0, which callers receive as no choice.
        return scelta.section(QLatin1Char(';'), 0, 0).toLongLong();
    }
    void DettaglioComuni() override
    {
        DatiMainForm& d = m_finestra.dati();
        EseguiDettaglioComuni(archivio(), d.DBISAMTableCOMUNI, true, &m_finestra);
        // The dialog receives the archive and not the window's rates table, so the window reads
        // its rates again afterwards. A closed table is left alone, as there is nothing to
        // refresh.
        if (d.DBISAMTableALIQUOTE.active())
            d.DBISAMTableALIQUOTE.refresh();
    }
    void TabellaComuni()
    {
        DatiMainForm& d = m_finestra.dati();
        EseguiTabellaComuni(archivio(), d.DBISAMTableCOMUNI, &m_finestra, PercorsiManutenzione::DaImpostazioni(m_finestra.impostazioni()));
        // These three tables are refreshed because they were not handed to the dialog and could
        // still show rows from before it. The municipalities table was passed in directly and is
        // not in the list.
        for (db::Table* t : {&d.DBISAMTableCOMUNIFORLOOKUP, &d.DBISAMTableCOMUNIFORLOOKUPIMU, &d.DBISAMTableALIQUOTE})
            if (t->active())
                t->refresh();
    }
    // Multiple choice, with the taxpayer given in escludi passed on to the dialog for exclusion.
    // Empty pieces are skipped, so "12;;40" gives 12 and 40, and an empty answer gives an empty
    // list rather than a list holding 0.
    QList<qint64> SelezionaSoggetti(qint64 escludi) override
    {
        const QString scelta = EseguiSelectSoggetti(archivio(), true, escludi, false, false,
                                                    &m_finestra.dati().DBISAMTableCOMUNIFORLOOKUP, &m_finestra);
        QList<qint64> ids;
        for (const QString& id : scelta.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ids << id.toLongLong();
        return ids;
    }

private:
    TMainForm& m_finestra;
};

// The rates-file routines and the deliberation lookup behind the municipality dialogs.
class AliquoteComuneProgramma : public InterfacciaAliquoteComune {
public:
    explicit AliquoteComuneProgramma(QString dominio) : m_dominio(std::move(dominio)) {}
    QString DominioServerAliquote() const override { return m_dominio; }
    void EsportaComune(const Archivio&, db::Table& comuni, db::Table& aliquote, const QString& percorso) override
    {
        const QByteArray testo = EsportaAliquoteComune(comuni, aliquote);
        // QSaveFile writes to a temporary file and replaces the target only at commit. If opening,
        // a short write or the commit fails, the exception leaves an existing file at that path as
        // it was. The text is prepared beforehand, so a failed export never gets as far as opening
        // the file.
        QSaveFile f(percorso);
        if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit())
            throw Errore(QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(percorso)));
    }
    // Updates the rates of the municipality on the current row of the table. With no rates server
    // installed, or no current row, it returns without an error or a message.
    void AggiornaComune(const Archivio& archivio, db::Table& comuni) override
    {
        InterfacciaServerAliquote* server = ServerAliquoteCorrente();
        if (!server || !comuni.active() || comuni.isEmpty())
            return;
        db::Table aliquote;
        archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
        const qint64 id = comuni[QStringLiteral("IDUNICO")].asLargeInt();
        // Equal lower and upper bounds limit the rates table to this one municipality: for id 7
        // the range is 7 to 7. The table is opened here for this purpose, so the range does not
        // disturb the window's own rates table.
        aliquote.setRange({id}, {id});
        AggiornaAliquoteComune(*server, comuni, aliquote);
    }
    void CercaDelibera(const Archivio& archivio, const QString& codice, const QString& comune, int anno) override
    {
        // The last argument depends on the year: 2020 gives true, 2021 and later give false.
        CercaDeliberaIMU(archivio, codice, comune, true, false, true, anno < 2021);
    }

private:
    QString m_dominio;
};

// The F24 routines behind the previous-years late payment, on the window's taxpayer.
class StampaRavvedimentoExtFinestra : public QObject, public InterfacciaStampaRavvedimentoExt {
public:
    explicit StampaRavvedimentoExtFinestra(TMainForm& finestra) : QObject(&finestra), m_finestra(finestra) {}
    // Packs the dialog's choices into the F24 arguments as a late-payment run that is not silent.
    // The two tables are passed by address and belong to the caller.
    void ModelloF24(bool lModificabile, bool lInvioTelematico, int nAnnoRavvOpeSaldo, int nAnnoRavvOpeAcconto, db::Table& ravvope,
                    db::Table& riepilogo) override
    {
        f24::ArgomentiModelloF24 a;
        a.nTipo = 1;
        a.lSilent = false;
        a.lModificabile = lModificabile;
        a.lInvioTelematico = lInvioTelematico;
        a.nAnnoRavvOpeSaldo = nAnnoRavvOpeSaldo;
        a.nAnnoRavvOpeAcconto = nAnnoRavvOpeAcconto;
        a.ravvope = &ravvope;
        a.riepilogo = &riepilogo;
        a.lRavvOpe = true;
        a.nModCount = 0;
        f24::ComponiStampeF24(m_finestra).ModelloF24(a);
    }
    void ModelloF24Semplificato(int nAnnoRavvOpeSaldo, int nAnnoRavvOpeAcconto, db::Table& ravvope, db::Table& riepilogo) override
    {
        f24::ArgomentiModelloF24Semplificato a;
        a.nTipo = 1;
        a.lSilent = false;
        a.lRavvOpe = true;
        a.nAnnoRavvOpeSaldo = nAnnoRavvOpeSaldo;
        a.nAnnoRavvOpeAcconto = nAnnoRavvOpeAcconto;
        a.ravvope = &ravvope;
        a.riepilogo = &riepilogo;
        DatiMainForm& d = m_finestra.dati();
        TMainForm* f = &m_finestra;
        // The printing step is passed as a callback, which receives the run and opens its output
        // over the window. The documents table is optional: when it is closed a null pointer is
        // passed in its place.
        f24::EseguiModelloF24Semplificato(
            m_finestra.avvio().archivio(), d.DBISAMTableSOGGETTI, a,
            [f](f24::CorsaModelloF24Semplificato& corsa) { f24::EseguiStampaModelloF24Semplificato(corsa, f); },
            d.DBISAMTableDOCUMENTI.active() ? &d.DBISAMTableDOCUMENTI : nullptr);
    }

private:
    TMainForm& m_finestra;
};

} // namespace

// Either of the two pointers may be null; the dialogs are then simply not connected to that part,
// while the menu actions are still registered.
void CollegaDialoghiTabelle(TMainForm& finestra, InserimentoDati* inserimento, DialoghiDichiarazione* dichiarazione)
{
    auto* dialoghi = finestra.findChild<DialoghiTabelle*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialoghi)
        dialoghi = new DialoghiTabelle(finestra);
    if (inserimento) {
        inserimento->ImpostaTabellaGruppi(dialoghi);
        inserimento->ImpostaTabellaBanche(dialoghi);
        inserimento->ImpostaDettaglioComuni(dialoghi);
    }
    if (dichiarazione)
        dichiarazione->ImpostaSelezioneSoggetti(dialoghi);
    // A taxpayer chooser set earlier by someone else is kept; this one only fills the gap.
    if (!finestra.sceltaSoggetto())
        finestra.ImpostaSceltaSoggetto(dialoghi);
    RegistroAzioni& azioni = finestra.azioni();
    azioni.ImpostaGestore(QStringLiteral("ActionTabellaBanche"), [dialoghi] { dialoghi->Banche(false); });
    azioni.ImpostaGestore(QStringLiteral("ActionTabellaComuni"), [dialoghi] { dialoghi->TabellaComuni(); });
    azioni.ImpostaGestore(QStringLiteral("ActionTabellaMoltiplicatori"),
                          [dialoghi, &finestra] { EseguiTabellaMoltiplicatori(dialoghi->archivio(), &finestra); });
    azioni.ImpostaGestore(QStringLiteral("btnImpostazioni"), [&finestra] {
        EseguiImpostazioni(finestra.avvio().archivio(), &finestra.dati().DBISAMTableCOMUNI, &finestra, &finestra);
    });
    azioni.ImpostaGestore(QStringLiteral("btnInfoSistema"), [dialoghi, &finestra] { EseguiInfoSistema(dialoghi->archivio(), &finestra); });
    azioni.ImpostaGestore(QStringLiteral("btnDatabaseBrowser"),
                          [dialoghi, &finestra] { EseguiDBBrowser(dialoghi->archivio(), QString(), &finestra); });
    azioni.ImpostaGestore(QStringLiteral("btnAbout"), [&finestra] {
        // The assistance action is run by name when the user asks for it, not looked up here. Its
        // handler can therefore be registered after this function, as long as that happens before
        // the button is used.
        EseguiAbout([&finestra] { finestra.azioni().esegui(QStringLiteral("btnAssistenza")); }, &finestra);
    });
    // Owned by the window, so the pointer captured by the action below stays valid while the
    // window's actions can run.
    auto* stampaRavvedimento = new StampaRavvedimentoExtFinestra(finestra);
    azioni.ImpostaGestore(QStringLiteral("ActionRavvedimentoOperoso"), [&finestra, stampaRavvedimento] {
        DatiMainForm& d = finestra.dati();
        db::Table& s = d.DBISAMTableSOGGETTI;
        // The dialog needs a current taxpayer and both open tables, so without them the action
        // does nothing.
        if (!s.active() || s.isEmpty() || !d.DBISAMTableRIEPILOGO.active() || !d.DBISAMTableRAVVOPE.active())
            return;
        EseguiRavvedimentoExt(d.DBISAMTableRIEPILOGO, d.DBISAMTableRAVVOPE, d.DBISAMTableOPZIONICALCOLO, s[QStringLiteral("IDUNICO")].asLargeInt(),
                              NomiComuni(d.DBISAMTableCOMUNIFORLOOKUPIMU), stampaRavvedimento, &finestra);
    });
    azioni.ImpostaGestore(QStringLiteral("ActionTabellaIntermediari"),
                          [dialoghi, &finestra] { EseguiTabellaIntermediari(dialoghi->archivio(), false, &finestra); });
}

// Must run after the data-entry work has created the property panel: without a panel it returns
// silently and no calculators are attached. Calculators already present are kept, so a repeated
// call does not replace them.
void CollegaCalcolatori(TMainForm& finestra)
{
    auto* pannello = finestra.cxTabSheetIMMOBILI()->findChild<PannelloImmobile*>();
    if (!pannello)
        return;
    if (!pannello->calcolatori())
        pannello->ImpostaCalcolatori(new CalcolatoriFinestra(finestra, pannello));
}

void EstensioniAvvioProgramma::CreaTabelleRiepilogo(const Archivio&, db::Table& riepilogo, db::Table& dettaglio)
{
    // Qualified with vx:: because the member of the same name hides the free function. The archive
    // is not needed, since both tables arrive from the caller.
    vx::CreaTabelleRiepilogo(riepilogo, dettaglio);
}

// Creates the services from the settings and publishes them process-wide. It can be called again,
// for new settings or another window: the server and the municipality routines are then rebuilt,
// while the rates-update object is created once and only pointed at the new window.
void Composizione::ComponiServizi(const Impostazioni& impostazioni, QWidget* finestra)
{
    IndirizziServerProduttore indirizzi = IndirizziServerProduttore::DaImpostazioni(impostazioni);
    std::unique_ptr<ServerProduttore> server;
    try {
        // Only the first failure is absorbed. The second attempt, made without the extra authority
        // file, is outside the try, so an error there reaches the caller.
        server = std::make_unique<ServerProduttore>(indirizzi);
    } catch (const Errore&) {
        indirizzi.fileCA.clear(); // an unreadable extra authority: the system's only
        server = std::make_unique<ServerProduttore>(indirizzi);
    }
    // The new server is published before the member takes it over, because that assignment
    // destroys the previous server. In the opposite order the published pointer would for a moment
    // refer to a deleted object.
    ImpostaServerAliquote(server.get());
    m_server = std::move(server);
    if (!m_aggiornamentoAliquote)
        m_aggiornamentoAliquote = std::make_unique<AggiornamentoAliquoteFinestre>();
    m_aggiornamentoAliquote->ImpostaFinestra(finestra);
    ImpostaAggiornamentoAliquote(m_aggiornamentoAliquote.get());
    ImpostaServizioDelibere(ServizioDelibere::DaImpostazioni(impostazioni));
    m_aliquoteComune = std::make_unique<AliquoteComuneProgramma>(indirizzi.aliquote.host());
    ImpostaAliquoteComune(m_aliquoteComune.get());
}

// The window receives addresses of members of the composition, so the composition must outlive the
// window's use of them. The command context is set only when an event filter is installed.
void ComponiAvvio(TMainForm& finestra, Composizione& composizione)
{
    composizione.ComponiServizi(finestra.impostazioni(), &finestra);
    finestra.avvio().ImpostaEstensioni(&composizione.estensioni());
    services::CollegaAggiornamentoProgramma(finestra);
    composizione.calcolo().ImpostaFinestra(finestra.dati(), finestra.avvio().archivio());
    finestra.ImpostaCalcolo(&composizione.calcolo());
    if (FiltroEventiModulo* filtro = FiltroEventiModulo::corrente())
        filtro->impostaContestoComandi(&finestra, {&finestra.avvio().archivio(), &finestra.dati().DBISAMTableCOMUNI,
                                                   &composizione.codiceFiscale()});
}

// Attaches the parts in dependency order. The returns inside leave only the lambda, and they come
// after the general connections, so a missing late-payment page does not affect the dialogs,
// prints or imports.
void ComponiMainForm(TMainForm& finestra)
{
    EseguiGestore([&] {
        // the data-entry work first: it builds the property panel the calculators join
        InserimentoDati* inserimento = CollegaInserimentoDati(finestra, finestra.avvio().archivio());
        DialoghiDichiarazione* dichiarazione = CollegaDialoghiDichiarazione(finestra, finestra.avvio().archivio());
        CollegaDialoghiTabelle(finestra, inserimento, dichiarazione);
        CollegaLettere(finestra);
        CollegaStampeRiepilogo(finestra);
        CollegaStampaDichiarazione(finestra);
        imports::CollegaImportaVisura(finestra);
        imports::CollegaProgrammaStudio(finestra);
        DatiMainForm& d = finestra.dati();
        QWidget* area = finestra.cxTabSheetRAVVOPE()->area();
        if (!finestra.parametriMesi())
            finestra.ImpostaParametriMesi(new ParametriMesiFinestra(finestra));
        CollegaCalcolatori(finestra);
        CollegaEsportaGriglia(finestra);
        services::CollegaBackup(finestra);
        services::CollegaAssistenza(finestra);
        {
            f24::AzioniF24Attive attive;
            attive.modificabile = true;
            attive.telematico = true;
            f24::EntrataF24Finestra& entrata = f24::ComponiStampeF24(finestra, attive);
            entrata.varianti.modificabile = f24::StampaPDFModificabile;
            const Archivio& archivio = finestra.avvio().archivio();
            // Both captures refer to objects belonging to the window, not to this block, so the
            // callback can run long after the function has returned. The intermediaries dialog is
            // opened here in selection mode, unlike the menu action, which passes false.
            entrata.varianti.telematico = [&finestra, &archivio](f24::CorsaModelloF24& corsa) {
                f24::EseguiInvioTelematicoF24(corsa, &finestra,
                                              [&archivio](QWidget* p) { return EseguiTabellaIntermediari(archivio, true, p); });
            };
        }
        imports::CollegaImportazioni(finestra);
        imports::CollegaImportaICI(finestra);
        f24::ComponiStampeF24(finestra);
        CollegaStampeElenchi(finestra);
        // A page already present is not built twice. If one of the three tables below is closed,
        // no page is made, and a later call can still add it once they are open.
        if (area->findChild<TPaginaRavvedimentoOperoso*>())
            return;
        if (!d.DBISAMTableRIEPILOGO.active() || !d.DBISAMTableRAVVOPE.active() || !d.DBISAMTableOPZIONICALCOLO.active())
            return;
        auto* pagina = new TPaginaRavvedimentoOperoso(d.DBISAMTableRIEPILOGO, d.DBISAMTableRAVVOPE, d.DBISAMTableOPZIONICALCOLO,
                                                      [&d] {
                                                          db::Table& s = d.DBISAMTableSOGGETTI;
                                                          // Evaluated each time the page asks, so it follows
                                                          // the window's current taxpayer; 0 stands for no
                                                          // taxpayer.
                                                          return s.active() && !s.isEmpty() ? s.fieldByName("IDUNICO").asInteger() : 0;
                                                      },
                                                      area);
        area->layout()->addWidget(pagina);
        auto* navigatore = new NavigatoreTabella(d.DBISAMTableSOGGETTI);
        pagina->impostaNavigatoreSoggetti(navigatore);
        Collega(navigatore, &NavigatoreTabella::premuto, &finestra, [&finestra] { finestra.cxDBNavigatorRIGHT1ButtonsButtonClick(); });
        // The page attached its own change handler to the RAVVOPE fields; the window's one
        // goes back on them and runs the page's recomputation, so that whoever attaches
        // last the same happens.
        finestra.ImpostaCambioRavvedimento(new CambioRavvedimentoPagina(finestra, pagina));
        finestra.avvio().CollegaCampiRavvedimento();
    });
}

// Installs the message and file-opening services as pointers to members, so they are available
// before any window is composed and the object must stay at the same address while they are in
// use.
Composizione::Composizione()
{
    ImpostaMessaggi(&m_messaggi);
    ImpostaApriFile(&m_apri);
}

// The published pointers are withdrawn in the destructor body because the members they point to
// are destroyed only after it ends. Messages are withdrawn last, so they stay available during the
// other steps.
Composizione::~Composizione()
{
    ImpostaAliquoteComune(nullptr);
    ImpostaAggiornamentoAliquote(nullptr);
    ImpostaServerAliquote(nullptr);
    ImpostaServizioDelibere({});
    m_calcolo.Rilascia();
    ImpostaApriFile(nullptr);
    ImpostaMessaggi(nullptr);
}

} // namespace vx
