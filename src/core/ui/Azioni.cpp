/*
 * Keeps the main window's commands in one table and builds the menu bar and the toolbar from it.
 * The constructor turns each table row into a QAction on the window, and the menu and toolbar
 * layouts then refer to those actions by name. A click or a shortcut ends in esegui, which looks
 * up the handler at that moment, so handlers can be set, replaced or removed at any time after
 * construction. Menu and toolbar share the same QAction objects, so a change of caption or enabled
 * state shows in both.
 */
#include "core/ui/Azioni.h"

#include "core/ui/Gestori.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace vx {

namespace {

// One row of the action table. The name is the key used by the layouts and the handlers and is
// read as Latin-1, so it must stay plain ASCII; the caption is read as UTF-8 and may hold accented
// letters, as in "unità".
struct DefinizioneAzione {
    const char* nome;
    const char* titolo;
    // An empty sequence, written {} in the table, means no shortcut.
    QKeySequence tasto;
};

// Captions and shortcuts of every action of the main window.
const QList<DefinizioneAzione>& Definizioni()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Names must be unique, while captions may repeat: "Acconto" belongs to several actions
    // and gets its meaning from the submenu around it. The row order is also the order that nomi()
    // returns.
    static const QList<DefinizioneAzione> azioni{
        // editing
        {"ActionTaglia", "Taglia", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"ActionCopia", "Copia", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"ActionIncolla", "Incolla", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"ActionDuplica", "Duplica", QKeySequence(Qt::Key_F7)},
        {"ActionAppendi", "Appendi", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"ActionInserisci", "Inserisci", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"ActionElimina", "Elimina", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"ActionSelezionaTutto", "Seleziona tutto", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"ActionModifica", "Modifica", QKeySequence(Qt::Key_F2)},
        {"ActionSpostaSu", "Sposta in Alto", {}},
        {"ActionSpostaGiu", "Sposta in Basso", {}},
        {"ActionRiordinaImmobili", "Riordina immobili", {}},
        // operations
        {"ActionImportaVisuraPDF", "Importazione immobili da visura catastale ...", {}},
        {"ActionPrelevaImmobili", "Preleva immobili da altro soggetto ...", {}},
        {"ActionImportaDaAltroArchivio", "Importa dati da altro archivio ...", {}},
        {"ActionRicalcolaValoreSingle", "Ricalcola valore immobili (soggetto selezionato)", {}},
        {"ActionRicalcolaValoreFull", "Ricalcola valore immobili (intero archivio)", {}},
        {"ActionImportaDaIMU2020", "Importa dati da Vantix IMU 2020 ...", {}},
        {"ActionImportaDaIMU2019", "Importa dati da Vantix IMU 2019 ...", {}},
        {"ActionImportaDaIMU2018", "Importa dati da Vantix IMU 2018 ...", {}},
        {"ActionImportaDaIMU2017", "Importa dati da Vantix IMU 2017 ...", {}},
        {"ActionImportaDaIMU2016", "Importa dati da Vantix IMU 2016 ...", {}},
        {"ActionImportaDaIMU2015", "Importa dati da Vantix IMU 2015 ...", {}},
        {"ActionImportaDaIMU2014", "Importa dati da Vantix IMU 2014 ...", {}},
        {"ActionImportaDaIMU2013", "Importa dati da Vantix IMU 2013 ...", {}},
        {"ActionImportaDaIMU2012", "Importa dati da Vantix IMU 2012 ...", {}},
        {"ActionImportaICI", "Importazione dati da Quadrix.ICI", {}},
        {"ActionImportaZEMS", "Importazione dati da ZE.M.S. ...", {}},
        {"ActionImportaSoggettiQIRA", "Importazione soggetti da QIRA Studio Tecnico ...", {}},
        {"ActionPrelevaDaAnagrafica", "Preleva dati da anagrafica ...", {}},
        {"ActionPrelevaDatiImmobile", "Preleva dati da unità immobiliari ...", {}},
        {"ActionRavvedimentoOperoso", "Ravvedimento operoso anni precedenti ...", {}},
        // popup-only operations
        {"ActionQuotePossesso", "Assegna quote di possesso ad immobili selezionati ...", {}},
        {"ActionUtilizzo", "Assegna periodi di utilizzo ad immobili selezionati ...", {}},
        {"ActionGruppoMultiplo", "Attribuzione gruppo ai soggetti selezionati", {}},
        {"ActionMagicCopySoggetti", "Magic copy (soggetti selezionati)", {}},
        {"ActionOrdinaImmobili", "Riordina mappali", {}},
        {"ActionGRIDEXPORTXLS", "Esporta in formato Excel ...", {}},
        // prints
        {"ActionStampaCalcoloAcconto", "Stampa calcolo acconto 2021", {}},
        {"ActionStampaCalcoloSaldo", "Stampa calcolo saldo 2021", {}},
        {"ActionStampaRTFCalcoloAcconto", "Microsoft Word", {}},
        {"ActionStampaXLSCalcoloAcconto", "Microsoft Excel", {}},
        {"ActionStampaRTFCalcoloSaldo", "Microsoft Word", {}},
        {"ActionStampaXLSCalcoloSaldo", "Microsoft Excel", {}},
        {"ActionStampaModelloF24Acconto", "Acconto", {}},
        {"ActionStampaModelloF24Saldo", "Saldo", {}},
        {"ActionStampaModelloF24Unico", "Versamento unico", {}},
        {"ActionStampaModelloF24AccontoEditabile", "Acconto", {}},
        {"ActionStampaModelloF24SaldoEditabile", "Saldo", {}},
        {"ActionStampaModelloF24UnicoEditabile", "Versamento unico", {}},
        {"ActionStampaModelloF24AccontoTelematico", "Acconto ...", {}},
        {"ActionStampaModelloF24SaldoTelematico", "Saldo ...", {}},
        {"ActionStampaModelloF24UnicoTelematico", "Versamento unico ...", {}},
        {"ActionStampaModelloF24AccontoGruppi", "Acconto", {}},
        {"ActionStampaModelloF24SaldoGruppi", "Saldo", {}},
        {"ActionStampaModelloF24UnicoGruppi", "Versamento unico", {}},
        {"ActionStampaModelloF24AccontoGruppiEditabile", "Acconto", {}},
        {"ActionStampaModelloF24SaldoGruppiEditabile", "Saldo", {}},
        {"ActionStampaModelloF24UnicoGruppiEditabile", "Versamento unico", {}},
        {"ActionStampaModelloF24PredAcconto", "Acconto", {}},
        {"ActionStampaModelloF24PredSaldo", "Saldo", {}},
        {"ActionStampaModelloF24PredUnico", "Versamento unico", {}},
        {"ActionStampaModelloF24PredAccontoGruppi", "Acconto", {}},
        {"ActionStampaModelloF24PredSaldoGruppi", "Saldo", {}},
        {"ActionStampaModelloF24PredAccontoAndSaldoGruppi", "Acconto e saldo (separati)", {}},
        {"ActionStampaModelloF24PredUnicoGruppi", "Versamento unico", {}},
        {"ActionStampaDichiarazione", "Stampa dichiarazione IMU", {}},
        {"ActionStampaElencoSoggetti", "Stampa elenco soggetti", {}},
        {"ActionStampaElencoSoggettiImporti", "Ordinati per denominazione", {}},
        {"ActionStampaElencoSoggettiImportiCF", "Ordinati per codice fiscale", {}},
        {"ActionStampaElencoComuniUtilizzati", "Stampa elenco dei comuni  \"utilizzati\"", {}},
        {"ActionStampaBrogliaccioImmobili", "Stampa brogliaccio immobili (soggetto selezionato)", {}},
        {"ActionStampaBrogliaccioImmobiliFull", "Stampa brogliaccio immobili (intero archivio)", {}},
        {"ActionStampaRegistroDocumenti", "Stampa registro documenti", {}},
        // tools
        {"btnImpostazioni", "Impostazioni generali ...", {}},
        {"ActionTabellaComuni", "Tabella dei comuni ...", {}},
        {"ActionTabellaMoltiplicatori", "Tabella moltiplicatori catastali ...", {}},
        {"ActionTabellaGruppi", "Tabella gruppi ...", {}},
        {"ActionTabellaBanche", "Tabella delle banche ...", {}},
        {"ActionTabellaIntermediari", "Tabella intermediari ...", {}},
        {"ActionBackUp", "Parziale (solo archivio dati)", {}},
        {"ActionBackUpCompleto", "Completo (archivio dati e documenti)", {}},
        {"btnDatabaseBrowser", "Database browser ...", {}},
        {"btnInfoSistema", "Informazioni di sistema ...", {}},
        {"btnRicercaAggiornamentiInternet", "Ricerca aggiornamenti su internet ...", {}},
        // help
        {"btnManuale", "Help", {}},
        {"brnIstruzioniDichiarazione", "Visualizza istruzioni dichiarazione IMU ...", {}},
        {"btnAssistenzaRemota", "Avvia assistenza remota ...", {}},
        {"btnAssistenza", "Apri ticket di assistenza tecnica ...", {}},
        {"btnFAQ", "F.A.Q.", {}},
        {"btnUltimeNovita", "Ultime novità introdotte", {}},
        {"btnAbout", "Informazioni sul programma ...", {}},
        {"btnEsci", "&Esci", {}},
    };
    return azioni;
}

// A menu entry: an action, a separator (empty), a titled section ("#" + title) or a
// submenu (title and entries).
struct Voce {
    // Holds an action name or "#" plus a section title; empty for separators and submenus alike,
    // which is why the caption below has to tell those two apart.
    QString azione;
    // Filled for submenus only; a non-empty caption is what makes an entry a submenu.
    QString titolo;
    QList<Voce> voci;
};

// These four short builders keep the layout below readable as a tree. Each fills just the members
// that mark its kind of entry: A("btnEsci") sets the name, S() leaves everything empty,
// Sezione("Standard") stores "#Standard" as the name, and M sets the caption and the children.
Voce A(const char* azione) { return {QString::fromLatin1(azione), {}, {}}; }
Voce S() { return {}; }
Voce Sezione(const char* titolo) { return {QStringLiteral("#") + QString::fromUtf8(titolo), {}, {}}; }
Voce M(const char* titolo, QList<Voce> voci) { return {{}, QString::fromUtf8(titolo), std::move(voci)}; }

// Layout of the menu bar, whose top-level entries must all be built with M, because costruisciMenu
// uses just their caption and children. An "&" in a caption marks the keyboard mnemonic. Actions
// meant for popups, such as ActionQuotePossesso, are left out here but are still registered.
const QList<Voce>& MenuPrincipale()
{
    static const QList<Voce> menu{
        M("&File", {A("btnEsci")}),
        M("&Modifica",
          {A("ActionTaglia"), A("ActionCopia"), A("ActionIncolla"), A("ActionDuplica"), S(), A("ActionAppendi"),
           A("ActionInserisci"), A("ActionElimina"), S(), A("ActionSelezionaTutto"), S(), A("ActionSpostaSu"),
           A("ActionSpostaGiu"), S(), A("ActionRiordinaImmobili")}),
        M("Operazioni",
          {A("ActionImportaVisuraPDF"), A("ActionPrelevaImmobili"), A("ActionImportaDaAltroArchivio"), S(),
           A("ActionRicalcolaValoreSingle"), A("ActionRicalcolaValoreFull"), S(), A("ActionImportaDaIMU2020"),
           A("ActionImportaDaIMU2019"), A("ActionImportaDaIMU2018"), A("ActionImportaDaIMU2017"), A("ActionImportaDaIMU2016"),
           A("ActionImportaDaIMU2015"), A("ActionImportaDaIMU2014"), A("ActionImportaDaIMU2013"), A("ActionImportaDaIMU2012"),
           A("ActionImportaICI"), A("ActionImportaZEMS"), S(), A("ActionImportaSoggettiQIRA"), S(),
           A("ActionPrelevaDaAnagrafica"), A("ActionPrelevaDatiImmobile"), S(), A("ActionRavvedimentoOperoso")}),
        M("&Stampe",
          {A("ActionStampaCalcoloAcconto"), A("ActionStampaCalcoloSaldo"),
           M("Esporta calcoli",
             {M("Acconto", {A("ActionStampaRTFCalcoloAcconto"), A("ActionStampaXLSCalcoloAcconto")}),
              M("Saldo", {A("ActionStampaRTFCalcoloSaldo"), A("ActionStampaXLSCalcoloSaldo")})}),
           S(),
           M("Stampa modello F24 (per soggetto)",
             {Sezione("Standard"), A("ActionStampaModelloF24Acconto"), A("ActionStampaModelloF24Saldo"),
              A("ActionStampaModelloF24Unico"), Sezione("Editabile"), A("ActionStampaModelloF24AccontoEditabile"),
              A("ActionStampaModelloF24SaldoEditabile"), A("ActionStampaModelloF24UnicoEditabile"), Sezione("Telematico"),
              A("ActionStampaModelloF24AccontoTelematico"), A("ActionStampaModelloF24SaldoTelematico"),
              A("ActionStampaModelloF24UnicoTelematico")}),
           M("Stampa modelli F24 (per gruppo)",
             {Sezione("Standard"), A("ActionStampaModelloF24AccontoGruppi"), A("ActionStampaModelloF24SaldoGruppi"),
              A("ActionStampaModelloF24UnicoGruppi"), Sezione("Editabile"), A("ActionStampaModelloF24AccontoGruppiEditabile"),
              A("ActionStampaModelloF24SaldoGruppiEditabile"), A("ActionStampaModelloF24UnicoGruppiEditabile")}),
           M("Stampa modello F24 semplificato (per soggetto)",
             {A("ActionStampaModelloF24PredAcconto"), A("ActionStampaModelloF24PredSaldo"), A("ActionStampaModelloF24PredUnico")}),
           M("Stampa modelli F24 semplificati (per gruppo)",
             {A("ActionStampaModelloF24PredAccontoGruppi"), A("ActionStampaModelloF24PredSaldoGruppi"),
              A("ActionStampaModelloF24PredAccontoAndSaldoGruppi"), A("ActionStampaModelloF24PredUnicoGruppi")}),
           A("ActionStampaDichiarazione"), S(), A("ActionStampaElencoSoggetti"),
           M("Stampa elenco soggetti (con riepilogo importi)",
             {A("ActionStampaElencoSoggettiImporti"), A("ActionStampaElencoSoggettiImportiCF")}),
           A("ActionStampaElencoComuniUtilizzati"), S(), A("ActionStampaBrogliaccioImmobili"),
           A("ActionStampaBrogliaccioImmobiliFull"), S(), A("ActionStampaRegistroDocumenti"), S(),
           M("Composizione documenti integrativi", {})}),
        M("Strumenti",
          {A("btnImpostazioni"),
           M("Tabelle di sistema",
             {A("ActionTabellaComuni"), A("ActionTabellaMoltiplicatori"), A("ActionTabellaGruppi"), S(),
              A("ActionTabellaBanche"), A("ActionTabellaIntermediari")}),
           S(), M("Backup archivio", {A("ActionBackUp"), A("ActionBackUpCompleto")}), S(), A("btnDatabaseBrowser"),
           A("btnInfoSistema"), S(), A("btnRicercaAggiornamentiInternet")}),
        M("&?",
          {A("btnManuale"), A("brnIstruzioniDichiarazione"),
           M("Assistenza tecnica", {A("btnAssistenzaRemota"), A("btnAssistenza"), A("btnFAQ")}), A("btnUltimeNovita"), S(),
           A("btnAbout")}),
    };
    return menu;
}

} // namespace

// The window must not be null, since each action is added to it. It is also the Qt parent of the
// registry and of the actions, so it deletes them all and no destructor is needed here.
RegistroAzioni::RegistroAzioni(QWidget* finestra) : QObject(finestra), m_finestra(finestra)
{
    for (const DefinizioneAzione& d : Definizioni())
        aggiungi(QString::fromLatin1(d.nome), QString::fromUtf8(d.titolo), d.tasto);
}

// Creates the action and enters it in the name table and in the ordered list. A name added twice
// would replace the first action in the table, yet leave it on the window with its shortcut and
// list the name twice.
QAction* RegistroAzioni::aggiungi(const QString& nome, const QString& titolo, const QKeySequence& tasto)
{
    auto* a = new QAction(titolo, m_finestra);
    a->setObjectName(nome);
    if (!tasto.isEmpty()) {
        a->setShortcut(tasto);
        // The shortcut works while the window is active, not just when one particular widget has
        // the focus.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // every action is reachable by its shortcut, also those shown only in the popup
    m_finestra->addAction(a);
    // The name is captured by value, because the parameter is a reference that may be gone when
    // the action fires. The connection goes through esegui and not to a handler, so a later
    // ImpostaGestore needs no new connection.
    Collega(a, &QAction::triggered, this, [this, nome] { esegui(nome); });
    m_azioni.insert(nome, a);
    // The hash has no defined order, so the registration order is kept apart.
    m_ordine << nome;
    return a;
}

QAction* RegistroAzioni::azione(const QString& nome) const
{
    // An unknown name gives a null pointer, the default value of the hash; the menu and toolbar
    // builders rely on this to skip it.
    return m_azioni.value(nome);
}

void RegistroAzioni::ImpostaGestore(const QString& nome, std::function<void()> gestore)
{
    // Unknown names are ignored without notice, so each key in m_gestori also exists in m_azioni.
    // A misspelt name therefore shows up as an action that does nothing.
    if (!m_azioni.contains(nome))
        return;
    // An empty function removes the handler instead of being stored. haGestore and esegui can thus
    // take the presence of a key as proof that there is something callable.
    if (gestore)
        m_gestori.insert(nome, std::move(gestore));
    else
        m_gestori.remove(nome);
}

bool RegistroAzioni::haGestore(const QString& nome) const
{
    return m_gestori.contains(nome);
}

// True means that a handler was found and started, not that its work succeeded. The enabled state
// is not checked here: a disabled QAction emits no triggered signal, but a direct call by name
// still runs the handler.
bool RegistroAzioni::esegui(const QString& nome)
{
    const auto it = m_gestori.constFind(nome);
    if (it == m_gestori.constEnd())
        return false;
    // A copy is needed rather than a reference: a handler that calls ImpostaGestore for its own
    // name would otherwise destroy the function object, with its captured values, while it is
    // still running.
    const std::function<void()> gestore = *it; // the work may replace the handler table
    EseguiGestore(gestore);
    return true;
}

// Goes through the handlers and not the actions, so a key whose action has no work stays with the
// editor. With a handler on ActionTaglia and the action enabled, Ctrl+X gives true; once the
// handler is removed or the action disabled, it gives false.
bool RegistroAzioni::tastoConPrecedenza(const QKeyEvent* e) const
{
    // The combination carries the modifiers too, so F7 matches ActionDuplica but Ctrl+F7 does not.
    const QKeySequence tasto(e->keyCombination());
    // The hash order does not matter, because one match is enough for the answer.
    for (auto it = m_gestori.constBegin(); it != m_gestori.constEnd(); ++it) {
        const QAction* a = m_azioni.value(it.key());
        if (a && a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut().matches(tasto) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

namespace {

// Adds the entries to the menu in order and calls itself for submenus. The last parameter is a
// reference to the caller's pointer, passed down unchanged, so the submenu for the base texts is
// reported back from whatever depth it is found at.
void Riempi(QMenu* menu, const QList<Voce>& voci, const RegistroAzioni& azioni, QMenu*& testi)
{
    for (const Voce& v : voci) {
        // The caption must be tested first: a submenu has an empty action name too, and the
        // separator test below would otherwise swallow it.
        if (!v.titolo.isEmpty()) {
            QMenu* sotto = menu->addMenu(v.titolo);
            // The submenu is recognised by its caption, so this text and the one in MenuPrincipale
            // must change together. If they differ, menuTestiBase() stays null. The layout gives
            // it no children, so the recursive call adds nothing to it.
            if (v.titolo == QLatin1String("Composizione documenti integrativi")) {
                sotto->setObjectName(QStringLiteral("dxBarSubItemCOMPONITESTIBASE"));
                testi = sotto;
            }
            Riempi(sotto, v.voci, azioni, testi);
        } else if (v.azione.isEmpty()) {
            menu->addSeparator();
        } else if (v.azione.startsWith(u'#')) {
            // Drops the leading "#", so "#Standard" becomes the heading "Standard". Without this
            // branch the lookup below would find no such action and the heading would vanish.
            menu->addSection(v.azione.mid(1));
        } else if (QAction* a = azioni.azione(v.azione)) {
            // Reached only for registered names; any other name leaves no entry and no gap.
            menu->addAction(a);
        }
    }
}

} // namespace

// Until this has run, menuTestiBase() returns null. Menus are appended to whatever the bar already
// holds, so a second call on the same bar would show each of them twice and move m_menuTesti to
// the newer submenu.
void RegistroAzioni::costruisciMenu(QMenuBar* barra)
{
    barra->setObjectName(QStringLiteral("Menu principale"));
    for (const Voce& v : MenuPrincipale()) {
        QMenu* menu = barra->addMenu(v.titolo);
        // The member itself is passed, so the recursion stores the base-text submenu directly in
        // it.
        Riempi(menu, v.voci, *this, m_menuTesti);
    }
}

void RegistroAzioni::costruisciToolbar(QToolBar* barra)
{
    // QMainWindow identifies toolbars by object name when it saves and restores their layout, so
    // changing this name would make a saved position unusable.
    barra->setObjectName(QStringLiteral("Toolbar"));
    barra->setWindowTitle(QStringLiteral("Toolbar"));
    // An empty string stands for a separator, and the other entries are action names. They are
    // looked up in the registry, so the buttons trigger the same handlers as the menu entries.
    const QStringList voci{"ActionTaglia", "ActionCopia", "ActionIncolla", "", "ActionAppendi", "ActionInserisci",
                           "ActionElimina", "ActionDuplica", "", "ActionSpostaSu", "ActionSpostaGiu", "", "btnManuale",
                           "btnAssistenzaRemota", "", "btnEsci"};
    for (const QString& v : voci) {
        if (v.isEmpty())
            barra->addSeparator();
        else if (QAction* a = azione(v))
            barra->addAction(a);
    }
}

} // namespace vx
