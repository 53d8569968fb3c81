/*
 * Runs the modal dialog that lists the INTERMEDIARIOF24 rows in a grid and edits the current one
 * in the fields beside it. The constructor builds widgets and connections while both tables are
 * still closed; the first show event opens the tables, attaches the grid model and loads the field
 * links. Grid, detail fields and menu commands work on the same table object of the form, so its
 * current row is what they share. EseguiTabellaIntermediari wraps the life of the form: input
 * flag, exec, saving, result.
 */
#include "entry/ui/TabellaIntermediari.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "entry/AzioniGriglia.h"
#include "entry/ui/FinestraTabella.h"
#include "entry/ui/ModuloCampi.h"
#include "platform/Messaggi.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vx {

namespace {
const char* const PersonaFisica = "PERSONA FISICA";
const char* const PersonaGiuridica = "PERSONA GIURIDICA";

// A place with its province, street and post code: the fields L<luogo>, P<luogo>, I<luogo>
// and CAP<luogo>, the province and the post code looked up from the place.
void Indirizzo(ModuloCampi& m, db::Table& comuni, const QString& etichetta, const QString& luogo)
{
    // With luogo FISCALE the names are LFISCALE, PFISCALE and CAPFISCALE, and the street field
    // below is IFISCALE; the table must have the four columns.
    const QString l = QStringLiteral("L") + luogo, p = QStringLiteral("P") + luogo, cap = QStringLiteral("CAP") + luogo;
    m.comune(etichetta, l.toLatin1().constData(), comuni, QStringLiteral("TROVAPROVINCIA;%1;%2").arg(l, p));
    m.edit(QStringLiteral("Prov.:"), p.toLatin1().constData(), 1, QStringLiteral("TROVACAP;%1;%2").arg(l, cap));
    m.aCapo();
    m.edit(QStringLiteral("Indirizzo:"), (QStringLiteral("I") + luogo).toLatin1().constData(), 2);
    m.edit(QStringLiteral("C.A.P.:"), cap.toLatin1().constData());
}
} // namespace

TTabellaIntermediariForm::TTabellaIntermediariForm(const Archivio& archivio, QWidget* parent) : QDialog(parent), m_archivio(archivio)
{
    setObjectName(QStringLiteral("TabellaIntermediariForm"));
    setWindowTitle(QStringLiteral("Tabella intermediari"));
    resize(860, 520);
    db::Table& t = DBISAMTableINTERMEDIARIOF24;

    cxGridINTERMEDIARI = new Griglia(QStringLiteral("cxGridINTERMEDIARI"), this);
    cxGroupBoxDETTAGLIO = new QGroupBox(QStringLiteral("Dati dell'intermediario"), this);
    auto* dettaglio = new QVBoxLayout(cxGroupBoxDETTAGLIO);
    auto* testa = new QWidget(cxGroupBoxDETTAGLIO);
    ModuloCampi campiTesta(t, testa);
    // The order of the items matters: cxDBComboBoxNATURAPropertiesChange takes index 1 as the
    // legal person, and the pages are added to the stack in the same order.
    cxDBComboBoxNATURA = campiTesta.combo(QStringLiteral("Natura:"), "NATURA",
                                          {QString::fromLatin1(PersonaFisica), QString::fromLatin1(PersonaGiuridica)}, {}, 2);
    // Qt emits currentIndexChanged only when the index really changes, so the link's own hook
    // picks the page as well as the signal connected further down.
    campiTesta.legame()->dopo = [this] { cxDBComboBoxNATURAPropertiesChange(); };
    dettaglio->addWidget(testa);

    cxPageControlNATURA = new QStackedWidget(cxGroupBoxDETTAGLIO);
    auto* fisica = new QWidget;
    fisica->setObjectName(QStringLiteral("cxTabSheetPERSONAFISICA"));
    {
        // COGNOME-RAGSOC, CODFIS and the FISCALE address have fields on both pages, bound to the
        // same columns; the page only decides which set is visible.
        ModuloCampi f(t, fisica);
        f.edit(QStringLiteral("Cognome:"), "COGNOME-RAGSOC", 2);
        f.edit(QStringLiteral("Nome:"), "NOME", 2);
        f.aCapo();
        f.edit(QStringLiteral("Codice fiscale:"), "CODFIS", 2);
        // Items and values pair up by position: the empty text goes with a null value, MASCHILE
        // with M, FEMMINILE with F.
        f.combo(QStringLiteral("Sesso:"), "SESSO", {QString(), QStringLiteral("MASCHILE"), QStringLiteral("FEMMINILE")},
                {QVariant(), QStringLiteral("M"), QStringLiteral("F")});
        f.aCapo();
        f.comune(QStringLiteral("Luogo di nascita:"), "LDINAS", DBISAMTableCOMUNIFORLOOKUPIMU,
                 QStringLiteral("TROVAPROVINCIA;LDINAS;PDINAS"));
        f.edit(QStringLiteral("Prov.:"), "PDINAS");
        f.edit(QStringLiteral("Data di nascita:"), "DDINAS");
        f.aCapo();
        Indirizzo(f, DBISAMTableCOMUNIFORLOOKUPIMU, QStringLiteral("Domicilio fiscale:"), "FISCALE");
        // The fields fill rows 0 to 4, one of them started inside Indirizzo; the empty row 5 takes
        // the spare height and keeps the fields at the top. The other page has one row more, hence
        // 6 there.
        f.griglia()->setRowStretch(5, 1);
    }
    auto* giuridica = new QWidget;
    giuridica->setObjectName(QStringLiteral("cxTabSheetPERSONAGIURIDICA"));
    {
        ModuloCampi g(t, giuridica);
        g.edit(QStringLiteral("Denominazione:"), "COGNOME-RAGSOC", 4);
        g.aCapo();
        g.edit(QStringLiteral("Codice fiscale:"), "CODFIS", 2);
        g.aCapo();
        Indirizzo(g, DBISAMTableCOMUNIFORLOOKUPIMU, QStringLiteral("Sede legale:"), "SEDELEG");
        g.aCapo();
        Indirizzo(g, DBISAMTableCOMUNIFORLOOKUPIMU, QStringLiteral("Domicilio fiscale:"), "FISCALE");
        g.griglia()->setRowStretch(6, 1);
    }
    cxPageControlNATURA->addWidget(fisica);
    cxPageControlNATURA->addWidget(giuridica);
    dettaglio->addWidget(cxPageControlNATURA);
    auto* piede = new QWidget(cxGroupBoxDETTAGLIO);
    ModuloCampi campiPiede(t, piede);
    campiPiede.edit(QStringLiteral("IBAN:"), "IBAN", 3);
    campiPiede.aCapo();
    campiPiede.edit(QStringLiteral("Telefono:"), "TELEFONO", 1);
    campiPiede.edit(QStringLiteral("Email:"), "EMAIL", 2);
    dettaglio->addWidget(piede);

    cxButtonOK = NuovoPulsante(this, QStringLiteral("OK"), QStringLiteral("cxButtonOK"));
    cxButtonCHIUDI = NuovoPulsante(this, QStringLiteral("Chiudi"), QStringLiteral("cxButtonCHIUDI"));
    PopupMenuINTERMEDIARI = MenuAppendiElimina(this, QStringLiteral("Appendi"), QStringLiteral("Elimina"), ActionAppendi, ActionElimina);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(cxGridINTERMEDIARI, 2);
    corpo->addWidget(cxGroupBoxDETTAGLIO, 3);
    DisponiConPulsanti(this, corpo, {cxButtonOK, cxButtonCHIUDI});

    Collega(ActionAppendi, &QAction::triggered, this, &TTabellaIntermediariForm::ActionAppendiExecute);
    Collega(ActionElimina, &QAction::triggered, this, &TTabellaIntermediariForm::ActionEliminaExecute);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TTabellaIntermediariForm::cxButtonOKClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TTabellaIntermediariForm::cxButtonCHIUDIClick);
    Collega(cxDBComboBoxNATURA, &QComboBox::currentIndexChanged, this, &TTabellaIntermediariForm::cxDBComboBoxNATURAPropertiesChange);
    Collega(cxGridINTERMEDIARI, &Griglia::menuRichiesto, this, [this](const QPoint& p) { PopupMenuINTERMEDIARI->popup(p); });
}

// The model is created without a parent, so it is deleted here. The grid lets go of it first,
// because the child widgets are destroyed later, by the base class, and the table members go in
// between. A form that was never shown has a null model, which delete accepts.
TTabellaIntermediariForm::~TTabellaIntermediariForm()
{
    cxGridINTERMEDIARI->impostaModello(nullptr);
    delete m_modello;
}

void TTabellaIntermediariForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

void TTabellaIntermediariForm::FormShow()
{
    // Set before the tables are opened, so a later show event does not run this again even if a
    // step below fails.
    m_mostrato = true;
    db::Table& t = DBISAMTableINTERMEDIARIOF24;
    if (!t.active())
        m_archivio.apri(t, Cartella::Sistema, QStringLiteral("INTERMEDIARIOF24"));
    // The filter goes with the opening: a table that is already open keeps the filter it has.
    if (!DBISAMTableCOMUNIFORLOOKUPIMU.active()) {
        m_archivio.apri(DBISAMTableCOMUNIFORLOOKUPIMU, Cartella::Sistema, QStringLiteral("COMUNI"));
        DBISAMTableCOMUNIFORLOOKUPIMU.setFilter(!db::Filter::isTrue(QStringLiteral("SOPPRESSO"))
                                                && db::Filter::ne(QStringLiteral("PROVINCIA"), QStringLiteral("EE")));
        DBISAMTableCOMUNIFORLOOKUPIMU.setFiltered(true);
    }
    if (!m_modello) {
        m_modello = new ModelloTabella(t, QList<ColonnaGriglia>{Colonna(QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Cognome")),
                                                                Colonna(QStringLiteral("NOME"), QStringLiteral("Nome"))});
        cxGridINTERMEDIARI->impostaModello(m_modello);
    }
    // Read at the first show, so lShowOK has to be set between construction and exec.
    cxButtonOK->setVisible(lShowOK);
    statoDettaglio();
    // The links were created while the tables were closed, so they are loaded now that the tables
    // are open.
    for (LegameTabella* l : findChildren<LegameTabella*>())
        l->carica();
}

// Called after showing, appending and deleting, the moments when the table can turn empty or stop
// being so. Without rows the fields are disabled, as there is no record to edit, and the title
// tells the user how to add one.
void TTabellaIntermediariForm::statoDettaglio()
{
    const bool righe = DBISAMTableINTERMEDIARIOF24.active() && !DBISAMTableINTERMEDIARIOF24.isEmpty();
    cxGroupBoxDETTAGLIO->setEnabled(righe);
    cxGroupBoxDETTAGLIO->setTitle(righe ? QStringLiteral("Dati dell'intermediario")
                                        : QStringLiteral("Nessuna intermediario inserito. Utilizzare il tasto destro del mouse "
                                                         "per aggiungere una nuovo intermediario"));
}

void TTabellaIntermediariForm::cxDBComboBoxNATURAPropertiesChange()
{
    // Index -1, when no item is selected, falls on the natural-person page like 0.
    cxPageControlNATURA->setCurrentIndex(cxDBComboBoxNATURA->currentIndex() == 1 ? 1 : 0);
}

void TTabellaIntermediariForm::ActionAppendiExecute()
{
    if (!ChiediConferma(QStringLiteral("Inserire un nuovo intermediario?"), Pulsante::No))
        return;
    db::Table& t = DBISAMTableINTERMEDIARIOF24;
    // The row is posted at once with a placeholder name and a kind, so the detail fields have a
    // stored record to edit.
    t.append();
    t[QStringLiteral("COGNOME-RAGSOC")] = "NUOVO SOGGETTO";
    t[QStringLiteral("NATURA")] = PersonaFisica;
    t.post();
    cxGridINTERMEDIARI->SelezionaRigaFocalizzata();
    statoDettaglio();
}

void TTabellaIntermediariForm::ActionEliminaExecute()
{
    EliminaSelezionati(DBISAMTableINTERMEDIARIOF24, cxGridINTERMEDIARI->segnalibriSelezionati(), {},
                       QStringLiteral("Eliminare l'intermediario selezionato?"));
    cxGridINTERMEDIARI->SelezionaRigaFocalizzata();
    statoDettaglio();
}

void TTabellaIntermediariForm::cxButtonOKClick()
{
    db::Table& t = DBISAMTableINTERMEDIARIOF24;
    // Pending edits are saved before the key is read, so the result belongs to a stored row. An
    // empty table gives 0, the same as leaving without a choice.
    SalvaModificheTabella(t);
    nResult = t.isEmpty() ? 0 : t[QStringLiteral("IDUNICO")].asLargeInt();
    accept();
}

// nResult keeps its initial 0. Closing does not drop the edits: EseguiTabellaIntermediari saves
// them after exec in either case.
void TTabellaIntermediariForm::cxButtonCHIUDIClick() { reject(); }

qint64 EseguiTabellaIntermediari(const Archivio& archivio, bool lShowOK, QWidget* parent)
{
    TTabellaIntermediariForm form(archivio, parent);
    form.lShowOK = lShowOK;
    form.nResult = 0;
    form.exec();
    // The form is still alive after exec returns, so its table can be saved here whichever way the
    // dialog was closed.
    SalvaModificheTabella(form.DBISAMTableINTERMEDIARIOF24);
    return lShowOK ? form.nResult : 0;
}

} // namespace vx
