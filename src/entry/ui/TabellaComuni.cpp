/*
 * Runs the modal dialog that searches, filters and edits the municipalities in a table owned by
 * the caller. The constructor builds the widgets and their connections, while the grid's model
 * waits for FormShow, run at the first show. The handlers work on the current record of that
 * shared table, so the search and the filter also decide which municipality an edit or a delete
 * hits. Rates sit in a separate table opened through m_archivio. The maintenance commands go
 * through Utilita, which looks after the caption, and done() takes the filter off and saves
 * pending edits on the way out.
 */
#include "entry/ui/TabellaComuni.h"

#include "core/Archivio.h"
#include "core/Navigazione.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "core/Aggiornamenti.h"
#include "entry/Appunti.h"
#include "entry/ui/DettaglioComuni.h"
#include "platform/Database.h"
#include "platform/Messaggi.h"
#include "tax/Aliquote.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

// Keeps references to `archivio` and `comuni`, so both must outlive the dialog; `percorsi` is
// copied. The table is not read here, which lets the form be built before it is active.
TTabellaComuniForm::TTabellaComuniForm(const Archivio& archivio, db::Table& comuni, QWidget* parent,
                                       const PercorsiManutenzione& percorsi)
    : QDialog(parent), DBISAMTableCOMUNI(comuni), percorsiManutenzione(percorsi), m_archivio(archivio)
{
    setObjectName(QStringLiteral("TabellaComuniForm"));
    m_titolo = QStringLiteral("Tabella comuni e C.A.P.");
    setWindowTitle(m_titolo);
    resize(720, 600);

    cxTextEditRICERCA = new QLineEdit(this);
    cxTextEditRICERCA->setObjectName(QStringLiteral("cxTextEditRICERCA"));
    cxGridCOMUNI = new Griglia(QStringLiteral("cxGridCOMUNI"), this);
    cxGridCOMUNI->horizontalHeader()->setSectionsClickable(false);
    // The "#" target leads nowhere: the link exists to emit linkActivated, which
    // cxLabelDELIBERAClick handles.
    cxLabelDELIBERA = new QLabel(QStringLiteral("<a href=\"#\">Visualizza delibera IMU</a>"), this);
    cxLabelDELIBERA->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    cxButtonMODIFICA = new QPushButton(QStringLiteral("Modifica"), this);
    cxButtonMODIFICA->setObjectName(QStringLiteral("cxButtonMODIFICA"));
    cxButtonIMPORTAXML = new QPushButton(QStringLiteral("Importa XML"), this);
    cxButtonIMPORTAXML->setObjectName(QStringLiteral("cxButtonIMPORTAXML"));
    cxButtonUTILITIES = new QPushButton(QStringLiteral("Utilities"), this);
    cxButtonUTILITIES->setObjectName(QStringLiteral("cxButtonUTILITIES"));
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    // QDialog makes its push buttons auto-default, so Enter in the search box would press one of
    // them. The loop finds just the buttons that exist by now, so a new one has to be created
    // above it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    PopupMenuCOMUNI = new QMenu(this);
    ActionAppendiComune = PopupMenuCOMUNI->addAction(QStringLiteral("Appendi nuovo comune"));
    ActionModificaComune = PopupMenuCOMUNI->addAction(QStringLiteral("Modifica comune"));
    ActionEliminaComune = PopupMenuCOMUNI->addAction(QStringLiteral("Elimina comune"));
    PopupMenuCOMUNI->addSeparator();
    ActionFiltraProvincia = PopupMenuCOMUNI->addAction(QStringLiteral("Filtra per provincia"));
    PopupMenuUTILITIES = new QMenu(this);
    ActionAppendiAliquoteStatali = PopupMenuUTILITIES->addAction(QStringLiteral("Appendi aliquote statali"));
    ActionSincronizzaComuni = PopupMenuUTILITIES->addAction(QStringLiteral("Sincronizza comuni ZE.M.S. (da .cds)"));
    ActionSwapAliquote = PopupMenuUTILITIES->addAction(QStringLiteral("Swap aliquote"));
    ActionImpostaDelibera = PopupMenuUTILITIES->addAction(QStringLiteral("Imposta DELIBERA2014"));
    ActionDownloadDelibera = PopupMenuUTILITIES->addAction(QStringLiteral("Download DELIBERA2014"));
    ActionAppendiCanoneConcordato = PopupMenuUTILITIES->addAction(QStringLiteral("Appendi CANONE CONCORDATO"));
    ActionCheckAliquoteVuote = PopupMenuUTILITIES->addAction(QStringLiteral("Check aliquote vuote"));
    cxButtonUTILITIES->setMenu(PopupMenuUTILITIES);

    auto* ricerca = new QHBoxLayout;
    auto* etichetta = new QLabel(QStringLiteral("Ricerca:"), this);
    etichetta->setBuddy(cxTextEditRICERCA);
    ricerca->addWidget(etichetta);
    ricerca->addWidget(cxTextEditRICERCA, 1);
    auto* delibere = new QHBoxLayout;
    delibere->addWidget(new QLabel(QStringLiteral("Delibere comunali:"), this));
    delibere->addWidget(cxLabelDELIBERA);
    delibere->addStretch();
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxButtonUTILITIES);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonMODIFICA);
    pulsanti->addWidget(cxButtonIMPORTAXML);
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addWidget(cxGridCOMUNI, 1);
    v->addLayout(delibere);
    v->addLayout(pulsanti);

    // A replaceable default: a caller can put its own function here to supply the province without
    // the input box. The return value, not the text, tells OK from Cancel.
    chiediProvincia = [this](QString& sigla) {
        bool ok = false;
        sigla = QInputDialog::getText(this, QStringLiteral("Filtra per provincia"), QStringLiteral("Sigla:"), QLineEdit::Normal, {}, &ok);
        return ok;
    };

    Collega(cxTextEditRICERCA, &QLineEdit::textChanged, this, &TTabellaComuniForm::cxTextEditRICERCAPropertiesChange);
    Collega(ActionAppendiComune, &QAction::triggered, this, &TTabellaComuniForm::ActionAppendiComuneExecute);
    Collega(ActionModificaComune, &QAction::triggered, this, &TTabellaComuniForm::ActionModificaComuneExecute);
    Collega(ActionEliminaComune, &QAction::triggered, this, &TTabellaComuniForm::ActionEliminaComuneExecute);
    Collega(ActionFiltraProvincia, &QAction::triggered, this, &TTabellaComuniForm::ActionFiltraProvinciaExecute);
    Collega(ActionAppendiAliquoteStatali, &QAction::triggered, this, &TTabellaComuniForm::ActionAppendiAliquoteStataliExecute);
    Collega(ActionSincronizzaComuni, &QAction::triggered, this, &TTabellaComuniForm::ActionSincronizzaComuniExecute);
    Collega(ActionSwapAliquote, &QAction::triggered, this, &TTabellaComuniForm::ActionSwapAliquoteExecute);
    Collega(ActionImpostaDelibera, &QAction::triggered, this, &TTabellaComuniForm::ActionImpostaDeliberaExecute);
    Collega(ActionDownloadDelibera, &QAction::triggered, this, &TTabellaComuniForm::ActionDownloadDeliberaExecute);
    Collega(ActionAppendiCanoneConcordato, &QAction::triggered, this, &TTabellaComuniForm::ActionAppendiCanoneConcordatoExecute);
    Collega(ActionCheckAliquoteVuote, &QAction::triggered, this, &TTabellaComuniForm::ActionCheckAliquoteVuoteExecute);
    // The button, the menu entry and a double click on the grid share one slot, so its guard
    // against an empty table covers all three.
    Collega(cxButtonMODIFICA, &QPushButton::clicked, this, &TTabellaComuniForm::ActionModificaComuneExecute);
    Collega(cxButtonIMPORTAXML, &QPushButton::clicked, this, &TTabellaComuniForm::cxButtonIMPORTAXMLClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { accept(); });
    Collega(cxLabelDELIBERA, &QLabel::linkActivated, this, &TTabellaComuniForm::cxLabelDELIBERAClick);
    Collega(cxGridCOMUNI, &Griglia::doppioClic, this, &TTabellaComuniForm::ActionModificaComuneExecute);
    Collega(cxGridCOMUNI, &Griglia::menuRichiesto, this, [this](const QPoint& p) { PopupMenuCOMUNI->popup(p); });
}

// The grid is a child widget, destroyed later by the QWidget destructor, so it has to let go of
// the model before the model is deleted here.
TTabellaComuniForm::~TTabellaComuniForm()
{
    cxGridCOMUNI->impostaModello(nullptr);
    delete m_modello;
}

// The flag is set inside FormShow, so a direct call to FormShow before the dialog appears also
// counts, and hiding and showing again does not repeat the setup.
void TTabellaComuniForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

// Can be called more than once: the model is built the first time only, while the visibility of
// the Utilities button is worked out again at each call.
void TTabellaComuniForm::FormShow()
{
    m_mostrato = true;
    if (!m_modello) {
        // A computed column with no field name: a DELIBERA2021 of 15 gives a check mark, 0 gives
        // an empty cell.
        ColonnaGriglia imu = Colonna({}, QStringLiteral("IMU"));
        imu.larghezza = 40;
        imu.testo = [](db::Table& t) { return t[QStringLiteral("DELIBERA2021")].asInteger() > 0 ? QStringLiteral("\u2714") : QString(); };
        auto* m = new ModelloModificabile(DBISAMTableCOMUNI, QList<ColonnaGriglia>{
                                                                 imu,
                                                                 Colonna(QStringLiteral("CODICE"), QStringLiteral("Codice")),
                                                                 Colonna(QStringLiteral("COMUNE"), QStringLiteral("Comune"), TipoColonna::Testo, 260),
                                                                 Colonna(QStringLiteral("PROVINCIA"), QStringLiteral("Provincia")),
                                                                 Colonna(QStringLiteral("CAP"), QStringLiteral("C.A.P.")),
                                                                 Colonna(QStringLiteral("SOPPRESSO"), QStringLiteral("SOPPRESSO")),
                                                             });
        // Greys out the suppressed municipalities. The callback asks the model for SOPPRESSO by
        // name, which is why that field is among the columns although the user never sees it.
        // Capturing `m` is fine because the callback is stored in that same model.
        m->primoPiano = [m](int riga, int) {
            return m->valore(riga, QStringLiteral("SOPPRESSO")).toBool() ? QColor(192, 192, 192) : QColor();
        };
        m_modello = m;
        cxGridCOMUNI->impostaModello(m_modello);
        // Has to follow impostaModello: until the view has a model there is no column to hide.
        cxGridCOMUNI->setColumnHidden(m_modello->colonna(QStringLiteral("SOPPRESSO")), true);
    }
    cxButtonUTILITIES->setVisible(ModalitaSviluppo());
}

// Accepting, Esc and the window's close box all end in done(), so the cleanup is written once
// here. The table goes on being used by the caller, so a province filter left on would hide
// municipalities from it after the dialog has gone.
void TTabellaComuniForm::done(int r)
{
    EseguiGestore([this] {
        if (DBISAMTableCOMUNI.active()) {
            DBISAMTableCOMUNI.setFiltered(false);
            SalvaModificheTabella(DBISAMTableCOMUNI);
        }
    });
    QDialog::done(r);
}

// Runs at each change of the text, so typing "Rom" searches three times, for "R", "Ro" and "Rom".
// The grid then reselects the row the table has moved to.
void TTabellaComuniForm::cxTextEditRICERCAPropertiesChange()
{
    if (DBISAMTableCOMUNI.active())
        RicercaVeloce(DBISAMTableCOMUNI, QStringLiteral("COMUNE"), cxTextEditRICERCA->text());
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionAppendiComuneExecute()
{
    if (!ConfermaOkAnnulla(QStringLiteral("Inserire un nuovo comune?"), Pulsante::Annulla))
        return;
    db::Table& c = DBISAMTableCOMUNI;
    c.append();
    c[QStringLiteral("COMUNE")] = "Nuovo comune ...";
    // The row is posted before IDUNICO is read, because the default rates are created under the id
    // of the saved municipality. The id is not set here; it comes from the table.
    c.post();
    CreaAliquotePredefinite(m_archivio, int(c[QStringLiteral("IDUNICO")].asLargeInt()), QStringLiteral("2020"));
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionModificaComuneExecute()
{
    if (!DBISAMTableCOMUNI.active() || DBISAMTableCOMUNI.isEmpty())
        return;
    EseguiDettaglioComuni(m_archivio, DBISAMTableCOMUNI, false, this);
}

// Removes the current municipality and then its rates, in two transactions because the tables
// belong to different databases.
void TTabellaComuniForm::ActionEliminaComuneExecute()
{
    db::Table& c = DBISAMTableCOMUNI;
    if (!c.active() || c.isEmpty())
        return;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare dalla tabella il comune di ") + c[QStringLiteral("COMUNE")].asString() + QStringLiteral("?"),
                           Pulsante::Annulla))
        return;
    SalvaModificheTabella(c);
    // The id is copied now because after deleteRecord the current record is no longer this
    // municipality, and the rates could not be found from it.
    const qint64 id = c[QStringLiteral("IDUNICO")].asLargeInt();
    db::Table aliquote;
    m_archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    // The rates are a store of their own: the municipality goes first, so that a failure
    // in between leaves only rate rows nobody reads (ids are never reused).
    {
        db::Transaction tr(c.database());
        c.deleteRecord();
        tr.commit();
    }
    db::Transaction tr(aliquote.database());
    // The same id at both ends limits the table to this municipality's rates. Each delete shrinks
    // the range, so the loop goes back to the first row instead of stepping forward: with three
    // rates it runs three times and the fourth test finds the range empty. One commit covers them
    // all.
    aliquote.setRange({id}, {id});
    while (!aliquote.isEmpty()) {
        aliquote.first();
        aliquote.deleteRecord();
    }
    tr.commit();
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionFiltraProvinciaExecute()
{
    QString sigla;
    // Leaves the present filter as it is when the question is cancelled or no function is set.
    if (!chiediProvincia || !chiediProvincia(sigla))
        return;
    // The comparison is for equality, so the typed text is upper-cased first: "mi" looks for "MI".
    // The filter then stays on until done(), or until another province replaces it; first() puts
    // the cursor on a row that passes it.
    DBISAMTableCOMUNI.setFilter(db::Filter::eq(QStringLiteral("PROVINCIA"), sigla.toUpper()));
    DBISAMTableCOMUNI.setFiltered(true);
    DBISAMTableCOMUNI.first();
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

// Looks up the 2021 deliberation, the same year as the grid's IMU mark. A suppressed municipality
// gets a message instead, and when AliquoteComuneCorrente() returns null the click has no effect.
void TTabellaComuniForm::cxLabelDELIBERAClick()
{
    db::Table& c = DBISAMTableCOMUNI;
    if (!c.active() || c.isEmpty())
        return;
    if (c[QStringLiteral("SOPPRESSO")].asBoolean()) {
        MostraInformazione(QStringLiteral("Impossibile visualizzare la delibera IMU per il comune di ") + c[QStringLiteral("COMUNE")].asString()
                           + QStringLiteral(" in quanto il comune risulta soppresso"));
        return;
    }
    if (InterfacciaAliquoteComune* s = AliquoteComuneCorrente())
        s->CercaDelibera(m_archivio, c[QStringLiteral("CODICE")].asString(), c[QStringLiteral("COMUNE")].asString(), 2021);
}

void TTabellaComuniForm::cxButtonIMPORTAXMLClick()
{
    // The import is given the archive and not this table, so pending edits are saved before it
    // starts, and the table is refreshed afterwards to pick up the rows it changed.
    SalvaModificheTabella(DBISAMTableCOMUNI);
    AggiornamentoAliquoteCorrente().EseguiAutoUpdateAliquote(m_archivio, true, QString(), QDateTime::currentDateTime());
    DBISAMTableCOMUNI.refresh();
}

// Common frame of the maintenance commands. `lavoro` receives a callback to call with the name of
// each municipality it reaches; the work runs on the interface thread, so the window is blocked
// until it returns.
void TTabellaComuniForm::Utilita(const std::function<void(const DidascaliaManutenzione&)>& lavoro)
{
    // Restoring the caption in a destructor makes it happen even when `lavoro` leaves with an
    // exception; the reselection at the end is skipped in that case.
    struct Ripristina {
        TTabellaComuniForm* f;
        ~Ripristina() { f->setWindowTitle(f->m_titolo); }
    } ripristina{this};
    lavoro([this](const QString& comune) {
        setWindowTitle(comune);
        // Lets the new caption be painted during the long work. User input is held back, so a
        // click cannot start a second command or close the dialog while the table is being worked
        // on.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionAppendiAliquoteStataliExecute()
{
    // This command takes no progress callback, so the caption stays the same while it runs.
    Utilita([this](const DidascaliaManutenzione&) { AppendiAliquoteStatali(m_archivio, DBISAMTableCOMUNI); });
}

void TTabellaComuniForm::ActionSincronizzaComuniExecute()
{
    // Besides the progress callback, the work gets a function that passes its text to
    // AppuntiCorrenti(). The source file is read from percorsiManutenzione at the time of the
    // click, so a path changed after construction counts.
    Utilita([this](const DidascaliaManutenzione& d) {
        SincronizzaComuni(m_archivio, DBISAMTableCOMUNI, percorsiManutenzione.fileComuni, d,
                          [](const QString& testo) { AppuntiCorrenti().impostaTesto(testo); });
    });
}

void TTabellaComuniForm::ActionSwapAliquoteExecute()
{
    Utilita([this](const DidascaliaManutenzione& d) { SwapAliquote(m_archivio, DBISAMTableCOMUNI, d); });
}

void TTabellaComuniForm::ActionImpostaDeliberaExecute()
{
    Utilita([this](const DidascaliaManutenzione& d) { ImpostaDelibera2014(m_archivio, DBISAMTableCOMUNI, d); });
}

void TTabellaComuniForm::ActionDownloadDeliberaExecute()
{
    Utilita([this](const DidascaliaManutenzione& d) { DownloadDelibera2014(m_archivio, DBISAMTableCOMUNI, d); });
}

void TTabellaComuniForm::ActionAppendiCanoneConcordatoExecute()
{
    Utilita([this](const DidascaliaManutenzione& d) { AppendiCanoneConcordato(m_archivio, DBISAMTableCOMUNI, d); });
}

void TTabellaComuniForm::ActionCheckAliquoteVuoteExecute()
{
    Utilita([this](const DidascaliaManutenzione& d) {
        CheckAliquoteVuote(m_archivio, DBISAMTableCOMUNI, percorsiManutenzione.sistemaInstallazione, d);
    });
}

// Blocks until the dialog closes. Edits are made directly in `comuni`, so there is no result to
// hand back, and its current record may differ on return.
void EseguiTabellaComuni(const Archivio& archivio, db::Table& comuni, QWidget* parent, const PercorsiManutenzione& percorsi)
{
    TTabellaComuniForm form(archivio, comuni, parent, percorsi);
    form.exec();
}

} // namespace vx
