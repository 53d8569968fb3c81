/*
 * Builds the main window, moves between its pages and answers the start-up, table and button
 * events that reach it. A link click ends in collegamento, which prepares the target page,
 * computes first where the page shows results, and then switches the stack. Page changes and
 * taxpayer scrolls meet in ScorrimentoSoggetti, which refreshes the subject data and may follow
 * the current link again; m_inCollegamento keeps the two paths from triggering each other.
 * CalcolaIMU2021 wraps a computation pass with focus, posting and cursor handling. costruisci must
 * finish before the other methods run, since they use the widgets it creates.
 */
#include "core/ui/MainForm.h"
#include "core/ui/Clessidra.h"
#include "core/ui/RicercaVeloceGriglia.h"
#include "core/ui/Skin.h"

#include "core/Aggiornamenti.h"
#include "core/ComandiCampo.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/ui/Azioni.h"
#include "core/ui/BarraNavigazione.h"
#include "core/ui/FiltroEventi.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/PaginaImmobili.h"
#include "core/ui/PaginaRegistroDocumenti.h"
#include "core/ui/PaginaSoggetti.h"
#include "core/ui/PannelloTastiera.h"
#include "core/ui/PagineCalcolo.h"
#include "core/ui/Splash.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QToolBar>

namespace vx {

namespace {

// Painting of a widget suspended for the length of a scope (a layout update).
struct AggiornamentoLayout {
    // The previous state is kept instead of assuming painting was on: in nested scopes on the same
    // widget the inner one reads false and puts back false, so only the outermost one turns
    // painting on again.
    explicit AggiornamentoLayout(QWidget* w) : m_w(w), m_prima(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
    ~AggiornamentoLayout()
    {
        // The pointer becomes null if the widget is destroyed inside the scope, and then there is
        // nothing to restore.
        if (m_w)
            m_w->setUpdatesEnabled(m_prima);
    }
    QPointer<QWidget> m_w;
    bool m_prima;
};

// The text editor a focused widget belongs to (the inner line edit of spin boxes and
// editable combos included).
QWidget* EditoreDiTesto(QWidget* w)
{
    if (!w)
        return nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return w;
    // A combo that is not editable has no line edit, so the result is null and it does not count
    // as a text editor.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(w))
        return w->findChild<QLineEdit*>();
    if (auto* p = w->parentWidget(); p && (qobject_cast<QTextEdit*>(p) || qobject_cast<QPlainTextEdit*>(p)))
        return p; // the viewport of a memo
    return nullptr;
}

// The drop target of the taxpayers' grid: texts of the format "CorvaneDrag", a move
// performed as a copy, handed to the window's drop handler.
class RilascioSoggetti : public QObject {
public:
    static constexpr const char* Formato = "CorvaneDrag";
    RilascioSoggetti(TMainForm& finestra, QObject* parent) : QObject(parent), m_f(finestra)
    {
        setObjectName(QStringLiteral("DMTextTargetSOGGETTI"));
    }

protected:
    // Claims the three drag event types when they carry the expected format and allow a copy.
    // Returning true keeps a claimed event from the grid's viewport; other events, and drags that
    // do not qualify, take the default route.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto tipo = e->type();
        if (tipo != QEvent::DragEnter && tipo != QEvent::DragMove && tipo != QEvent::Drop)
            return QObject::eventFilter(o, e);
        // Valid for the three types let through above: Qt derives the drag enter and drag move
        // events from QDropEvent.
        auto* d = static_cast<QDropEvent*>(e);
        if (!d->mimeData() || !d->mimeData()->hasFormat(QLatin1String(Formato)))
            return QObject::eventFilter(o, e);
        if (!(d->possibleActions() & Qt::CopyAction))
            return QObject::eventFilter(o, e); // a move only: the source would delete what we copy
        // The action is set explicitly and then accepted with accept(), because accepting the
        // proposed action could confirm a move.
        d->setDropAction(Qt::CopyAction);
        d->accept();
        if (tipo == QEvent::Drop) {
            const QString testo = QString::fromUtf8(d->mimeData()->data(QLatin1String(Formato)));
            // The receiver is asked for at the moment of the drop, so it may be set or replaced
            // after the filter was installed. With none set the drop is still accepted but its
            // text goes nowhere.
            EseguiGestore([&] {
                if (InterfacciaRilascioSoggetti* r = m_f.rilascioSoggetti())
                    r->RilascioSoggetti(testo);
            });
        }
        return true;
    }

private:
    TMainForm& m_f;
};

} // namespace

TMainForm::TMainForm(const Impostazioni& impostazioni, QWidget* parent) : TMainForm(impostazioni, Opzioni{}, parent) {}

TMainForm::TMainForm(const Impostazioni& impostazioni, Opzioni opzioni, QWidget* parent)
    : QMainWindow(parent), m_impostazioni(impostazioni)
{
    // m_dati is declared before m_avvio, so it is already built when Avvio receives it and is
    // destroyed after it. Both steps come before costruisci, which already uses m_avvio's archive
    // and hands m_dati to the pages.
    m_avvio = std::make_unique<Avvio>(*this, m_dati);
    m_dati.ImpostaCalcoloFinestra(this);
    costruisci(opzioni);
}

// Takes the window apart in a fixed order: first the outside callers are cut off, then the
// shutdown steps run while the pages still exist, then the pages are deleted while m_dati is still
// alive. Leaving the pages to the base class destructor would delete them after the members,
// tables included.
TMainForm::~TMainForm()
{
    m_dati.ImpostaCalcoloFinestra(nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    EseguiGestore([this] { m_avvio->FormDestroy(); });
    // the grids' models observe the tables: they go before the tables do
    m_azioni = nullptr;
    // Deleting the pages changes the current index of the stack; without this the page change
    // handler would run on a window half taken apart. Setting m_azioni to null above likewise
    // makes UpdateItems return at once.
    disconnect(m_pagine, nullptr, this, nullptr);
    // Taking the central widget hands its ownership back to this code, so deleting it here
    // destroys the navigation bar and the pages with it. m_pagine is cleared first because pagina,
    // paginaCorrente and ScorrimentoSoggetti test it for null.
    QWidget* centro = takeCentralWidget();
    m_pagine = nullptr;
    m_navBar = nullptr;
    delete centro;
    // The splash is created without a parent, so no other widget deletes it; the guarded pointer
    // is already null if it has gone by itself.
    if (m_splash)
        delete m_splash.data();
}

// Creates the widgets and connects them. Order matters: the action registry comes before the
// menus, the popup and the default handlers that use it, and the pages come before the connections
// to their grids and buttons.
void TMainForm::costruisci(const Opzioni& opzioni)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(TitoloApplicazione));
    resize(1200, 800);

    // One event filter serves the whole application. It belongs to qApp and is installed only when
    // none is current, so a further window registers with the existing one.
    if (!FiltroEventiModulo::corrente()) {
        auto* filtro = new FiltroEventiModulo(qApp);
        filtro->installa();
    }
    m_azioni = new RegistroAzioni(this);
    // Ctrl+A in a text editor selects its text; elsewhere it selects the grid's rows
    FiltroEventiModulo::corrente()->impostaPrecedenza(this, [this](const QKeyEvent* e) {
        return m_azioni->tastoConPrecedenza(e)
               && !(e->matches(QKeySequence::SelectAll) && EditoreDiTesto(QApplication::focusWidget()));
    });
    FiltroEventiModulo::corrente()->impostaContestoComandi(this, {&m_avvio->archivio(), &m_dati.DBISAMTableCOMUNI});
    m_azioni->costruisciMenu(menuBar());
    auto* toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_azioni->costruisciToolbar(toolbar);
    toolbar->setMovable(false);

    auto* centro = new QWidget(this);
    auto* layout = new QHBoxLayout(centro);
    layout->setContentsMargins(4, 4, 4, 4);
    m_navBar = new BarraNavigazione(centro);
    m_pagine = new QStackedWidget(centro);
    m_pagine->setObjectName(QStringLiteral("cxPageControlMAIN"));
    layout->addWidget(m_navBar);
    layout->addWidget(m_pagine, 1);
    setCentralWidget(centro);

    m_soggetti = new PaginaSoggetti(m_dati, m_pagine);
    m_immobili = new PaginaImmobili(m_dati, m_pagine);
    m_riepilogoImmobile = new PaginaRiepilogoImmobile(m_dati, m_pagine);
    m_riepilogoComune = new PaginaRiepilogoComune(m_dati, m_pagine);
    m_ravvope = new PaginaContenitore(Pagina::Ravvedimento, QStringLiteral("cxTabSheetRAVVOPE"), 4,
                                      QStringLiteral("Ravvedimento operoso"), m_pagine);
    m_f24 = new PaginaContenitore(Pagina::F24, QStringLiteral("cxTabSheetF24"), 5, QStringLiteral("Modello F24"), m_pagine);
    m_dichiarazioni = new PaginaDichiarazioni(m_dati, m_pagine);
    m_regdoc = new PaginaRegistroDocumenti(m_dati, m_pagine);
    // The order of this list is the order of the stack: m_soggetti gets index 0, which
    // PaginePredefinite relies on.
    for (PaginaPrincipale* p : std::initializer_list<PaginaPrincipale*>{m_soggetti, m_immobili, m_riepilogoImmobile, m_riepilogoComune,
                                                                          m_ravvope, m_f24, m_dichiarazioni, m_regdoc}) {
        m_pagine->addWidget(p);
        Collega(p, &PaginaPrincipale::ricercaSoggetto, this, [this] { cxButtonRICERCA1Click(); });
        for (Griglia* g : p->griglie())
            apriGriglia(g);
    }
    // Connected only after the pages are in: a stacked widget makes its first page current and
    // signals it, which would run the taxpayer scroll in the middle of the construction.
    Collega(m_pagine, &QStackedWidget::currentChanged, this, [this](int) { cxPageControlMAINChange(); });
    Collega(m_navBar, &BarraNavigazione::collegamentoCliccato, this, [this](Pagina p) { dxNavBar1LinkClick(p); });
    Collega(m_dichiarazioni, &PaginaDichiarazioni::schedaCambiata, this, [this] { UpdateItems(); });
    Collega(m_immobili->cxButtonDETTAGLIO(), &QPushButton::clicked, this, [this] { cxButtonDETTAGLIOClick(); });

    Griglia* soggetti = m_soggetti->cxGridSOGGETTI();
    soggetti->gestoreTasti = [this](QKeyEvent* e) { return cxGridSOGGETTIDBTableView1KeyPress(e); };
    Collega(soggetti, &Griglia::doppioClic, this, [this] { cxGridSOGGETTIDBTableView1DblClick(); });
    Collega(m_soggetti->cxTextEditRICERCAVELOCE(), &QLineEdit::textChanged, this, [this] { cxTextEditRICERCAVELOCEPropertiesChange(); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenuOPERAZIONI"));
    for (const QString& voce : VociPopupOperazioni()) {
        // An empty name in the list stands for a separator.
        if (voce.isEmpty()) {
            m_popup->addSeparator();
            continue;
        }
        // Each popup entry is a stand-alone action with the object name of the registered one.
        // PopupMenuOPERAZIONIPopup finds its state by that name, and a click runs the registered
        // action through m_azioni. Without a registered action the name itself is the text.
        QAction* azione = m_azioni->azione(voce);
        auto* proxy = m_popup->addAction(azione ? azione->text() : voce);
        proxy->setObjectName(voce);
        Collega(proxy, &QAction::triggered, this, [this, voce] { m_azioni->esegui(voce); });
    }

    // status bar: hint, version, progress bar, keyboard state
    for (int i = 0; i < 3; ++i) {
        // On the third round the progress bar is added to the status bar in place of a label. The
        // label with index 2 is still created and listed, so pannelloStato(2) returns it, but it
        // is not put in the bar.
        if (i == 2) {
            m_barra = new QProgressBar(this);
            m_barra->setObjectName(QStringLiteral("cxProgressBar1"));
            m_barra->setMaximumWidth(220);
            m_barra->setTextVisible(false);
            m_barra->hide();
            statusBar()->addPermanentWidget(m_barra);
        }
        auto* pannello = new QLabel(this);
        pannello->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        m_pannelli << pannello;
        if (i == 0)
            statusBar()->addWidget(pannello, 1);
        else if (i != 2)
            statusBar()->addPermanentWidget(pannello);
    }
    m_tastiera = new PannelloTastiera(this);
    statusBar()->addPermanentWidget(m_tastiera);

    gestoriPredefiniti();
    Collega(qApp, &QApplication::focusChanged, this, [this] { UpdateItems(); });

    if (opzioni.splash) {
        m_splash = new Splash();
        m_splash->show();
    }
    // Adds the maximized flag to the state already set; the 1200 by 800 size given earlier is then
    // what the window returns to when it is restored.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::apriGriglia(Griglia* g)
{
    // The entries are refreshed just before the menu opens, because what they allow depends on the
    // page, the active grid and the tables at that moment. exec returns only once the menu is
    // closed.
    Collega(g, &Griglia::menuRichiesto, this, [this](const QPoint& dove) {
        EseguiGestore([this] { PopupMenuOPERAZIONIPopup(); });
        m_popup->exec(dove);
    });
}

void TMainForm::gestoriPredefiniti()
{
    RegistroAzioni& a = *m_azioni;
    a.ImpostaGestore(QStringLiteral("btnEsci"), [this] { close(); });
    // Cut, copy and paste share one handler; each closure holds its own copy of the name, by which
    // ActionTagliaExecute tells them apart.
    for (const char* nome : {"ActionTaglia", "ActionCopia", "ActionIncolla"}) {
        const QString n = QString::fromLatin1(nome);
        a.ImpostaGestore(n, [this, n] { ActionTagliaExecute(n); });
    }
    a.ImpostaGestore(QStringLiteral("btnManuale"), [this] { ApriGuida(m_avvio->archivio()); });
    a.ImpostaGestore(QStringLiteral("brnIstruzioniDichiarazione"), [this] { ApriIstruzioni(m_avvio->archivio()); });
    // Both addresses are read once and captured by value, so a setting changed later has no effect
    // on a window already built. Trimming makes a value of blanks count as empty, which hides the
    // entry.
    const QString novita = m_impostazioni.installazione(QString::fromLatin1(ImpostazionePaginaUltimeNovita)).trimmed();
    const QString faq = m_impostazioni.installazione(QString::fromLatin1(ImpostazionePaginaFAQ)).trimmed();
    a.ImpostaGestore(QStringLiteral("btnUltimeNovita"), [novita] { ApriPaginaWeb(novita); });
    a.ImpostaGestore(QStringLiteral("btnFAQ"), [faq] { ApriPaginaWeb(faq); });
    // the maker's pages are settings of the installation: without one, no entry
    a.azione(QStringLiteral("btnUltimeNovita"))->setVisible(!novita.isEmpty());
    a.azione(QStringLiteral("btnFAQ"))->setVisible(!faq.isEmpty());
}

void TMainForm::FormCreate()
{
    if (m_creato)
        return;
    // Set before the work starts, so neither a call made during the creation steps nor one after a
    // failure runs them a second time.
    m_creato = true;
    EseguiGestore([this] {
        try {
            m_avvio->FormCreate(m_impostazioni);
        } catch (...) {
            NascondiSplash(); // the error box must not hide behind it
            // Thrown again so that EseguiGestore, around this block, still gets the error.
            throw;
        }
    });
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Does nothing if the creator has already called it; otherwise the creation steps run here,
    // ahead of the first FormShow. Later shows skip FormShow once mostrato() is true.
    FormCreate();
    if (!m_avvio->mostrato())
        EseguiGestore([this] {
            try {
                m_avvio->FormShow();
            } catch (...) {
                NascondiSplash();
                throw;
            }
        });
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // The closing steps run before the base class handles the event, while the window is still on
    // screen.
    EseguiGestore([this] { m_avvio->FormClose(); });
    QMainWindow::closeEvent(e);
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        // Hints are taken here and not passed on: QMainWindow would show them as a temporary
        // status bar message, which covers the normal panels.
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

QLabel* TMainForm::pannelloStato(int n) const
{
    // An index outside the list gives null, so callers can ask for a panel without checking the
    // count.
    return n >= 0 && n < m_pannelli.size() ? m_pannelli[n] : nullptr;
}

PaginaPrincipale* TMainForm::pagina(Pagina p) const
{
    // The stack is null before costruisci creates it and again once the destructor has cleared it.
    if (!m_pagine)
        return nullptr;
    for (int i = 0; i < m_pagine->count(); ++i)
        if (auto* pg = qobject_cast<PaginaPrincipale*>(m_pagine->widget(i)); pg && pg->pagina() == p)
            return pg;
    return nullptr;
}

Pagina TMainForm::paginaCorrente() const
{
    if (!m_pagine)
        return Pagina::Soggetti;
    auto* pg = qobject_cast<PaginaPrincipale*>(m_pagine->currentWidget());
    // Falls back to the taxpayers' page when the stack has no current page, so callers always get
    // a usable value.
    return pg ? pg->pagina() : Pagina::Soggetti;
}

SchedaDichiarazione TMainForm::schedaDichiarazione() const
{
    return m_dichiarazioni->scheda();
}

void TMainForm::mostraPagina(Pagina p)
{
    if (PaginaPrincipale* pg = pagina(p))
        m_pagine->setCurrentWidget(pg);
}

// ---- Navigation ----

void TMainForm::dxNavBar1LinkClick(Pagina p)
{
    // Two separate guarded steps, so that an error while following the link does not keep the
    // buttons from being brought up to date with the page actually shown.
    EseguiGestore([&] { collegamento(p); });
    EseguiGestore([this] { UpdateItems(); });
}

// Shows a page with its data ready. While it runs m_inCollegamento is true, so the page change set
// off by mostraPagina refreshes the taxpayer data without computing again. Going from Soggetti to
// F24: the flag goes from false to true, the computation runs, the stack signals the change,
// ScorrimentoSoggetti(false) updates the names only, and on return the flag is false again.
void TMainForm::collegamento(Pagina p)
{
    const bool prima = m_inCollegamento;
    m_inCollegamento = true;
    // Restores the earlier value, not plain false, so a link followed from within another leaves
    // the outer one's flag on. Being a destructor, it also runs when the computation throws.
    struct Ripristino {
        bool& flag;
        bool valore;
        ~Ripristino() { flag = valore; }
    } ripristino{m_inCollegamento, prima};

    switch (p) {
    case Pagina::Soggetti: {
        AggiornamentoLayout layout(m_soggetti);
        // The detail group is shown only when there is a current record; a closed or empty table
        // hides it.
        m_soggetti->gruppoDettaglio()->setVisible(m_dati.DBISAMTableSOGGETTI.active() && !m_dati.DBISAMTableSOGGETTI.isEmpty());
        mostraPagina(p);
        SelezionaRigaFocalizzata(m_soggetti->cxGridSOGGETTI());
        break;
    }
    case Pagina::Immobili: {
        AggiornamentoLayout layout(m_immobili);
        m_immobili->gruppoDettaglio()->setVisible(m_dati.DBISAMTableIMMOBILI.active() && !m_dati.DBISAMTableIMMOBILI.isEmpty());
        mostraPagina(p);
        SelezionaRigaFocalizzata(m_immobili->cxGridDATICATASTALI());
        break;
    }
    case Pagina::RiepilogoImmobile:
    case Pagina::RiepilogoComune:
    case Pagina::Ravvedimento:
    case Pagina::F24: {
        // Declared before the layout guard and so destroyed after it: painting is back on before
        // the hourglass goes away.
        Clessidra clessidra;
        PaginaPrincipale* pg = pagina(p);
        AggiornamentoLayout layout(pg);
        // Computed before the page is shown, so it appears with the new results. If this throws,
        // the stack stays on the old page and the selection of the bar below is not moved.
        CalcolaPerCollegamento(m_dati, p);
        if (p == Pagina::RiepilogoImmobile)
            m_riepilogoImmobile->legaSorgente();
        mostraPagina(p);
        SelezionaRigaFocalizzata(pg->grigliaPrincipale());
        break;
    }
    case Pagina::Dichiarazioni: {
        AggiornamentoLayout layout(m_dichiarazioni);
        const bool dichiarazione = m_dati.DBISAMTableDICHIARAZIONI.active() && !m_dati.DBISAMTableDICHIARAZIONI.isEmpty();
        // without a declaration the list takes the whole page
        m_dichiarazioni->gruppoDettaglio()->setVisible(dichiarazione);
        mostraPagina(p);
        SelezionaRigaFocalizzata(m_dichiarazioni->cxGridDICHIARAZIONI());
        break;
    }
    case Pagina::RegistroDocumenti:
        mostraPagina(p);
        break;
    }
    // Also needed when the link was not clicked in the bar, for example after a double click on a
    // taxpayer, which leads to Immobili.
    m_navBar->selezionaCollegamento(p);
}

void TMainForm::cxPageControlMAINChange()
{
    // A page change made outside collegamento, such as a direct setCurrentIndex, finds the flag
    // false and so may lead to a computation.
    EseguiGestore([this] { ScorrimentoSoggetti(!m_inCollegamento); });
}

void TMainForm::DBISAMTableSOGGETTIAfterScroll()
{
    ScorrimentoSoggetti(!m_inCollegamento);
}

// Brings the window in line with the current taxpayer: the detail tab, the ranges and the name box
// on the pages that have one. With `ricalcola` on, and a page for which RicalcolaAlloScorrimento
// says so, it then follows the link of that page again. This cannot loop through the page change,
// as the page is already current and the flag is set by collegamento.
void TMainForm::ScorrimentoSoggetti(bool ricalcola)
{
    db::Table& soggetti = m_dati.DBISAMTableSOGGETTI;
    if (!soggetti.active() || !m_pagine)
        return;
    {
        AggiornamentoLayout layout(m_pagine);
        // The emptiness test comes first so that the field is not read without a record; an empty
        // table therefore gives tab 0, the one for those who are not a PERSONA GIURIDICA.
        const bool societa = !soggetti.isEmpty() && soggetti.fieldByName("NATURA").asString() == QLatin1String("PERSONA GIURIDICA");
        m_soggetti->cxPageControlDETTAGLIOSOGGETTO()->setCurrentIndex(societa ? 1 : 0);
        ImpostaIntervalliSoggetto(m_dati);
        const QString nome = NomeSoggetto(soggetti);
        for (int i = 0; i < m_pagine->count(); ++i)
            if (auto* pg = qobject_cast<PaginaPrincipale*>(m_pagine->widget(i)); pg && pg->casellaSoggetto())
                pg->casellaSoggetto()->setText(nome);
    }
    // Placed after the inner block so that painting of the stack is restored before the
    // computation and its hourglass start.
    if (ricalcola && RicalcolaAlloScorrimento(paginaCorrente()))
        dxNavBar1LinkClick(paginaCorrente());
}

void TMainForm::DBISAMTableDICHIARAZIONIAfterScroll()
{
    ImpostaIntervalliDichiarazione(m_dati);
    m_dichiarazioni->aggiornaDettagli();
}

// Tells the tables apart by address, so it must be given the objects held in m_dati and not
// copies. Posting the first record makes the matching detail group appear.
void TMainForm::DBISAMTableAfterPost(db::Table& t)
{
    const auto corrente = [](db::Table& x) { return x.active() && !x.isEmpty(); };
    if (&t == &m_dati.DBISAMTableIMMOBILI) {
        m_immobili->gruppoDettaglio()->setVisible(corrente(t));
    } else if (&t == &m_dati.DBISAMTableSOGGETTI) {
        m_soggetti->gruppoDettaglio()->setVisible(corrente(t));
        // Without a taxpayer there is nothing for the links to show, so the whole bar is enabled
        // or disabled with this table.
        m_navBar->setEnabled(corrente(t));
    } else if (&t == &m_dati.DBISAMTableDICHIARAZIONI) {
        m_dichiarazioni->gruppoDettaglio()->setVisible(corrente(t));
    } else if (&t == &m_dati.DBISAMTableCONTITOLARI || &t == &m_dati.DBISAMTableQUADROIMMOBILI ||
               &t == &m_dati.DBISAMTableANNOTAZIONI) {
        m_dichiarazioni->aggiornaDettagli();
    }
}

void TMainForm::cxGridSOGGETTIDBTableView1DblClick()
{
    EseguiGestore([this] {
        // A double click may also land on an empty grid; without a current taxpayer the properties
        // page is not opened.
        if (m_dati.DBISAMTableSOGGETTI.active() && !m_dati.DBISAMTableSOGGETTI.isEmpty())
            dxNavBar1LinkClick(Pagina::Immobili);
    });
}

void TMainForm::cxButtonRICERCA1Click()
{
    EseguiGestore([this] {
        if (!m_sceltaSoggetto)
            return;
        const qint64 id = m_sceltaSoggetto->SelezionaSoggetto();
        // Zero and negative identities mean that no choice was made, and the current taxpayer
        // stays.
        if (id > 0)
            m_dati.DBISAMTableSOGGETTI.locate(QStringLiteral("IDUNICO"), id);
    });
}

// ---- The yearly computation ----

QString TMainForm::CalcolaIMU2021(bool lAcconto)
{
    // With no computation set, CalcoloVuoto takes its place, so the steps around the pass still
    // run and no null test is needed further down.
    InterfacciaCalcolo& calcolo = m_calcolo ? *m_calcolo : CalcoloVuoto();
    if (m_inCalcolo) // a pass asked for from within a pass runs alone
        return calcolo.CalcolaIMU2021(lAcconto);
    // Set before the focus is taken away, because the exit commands of the control may ask for a
    // pass themselves; such a request takes the short way above. That way returns before the
    // restoring object exists, so it does not clear the outer pass's flag.
    m_inCalcolo = true;
    Clessidra clessidra;

    // Leaving the focused control writes what was typed and runs its exit commands; it
    // gets the focus back at the end when it can still take it.
    QPointer<QWidget> fuoco = QApplication::focusWidget();
    // Only a control inside this window, and not in a grid, is left. In the other cases the
    // pointer is emptied, which also means no focus is given back at the end.
    if (fuoco && (fuoco == this || isAncestorOf(fuoco)) && !GrigliaFocalizzata())
        fuoco->clearFocus();
    else
        fuoco = nullptr;
    struct Ripristino {
        TMainForm& f;
        QPointer<QWidget>& fuoco;
        ~Ripristino()
        {
            f.m_inCalcolo = false;
            // The focus is returned only if the control still exists, is usable and nothing else
            // took the focus meanwhile, so a move made during the pass is respected.
            if (fuoco && fuoco->isVisible() && fuoco->isEnabled() && !QApplication::focusWidget())
                fuoco->setFocus(Qt::OtherFocusReason);
        }
    } ripristino{*this, fuoco};

    db::Table& soggetti = m_dati.DBISAMTableSOGGETTI;
    // Comes after the focus was left, so that the text just typed is posted too. It is skipped
    // only when the taxpayers' table is open and empty.
    if (!soggetti.active() || !soggetti.isEmpty())
        SalvaModificheTabelle(m_dati.Tabelle());

    // These guards are declared after the restoring object, so they end first: the tables'
    // controls are live again before the focus goes back, also when the pass throws.
    db::ControlsDisabled immobili(m_dati.DBISAMTableIMMOBILI);
    db::ControlsDisabled riepilogo(m_dati.DBISAMTableRIEPILOGO);
    db::ControlsDisabled dettaglio(m_dati.DBISAMTableDETTAGLIORIEPILOGO);
    return calcolo.CalcolaIMU2021(lAcconto);
}

void TMainForm::cxButtonDETTAGLIOClick()
{
    EseguiGestore([this] {
        {
            // The inner block ends the hourglass before the monthly view opens. The text returned
            // by the pass is not used here.
            Clessidra clessidra;
            CalcolaIMU2021(false);
        }
        db::Table& immobili = m_dati.DBISAMTableIMMOBILI;
        // Checked after the pass, since the view needs a current property record to work on.
        if (m_parametriMesi && immobili.active() && !immobili.isEmpty())
            m_parametriMesi->ModificaParametriMesi(immobili, m_dati.DBISAMTableALIQUOTE);
    });
}

void TMainForm::DBISAMTableRAVVOPEFieldChange(db::Field campo)
{
    // With no recomputation set, the summary table is not posted either.
    if (!m_cambioRavvedimento)
        return;
    m_cambioRavvedimento->CambioRavvedimento(campo);
    // the recomputed sanctions are posted, as the computation posts its own
    SalvaModificheTabella(m_dati.DBISAMTableRIEPILOGO);
}

void TMainForm::cxDBNavigatorRIGHT1ButtonsButtonClick()
{
    EseguiGestore([this] {
        if (PaginaPrincipale* pg = pagina(paginaCorrente()))
            SelezionaRigaFocalizzata(pg->grigliaPrincipale());
    });
}

// ---- Quick search ----

void TMainForm::cxTextEditRICERCAVELOCEPropertiesChange()
{
    const QString testo = m_soggetti->cxTextEditRICERCAVELOCE()->text();
    EseguiGestore([&] {
        // The row is selected in the destructor, thus after the search has moved the record, and
        // also when the table is closed or the search throws.
        struct Seleziona {
            Griglia* g;
            ~Seleziona() { SelezionaRigaFocalizzata(g); }
        } seleziona{m_soggetti->cxGridSOGGETTI()};
        if (m_dati.DBISAMTableSOGGETTI.active())
            RicercaVeloce(m_dati.DBISAMTableSOGGETTI, testo);
    });
}

bool TMainForm::cxGridSOGGETTIDBTableView1KeyPress(QKeyEvent* e)
{
    return TastoRicercaVeloceGriglia(e, m_soggetti->cxTextEditRICERCAVELOCE());
}

// ---- Buttons, hints, popup ----

void TMainForm::UpdateItems()
{
    // The registry pointer is null during destruction, when focus changes may still arrive.
    if (!m_azioni)
        return;
    RegistroAzioni& a = *m_azioni;
    const bool testo = EditoreDiTesto(QApplication::focusWidget()) != nullptr;
    // Only cut depends on a text editor having the focus. Copy and paste stay enabled, and
    // ActionTagliaExecute simply returns when it finds no editor.
    a[QStringLiteral("ActionTaglia")]->setEnabled(testo);
    a[QStringLiteral("ActionCopia")]->setEnabled(true);
    a[QStringLiteral("ActionIncolla")]->setEnabled(true);
    const Pagina p = paginaCorrente();
    const bool modifica = PulsantiModificaAbilitati(p);
    for (const char* nome : {"ActionAppendi", "ActionInserisci", "ActionElimina", "ActionDuplica", "ActionSpostaSu", "ActionSpostaGiu"})
        a[QString::fromLatin1(nome)]->setEnabled(modifica);
    // On pages without editing the visibilities are left as the last editing page set them; those
    // actions are disabled anyway by the loop above.
    if (!modifica)
        return;
    const QMap<QString, bool> visibili = VisibilitaAzioni(p, schedaDichiarazione());
    for (auto it = visibili.begin(); it != visibili.end(); ++it)
        if (QAction* azione = a.azione(it.key()))
            azione->setVisible(it.value());
}

void TMainForm::PopupMenuOPERAZIONIPopup()
{
    const Pagina p = paginaCorrente();
    // Passed on as a question, so that StatoPopupOperazioni can ask which declaration grid is
    // active without knowing the widgets. A value outside the three cases answers false.
    const auto attiva = [this](VistaGriglia v) {
        switch (v) {
        case VistaGriglia::Dichiarazioni: return GrigliaAttiva(m_dichiarazioni->cxGridDICHIARAZIONI()->objectName());
        case VistaGriglia::Contitolari: return GrigliaAttiva(m_dichiarazioni->cxGridCONTITOLARI()->objectName());
        case VistaGriglia::QuadroImmobili: return GrigliaAttiva(m_dichiarazioni->cxGridQUADROIMMOBILI()->objectName());
        }
        return false;
    };
    const bool immobile = m_dati.DBISAMTableIMMOBILI.active() && !m_dati.DBISAMTableIMMOBILI.isEmpty();
    const QMap<QString, StatoVoce> stato = StatoPopupOperazioni(p, schedaDichiarazione(), attiva, immobile);
    for (QAction* voce : m_popup->actions()) {
        // Entries that the state map does not mention keep the visibility and enabling they
        // already have.
        if (voce->isSeparator() || !stato.contains(voce->objectName()))
            continue;
        const StatoVoce s = stato.value(voce->objectName());
        voce->setVisible(s.visibile);
        const QAction* azione = m_azioni->azione(voce->objectName());
        // Both conditions must hold: an entry the popup rules allow is still greyed when
        // UpdateItems has disabled the registered action of the same name. An entry without a
        // registered action follows the popup rules alone.
        voce->setEnabled(s.abilitata && (!azione || azione->isEnabled()));
    }
}

void TMainForm::ShowHint(const QString& hint)
{
    if (HintComandoCampo(hint))
        return;
    m_pannelli[0]->setText(hint);
}

void TMainForm::ActionTagliaExecute(const QString& azione)
{
    QWidget* w = EditoreDiTesto(QApplication::focusWidget());
    if (!w)
        return;
    // A generic lambda, because the three editor classes have cut, copy and paste but no common
    // base that declares them. A name that is neither cut nor copy pastes.
    const auto fai = [&](auto* e) {
        if (azione == QLatin1String("ActionTaglia"))
            e->cut();
        else if (azione == QLatin1String("ActionCopia"))
            e->copy();
        else
            e->paste();
    };
    if (auto* e = qobject_cast<QLineEdit*>(w))
        fai(e);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        fai(t);
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(w))
        fai(pt);
}

// ---- What the start-up asks of the window ----

void TMainForm::ApplicaStile()
{
    const bool useSkin = m_avvio->archivio().opzioni().useSkin;
    ApplicaSkin(this, useSkin);
    m_navBar->impostaStile(useSkin);
    for (int i = 0; i < m_pagine->count(); ++i)
        if (auto* pg = qobject_cast<PaginaPrincipale*>(m_pagine->widget(i)))
            pg->impostaMargini(useSkin);
    // The empty style sheet undoes the borderless one, so the skin can be switched on again while
    // the window is open.
    for (QToolBar* t : findChildren<QToolBar*>())
        t->setStyleSheet(useSkin ? QString() : QStringLiteral("QToolBar { border: none; }"));
}

void TMainForm::ApplicaRegistroDocumenti()
{
    m_regdoc->impostaRegistroAttivo(m_avvio->archivio().opzioni().regDocumenti);
}

void TMainForm::ImpostaTitolo(const QString& titolo)
{
    setWindowTitle(titolo);
}

void TMainForm::ImpostaVersione(const QString& testo)
{
    m_pannelli[1]->setText(testo);
}

void TMainForm::NascondiSplash()
{
    if (m_splash && m_splash->isVisible()) {
        m_splash->nascondi();
        // Noted only when a visible splash was really hidden; Attendi uses it to decide whether a
        // pause is due.
        m_splashChiusoOra = true;
    }
}

// Pauses once after the splash has been hidden and returns at once otherwise. The flag is cleared
// before waiting, so a call arriving from an event handled during the pause does not wait again.
void TMainForm::Attendi(int ms)
{
    if (!m_splashChiusoOra)
        return;
    m_splashChiusoOra = false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

void TMainForm::SpingiCursoreAttesa()
{
    // Qt keeps override cursors on a stack, so each call needs its own RipristinaCursore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::RipristinaCursore()
{
    QApplication::restoreOverrideCursor();
}

void TMainForm::CursoreAttesa()
{
    // Unlike SpingiCursoreAttesa, this pair does not nest: m_attesa lets two calls in a row push a
    // single cursor, which one CursoreNormale removes. Without the flag the second cursor would
    // stay.
    if (!m_attesa) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_attesa = true;
    }
}

void TMainForm::CursoreNormale()
{
    if (m_attesa) {
        QApplication::restoreOverrideCursor();
        m_attesa = false;
    }
}

void TMainForm::Termina()
{
    emit terminazioneRichiesta();
    // Queued, so the calling step can finish first. It also works when called before the event
    // loop has started, where a direct quit would have no effect.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::PaginePredefinite()
{
    // Page 0 is the taxpayers' page, the first added in costruisci. If another page was current,
    // this signals a change and runs cxPageControlMAINChange.
    m_pagine->setCurrentIndex(0);
    m_soggetti->cxPageControlDETTAGLIOSOGGETTO()->setCurrentIndex(0);
    m_dichiarazioni->cxPageControlDETTAGLIODICHIARAZIONE()->setCurrentIndex(0);
    registraRilascioSoggetti();
}

void TMainForm::registraRilascioSoggetti()
{
    QWidget* vista = m_soggetti->cxGridSOGGETTI()->viewport();
    // The filter is looked up by the object name its constructor sets, so repeated calls install
    // it only once. If that name changes, both places must change together.
    if (vista->findChild<QObject*>(QStringLiteral("DMTextTargetSOGGETTI"), Qt::FindDirectChildrenOnly))
        return;
    vista->setAcceptDrops(true);
    // Installed on the viewport because a scrolling view receives its drag events there. The
    // viewport is also the parent, so the filter goes when it does.
    vista->installEventFilter(new RilascioSoggetti(*this, vista));
}

void TMainForm::SelezionaRigaSoggetti()
{
    SelezionaRigaFocalizzata(m_soggetti->cxGridSOGGETTI());
}

void TMainForm::PrimoCollegamento()
{
    // Goes through the same handler as a click in the bar, so the page, the row selection and the
    // buttons are all set up at the start.
    dxNavBar1LinkClick(Pagina::Soggetti);
}

} // namespace vx
