/*
 * Dialog over the current row of the caller's COMUNI table and over a rates table of its own,
 * limited to that municipality. The constructor builds the bound editors and the connections; the
 * first show opens the rates, builds the grid model and applies the locks, so
 * lDatiGeneraliReadOnly must be set between construction and exec(). The slots work directly on
 * the rates table, and closing the dialog saves both tables. Export, update and deliberation
 * lookup go through one process-wide service pointer, which may be null.
 */
#include "entry/ui/DettaglioComuni.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "entry/AzioniGriglia.h"
#include "entry/ui/ModuloCampi.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "tax/Aliquote.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vx {

namespace {
// Borrowed pointer: nothing here deletes it, so the object must stay alive as long as a dialog can
// use it. It is null until ImpostaAliquoteComune is called.
InterfacciaAliquoteComune* g_servizi = nullptr;
// Year of the ALIQUOTA and DETRAZIONI columns; the year before it belongs to ALIQUOTA2020 and
// DETRAZIONI2020. The copy texts and the deliberation lookups are derived from it, while column
// titles, link captions and field names spell their year out and have to be changed by hand.
constexpr int AnnoCorrente = 2021;
const QColor ColoreSistema(240, 202, 166);
} // namespace

InterfacciaAliquoteComune* AliquoteComuneCorrente() { return g_servizi; }
void ImpostaAliquoteComune(InterfacciaAliquoteComune* servizi) { g_servizi = servizi; }

// Writes nome only on success and errore only on failure, leaving the other argument as it was.
// The code goes into the name unchanged: A123 gives A123.xml, while A12 and A1/3 are refused.
bool NomeFileEsportazione(const QString& codice, QString& nome, QString& errore)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9]{4}$"));
    if (!valido.match(codice).hasMatch()) {
        errore = QStringLiteral("Il codice del comune \"%1\" non è valido").arg(codice);
        return false;
    }
    nome = codice + QStringLiteral(".xml");
    return true;
}

// archivio and comuni are kept as references, so both must outlive the dialog. Only the COMUNI
// editors are bound here; the rates table is still closed and is opened by FormShow.
TDettaglioComuniForm::TDettaglioComuniForm(const Archivio& archivio, db::Table& comuni, QWidget* parent)
    : QDialog(parent), DBISAMTableCOMUNI(comuni), m_archivio(archivio)
{
    setObjectName(QStringLiteral("DettaglioComuniForm"));
    setWindowTitle(QStringLiteral("Dettaglio comune"));
    resize(980, 640);
    db::Table& c = DBISAMTableCOMUNI;

    cxGroupBoxDATIGENERALI = new QGroupBox(QStringLiteral("Dati generali"), this);
    auto* dg = new QWidget(cxGroupBoxDATIGENERALI);
    (new QVBoxLayout(cxGroupBoxDATIGENERALI))->addWidget(dg);
    // Editors added to m_datiGenerali follow the lock set by blocca. Those left out, such as the
    // deliberation combo, the automatic-update check and the notes, are not touched by it.
    ModuloCampi m(c, dg);
    m_datiGenerali << m.edit(QStringLiteral("Nome del comune:"), "COMUNE", 2);
    m_datiGenerali << m.edit(QStringLiteral("Provincia:"), "PROVINCIA");
    m_datiGenerali << m.edit(QStringLiteral("C.A.P.:"), "CAP");
    m.aCapo();
    m_datiGenerali << m.edit(QStringLiteral("Codice:"), "CODICE");
    m_datiGenerali << m.edit(QStringLiteral("Altitudine:"), "ALTITUDINE");
    m_datiGenerali << m.edit(QStringLiteral("Versamento minimo:"), "VERSAMENTOMINIMO");
    m.aCapo();
    m_datiGenerali << m.check("SOPPRESSO", QStringLiteral("Soppresso"), 2);
    // Kept apart from m_datiGenerali because blocca leaves it disabled even when the other data
    // are unlocked.
    m_isolaMinore = m.check("ISOLAMINORE", QStringLiteral("Isola minore (allegato A, Legge 28 dicembre 2001, n. 448)"), 4);
    m.aCapo();
    m.combo(QStringLiteral("Delibera aliquote IMU 2021:"), "DELIBERA2021",
                              {QStringLiteral("Nessuna delibera"), QStringLiteral("Delibera entro il 28/10/2021")}, {0, 1}, 2);
    cxDBCheckBoxNONAGGIORNARE = m.check("NONAGGIORNARE", QStringLiteral("Non aggiornare automaticamente"), 2);

    cxGroupBoxTERRENI = new QGroupBox(QStringLiteral("Agevolazioni terreni agricoli"), this);
    auto* tg = new QWidget(cxGroupBoxTERRENI);
    (new QVBoxLayout(cxGroupBoxTERRENI))->addWidget(tg);
    ModuloCampi mt(c, tg);
    m_datiGenerali << mt.combo(QStringLiteral("Esenzione circolare Min. Finanze 9/1993:"), "ESENTETA",
                               {QString(), QStringLiteral("Comune totalmente delimitato"), QStringLiteral("Comune parzialmente delimitato")},
                               {0, 1, 2}, 3);

    cxGroupBoxNOTE = new QGroupBox(QStringLiteral("Note"), this);
    auto* ng = new QWidget(cxGroupBoxNOTE);
    (new QVBoxLayout(cxGroupBoxNOTE))->addWidget(ng);
    ModuloCampi mn(c, ng);
    mn.memo(QString(), "NOTE", 5);

    cxGroupBoxALIQUOTE = new QGroupBox(QStringLiteral("Dettaglio aliquote"), this);
    cxGridALIQUOTE = new Griglia(QStringLiteral("cxGridALIQUOTE"), cxGroupBoxALIQUOTE);
    cxGridALIQUOTE->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridALIQUOTE->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxGridALIQUOTE->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed);
    cxGridALIQUOTE->horizontalHeader()->setSectionsClickable(false);
    auto* legenda = new QLabel(QStringLiteral("QS* = Quota Statale"), cxGroupBoxALIQUOTE);
    cxButtonAPPENDI = new QPushButton(QStringLiteral("Appendi"), cxGroupBoxALIQUOTE);
    cxButtonAPPENDI->setObjectName(QStringLiteral("cxButtonAPPENDI"));
    cxButtonELIMINA = new QPushButton(QStringLiteral("Elimina"), cxGroupBoxALIQUOTE);
    cxButtonELIMINA->setObjectName(QStringLiteral("cxButtonELIMINA"));
    cxButtonCOPIA = new QPushButton(QStringLiteral("Copia"), cxGroupBoxALIQUOTE);
    cxButtonCOPIA->setObjectName(QStringLiteral("cxButtonCOPIA"));
    cxButtonAPPENDISTANDARD = new QPushButton(QStringLiteral("Appendi aliquote standard"), cxGroupBoxALIQUOTE);
    cxButtonAPPENDISTANDARD->setObjectName(QStringLiteral("cxButtonAPPENDISTANDARD"));
    cxButtonAPPENDISTANDARD->setVisible(false);
    auto* menu = new QMenu(this);
    ActionAppendi = menu->addAction(QStringLiteral("Appendi"));
    ActionElimina = menu->addAction(QStringLiteral("Elimina"));
    ActionDuplica = menu->addAction(QStringLiteral("Duplica"));
    auto* va = new QVBoxLayout(cxGroupBoxALIQUOTE);
    va->addWidget(cxGridALIQUOTE);
    auto* ra = new QHBoxLayout;
    ra->addWidget(legenda);
    ra->addStretch();
    for (QPushButton* b : {cxButtonAPPENDISTANDARD, cxButtonAPPENDI, cxButtonELIMINA, cxButtonCOPIA})
        ra->addWidget(b);
    va->addLayout(ra);

    auto link = [this](const QString& testo) {
        auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(testo.toHtmlEscaped()), this);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        return l;
    };
    cxLabelDELIBERA2021 = link(QStringLiteral("Visualizza delibera IMU 2021"));
    cxLabelDELIBERA2020 = link(QStringLiteral("Visualizza delibera IMU 2020"));
    // Read once, while the link is built: the services must be set before the dialog is created
    // for the caption to name the server. Without them the domain part stays empty.
    const QString dominio = g_servizi ? g_servizi->DominioServerAliquote() : QString();
    cxLabelAGGIORNAMENTO = link(QStringLiteral("Verifica aggiornamento aliquote su ") + dominio);

    cxButtonESPORTA = new QPushButton(QStringLiteral("Esporta"), this);
    cxButtonESPORTA->setObjectName(QStringLiteral("cxButtonESPORTA"));
    cxButtonMODIFICA = new QPushButton(QStringLiteral("Modifica"), this);
    cxButtonMODIFICA->setObjectName(QStringLiteral("cxButtonMODIFICA"));
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    // Auto-default buttons in a QDialog can be pressed by Enter while an editor has the focus. The
    // loop must come after the last button is created; it also reaches those inside the group
    // boxes, because findChildren searches recursively.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* alto = new QHBoxLayout;
    alto->addWidget(cxGroupBoxDATIGENERALI, 3);
    auto* destra = new QVBoxLayout;
    destra->addWidget(cxGroupBoxTERRENI);
    destra->addWidget(cxGroupBoxNOTE);
    alto->addLayout(destra, 2);
    auto* link1 = new QHBoxLayout;
    link1->addWidget(cxLabelDELIBERA2021);
    link1->addWidget(cxLabelDELIBERA2020);
    link1->addWidget(cxLabelAGGIORNAMENTO);
    link1->addStretch();
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonESPORTA);
    pulsanti->addWidget(cxButtonMODIFICA);
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(cxGroupBoxALIQUOTE, 1);
    v->addLayout(link1);
    v->addLayout(pulsanti);

    Collega(cxButtonAPPENDI, &QPushButton::clicked, this, &TDettaglioComuniForm::ActionAppendiExecute);
    Collega(cxButtonELIMINA, &QPushButton::clicked, this, &TDettaglioComuniForm::ActionEliminaExecute);
    Collega(ActionAppendi, &QAction::triggered, this, &TDettaglioComuniForm::ActionAppendiExecute);
    Collega(ActionElimina, &QAction::triggered, this, &TDettaglioComuniForm::ActionEliminaExecute);
    Collega(ActionDuplica, &QAction::triggered, this, &TDettaglioComuniForm::ActionDuplicaExecute);
    Collega(cxButtonCOPIA, &QPushButton::clicked, this, &TDettaglioComuniForm::cxButtonCOPIAClick);
    Collega(cxButtonESPORTA, &QPushButton::clicked, this, &TDettaglioComuniForm::cxButtonESPORTAClick);
    Collega(cxButtonMODIFICA, &QPushButton::clicked, this, &TDettaglioComuniForm::cxButtonMODIFICAClick);
    // accept() ends in done(), where pending edits are saved.
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { accept(); });
    Collega(cxButtonAPPENDISTANDARD, &QPushButton::clicked, this, &TDettaglioComuniForm::cxButtonAPPENDISTANDARDClick);
    Collega(cxLabelDELIBERA2021, &QLabel::linkActivated, this, [this] { DeliberaClick(AnnoCorrente); });
    Collega(cxLabelDELIBERA2020, &QLabel::linkActivated, this, [this] { DeliberaClick(AnnoCorrente - 1); });
    Collega(cxLabelAGGIORNAMENTO, &QLabel::linkActivated, this, &TDettaglioComuniForm::AggiornamentoClick);
    Collega(cxGridALIQUOTE, &Griglia::menuRichiesto, this, [menu](const QPoint& p) { menu->popup(p); });
}

// The grid lets go of the model before it is deleted, and the model goes before
// DBISAMTableALIQUOTE, the member table it was built on, which is destroyed after this body. If
// the dialog was never shown, m_modello is null and the delete does nothing.
TDettaglioComuniForm::~TDettaglioComuniForm()
{
    cxGridALIQUOTE->impostaModello(nullptr);
    delete m_modello;
}

void TDettaglioComuniForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

// Gives 0 when there is no current municipality, so that FormShow sets a range on 0 instead of
// reading a field without a row.
qint64 TDettaglioComuniForm::idComune()
{
    return DBISAMTableCOMUNI.active() && !DBISAMTableCOMUNI.isEmpty() ? DBISAMTableCOMUNI[QStringLiteral("IDUNICO")].asLargeInt() : 0;
}

// Asks the model about the given grid row, not the table about its current record, because the
// editing and colour callbacks receive a row number. False while there is no model.
bool TDettaglioComuniForm::sistema(int riga) const
{
    return m_modello && m_modello->valore(riga, QStringLiteral("SISTEMA")).toBool();
}

// Line edits become read-only instead of disabled, so their text can still be selected and copied;
// checks and combos are disabled. datiBloccati() reports the state stored here.
void TDettaglioComuniForm::blocca(bool bloccati)
{
    m_bloccati = bloccati;
    for (QWidget* w : std::as_const(m_datiGenerali)) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(bloccati);
        else
            w->setEnabled(!bloccati);
    }
    // Runs whichever way the lock goes, so unlocking the general data does not open the
    // minor-island check.
    m_isolaMinore->setEnabled(false);
}

// Can be run again: the table is opened and the model built only if that has not happened yet,
// while the range, the lock and the visibility are set anew. A second run therefore locks the
// general data again.
void TDettaglioComuniForm::FormShow()
{
    // Set before any step that can fail, so a failed load is not repeated by the next show event.
    m_mostrato = true;
    db::Table& a = DBISAMTableALIQUOTE;
    if (!a.active())
        m_archivio.apri(a, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    const qint64 id = idComune();
    // The same key at both ends keeps only this municipality's rates in view. The copy loop
    // depends on it, since it walks the table to the end without testing IDCOMUNE.
    a.setRange({id}, {id});
    a.first();
    if (!m_modello) {
        m_modello = new ModelloModificabile(a, QList<ColonnaGriglia>{
                                                   Colonna(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), TipoColonna::Testo, 330),
                                                   Colonna(QStringLiteral("ALIQUOTA"), QStringLiteral("Aliquota IMU (%) 2021"), TipoColonna::Numero),
                                                   Colonna(QStringLiteral("ALIQUOTA2020"), QStringLiteral("Aliquota IMU (%) 2020"), TipoColonna::Numero),
                                                   Colonna(QStringLiteral("DETRAZIONI"), QStringLiteral("Detrazioni IMU 2021"), TipoColonna::Numero),
                                                   Colonna(QStringLiteral("DETRAZIONI2020"), QStringLiteral("Detrazioni IMU 2020"), TipoColonna::Numero),
                                                   Colonna(QStringLiteral("NOTE"), QStringLiteral("Note")),
                                                   Colonna(QStringLiteral("QUOTASTATALE"), QStringLiteral("QS*")),
                                                   Colonna(QStringLiteral("SISTEMA"), QStringLiteral("SISTEMA")),
                                               });
        m_modello->testoModificabile(QStringLiteral("DESCRIZIONE"), true);
        m_modello->testoModificabile(QStringLiteral("NOTE"));
        m_modello->spuntaModificabile(QStringLiteral("QUOTASTATALE"));
        // predefined descriptions are fixed outside the development mode
        m_modello->modificabile = [this](int riga, int colonna) { return colonna != 0 || !sistema(riga) || ModalitaSviluppo(); };
        // Column 0 is DESCRIZIONE, the first entry of the list above. Both callbacks test the
        // number, so a column placed before it would shift the lock and the colour to another
        // field. Cells that need no colour get an invalid QColor.
        m_modello->sfondo = [this](int riga, int colonna) { return colonna == 0 && sistema(riga) ? ColoreSistema : QColor(); };
        cxGridALIQUOTE->impostaModello(m_modello);
        // Hidden but still part of the model, because sistema() reads the flag from this column.
        cxGridALIQUOTE->setColumnHidden(m_modello->colonna(QStringLiteral("SISTEMA")), true);
    }
    blocca(true);
    // Goes further than the lock: with both groups and the Modifica button disabled, the general
    // data cannot be unlocked from the window. The notes and the rates grid are outside those
    // groups and stay usable, so the focus goes to the grid.
    if (lDatiGeneraliReadOnly) {
        cxGroupBoxDATIGENERALI->setEnabled(false);
        cxGroupBoxTERRENI->setEnabled(false);
        cxButtonMODIFICA->setEnabled(false);
        setWindowTitle(QStringLiteral("Modifica parametri di calcolo ed aliquote IMU comunali"));
        cxGridALIQUOTE->setFocus();
    }
    cxButtonCOPIA->setToolTip(QStringLiteral("Copia le aliquote dal %1 al %2").arg(AnnoCorrente - 1).arg(AnnoCorrente));
    // The first two tests guard the field read, which needs a current row. With no row the
    // municipality counts as not suppressed and the widgets below stay visible.
    const bool soppresso = DBISAMTableCOMUNI.active() && !DBISAMTableCOMUNI.isEmpty()
                           && DBISAMTableCOMUNI[QStringLiteral("SOPPRESSO")].asBoolean();
    // The casts give the braced list a single element type, which the loop needs; pointers to
    // different widget classes would not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(cxGroupBoxALIQUOTE), static_cast<QWidget*>(cxGroupBoxTERRENI),
                       static_cast<QWidget*>(cxLabelAGGIORNAMENTO), static_cast<QWidget*>(cxButtonESPORTA),
                       static_cast<QWidget*>(cxDBCheckBoxNONAGGIORNARE)})
        w->setVisible(!soppresso);
    for (LegameTabella* l : findChildren<LegameTabella*>())
        l->carica();
}

// Overwrites the 2021 figures of all the rates in the range with those of 2020, hence the
// confirmation. A row with ALIQUOTA 0.86 and ALIQUOTA2020 1.06 ends with 1.06 in both; an empty
// 2020 value is copied too, since no value is tested.
void TDettaglioComuniForm::cxButtonCOPIAClick()
{
    if (!ConfermaOkAnnulla(QStringLiteral("Copiare tutte le aliquote e le detrazioni dal %1 al %2?").arg(AnnoCorrente - 1).arg(AnnoCorrente),
                           Pulsante::Annulla))
        return;
    db::Table& a = DBISAMTableALIQUOTE;
    // Saved first because the loop leaves the current row, and a 2020 figure just typed must be in
    // the table before it is copied.
    SalvaModificheTabella(a);
    // The three guards are destroyed in reverse order: the transaction first, then the disabled
    // controls, and the saved position last.
    PosizioneMantenuta pos(a);
    db::ControlsDisabled fermo(a);
    db::Transaction tr(a.database());
    for (a.first(); !a.eof(); a.next()) {
        a.edit();
        a[QStringLiteral("ALIQUOTA")] = a[QStringLiteral("ALIQUOTA2020")].value();
        a[QStringLiteral("DETRAZIONI")] = a[QStringLiteral("DETRAZIONI2020")].value();
        a.post();
    }
    // Reached only when every row has been posted; an exception in the loop leaves the function
    // without committing.
    tr.commit();
}

void TDettaglioComuniForm::ActionAppendiExecute()
{
    db::Table& a = DBISAMTableALIQUOTE;
    a.append();
    // Without this id the new row would fall outside the range and not appear in the grid. SISTEMA
    // false then lets the user type its description and delete it outside the development mode.
    a[QStringLiteral("IDCOMUNE")] = idComune();
    a[QStringLiteral("SISTEMA")] = false;
    a[QStringLiteral("QUOTASTATALE")] = false;
    a.post();
}

void TDettaglioComuniForm::ActionEliminaExecute()
{
    db::Table& a = DBISAMTableALIQUOTE;
    if (!a.active() || a.isEmpty())
        return;
    QString domanda = QStringLiteral("Eliminare l'aliquota selezionata?");
    // Tested before any question is asked: outside the development mode a predefined rate only
    // gets the message. In that mode it can be deleted, with a question that names it as a system
    // rate.
    if (a[QStringLiteral("SISTEMA")].asBoolean()) {
        if (!ModalitaSviluppo()) {
            MostraInformazione(QStringLiteral("Impossibile eliminare una delle aliquote predefinite"));
            return;
        }
        domanda = QStringLiteral("ALIQUOTA DI SISTEMA -- Eliminare l'aliquota selezionata?");
    }
    // The list holds just the current record's bookmark, in keeping with the grid's single
    // selection.
    EliminaSelezionati(a, {a.bookmark()}, domanda, domanda);
}

void TDettaglioComuniForm::ActionDuplicaExecute()
{
    db::Table& a = DBISAMTableALIQUOTE;
    if (!a.active() || a.isEmpty())
        return;
    // The copy is taken from the current record, so edits still open on it are saved first.
    SalvaModificheTabella(a);
    a.insertCopy();
    // The copy becomes an ordinary rate: its codes are emptied so that it does not share those of
    // the original, and SISTEMA is cleared so that a duplicated predefined rate can be renamed and
    // deleted.
    a[QStringLiteral("CODICE")].clear();
    a[QStringLiteral("SUBCODICE")].clear();
    a[QStringLiteral("SISTEMA")] = false;
    a.post();
}

void TDettaglioComuniForm::cxButtonMODIFICAClick()
{
    // The button only unlocks: once the data are open, further clicks do nothing. The lock returns
    // when FormShow runs, as it does for each new dialog.
    if (!m_bloccati)
        return;
    if (ChiediConferma(QStringLiteral("Abilitare la modifica dei dati del comune?"), Pulsante::No))
        blocca(false);
}

void TDettaglioComuniForm::cxButtonESPORTAClick()
{
    if (!g_servizi)
        return;
    // Saved before the code is read and the rows are written out, so that the export matches what
    // the window shows.
    SalvaModificheTabelle({&DBISAMTableCOMUNI, &DBISAMTableALIQUOTE});
    QString nome, errore;
    if (!NomeFileEsportazione(DBISAMTableCOMUNI[QStringLiteral("CODICE")].asString(), nome, errore)) {
        MostraErrore(errore);
        return;
    }
    const QString percorso = UnisciPercorso(m_archivio.cartelle().temp, nome);
    {
        // The inner scope destroys the position guard before the message is shown, instead of
        // keeping it alive while the box waits for an answer.
        PosizioneMantenuta pos(DBISAMTableALIQUOTE);
        DBISAMTableALIQUOTE.first();
        g_servizi->EsportaComune(m_archivio, DBISAMTableCOMUNI, DBISAMTableALIQUOTE, percorso);
    }
    MostraInformazione(QStringLiteral("Il file è stato salvato in ") + percorso);
}

void TDettaglioComuniForm::cxButtonAPPENDISTANDARDClick()
{
    // The id is narrowed from qint64 to int here, so it must not exceed 2147483647.
    CreaAliquotePredefinite(DBISAMTableALIQUOTE, int(idComune()), QStringLiteral("2020"));
    const qint64 id = idComune();
    // Setting the range again makes the view independent of how the routine leaves the table; the
    // refresh then picks up the new rows.
    DBISAMTableALIQUOTE.setRange({id}, {id});
    DBISAMTableALIQUOTE.refresh();
}

void TDettaglioComuniForm::AggiornamentoClick()
{
    if (!g_servizi)
        return;
    // Both tables are saved first so that no edit is still open while the service applies the
    // downloaded data.
    SalvaModificheTabelle({&DBISAMTableCOMUNI, &DBISAMTableALIQUOTE});
    g_servizi->AggiornaComune(m_archivio, DBISAMTableCOMUNI);
    // The service receives the archive and COMUNI but not this rates table, which therefore has to
    // read its rows again.
    DBISAMTableALIQUOTE.refresh();
}

// The two links pass AnnoCorrente and the year before it, 2021 and 2020. Code and name are taken
// from the current row of COMUNI.
void TDettaglioComuniForm::DeliberaClick(int anno)
{
    if (!g_servizi)
        return;
    db::Table& c = DBISAMTableCOMUNI;
    g_servizi->CercaDelibera(m_archivio, c[QStringLiteral("CODICE")].asString(), c[QStringLiteral("COMUNE")].asString(), anno);
}

// accept(), reject() and the window's close button all arrive here, so edits are saved even when
// leaving with Esc; there is no way to cancel them by closing. The active tests cover a table that
// was never opened. The base call comes last because it is what ends exec().
void TDettaglioComuniForm::done(int r)
{
    EseguiGestore([this] {
        if (DBISAMTableALIQUOTE.active())
            SalvaModificheTabella(DBISAMTableALIQUOTE);
        if (DBISAMTableCOMUNI.active())
            SalvaModificheTabella(DBISAMTableCOMUNI);
    });
    QDialog::done(r);
}

// The flag is set before exec() because exec() shows the dialog, and FormShow reads the flag at
// that moment. The result of exec() is ignored: the dialog edits the caller's table in place and
// saves it in done().
void EseguiDettaglioComuni(const Archivio& archivio, db::Table& comuni, bool lDatiGeneraliReadOnly, QWidget* parent)
{
    TDettaglioComuniForm form(archivio, comuni, parent);
    form.lDatiGeneraliReadOnly = lDatiGeneraliReadOnly;
    form.exec();
}

} // namespace vx
