/*
 * Lets the user pick one or more rows of SOGGETTI from a grid, with a quick search and a detail
 * beside it, and returns them as one string. The grid model and the detail editors share the table
 * DBISAMTableSOGGETTI. Selection changes go through selezioneCambiata, which keeps the picking
 * order in m_ordine, and OK reads the rows back in that order. The caller sets the input flags
 * first, then calls FormCreate, then shows the dialog; the first show opens the table.
 */
#include "entry/ui/SelectSoggetti.h"

#include "core/Archivio.h"
#include "core/Navigazione.h"
#include "core/ui/FiltroEventi.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "core/ui/RicercaVeloceGriglia.h"
#include "entry/ui/FinestraTabella.h"
#include "entry/ui/ModuloCampi.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vx {

// Builds the widgets while the table is still closed; FormShow opens it and loads the editors. The
// input flags have their defaults at this point, so nothing here may depend on them.
TSelectSoggettiForm::TSelectSoggettiForm(const Archivio& archivio, db::Table* comuni, QWidget* parent)
    : QDialog(parent), m_archivio(archivio), m_comuni(comuni)
{
    setObjectName(QStringLiteral("SelectSoggettiForm"));
    setWindowTitle(QStringLiteral("Selezione soggetti"));
    resize(900, 560);
    db::Table& t = DBISAMTableSOGGETTI;
    // Without a municipality table the town lookups are bound to the member m_vuota, because the
    // editors need a table to refer to. It has to be a member to live as long as they do.
    db::Table& c = m_comuni ? *m_comuni : m_vuota;

    cxTextEditRICERCAVELOCE = new QLineEdit(this);
    cxTextEditRICERCAVELOCE->setObjectName(QStringLiteral("cxTextEditRICERCAVELOCE"));
    cxGridSOGGETTI = new Griglia(QStringLiteral("cxGridSOGGETTI"), this);
    cxGridSOGGETTI->gestoreTasti = [this](QKeyEvent* e) { return InvioComeTabConRicercaIncrementale(e); };

    cxGroupBoxDETTAGLIO = new QGroupBox(this);
    cxGroupBoxDETTAGLIO->setObjectName(QStringLiteral("cxGroupBoxDETTAGLIO"));
    auto* vd = new QVBoxLayout(cxGroupBoxDETTAGLIO);
    auto* testa = new QWidget(cxGroupBoxDETTAGLIO);
    ModuloCampi mt(t, testa);
    mt.combo(QStringLiteral("Natura:"), "NATURA", {QStringLiteral("PERSONA FISICA"), QStringLiteral("PERSONA GIURIDICA")}, {}, 2);
    mt.solaLettura(true);
    vd->addWidget(testa);
    cxPageControlDETTAGLIO = new QStackedWidget(cxGroupBoxDETTAGLIO);
    auto* fisica = new QWidget;
    fisica->setObjectName(QStringLiteral("cxTabSheetPERSONAFISICA"));
    {
        ModuloCampi f(t, fisica);
        f.edit(QStringLiteral("Cognome:"), "COGNOME-RAGSOC", 2);
        f.edit(QStringLiteral("Nome:"), "NOME", 2);
        f.aCapo();
        f.edit(QStringLiteral("Codice fiscale:"), "CODFIS", 2);
        f.edit(QStringLiteral("Data di nascita:"), "DDINAS");
        f.aCapo();
        f.comune(QStringLiteral("Luogo di nascita:"), "LDINAS", c, {});
        f.edit(QStringLiteral("Prov.:"), "PDINAS");
        f.aCapo();
        f.comune(QStringLiteral("Residenza:"), "LDIRES", c, {});
        f.edit(QStringLiteral("Prov.:"), "PDIRES");
        f.edit(QStringLiteral("CAP:"), "CAPDIRES");
        f.aCapo();
        f.edit(QStringLiteral("Indirizzo:"), "IDIRES", 2);
        f.edit(QStringLiteral("N. civico:"), "NCIVICODIRES");
        f.solaLettura(true);
        f.griglia()->setRowStretch(6, 1);
    }
    auto* giuridica = new QWidget;
    giuridica->setObjectName(QStringLiteral("cxTabSheetPERSONAGIURIDICA"));
    {
        ModuloCampi g(t, giuridica);
        g.edit(QStringLiteral("Ragione sociale:"), "COGNOME-RAGSOC", 4);
        g.aCapo();
        g.edit(QStringLiteral("Codice fiscale:"), "CODFIS", 2);
        g.edit(QStringLiteral("Partita IVA:"), "PIVA");
        g.aCapo();
        g.comune(QStringLiteral("Sede legale:"), "LSEDELEG", c, {});
        g.edit(QStringLiteral("Prov.:"), "PSEDELEG");
        g.edit(QStringLiteral("CAP:"), "CAPSEDELEG");
        g.aCapo();
        g.edit(QStringLiteral("Indirizzo:"), "ISEDELEG", 2);
        g.edit(QStringLiteral("N. civico:"), "NCIVICOSEDELEG");
        g.solaLettura(true);
        g.griglia()->setRowStretch(5, 1);
        // One hook serves both pages, since their editors are bound to the same table. It switches
        // the page to suit the current row.
        g.legame()->dopo = [this] { scorrimento(); };
    }
    // The order of these two calls fixes the page numbers used by scorrimento: 0 for a natural
    // person, 1 for a legal one.
    cxPageControlDETTAGLIO->addWidget(fisica);
    cxPageControlDETTAGLIO->addWidget(giuridica);
    vd->addWidget(cxPageControlDETTAGLIO);

    cxButtonOK = NuovoPulsante(this, QStringLiteral("&OK"), QStringLiteral("cxButtonOK"));
    cxButtonANNULLA = NuovoPulsante(this, QStringLiteral("Annulla"), QStringLiteral("cxButtonANNULLA"));

    auto* ricerca = new QHBoxLayout;
    auto* etichetta = new QLabel(QStringLiteral("Ricerca veloce (su cognome o ragione sociale):"), this);
    etichetta->setBuddy(cxTextEditRICERCAVELOCE);
    ricerca->addWidget(etichetta);
    ricerca->addWidget(cxTextEditRICERCAVELOCE, 1);
    auto* sinistra = new QVBoxLayout;
    sinistra->addLayout(ricerca);
    sinistra->addWidget(cxGridSOGGETTI);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(sinistra, 3);
    corpo->addWidget(cxGroupBoxDETTAGLIO, 2);
    DisponiConPulsanti(this, corpo, {cxButtonOK, cxButtonANNULLA});

    Collega(cxButtonOK, &QPushButton::clicked, this, &TSelectSoggettiForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TSelectSoggettiForm::cxButtonANNULLAClick);
    Collega(cxTextEditRICERCAVELOCE, &QLineEdit::textChanged, this, &TSelectSoggettiForm::cxTextEditRICERCAVELOCEPropertiesChange);
    // A double click in the grid confirms like OK, with whatever selection the grid has at that
    // moment.
    Collega(cxGridSOGGETTI, &Griglia::doppioClic, this, &TSelectSoggettiForm::cxButtonOKClick);
}

// The grid is a child widget and is destroyed after this body, so it must let go of the model
// before the model is deleted. The table is a member and is still alive here, as the model refers
// to it. If the dialog was not shown, m_modello is null and the delete does nothing.
TSelectSoggettiForm::~TSelectSoggettiForm()
{
    cxGridSOGGETTI->impostaModello(nullptr);
    delete m_modello;
}

// Applies the flags that the caller sets after construction, which is why this work is not in the
// constructor. A flag changed later has no effect on the selection mode, the caption or the
// visibility of the detail until this runs again.
void TSelectSoggettiForm::FormCreate()
{
    cxGridSOGGETTI->setSelectionMode(lMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!lMultiSelect)
        setWindowTitle(QStringLiteral("Selezione soggetto"));
    cxGroupBoxDETTAGLIO->setVisible(!lNascondiDettaglio);
}

void TSelectSoggettiForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

// Can be called more than once: the table is opened only if closed and the model is built only if
// absent, while the editors are reloaded on each call.
void TSelectSoggettiForm::FormShow()
{
    // Set before the work starts, so a later show does not run it again even if opening the table
    // fails.
    m_mostrato = true;
    db::Table& t = DBISAMTableSOGGETTI;
    if (!t.active()) {
        m_archivio.apri(t, Cartella::Dati, QStringLiteral("SOGGETTI"), QStringLiteral("NomeIndex"));
        // Hides the excluded taxpayer: with nIDEscluso 15 the grid lists the rows whose IDUNICO is
        // not 15. A table that was already open keeps its own filter, because this stands inside
        // the opening branch.
        if (nIDEscluso != 0) {
            t.setFilter(db::Filter::ne(QStringLiteral("IDUNICO"), nIDEscluso));
            t.setFiltered(true);
        }
        t.first();
    }
    if (!m_modello) {
        m_modello = new ModelloTabella(t, QList<ColonnaGriglia>{Colonna(QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Cognome (o ragione sociale)")),
                                                                Colonna(QStringLiteral("NOME"), QStringLiteral("Nome")),
                                                                Colonna(QStringLiteral("LDIRES"), QStringLiteral("Città")),
                                                                Colonna(QStringLiteral("PDIRES"), QStringLiteral("Prov."))});
        // Qt gives a view a new selection model along with a new model, so the connection has to
        // follow this call. The focused row is selected after connecting, so that
        // selezioneCambiata hears of this first selection too.
        cxGridSOGGETTI->impostaModello(m_modello);
        Collega(cxGridSOGGETTI->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TSelectSoggettiForm::selezioneCambiata);
        cxGridSOGGETTI->SelezionaRigaFocalizzata();
    }
    // Disabling the group box disables the editors inside it, which keeps the detail for viewing
    // only.
    cxGroupBoxDETTAGLIO->setEnabled(false);
    // The editors were created on a closed table, so they need an explicit load now that it is
    // open.
    for (LegameTabella* l : findChildren<LegameTabella*>())
        l->carica();
    // The focus goes to the grid and not to the search field; keys typed in the grid still reach
    // the search through gestoreTasti.
    cxGridSOGGETTI->setFocus();
}

// A closed or empty table, or a NATURA other than the legal person, shows page 0.
void TSelectSoggettiForm::scorrimento()
{
    db::Table& t = DBISAMTableSOGGETTI;
    const bool giuridica = t.active() && !t.isEmpty() && t[QStringLiteral("NATURA")].asString() == QLatin1String("PERSONA GIURIDICA");
    cxPageControlDETTAGLIO->setCurrentIndex(giuridica ? 1 : 0);
}

// Rebuilds m_ordine in three steps: rows still selected keep their places, new rows are added, and
// the focused row comes last if it is new. With m_ordine 5, 2 and a selection of 2, 5, 8, 9
// focused on 9, the result is 5, 2, 8, 9. If 5 is then deselected, 2, 8, 9 remain.
void TSelectSoggettiForm::selezioneCambiata()
{
    // keep the order in which the rows were selected
    const QList<qint64> ora = cxGridSOGGETTI->segnalibriSelezionati();
    QList<qint64> ordine;
    for (qint64 s : std::as_const(m_ordine))
        if (ora.contains(s))
            ordine << s;
    const QModelIndex corrente = cxGridSOGGETTI->currentIndex();
    // Zero stands for no focused row, and the last step below skips it.
    const qint64 focalizzato = m_modello && corrente.isValid() ? m_modello->segnalibro(corrente.row()) : 0;
    for (qint64 s : ora)
        if (!ordine.contains(s) && s != focalizzato)
            ordine << s;
    if (focalizzato && ora.contains(focalizzato) && !ordine.contains(focalizzato))
        ordine << focalizzato;
    m_ordine = ordine;
}

QList<qint64> TSelectSoggettiForm::selezione() const { return m_ordine; }

// Plain Enter moves the focus on, so it does not confirm the dialog from the grid. Enter with Ctrl
// held is passed to the quick search handler like the other keys.
bool TSelectSoggettiForm::InvioComeTabConRicercaIncrementale(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier)) {
        SelezionaProssimoControllo(cxGridSOGGETTI);
        return true;
    }
    return TastoRicercaVeloceGriglia(e, cxTextEditRICERCAVELOCE);
}

void TSelectSoggettiForm::cxTextEditRICERCAVELOCEPropertiesChange()
{
    // The search text can change before FormShow has opened the table, hence the test. Afterwards
    // the selection is brought to the focused row, which also updates m_ordine.
    if (DBISAMTableSOGGETTI.active())
        RicercaVeloce(DBISAMTableSOGGETTI, cxTextEditRICERCAVELOCE->text());
    cxGridSOGGETTI->SelezionaRigaFocalizzata();
}

// Reads each selected row by its bookmark and joins the parts: ids 12 and 7, picked in that order,
// give "12;7". With an empty selection the dialog is still accepted and cResult is empty.
void TSelectSoggettiForm::cxButtonOKClick()
{
    db::Table& t = DBISAMTableSOGGETTI;
    QStringList parti;
    for (qint64 s : selezione()) {
        if (!t.active())
            break;
        t.readRow(s, [&](db::Table& r) {
            // The trim drops the joining space when one of the two fields is empty: "ROSSI" with
            // no NOME gives "ROSSI".
            if (lNome)
                parti << (r[QStringLiteral("COGNOME-RAGSOC")].asString() + QLatin1Char(' ') + r[QStringLiteral("NOME")].asString()).trimmed();
            else
                parti << QString::number(r[QStringLiteral("IDUNICO")].asLargeInt());
        });
        // With lNome one name is enough. The test on parti lets the loop go on to the next row if
        // the callback added nothing for this one.
        if (lNome && !parti.isEmpty())
            break;
    }
    cResult = parti.join(QLatin1Char(';'));
    accept();
}

void TSelectSoggettiForm::cxButtonANNULLAClick()
{
    cResult.clear();
    reject();
}

QString EseguiSelectSoggetti(const Archivio& archivio, bool lMultiSelect, qint64 nIDEscluso, bool lNome, bool lNascondiDettaglio,
                             db::Table* comuni, QWidget* parent)
{
    // The flags must be in place before FormCreate and exec, which read them. An empty result can
    // mean a cancelled dialog or an OK with nothing selected.
    TSelectSoggettiForm form(archivio, comuni, parent);
    form.lMultiSelect = lMultiSelect;
    form.nIDEscluso = nIDEscluso;
    form.lNome = lNome;
    form.lNascondiDettaglio = lNascondiDettaglio;
    form.FormCreate();
    form.exec();
    return form.result() == QDialog::Accepted ? form.cResult : QString();
}

} // namespace vx
