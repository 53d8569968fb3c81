/*
 * Builds the detail form of one property and keeps it in step with the current row of
 * DBISAMTableIMMOBILI. Editors are bound to their fields through m_legame; after a row change or a
 * computed change the handlers reload them from the table, and aggiorna then derives from the row
 * which controls are visible or locked. Button handlers check that a row exists, hand the work to
 * functions outside the panel and use replaceable hooks for dialogs, some of which may be unset.
 * Land exemptions are remembered per municipality until the next scroll.
 */
#include "entry/ui/PannelloImmobile.h"
#include "core/Archivio.h"
#include "core/ui/Gestori.h"

#include "core/ComandiCampo.h"
#include "core/DatiMainForm.h"
#include "entry/ui/CalcolaQuota.h"
#include "platform/Messaggi.h"
#include "tax/CercaAliquota.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx {

using db::Table;

namespace {

// The question of the shares dialog, for the one share of the simplified input too.
bool QuotaAccettata(double quota)
{
    // The small margin absorbs rounding in shares computed from fractions. A share of 100 passes
    // without a question, 100.5 passes only if the user confirms; zero and negative values are not
    // questioned here.
    return quota <= 100 + 1e-9
           || ChiediConferma(QStringLiteral("Attenzione la somma delle quote specificate è maggiore del 100%. Proseguire "
                                            "ugualmente?"),
                             Pulsante::No);
}

// Shared by the editors of the five fields that the value depends on, so that each carries the
// same command and field list. The editor of VALORE itself does not get it.
const char* const HintValore = "CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;TERRENOIMPAGRICOLO;CALCOLO;VALORE";

QStringList Categorie()
{
    // The leading empty item lets the user clear the category, as the combo does not accept typed
    // text.
    QStringList c{QString()};
    // Each pair gives a letter and its highest number: 'C' with 7 yields C/1 to C/7. With the
    // empty item the list has 62 entries. The first pair spells out its type so that the others
    // can be written as plain braces.
    for (auto [lettera, n] : {std::pair{'A', 11}, {'B', 8}, {'C', 7}, {'D', 12}, {'E', 12}, {'F', 11}})
        for (int i = 1; i <= n; ++i)
            c << QStringLiteral("%1/%2").arg(QChar(lettera)).arg(i);
    return c;
}

const QStringList& Riduzioni()
{
    // The combo receives only this list, with no separate stored values as CATASTO has, so
    // rewording an item also matters for rows that already hold the old text.
    static const QStringList r{QStringLiteral("NESSUNA"),
                               QStringLiteral("FABBRICATO INAGIBILE/INABITABILE"),
                               QStringLiteral("FABBRICATO DI INTERESSE STORICO/ARTISTICO"),
                               QStringLiteral("IMMOBILE ESENTE"),
                               QStringLiteral("IMMOBILE IN COMODATO USO A PARENTI ENTRO 1° GRADO"),
                               QStringLiteral("IMMOBILE STORICO IN COMODATO USO A PARENTI ENTRO 1° GRADO"),
                               QStringLiteral("ALTRO")};
    return r;
}

QToolButton* Puntini(QWidget* parent, const QString& nome)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    // Clicking the button leaves the keyboard focus where it is, and the Tab key skips it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* ConPulsante(QWidget* editore, QToolButton* pulsante, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The layout moves editor and button under the new container, whatever parent they were
    // created with; hiding the container hides both.
    h->addWidget(editore, 1);
    h->addWidget(pulsante);
    return w;
}

} // namespace

PannelloImmobile::PannelloImmobile(const Archivio& archivio, DatiMainForm& dati, QWidget* parent)
    : QWidget(parent), m_archivio(archivio), m_dati(dati)
{
    setObjectName(QStringLiteral("PannelloImmobile"));
    Table& t = dati.DBISAMTableIMMOBILI;
    m_legame = new LegameTabella(t, this);
    // This helper and the two below create an editor and register it with m_legame in one step. An
    // editor made without them must be registered by hand, as the notes memo is, or it is left out
    // of the reloads.
    auto edit = [&](const char* campo) {
        auto* e = new DBEdit(t, QString::fromLatin1(campo), this);
        m_legame->aggiungi(e);
        return e;
    };
    auto check = [&](const char* campo, const QString& testo) {
        auto* c = new DBCheck(t, QString::fromLatin1(campo), testo, this);
        m_legame->aggiungi(c);
        return c;
    };
    auto combo = [&](const char* campo, TipoEditore tipo, bool modificabile) {
        auto* c = new DBCombo(t, QString::fromLatin1(campo), tipo, this);
        // True allows free text besides the list, as for municipality and use; false limits the
        // user to the listed items.
        c->setEditable(modificabile);
        m_legame->aggiungi(c);
        return c;
    };

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* griglia = new QGridLayout;
    v->addLayout(griglia);

    // municipality, register and cadastral data
    cxDBLookupComboBoxCOMUNE = combo("COMUNE", TipoEditore::LookupDB, true);
    cxDBLookupComboBoxCOMUNE->setObjectName(QStringLiteral("cxDBLookupComboBoxCOMUNE"));
    ImpostaHint(cxDBLookupComboBoxCOMUNE, QStringLiteral("TROVAPROVINCIA;COMUNE;PROVINCIA"));
    cxDBLookupComboBoxCOMUNE->primaDiAprire = [this] {
        // The names are read only once, at the first opening. If the lookup table is closed then,
        // the list stays empty and the next opening tries again.
        if (cxDBLookupComboBoxCOMUNE->count() > 0)
            return;
        Table& c = m_dati.DBISAMTableCOMUNIFORLOOKUPIMU;
        QStringList nomi;
        if (c.active()) {
            // The lookup table is shared through m_dati, so its cursor is put back after the scan.
            PosizioneMantenuta pos(c);
            for (c.first(); !c.eof(); c.next())
                nomi << c[QStringLiteral("COMUNE")].asString();
        }
        cxDBLookupComboBoxCOMUNE->impostaVoci(nomi);
    };
    auto* delibera = Puntini(this, QStringLiteral("cxDBLookupComboBoxCOMUNEButton"));
    delibera->setToolTip(QStringLiteral("Visualizza delibera comunale"));
    delibera->setStatusTip(delibera->toolTip());
    Collega(delibera, &QToolButton::clicked, this, &PannelloImmobile::cxDBLookupComboBoxCOMUNEPropertiesButtonClick);
    cxDBTextEditPROVINCIA = edit("PROVINCIA");
    ImpostaHint(cxDBTextEditPROVINCIA, QStringLiteral("TROVACAP;COMUNE;CAP"));
    cxDBTextEditPROVINCIA->setMaxLength(2);
    cxDBTextEditCAP = edit("CAP");
    int r = 0;
    griglia->addWidget(new QLabel(QStringLiteral("Comune:"), this), r, 0);
    griglia->addWidget(ConPulsante(cxDBLookupComboBoxCOMUNE, delibera, this), r, 1, 1, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Prov.:"), this), r, 4);
    griglia->addWidget(cxDBTextEditPROVINCIA, r, 5);
    griglia->addWidget(new QLabel(QStringLiteral("CAP:"), this), r, 6);
    griglia->addWidget(cxDBTextEditCAP, r, 7);
    ++r;
    griglia->addWidget(new QLabel(QStringLiteral("Ubicazione:"), this), r, 0);
    griglia->addWidget(edit("UBICAZIONE"), r, 1, 1, 7);
    ++r;
    cxDBImageComboBoxCATASTO = combo("CATASTO", TipoEditore::ImmagineComboDB, false);
    cxDBImageComboBoxCATASTO->setObjectName(QStringLiteral("cxDBImageComboBoxCATASTO"));
    // The two lists pair by position: FABBRICATI with NCEU, TERRENI with NCT. Keep the order the
    // same in both.
    cxDBImageComboBoxCATASTO->impostaVoci({QStringLiteral("FABBRICATI"), QStringLiteral("TERRENI")},
                                         {QStringLiteral("NCEU"), QStringLiteral("NCT")});
    ImpostaHint(cxDBImageComboBoxCATASTO, QString::fromLatin1(HintValore));
    griglia->addWidget(new QLabel(QStringLiteral("Catasto:"), this), r, 0);
    griglia->addWidget(cxDBImageComboBoxCATASTO, r, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Zona:"), this), r, 2);
    griglia->addWidget(edit("ZONA"), r, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Sezione:"), this), r, 4);
    griglia->addWidget(edit("SEZIONE"), r, 5);
    ++r;
    griglia->addWidget(new QLabel(QStringLiteral("Foglio:"), this), r, 0);
    griglia->addWidget(edit("FOGLIO"), r, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Mappale:"), this), r, 2);
    griglia->addWidget(edit("MAPPALE"), r, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Sub.:"), this), r, 4);
    griglia->addWidget(edit("SUB"), r, 5);
    ++r;
    cxDBComboBoxCATEGORIA = combo("CATEGORIA", TipoEditore::ComboDB, false);
    cxDBComboBoxCATEGORIA->setObjectName(QStringLiteral("cxDBComboBoxCATEGORIA"));
    cxDBComboBoxCATEGORIA->impostaVoci(Categorie());
    ImpostaHint(cxDBComboBoxCATEGORIA, QString::fromLatin1(HintValore));
    griglia->addWidget(new QLabel(QStringLiteral("Categoria:"), this), r, 0);
    griglia->addWidget(cxDBComboBoxCATEGORIA, r, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Classe:"), this), r, 2);
    griglia->addWidget(edit("CLASSE"), r, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Consistenza:"), this), r, 4);
    griglia->addWidget(edit("CONSISTENZA"), r, 5);
    ++r;
    cxDBTextEditRENDITA = edit("RENDITA");
    ImpostaHint(cxDBTextEditRENDITA, QString::fromLatin1(HintValore));
    cxDBCheckBoxCALCOLO = check("CALCOLO", QStringLiteral("Calcola valore"));
    ImpostaHint(cxDBCheckBoxCALCOLO, QString::fromLatin1(HintValore));
    cxDBTextEditVALORE = edit("VALORE");
    griglia->addWidget(new QLabel(QStringLiteral("Rendita:"), this), r, 0);
    griglia->addWidget(cxDBTextEditRENDITA, r, 1);
    griglia->addWidget(cxDBCheckBoxCALCOLO, r, 2);
    griglia->addWidget(new QLabel(QStringLiteral("Valore:"), this), r, 4);
    griglia->addWidget(cxDBTextEditVALORE, r, 5);
    cxButtonAREAFABBRICABILE = new QPushButton(QStringLiteral("Calcola valore area fabbricabile"), this);
    cxButtonAREAFABBRICABILE->setObjectName(QStringLiteral("cxButtonAREAFABBRICABILE"));
    cxButtonCALCOLACATD = new QPushButton(QStringLiteral("Calcola valore cat. D"), this);
    cxButtonCALCOLACATD->setObjectName(QStringLiteral("cxButtonCALCOLACATD"));
    griglia->addWidget(cxButtonAREAFABBRICABILE, r, 6);
    griglia->addWidget(cxButtonCALCOLACATD, r, 7);
    Collega(cxButtonAREAFABBRICABILE, &QPushButton::clicked, this, &PannelloImmobile::cxButtonAREAFABBRICABILEClick);
    Collega(cxButtonCALCOLACATD, &QPushButton::clicked, this, &PannelloImmobile::cxButtonCALCOLACATDClick);

    // flags
    auto* flag = new QGridLayout;
    v->addLayout(flag);
    cxDBCheckBoxTERRENOIMPAGRICOLO = check("TERRENOIMPAGRICOLO", QStringLiteral("Terreno agricolo di proprietà IAP/CD"));
    ImpostaHint(cxDBCheckBoxTERRENOIMPAGRICOLO, QString::fromLatin1(HintValore));
    cxDBCheckBoxTERRENOZA = check("TERRENOZA", QStringLiteral("Terreno in zona agevolata di comune parzialmente delimitato"));
    cxDBCheckBoxPORZIONEABPRINC = check("PORZIONEABPRINC", QStringLiteral("Unità immobiliare unita alla precedente"));
    flag->addWidget(cxDBCheckBoxTERRENOIMPAGRICOLO, 0, 0);
    flag->addWidget(cxDBCheckBoxTERRENOZA, 0, 1);
    flag->addWidget(cxDBCheckBoxPORZIONEABPRINC, 0, 2);
    flag->addWidget(check("DANONCONTEGGIARE", QStringLiteral("Non conteggiare (casella immobili F24)")), 1, 0);
    flag->addWidget(check("ACCONTOALI2021", QStringLiteral("Acconto calcolato con aliquote 2021")), 1, 1);
    flag->addWidget(check("STAMPASEMPREDETTAGLIOMENSILE", QStringLiteral("Stampa dettaglio mensile")), 1, 2);
    flag->addWidget(check("ESENTEACCONTO2021", QStringLiteral("Esente acconto 2021")), 2, 0);
    flag->addWidget(check("ESENTESALDO2021", QStringLiteral("Esente saldo 2021")), 2, 1);

    // simplified input or period rows
    cxDBCheckBoxSIMPLEINPUT =
        check("SIMPLEINPUT", QStringLiteral("Input semplificato (quota ed utilizzo annuale costante)"));
    v->addWidget(cxDBCheckBoxSIMPLEINPUT);

    gruppoSemplificatoQuote = new QGroupBox(QStringLiteral("Quota ed utilizzo"), this);
    gruppoSemplificatoQuote->setObjectName(QStringLiteral("dxLayoutControlIMMOBILIGroupSEMPLIFICATO"));
    auto* fq = new QFormLayout(gruppoSemplificatoQuote);
    cxDBButtonEditSIMPLEQUOTA = edit("SIMPLEQUOTA");
    cxDBButtonEditSIMPLEQUOTA->setObjectName(QStringLiteral("cxDBButtonEditSIMPLEQUOTA"));
    // A share typed by hand meets the same question as one from the fraction dialog. A cleared
    // field converts to 0 and passes.
    cxDBButtonEditSIMPLEQUOTA->accetta = [](const QVariant& valore) { return QuotaAccettata(valore.toDouble()); };
    QAction* frazione = cxDBButtonEditSIMPLEQUOTA->addAction(QStringLiteral("..."), QLineEdit::TrailingPosition);
    frazione->setText(QStringLiteral("..."));
    Collega(frazione, &QAction::triggered, this, &PannelloImmobile::cxDBButtonEditSIMPLEQUOTAPropertiesButtonClick);
    cxDBComboBoxSIMPLETIPO = combo("SIMPLETIPO", TipoEditore::ComboDB, true);
    cxDBComboBoxSIMPLETIPO->setObjectName(QStringLiteral("cxDBComboBoxSIMPLETIPO"));
    // The uses depend on the property's municipality, so the list is rebuilt at each opening,
    // unlike the municipality list.
    cxDBComboBoxSIMPLETIPO->primaDiAprire = [this] { cxDBComboBoxSIMPLETIPOEnter(); };
    auto* usi = Puntini(this, QStringLiteral("cxDBComboBoxSIMPLETIPOButton"));
    usi->setToolTip(QStringLiteral("Visualizza/Modifica parametri di calcolo ed aliquote comunali"));
    usi->setStatusTip(usi->toolTip());
    Collega(usi, &QToolButton::clicked, this, &PannelloImmobile::cxDBComboBoxSIMPLETIPOPropertiesButtonClick);
    // Refreshes the panel while the use is being typed or chosen, before the table holds it, so
    // that the row with the number of persons appears or disappears at once.
    Collega(cxDBComboBoxSIMPLETIPO, &QComboBox::currentTextChanged, this, [this] { aggiorna(); });
    cxDBSpinEditSIMPLENUMEROTESTE = edit("SIMPLENUMEROTESTE");
    fq->addRow(QStringLiteral("Quota di possesso:"), cxDBButtonEditSIMPLEQUOTA);
    fq->addRow(QStringLiteral("Utilizzo:"), ConPulsante(cxDBComboBoxSIMPLETIPO, usi, gruppoSemplificatoQuote));
    // Label and editor share one container so that aggiorna can hide the whole form row with a
    // single call.
    voceNumeroTeste = new QWidget(gruppoSemplificatoQuote);
    auto* hv = new QHBoxLayout(voceNumeroTeste);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->addWidget(new QLabel(QStringLiteral("Num. soggetti abitaz. princ.:"), voceNumeroTeste));
    hv->addWidget(cxDBSpinEditSIMPLENUMEROTESTE, 1);
    fq->addRow(voceNumeroTeste);
    v->addWidget(gruppoSemplificatoQuote);

    gruppoSemplificatoRiduzione = new QGroupBox(QStringLiteral("Riduzione"), this);
    gruppoSemplificatoRiduzione->setObjectName(QStringLiteral("dxLayoutControlIMMOBILIGroupRIDUZIONE"));
    auto* fr = new QFormLayout(gruppoSemplificatoRiduzione);
    cxDBComboBoxSIMPLERIDUZIONE = combo("SIMPLERIDUZIONE", TipoEditore::ComboDB, false);
    cxDBComboBoxSIMPLERIDUZIONE->setObjectName(QStringLiteral("cxDBComboBoxSIMPLERIDUZIONE"));
    cxDBComboBoxSIMPLERIDUZIONE->impostaVoci(Riduzioni());
    // The activated signal comes only from a choice by the user. A signal that also fires on
    // programmatic changes would run the handler during m_legame->carica(), which the handler
    // itself calls.
    Collega(cxDBComboBoxSIMPLERIDUZIONE, &QComboBox::activated, this,
            &PannelloImmobile::cxDBComboBoxSIMPLERIDUZIONEPropertiesEditValueChanged);
    cxDBTextEditSIMPLERIDUZIONEPERC = edit("SIMPLERIDUZIONEPERC");
    fr->addRow(QStringLiteral("Riduzione:"), cxDBComboBoxSIMPLERIDUZIONE);
    fr->addRow(QStringLiteral("Percentuale (%):"), cxDBTextEditSIMPLERIDUZIONEPERC);
    v->addWidget(gruppoSemplificatoRiduzione);

    gruppoPeriodi = new QGroupBox(QStringLiteral("Quote di possesso e periodi di utilizzo"), this);
    gruppoPeriodi->setObjectName(QStringLiteral("dxLayoutControlIMMOBILIGroupPERIODI"));
    auto* fp = new QFormLayout(gruppoPeriodi);
    cxDBButtonEditPROVENIENZA = edit("PROVENIENZATESTO");
    cxDBButtonEditPROVENIENZA->setObjectName(QStringLiteral("cxDBButtonEditPROVENIENZA"));
    cxDBButtonEditUTILIZZO = edit("UTILIZZOTESTO");
    cxDBButtonEditUTILIZZO->setObjectName(QStringLiteral("cxDBButtonEditUTILIZZO"));
    // These two texts summarise the periods and are not typed; the buttons beside them start the
    // change.
    for (DBEdit* e : {cxDBButtonEditPROVENIENZA, cxDBButtonEditUTILIZZO})
        e->setReadOnly(true);
    auto* quote = Puntini(this, QStringLiteral("cxDBButtonEditPROVENIENZAButton"));
    auto* periodi = Puntini(this, QStringLiteral("cxDBButtonEditUTILIZZOButton"));
    // The hook is looked up at the click, so it can be assigned after construction; while it is
    // unset the button does nothing.
    Collega(quote, &QToolButton::clicked, this, [this] {
        if (assegnaQuote)
            EseguiGestore(assegnaQuote);
    });
    Collega(periodi, &QToolButton::clicked, this, [this] {
        if (assegnaUtilizzo)
            EseguiGestore(assegnaUtilizzo);
    });
    fp->addRow(QStringLiteral("Quote di possesso:"), ConPulsante(cxDBButtonEditPROVENIENZA, quote, gruppoPeriodi));
    fp->addRow(QStringLiteral("Utilizzo:"), ConPulsante(cxDBButtonEditUTILIZZO, periodi, gruppoPeriodi));
    v->addWidget(gruppoPeriodi);

    auto* note = new DBMemo(t, QStringLiteral("NOTE"), this);
    note->setMaximumHeight(60);
    m_legame->aggiungi(note);
    v->addWidget(new QLabel(QStringLiteral("Note:"), this));
    v->addWidget(note);
    v->addStretch(1);

    // Default fraction dialog; the member can be replaced, and the share handler treats an unset
    // one as 0.
    calcolaQuota = [this] { return EseguiCalcolaQuota(this); };
    // Assigned before the first load below, so the callback is already in place when the editors
    // are first filled.
    m_legame->dopo = [this] { aggiorna(); };
    m_legame->carica();
}

void PannelloImmobile::solaLettura(QLineEdit* e, bool sola)
{
    e->setReadOnly(sola);
    // A locked field is also taken out of the focus order, so neither Tab nor a click lands on it.
    e->setFocusPolicy(sola ? Qt::NoFocus : Qt::StrongFocus);
    QPalette p = e->palette();
    // The normal colour comes from the panel's palette and not from the editor's, which may still
    // hold the locked colour from an earlier call.
    p.setColor(QPalette::Base, sola ? QColor(240, 202, 166) : palette().color(QPalette::Base));
    e->setPalette(p);
}

void PannelloImmobile::aggiorna()
{
    Table& t = m_dati.DBISAMTableIMMOBILI;
    // With the table closed the controls keep their last visibility.
    if (!t.active())
        return;
    const EsenzioneTerreniFn conMemoria = [this](const QString& comune) {
        // A supplied function takes precedence and is asked each time; its answers are not stored
        // in m_esenzioni.
        if (esenzione)
            return esenzione(comune);
        // Tests for the key and not for a non-zero value, so that a result of 0 is remembered too.
        // Without the store, each letter typed in the use combo could repeat the lookup in the
        // rates source.
        if (!m_esenzioni.contains(comune)) {
            FonteAliquote fonte(m_archivio.percorso(Cartella::Sistema));
            // An empty municipality is stored as 0 without a search.
            m_esenzioni.insert(comune, comune.isEmpty() ? 0
                                                        : EsenzioneTerreniAgricoli(fonte, comune, QString::fromLatin1(usi::TerreniAgricoli)));
        }
        return m_esenzioni.value(comune);
    };
    // Visibility and locking below come from this one result, so they describe the same moment of
    // the row.
    m_stato = CalcolaStatoPannello(m_archivio, t, conMemoria);
    cxDBCheckBoxTERRENOIMPAGRICOLO->setVisible(m_stato.terrenoImpAgricoloVisibile);
    cxDBCheckBoxPORZIONEABPRINC->setVisible(m_stato.porzioneAbPrincVisibile);
    cxDBCheckBoxTERRENOZA->setVisible(m_stato.terrenoZaVisibile);
    cxButtonCALCOLACATD->setVisible(m_stato.calcolaCatDVisibile);
    solaLettura(cxDBTextEditVALORE, m_stato.valoreSolaLettura);
    // The period texts and the simplified groups follow two separate flags of the state; the two
    // simplified groups share one and appear together.
    gruppoPeriodi->setVisible(m_stato.periodiVisibili);
    gruppoSemplificatoQuote->setVisible(m_stato.semplificatoVisibile);
    gruppoSemplificatoRiduzione->setVisible(m_stato.semplificatoVisibile);
    // the use being typed counts too
    const bool abitazione = m_stato.numeroTesteVisibile
                            || cxDBComboBoxSIMPLETIPO->currentText().contains(QLatin1String(AbitazionePrincipale));
    // The second test above looks for the main-home text anywhere in the combo, so a longer use
    // name that contains it shows the row as well.
    voceNumeroTeste->setVisible(abitazione);
    // The state says when the percentage can be edited, while solaLettura expects the opposite,
    // hence the negation.
    solaLettura(cxDBTextEditSIMPLERIDUZIONEPERC, !m_stato.riduzionePercModificabile);
}

void PannelloImmobile::DBISAMTableIMMOBILIAfterScroll()
{
    // Cleared before the load, which leads to a new refresh. Within one row, a changed
    // municipality is looked up under its own key, but new exemption data for the same
    // municipality shows only after a scroll.
    m_esenzioni.clear();
    EseguiGestore([this] { m_legame->carica(); });
}

void PannelloImmobile::cxDBComboBoxSIMPLERIDUZIONEPropertiesEditValueChanged()
{
    EseguiGestore([this] {
        Table& t = m_dati.DBISAMTableIMMOBILI;
        ReazioneRiduzioneSemplificata(t);
        // The reaction works on the table and not on the widgets, so the editors are reloaded to
        // show what it left in the row.
        m_legame->carica();
    });
}

void PannelloImmobile::cxDBComboBoxSIMPLETIPOEnter()
{
    Table& t = m_dati.DBISAMTableIMMOBILI;
    // Without a current row the municipality is passed as an empty string and no field is read.
    const QString comune = t.active() && !t.isEmpty() ? t[QStringLiteral("COMUNE")].asString() : QString();
    QStringList usi;
    // Both tables are needed to find the uses. If either is closed, the list is emptied below, so
    // that uses of an earlier municipality are not offered.
    if (m_dati.DBISAMTableCOMUNI.active() && m_dati.DBISAMTableALIQUOTE.active())
        usi = UsiSemplificati(m_dati.DBISAMTableCOMUNI, m_dati.DBISAMTableALIQUOTE, comune);
    cxDBComboBoxSIMPLETIPO->impostaVoci(usi);
}

void PannelloImmobile::cxDBComboBoxSIMPLETIPOPropertiesButtonClick()
{
    EseguiGestore([this] {
        Table& t = m_dati.DBISAMTableIMMOBILI;
        if (!t.active() || t.isEmpty())
            return;
        // An empty message means the municipality passed the check; otherwise the text is shown
        // and the dialog stays closed.
        const QString msg = VerificaComuneImmobile(m_dati.DBISAMTableCOMUNI, t[QStringLiteral("COMUNE")].asString());
        if (!msg.isEmpty()) {
            MostraInformazione(msg);
            return;
        }
        if (dettaglioComuni)
            dettaglioComuni();
        // The dialog may have changed the rates or uses of the municipality, so the list is
        // rebuilt once it returns.
        cxDBComboBoxSIMPLETIPOEnter();
    });
}

void PannelloImmobile::cxDBButtonEditSIMPLEQUOTAPropertiesButtonClick()
{
    EseguiGestore([this] {
        Table& t = m_dati.DBISAMTableIMMOBILI;
        if (!t.active() || t.isEmpty())
            return;
        // The hook returns a fraction of one: 0.5 stands for a share of 50%.
        const double f = calcolaQuota ? calcolaQuota() : 0;
        // The question works on percentages, hence the factor: 0.5 gives 50 and passes, 1.2 gives
        // 120 and asks. Refusing leaves the row as it was. A result of 0 skips the question but
        // still goes to the call below.
        if (f * 100 > 0 && !QuotaAccettata(f * 100))
            return;
        // Receives the fraction itself and not the percentage tested above.
        ImpostaQuotaSemplificata(t, f);
    });
}

void PannelloImmobile::cxDBLookupComboBoxCOMUNEPropertiesButtonClick()
{
    EseguiGestore([this] {
        Table& t = m_dati.DBISAMTableIMMOBILI;
        if (!t.active() || t.isEmpty())
            return;
        // The search function is passed along, so whoever owns the panel can replace how the
        // resolution is looked up.
        CercaDeliberaComune(m_dati.DBISAMTableCOMUNI, t[QStringLiteral("COMUNE")].asString(), cercaDelibera);
    });
}

void PannelloImmobile::cxButtonAREAFABBRICABILEClick()
{
    EseguiGestore([this] {
        Table& t = m_dati.DBISAMTableIMMOBILI;
        // The order of the conditions matters: the preparation runs only with a current row, and
        // the calculator opens only if the preparation agrees. The preparation runs even when no
        // calculator is set.
        if (t.active() && !t.isEmpty() && PreparaCalcoloAreaFabbricabile(t) && m_calcolatori)
            m_calcolatori->CalcoloAree();
        // Reached on every normal path, also when the calculator was not opened, because the
        // preparation may already have touched the row.
        SalvaDopo(t, this);
    });
}

void PannelloImmobile::cxButtonCALCOLACATDClick()
{
    EseguiGestore([this] {
        Table& t = m_dati.DBISAMTableIMMOBILI;
        // Follows the same sequence as the building-area button, with its own preparation and
        // calculator; aggiorna shows this button only when the state of the row allows it.
        if (t.active() && !t.isEmpty() && PreparaCalcoloCategoriaD(t) && m_calcolatori)
            m_calcolatori->CalcoloCategoriaD();
        SalvaDopo(t, this);
    });
}

} // namespace vx
