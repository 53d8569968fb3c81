/*
 * Shows and edits one taxpayer's RAVVOPE row for the municipality selected in the summary table,
 * next to the amounts computed in that summary. Nothing is bound automatically: table
 * notifications lead to the ricarica methods, which fill the controls, while user edits go through
 * the salva methods, which post to the tables at once. Changing one of the recalculation fields
 * starts RicalcolaRavvedimento through a field handler. Both directions depend on rigaAttiva,
 * which checks that the two cursors stand on the same taxpayer and municipality. Refreshes block
 * signals or respect text being typed, so that they neither loop back as edits nor overwrite the
 * user.
 */
#include "tax/ui/PaginaRavvedimento.h"
#include "core/ui/Gestori.h"
#include "tax/ui/EditData.h"
#include "tax/ui/GiveMeDate.h"

#include "core/Routines.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "tax/Ravvedimento.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace vx {

namespace {

// Item lines shown, with their index in the engine's processing order. The State shares
// of land, building land and other buildings are not shown.
struct RigaVoce {
    const char* descrizione;
    // Index passed to CodiceTributoVoceRavvedimento and StemVoceRavvedimento; it is not the
    // position on screen.
    int voce;
};

// The order here is the order of the rows shown. The third row, for example, has index 1 and the
// second has index 2, so a row number must not be used as an item index.
constexpr RigaVoce RigheVoci[] = {
    {"Abitazione principale", 0},      {"Terreni agricoli - Comune", 2}, {"Fabbricati rurali strumentali", 1},
    {"Aree fabbricabili - Comune", 4}, {"Altri fabbricati - Comune", 6}, {"Cat. D produttivi - Stato", 9},
    {"Cat. D produttivi - Comune", 8}, {"Beni merce", 10},
};

const QString HintRavvedimento = QStringLiteral("Attivare in caso di ravvedimento operoso");

// An amount or rate typed by the user: "," is the decimal separator; a "." is taken as
// thousands separator beside a ",", else as the decimal separator. Empty gives 0.
std::optional<double> LeggiNumero(const QString& testo)
{
    // "1.234,50" has a comma, so the dot is dropped and 1234,50 is read. "12.5" has none, so its
    // dot becomes the comma: 12,5. By the same rule "1.234" is read as 1,234 and not as a
    // thousand.
    QString t = testo.trimmed();
    if (t.isEmpty())
        return 0.0;
    if (t.contains(Formati::SeparatoreDecimale))
        t.remove(Formati::SeparatoreMigliaia);
    else
        t.replace(Formati::SeparatoreMigliaia, Formati::SeparatoreDecimale);
    return Formati::leggiNumero(t);
}

QString TestoImporto(db::Field campo) { return Formati::numeroVuotoSeZero(campo.asFloat(), 2); }

QString TestoAliquota(db::Field campo)
{
    const double v = campo.asFloat();
    // Four decimals first, then the trailing zeros go: "2,5000" becomes "2,5". The separator stops
    // the loop, so "10,0000" turns into "10," and then "10", without losing the zero of the ten.
    QString s = Formati::numero(v, 4, false);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(Formati::SeparatoreDecimale))
        s.chop(1);
    return s;
}

QLineEdit* NuovoImporto(QWidget* parent, const QString& nome, bool solaLettura)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(solaLettura);
    // Computed amounts take no focus, so Tab moves through the editable fields only.
    if (solaLettura)
        e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(72);
    return e;
}

// Sets a text unless the user is typing in the editor.
void Mostra(QLineEdit* e, const QString& testo)
{
    // A refresh can arrive while the user is still typing, for instance after a recalculation; the
    // unfinished text must survive it.
    if (e->hasFocus() && e->isModified())
        return;
    // Equal text is left alone, which keeps the cursor position and the selection.
    if (e->text() != testo)
        e->setText(testo);
    // The salva methods take this flag as "the user changed it", so it has to be off after a
    // refresh, also when the text was already equal.
    e->setModified(false);
}

void Spunta(QCheckBox* c, bool attiva)
{
    // The page saves on clicked, which setChecked does not emit; the blocker silences toggled as
    // well.
    const QSignalBlocker blocco(c);
    c->setChecked(attiva);
}

QString Didascalia(int k, const QDate& scadenza)
{
    return (k == 1 ? QStringLiteral("Acconto (scadenza ") : QStringLiteral("Saldo (scadenza ")) + DataInLettere(scadenza) +
           QStringLiteral(")");
}

} // namespace

// The controls must exist before the tables are connected, since the table handlers write into
// them. The page is not visible yet, so the closing aggiorna() only marks the municipality list
// for loading, and showEvent fills it.
TPaginaRavvedimentoOperoso::TPaginaRavvedimentoOperoso(db::Table& riepilogo, db::Table& ravvope, db::Table& opzioniCalcolo,
                                                       FornitoreSoggetto idSoggetto, QWidget* parent)
    : QWidget(parent), m_riepilogo(riepilogo), m_ravvope(ravvope), m_opzioni(opzioniCalcolo), m_idSoggetto(std::move(idSoggetto))
{
    // The deadline prompt is kept as a replaceable function; the default opens the GiveMeDate
    // dialog over this page.
    richiestaData = [this](QDate& d) { return EseguiGiveMeDate(d, this); };
    costruisci();
    collegaTabelle();
    EseguiGestore([this] { aggiorna(); });
}

// The tables hold a pointer to this page as observer, so it has to be withdrawn before the page
// goes.
TPaginaRavvedimentoOperoso::~TPaginaRavvedimentoOperoso() { scollegaTabelle(); }

void TPaginaRavvedimentoOperoso::costruisci()
{
    setObjectName(QStringLiteral("PaginaRavvedimentoOperoso"));

    m_gruppoSoggetto = new QGroupBox(QStringLiteral("Selezione soggetto"), this);
    // Starts empty; impostaNavigatoreSoggetti later adds the navigator to this layout.
    new QVBoxLayout(m_gruppoSoggetto);

    auto* gruppoElenco = new QGroupBox(QStringLiteral("Elenco comuni"), this);
    m_elenco = new QTableWidget(0, 1, gruppoElenco);
    m_elenco->setObjectName(QStringLiteral("ElencoComuni"));
    m_elenco->setHorizontalHeaderLabels({QStringLiteral("Comune")});
    m_elenco->horizontalHeader()->setStretchLastSection(true);
    m_elenco->verticalHeader()->hide();
    m_elenco->setMinimumWidth(110);
    m_elenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_elenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_elenco->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(gruppoElenco))->addWidget(m_elenco);
    // Selections made by the page itself are done with the list's signals blocked, so this runs
    // for the user's moves and does not answer the page's own.
    Collega(m_elenco, &QTableWidget::currentCellChanged, this,
            [this](int riga, int, int, int) { EseguiGestore([&] { scegliComune(riga); }); });

    m_dettaglio = new QGroupBox(QStringLiteral("Dettaglio importi comune selezionato"), this);
    m_dataRavvedimento = new EditData(m_dettaglio);
    m_dataRavvedimento->setObjectName(QStringLiteral("ACCONTO_DDIVER"));
    m_stampaConSaldo = new QCheckBox(QStringLiteral("Includi nella stampa dell'F24 per il saldo "), m_dettaglio);
    m_stampaConSaldo->setObjectName(QStringLiteral("STAMPACONSALDO"));
    m_aliquota = new QLineEdit(m_dettaglio);
    m_aliquota->setObjectName(QStringLiteral("ACCONTO_ALIQUOTAINT_2014"));
    m_aliquota->setAlignment(Qt::AlignRight);
    m_aliquota->setToolTip(QStringLiteral("Se \"zero\" verranno applicati gl interessi legali definiti dal MEF"));
    m_arrotondati = new QCheckBox(QStringLiteral("Importi arrotondati"), m_dettaglio);
    m_arrotondati->setObjectName(QStringLiteral("RAVVOPEROUNDED"));

    auto* intestazione = new QFormLayout;
    intestazione->addRow(QStringLiteral("Data del ravvedimento:"), m_dataRavvedimento);
    intestazione->addRow(QString(), m_stampaConSaldo);
    intestazione->addRow(QStringLiteral("Aliquota comunale interessi:"), m_aliquota);
    intestazione->addRow(QString(), m_arrotondati);

    auto* rate = new QHBoxLayout;
    m_rate = rate;
    // k is 1 for the first instalment and 2 for the balance; arrays by instalment are indexed with
    // k - 1.
    for (int k = 1; k <= 2; ++k) {
        // The default deadlines are only a start: aggiornaDidascalie replaces them with those of
        // the current row.
        auto* gruppo = new QGroupBox(Didascalia(k, k == 1 ? ScadenzaAccontoPredefinita() : ScadenzaSaldoPredefinita()), m_dettaglio);
        gruppo->setObjectName(k == 1 ? QStringLiteral("GroupACCONTO") : QStringLiteral("GroupSALDO"));
        m_gruppoRata[k - 1] = gruppo;
        auto* griglia = new QGridLayout(gruppo);
        griglia->setHorizontalSpacing(4);
        // both groups have the same rows: the balance's item labels show only when it
        // stands below the first instalment
        const int primaColonna = 3;
        auto* pulsante = new QToolButton(gruppo);
        pulsante->setObjectName(k == 1 ? QStringLiteral("ACCONTOButton0") : QStringLiteral("SALDOButton0"));
        pulsante->setText(QStringLiteral("..."));
        pulsante->setToolTip(k == 1 ? QStringLiteral("Cambia data di scadenza per l'acconto")
                                    : QStringLiteral("Cambia data di scadenza per il saldo"));
        m_pulsanteScadenza[k - 1] = pulsante;
        // k is captured by value because the loop variable no longer exists when the button is
        // clicked.
        Collega(pulsante, &QToolButton::clicked, this,
                [this, k] { EseguiGestore([&] { dxLayoutControlRAVVOPEGroupACCONTOButton0Click(k); }); });
        // Columns 0 to 2 hold the item labels, 3 the check box, 4 the amount due, 5 the amount
        // paid and 6 to 7 penalties and interest. This heading spans 3 and 4, and the button sits
        // in 7.
        griglia->addWidget(new QLabel(QStringLiteral("Dovuto"), gruppo), 0, primaColonna, 1, 2);
        griglia->addWidget(new QLabel(QStringLiteral("Già versato"), gruppo), 0, primaColonna + 2);
        griglia->addWidget(new QLabel(QStringLiteral("Sanzioni e int."), gruppo), 0, primaColonna + 3);
        griglia->addWidget(pulsante, 0, primaColonna + 4, Qt::AlignRight);

        int riga = 1;
        for (const RigaVoce& r : RigheVoci) {
            const QString testi[] = {CodiceTributoVoceRavvedimento(r.voce), QStringLiteral("IMU"), QString::fromUtf8(r.descrizione)};
            for (int colonna = 0; colonna < 3; ++colonna) {
                auto* l = new QLabel(testi[colonna], gruppo);
                griglia->addWidget(l, riga, colonna);
                // Collected for resizeEvent, which hides or shows them together: 8 rows of 3
                // labels make 24.
                if (k == 2)
                    m_etichetteSaldo.push_back(l);
            }
            ControlliVoce c;
            // The stem ties a row of controls to its columns: "_NR" and "_SANZINT" are read from
            // the summary, "_RAVVOPE" and "_IMPVER" are read from and written to RAVVOPE.
            c.stem = StemVoceRavvedimento(k, r.voce);
            c.ravvope = new QCheckBox(gruppo);
            c.ravvope->setObjectName(c.stem + QStringLiteral("_RAVVOPE"));
            c.ravvope->setToolTip(HintRavvedimento);
            c.dovuto = NuovoImporto(gruppo, c.stem + QStringLiteral("_NR"), true);
            c.versato = NuovoImporto(gruppo, c.stem + QStringLiteral("_IMPVER"), false);
            c.sanzioni = NuovoImporto(gruppo, c.stem + QStringLiteral("_SANZINT"), true);
            griglia->addWidget(c.ravvope, riga, primaColonna);
            griglia->addWidget(c.dovuto, riga, primaColonna + 1);
            griglia->addWidget(c.versato, riga, primaColonna + 2);
            griglia->addWidget(c.sanzioni, riga, primaColonna + 3, 1, 2);
            // The entry is copied, but it holds plain pointers: the widgets belong to the group
            // box.
            m_voci.push_back(c);
            ++riga;
        }
        rate->addWidget(gruppo);
    }

    auto* dettaglio = new QVBoxLayout(m_dettaglio);
    dettaglio->addLayout(intestazione);
    dettaglio->addLayout(rate);
    dettaglio->addStretch();

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(gruppoElenco, 1);
    corpo->addWidget(m_dettaglio, 4);
    // scrolled on small screens: the whole detail stays within reach
    auto* contenuto = new QWidget;
    m_contenuto = contenuto;
    auto* principale = new QVBoxLayout(contenuto);
    principale->addWidget(m_gruppoSoggetto);
    principale->addLayout(corpo, 1);
    auto* scorrimento = new QScrollArea(this);
    scorrimento->setObjectName(QStringLiteral("ScorrimentoRavvedimento"));
    scorrimento->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the page; scroll bars are needed only below its minimum
    // size.
    scorrimento->setWidgetResizable(true);
    scorrimento->setWidget(contenuto);
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->addWidget(scorrimento);

    // what the user changes goes into RAVVOPE at once
    Collega(m_dataRavvedimento, &QLineEdit::editingFinished, this, [this] { EseguiGestore([&] { salvaData(); }); });
    // clicked reports the user's action only, so a refresh through Spunta does not write to the
    // table.
    Collega(m_stampaConSaldo, &QCheckBox::clicked, this,
            [this](bool attiva) { EseguiGestore([&] { salvaRavvope(QStringLiteral("STAMPACONSALDO"), attiva); }); });
    Collega(m_aliquota, &QLineEdit::editingFinished, this,
            [this] { EseguiGestore([&] { salvaNumero(m_aliquota, QStringLiteral("ACCONTO_ALIQUOTAINT_2014")); }); });
    Collega(m_arrotondati, &QCheckBox::clicked, this, [this](bool attiva) { EseguiGestore([&] { salvaArrotondati(attiva); }); });
    for (const ControlliVoce& c : m_voci) {
        // Copied so that the handlers below do not refer to the loop's reference or to the
        // vector's storage.
        const QString stem = c.stem;
        QLineEdit* versato = c.versato;
        Collega(c.ravvope, &QCheckBox::clicked, this,
                [this, stem](bool attiva) { EseguiGestore([&] { salvaRavvope(stem + QStringLiteral("_RAVVOPE"), attiva); }); });
        Collega(versato, &QLineEdit::editingFinished, this,
                [this, stem, versato] { EseguiGestore([&] { salvaNumero(versato, stem + QStringLiteral("_IMPVER")); }); });
    }
}

void TPaginaRavvedimentoOperoso::impostaNavigatoreSoggetti(QWidget* navigatore)
{
    // The group box becomes the parent, and with it the owner, of the navigator.
    navigatore->setParent(m_gruppoSoggetto);
    m_gruppoSoggetto->layout()->addWidget(navigatore);
}

// ---- handlers on the tables ----

void TPaginaRavvedimentoOperoso::collegaTabelle()
{
    // after the handlers attached before the page's
    m_scrollRiepilogo = m_riepilogo.on(db::TableEvent::AfterScroll, [this](db::Table&) { DBISAMTableRIEPILOGOAfterScroll(); });
    m_scrollRavvope = m_ravvope.on(db::TableEvent::AfterScroll, [this](db::Table&) { DBISAMTableRAVVOPEAfterScroll(); });
    // Does nothing while RAVVOPE is closed; tableReset calls it again when that table reports a
    // reset.
    collegaCampi();
    m_riepilogo.addObserver(this);
    m_ravvope.addObserver(this);
    m_opzioni.addObserver(this);
}

void TPaginaRavvedimentoOperoso::scollegaTabelle()
{
    // a table already destroyed has left its observers: nothing to give back to it
    m_scrollRiepilogo.disconnect();
    m_scrollRavvope.disconnect();
    m_campi.clear();
    if (observes(m_riepilogo))
        m_riepilogo.removeObserver(this);
    if (observes(m_opzioni))
        m_opzioni.removeObserver(this);
    if (!observes(m_ravvope))
        return;
    m_ravvope.removeObserver(this);
}

void TPaginaRavvedimentoOperoso::collegaCampi()
{
    // the fields are known once the table is open
    if (m_campiCollegati || !m_ravvope.active())
        return;
    // These are the same fields that the deadline handler detaches while it writes, so that it can
    // recalculate once by itself.
    for (const QString& campo : CampiRicalcoloRavvedimento())
        m_campi.push_back(m_ravvope.onChange(campo, [this](db::Field f) { DBISAMTableRAVVOPEFieldChange(f); }));
    // Further resets of the table must not attach a second set of handlers, or one change would
    // recalculate twice.
    m_campiCollegati = true;
}

void TPaginaRavvedimentoOperoso::DBISAMTableRAVVOPEFieldChange(db::Field) { RicalcolaRavvedimento(); }

void TPaginaRavvedimentoOperoso::RicalcolaRavvedimento()
{
    // The prefix selects the free function; without it the member of the same name would hide it.
    vx::RicalcolaRavvedimento(m_ravvope, m_riepilogo, m_idSoggetto());
}

void TPaginaRavvedimentoOperoso::DBISAMTableRIEPILOGOAfterScroll()
{
    if (!m_ravvope.active() || !m_riepilogo.active() || m_riepilogo.isEmpty())
        return;
    // A row without a municipality has no RAVVOPE counterpart, so none is ensured for it.
    const QString comune = m_riepilogo["COMUNE"].asString();
    if (comune.isEmpty())
        return;
    // a row added here raises no scroll event of its own
    if (AssicuraRigaRavvedimento(m_ravvope, m_idSoggetto(), comune))
        DBISAMTableRAVVOPEAfterScroll();
}

void TPaginaRavvedimentoOperoso::DBISAMTableRAVVOPEAfterScroll() { aggiornaDidascalie(); }

// Changes the deadline of instalment k. The date is written with the field handlers detached, and
// the recalculation follows explicitly once the row is posted.
void TPaginaRavvedimentoOperoso::dxLayoutControlRAVVOPEGroupACCONTOButton0Click(int k)
{
    if (!rigaAttiva())
        return;
    const QString campo = k == 1 ? QStringLiteral("ACCONTO_DDISCA") : QStringLiteral("SALDO_DDISCA");
    QDate offerta = ScadenzaRavvedimento(m_ravvope, k);
    // Cancelling leaves row and captions as they are, whatever date the prompt handed back.
    if (!richiestaData(offerta))
        return;
    // an empty field counts as day 0
    const QDate nuova = DataImpostata(offerta) ? offerta : QDate();
    const QDate salvata = m_ravvope[campo].asDate();
    // Both sides are brought to a null date when unset, so emptying an already empty field writes
    // nothing. The comparison is with the stored field and not with the date offered: confirming a
    // date proposed for an empty field does store it.
    if (nuova == (DataImpostata(salvata) ? salvata : QDate()))
        return;
    {
        // Lasts for this block only. Without it, assigning a recalculation field would start the
        // computation while the row is still being edited.
        const db::FieldEventDetach stacca(m_ravvope, CampiRicalcoloRavvedimento());
        m_ravvope.edit();
        try {
            m_ravvope[campo] = nuova.isValid() ? QVariant(nuova) : QVariant();
            m_ravvope.post();
        } catch (...) {
            // Takes the row out of edit mode, so that a failed post leaves no half-made change
            // behind.
            m_ravvope.cancel();
            throw;
        }
    }
    // The detach has ended with the block above, and the computation now reads the posted row.
    RicalcolaRavvedimento();
    aggiornaDidascalie();
}

// ---- observers ----

void TPaginaRavvedimentoOperoso::tableReset(db::Table& t)
{
    // The summary decides which RAVVOPE row counts as active, so a reset there refreshes the
    // RAVVOPE controls too.
    if (&t == &m_riepilogo) {
        ricaricaElenco();
        ricaricaImporti();
        ricaricaRavvope();
    } else if (&t == &m_ravvope) {
        // The table may have been opened only now, after the page was built, and its field
        // handlers are then still to be attached.
        collegaCampi();
        ricaricaRavvope();
    } else if (&t == &m_opzioni) {
        ricaricaOpzioni();
    }
}

void TPaginaRavvedimentoOperoso::currentChanged(db::Table& t)
{
    if (&t == &m_riepilogo) {
        // Moving the cursor changes no rows, so the list keeps its content and only its selection
        // follows.
        selezionaCorrente();
        ricaricaImporti();
        ricaricaRavvope();
    } else if (&t == &m_ravvope) {
        ricaricaRavvope();
    } else if (&t == &m_opzioni) {
        ricaricaOpzioni();
    }
}

void TPaginaRavvedimentoOperoso::recordChanged(db::Table& t)
{
    // A changed record affects the values shown, not the list or its selection.
    if (&t == &m_riepilogo)
        ricaricaImporti();
    else if (&t == &m_ravvope)
        ricaricaRavvope();
    else if (&t == &m_opzioni)
        ricaricaOpzioni();
}

// ---- showing ----

void TPaginaRavvedimentoOperoso::aggiorna()
{
    m_elencoDaRicaricare = true;
    ricaricaElenco();
    ricaricaImporti();
    ricaricaRavvope();
    ricaricaOpzioni();
}

void TPaginaRavvedimentoOperoso::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // the two instalments side by side where they fit, else one above the other
    if (!m_rate || !m_contenuto)
        return;
    // The narrow form is measured first, side by side and without the balance's labels. Measuring
    // the stacked form instead would say nothing about whether both fit next to each other, and
    // the page could not return to that layout after growing.
    for (QLabel* l : m_etichetteSaldo)
        l->hide();
    m_rate->setDirection(QBoxLayout::LeftToRight);
    // If the content needs 900 pixels and the page is 800 wide, the groups are stacked and the
    // balance gets its own labels back; at 900 or more they stay side by side.
    if (m_contenuto->minimumSizeHint().width() <= width())
        return;
    m_rate->setDirection(QBoxLayout::TopToBottom);
    for (QLabel* l : m_etichetteSaldo)
        l->show();
}

void TPaginaRavvedimentoOperoso::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The widget already counts as visible here, so ricaricaElenco gets past its own visibility
    // test.
    if (m_elencoDaRicaricare)
        EseguiGestore([this] { ricaricaElenco(); });
}

// Tells whether the RAVVOPE row may be shown and written for the current selection. The tests go
// from left to right, so fields are read only from open tables that have a row. Letter case is
// ignored: "ROMA" and "Roma" are the same municipality.
bool TPaginaRavvedimentoOperoso::rigaAttiva()
{
    // the RAVVOPE cursor may still stand on another taxpayer's or municipality's row
    return m_riepilogo.active() && !m_riepilogo.isEmpty() && m_ravvope.active() && !m_ravvope.isEmpty()
           && m_ravvope["IDSOGGETTO"].asLargeInt() == m_idSoggetto()
           && m_ravvope["COMUNE"].asString().compare(m_riepilogo["COMUNE"].asString(), Qt::CaseInsensitive) == 0;
}

void TPaginaRavvedimentoOperoso::ricaricaElenco()
{
    // the summary changes many times while the computation runs: the list follows when shown
    if (!isVisible()) {
        // Remembers the request; however many come while the page is hidden, showEvent reloads
        // once.
        m_elencoDaRicaricare = true;
        return;
    }
    m_elencoDaRicaricare = false;
    // Emptying and refilling the list moves its current cell, which would otherwise reach
    // scegliComune and move the window's cursor.
    const QSignalBlocker blocco(m_elenco);
    m_elenco->setRowCount(0);
    m_idElenco.clear();
    if (!m_riepilogo.active())
        return;
    // a cursor of our own, so that the window's one does not move
    db::Table lettura(m_riepilogo.databaseName(), m_riepilogo.tableName());
    lettura.open();
    const int id = m_idSoggetto();
    // The same key at both ends restricts the reading to this taxpayer's rows.
    lettura.setRange({id}, {id});
    for (lettura.first(); !lettura.eof(); lettura.next()) {
        const int riga = m_elenco->rowCount();
        m_elenco->insertRow(riga);
        m_elenco->setItem(riga, 0, new QTableWidgetItem(lettura["COMUNE"].asString()));
        // Kept in step with the rows: entry i is the IDUNICO of row i. selezionaCorrente and
        // scegliComune rely on it.
        m_idElenco.push_back(lettura["IDUNICO"].asLargeInt());
    }
    // The reload flag is already off at this point, or the call would return without selecting.
    selezionaCorrente();
}

void TPaginaRavvedimentoOperoso::selezionaCorrente()
{
    // The rows and m_idElenco may be out of date; the coming reload ends with this same selection.
    if (m_elencoDaRicaricare)
        return;
    const QSignalBlocker blocco(m_elenco);
    // Stays -1 when the summary is empty or its record is not in the list, and the selection is
    // then cleared.
    int riga = -1;
    if (m_riepilogo.active() && !m_riepilogo.isEmpty()) {
        const qint64 id = m_riepilogo["IDUNICO"].asLargeInt();
        for (size_t i = 0; i < m_idElenco.size(); ++i)
            if (m_idElenco[i] == id)
                riga = int(i);
    }
    if (riga >= 0)
        m_elenco->setCurrentCell(riga, 0);
    else
        m_elenco->clearSelection();
}

void TPaginaRavvedimentoOperoso::scegliComune(int riga)
{
    // The list reports row -1 when it has no current cell, for which there is no record to go to.
    if (riga < 0 || size_t(riga) >= m_idElenco.size() || !m_riepilogo.active())
        return;
    const qint64 id = m_idElenco[size_t(riga)];
    // Already on that record: no locate, hence no needless round of scroll events and refreshes.
    if (!m_riepilogo.isEmpty() && m_riepilogo["IDUNICO"].asLargeInt() == id)
        return;
    // This moves the cursor shared with the window; the page then updates through the table's
    // notifications, not from here.
    m_riepilogo.locate(QStringLiteral("IDUNICO"), id);
}

void TPaginaRavvedimentoOperoso::ricaricaImporti()
{
    // Without a current summary row the amounts go blank, so those of the previous municipality do
    // not linger.
    const bool riga = m_riepilogo.active() && !m_riepilogo.isEmpty();
    for (const ControlliVoce& c : m_voci) {
        c.dovuto->setText(riga ? TestoImporto(m_riepilogo[c.stem + QStringLiteral("_NR")]) : QString());
        c.sanzioni->setText(riga ? TestoImporto(m_riepilogo[c.stem + QStringLiteral("_SANZINT")]) : QString());
    }
}

void TPaginaRavvedimentoOperoso::ricaricaRavvope()
{
    const bool attiva = rigaAttiva();
    // With no matching row the detail is disabled, which keeps the user from typing values that
    // would have no row to go to.
    m_dettaglio->setEnabled(attiva);
    if (!attiva) {
        // Here the editors are emptied even if text is being typed, since it belonged to a row
        // that is no longer current.
        m_dataRavvedimento->impostaData(QDate());
        Spunta(m_stampaConSaldo, false);
        m_aliquota->clear();
        for (const ControlliVoce& c : m_voci) {
            Spunta(c.ravvope, false);
            c.versato->clear();
        }
        aggiornaDidascalie();
        return;
    }
    // The same rule as in Mostra, written out because the date goes in through impostaData.
    if (!(m_dataRavvedimento->hasFocus() && m_dataRavvedimento->isModified()))
        m_dataRavvedimento->impostaData(m_ravvope["ACCONTO_DDIVER"].asDate());
    Spunta(m_stampaConSaldo, m_ravvope["STAMPACONSALDO"].asBoolean());
    Mostra(m_aliquota, TestoAliquota(m_ravvope["ACCONTO_ALIQUOTAINT_2014"]));
    for (const ControlliVoce& c : m_voci) {
        Spunta(c.ravvope, m_ravvope[c.stem + QStringLiteral("_RAVVOPE")].asBoolean());
        Mostra(c.versato, TestoImporto(m_ravvope[c.stem + QStringLiteral("_IMPVER")]));
    }
    aggiornaDidascalie();
}

void TPaginaRavvedimentoOperoso::ricaricaOpzioni()
{
    // A closed or empty options table shows as unchecked, and the field is then not read.
    Spunta(m_arrotondati, m_opzioni.active() && !m_opzioni.isEmpty() && m_opzioni["RAVVOPEROUNDED"].asBoolean());
}

void TPaginaRavvedimentoOperoso::aggiornaDidascalie()
{
    const bool riga = rigaAttiva();
    for (int k = 1; k <= 2; ++k) {
        // Dates stored in RAVVOPE count only when its row matches the selection; otherwise the
        // default deadlines are shown.
        const QDate scadenza = riga ? ScadenzaRavvedimento(m_ravvope, k)
                                    : (k == 1 ? ScadenzaAccontoPredefinita() : ScadenzaSaldoPredefinita());
        m_gruppoRata[k - 1]->setTitle(Didascalia(k, scadenza));
    }
}

// ---- saving what the user changed ----

void TPaginaRavvedimentoOperoso::salvaRavvope(const QString& campo, const QVariant& valore)
{
    // The click has already changed the box on screen, so the refresh puts it back to what the
    // tables say.
    if (!rigaAttiva()) {
        ricaricaRavvope();
        return;
    }
    m_ravvope.edit();
    try {
        m_ravvope[campo] = valore; // the change handler recomputes
        m_ravvope.post();
    } catch (...) {
        // The failure may have come after the row had left edit mode; cancel is called only while
        // there is still something to undo.
        if (m_ravvope.state() != db::TableState::Browse)
            m_ravvope.cancel();
        // Done before passing the error on, so that the control shows the stored value again and
        // not the refused one.
        ricaricaRavvope();
        throw;
    }
}

void TPaginaRavvedimentoOperoso::salvaData()
{
    if (!m_dataRavvedimento->isModified())
        return;
    // Cleared before the checks for two reasons: ricaricaRavvope leaves a focused, modified editor
    // alone, so a wrong date would stay; and a second editingFinished, as when an error message
    // takes the focus, must not save again.
    m_dataRavvedimento->setModified(false);
    QDate letta;
    if (!m_dataRavvedimento->leggiData(letta)) {
        // Read before the refresh, which replaces the text the message has to quote.
        const QString testo = m_dataRavvedimento->text().trimmed();
        ricaricaRavvope();
        throw ErroreConversione(QStringLiteral("'%1' non è una data valida").arg(testo));
    }
    if (!rigaAttiva())
        return;
    // Retyping the stored date neither posts the row nor recalculates.
    if (letta == m_ravvope["ACCONTO_DDIVER"].asDate())
        return;
    // An emptied editor yields a null date, stored as an empty field.
    salvaRavvope(QStringLiteral("ACCONTO_DDIVER"), letta.isValid() ? QVariant(letta) : QVariant());
}

void TPaginaRavvedimentoOperoso::salvaNumero(QLineEdit* editor, const QString& campo)
{
    if (!editor->isModified())
        return;
    // Off before the checks, as in salvaData, so that a refused number can be replaced by the
    // stored one.
    editor->setModified(false);
    const QString testo = editor->text().trimmed();
    // An empty editor counts as 0 and is saved as such; only text that cannot be read leads to the
    // error below.
    const auto valore = LeggiNumero(testo);
    if (!valore) {
        ricaricaRavvope();
        throw ErroreConversione(QStringLiteral("'%1' non è un numero valido").arg(testo));
    }
    if (!rigaAttiva())
        return;
    const bool decimale = m_ravvope[campo].type() == db::FieldType::Decimal;
    // Rounded to the scale of the field before comparing. With scale 2, typing 10,456 over a
    // stored 10,46 gives 10,46 and counts as no change; unrounded it would look like a new value.
    const double nuovo = decimale ? ArrotondaDecimali(*valore, m_ravvope[campo].scale()) : *valore;
    if (nuovo == m_ravvope[campo].asFloat()) {
        ricaricaRavvope(); // shows the value in its own format
        return;
    }
    salvaRavvope(campo, nuovo);
}

void TPaginaRavvedimentoOperoso::salvaArrotondati(bool attivo)
{
    if (!m_opzioni.active())
        return;
    m_opzioni.edit(); // a new row when the table is empty
    try {
        m_opzioni["RAVVOPEROUNDED"] = attivo;
        m_opzioni.post();
    } catch (...) {
        // Drops the edited or newly added row; the refresh after it sets the box back to the
        // stored option.
        m_opzioni.cancel();
        ricaricaOpzioni();
        throw;
    }
}

// ---- controls by stem ----

const TPaginaRavvedimentoOperoso::ControlliVoce* TPaginaRavvedimentoOperoso::voce(const QString& stem) const
{
    // A plain search over the 16 entries, 8 items for each of 2 instalments; the stem has to match
    // exactly, letter case included.
    for (const ControlliVoce& c : m_voci)
        if (c.stem == stem)
            return &c;
    return nullptr;
}

QCheckBox* TPaginaRavvedimentoOperoso::checkRavvedimento(const QString& stem) const
{
    const auto* c = voce(stem);
    // An unknown stem gives null here and in the three lookups below, so callers must test the
    // result before using it.
    return c ? c->ravvope : nullptr;
}

QLineEdit* TPaginaRavvedimentoOperoso::editDovuto(const QString& stem) const
{
    const auto* c = voce(stem);
    return c ? c->dovuto : nullptr;
}

QLineEdit* TPaginaRavvedimentoOperoso::editVersato(const QString& stem) const
{
    const auto* c = voce(stem);
    return c ? c->versato : nullptr;
}

QLineEdit* TPaginaRavvedimentoOperoso::editSanzioni(const QString& stem) const
{
    const auto* c = voce(stem);
    return c ? c->sanzioni : nullptr;
}

} // namespace vx
