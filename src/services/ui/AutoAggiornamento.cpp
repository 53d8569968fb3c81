/*
 * Looks for a newer release of the program, downloads its installer and starts it. A three-page
 * dialog (welcome, check and download, finished) is driven by one forward button whose effect
 * depends on the page. The outcome travels back as a string: empty if simply closed, NOUPDATE,
 * ANNULLAOP, or the path of the installer. An object owned by the main window runs the dialog,
 * records the date of the check and closes the program once the installer has opened. The download
 * runs on the interface thread and pumps events from its progress callback, which is why flags
 * guard closing and cancelling.
 */
#include "services/ui/AutoAggiornamento.h"

#include "core/AggiornamentoProgramma.h"
#include "core/Aggiornamenti.h"
#include "core/Archivio.h"
#include "core/Avvio.h"
#include "core/Documenti.h"
#include "core/Navigazione.h"
#include "core/ui/Azioni.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "core/ui/MainForm.h"
#include "platform/Orologio.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "services/AutoUpdateProduttore.h"
#include "services/ServerProduttore.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTime>
#include <QVBoxLayout>

namespace vx::services {

namespace {

// These captions are also state: cxButtonANNULLAClick compares the button's text with Fine and
// Chiudi to decide what a click means, so a caption set to any other string changes the behaviour.
const QString Fine = QStringLiteral("Fine");
const QString Chiudi = QStringLiteral("Chiudi");
const QString Annulla = QStringLiteral("Annulla");

QLabel* Etichetta(QWidget* parent, const QString& testo = {})
{
    auto* l = new QLabel(TestoFormattato(testo), parent);
    l->setWordWrap(true);
    // The text is already escaped, so the format is fixed to rich text; automatic detection could
    // show the escape sequences literally.
    l->setTextFormat(Qt::RichText);
    return l;
}

// Every later change of a label goes through here, so that text from the server or settings is
// escaped like the fixed text.
void Imposta(QLabel* l, const QString& testo)
{
    l->setText(TestoFormattato(testo));
}

// Whole kilobytes, rounded down: 1535 bytes count as 1 and 1000 as 0.
QString Kb(qint64 byte)
{
    return Formati::intero(byte / 1024, true);
}

} // namespace

// Turns the small [B] notation into rich text. Escaping has to come first: done last, it would
// also escape the tags inserted here, and left out, a less-than sign in a server string could be
// taken for markup.
QString TestoFormattato(const QString& testo)
{
    QString t = testo.toHtmlEscaped();
    t.replace(QStringLiteral("[B]"), QStringLiteral("<b>"));
    t.replace(QStringLiteral("[/B]"), QStringLiteral("</b>"));
    t.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    return t;
}

TAutoUpdateForm::TAutoUpdateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AutoUpdateForm"));
    setWindowTitle(QStringLiteral("Auto aggiornamento"));
    PageControlAUTOUPD = new QStackedWidget(this);

    // The page order matters, since the rest of the class uses the plain indexes 0, 1 and 2.
    auto* p1 = new QWidget;
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(Etichetta(p1, QStringLiteral("[B]Benvenuti nella funzione di auto aggiornamento[/B]")));
    l1->addWidget(Etichetta(p1, QStringLiteral("La funzione di auto-aggiornamento utilizzerà la connessione ad internet per "
                                               "verificare la disponibilità di eventuali service pack.")));
    l1->addWidget(Etichetta(p1, QStringLiteral("Premere [B]Avanti[/B] per visualizzare gli aggiornamenti disponibili e le novità.")));
    cxLabelHINT1 = Etichetta(p1);
    l1->addWidget(cxLabelHINT1);
    l1->addStretch();
    PageControlAUTOUPD->addWidget(p1);

    auto* p2 = new QWidget;
    auto* l2 = new QVBoxLayout(p2);
    cxLabel1 = Etichetta(p2);
    cxLabel2 = Etichetta(p2);
    cxLabelHINT2 = Etichetta(p2);
    cxLabelHINT3 = Etichetta(p2);
    l2->addWidget(cxLabel1);
    l2->addWidget(cxLabel2);
    l2->addWidget(cxLabelHINT2);
    l2->addWidget(cxLabelHINT3);
    cxGroupBoxSTATODOWNLOAD = new QGroupBox(QStringLiteral("Stato download"), p2);
    auto* lg = new QVBoxLayout(cxGroupBoxSTATODOWNLOAD);
    cxProgressBarDOWNLOAD = new QProgressBar(cxGroupBoxSTATODOWNLOAD);
    cxLabelSTATODOWNLOAD = Etichetta(cxGroupBoxSTATODOWNLOAD);
    lg->addWidget(cxProgressBarDOWNLOAD);
    lg->addWidget(cxLabelSTATODOWNLOAD);
    // Shown only when Scarica begins.
    cxGroupBoxSTATODOWNLOAD->hide();
    l2->addWidget(cxGroupBoxSTATODOWNLOAD);
    l2->addStretch();
    PageControlAUTOUPD->addWidget(p2);

    auto* p3 = new QWidget;
    auto* l3 = new QVBoxLayout(p3);
    cxLabelFINE1 = Etichetta(p3, QStringLiteral("[B]Congratulazioni il download dell'aggiornamento è andato a buon fine.[/B]"));
    cxLabelFILESALVATO = Etichetta(p3);
    cxLabelFINE2 = Etichetta(p3, QStringLiteral("Premere [B]Avanti[/B] per installare subito il service pack (il programma verrà chiuso)."));
    cxLabelFINE3 = Etichetta(p3, QStringLiteral("Premere [B]Annulla[/B] per installare manualmente il service pack."));
    l3->addWidget(cxLabelFINE1);
    l3->addWidget(cxLabelFILESALVATO);
    l3->addWidget(cxLabelFINE2);
    l3->addWidget(cxLabelFINE3);
    l3->addStretch();
    PageControlAUTOUPD->addWidget(p3);

    cxButtonNOVITA = new QPushButton(QStringLiteral("Novità"), this);
    // Appears only when CheckUpdate finds a free update.
    cxButtonNOVITA->hide();
    cxButtonDOWNLOAD = new QPushButton(QStringLiteral("Avanti >>"), this);
    cxButtonANNULLA = new QPushButton(Annulla, this);
    auto* lb = new QHBoxLayout;
    lb->addWidget(cxButtonNOVITA);
    lb->addStretch();
    lb->addWidget(cxButtonDOWNLOAD);
    lb->addWidget(cxButtonANNULLA);
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControlAUTOUPD, 1);
    l->addLayout(lb);

    Collega(cxButtonDOWNLOAD, &QPushButton::clicked, this, &TAutoUpdateForm::cxButtonDOWNLOADClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TAutoUpdateForm::cxButtonANNULLAClick);
    Collega(cxButtonNOVITA, &QPushButton::clicked, this, &TAutoUpdateForm::cxButtonNOVITAClick);
}

// Runs after EseguiAutoUpdate has copied cResult. The name is empty unless Scarica was entered, so
// a cancel before the download has nothing to delete.
TAutoUpdateForm::~TAutoUpdateForm()
{
    // a cancelled download leaves nothing behind
    if (cResult == QStringLiteral("ANNULLAOP") && !cFileName.isEmpty() && QFile::exists(cFileName))
        QFile::remove(cFileName);
}

void TAutoUpdateForm::FormShow()
{
    PageControlAUTOUPD->setCurrentIndex(0);
    // lAuto is assigned after construction, so the hint that depends on it can only be chosen when
    // the dialog is first shown.
    Imposta(cxLabelHINT1, lAuto ? QStringLiteral("E' possibile disabilitare questa funzione tramite il menù Strumenti | "
                                                 "Impostazioni generali ...")
                                : QString());
    lDownloadInCorso = false;
}

void TAutoUpdateForm::showEvent(QShowEvent* e)
{
    // Without this guard, restoring a minimised window would go back to page 0 and clear
    // lDownloadInCorso in the middle of a download.
    if (!m_mostrato) {
        m_mostrato = true;
        FormShow();
    }
    QDialog::showEvent(e);
}

void TAutoUpdateForm::closeEvent(QCloseEvent* e)
{
    // the window's close box acts as the cancel button
    if (lDownloadInCorso) {
        // The close is refused first and the question asked afterwards. If the user confirms,
        // cxButtonANNULLAClick closes the dialog itself with reject(); if not, the download
        // continues.
        e->ignore();
        EseguiGestore([this] { cxButtonANNULLAClick(); });
        return;
    }
    QDialog::closeEvent(e);
}

// Asks the server what is available and sets page 1 to one of four states: no connection, nothing
// new, paid upgrade or free update. Only the last enables the forward button again, so Scarica
// cannot be reached from the others.
void TAutoUpdateForm::CheckUpdate()
{
    Clessidra clessidra;
    Imposta(cxLabel1, QStringLiteral("Connessione in corso"));
    // Painted at once, because the server is contacted within this same handler, before normal
    // paint events get their turn.
    repaint();
    cLink.clear();
    cVersioneSito.clear();
    // Shared by the three ways the check can fail. The Chiudi caption makes the next click on that
    // button end with NOUPDATE and no question about a download.
    auto nonDisponibile = [this] {
        Imposta(cxLabel1, QStringLiteral("Connessione non disponibile"));
        Imposta(cxLabel2, QStringLiteral("Impossibile stabilire il collegamento al sito"));
        cxButtonANNULLA->setText(Chiudi);
        cxButtonDOWNLOAD->setEnabled(false);
    };
    if (!server || !server->Raggiungibile()) {
        nonDisponibile();
        return;
    }
    Imposta(cxLabel1, QStringLiteral("Connessione disponibile, collegamento al database in corso"));
    try {
        m_controllo = ControllaAggiornamento(*server);
    } catch (const ErroreRispostaServer&) {
        // A bad answer from the server is shown as a missing connection and ends here, while other
        // exceptions set the same page but are passed on to the caller.
        nonDisponibile();
        return;
    } catch (...) {
        nonDisponibile();
        throw;
    }
    cLink = m_controllo.server.link;
    cVersioneSito = m_controllo.server.versione;
    switch (m_controllo.tipo) {
    case TipoAggiornamento::Nessuno:
        Imposta(cxLabel1, QStringLiteral("Nessun aggiornamento attualmente disponibile"));
        cxButtonDOWNLOAD->setEnabled(false);
        cxButtonANNULLA->setText(Fine);
        break;
    case TipoAggiornamento::APagamento:
        Imposta(cxLabel1, QStringLiteral("E' disponibile un aggiornamento a pagamento alla v. ") + cVersioneSito);
        // The paid case has nothing to download; the user gets the contact details from the
        // settings instead.
        cxButtonDOWNLOAD->hide();
        cxButtonANNULLA->setText(Chiudi);
        Imposta(cxLabelHINT2, QStringLiteral("Contattare Corvane per conoscere le modalità di upgrade"));
        Imposta(cxLabelHINT3, cContatti);
        break;
    case TipoAggiornamento::Gratuito:
        Imposta(cxLabel1, QStringLiteral("E' disponibile un aggiornamento gratuito alla versione ") + cVersioneSito);
        // A negative size is shown as 0 Kb.
        Imposta(cxLabel2, QStringLiteral("Dimensione del file: ") + Kb(std::max<qint64>(m_controllo.dimensione, 0)) +
                              QStringLiteral(" Kb."));
        // cxButtonDOWNLOADClick disabled the button before the check; the next click, now on page
        // 1, starts the download.
        cxButtonDOWNLOAD->setEnabled(true);
        cxButtonNOVITA->show();
        Imposta(cxLabelHINT2, QStringLiteral("Premere [B]Avanti[/B] per iniziare il download degli aggiornamenti disponibili."));
        Imposta(cxLabelHINT3, QStringLiteral("Premere [B]Novità[/B] per visualizzare le migliorie introdotte."));
        break;
    }
}

void TAutoUpdateForm::MostraStato(qint64 fatti, qint64 totale, qint64 restantiMs)
{
    // QTime wraps at midnight, so the remaining time is held within one day. An estimate of
    // 90,000,000 ms, which is 25 hours, shows as 23:59:59 and not as 01:00:00.
    const QString tempo = QTime(0, 0).addMSecs(int(std::clamp<qint64>(restantiMs, 0, 86399999))).toString(QStringLiteral("hh:mm:ss"));
    Imposta(cxLabelSTATODOWNLOAD, QStringLiteral("Download in corso (") + Kb(fatti) + QStringLiteral(" Kb. di ") + Kb(totale) +
                                      QStringLiteral(" Kb.) - ") + tempo + QStringLiteral(" al termine"));
}

// Called during the transfer; returning false asks for it to stop. Outside a download it does
// nothing and lets the caller go on.
bool TAutoUpdateForm::Progresso(qint64 fatti, qint64 totale)
{
    if (!lDownloadInCorso)
        return true;
    if (totale > 0) {
        cxProgressBarDOWNLOAD->setMaximum(int(std::min<qint64>(totale, INT_MAX)));
        cxProgressBarDOWNLOAD->setValue(int(std::min<qint64>(fatti, INT_MAX)));
        const qint64 trascorsi = dTime.msecsTo(QDateTime::currentDateTime());
        // Assumes the average speed so far will hold: after 10,000 ms with 25 of 100 bytes done,
        // the whole takes 40,000 ms and 30,000 remain. With nothing done yet the result is 0,
        // which avoids a division by zero.
        const qint64 restanti = fatti > 0 ? qint64(double(trascorsi) * (double(totale) / double(fatti))) - trascorsi : 0;
        MostraStato(fatti, totale, restanti);
    }
    QCoreApplication::processEvents(); // the cancel button works during the download
    // Read after the events have run, because the click that sets ANNULLAOP is handled inside
    // processEvents.
    return cResult != QStringLiteral("ANNULLAOP");
}

// Needs a free update found by CheckUpdate, since it uses the server, m_controllo and
// cVersioneSito without testing them.
void TAutoUpdateForm::Scarica()
{
    lDownloadInCorso = true;
    cxGroupBoxSTATODOWNLOAD->show();
    // Both buttons are disabled because events keep being handled during the transfer, and a
    // second click would start another download inside this one.
    cxButtonDOWNLOAD->setEnabled(false);
    cxButtonNOVITA->setEnabled(false);
    // Set before the transfer starts, so that the destructor knows which file to remove after a
    // cancel; the path returned by the download replaces it.
    cFileName = NomeFileInstaller(cCartellaDownload, cVersioneSito);
    dTime = QDateTime::currentDateTime();
    cxProgressBarDOWNLOAD->setValue(0);
    try {
        cFileName = ScaricaAggiornamento(*server, m_controllo, cCartellaDownload, cChiavePubblica,
                                         [this](qint64 f, qint64 t) { return Progresso(f, t); });
    } catch (const ErroreAnnullato&) {
        // The user cancelled: cxButtonANNULLAClick has already set the result and closed the
        // dialog, so there is nothing to report.
        lDownloadInCorso = false;
        return;
    } catch (...) {
        lDownloadInCorso = false;
        // After any other failure the button ends the dialog with NOUPDATE and no longer asks
        // whether to cancel a download that has stopped.
        cxButtonANNULLA->setText(Chiudi);
        throw;
    }
    // Cleared before the last page appears, so that the close box works normally again.
    lDownloadInCorso = false;
    const qint64 totale = QFileInfo(cFileName).size();
    cxProgressBarDOWNLOAD->setMaximum(100);
    cxProgressBarDOWNLOAD->setValue(100);
    MostraStato(totale, totale, 0);
    // Lower case is for display only; cFileName keeps its real case for opening the file.
    Imposta(cxLabelFILESALVATO, QStringLiteral("Il file è stato salvato in: ") + cFileName.toLower());
    cxButtonDOWNLOAD->setEnabled(true);
    PageControlAUTOUPD->setCurrentIndex(2);
}

void TAutoUpdateForm::cxButtonDOWNLOADClick()
{
    switch (PageControlAUTOUPD->currentIndex()) {
    case 0:
        // Stays disabled while the check runs and afterwards, unless a free update is found.
        cxButtonDOWNLOAD->setEnabled(false);
        PageControlAUTOUPD->setCurrentIndex(1);
        repaint();
        CheckUpdate();
        break;
    case 1:
        Scarica();
        break;
    default:
        // the signature was checked when the download ended
        if (QFile::exists(cFileName))
            cResult = cFileName;
        // If the file has gone in the meantime cResult stays empty, and the caller treats that
        // like a dialog simply closed.
        accept();
        break;
    }
}

// Has three meanings: closing after a finished or failed check, leaving the first or last page,
// and cancelling on page 1.
void TAutoUpdateForm::cxButtonANNULLAClick()
{
    const QString c = cxButtonANNULLA->text();
    if (c == Fine || c == Chiudi) {
        cResult = QStringLiteral("NOUPDATE");
        reject();
        return;
    }
    // On pages 0 and 2 cResult stays empty. On the last page the installer therefore remains on
    // disk for a manual installation.
    if (PageControlAUTOUPD->currentIndex() != 1) {
        reject();
        return;
    }
    if (ConfermaOkAnnulla(QStringLiteral("Annullare il download del service pack?"), Pulsante::Annulla)) {
        // Serves two readers: Progresso returns false on seeing it, and the destructor deletes the
        // file.
        cResult = QStringLiteral("ANNULLAOP");
        reject();
    }
}

void TAutoUpdateForm::cxButtonNOVITAClick()
{
    if (apriNovita)
        apriNovita();
}

// Runs the dialog modally and copies the outcome before the form is destroyed. The form keeps a
// pointer to server, which must live until this returns.
void EseguiAutoUpdate(bool lAuto, QString& cResult, InterfacciaServerAggiornamento& server, const QString& cartellaDownload,
                      const QByteArray& chiavePubblica, const QString& contatti, std::function<void()> apriNovita,
                      QWidget* parent)
{
    TAutoUpdateForm f(parent);
    f.lAuto = lAuto;
    f.server = &server;
    f.cCartellaDownload = cartellaDownload;
    f.cChiavePubblica = chiavePubblica;
    f.cContatti = contatti;
    f.apriNovita = std::move(apriNovita);
    f.cResult.clear();
    f.exec();
    cResult = f.cResult;
}

QString CartellaAggiornamentiUtente()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/aggiornamenti");
}

namespace {

// The wizard on the server, key and pages of the window's settings.
class AggiornamentoProgrammaFinestra : public QObject, public InterfacciaAggiornamentoProgramma {
public:
    explicit AggiornamentoProgrammaFinestra(TMainForm& finestra) : QObject(&finestra), m_finestra(finestra)
    {
        // Registers this object as the program-wide updater; the window is its QObject parent and
        // deletes it.
        ImpostaAggiornamentoProgramma(this);
    }
    ~AggiornamentoProgrammaFinestra() override
    {
        // Unregisters only if still current, so another updater installed later is not removed by
        // mistake.
        if (&AggiornamentoProgrammaCorrente() == this)
            ImpostaAggiornamentoProgramma(nullptr);
    }

    void EseguiAutoUpdate(bool lAuto, QString& cResult) override
    {
        const Impostazioni& imp = m_finestra.avvio().impostazioni();
        ServerProduttore server(IndirizziServerProduttore::DaImpostazioni(imp));
        ServerAggiornamentoProduttore aggiornamento(server);
        QByteArray chiave;
        // The setting holds a path, not the key itself; the file is read again on each run.
        QFile f(imp.installazione(QString::fromLatin1(ImpostazioneChiaveAggiornamenti)));
        if (!f.fileName().isEmpty() && f.open(QIODevice::ReadOnly))
            chiave = f.readAll();
        const QString novita = imp.installazione(QString::fromLatin1(ImpostazionePaginaUltimeNovita));
        QString contatti = imp.installazione(QString::fromLatin1(ImpostazioneContattiProduttore));
        // A settings value sits on one line, so a typed backslash and n stand for a line break.
        // TestoFormattato later turns the real break into one on screen.
        contatti.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // The qualifier reaches the free function; unqualified, the name would find this member.
        services::EseguiAutoUpdate(lAuto, cResult, aggiornamento, CartellaAggiornamentiUtente(), chiave, contatti,
                                   [novita] { ApriPaginaWeb(novita); }, &m_finestra);
    }

    // "Ricerca aggiornamenti su internet ...": the rates first (their errors ignored),
    // then the program; a downloaded installer is started and the program ends.
    void Ricerca()
    {
        const Archivio& archivio = m_finestra.avvio().archivio();
        try {
            // Local to the try block, so this table object is gone before the dialog runs and the
            // same table is opened again below. The date is written only when the rates were
            // updated.
            db::Table autoupdate;
            archivio.apri(autoupdate, Cartella::Sistema, QStringLiteral("AUTOUPDATE"));
            const QDateTime ultimo = autoupdate.fieldByName(QStringLiteral("LASTUPDATEALI")).asDateTime();
            if (AggiornamentoAliquoteCorrente().EseguiAutoUpdateAliquote(archivio, false, QString(), ultimo)) {
                autoupdate.edit();
                autoupdate.fieldByName(QStringLiteral("LASTUPDATEALI")) = OrologioCorrente().adesso();
                autoupdate.post();
            }
        } catch (...) {
        }
        QString cResult;
        EseguiAutoUpdate(false, cResult);
        // An empty result means the dialog was left without an outcome, so the date is not
        // recorded. NOUPDATE and ANNULLAOP are not empty and do record it.
        if (cResult.isEmpty())
            return;
        db::Table autoupdate;
        archivio.apri(autoupdate, Cartella::Sistema, QStringLiteral("AUTOUPDATE"));
        autoupdate.edit();
        autoupdate.fieldByName(QStringLiteral("LASTUPDATE")) = OrologioCorrente().oggi();
        autoupdate.post();
        // The file test tells an installer path from the two fixed words. The program closes only
        // if the installer could be opened.
        if (QFileInfo(cResult).isFile() && ApriDocumento(cResult))
            m_finestra.close();
    }

private:
    TMainForm& m_finestra;
};

} // namespace

// May be called more than once for a window: the named child marks the work as done, and later
// calls return without registering a second object.
void CollegaAggiornamentoProgramma(TMainForm& finestra)
{
    const QString nome = QStringLiteral("AggiornamentoProgramma");
    if (finestra.findChild<QObject*>(nome, Qt::FindDirectChildrenOnly))
        return;
    auto* a = new AggiornamentoProgrammaFinestra(finestra);
    a->setObjectName(nome);
    finestra.azioni().ImpostaGestore(QStringLiteral("btnRicercaAggiornamentiInternet"), [a] { a->Ricerca(); });
}

} // namespace vx::services
