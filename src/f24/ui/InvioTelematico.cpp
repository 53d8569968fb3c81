/*
 * Lets the user complete the data of an F24 payment and writes it to a telematic file, for
 * Fisconline or for Entratel. Prepara copies `anagrafica` and `righe` into the editors; each write
 * command first calls SalvaModifiche to read them back, then runs its checks and calls a writer.
 * Text editors are tied to SoggettoTelematico fields through m_legami, which showing, reading and
 * the town lookups share. The path of a written file is left in cResult, which the calling
 * functions hand on as the outcome.
 */
#include "f24/ui/InvioTelematico.h"

#include "core/Archivio.h"
#include "core/ComandiCampo.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "f24/TelematicoAnagrafica.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Orologio.h"
#include "platform/Table.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx::f24 {

namespace {

const QString TestoNessunImporto = QStringLiteral("Nessun importo da versare");
const QString TestoIntermediario = QStringLiteral("Speficicare i dati dell'intermediario");
const QString TestoIbanContribuente = QStringLiteral("Inserire il codice IBAN corretto del contribuente");
const QString TestoErroreScrittura = QStringLiteral("Impossibile scrivere il file. Verificare nome del file e riprovare.");
const QString TestoErroreEntratel =
    QStringLiteral("Impossibile scrivere il file. Verificare i dati di contribuente ed intermediario");

// Amount cells hold the number under this role and its formatted text under DisplayRole. Sums and
// saving read the number, so they do not depend on how the text is formatted.
constexpr int RuoloValore = Qt::UserRole;

bool ColonnaImporto(int c)
{
    return c == TInvioTelematicoForm::ColDetrazione || c == TInvioTelematicoForm::ColDebito ||
           c == TInvioTelematicoForm::ColCredito;
}

// The test is a range, so the tick columns must stay next to each other in the enum, from
// ColRavvedimento to ColSaldo.
bool ColonnaFlag(int c)
{
    return c >= TInvioTelematicoForm::ColRavvedimento && c <= TInvioTelematicoForm::ColSaldo;
}

// Editors of the lines grid: amounts are typed without thousands separators, "." taken
// as the decimal separator; a text that is no number leaves the amount as it was.
class DelegatoRighe : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The pointer resets itself when the view deletes the editor, so ChiudiEdit finds null when no
    // cell is being edited.
    QPointer<QWidget> editoreAperto;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& i) const override
    {
        QWidget* e = QStyledItemDelegate::createEditor(parent, opt, i);
        if (auto* l = qobject_cast<QLineEdit*>(e)) {
            if (i.column() == TInvioTelematicoForm::ColTributo || i.column() == TInvioTelematicoForm::ColEnte ||
                i.column() == TInvioTelematicoForm::ColAnno)
                l->setMaxLength(4);
            else if (i.column() == TInvioTelematicoForm::ColImmobili)
                l->setMaxLength(3);
        }
        // createEditor is const in Qt's interface, so noting the open editor needs the cast.
        const_cast<DelegatoRighe*>(this)->editoreAperto = e;
        return e;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        auto* l = qobject_cast<QLineEdit*>(e);
        if (l && ColonnaImporto(i.column())) {
            // The editor starts from the stored number, not from the displayed text, and a zero
            // opens as an empty field.
            const double v = i.data(RuoloValore).toDouble();
            l->setText(v == 0 ? QString() : Formati::numero(v, 2, false));
            return;
        }
        QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        auto* l = qobject_cast<QLineEdit*>(e);
        if (l && ColonnaImporto(i.column())) {
            QString t = l->text().trimmed();
            // The parser is given a comma as decimal separator: "12.5" is read as "12,5". An
            // emptied field means 0, unlike a text that cannot be read.
            t.replace(u'.', u',');
            const std::optional<double> v = t.isEmpty() ? std::optional<double>(0.0) : Formati::leggiNumero(t);
            if (!v)
                return;
            // The number is stored rounded to two decimals, so 12.346 becomes 12.35, and the
            // display text is written beside it. Both roles must be set together or the cell would
            // show something other than what is summed and saved.
            m->setData(i, ArrotondaDecimali(*v, 2), RuoloValore);
            m->setData(i, Formati::numeroVuotoSeZero(*v, 2), Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(e, m, i);
    }
};

// Builds the cell in the form its column requires: a tick, a number with its text, or plain text.
// The item has no owner until the caller gives it to the grid with setItem.
QTableWidgetItem* Cella(int colonna, const QVariant& valore)
{
    auto* it = new QTableWidgetItem;
    if (ColonnaFlag(colonna)) {
        // The editable flag is left out, so a tick cell opens no text editor.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(valore.toBool() ? Qt::Checked : Qt::Unchecked);
    } else if (ColonnaImporto(colonna)) {
        it->setData(RuoloValore, valore.toDouble());
        it->setData(Qt::DisplayRole, Formati::numeroVuotoSeZero(valore.toDouble(), 2));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        it->setText(valore.toString());
    }
    return it;
}

// The ANAGRAFICA fields the field commands name, after "CONTRIBUENTE-" or "INTERMEDIARIO-".
struct CampoComando {
    // A pointer to member lets one table serve both the taxpayer and the intermediary.
    const char* nome;
    QString SoggettoTelematico::*campo;
};
// A field missing from this list cannot be used in a command: EditoriCampo throws for it.
const CampoComando CampiComandi[] = {
    {"LDINAS", &SoggettoTelematico::ldinas},           {"PDINAS", &SoggettoTelematico::pdinas},
    {"LFISCALE", &SoggettoTelematico::lFiscale},       {"PFISCALE", &SoggettoTelematico::pFiscale},
    {"CAPFISCALE", &SoggettoTelematico::capFiscale},   {"LSEDELEGALE", &SoggettoTelematico::lSedeLegale},
    {"PSEDELEGALE", &SoggettoTelematico::pSedeLegale}, {"CAPSEDELEGALE", &SoggettoTelematico::capSedeLegale},
};
const QString PrefissoContribuente = QStringLiteral("CONTRIBUENTE-");
const QString PrefissoIntermediario = QStringLiteral("INTERMEDIARIO-");

// Tells three cases apart: an empty text gives a null QDate, a readable one its date, and an
// unreadable one no value, which the callers turn into an error.
std::optional<QDate> DataDaEditore(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return QDate();
    return Formati::leggiData(t);
}

} // namespace

TInvioTelematicoForm::TInvioTelematicoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StampaModelloF24Form"));
    setWindowTitle(QStringLiteral("Invio telematico modello F24"));

    cxPageControl = new QTabWidget(this);
    cxPageControl->addTab(CreaPannello(contribuente, false), QStringLiteral("Contribuente"));
    // Creating this page also creates cxButtonPRELEVAINTERMEDIARIO, so it must come before the
    // connections below.
    cxPageControl->addTab(CreaPannello(intermediario, true), QStringLiteral("Intermediario"));

    auto* versamenti = new QGroupBox(QStringLiteral("Versamenti"), this);
    cxGridSEZIONEIMU = new QTableWidget(0, NumeroColonne, versamenti);
    cxGridSEZIONEIMU->setHorizontalHeaderLabels(
        {QStringLiteral("Cod. tributo"), QStringLiteral("Codice ente"), QStringLiteral("Ravv."),
         QStringLiteral("Immob. variati"), QStringLiteral("Acc."), QStringLiteral("Saldo"),
         QStringLiteral("Num. immob."), QStringLiteral("Anno di riferimento"), QStringLiteral("Detrazione"),
         QStringLiteral("Importi a debito versati"), QStringLiteral("Importi a credito compensati")});
    // ChiudiEdit casts the grid's delegate back to DelegatoRighe, so a delegate of another type
    // must not be set here. The grid is its parent because the view does not take ownership.
    cxGridSEZIONEIMU->setItemDelegate(new DelegatoRighe(cxGridSEZIONEIMU));
    cxGridSEZIONEIMU->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridSEZIONEIMU->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxGridSEZIONEIMU->setContextMenuPolicy(Qt::ActionsContextMenu);
    ActionAppendi = new QAction(QStringLiteral("Appendi"), cxGridSEZIONEIMU);
    ActionElimina = new QAction(QStringLiteral("Elimina"), cxGridSEZIONEIMU);
    cxGridSEZIONEIMU->addAction(ActionAppendi);
    cxGridSEZIONEIMU->addAction(ActionElimina);
    cxTextEditSALDOFINALE = new QLineEdit(versamenti);
    cxTextEditSALDOFINALE->setReadOnly(true);
    cxTextEditSALDOFINALE->setAlignment(Qt::AlignRight);
    auto* lv = new QVBoxLayout(versamenti);
    lv->addWidget(cxGridSEZIONEIMU);
    auto* ls = new QHBoxLayout;
    ls->addStretch();
    ls->addWidget(new QLabel(QStringLiteral("Saldo finale:"), versamenti));
    ls->addWidget(cxTextEditSALDOFINALE);
    lv->addLayout(ls);

    auto* estremi = new QGroupBox(QStringLiteral("Estremi del versamento"), this);
    cxDateEditDATAVERSAMENTO = new QLineEdit(estremi);
    cxDateEditDATAVERSAMENTO->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    cxComboBoxADDEBITO = new QComboBox(estremi);
    // The item data, not the text, becomes `addebito`; "E" is also what ActionCreaNuovoFileExecute
    // tests before asking for the taxpayer's IBAN.
    cxComboBoxADDEBITO->addItem(QStringLiteral("Addebito sui conti dei rispettivi contribuenti"), QStringLiteral("E"));
    cxComboBoxADDEBITO->addItem(QStringLiteral("Addebito cumulativo sul conto dell'intermediario"), QStringLiteral("Y"));
    cxTextEditCODFISCOOBLIGATO = new QLineEdit(estremi);
    cxTextEditCODFISCOOBLIGATO->setMaxLength(16);
    cxTextEditCODIDENTIFICATIVO = new QLineEdit(estremi);
    cxTextEditCODIDENTIFICATIVO->setMaxLength(2);
    auto* le = new QFormLayout(estremi);
    le->addRow(QStringLiteral("Data di versamento:"), cxDateEditDATAVERSAMENTO);
    le->addRow(QStringLiteral("Addebito:"), cxComboBoxADDEBITO);
    le->addRow(QStringLiteral("Codice fiscale coobbligato:"), cxTextEditCODFISCOOBLIGATO);
    le->addRow(QStringLiteral("Codice identificativo"), cxTextEditCODIDENTIFICATIVO);

    cxButtonFISCONLINE = new QPushButton(QStringLiteral("Fisconline"), this);
    cxButtonENTRATEL = new QToolButton(this);
    cxButtonENTRATEL->setText(QStringLiteral("Entratel"));
    // A click opens the menu at once; the button has no action of its own.
    cxButtonENTRATEL->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(cxButtonENTRATEL);
    ActionCreaNuovoFile = menu->addAction(QStringLiteral("Crea nuovo file"));
    ActionAggiungiAFileEsistente = menu->addAction(QStringLiteral("Aggiungi a file esistente"));
    cxButtonENTRATEL->setMenu(menu);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(cxButtonFISCONLINE);
    lb->addWidget(cxButtonENTRATEL);
    lb->addWidget(cxButtonANNULLA);

    auto* l = new QVBoxLayout(this);
    l->addWidget(cxPageControl);
    l->addWidget(versamenti, 1);
    l->addWidget(estremi);
    l->addLayout(lb);

    Collega(cxButtonFISCONLINE, &QPushButton::clicked, this, &TInvioTelematicoForm::cxButtonFISCONLINEClick);
    Collega(ActionCreaNuovoFile, &QAction::triggered, this, &TInvioTelematicoForm::ActionCreaNuovoFileExecute);
    Collega(ActionAggiungiAFileEsistente, &QAction::triggered, this,
            &TInvioTelematicoForm::ActionAggiungiAFileEsistenteExecute);
    Collega(cxButtonPRELEVAINTERMEDIARIO, &QPushButton::clicked, this,
            &TInvioTelematicoForm::cxButtonPRELEVAINTERMEDIARIOClick);
    Collega(ActionAppendi, &QAction::triggered, this, &TInvioTelematicoForm::ActionAppendiExecute);
    Collega(ActionElimina, &QAction::triggered, this, &TInvioTelematicoForm::ActionEliminaExecute);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, [this] { reject(); });
    // Just debit and credit make up the balance, so changes in the other columns are ignored.
    // AggiungiRiga blocks this signal and removing a row does not raise it, so code that changes
    // rows refreshes the balance itself where needed.
    Collega(cxGridSEZIONEIMU, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() == ColDebito || it->column() == ColCredito)
            AggiornaSaldo();
    });

    // The two choosers are replaceable functions, so a caller can supply the path without a file
    // dialog. An empty string means that nothing was chosen.
    scegliCartella = [](QWidget* p, const QString& inizio) {
        return QFileDialog::getExistingDirectory(p, QString(), inizio);
    };
    scegliFile = [](QWidget* p, const QString& inizio) {
        QFileDialog d(p, QString(), inizio, QStringLiteral("File flusso pagamenti F24 (*.F24 *.f24)"));
        d.setDefaultSuffix(QStringLiteral("F24"));
        d.setFileMode(QFileDialog::ExistingFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
}

// Creates an editor and records which field it edits and for which subject. MostraSoggetto,
// LeggiSoggetto and EditoriCampo all go through this record, so an editor made otherwise has to be
// shown and read by hand.
QLineEdit* TInvioTelematicoForm::Editore(int lunghezza, QString SoggettoTelematico::*campo, bool inter)
{
    // Created without a parent; the form layout it is added to gives it the page as parent, which
    // EseguiComandi relies on.
    auto* e = new QLineEdit;
    e->setMaxLength(lunghezza);
    m_legami.append({e, campo, inter});
    // the same field on the other page follows what is typed
    Collega(e, &QLineEdit::textEdited, this, [this, e, campo, inter](const QString& t) {
        // textEdited comes from typing and not from setText, so updating the twin does not echo
        // back. Comparing `intermediario` keeps the taxpayer's and the intermediary's tabs apart.
        for (const auto& l : std::as_const(m_legami))
            if (l.editore != e && l.campo == campo && l.intermediario == inter)
                l.editore->setText(t);
    });
    return e;
}

// Builds one tab: the choice of nature, a page for each nature and the fields common to both. It
// fills `e` with the widgets and must run once for each subject, since every call adds new links
// and commands.
QWidget* TInvioTelematicoForm::CreaPannello(EditoriSoggetto& e, bool inter)
{
    using S = SoggettoTelematico;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    e.natura = new QComboBox(w);
    // The order matters: index 0 is the natural person and 1 the legal one, here, in the stacked
    // pages and in MostraSoggetto and LeggiSoggetto.
    e.natura->addItems({PersonaFisica, PersonaGiuridica});
    l->addWidget(e.natura);
    e.pagine = new QStackedWidget(w);

    auto* pf = new QWidget;
    pf->setObjectName(QStringLiteral("Persona fisica"));
    // two columns, so that the dialog fits a small screen: the person, then the fiscal domicile
    auto* colonneF = new QHBoxLayout(pf);
    auto* fp = new QFormLayout;
    auto* fp2 = new QFormLayout;
    colonneF->addLayout(fp);
    colonneF->addLayout(fp2);
    fp->addRow(QStringLiteral("Codice fiscale:"), e.codFis = Editore(16, &S::codFis, inter));
    fp->addRow(QStringLiteral("Cognome:"), e.cognome = Editore(60, &S::cognomeRagSoc, inter));
    fp->addRow(QStringLiteral("Nome:"), e.nome = Editore(20, &S::nome, inter));
    // The sex and the date of birth are not made by Editore, so they have no entry in m_legami and
    // are shown and read separately.
    e.sesso = new QComboBox;
    e.sesso->addItem(QStringLiteral("MASCHILE"), QStringLiteral("M"));
    e.sesso->addItem(QStringLiteral("FEMMINILE"), QStringLiteral("F"));
    fp->addRow(QStringLiteral("Sesso:"), e.sesso);
    e.ddinas = new QLineEdit;
    e.ddinas->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    fp->addRow(QStringLiteral("Data di nascita:"), e.ddinas);
    fp->addRow(QStringLiteral("Comune di nascita:"), e.ldinas = Editore(40, &S::ldinas, inter));
    fp->addRow(QStringLiteral("Provincia di nascita:"), e.pdinas = Editore(2, &S::pdinas, inter));
    fp2->addRow(QStringLiteral("Domicilio fiscale:"), e.lFiscale = Editore(40, &S::lFiscale, inter));
    fp2->addRow(QStringLiteral("Provincia:"), e.pFiscale = Editore(2, &S::pFiscale, inter));
    fp2->addRow(QStringLiteral("Indirizzo:"), e.iFiscale = Editore(35, &S::iFiscale, inter));
    fp2->addRow(QStringLiteral("CAP:"), e.capFiscale = Editore(5, &S::capFiscale, inter));
    e.pagine->addWidget(pf);

    auto* pg = new QWidget;
    pg->setObjectName(QStringLiteral("Persona giuridica"));
    auto* colonneG = new QHBoxLayout(pg);
    auto* fg = new QFormLayout;
    auto* fg2 = new QFormLayout;
    colonneG->addLayout(fg);
    colonneG->addLayout(fg2);
    // The same field as on the natural person's page: the two editors are twins and follow each
    // other while typing.
    fg->addRow(QStringLiteral("Codice fiscale:"), e.codFisG = Editore(16, &S::codFis, inter));
    fg->addRow(QStringLiteral("Ragione sociale:"), e.ragSoc = Editore(60, &S::cognomeRagSoc, inter));
    fg->addRow(QStringLiteral("Sede legale:"), e.lSede = Editore(40, &S::lSedeLegale, inter));
    fg->addRow(QStringLiteral("Provincia:"), e.pSede = Editore(2, &S::pSedeLegale, inter));
    fg->addRow(QStringLiteral("Indirizzo:"), e.iSede = Editore(35, &S::iSedeLegale, inter));
    fg->addRow(QStringLiteral("CAP:"), e.capSede = Editore(5, &S::capSedeLegale, inter));
    fg2->addRow(QStringLiteral("Domicilio fiscale:"), e.lFiscaleG = Editore(40, &S::lFiscale, inter));
    fg2->addRow(QStringLiteral("Provincia:"), e.pFiscaleG = Editore(2, &S::pFiscale, inter));
    fg2->addRow(QStringLiteral("Indirizzo:"), e.iFiscaleG = Editore(35, &S::iFiscale, inter));
    fg2->addRow(QStringLiteral("CAP:"), e.capFiscaleG = Editore(5, &S::capFiscale, inter));
    e.pagine->addWidget(pg);
    l->addWidget(e.pagine);

    auto* fc = new QFormLayout;
    // The IBAN sits below the stacked pages, so it stays visible for both natures and has no twin.
    fc->addRow(QStringLiteral("IBAN:"), e.iban = Editore(34, &S::iban, inter));
    if (inter) {
        fc->addRow(QStringLiteral("Telefono:"), e.telefono = Editore(12, &S::telefono, inter));
        fc->addRow(QStringLiteral("Email:"), e.email = Editore(55, &S::email, inter));
        cxButtonPRELEVAINTERMEDIARIO = new QPushButton(QStringLiteral("Preleva intermediario da tabella"), w);
        fc->addRow(QString(), cxButtonPRELEVAINTERMEDIARIO);
    }
    l->addLayout(fc);

    // the town editors look up their province, two province editors their postal code
    const QString p = inter ? PrefissoIntermediario : PrefissoContribuente;
    const auto comando = [&](QLineEdit* editore, bool provincia, const char* citta, const char* destinazione) {
        // The command is composed as text and later parsed by ComandiDelHint. For the taxpayer's
        // town of birth it reads "TROVAPROVINCIA;CONTRIBUENTE-LDINAS;CONTRIBUENTE-PDINAS": the
        // command, the source field, the destination field.
        ImpostaComando(editore,
                       (provincia ? QStringLiteral("TROVAPROVINCIA;") : QStringLiteral("TROVACAP;")) + p +
                           QString::fromLatin1(citta) + u';' + p + QString::fromLatin1(destinazione),
                       provincia);
    };
    comando(e.ldinas, true, "LDINAS", "PDINAS");
    for (QLineEdit* ed : {e.lFiscale, e.lFiscaleG})
        comando(ed, true, "LFISCALE", "PFISCALE");
    // the postal code is the town's, as beside every other town and province
    for (QLineEdit* ed : {e.pFiscale, e.pFiscaleG})
        comando(ed, false, "LFISCALE", "CAPFISCALE");
    comando(e.lSede, true, "LSEDELEGALE", "PSEDELEGALE");
    if (inter)
        comando(e.pSede, false, "LSEDELEGALE", "CAPSEDELEGALE");

    QStackedWidget* pagine = e.pagine;
    // The page follows the chosen nature; an index other than 1, also -1 for no choice, shows the
    // natural person's page.
    Collega(e.natura, &QComboBox::currentIndexChanged, this, [pagine](int i) { pagine->setCurrentIndex(i == 1 ? 1 : 0); });
    return w;
}

// Ties a lookup command to an editor, to be run when the editor loses the focus. With `comune` set
// the editor also joins the list that ApriComuni gives a completer, so editors have to be
// registered before that call.
void TInvioTelematicoForm::ImpostaComando(QLineEdit* editore, const QString& hint, bool comune)
{
    m_comandi.insert(editore, hint);
    if (comune)
        m_editoriComune << editore;
    editore->installEventFilter(this);
}

bool TInvioTelematicoForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        auto* editore = qobject_cast<QLineEdit*>(oggetto);
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Focus lost to another window, a popup or the menu bar does not mean the field is
        // finished: opening a context menu, for instance, must not start a lookup. Moving on with
        // Tab or a click does.
        if (editore && m_comandi.contains(editore) && motivo != Qt::ActiveWindowFocusReason &&
            motivo != Qt::PopupFocusReason && motivo != Qt::MenuBarFocusReason)
            EseguiGestore([this, editore] { EseguiComandi(editore); });
    }
    // The event is passed on in each case, because the editor needs its own focus handling.
    return QDialog::eventFilter(oggetto, evento);
}

// The editors of an ANAGRAFICA field (a field of both pages has one on each).
QList<QLineEdit*> TInvioTelematicoForm::EditoriCampo(const QString& campo) const
{
    // "CONTRIBUENTE-LFISCALE" splits into the subject and the name LFISCALE, and yields two
    // editors, one on each page; CONTRIBUENTE-LDINAS yields one. With neither prefix the list
    // stays empty and the error below is raised.
    const bool inter = campo.startsWith(PrefissoIntermediario);
    const QString nome = campo.mid((inter ? PrefissoIntermediario : PrefissoContribuente).size());
    QList<QLineEdit*> editori;
    if (inter || campo.startsWith(PrefissoContribuente))
        for (const CampoComando& c : CampiComandi)
            if (nome == QLatin1String(c.nome))
                for (const auto& l : std::as_const(m_legami))
                    if (l.campo == c.campo && l.intermediario == inter)
                        editori << l.editore;
    if (editori.isEmpty())
        throw Errore(QStringLiteral("Campo %1 non trovato").arg(campo));
    return editori;
}

// TROVAPROVINCIA: the province of the town as typed; TROVACAP: the postal code of the
// town upper-cased. A town not in COMUNI changes nothing.
void TInvioTelematicoForm::EseguiComandi(QLineEdit* editore)
{
    // Without the town table, as when no archive is set, leaving a field does nothing.
    if (!m_comuni)
        return;
    for (const ComandoDelHint& c : ComandiDelHint(m_comandi.value(editore))) {
        if (c.comando != ComandoCampo::TrovaProvincia && c.comando != ComandoCampo::TrovaCAP)
            continue;
        // The number in the message is that of the first argument missing: with one argument
        // present it names 2.
        if (c.argomenti.size() < 2)
            throw Errore(QStringLiteral("Campo numero %1 non indicato nel comando del campo").arg(c.argomenti.size() + 1));
        // Both fields are resolved before the lookup, so an unknown name raises its error before
        // this command changes an editor.
        const QList<QLineEdit*> origine = EditoriCampo(c.argomenti[0]);
        const QList<QLineEdit*> destinazione = EditoriCampo(c.argomenti[1]);
        const bool cap = c.comando == ComandoCampo::TrovaCAP;
        // the editor itself, else the one on its page
        QLineEdit* sorgente = origine.first();
        // On leaving the province of the legal person's page, the source field has a town editor
        // on each page; the shared parent widget picks the one beside it. If none matches, the
        // first is used.
        for (QLineEdit* o : origine)
            if (o == editore || o->parentWidget() == editore->parentWidget()) {
                sorgente = o;
                break;
            }
        QString citta = sorgente->text().trimmed();
        if (cap)
            citta = MaiuscoleAZ(citta);
        // findKey also moves the cursor to the town found, and the value below is read from that
        // row.
        if (!m_comuni->findKey({citta}))
            continue;
        const QString valore = m_comuni->fieldByName(cap ? QStringLiteral("CAP") : QStringLiteral("PROVINCIA")).asString();
        // Both pages are written here, because setText does not raise the textEdited signal that
        // keeps twins aligned.
        for (QLineEdit* d : destinazione)
            d->setText(valore);
    }
}

// COMUNI for the commands, and the towns' list ("NOT SOPPRESSO AND PROVINCIA<>'EE'") that
// the town editors complete from.
void TInvioTelematicoForm::ApriComuni()
{
    // The table is assigned to m_comuni at the very end. If opening or reading it throws, m_comuni
    // stays null, the lookups stay off and a later Prepara tries again.
    auto comuni = std::make_shared<db::Table>();
    archivio->apri(*comuni, Cartella::Sistema, QStringLiteral("COMUNI"));
    QStringList nomi;
    for (comuni->first(); !comuni->eof(); comuni->next())
        if (!comuni->fieldByName(QStringLiteral("SOPPRESSO")).asBoolean() &&
            comuni->fieldByName(QStringLiteral("PROVINCIA")).asString() != QLatin1String("EE"))
            nomi << comuni->fieldByName(QStringLiteral("COMUNE")).asString();
    // One list, owned by the dialog, serves all the completers; each completer belongs to its own
    // editor.
    auto* modello = new QStringListModel(nomi, this);
    for (QLineEdit* e : std::as_const(m_editoriComune)) {
        auto* completamento = new QCompleter(modello, e);
        completamento->setCaseSensitivity(Qt::CaseInsensitive);
        e->setCompleter(completamento);
    }
    m_comuni = std::move(comuni);
}

void TInvioTelematicoForm::MostraSoggetto(const EditoriSoggetto& e, const SoggettoTelematico& s)
{
    // The subject is recognised by the address of `e`, so callers must pass the member
    // `contribuente` or `intermediario` itself and not a copy.
    const bool inter = &e == &intermediario;
    for (const auto& l : std::as_const(m_legami))
        if (l.intermediario == inter)
            l.editore->setText(s.*(l.campo));
    e.natura->setCurrentIndex(s.personaFisica() ? 0 : 1);
    // Set explicitly because the combo signals a change just when its index really changes.
    e.pagine->setCurrentIndex(s.personaFisica() ? 0 : 1);
    // A value other than "F", an empty one included, shows the first entry.
    e.sesso->setCurrentIndex(s.sesso == QStringLiteral("F") ? 1 : 0);
    e.ddinas->setText(Formati::data(s.ddinas));
}

// Reads one tab back into `s`. It may throw on the date of birth after most fields are already
// written, so the caller passes a working copy.
void TInvioTelematicoForm::LeggiSoggetto(const EditoriSoggetto& e, SoggettoTelematico& s)
{
    const bool inter = &e == &intermediario;
    s.natura = e.natura->currentIndex() == 1 ? PersonaGiuridica : PersonaFisica;
    // the editors of the page shown win over their twins of the other page
    QWidget* pagina = e.pagine->currentWidget();
    // Two passes give the visible page the last word. For a legal person, codFis is first taken
    // from the hidden natural person's page and then overwritten by the editor the user sees.
    // Editors outside the pages, such as the IBAN, are read in this first pass.
    for (const auto& l : std::as_const(m_legami))
        if (l.intermediario == inter && !pagina->isAncestorOf(l.editore))
            s.*(l.campo) = l.editore->text().trimmed();
    for (const auto& l : std::as_const(m_legami))
        if (l.intermediario == inter && pagina->isAncestorOf(l.editore))
            s.*(l.campo) = l.editore->text().trimmed();
    // Normalised after both passes, since they copy the text as typed.
    s.iban = NormalizzaIban(s.iban);
    s.sesso = e.sesso->currentData().toString();
    const auto d = DataDaEditore(e.ddinas);
    if (!d)
        throw Errore(QStringLiteral("Data di nascita non valida: ") + e.ddinas->text());
    s.ddinas = *d;
}

void TInvioTelematicoForm::AggiungiRiga(const RigaTelematica& r)
{
    // Without the blocker each debit or credit cell set would recompute the balance over a row
    // still being built. The caller refreshes the balance when the new row carries amounts.
    const QSignalBlocker blocco(cxGridSEZIONEIMU);
    const int n = cxGridSEZIONEIMU->rowCount();
    cxGridSEZIONEIMU->insertRow(n);
    // The values must follow the order of the column enum, because the index chooses both the cell
    // and, in Cella, its kind.
    const QVariant valori[NumeroColonne] = {r.codiceTributo, r.codiceComune, r.ravvedimento, r.variati,
                                           r.acconto,       r.saldo,        r.numeroImmobili, r.anno,
                                           r.detrazione,    r.importoDebito, r.importoCredito};
    // Each cell gets an item, which SalvaModifiche relies on when it reads them without testing
    // for null.
    for (int c = 0; c < NumeroColonne; ++c)
        cxGridSEZIONEIMU->setItem(n, c, Cella(c, valori[c]));
}

void TInvioTelematicoForm::RiempiRighe()
{
    cxGridSEZIONEIMU->setRowCount(0);
    // The sorted order is shown in the grid; `righe` takes it over when SalvaModifiche reads the
    // grid back.
    for (const auto& r : OrdinaRighe(righe))
        AggiungiRiga(r);
    if (cxGridSEZIONEIMU->rowCount() > 0)
        cxGridSEZIONEIMU->setCurrentCell(0, 0);
}

// Brings the editors in line with `anagrafica` and `righe`, which must be set beforehand. Calling
// it again discards what was typed.
void TInvioTelematicoForm::Prepara()
{
    if (archivio && !m_comuni)
        ApriComuni();
    MostraSoggetto(contribuente, anagrafica.contribuente);
    MostraSoggetto(intermediario, anagrafica.intermediario);
    cxDateEditDATAVERSAMENTO->setText(Formati::data(anagrafica.dataVersamento));
    cxComboBoxADDEBITO->setCurrentIndex(0);
    cxTextEditCODFISCOOBLIGATO->setText(anagrafica.codFiscoObbligato);
    cxTextEditCODIDENTIFICATIVO->setText(anagrafica.codIdentificativo);
    RiempiRighe();
    nCopie = NumeroCopie(int(righe.size()));
    AggiornaSaldo();
    // Set last, so that if a step above throws, the first showing of the dialog runs the
    // preparation again.
    m_preparato = true;
}

void TInvioTelematicoForm::showEvent(QShowEvent* e)
{
    // Covers a dialog shown without a direct call to Prepara; once prepared, showing it again
    // keeps the edits.
    if (!m_preparato)
        EseguiGestore([this] { Prepara(); });
    QDialog::showEvent(e);
}

// Ends the editing of a cell still open, so that a value typed just before a command is not lost.
// The commit must come first: it passes the text to the grid, and closing then disposes of the
// editor.
void TInvioTelematicoForm::ChiudiEdit()
{
    auto* d = static_cast<DelegatoRighe*>(cxGridSEZIONEIMU->itemDelegate());
    if (QWidget* e = d->editoreAperto) {
        emit d->commitData(e);
        emit d->closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

// Reads all editors back into `anagrafica` and `righe`. It works on copies and assigns them at the
// end, so an invalid date throws without leaving the data half updated.
void TInvioTelematicoForm::SalvaModifiche()
{
    ChiudiEdit();
    AnagraficaTelematica a = anagrafica;
    LeggiSoggetto(contribuente, a.contribuente);
    LeggiSoggetto(intermediario, a.intermediario);
    const auto d = DataDaEditore(cxDateEditDATAVERSAMENTO);
    if (!d)
        throw Errore(QStringLiteral("Data di versamento non valida: ") + cxDateEditDATAVERSAMENTO->text());
    a.dataVersamento = *d;
    // The item data is stored, "E" or "Y", not the text shown.
    a.addebito = cxComboBoxADDEBITO->currentData().toString();
    a.codFiscoObbligato = cxTextEditCODFISCOOBLIGATO->text().trimmed();
    a.codIdentificativo = cxTextEditCODIDENTIFICATIVO->text().trimmed();

    QVector<RigaTelematica> lette;
    for (int i = 0; i < cxGridSEZIONEIMU->rowCount(); ++i) {
        auto testo = [&](int c) { return cxGridSEZIONEIMU->item(i, c)->text().trimmed(); };
        auto flag = [&](int c) { return cxGridSEZIONEIMU->item(i, c)->checkState() == Qt::Checked; };
        // The number is read from RuoloValore, so thousands separators or an empty zero cell in
        // the displayed text do not matter.
        auto importo = [&](int c) { return cxGridSEZIONEIMU->item(i, c)->data(RuoloValore).toDouble(); };
        RigaTelematica r;
        r.codiceTributo = testo(ColTributo);
        r.codiceComune = testo(ColEnte);
        r.ravvedimento = flag(ColRavvedimento);
        r.variati = flag(ColVariati);
        r.acconto = flag(ColAcconto);
        r.saldo = flag(ColSaldo);
        r.numeroImmobili = testo(ColImmobili);
        r.anno = testo(ColAnno);
        r.detrazione = importo(ColDetrazione);
        r.importoDebito = importo(ColDebito);
        r.importoCredito = importo(ColCredito);
        lette << r;
    }
    // Nothing below throws for invalid input, so both members change together.
    anagrafica = a;
    righe = lette;
    // Recomputed because rows may have been appended or deleted since Prepara; the write commands
    // refuse to go on when it is 0.
    nCopie = NumeroCopie(int(righe.size()));
}

// Sums debits minus credits over the rows: debits of 100 and 50 with a credit of 30 give 120. The
// deduction is left out.
void TInvioTelematicoForm::AggiornaSaldo()
{
    double saldo = 0;
    for (int i = 0; i < cxGridSEZIONEIMU->rowCount(); ++i) {
        auto importo = [&](int c) {
            const QTableWidgetItem* it = cxGridSEZIONEIMU->item(i, c);
            // A cell without an item counts as zero.
            return it ? it->data(RuoloValore).toDouble() : 0.0;
        };
        saldo += importo(ColDebito) - importo(ColCredito);
    }
    cxTextEditSALDOFINALE->setText(TestoSaldoFinale(saldo));
}

void TInvioTelematicoForm::ActionAppendiExecute()
{
    // The new row has the default values and goes at the end, without sorting. The current cell
    // then moves to it, ready for typing.
    AggiungiRiga(RigaTelematica());
    cxGridSEZIONEIMU->setCurrentCell(cxGridSEZIONEIMU->rowCount() - 1, 0);
}

void TInvioTelematicoForm::ActionEliminaExecute()
{
    QList<int> selezionate;
    for (const auto& r : cxGridSEZIONEIMU->selectionModel()->selectedRows())
        selezionate << r.row();
    // With no whole row selected, the current one is taken.
    if (selezionate.isEmpty() && cxGridSEZIONEIMU->currentRow() >= 0)
        selezionate << cxGridSEZIONEIMU->currentRow();
    if (selezionate.isEmpty() || !ChiediConferma(QStringLiteral("Eliminare la riga selezionata?"), Pulsante::No))
        return;
    // Rows are removed from the bottom up, because each removal shifts the ones below. With rows 1
    // and 3 selected, removing 1 first would turn row 3 into row 2 and the wrong line would go.
    std::sort(selezionate.begin(), selezionate.end(), std::greater<int>());
    for (int r : selezionate)
        cxGridSEZIONEIMU->removeRow(r);
    // Removing rows raises no itemChanged, so the balance is refreshed here.
    AggiornaSaldo();
}

// Fills the intermediary's tab from a row the user picks. Just the editors change; `anagrafica`
// receives the data at the next SalvaModifiche.
void TInvioTelematicoForm::cxButtonPRELEVAINTERMEDIARIOClick()
{
    if (!scegliIntermediario || !archivio)
        return;
    const qint64 id = scegliIntermediario(this);
    // The picker returns 0 when no intermediary was chosen.
    if (id == 0)
        return;
    db::Table t;
    archivio->apri(t, Cartella::Sistema, QStringLiteral("INTERMEDIARIOF24"));
    // The tab keeps its contents if the chosen row cannot be found.
    if (!t.locate(QStringLiteral("IDUNICO"), id))
        return;
    MostraSoggetto(intermediario, CaricaIntermediario(t));
}

// The checks every writer makes on the lines and the fiscal code that names the file;
// false (after a message) when they fail.
bool TInvioTelematicoForm::VerificaComune()
{
    // VerificaRighe returns the message to show, and an empty one means the lines are accepted.
    const QString errore = VerificaRighe(righe);
    if (!errore.isEmpty()) {
        MostraErrore(errore);
        return false;
    }
    return true;
}

// An intermediary is named and there is something to pay; false (after a message) otherwise.
bool TInvioTelematicoForm::VerificaIntermediarioECopie()
{
    // Both tests read the saved members, so SalvaModifiche must have run before.
    if (anagrafica.intermediario.codFis.isEmpty()) {
        MostraInformazione(TestoIntermediario);
        return false;
    }
    if (nCopie == 0) {
        MostraInformazione(TestoNessunImporto);
        return false;
    }
    return true;
}

QString TInvioTelematicoForm::CartellaScelta()
{
    // A cancelled choice, a missing chooser and a path that is not an existing folder all come
    // back as an empty string, which the caller treats as giving up.
    const QString c = scegliCartella ? scegliCartella(this, cCartellaDocumenti) : QString();
    if (c.isEmpty() || !QFileInfo(c).isDir())
        return {};
    return c;
}

// Writes a new file named after `codFis` in a chosen folder, asking before overwriting;
// `nomeMostrato` gives the file's name as the message shows it. Closes the dialog unless
// the fiscal code is invalid or no folder is chosen.
void TInvioTelematicoForm::ScriviNuovoFile(const QString& codFis, const QString& testoCodFis,
                                           const std::function<void(const QString&)>& crea,
                                           const std::function<QString(const QString&)>& nomeMostrato,
                                           const QString& testoErrore)
{
    // Checked before asking for the folder, because the file name is built from this code. The
    // dialog stays open so that it can be corrected.
    if (!CodiceFiscaleValido(codFis)) {
        MostraErrore(testoCodFis);
        return;
    }
    const QString cartella = CartellaScelta();
    if (cartella.isEmpty())
        return;
    // `crea` receives just the folder; the existence test, the message and cResult use this name.
    // The caller must therefore pass the same fiscal code the writer names the file by.
    const QString nome = NomeFileTelematico(cartella, codFis);
    // The question is asked just when the file exists, and its default answer is No.
    if (!QFileInfo::exists(nome) ||
        ChiediConferma(QStringLiteral("Sovrascrivere il file ") + QDir::toNativeSeparators(nome) + u'?', Pulsante::No)) {
        try {
            crea(cartella);
            // Recorded after the writer has returned, so an exception leaves cResult as it was.
            cResult = nome;
            MostraInformazione(QStringLiteral("Il documento ") + nomeMostrato(nome) +
                               QStringLiteral(" è stato creato in \r\n") +
                               QDir::toNativeSeparators(QFileInfo(nome).absolutePath() + u'/'));
        } catch (const std::exception&) {
            MostraErrore(testoErrore);
        }
    }
    // A refused overwrite and a failed write also arrive here, so the dialog's accepted state does
    // not prove that a file exists; cResult does.
    accept();
}

void TInvioTelematicoForm::cxButtonFISCONLINEClick()
{
    // Has to come first: the checks and the writer use the members, not the editors. It throws on
    // an unreadable date, and then nothing is written.
    SalvaModifiche();
    if (nCopie < 1) {
        MostraInformazione(TestoNessunImporto);
        return;
    }
    if (!VerificaComune())
        return;
    // The file is named after the taxpayer, so no intermediary is required on this path. The
    // lambdas run before the call returns, which is why capturing `this` is enough.
    ScriviNuovoFile(anagrafica.contribuente.codFis, QStringLiteral("Il codice fiscale del contribuente non è valido"),
                    [this](const QString& cartella) { CreaFileFisconline(cartella, anagrafica, righe); },
                    [](const QString& nome) { return QFileInfo(nome).fileName(); }, TestoErroreScrittura);
}

void TInvioTelematicoForm::ActionCreaNuovoFileExecute()
{
    SalvaModifiche();
    if (!VerificaIntermediarioECopie())
        return;
    // The taxpayer's IBAN matters just when the amount is charged to the taxpayers' own accounts.
    // With "Y" the check is skipped.
    if (anagrafica.addebito == QStringLiteral("E") &&
        (anagrafica.contribuente.iban.isEmpty() || !VerificaIban(anagrafica.contribuente.iban))) {
        MostraInformazione(TestoIbanContribuente);
        return;
    }
    if (!VerificaComune())
        return;
    // Here the intermediary's fiscal code names the file, and the message shows the full path
    // instead of the bare name.
    ScriviNuovoFile(anagrafica.intermediario.codFis, QStringLiteral("Il codice fiscale dell'intermediario non è valido"),
                    [this](const QString& cartella) { CreaFileEntratel(cartella, anagrafica, righe); },
                    [](const QString& nome) { return QDir::toNativeSeparators(nome); }, TestoErroreEntratel);
}

// Adds the payment to an Entratel file the user picks, starting from the temporary folder. The
// file keeps its name, so neither the name nor the overwrite question of ScriviNuovoFile is
// needed.
void TInvioTelematicoForm::ActionAggiungiAFileEsistenteExecute()
{
    SalvaModifiche();
    if (!VerificaIntermediarioECopie())
        return;
    if (!VerificaComune())
        return;
    const QString file = scegliFile ? scegliFile(this, cCartellaTemp) : QString();
    // Giving up the choice returns to the dialog with the edits intact.
    if (file.isEmpty())
        return;
    try {
        AggiungiFileEntratel(file, anagrafica, righe);
        // Reached when the writer has not thrown, so cResult names a file that was really updated.
        cResult = file;
        MostraInformazione(QStringLiteral("Il documento ") + QDir::toNativeSeparators(file) +
                           QStringLiteral(" è stato aggiornato con successo"));
    } catch (const ErroreTelematico& e) {
        // This error carries its own explanation, which is shown as it is; other exceptions get
        // the general text below.
        MostraErrore(e.messaggio());
    } catch (const std::exception&) {
        MostraErrore(TestoErroreScrittura);
    }
    // The dialog closes after an error message too; the caller tells the cases apart by cResult.
    accept();
}

// Sets up the dialog for one payment, shows it modally and returns the path of the file written.
// `soggetti` must stand on the taxpayer's row.
QString EseguiInvioTelematico(const Archivio& archivio, db::Table& soggetti, const QVector<RigaTelematica>& righe,
                              QWidget* parent, std::function<qint64(QWidget*)> scegliIntermediario)
{
    TInvioTelematicoForm f(parent);
    // The dialog keeps a bare pointer; this holds because it lives just within this call.
    f.archivio = &archivio;
    f.cCartellaDocumenti = archivio.cartelle().documentiUtente;
    f.cCartellaTemp = archivio.cartelle().temp;
    f.scegliIntermediario = std::move(scegliIntermediario);
    // With no picker supplied the button is disabled, since its handler would have nothing to
    // call.
    f.cxButtonPRELEVAINTERMEDIARIO->setEnabled(bool(f.scegliIntermediario));
    f.anagrafica = PreparaAnagrafica(soggetti, OrologioCorrente().oggi());
    db::Table intermediari;
    archivio.apri(intermediari, Cartella::Sistema, QStringLiteral("INTERMEDIARIOF24"));
    // The first row of the table is proposed as the intermediary; the user can edit it or pick
    // another. With an empty table just the nature is set, so the tab opens on the natural
    // person's page.
    intermediari.first();
    if (!intermediari.eof())
        f.anagrafica.intermediario = CaricaIntermediario(intermediari);
    else
        f.anagrafica.intermediario.natura = PersonaFisica;
    f.righe = righe;
    // Called here after the fields above are set, and before showing, so its errors reach the
    // caller. showEvent then finds the dialog prepared and does not repeat it.
    f.Prepara();
    f.exec();
    // Still at its initial value when the dialog was cancelled or no file was written.
    return f.cResult;
}

void EseguiInvioTelematicoF24(CorsaModelloF24& corsa, QWidget* parent, std::function<qint64(QWidget*)> scegliIntermediario)
{
    // The lines come from the run's prepared IMU section and are converted to telematic rows
    // below. The outcome is stored in the run, replacing an earlier one even when the dialog is
    // cancelled.
    const SezioneIMU sezione = corsa.PreparaSezioneIMU();
    corsa.cResult = EseguiInvioTelematico(corsa.archivio, corsa.soggetti, RigheDaSezioneIMU(sezione.linee), parent,
                                          std::move(scegliIntermediario));
}

} // namespace vx::f24
