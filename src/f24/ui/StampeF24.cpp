/*
 * Runs the F24 print commands of the main window, for the current taxpayer or for every taxpayer
 * shown. ComponiStampeF24 builds the pieces once per window and CollegaStampeF24 binds them to
 * named actions. Each action goes through soggetto or gruppo, which open a Cornice, calculate the
 * IMU, ask about anomalies and then call the entry object. That object adds the window's archive
 * and tables to the arguments and starts the F24 routine. A group run collects one PDF per form
 * and merges them into a single document at the end.
 */
#include "f24/ui/StampeF24.h"

#include "f24/ui/DialogoF24Semplificato.h"

#include "core/Documenti.h"
#include "core/ProgressBar.h"
#include "core/Routines.h"
#include "core/ui/Azioni.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaSoggetti.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace vx::f24 {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Frame of every command: pending edits posted, hourglass, the property events detached
// and the grids of the computation held still; at the end the taxpayer's and the
// property's after-scroll run once to put ranges and panels back.
class Cornice {
public:
    Cornice(TMainForm& finestra, bool gruppo) : m_f(finestra)
    {
        DatiMainForm& d = m_f.dati();
        // Edits are posted while the property handlers are still attached; detaching comes
        // afterwards.
        SalvaModificheTabelle(d.Tabelle());
        m_f.CursoreAttesa();
        db::Table& immobili = d.DBISAMTableIMMOBILI;
        m_scroll.emplace(immobili, db::TableEvent::AfterScroll);
        QStringList campi;
        // A field the table lacks is skipped, so its events are detached only where it exists.
        for (const char* c : {"COMUNE", "SIMPLEINPUT"})
            if (immobili.hasField(QString::fromLatin1(c)))
                campi << QString::fromLatin1(c);
        m_campi.emplace(immobili, campi);
        for (db::Table* t : {&d.DBISAMTableCOMUNI, &d.DBISAMTableIMMOBILI, &d.DBISAMTableRIEPILOGO})
            m_fermi.emplace_back(std::make_unique<db::ControlsDisabled>(*t));
        // A group run walks the taxpayers table, so its grid is held still as well; a single print
        // never moves that cursor.
        if (gruppo)
            m_fermi.emplace_back(std::make_unique<db::ControlsDisabled>(d.DBISAMTableSOGGETTI));
    }
    ~Cornice()
    {
        // The order matters: handlers are attached again first, then the after-scrolls run, and
        // only then do the grids wake up, so they repaint once with the final ranges.
        m_scroll.reset();
        m_campi.reset();
        EseguiGestore([&] {
            m_f.DBISAMTableSOGGETTIAfterScroll();
            if (m_f.dati().DBISAMTableIMMOBILI.active())
                m_f.dati().DBISAMTableIMMOBILI.fire(db::TableEvent::AfterScroll);
        });
        m_fermi.clear();
        m_f.CursoreNormale();
    }

private:
    TMainForm& m_f;
    // Optional, so that the destructor can end these two detachments before it fires the
    // after-scrolls, rather than at member destruction.
    std::optional<db::EventDetach> m_scroll;
    std::optional<db::FieldEventDetach> m_campi;
    std::vector<std::unique_ptr<db::ControlsDisabled>> m_fermi;
};

// The pages on which soggetto prints without recalculating, and so without the anomalies question.
bool PaginaDiCalcolo(Pagina p)
{
    return p == Pagina::F24 || p == Pagina::RiepilogoImmobile || p == Pagina::RiepilogoComune;
}

// Trimming drops the trailing space left when NOME is empty.
QString NomeSoggetto(db::Table& s)
{
    return (s[QStringLiteral("COGNOME-RAGSOC")].asString() + u' ' + s[QStringLiteral("NOME")].asString()).trimmed();
}

void Elimina(const QStringList& file)
{
    for (const QString& f : file)
        QFile::remove(f);
}

} // namespace

// With a name the first line ends in ", per NAME:", as a group run needs to tell whose anomalies
// they are; a single print passes no name and gets just the colon.
QString DomandaAnomalie(const QString& anomalie, const QString& nome)
{
    QString t = QStringLiteral("Attenzione. Sono state riscontrate le seguenti possibili anomalie");
    if (!nome.isEmpty())
        t += QStringLiteral(", per ") + nome;
    return t + u':' + CRLF + CRLF + anomalie + CRLF + CRLF + QStringLiteral("Proseguire?");
}

QString EntrataF24Finestra::ModelloF24(const ArgomentiModelloF24& argomenti)
{
    DatiMainForm& d = m_finestra.dati();
    ArgomentiModelloF24 a = argomenti;
    // A summary table given by the caller wins; the window's own is used only when none was given
    // and it is open.
    if (!a.riepilogo && d.DBISAMTableRIEPILOGO.active())
        a.riepilogo = &d.DBISAMTableRIEPILOGO;
    // The documents table is passed as null while it is closed.
    return EseguiModelloF24(m_finestra.avvio().archivio(), d.DBISAMTableSOGGETTI, a, &varianti,
                            d.DBISAMTableDOCUMENTI.active() ? &d.DBISAMTableDOCUMENTI : nullptr);
}

QString EntrataF24Finestra::ModelloF24Semplificato(const ArgomentiModelloF24Semplificato& argomenti)
{
    DatiMainForm& d = m_finestra.dati();
    ArgomentiModelloF24Semplificato a = argomenti;
    if (!a.riepilogo && d.DBISAMTableRIEPILOGO.active())
        a.riepilogo = &d.DBISAMTableRIEPILOGO;
    // The lambda is how the routine, which knows nothing of this window, gets its dialog shown
    // with the window as parent.
    return EseguiModelloF24Semplificato(
        m_finestra.avvio().archivio(), d.DBISAMTableSOGGETTI, a,
        [this](CorsaModelloF24Semplificato& corsa) { EseguiStampaModelloF24Semplificato(corsa, &m_finestra); },
        d.DBISAMTableDOCUMENTI.active() ? &d.DBISAMTableDOCUMENTI : nullptr);
}

StampeF24::StampeF24(TMainForm& finestra, InterfacciaEntrataF24& entrata)
    : QObject(&finestra), m_finestra(finestra), m_entrata(entrata)
{
}

// Returns false only when the user stops at the anomalies question. The path returned by esegui is
// dropped, so true does not mean that a file was written.
bool StampeF24::soggetto(const std::function<QString()>& esegui)
{
    Cornice cornice(m_finestra, false);
    QString anomalie;
    if (!PaginaDiCalcolo(m_finestra.paginaCorrente())) {
        // Two passes are run, and only the text returned by the second one is put to the user.
        m_finestra.CalcolaIMU2021(true);
        anomalie = m_finestra.CalcolaIMU2021(false);
    }
    if (!anomalie.isEmpty() && !ChiediConferma(DomandaAnomalie(anomalie), Pulsante::No))
        return false;
    esegui();
    return true;
}

void StampeF24::ActionStampaModelloF24AccontoExecute(int nTipo, bool lModificabile, bool lInvioTelematico)
{
    soggetto([&] {
        ArgomentiModelloF24 a;
        a.nTipo = nTipo;
        // A telematic run is always an editable one too, whatever the caller passed.
        a.lModificabile = lModificabile || lInvioTelematico;
        a.lInvioTelematico = lInvioTelematico;
        return m_entrata.ModelloF24(a);
    });
}

void StampeF24::ActionStampaModelloF24PredAccontoExecute(int nTipo)
{
    soggetto([&] {
        ArgomentiModelloF24Semplificato a;
        a.nTipo = nTipo;
        return m_entrata.ModelloF24Semplificato(a);
    });
}

void StampeF24::gruppo(bool semplificato, const QString& domanda, const QString& nomeUnione,
                       const std::function<void(QStringList& file, int nModCount)>& esegui)
{
    m_file.clear();
    // Asked before the frame opens: a refusal leaves tables, cursor and bars untouched, and m_file
    // empty.
    if (!ChiediConferma(domanda, Pulsante::No))
        return;
    DatiMainForm& d = m_finestra.dati();
    db::Table& soggetti = d.DBISAMTableSOGGETTI;
    const Archivio& archivio = m_finestra.avvio().archivio();
    Cornice cornice(m_finestra, true);

    const qint64 corrente = soggetti.isEmpty() ? 0 : soggetti[QStringLiteral("IDUNICO")].asLargeInt();
    qint64 daMostrare = corrente;
    QStringList file;
    QStringList temporanei; // deleted on every way out unless they became the output
    InterfacciaProgressBar& barra = ProgressBarCorrente();
    QProgressBar* barraFinestra = m_finestra.cxProgressBar1();
    // Declared after cornice, so it is destroyed before it: the taxpayers cursor is back in place
    // when Cornice runs the after-scrolls, which then set ranges for the right taxpayer. Swapping
    // the two would leave the panels on another record. The lambda captures by reference, so what
    // it uses must be declared above it.
    struct Fine {
        std::function<void()> f;
        ~Fine() { f(); }
    } fine{[&] {
        Elimina(temporanei);
        EseguiGestore([&] {
            if (daMostrare > 0 && soggetti.active())
                soggetti.locate(QStringLiteral("IDUNICO"), daMostrare);
        });
        if (m_finestra.cxTabSheetSOGGETTI())
            SelezionaRigaFocalizzata(m_finestra.cxTabSheetSOGGETTI()->cxGridSOGGETTI());
        barra.Nascondi();
        if (barraFinestra)
            barraFinestra->setVisible(false);
    }};

    const int totale = soggetti.recordCount();
    barra.Mostra(semplificato ? QStringLiteral("Stampa modelli F24 semplificati") : QStringLiteral("Stampa modelli F24"));
    barra.ConsentiAnnulla(true);
    if (barraFinestra) {
        // At least 1, because a QProgressBar with minimum and maximum both 0 shows a busy
        // indicator instead of a value.
        barraFinestra->setMaximum(std::max(totale, 1));
        barraFinestra->setValue(1);
        barraFinestra->setVisible(true);
    }
    int passo = 1;
    int nModCount = 1;
    int elaborati = 0;
    bool fermato = false;
    for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
        // Checked once per taxpayer, before the calculation, so a cancel never cuts a form in
        // half.
        if (barra.Annullato()) {
            fermato = true;
            break;
        }
        barra.ImpostaLavoro(NomeSoggetto(soggetti));
        barra.MostraPasso(passo, totale);
        m_finestra.CalcolaIMU2021(true);
        const QString anomalie = m_finestra.CalcolaIMU2021(false);
        if (!anomalie.isEmpty() && !ChiediConferma(DomandaAnomalie(anomalie, NomeSoggetto(soggetti)), Pulsante::No)) {
            // The run ends on the taxpayer whose anomalies were refused, ready to be corrected,
            // instead of returning to the starting one.
            daMostrare = soggetti[QStringLiteral("IDUNICO")].asLargeInt();
            fermato = true;
            break;
        }
        // One call may add no file, one or several; everything past the old size is new and
        // becomes temporary.
        const qsizetype prima = file.size();
        esegui(file, nModCount);
        for (qsizetype i = prima; i < file.size(); ++i)
            temporanei << file[i];
        ++elaborati;
        ++nModCount;
        ++passo;
        // With 3 taxpayers the bar starts at 1 and goes to 2, 3 and 3: passo reaches 4 after the
        // last one and is capped.
        if (barraFinestra)
            barraFinestra->setValue(std::min(passo, barraFinestra->maximum()));
    }
    // A stopped run yields nothing: the forms already made are still in temporanei and get deleted
    // on return.
    if (fermato || elaborati == 0)
        return;
    m_file = file;
    if (file.isEmpty())
        return;
    if (file.size() == 1) {
        // Without this the cleanup would delete the document just opened. A single form needs no
        // merge and no choice of name.
        temporanei.clear(); // the only file is the output
        ApriDocumento(file.first());
        return;
    }
    barra.ImpostaLavoro(QStringLiteral("Unione dei modelli"));
    if (barraFinestra)
        barraFinestra->setMaximum(int(file.size()));
    pdf::DocumentoPdf unione = UnisciPdf(file, [&](int fatti) {
        barra.MostraPasso(fatti, int(file.size()));
        if (barraFinestra)
            barraFinestra->setValue(fatti);
    });
    const QString nome = NomeFileDocumento(archivio, QDir(archivio.cartelle().temp).filePath(nomeUnione),
                                           QStringLiteral("PDF"), true, true);
    // Giving up the name discards the merged document, and the cleanup removes the single forms.
    if (nome == QLatin1String(OperazioneAnnullata))
        return;
    pdf::InformazioniDocumento info = InformazioniModelloF24(archivio);
    unione.impostaInformazioni(info);
    unione.salva(nome);
    AttendiFile(nome, 5000);
    // The single forms go only once the merged file has been saved; the list is then emptied so
    // that the cleanup does not try them again.
    Elimina(temporanei);
    temporanei.clear();
    ApriDocumento(nome);
}

void StampeF24::ActionStampaModelloF24AccontoGruppiExecute(int nTipo, bool lModificabile)
{
    bool beniMerce = false;
    gruppo(false, QStringLiteral("Stampare i modelli F24 per tutti i soggetti correntemente visualizzati?"),
           QStringLiteral("F24"), [&](QStringList& file, int nModCount) {
               ArgomentiModelloF24 a;
               a.nTipo = nTipo;
               a.lSilent = true;
               a.lModificabile = lModificabile;
               // The running number, from 1 and advancing per taxpayer even when no file results,
               // is passed only for editable forms; the others get 0.
               a.nModCount = lModificabile ? nModCount : 0;
               a.quotaStataleBeniMerce = &beniMerce;
               const QString f = m_entrata.ModelloF24(a);
               if (!f.isEmpty())
                   file << f;
           });
    // All the runs share one flag, so the notice appears once, after the frame has closed, and not
    // once per taxpayer.
    if (beniMerce)
        MostraInformazione(TestoQuotaStataleBeniMerce());
}

void StampeF24::ActionStampaModelloF24PredAccontoGruppiExecute(const std::vector<int>& tipi)
{
    bool beniMerce = false;
    gruppo(true, QStringLiteral("Stampare i modelli F24 semplificati per tutti i soggetti correntemente visualizzati?"),
           QStringLiteral("F24 SEMPLIFICATO"), [&](QStringList& file, int) {
               // Forms come out taxpayer by taxpayer in the order of tipi: two types and 3
               // taxpayers give up to 6 files, each taxpayer's pair together.
               for (int t : tipi) {
                   ArgomentiModelloF24Semplificato a;
                   a.nTipo = t;
                   a.lSilent = true;
                   a.quotaStataleBeniMerce = &beniMerce;
                   const QString f = m_entrata.ModelloF24Semplificato(a);
                   if (!f.isEmpty())
                       file << f;
               }
           });
    if (beniMerce)
        MostraInformazione(TestoQuotaStataleBeniMerce());
}

StampeF24* CollegaStampeF24(TMainForm& finestra, InterfacciaEntrataF24& entrata, const AzioniF24Attive& attive)
{
    // The window owns the object as its QObject parent, which is why the handlers can hold a plain
    // pointer to it.
    auto* s = new StampeF24(finestra, entrata);
    RegistroAzioni& r = finestra.azioni();
    // The position is the nTipo handed to the commands, so the order must not change. For t = 1
    // the names are ActionStampaModelloF24Saldo, its Gruppi, Editabile, GruppiEditabile and
    // Telematico forms, and ActionStampaModelloF24PredSaldo.
    const char* tipi[] = {"Acconto", "Saldo", "Unico"};
    for (int t = 0; t < 3; ++t) {
        const QString n = QString::fromLatin1(tipi[t]);
        const QString base = QStringLiteral("ActionStampaModelloF24") + n;
        if (attive.standard) {
            r.ImpostaGestore(base, [s, t] { s->ActionStampaModelloF24AccontoExecute(t, false, false); });
            r.ImpostaGestore(base + QStringLiteral("Gruppi"), [s, t] { s->ActionStampaModelloF24AccontoGruppiExecute(t, false); });
        }
        if (attive.modificabile) {
            r.ImpostaGestore(base + QStringLiteral("Editabile"), [s, t] { s->ActionStampaModelloF24AccontoExecute(t, true, false); });
            r.ImpostaGestore(base + QStringLiteral("GruppiEditabile"),
                             [s, t] { s->ActionStampaModelloF24AccontoGruppiExecute(t, true); });
        }
        if (attive.telematico)
            r.ImpostaGestore(base + QStringLiteral("Telematico"), [s, t] { s->ActionStampaModelloF24AccontoExecute(t, true, true); });
        if (attive.semplificato) {
            const QString pred = QStringLiteral("ActionStampaModelloF24Pred") + n;
            r.ImpostaGestore(pred, [s, t] { s->ActionStampaModelloF24PredAccontoExecute(t); });
            r.ImpostaGestore(pred + QStringLiteral("Gruppi"), [s, t] { s->ActionStampaModelloF24PredAccontoGruppiExecute({t}); });
        }
    }
    if (attive.semplificato)
        r.ImpostaGestore(QStringLiteral("ActionStampaModelloF24PredAccontoAndSaldoGruppi"),
                         [s] { s->ActionStampaModelloF24PredAccontoGruppiExecute({F24Acconto, F24Saldo}); });
    return s;
}

namespace {

// Ties the entry object to the window's lifetime, since StampeF24 keeps only a reference to it,
// and marks the window as already composed.
class ComposizioneF24 : public QObject {
public:
    explicit ComposizioneF24(TMainForm& finestra) : QObject(&finestra), entrata(finestra)
    {
        setObjectName(QStringLiteral("ComposizioneF24"));
    }
    EntrataF24Finestra entrata;
};

} // namespace

EntrataF24Finestra& ComponiStampeF24(TMainForm& finestra, const AzioniF24Attive& attive)
{
    // A second call returns the existing entry object and ignores attive, so the actions are bound
    // by the first call alone. The search uses dynamic_cast because the class has no Q_OBJECT,
    // which qobject_cast requires.
    for (QObject* o : finestra.children())
        if (auto* c = dynamic_cast<ComposizioneF24*>(o))
            return c->entrata;
    auto* c = new ComposizioneF24(finestra);
    CollegaStampeF24(finestra, c->entrata, attive);
    return c->entrata;
}

} // namespace vx::f24
