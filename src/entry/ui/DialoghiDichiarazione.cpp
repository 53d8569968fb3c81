/*
 * Connects the declarations page of the main window to its dialogs, grids and detail editors. The
 * constructor first fills the replaceable dialog functions, then builds the editors of the four
 * detail groups and finally registers the handlers that call those functions. Apart from the
 * creation of a new declaration, the handlers start from the current row of a table reached
 * through the window's dati() and do nothing when there is none. Appending can take two steps in
 * one call: a declaration is created through the header dialog, then a row is added to the detail
 * table of the requested tab.
 */
#include "entry/ui/DialoghiDichiarazione.h"

#include "core/DatiMainForm.h"
#include "core/ui/Azioni.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "entry/Dichiarazioni.h"
#include "entry/Immobili.h"
#include "entry/ui/EditoriDati.h"
#include "entry/ui/ModificaDichiarazione.h"
#include "entry/ui/ModificaRegDoc.h"
#include "entry/ui/PrelevaImmobili.h"

#include <QGridLayout>
#include <QLabel>

namespace vx {

using db::Table;

namespace {

// The open test comes first, so that isEmpty() is asked only of an active table.
bool Corrente(Table& t) { return t.active() && !t.isEmpty(); }

// One editor to build: the table's field name, the caption and the number of grid columns the
// editor takes, its label not counted.
struct Campo {
    const char* nome;
    const char* etichetta;
    int larghezza = 1;
};

// Editors of the fields on a detail group, two label-editor pairs a row.
void Editori(Table& t, QGroupBox* gruppo, std::initializer_list<Campo> campi)
{
    // As a child of the group box the binding lives as long as the editors it reloads.
    auto* legame = new LegameTabella(t, gruppo);
    auto* griglia = new QGridLayout;
    // The group must already have a box layout, because the cast gives null for any other kind.
    qobject_cast<QBoxLayout*>(gruppo->layout())->addLayout(griglia);
    int r = 0, c = 0;
    for (const Campo& k : campi) {
        const QString nome = QString::fromLatin1(k.nome);
        const auto def = std::find_if(t.definition().fields.begin(), t.definition().fields.end(),
                                      [&](const db::FieldDef& f) { return f.name == nome; });
        // A field the table's definition lacks is passed over before r and c move, so it leaves no
        // gap in the grid. The name comparison is case sensitive.
        if (def == t.definition().fields.end())
            continue;
        // Both pointers end up on the same object: the layout needs its widget side, the binding
        // its LegameCampo side, and the two base classes are unrelated.
        QWidget* w = nullptr;
        LegameCampo* l = nullptr;
        if (def->type == db::FieldType::Boolean) {
            auto* e = new DBCheck(t, nome, QString::fromUtf8(k.etichetta), gruppo);
            w = e;
            l = e;
        } else if (def->type == db::FieldType::Memo) {
            auto* e = new DBMemo(t, nome, gruppo);
            w = e;
            l = e;
        } else {
            auto* e = new DBEdit(t, nome, gruppo);
            // Stops the typing at the size of the column.
            if (def->type == db::FieldType::String && def->size > 0)
                e->setMaxLength(def->size);
            w = e;
            l = e;
        }
        legame->aggiungi(l);
        const int span = def->type == db::FieldType::Memo ? 3 : k.larghezza;
        // A row has four columns and each field uses its span plus one for the label. Two fields
        // of span 1 fill it (0+2, then 2+2=4); a third gives 4+2=6 and wraps. A field of span 3
        // fills a row alone. The c > 0 test keeps an over-wide field from leaving an empty row
        // before it.
        if (c + span + 1 > 4 && c > 0) {
            ++r;
            c = 0;
        }
        // A check box carries its own caption, so its label column stays empty and the box lines
        // up with the other editors.
        if (def->type != db::FieldType::Boolean)
            griglia->addWidget(new QLabel(QString::fromUtf8(k.etichetta), gruppo), r, c);
        griglia->addWidget(w, r, c + 1, 1, span);
        c += span + 1;
    }
    // The empty row after the last field takes the spare height and keeps the editors together at
    // the top.
    griglia->setRowStretch(r + 1, 1);
    legame->carica();
}

} // namespace

DialoghiDichiarazione::DialoghiDichiarazione(TMainForm& finestra, const Archivio& archivio)
    : QObject(&finestra), m_f(finestra), m_archivio(archivio)
{
    // CollegaDialoghiDichiarazione finds an existing instance by this name; if the two differed,
    // each call would install another one and the handlers with it.
    setObjectName(QStringLiteral("DialoghiDichiarazione"));
    DatiMainForm& d = m_f.dati();
    dialogoTestata = [this, &d](Table& t, bool append) {
        return EseguiModificaDichiarazione(t, &d.DBISAMTableCOMUNIFORLOOKUP, append, &m_f);
    };
    dialogoRegistro = [this](Table& t) { EseguiModificaRegDoc(t, &m_f); };
    dialogoPrelevaImmobili = [this](qint64 s, qint64 dich) { return EseguiPrelevaImmobili(m_archivio, s, dich, &m_f); };
    costruisciDettagli();
    m_f.azioni().ImpostaGestore(QStringLiteral("ActionPrelevaDaAnagrafica"), [this] { ActionPrelevaDaAnagraficaExecute(); });
    m_f.azioni().ImpostaGestore(QStringLiteral("ActionPrelevaDatiImmobile"), [this] { ActionPrelevaDatiImmobileExecute(); });
    Collega(m_f.cxTabSheetDICHIARAZIONI()->cxGridDICHIARAZIONI(), &Griglia::doppioClic, this, [this] {
        if (Corrente(m_f.dati().DBISAMTableDICHIARAZIONI))
            ModificaDichiarazione();
    });
}

// Each list is in screen order, since Editori fills its grid from left to right and top to bottom.
// Width 3 gives a field a row of its own; the others pair up as they come, so inserting one shifts
// the pairs after it.
void DialoghiDichiarazione::costruisciDettagli()
{
    DatiMainForm& d = m_f.dati();
    PaginaDichiarazioni* p = m_f.cxTabSheetDICHIARAZIONI();
    Editori(d.DBISAMTableDICHIARANTI, p->gruppoDettaglioScheda(SchedaDichiarazione::Dichiarante),
            {{"QUALITA", "Natura della carica:", 3},
             {"COGNOME-RAGSOC", "Cognome / Ragione sociale:", 3},
             {"NOME", "Nome:"},
             {"CODFIS", "Codice fiscale:"},
             {"LDIRES", "Residenza:"},
             {"PDIRES", "Prov.:"},
             {"CAPDIRES", "CAP:"},
             {"IDIRES", "Indirizzo:"},
             {"NCIVICODIRES", "N. civico:"},
             {"TELEFONO", "Telefono:"},
             {"EMAIL", "E-mail:", 3}});
    Editori(d.DBISAMTableCONTITOLARI, p->gruppoDettaglioScheda(SchedaDichiarazione::Contitolari),
            {{"COGNOME-RAGSOC", "Cognome / Ragione sociale:", 3},
             {"NOME", "Nome:"},
             {"SESSO", "Sesso:"},
             {"DDINAS", "Data di nascita:"},
             {"CODFIS", "Codice fiscale:"},
             {"LDINAS", "Luogo di nascita:"},
             {"PDINAS", "Prov.:"},
             {"LDIRES", "Residenza:"},
             {"PDIRES", "Prov.:"},
             {"CAPDIRES", "CAP:"},
             {"IDIRES", "Indirizzo:"},
             {"NCIVICODIRES", "N. civico:"},
             {"PERCPOSSESSO", "% possesso:"},
             {"DETABPRINC", "Detrazione ab. principale:"}});
    Editori(d.DBISAMTableQUADROIMMOBILI, p->gruppoDettaglioScheda(SchedaDichiarazione::Immobili),
            {{"CARATTERISTICHE", "Caratteristiche:"},
             {"UBICAZIONE", "Ubicazione:"},
             {"SEZIONE", "Sezione:"},
             {"FOGLIO", "Foglio:"},
             {"MAPPALE", "Particella:"},
             {"SUB", "Subalterno:"},
             {"CATEGORIA", "Categoria:"},
             {"CLASSE", "Classe:"},
             {"PROTOCOLLO", "N. protocollo:"},
             {"ANNOPROTOCOLLO", "Anno:"},
             {"STORICO", "Immobile storico"},
             {"VALORE", "Valore:"},
             {"PERCPOSSESSO", "% possesso:"},
             {"DETABPRINC", "Detrazione ab. principale:"},
             {"ESENTE", "Esenzione"},
             {"RIDUZIONETA", "Riduzione terreni agricoli"},
             {"DDIVAR", "Data variazione:"},
             {"ACQUISTO", "Acquisto"},
             {"CESSIONE", "Cessione"},
             {"AGENZIAENTRATE", "Agenzia delle entrate di:", 3},
             {"ESTREMITITOLO", "Estremi del titolo:", 3},
             {"DDIULT", "Data ultima variazione:"}});
    // No width is given here: if a field is a memo, Editori widens it to 3 by itself.
    Editori(d.DBISAMTableANNOTAZIONI, p->gruppoDettaglioScheda(SchedaDichiarazione::Annotazioni),
            {{"NUMEROMODELLO", "Modello num.:"}, {"ANNOTAZIONI", "Annotazioni:"}});
}

// Gives 0 when there is no current declaration. The two "Preleva" actions stop on that value,
// while AppendiDichiarazione passes it on to AppendiRigaDichiarazione.
qint64 DialoghiDichiarazione::idDichiarazione()
{
    Table& d = m_f.dati().DBISAMTableDICHIARAZIONI;
    return Corrente(d) ? d.fieldByName(QStringLiteral("IDUNICO")).asLargeInt() : 0;
}

void DialoghiDichiarazione::ModificaDichiarazione()
{
    Table& d = m_f.dati().DBISAMTableDICHIARAZIONI;
    if (!Corrente(d) || !dialogoTestata)
        return;
    dialogoTestata(d, false);
}

// On the Dichiarante tab this creates a declaration each time. On the other tabs it does so only
// when the list is empty, and then goes on to the detail row: with no declaration yet, a request
// for Contitolari opens the header dialog first and adds the row afterwards.
void DialoghiDichiarazione::AppendiDichiarazione(SchedaDichiarazione scheda)
{
    DatiMainForm& d = m_f.dati();
    Table& soggetti = d.DBISAMTableSOGGETTI;
    Table& dich = d.DBISAMTableDICHIARAZIONI;
    if (!Corrente(soggetti) || !dich.active())
        return;
    PaginaDichiarazioni* p = m_f.cxTabSheetDICHIARAZIONI();
    if (scheda == SchedaDichiarazione::Dichiarante || dich.isEmpty()) {
        // Fires AfterScroll once the block is left, by whatever way, an exception included. It has
        // to be declared before `scroll`: locals are destroyed in reverse order, so the event is
        // fired when the detach object is already gone.
        struct Scorrimento {
            DialoghiDichiarazione* d;
            ~Scorrimento() { EseguiGestore([this] { d->m_f.dati().DBISAMTableDICHIARAZIONI.fire(db::TableEvent::AfterScroll); }); }
        } dopo{this};
        db::EventDetach scroll(dich, db::TableEvent::AfterScroll);
        if (dialogoTestata && dialogoTestata(dich, true)) {
            try {
                CompletaNuovaDichiarazione(dich, d.DBISAMTableDICHIARANTI, d.DBISAMTableANNOTAZIONI,
                                           soggetti.fieldByName(QStringLiteral("IDUNICO")).asLargeInt());
            } catch (...) {
                // A record still being edited is dropped before the error goes on to the caller;
                // cancel() is called only when there is an edit to cancel.
                if (dich.state() != db::TableState::Browse)
                    dich.cancel();
                throw;
            }
            // Reached only when the header was confirmed and completed.
            SelezionaRigaFocalizzata(p->cxGridDICHIARAZIONI());
        } else if (dich.state() != db::TableState::Browse) {
            // A refused dialog can leave the new record open, and it must not stay pending while
            // the code below works on the detail tables.
            dich.cancel();
        }
    }
    // Read only now, so that a declaration created above is the one that gets the row.
    const qint64 id = idDichiarazione();
    switch (scheda) {
    case SchedaDichiarazione::Dichiarante:
        // The header dialog above was the whole job for this tab.
        break;
    case SchedaDichiarazione::Contitolari:
        AppendiRigaDichiarazione(d.DBISAMTableCONTITOLARI, id, true);
        break;
    case SchedaDichiarazione::Immobili:
        AppendiRigaDichiarazione(d.DBISAMTableQUADROIMMOBILI, id, true);
        break;
    case SchedaDichiarazione::Annotazioni:
        if (AppendiRigaDichiarazione(d.DBISAMTableANNOTAZIONI, id, false))
            SelezionaRigaFocalizzata(p->cxGridANNOTAZIONI());
        break;
    }
}

void DialoghiDichiarazione::ModificaRegDoc()
{
    Table& t = m_f.dati().DBISAMTableDOCUMENTI;
    if (Corrente(t) && dialogoRegistro)
        dialogoRegistro(t);
}

// Needs a picker, a current declaration and a current taxpayer. The taxpayer is passed as the one
// not to offer, so that it cannot be chosen as a joint holder of its own declaration. A cancelled
// picker gives an empty list, which is still passed on.
void DialoghiDichiarazione::ActionPrelevaDaAnagraficaExecute()
{
    DatiMainForm& d = m_f.dati();
    const qint64 id = idDichiarazione();
    if (!m_selezione || id <= 0 || !Corrente(d.DBISAMTableSOGGETTI))
        return;
    const QList<qint64> ids = m_selezione->SelezionaSoggetti(d.DBISAMTableSOGGETTI.fieldByName(QStringLiteral("IDUNICO")).asLargeInt());
    PrelevaContitolari(m_archivio, d.DBISAMTableCONTITOLARI, id, ids);
    SelezionaRigaFocalizzata(m_f.cxTabSheetDICHIARAZIONI()->cxGridCONTITOLARI());
}

// Passes 0 in the taxpayer's place, so the declaration's id alone says where the properties go.
// After an OK the table is refreshed, then sorted, and the page's details are updated last, when
// the rows have reached their final order.
void DialoghiDichiarazione::ActionPrelevaDatiImmobileExecute()
{
    const qint64 id = idDichiarazione();
    if (id <= 0 || !dialogoPrelevaImmobili)
        return;
    if (!dialogoPrelevaImmobili(0, id))
        return;
    Table& quadri = m_f.dati().DBISAMTableQUADROIMMOBILI;
    quadri.refresh();
    OrdinaImmobiliSoggetto(quadri, false);
    m_f.cxTabSheetDICHIARAZIONI()->aggiornaDettagli();
}

// Can be called again on the same window: the existing object is reused, with the archive it was
// first given, and only the hooks are set again. The archive is kept by reference and must outlive
// the window's use of it. If CollegaInserimentoDati gives null, the page still works without those
// hooks.
DialoghiDichiarazione* CollegaDialoghiDichiarazione(TMainForm& finestra, const Archivio& archivio)
{
    auto* d = finestra.findChild<DialoghiDichiarazione*>(QStringLiteral("DialoghiDichiarazione"), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new DialoghiDichiarazione(finestra, archivio);
    if (InserimentoDati* i = CollegaInserimentoDati(finestra, archivio)) {
        i->ImpostaDialoghiDichiarazione(d);
        i->ImpostaModificaRegDoc(d);
    }
    return d;
}

} // namespace vx
