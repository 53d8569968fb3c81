#include "entry/ui/InserimentoDati.h"
#include "core/Archivio.h"

#include "core/ComandiCampo.h"
#include "core/DatiMainForm.h"
#include "core/Routines.h"
#include "core/ui/Azioni.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/PaginaImmobili.h"
#include "core/ui/PaginaRegistroDocumenti.h"
#include "core/ui/PaginaSoggetti.h"
#include "entry/AzioniRecord.h"
#include "entry/Immobili.h"
#include "entry/Soggetti.h"
#include "entry/ui/PannelloImmobile.h"
#include "entry/ui/Provenienza.h"
#include "entry/ui/Utilizzo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vx {

using db::Table;

namespace {

// True when the table is open and has at least one row. The open test comes first, so isEmpty is
// not asked of a closed table.
bool Corrente(Table& t) { return t.active() && !t.isEmpty(); }

// The row of a page's layout holding `w`.
QHBoxLayout* RigaCon(QWidget* pagina, QWidget* w)
{
    if (!pagina->layout())
        return nullptr;
    // Only rows placed directly in the page's layout are examined; a widget nested deeper is not
    // found and the result is null. Items that hold a widget have no layout, so the cast gives
    // null and they are passed over.
    for (int i = 0; i < pagina->layout()->count(); ++i)
        if (auto* riga = qobject_cast<QHBoxLayout*>(pagina->layout()->itemAt(i)->layout()); riga && riga->indexOf(w) >= 0)
            return riga;
    return nullptr;
}

// The real shares and uses dialogs over the window.
class DialoghiPeriodiReali : public InterfacciaDialoghiPeriodi {
public:
    // The third argument is bound by reference to the caller's pointer variable. It must be a
    // variable that outlives this object, not a temporary.
    DialoghiPeriodiReali(TMainForm& finestra, const Archivio& archivio, InterfacciaDettaglioComuni* const& dettaglio)
        : m_f(finestra), m_archivio(archivio), m_dettaglio(dettaglio)
    {
    }
    bool Provenienza(QString& testo, const QList<qint64>& ids) override { return EseguiProvenienza(m_archivio, testo, ids, &m_f); }
    bool Utilizzo(QString& testo, QString& tipo, Table& aliquote, const QList<qint64>& ids) override
    {
        return EseguiUtilizzo(m_archivio, &m_f.dati().DBISAMTableCOMUNI, testo, tipo, aliquote, ids, &m_f, m_dettaglio);
    }

private:
    TMainForm& m_f;
    const Archivio& m_archivio;
    InterfacciaDettaglioComuni* const& m_dettaglio; // the data entry's, as it is when the dialog opens
};

} // namespace

// Null brings back the built-in dialogs. An object passed here is not owned, so it must stay alive
// as long as it is set; the actions read m_periodi when they run, so a change takes effect at the
// next one.
void InserimentoDati::ImpostaDialoghiPeriodi(InterfacciaDialoghiPeriodi* dialoghi)
{
    m_periodi = dialoghi ? dialoghi : m_periodiReali.get();
}

InserimentoDati::InserimentoDati(TMainForm& finestra, const Archivio& archivio)
    : QObject(&finestra), m_f(finestra), m_archivio(archivio)
{
    // CollegaInserimentoDati finds an existing instance by this name, so the two strings must stay
    // equal.
    setObjectName(QStringLiteral("InserimentoDati"));
    // Created while m_dettaglioComuni may still be unset: the dialogs hold a reference to the
    // member and see a later assignment.
    m_periodiReali = std::make_unique<DialoghiPeriodiReali>(finestra, archivio, m_dettaglioComuni);
    m_periodi = m_periodiReali.get();

    imposta(QStringLiteral("ActionAppendi"), [this] { ActionAppendiExecute(); });
    imposta(QStringLiteral("ActionInserisci"), [this] { ActionInserisciExecute(); });
    imposta(QStringLiteral("ActionDuplica"), [this] { ActionDuplicaExecute(); });
    imposta(QStringLiteral("ActionElimina"), [this] { ActionEliminaExecute(); });
    // Up and down share one method, told apart by the flag; the two recalculation actions below do
    // the same.
    imposta(QStringLiteral("ActionSpostaSu"), [this] { ActionSpostaSuExecute(true); });
    imposta(QStringLiteral("ActionSpostaGiu"), [this] { ActionSpostaSuExecute(false); });
    imposta(QStringLiteral("ActionSelezionaTutto"), [this] { ActionSelezionaTuttoExecute(); });
    imposta(QStringLiteral("ActionModifica"), [this] { ActionModificaExecute(); });
    imposta(QStringLiteral("ActionGruppoMultiplo"), [this] { ActionGruppoMultiploExecute(); });
    imposta(QStringLiteral("ActionTabellaGruppi"), [this] { ActionTabellaGruppiExecute(); });
    imposta(QStringLiteral("ActionMagicCopySoggetti"), [this] { ActionMagicCopySoggettiExecute(); });
    imposta(QStringLiteral("ActionQuotePossesso"), [this] { ActionQuotePossessoExecute(); });
    imposta(QStringLiteral("ActionUtilizzo"), [this] { ActionUtilizzoExecute(); });
    imposta(QStringLiteral("ActionRiordinaImmobili"), [this] { ActionRiordinaImmobiliExecute(); });
    imposta(QStringLiteral("ActionOrdinaImmobili"), [this] { ActionOrdinaImmobiliExecute(); });
    imposta(QStringLiteral("ActionRicalcolaValoreSingle"), [this] { ActionRicalcolaValoreSingleExecute(false); });
    imposta(QStringLiteral("ActionRicalcolaValoreFull"), [this] { ActionRicalcolaValoreSingleExecute(true); });

    // the group filter beside the quick search of the taxpayers' grid
    PaginaSoggetti* pagina = m_f.cxTabSheetSOGGETTI();
    m_gruppo = new QComboBox(pagina);
    m_gruppo->setObjectName(QStringLiteral("cxComboBoxGRUPPO"));
    m_gruppo->setMinimumContentsLength(16);
    auto* etichetta = new QLabel(QStringLiteral("Gruppo:"), pagina);
    etichetta->setBuddy(m_gruppo);
    if (QHBoxLayout* riga = RigaCon(pagina, pagina->cxTextEditRICERCAVELOCE())) {
        // The combo goes in first, then the label at the same position, pushing the combo right.
        // With the search field at 2, both are inserted at 1, giving label, combo, the item that
        // was at 1, search field. At position 0, max keeps the index from becoming -1.
        const int dove = riga->indexOf(pagina->cxTextEditRICERCAVELOCE());
        riga->insertWidget(std::max(0, dove - 1), m_gruppo);
        riga->insertWidget(std::max(0, dove - 1), etichetta);
    } else if (auto* v = qobject_cast<QBoxLayout*>(pagina->layout())) {
        // A page with no such row gets a new one at the top, with the stretch pushing the filter
        // to the right.
        auto* nuova = new QHBoxLayout;
        nuova->addStretch(1);
        nuova->addWidget(etichetta);
        nuova->addWidget(m_gruppo);
        v->insertLayout(0, nuova);
    }
    // the taxpayer detail pages
    PaginaSoggetti* ps = m_f.cxTabSheetSOGGETTI();
    m_soggetto = new DettaglioSoggetto(m_archivio, m_f.dati(), ps->paginaPersona(), ps->paginaSocieta(), this);
    m_soggetto->scorrimentoSoggetti = [this] { m_f.ScorrimentoSoggetti(true); };
    // The dialog pointer is tested when the callback runs, so it can be assigned after
    // construction. The group lists are filled again afterwards because the dialog may have
    // changed them.
    m_soggetto->tabellaGruppi = [this] {
        if (m_tabellaGruppi)
            m_tabellaGruppi->TabellaGruppi(false);
        RiempiGruppi();
    };
    // The combo's change signal is not connected yet, but RiempiGruppi calls the filter handler
    // itself when the index changes from -1 to a real entry.
    RiempiGruppi();

    // the property detail, following the current property
    QGroupBox* dettaglio = m_f.cxTabSheetIMMOBILI()->gruppoDettaglio();
    m_pannello = new PannelloImmobile(m_archivio, m_f.dati(), dettaglio);
    // The group box needs a layout before its margins can be set and the scroll area added.
    if (!dettaglio->layout())
        new QVBoxLayout(dettaglio);
    // scrolled on small screens, so that the list keeps its rows
    auto* scorrimento = new QScrollArea(dettaglio);
    scorrimento->setObjectName(QStringLiteral("ScorrimentoDettaglioImmobile"));
    scorrimento->setFrameShape(QFrame::NoFrame);
    scorrimento->setWidgetResizable(true);
    scorrimento->setWidget(m_pannello);
    dettaglio->layout()->setContentsMargins(0, 0, 0, 0);
    dettaglio->layout()->addWidget(scorrimento);
    // Builds the panel's button callbacks. The actions work on every selected row, while the panel
    // shows one property, so the selection is first reduced to the focused row.
    const auto soloFocalizzato = [this](void (InserimentoDati::*azione)()) {
        return [this, azione] {
            if (Griglia* g = grigliaPagina(Pagina::Immobili))
                g->SelezionaRigaFocalizzata();
            (this->*azione)();
        };
    };
    m_pannello->assegnaQuote = soloFocalizzato(&InserimentoDati::ActionQuotePossessoExecute);
    m_pannello->assegnaUtilizzo = soloFocalizzato(&InserimentoDati::ActionUtilizzoExecute);
    m_pannello->dettaglioComuni = [this] {
        if (m_dettaglioComuni)
            m_dettaglioComuni->DettaglioComuni();
    };
    Table& im = immobili();
    // after the window's own handler
    m_scrollImmobili = im.on(db::TableEvent::AfterScroll, [p = m_pannello](Table&) {
        if (p)
            p->DBISAMTableIMMOBILIAfterScroll();
    });

    Collega(m_gruppo, &QComboBox::currentIndexChanged, this, &InserimentoDati::cxComboBoxGRUPPOPropertiesEditValueChanged);
}

void InserimentoDati::imposta(const QString& azione, std::function<void()> lavoro)
{
    m_f.azioni().ImpostaGestore(azione, std::move(lavoro));
}

Table& InserimentoDati::soggetti() { return m_f.dati().DBISAMTableSOGGETTI; }
Table& InserimentoDati::immobili() { return m_f.dati().DBISAMTableIMMOBILI; }

// Gives 0 when there is no current taxpayer, so callers that need a real owner must check Corrente
// first, as the append and insert actions do.
qint64 InserimentoDati::idSoggetto()
{
    return Corrente(soggetti()) ? soggetti()[QStringLiteral("IDUNICO")].asLargeInt() : 0;
}

Griglia* InserimentoDati::grigliaPagina(Pagina p) const
{
    PaginaPrincipale* pg = m_f.pagina(p);
    // Null for a page that does not exist; callers must accept a missing grid.
    return pg ? pg->grigliaPrincipale() : nullptr;
}

// Must stay paired with grigliaScheda, case by case. Callers dereference the result without a
// test, so a new tab needs a case in both.
Table* InserimentoDati::tabellaScheda(SchedaDichiarazione s)
{
    DatiMainForm& d = m_f.dati();
    switch (s) {
    case SchedaDichiarazione::Dichiarante: return &d.DBISAMTableDICHIARAZIONI;
    case SchedaDichiarazione::Contitolari: return &d.DBISAMTableCONTITOLARI;
    case SchedaDichiarazione::Immobili: return &d.DBISAMTableQUADROIMMOBILI;
    case SchedaDichiarazione::Annotazioni: return &d.DBISAMTableANNOTAZIONI;
    }
    return nullptr;
}

Griglia* InserimentoDati::grigliaScheda(SchedaDichiarazione s) const
{
    PaginaDichiarazioni* p = m_f.cxTabSheetDICHIARAZIONI();
    switch (s) {
    case SchedaDichiarazione::Dichiarante: return p->cxGridDICHIARAZIONI();
    case SchedaDichiarazione::Contitolari: return p->cxGridCONTITOLARI();
    case SchedaDichiarazione::Immobili: return p->cxGridQUADROIMMOBILI();
    case SchedaDichiarazione::Annotazioni: return p->cxGridANNOTAZIONI();
    }
    return nullptr;
}

Segnalibri InserimentoDati::selezione(Griglia* g) const
{
    // A missing grid counts as an empty selection. The list is returned by value, taken before the
    // routine starts changing rows.
    return g ? Segnalibri(g->segnalibriSelezionati()) : Segnalibri();
}

void InserimentoDati::scorrimentoImmobili()
{
    Table& im = immobili();
    // Fires the scroll event although the current record stays the same, so that whatever follows
    // the current property reads it again.
    im.fire(db::TableEvent::AfterScroll);
}

// ---- Record actions ----

void InserimentoDati::ActionAppendiExecute()
{
    switch (m_f.paginaCorrente()) {
    case Pagina::Soggetti:
        // The filter's position and text go along with the table; without the combo, 0 and an
        // empty text stand in for them.
        AppendiSoggetto(soggetti(), m_gruppo ? m_gruppo->currentIndex() : 0, m_gruppo ? m_gruppo->currentText() : QString());
        SelezionaRigaFocalizzata(grigliaPagina(Pagina::Soggetti));
        break;
    case Pagina::Immobili:
        // A property is created under a taxpayer. Without a current one, idSoggetto would give 0
        // as the owner, so nothing is added.
        if (!Corrente(soggetti()))
            return;
        AppendiImmobile(immobili(), idSoggetto());
        SelezionaRigaFocalizzata(grigliaPagina(Pagina::Immobili));
        break;
    case Pagina::Dichiarazioni:
        if (m_dichiarazione)
            m_dichiarazione->AppendiDichiarazione(m_f.schedaDichiarazione());
        break;
    default:
        break;
    }
}

void InserimentoDati::ActionInserisciExecute()
{
    switch (m_f.paginaCorrente()) {
    case Pagina::Soggetti:
        ActionAppendiExecute();
        break;
    case Pagina::Immobili:
        if (!Corrente(soggetti()))
            return;
        InserisciImmobile(immobili(), idSoggetto());
        SelezionaRigaFocalizzata(grigliaPagina(Pagina::Immobili));
        break;
    case Pagina::Dichiarazioni: {
        if (!m_dichiarazione)
            return;
        const SchedaDichiarazione s = m_f.schedaDichiarazione();
        if (s == SchedaDichiarazione::Dichiarante || !Corrente(m_f.dati().DBISAMTableDICHIARAZIONI)) {
            // as Appendi: the new declaration already holds the tab's row, alone in its list
            m_dichiarazione->AppendiDichiarazione(s);
            SelezionaRigaFocalizzata(grigliaScheda(s));
            return;
        }
        if (s == SchedaDichiarazione::Contitolari || s == SchedaDichiarazione::Immobili)
            RinumeraDopoAppendi(*tabellaScheda(s), [&] { m_dichiarazione->AppendiDichiarazione(s); });
        else if (s == SchedaDichiarazione::Annotazioni)
            m_dichiarazione->AppendiDichiarazione(s);
        SelezionaRigaFocalizzata(grigliaScheda(s));
        break;
    }
    default:
        break;
    }
}

void InserimentoDati::ActionDuplicaExecute()
{
    // Duplication starts from the table's current record; the grid's selection is not passed to
    // any of the routines.
    const Pagina p = m_f.paginaCorrente();
    switch (p) {
    case Pagina::Soggetti:
        if (DuplicaSoggetto(m_archivio, soggetti()))
            m_f.ScorrimentoSoggetti(true); // the copy is the current taxpayer
        SelezionaRigaFocalizzata(grigliaPagina(p));
        break;
    case Pagina::Immobili:
        DuplicaImmobile(m_archivio, immobili());
        SelezionaRigaFocalizzata(grigliaPagina(p));
        break;
    case Pagina::Dichiarazioni: {
        const SchedaDichiarazione s = m_f.schedaDichiarazione();
        if (s == SchedaDichiarazione::Dichiarante)
            return; // declarations themselves are not duplicated
        DuplicaRecord(*tabellaScheda(s), true);
        SelezionaRigaFocalizzata(grigliaScheda(s));
        break;
    }
    default:
        break;
    }
}

void InserimentoDati::ActionEliminaExecute()
{
    const Pagina p = m_f.paginaCorrente();
    switch (p) {
    case Pagina::Soggetti: {
        if (!Corrente(soggetti()))
            return;
        // Declared inside the case's braces, so the normal cursor is back as soon as the case
        // ends.
        Clessidra c;
        EliminaSoggetti(m_archivio, soggetti(), selezione(grigliaPagina(p)));
        SelezionaRigaFocalizzata(grigliaPagina(p));
        break;
    }
    case Pagina::Immobili:
        EliminaImmobili(m_archivio, immobili(), selezione(grigliaPagina(p)));
        SelezionaRigaFocalizzata(grigliaPagina(p));
        break;
    case Pagina::Dichiarazioni: {
        const SchedaDichiarazione s = m_f.schedaDichiarazione();
        Griglia* g = grigliaScheda(s);
        switch (s) {
        case SchedaDichiarazione::Dichiarante:
            EliminaDichiarazioni(m_archivio, *tabellaScheda(s), selezione(g));
            break;
        case SchedaDichiarazione::Contitolari:
            // Both wordings of the question are supplied, first for several rows and then for one.
            // The other two detail tabs follow the same order.
            EliminaSelezionati(*tabellaScheda(s), selezione(g), QStringLiteral("Eliminare i contitolari selezionati?"),
                               QStringLiteral("Eliminare il contitolare selezionato?"));
            break;
        case SchedaDichiarazione::Immobili:
            EliminaSelezionati(*tabellaScheda(s), selezione(g), QStringLiteral("Eliminare gli immobili selezionati?"),
                               QStringLiteral("Eliminare l'immobile selezionato?"));
            break;
        case SchedaDichiarazione::Annotazioni:
            EliminaSelezionati(*tabellaScheda(s), selezione(g), QStringLiteral("Eliminare le annotazioni selezionate?"),
                               QStringLiteral("Eliminare l'annotazione selezionata?"));
            break;
        }
        SelezionaRigaFocalizzata(g);
        break;
    }
    case Pagina::RegistroDocumenti:
        EliminaDocumenti(m_archivio, m_f.dati().DBISAMTableDOCUMENTI, selezione(grigliaPagina(p)));
        SelezionaRigaFocalizzata(grigliaPagina(p));
        break;
    default:
        break;
    }
}

void InserimentoDati::ActionSpostaSuExecute(bool su)
{
    Table* t = nullptr;
    Griglia* g = nullptr;
    const Pagina p = m_f.paginaCorrente();
    if (p == Pagina::Immobili) {
        t = &immobili();
        g = grigliaPagina(p);
    } else if (p == Pagina::Dichiarazioni) {
        const SchedaDichiarazione s = m_f.schedaDichiarazione();
        // Declarations and annotations cannot be moved by hand, so the action ends here for them.
        if (s != SchedaDichiarazione::Contitolari && s != SchedaDichiarazione::Immobili)
            return;
        t = tabellaScheda(s);
        g = grigliaScheda(s);
    }
    // Pages not handled above leave both pointers null and stop here.
    if (!t || !g || !t->active())
        return;
    // The routine returns the bookmarks to select afterwards, so the same rows stay selected and
    // the action can be repeated to move them further.
    const Segnalibri scelte = SpostaSelezionati(*t, selezione(g), su);
    g->selezionaSegnalibri(scelte);
}

void InserimentoDati::ActionSelezionaTuttoExecute()
{
    Clessidra c;
    switch (m_f.paginaCorrente()) {
    case Pagina::Soggetti:
    case Pagina::Immobili:
        if (Griglia* g = grigliaPagina(m_f.paginaCorrente()))
            g->selectAll();
        break;
    case Pagina::Dichiarazioni:
        // The page has several grids; the first one that GrigliaAttiva accepts by name is
        // selected, and the search stops there.
        for (Griglia* g : m_f.cxTabSheetDICHIARAZIONI()->griglie())
            if (GrigliaAttiva(g->objectName())) {
                g->selectAll();
                break;
            }
        break;
    default:
        break;
    }
}

void InserimentoDati::ActionModificaExecute()
{
    const Pagina p = m_f.paginaCorrente();
    // Three things must hold at once: the right page, a current record and an assigned dialog. If
    // one is missing, the action does nothing.
    if (p == Pagina::Dichiarazioni && Corrente(m_f.dati().DBISAMTableDICHIARAZIONI) && m_dichiarazione)
        m_dichiarazione->ModificaDichiarazione();
    else if (p == Pagina::RegistroDocumenti && Corrente(m_f.dati().DBISAMTableDOCUMENTI) && m_regDoc)
        m_regDoc->ModificaRegDoc();
}

// ---- Groups, magic copy, bank ----

void InserimentoDati::RiempiGruppi()
{
    if (m_soggetto)
        m_soggetto->RiempiGruppi();
    if (!m_gruppo)
        return;
    // The vx:: prefix is needed because this method hides the free function of the same name. It
    // receives the current text and whether the combo was already filled, and returns the new
    // entries with the index to select.
    const ElencoGruppi e = vx::RiempiGruppi(m_archivio, TipoComboGruppo::Filtro, m_gruppo->count() > 0, m_gruppo->currentText());
    // Clearing and refilling would send index changes and apply the filter to half-built lists, so
    // signals are held until the final index is set.
    QSignalBlocker blocco(m_gruppo);
    const int prima = m_gruppo->currentIndex();
    m_gruppo->clear();
    m_gruppo->addItems(e.voci);
    m_gruppo->setCurrentIndex(e.indice);
    blocco.unblock();
    // A first fill goes from -1 to an entry and applies the filter. Staying at 0 does nothing.
    // Staying at 2 applies it again, because the text at that position may have changed.
    if (m_gruppo->currentIndex() != prima || prima > 0)
        cxComboBoxGRUPPOPropertiesEditValueChanged();
}

void InserimentoDati::cxComboBoxGRUPPOPropertiesEditValueChanged()
{
    // With the taxpayers' table closed there is nothing to filter; the constructor can arrive here
    // before it is opened.
    if (!m_gruppo || !soggetti().active())
        return;
    EseguiGestore([this] {
        ApplicaFiltroGruppo(soggetti(), m_gruppo->currentIndex(), m_gruppo->currentText());
        // Called by hand with the taxpayers' table, once the filter is in place.
        m_f.DBISAMTableAfterPost(soggetti());
    });
}

void InserimentoDati::ActionTabellaGruppiExecute()
{
    if (!m_tabellaGruppi)
        return;
    m_tabellaGruppi->TabellaGruppi(false);
    RiempiGruppi();
}

void InserimentoDati::ActionGruppoMultiploExecute()
{
    if (!m_tabellaGruppi)
        return;
    // With true, the dialog's returned group is used. An empty text means no group to assign, yet
    // the lists are still refilled, since the table of groups may have been edited.
    const QString gruppo = m_tabellaGruppi->TabellaGruppi(true);
    RiempiGruppi();
    Griglia* g = grigliaPagina(Pagina::Soggetti);
    if (!gruppo.isEmpty())
        AttribuisciGruppo(soggetti(), selezione(g), gruppo);
    SelezionaRigaFocalizzata(g);
}

void InserimentoDati::ActionMagicCopySoggettiExecute()
{
    MagicCopySoggetti(soggetti(), selezione(grigliaPagina(Pagina::Soggetti)));
}

void InserimentoDati::cxButtonBANCHEClick()
{
    // Banks are opened only for a current taxpayer.
    if (m_tabellaBanche && Corrente(soggetti()))
        m_tabellaBanche->TabellaBanche();
}

// ---- Properties ----

void InserimentoDati::ActionQuotePossessoExecute()
{
    // The destructor fires the scroll event however the method is left, even by an exception.
    // Being declared before the call, the object is destroyed after the routine has finished, so
    // the panel reads the final shares.
    struct Scorrimento {
        InserimentoDati* d;
        ~Scorrimento() { EseguiGestore([this] { d->scorrimentoImmobili(); }); }
    } dopo{this};
    AssegnaQuotePossesso(m_archivio, immobili(), selezione(grigliaPagina(Pagina::Immobili)),
                         [this](QString& testo, const QList<qint64>& ids) { return m_periodi->Provenienza(testo, ids); });
}

void InserimentoDati::ActionUtilizzoExecute()
{
    // Same arrangement as in ActionQuotePossessoExecute: the property is read again after the uses
    // have been assigned.
    struct Scorrimento {
        InserimentoDati* d;
        ~Scorrimento() { EseguiGestore([this] { d->scorrimentoImmobili(); }); }
    } dopo{this};
    DatiMainForm& d = m_f.dati();
    AssegnaUtilizzo(m_archivio, immobili(), selezione(grigliaPagina(Pagina::Immobili)), d.DBISAMTableCOMUNI, d.DBISAMTableALIQUOTE,
                    [this](QString& testo, QString& tipo, Table& aliquote, const QList<qint64>& ids) {
                        // The text and the type are passed by reference, so the dialog's choices
                        // return to AssegnaUtilizzo through them.
                        return m_periodi->Utilizzo(testo, tipo, aliquote, ids);
                    });
}

void InserimentoDati::ActionRiordinaImmobiliExecute()
{
    DatiMainForm& d = m_f.dati();
    // The tax calculation is passed as a callback, leaving RiordinaImmobili without a direct tie
    // to the window's data.
    RiordinaImmobili(immobili(), [&d](bool acconto) { return d.CalcolaIMU2021(acconto); });
    SelezionaRigaFocalizzata(grigliaPagina(Pagina::Immobili));
}

void InserimentoDati::ActionOrdinaImmobiliExecute()
{
    RiordinaMappali(immobili());
    SelezionaRigaFocalizzata(grigliaPagina(Pagina::Immobili));
}

void InserimentoDati::ActionRicalcolaValoreSingleExecute(bool interoArchivio)
{
    // The flag chooses between the two actions: false for the single one, true for the whole
    // archive. The taxpayer's id is passed in both cases and is 0 when none is current. The
    // callback adds the archive that ValoreDaMoltiplicatori needs.
    RicalcolaValoreImmobili(m_archivio, immobili(), idSoggetto(), interoArchivio, [this](const QString& c, bool a, double r) {
        return ValoreDaMoltiplicatori(m_archivio, c, a, r);
    });
}

// Can be called repeatedly for the same window: a second call returns the existing object, so the
// handlers and widgets are not added twice. The window owns the result as its parent, and callers
// must not delete it.
InserimentoDati* CollegaInserimentoDati(TMainForm& finestra, const Archivio& archivio)
{
    if (auto* gia = finestra.findChild<InserimentoDati*>(QStringLiteral("InserimentoDati"), Qt::FindDirectChildrenOnly))
        return gia;
    return new InserimentoDati(finestra, archivio);
}

} // namespace vx
