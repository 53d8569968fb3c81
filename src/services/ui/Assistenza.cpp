/*
 * Collects a support request through a four-page wizard and posts it to the server, or starts a
 * configured remote-assistance program. Control enters from two toolbar actions; both paths pass
 * through the same consent dialog, which shows different boxes for each case. The wizard moves
 * between pages with one forward button whose caption and effect depend on the current page, and
 * the login must succeed before a description or files can be entered. On sending, consent comes
 * first, then the attachments are zipped and measured, the text is assembled and the ticket is
 * posted. When the post fails, an e-mail is offered and the wizard stays open for another try.
 */
#include "services/ui/Assistenza.h"

#include "core/Archivio.h"
#include "core/Avvio.h"
#include "core/InfoSistema.h"
#include "core/Navigazione.h"
#include "core/ui/Azioni.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "core/ui/MainForm.h"
#include "platform/Messaggi.h"
#include "platform/Orologio.h"
#include "platform/Settings.h"
#include "platform/Table.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace vx::services {

namespace {

// A QCheckBox does not wrap its caption, so the long declaration goes into a word-wrapped label
// beside an empty box. The parent must already have a QVBoxLayout, because its layout is cast to
// that type without a check.
QCheckBox* Casella(QWidget* parent, const QString& testo)
{
    auto* c = new QCheckBox(parent);
    auto* l = new QLabel(testo, parent);
    l->setWordWrap(true);
    // The buddy link is how the consent dialog later finds which label belongs to which box, so
    // that both are shown or hidden together.
    l->setBuddy(c);
    c->setToolTip(testo);
    c->setText(QString());
    // The box has no caption of its own, so screen readers get the declaration from here.
    c->setAccessibleName(testo);
    auto* riga = new QHBoxLayout;
    riga->addWidget(c, 0, Qt::AlignTop);
    riga->addWidget(l, 1);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(riga);
    c->setProperty("testo", testo);
    return c;
}

// Takes the place of the attachment list while that list is empty; the Ctrl+Ins it mentions is the
// shortcut set on cxButtonADD.
const QString TestoFile = QStringLiteral(
    "Trascinare i file qui per allegarli al ticket. E' anche possibile aggiungere file usando la funzione Aggiungi "
    "(Ctrl+Ins) associata al tasto destro del mouse, oppure il relativo pulsante della toolbar");

} // namespace

// ---- Consent ----

TConsensoTicketForm::TConsensoTicketForm(bool teamViewer, QWidget* parent) : QDialog(parent), lTeamViewer(teamViewer)
{
    setObjectName(QStringLiteral("ConsensoTicketForm"));
    setWindowTitle(QStringLiteral("Consenso al trattamento dati"));
    auto* l = new QVBoxLayout(this);
    // Both wordings are built whatever the mode, in one column; the loops below then hide the
    // boxes that do not apply, so each of the five pointers is valid in either mode.
    TCK1 = Casella(this, QStringLiteral("Dichiaro di essere stato autorizzato dall'interessato alla trasmissione dei suoi dati personali a "
                                        "Corvane, in qualità di responsabile del trattamento, per le finalità di assistenza tecnica."));
    TCK2 = Casella(this, QStringLiteral("Dichiaro di aver letto le condizioni del conferimento dell'incarico a Corvane quale responsabile del "
                                        "trattamento, che confermo e sottoscrivo telematicamente e, pertanto, nomino Corvane responsabile "
                                        "del trattamento, autorizzandolo espressamente al trattamento dei dati personali contenuti nella "
                                        "documentazione trasmessa."));
    TVW1 = Casella(this, QStringLiteral("Dichiaro di autorizzare Corvane all'accesso in remoto sul mio PC, nonché a visionare ed "
                                        "eventualmente acquisire i documenti ivi contenuti, anche comprensivi di dati personali di terzi "
                                        "interessati, qualora necessario per l'espletamento del servizio di assistenza tecnica."));
    TVW2 = Casella(this, QStringLiteral("Dichiaro di essere stato autorizzato dall'interessato alla condivisione/trasmissione dei suoi dati "
                                        "personali a Corvane, in qualità di responsabile del trattamento, per le finalità di assistenza "
                                        "tecnica."));
    TVW3 = Casella(this, QStringLiteral("Dichiaro di aver letto le condizioni del conferimento dell'incarico a Corvane quale responsabile del "
                                        "trattamento, che confermo e sottoscrivo telematicamente e, pertanto, nomino Corvane responsabile "
                                        "del trattamento, autorizzandola espressamente al trattamento dei dati personali contenuti nella "
                                        "documentazione acquisita."));
    // the labels follow their boxes
    for (QLabel* et : findChildren<QLabel*>())
        if (auto* c = qobject_cast<QCheckBox*>(et->buddy()))
            et->setVisible(lTeamViewer ? (c == TVW1 || c == TVW2 || c == TVW3) : (c == TCK1 || c == TCK2));
    for (QCheckBox* c : {TCK1, TCK2})
        c->setVisible(!lTeamViewer);
    for (QCheckBox* c : {TVW1, TVW2, TVW3})
        c->setVisible(lTeamViewer);

    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonCONDIZIONI = new QPushButton(QStringLiteral("Visualizza condizioni"), this);
    auto* lb = new QHBoxLayout;
    lb->addWidget(cxButtonCONDIZIONI);
    lb->addStretch();
    lb->addWidget(cxButtonOK);
    lb->addWidget(cxButtonANNULLA);
    l->addLayout(lb);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TConsensoTicketForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, [this] { reject(); });
    Collega(cxButtonCONDIZIONI, &QPushButton::clicked, this, [this] {
        if (!cPaginaCondizioni.isEmpty())
            ApriPaginaWeb(cPaginaCondizioni);
    });
}

// Looks only at the boxes of the wording in use. With lTeamViewer false, TCK1 and TCK2 decide and
// the three hidden TVW boxes are ignored. If one needed box is unticked the dialog explains and
// stays open.
void TConsensoTicketForm::cxButtonOKClick()
{
    const bool dato = lTeamViewer ? (TVW1->isChecked() && TVW2->isChecked() && TVW3->isChecked())
                                  : (TCK1->isChecked() && TCK2->isChecked());
    if (!dato) {
        MostraInformazione(QStringLiteral("Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati"));
        return;
    }
    // EseguiConsensoTicket reads this field and not the dialog's return code, so it has to be set
    // before accept() ends the modal loop.
    lResult = true;
    accept();
}

// Runs the dialog modally. Annulla, Esc and the close box all leave lResult at its initial false,
// so anything but a complete OK counts as a refusal.
bool EseguiConsensoTicket(bool lTeamViewer, const QString& paginaCondizioni, QWidget* parent)
{
    TConsensoTicketForm f(lTeamViewer, parent);
    f.cPaginaCondizioni = paginaCondizioni;
    f.exec();
    return f.lResult;
}

// ---- Ticket wizard ----

TAssistenzaForm::TAssistenzaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AssistenzaForm"));
    setWindowTitle(QStringLiteral("Creazione ticket di assistenza tecnica"));
    // The whole dialog takes drops, not just the list; dragEnterEvent narrows this to the
    // attachments page.
    setAcceptDrops(true);
    cxLabelTITOLO = new QLabel(this);
    cxLabelDESCRIZIONE = new QLabel(this);
    cxLabelDESCRIZIONE->setWordWrap(true);
    dxWizardControl1 = new QStackedWidget(this);

    // The pages are added in the order of the PaginaTicket enum, because VaiA uses the enum value
    // directly as the stack index. A new page needs the same position in both, and in the titles
    // of VaiA too.
    auto* p1 = new QWidget;
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(new QLabel(QStringLiteral("Connessione in corso..."), p1));
    l1->addStretch();
    dxWizardControl1->addWidget(p1);

    auto* p2 = new QWidget;
    auto* l2 = new QFormLayout(p2);
    cxTextEditEMAIL = new QLineEdit(p2);
    cxTextEditPASSWORD = new QLineEdit(p2);
    cxTextEditPASSWORD->setEchoMode(QLineEdit::Password);
    l2->addRow(QStringLiteral("Email:"), cxTextEditEMAIL);
    l2->addRow(QStringLiteral("Password:"), cxTextEditPASSWORD);
    dxWizardControl1->addWidget(p2);

    auto* p3 = new QWidget;
    auto* l3 = new QVBoxLayout(p3);
    cxMemoPROBLEMA = new QPlainTextEdit(p3);
    cxTextEditEMAILCONTATTO = new QLineEdit(p3);
    l3->addWidget(cxMemoPROBLEMA, 1);
    auto* lc = new QFormLayout;
    lc->addRow(QStringLiteral("e-mail di contatto:"), cxTextEditEMAILCONTATTO);
    l3->addLayout(lc);
    dxWizardControl1->addWidget(p3);

    auto* p4 = new QWidget;
    auto* l4 = new QVBoxLayout(p4);
    auto* lt = new QHBoxLayout;
    cxButtonADD = new QPushButton(QStringLiteral("Aggiungi"), p4);
    cxButtonDEL = new QPushButton(QStringLiteral("Elimina"), p4);
    cxButtonADD->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    cxButtonDEL->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    lt->addWidget(cxButtonADD);
    lt->addWidget(cxButtonDEL);
    lt->addStretch();
    l4->addLayout(lt);
    cxGridALLEGATI = new QListWidget(p4);
    // Extended selection lets cxButtonDELClick remove several files at once.
    cxGridALLEGATI->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The hint and the list share the same space with equal stretch; AggiornaAllegati keeps
    // exactly one of them visible.
    cxLabelNESSUNFILE = new QLabel(TestoFile, p4);
    cxLabelNESSUNFILE->setWordWrap(true);
    l4->addWidget(cxGridALLEGATI, 1);
    l4->addWidget(cxLabelNESSUNFILE, 1);
    cxLabelINVIO = new QLabel(QStringLiteral("Creazione ticket in corso:"), p4);
    cxProgressBarINVIO = new QProgressBar(p4);
    // Progress stays out of sight until InviaTicket starts to post, and is hidden again if the
    // post fails.
    cxLabelINVIO->hide();
    cxProgressBarINVIO->hide();
    l4->addWidget(cxLabelINVIO);
    l4->addWidget(cxProgressBarINVIO);
    dxWizardControl1->addWidget(p4);

    cxButtonINDIETRO = new QPushButton(QStringLiteral("&Indietro"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("&Annulla"), this);
    cxButtonINVIA = new QPushButton(QStringLiteral("&Invia"), this);
    // This one button carries the wizard forward: its caption goes from Connetti to Login to
    // Avanti as the pages advance, while cxButtonAVANTIClick decides by page and not by caption.
    cxButtonAVANTI = new QPushButton(QStringLiteral("&Connetti"), this);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(cxButtonINDIETRO);
    lb->addWidget(cxButtonAVANTI);
    lb->addWidget(cxButtonINVIA);
    lb->addWidget(cxButtonANNULLA);
    auto* l = new QVBoxLayout(this);
    l->addWidget(cxLabelTITOLO);
    l->addWidget(cxLabelDESCRIZIONE);
    l->addWidget(dxWizardControl1, 1);
    l->addLayout(lb);

    Collega(cxButtonAVANTI, &QPushButton::clicked, this, &TAssistenzaForm::cxButtonAVANTIClick);
    Collega(cxButtonINDIETRO, &QPushButton::clicked, this, &TAssistenzaForm::cxButtonINDIETROClick);
    Collega(cxButtonINVIA, &QPushButton::clicked, this, &TAssistenzaForm::cxButtonINVIAClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, [this] { reject(); });
    Collega(cxButtonADD, &QPushButton::clicked, this, &TAssistenzaForm::cxButtonADDClick);
    Collega(cxButtonDEL, &QPushButton::clicked, this, &TAssistenzaForm::cxButtonDELClick);

    // Default hooks, which a caller may replace after construction. A cancelled file dialog
    // returns an empty list, which adds nothing.
    scegliFile = [](QWidget* p) {
        return QFileDialog::getOpenFileNames(p, QString(), QString(), QStringLiteral("Tutti i file(*)"));
    };
    apriIndirizzo = [](const QUrl& u) { QDesktopServices::openUrl(u); };
    // Must come after every widget is created, since VaiA writes to the labels and buttons and
    // AggiornaAllegati to the list and its hint.
    VaiA(CONNESSIONE);
    AggiornaAllegati();
}

TAssistenzaForm::~TAssistenzaForm() = default;

// Shows a page and sets the title, description and buttons to suit it. The argument must be a
// PaginaTicket value, 0 to 3, as it indexes the titles unchecked. It leaves the caption of the
// forward button and the state of cxButtonINDIETRO to its callers.
void TAssistenzaForm::VaiA(int pagina)
{
    static const char* titoli[] = {"Connessione", "Accesso al sito", "Descrizione assistenza", "Allega file"};
    dxWizardControl1->setCurrentIndex(pagina);
    cxLabelTITOLO->setText(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(titoli[pagina])));
    switch (pagina) {
    case CONNESSIONE:
        cxLabelDESCRIZIONE->setText(QStringLiteral("Connessione al sito in corso. In caso di mancata connessione premere il pulsante Connetti"));
        break;
    case LOGIN:
        // cSito is read when the page opens, so it has to be assigned before the dialog runs.
        cxLabelDESCRIZIONE->setText(QStringLiteral("Indicare i dati di accesso al sito ") + cSito + QStringLiteral(" e premere Login"));
        break;
    case TESTO:
        cxLabelDESCRIZIONE->setText(QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato"));
        cxMemoPROBLEMA->setFocus();
        break;
    default:
        cxLabelDESCRIZIONE->setText(QStringLiteral("Qualora lo si ritenga necessario, allegare uno o più file che possano essere "
                                                   "d'aiuto per la risoluzione del problema"));
        break;
    }
    // Forward and send exclude each other: the attachments page is the last, so there Avanti
    // disappears and Invia becomes usable.
    cxButtonAVANTI->setVisible(pagina != FILE);
    cxButtonINVIA->setEnabled(pagina == FILE);
}

// Show events come again, for instance when a minimised window is restored; m_avviato limits the
// cleanup and the start to the first one.
void TAssistenzaForm::showEvent(QShowEvent* e)
{
    if (!m_avviato) {
        m_avviato = true;
        // what an earlier run left in TempPath
        QDir temp(cCartellaTemp);
        // An empty path makes QDir mean the current directory, so without this test matching
        // archives would be deleted from wherever the program happens to run.
        if (!cCartellaTemp.isEmpty())
            for (const QString& f : temp.entryList({QStringLiteral("TICKET*.ZIP")}, QDir::Files))
                temp.remove(f);
        // The forward button waits while the timer runs and AvviaAssistenza enables it again. The
        // half-second delay lets the window appear first, and with the dialog as context the call
        // is dropped if the dialog is destroyed earlier.
        cxButtonAVANTI->setEnabled(false);
        QTimer::singleShot(500, this, [this] { EseguiGestore([this] { AvviaAssistenza(); }); });
    }
    QDialog::showEvent(e);
}

// Reached from the timer or from the forward button on the first page. The page check makes a late
// second call harmless, as it would otherwise throw the user back to the login.
void TAssistenzaForm::AvviaAssistenza()
{
    if (dxWizardControl1->currentIndex() != CONNESSIONE)
        return;
    cxButtonAVANTI->setEnabled(true);
    cxButtonAVANTI->setText(QStringLiteral("&Login"));
    VaiA(LOGIN);
    cxButtonINDIETRO->setEnabled(false);
}

// Each case checks its own page before moving on; a return leaves the user on the same page with
// the input intact.
void TAssistenzaForm::cxButtonAVANTIClick()
{
    switch (dxWizardControl1->currentIndex()) {
    case CONNESSIONE:
        AvviaAssistenza();
        break;
    case LOGIN: {
        if (!server)
            return;
        Clessidra clessidra;
        // The address is trimmed because pasted text often carries spaces, while the password goes
        // through exactly as typed.
        const EsitoLogin e = EseguiLogin(*server, cxTextEditEMAIL->text().trimmed(), cxTextEditPASSWORD->text());
        // A failed login keeps the page open. An empty message means there is nothing to show, so
        // no box appears.
        if (!e.riuscito) {
            if (!e.messaggio.isEmpty())
                MostraInformazione(e.messaggio);
            return;
        }
        // The address and code that the login accepted are kept here, and InviaTicket later puts
        // them into the ticket; editing the field afterwards would not change them.
        cEmail = cxTextEditEMAIL->text().trimmed();
        nCodiceQuentora = e.codice;
        cxTextEditPASSWORD->clear(); // not kept once used
        cxButtonAVANTI->setText(QStringLiteral("A&vanti"));
        // There is no way back to the login from the description page; Indietro is enabled only on
        // reaching the attachments.
        cxButtonINDIETRO->setEnabled(false);
        VaiA(TESTO);
        break;
    }
    case TESTO:
        // Text made only of spaces or line breaks counts as empty.
        if (cxMemoPROBLEMA->toPlainText().trimmed().isEmpty()) {
            MostraInformazione(QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato"));
            return;
        }
        cxButtonINDIETRO->setEnabled(true);
        VaiA(FILE);
        break;
    default:
        break;
    }
}

// From the attachments (3) this returns to the description (2) and then disables itself, so a
// second click cannot reach the login. The description and the file list survive, because the
// widgets are only hidden.
void TAssistenzaForm::cxButtonINDIETROClick()
{
    const int p = dxWizardControl1->currentIndex();
    if (p > LOGIN)
        VaiA(p - 1);
    cxButtonINDIETRO->setEnabled(false);
}

// The list widget is the only store of the attachments: each row's text is the full path, so
// changing what a row displays would change what gets zipped.
QStringList TAssistenzaForm::Allegati() const
{
    QStringList l;
    for (int i = 0; i < cxGridALLEGATI->count(); ++i)
        l << cxGridALLEGATI->item(i)->text();
    return l;
}

// Common entry for the file dialog and for drops. Empty strings are skipped, and a path added
// twice yields two rows.
void TAssistenzaForm::AggiungiAllegati(const QStringList& file)
{
    QFileIconProvider icone;
    for (const QString& f : file) {
        if (f.isEmpty())
            continue;
        cxGridALLEGATI->addItem(new QListWidgetItem(icone.icon(QFileInfo(f)), f));
    }
    AggiornaAllegati();
}

void TAssistenzaForm::AggiornaAllegati()
{
    const bool vuoto = cxGridALLEGATI->count() == 0;
    cxGridALLEGATI->setVisible(!vuoto);
    cxLabelNESSUNFILE->setVisible(vuoto);
}

void TAssistenzaForm::cxButtonADDClick()
{
    if (scegliFile)
        AggiungiAllegati(scegliFile(this));
}

// Removes the selected rows after a confirmation whose default answer is No.
void TAssistenzaForm::cxButtonDELClick()
{
    if (cxGridALLEGATI->count() == 0)
        return;
    // The current row supplies the name in the question; if there is none the first row does, so
    // the pointer is never null once the list is known to have rows.
    QListWidgetItem* corrente = cxGridALLEGATI->currentItem() ? cxGridALLEGATI->currentItem() : cxGridALLEGATI->item(0);
    if (!ChiediConferma(QStringLiteral("Eliminare il file ") + corrente->text() + u'?', Pulsante::No))
        return;
    // The selection decides what goes, and corrente is used only when nothing is selected. With
    // three rows, no selection and no current row, just the first is removed.
    QList<QListWidgetItem*> via = cxGridALLEGATI->selectedItems();
    if (via.isEmpty())
        via << corrente;
    // Deleting a QListWidgetItem also takes it out of its list, so no takeItem is needed. corrente
    // may be among the deleted items and must not be used after this.
    qDeleteAll(via);
    AggiornaAllegati();
}

// A drag not accepted here never becomes a drop, so files can be added only while the attachments
// page is showing.
void TAssistenzaForm::dragEnterEvent(QDragEnterEvent* e)
{
    if (dxWizardControl1->currentIndex() == FILE && (e->mimeData()->hasUrls() || e->mimeData()->hasText()))
        e->acceptProposedAction();
}

void TAssistenzaForm::dropEvent(QDropEvent* e)
{
    EseguiGestore([&] {
        QStringList file;
        if (e->mimeData()->hasUrls()) {
            // URLs win over plain text when both are offered. Web addresses are skipped, since
            // only local files can be zipped.
            for (const QUrl& u : e->mimeData()->urls())
                if (u.isLocalFile())
                    file << u.toLocalFile();
        } else {
            // Plain text is read as one path per line. Two paths each ended by a line break split
            // into three strings, and AggiungiAllegati drops the empty third one.
            file = e->mimeData()->text().split(QStringLiteral("\r\n"));
        }
        AggiungiAllegati(file);
        e->acceptProposedAction();
    });
}

// Locks or frees the buttons around a send, so that a second click cannot start another ticket and
// Annulla cannot close the dialog meanwhile.
void TAssistenzaForm::AbilitaInvio(bool si)
{
    cxButtonINDIETRO->setEnabled(si);
    cxButtonINVIA->setEnabled(si);
    cxButtonANNULLA->setEnabled(si);
}

// Consent is asked before anything is gathered or zipped, and a refusal leaves the page as it was.
// With no consenso hook set, the send goes ahead without a question.
void TAssistenzaForm::cxButtonINVIAClick()
{
    // the description, the system information and the studio's data leave the machine
    if (consenso && !consenso())
        return;
    AbilitaInvio(false);
    bool inviato = false;
    try {
        inviato = InviaTicket();
    } catch (...) {
        // The buttons come back before the error travels on; otherwise an exception would leave
        // the wizard open with no usable buttons.
        AbilitaInvio(true);
        throw;
    }
    if (inviato)
        accept();
    else
        AbilitaInvio(true);
}

// Returns true only if the server reported the ticket as sent. Every false return leaves the
// wizard on the attachments page, where cxButtonINVIAClick frees the buttons.
bool TAssistenzaForm::InviaTicket()
{
    Clessidra clessidra;
    const QString zip = NomeZipTicket(cCartellaTemp, OrologioCorrente().adesso());
    const QStringList allegati = Allegati();
    if (!allegati.isEmpty()) {
        CreaZipAllegati(allegati, zip);
        // The limit applies to the finished zip and not to the sum of the originals, so the
        // archive has to be made before it can be judged. A refused one is deleted at once and the
        // user can then remove some files.
        const qint64 dimensione = QFileInfo(zip).size();
        if (!DimensioneAllegatiAmmessa(dimensione)) {
            QFile::remove(zip);
            MostraInformazione(TestoAllegatiTroppoGrandi(dimensione));
            return false;
        }
    }
    DatiTicket t;
    t.email = cEmail;
    t.licenza = intestazione.licenza;
    t.codiceQuentora = nCodiceQuentora;
    // Gathered once and used twice: in the ticket text and, if the post fails, as the body of the
    // e-mail.
    const QString info = infoSistema ? infoSistema() : QString();
    t.problema = TestoProblema(cxMemoPROBLEMA->toPlainText(), info, DatiIntestazioneTicket(intestazione),
                               cxTextEditEMAILCONTATTO->text().trimmed());
    // An empty path stands for no attachment; zip holds a name even when no archive was created.
    t.allegato = allegati.isEmpty() ? QString() : zip;
    cxLabelINVIO->show();
    cxProgressBarINVIO->show();
    cxProgressBarINVIO->setValue(0);
    // The services:: qualifier is required, because inside this class the member InviaTicket hides
    // the free function of the same name. Without a server the outcome is simply Errore, which
    // leads to the e-mail offer.
    const EsitoInvio e = server ? services::InviaTicket(*server, t, [this](qint64 fatti, qint64 totale) {
        // Until the total is known the bar stays at zero. QProgressBar works in int, so larger
        // counts are capped: a total of 3,000,000,000 becomes 2,147,483,647. The callback returns
        // true every time, so it never asks for the transfer to stop.
        if (totale > 0) {
            cxProgressBarINVIO->setMaximum(int(std::min<qint64>(totale, INT_MAX)));
            cxProgressBarINVIO->setValue(int(std::min<qint64>(fatti, INT_MAX)));
        }
        return true;
    })
                                : EsitoInvio::Errore;
    if (e == EsitoInvio::Inviato) {
        MostraInformazione(QStringLiteral("Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà in carico la tua "
                                          "richiesta e ti risponderà nel più breve tempo possibile."));
        // Also runs when there were no attachments; QFile::remove just returns false for a file
        // that does not exist.
        QFile::remove(zip);
        return true;
    }
    cxLabelINVIO->hide();
    cxProgressBarINVIO->hide();
    // The question comes first in the condition, so the user hears of the failure even if no
    // address is configured. The link then opens only after a yes, with a hook and an address
    // present.
    if (ChiediConferma(QStringLiteral("Errore in fase di creazione del ticket. La richiesta di assistenza NON è stata inviata.\r\n\r\n"
                                      "Si desidera inviare una e-mail all'assistenza tecnica (") +
                           cEmailAssistenza + QStringLiteral(")?"),
                       Pulsante::No) &&
        apriIndirizzo && !cEmailAssistenza.isEmpty()) {
        QString corpo = info;
        // All breaks are reduced to LF first and then widened to CRLF. Replacing LF directly would
        // turn an existing CRLF into CR CR LF.
        corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        corpo.replace(QStringLiteral("\n"), QStringLiteral("\r\n")); // %0D%0A in the link
        QUrl mail(QStringLiteral("mailto:") + cEmailAssistenza);
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("Richiesta assistenza per Vantix IMU v. 10.01a (licenza ") + intestazione.licenza + u')');
        q.addQueryItem(QStringLiteral("body"), corpo);
        mail.setQuery(q);
        apriIndirizzo(mail);
    }
    // Opening the e-mail does not count as sending the ticket, so the wizard remains open and
    // Invia can be tried again.
    return false;
}

namespace {

// Reads the holder's details for the ticket. The licence comes from the settings and is filled in
// first, so it is there even if the table cannot be read.
IntestazioneTicket LeggiIntestazione(const Archivio& archivio, const Impostazioni& imp)
{
    IntestazioneTicket i;
    i.licenza = imp.installazione(QString::fromLatin1(ImpostazioneNumeroLicenza));
    try {
        db::Table t;
        archivio.apri(t, Cartella::Sistema, QStringLiteral("INTESTAZIONE"));
        t.first();
        // An empty table leaves the fields blank. An Errore is swallowed below for the same
        // reason: missing details must not stop someone from asking for help.
        if (!t.eof()) {
            auto v = [&](const char* c) { return t.fieldByName(QString::fromLatin1(c)).asString().trimmed(); };
            i.titolare = v("RAGIONESOCIALE");
            i.indirizzo = v("ISEDELEG");
            i.civico = v("NCIVICOSEDELEG");
            i.comune = v("LSEDELEG");
            i.provincia = v("PSEDELEG");
            i.telefono = v("NUMTEL");
            i.email = v("EMAIL");
        }
    } catch (const Errore&) {
    }
    return i;
}

} // namespace

// Wires the wizard to the window's settings and archive, then runs it modally. The hooks hold
// references to locals and to the archive, which is sound only because exec() returns before this
// function ends.
void EseguiAssistenza(TMainForm& finestra)
{
    const Impostazioni& imp = finestra.avvio().impostazioni();
    const Archivio& archivio = finestra.avvio().archivio();
    // Declared before the form so that it is destroyed after it; the form keeps only a pointer.
    ServerProduttore server(IndirizziServerProduttore::DaImpostazioni(imp));
    TAssistenzaForm f(&finestra);
    f.server = &server;
    f.cCartellaTemp = archivio.cartelle().temp;
    f.cSito = imp.installazione(QString::fromLatin1(ImpostazioneSitoProduttore));
    f.cEmailAssistenza = imp.installazione(QString::fromLatin1(ImpostazioneEmailAssistenza));
    f.intestazione = LeggiIntestazione(archivio, imp);
    f.infoSistema = [&archivio] {
        QString testo;
        LeggiInfoSistema(archivio, false, testo);
        return testo;
    };
    const QString condizioni = imp.installazione(QString::fromLatin1(ImpostazionePaginaCondizioni));
    f.consenso = [condizioni, &f] { return EseguiConsensoTicket(false, condizioni, &f); };
    f.exec();
}

// Consent is asked before the command is even looked at. The avvia hook, when given, replaces the
// actual start of the process and must return whether it worked.
void AvviaAssistenzaRemota(const QString& comando, const QString& paginaCondizioni, QWidget* parent,
                           const std::function<bool(const QString&, const QStringList&)>& avvia)
{
    if (!EseguiConsensoTicket(true, paginaCondizioni, parent))
        return;
    // Splits into program and arguments while respecting double quotes, so a quoted path with
    // spaces stays one piece. A blank setting gives an empty list and the message below.
    QStringList parti = QProcess::splitCommand(comando);
    if (parti.isEmpty()) {
        MostraInformazione(QStringLiteral("Il programma di assistenza remota non è configurato in questa installazione"));
        return;
    }
    const QString programma = parti.takeFirst();
    // A detached process is not waited for and keeps running after this program closes; the result
    // says only whether it started.
    const bool avviato = avvia ? avvia(programma, parti) : QProcess::startDetached(programma, parti);
    if (!avviato)
        MostraErrore(QStringLiteral("Impossibile avviare il programma di assistenza remota ") + programma);
}

// The handlers keep a reference to the window, which must outlive them. Settings are read at each
// click and not when the handlers are installed.
void CollegaAssistenza(TMainForm& finestra)
{
    finestra.azioni().ImpostaGestore(QStringLiteral("btnAssistenza"), [&finestra] { EseguiAssistenza(finestra); });
    finestra.azioni().ImpostaGestore(QStringLiteral("btnAssistenzaRemota"), [&finestra] {
        const Impostazioni& imp = finestra.avvio().impostazioni();
        AvviaAssistenzaRemota(imp.installazione(QString::fromLatin1(ImpostazioneComandoAssistenza)),
                              imp.installazione(QString::fromLatin1(ImpostazionePaginaCondizioni)), &finestra);
    });
}

} // namespace vx::services
