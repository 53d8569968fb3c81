/*
 * Builds the declarations page: a grid of declarations above a set of tabs, three of which pair a
 * list with a detail group. The text functions at the top are handed to the grid models as
 * computed columns and read the record the table stands on. The constructor fills m_gruppi in tab
 * order, and aggiornaDettagli() then shows or hides the groups by the state of their tables, at
 * the end of construction and at each tab change.
 */
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/Gestori.h"

#include "core/DatiMainForm.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"
#include "platform/Formati.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>

namespace vx {

// A description "Prima" with DATA on 5 March 2024 gives "Prima (STAMPATA IN DATA 05/03/2024)";
// with a null or invalid date the description stands alone.
QString TestoDichiarazione(db::Table& d)
{
    QString testo = d.fieldByName(QStringLiteral("DESCRIZIONE")).asString();
    const db::Field data = d.fieldByName(QStringLiteral("DATA"));
    if (!data.isNull() && data.asDate().isValid())
        testo += QStringLiteral(" (STAMPATA IN DATA ") + Formati::data(data.asDate()) + u')';
    return testo;
}

// Trimming drops the joining space when either part is empty, so a company without NOME shows no
// trailing blank.
QString TestoContitolare(db::Table& c)
{
    return (c.fieldByName(QStringLiteral("COGNOME-RAGSOC")).asString() + u' ' + c.fieldByName(QStringLiteral("NOME")).asString())
        .trimmed();
}

QString TestoAnnotazione(db::Table& a)
{
    return (QStringLiteral("Modello num. ") + a.fieldByName(QStringLiteral("NUMEROMODELLO")).asString()).trimmed();
}

namespace {

// The layout installs itself on the group because the group is its parent; the group comes back
// empty, ready for editors to be added.
QGroupBox* Gruppo(const QString& nome, QWidget* parent)
{
    auto* g = new QGroupBox(parent);
    g->setObjectName(nome);
    new QVBoxLayout(g);
    return g;
}

// A tab: the list on the left, its detail group on the right.
QWidget* Scheda(const QString& nome, Griglia* griglia, QGroupBox* dettaglio, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(nome);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Both widgets may arrive with another parent; from here on the tab owns them and they are
    // destroyed with it.
    griglia->setParent(w);
    dettaglio->setParent(w);
    h->addWidget(griglia, 1);
    h->addWidget(dettaglio, 3);
    return w;
}

} // namespace

PaginaDichiarazioni::PaginaDichiarazioni(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::Dichiarazioni, QStringLiteral("cxTabSheetDICHIARAZIONI"), parent), m_dati(dati)
{
    aggiungiCasellaSoggetto(6);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    m_griglia = new Griglia(QStringLiteral("cxGridDICHIARAZIONI"), divisore);
    // An empty field name marks a computed column, whose text comes from the function; a column
    // with a field name leaves the function empty. The model is a child of its grid and so lives
    // as long as the grid does.
    m_griglia->impostaModello(new ModelloTabella(dati.DBISAMTableDICHIARAZIONI,
                                                 {{"", "Descrizione", TestoDichiarazione, 520}, {"DATA", "Data", {}, 0}}, m_griglia));
    m_dettaglio = new QGroupBox(divisore);
    m_dettaglio->setObjectName(QStringLiteral("dxLayoutControlDICHIARAZIONIGroupDETTAGLIO"));
    auto* dettaglio = new QVBoxLayout(m_dettaglio);
    m_schede = new QTabWidget(m_dettaglio);
    m_schede->setObjectName(QStringLiteral("cxPageControlDETTAGLIODICHIARAZIONE"));

    auto* dichiarante = new QScrollArea(m_schede);
    dichiarante->setObjectName(QStringLiteral("cxTabSheetDICHIARANTE"));
    dichiarante->setFrameShape(QFrame::NoFrame);
    dichiarante->setWidgetResizable(true);
    // The index in m_gruppi must equal the tab's position and the SchedaDichiarazione value, since
    // the header casts between them: this tab is 0, then 1, 2 and 3 in the order of the addTab
    // calls. Inserting a tab means renumbering all three together.
    m_gruppi[0] = Gruppo(QStringLiteral("dxLayoutControlDICHIARANTEGroupDETTAGLIO"), dichiarante);
    dichiarante->setWidget(m_gruppi[0]);
    m_schede->addTab(dichiarante, QStringLiteral("Dichiarante"));

    m_contitolari = new Griglia(QStringLiteral("cxGridCONTITOLARI"), this);
    m_contitolari->impostaModello(new ModelloTabella(
        dati.DBISAMTableCONTITOLARI, {{"", "Elenco contitolari", TestoContitolare, 0}}, m_contitolari));
    m_gruppi[1] = Gruppo(QStringLiteral("dxLayoutControlCONTITOLARIGroupDETTAGLIO"), this);
    m_schede->addTab(Scheda(QStringLiteral("cxTabSheetCONTITOLARI"), m_contitolari, m_gruppi[1], m_schede),
                     QStringLiteral("Contitolari"));

    m_quadri = new Griglia(QStringLiteral("cxGridQUADROIMMOBILI"), this);
    m_quadri->impostaModello(new ModelloTabella(
        dati.DBISAMTableQUADROIMMOBILI, {{"FOGLIO", "Foglio", {}, 70}, {"MAPPALE", "Particella", {}, 80}, {"SUB", "Sub.", {}, 0}},
        m_quadri));
    m_gruppi[2] = Gruppo(QStringLiteral("dxLayoutControlQUADROIMMOBILIGroupDETTAGLIO"), this);
    m_schede->addTab(Scheda(QStringLiteral("cxTabSheetQUADROIMMOBILI"), m_quadri, m_gruppi[2], m_schede), QStringLiteral("Immobili"));

    m_annotazioni = new Griglia(QStringLiteral("cxGridANNOTAZIONI"), this);
    m_annotazioni->impostaModello(new ModelloTabella(
        dati.DBISAMTableANNOTAZIONI, {{"", "Elenco annotazioni", TestoAnnotazione, 0}}, m_annotazioni));
    m_gruppi[3] = Gruppo(QStringLiteral("dxLayoutControlANNOTAZIONIGroupDETTAGLIO"), this);
    m_schede->addTab(Scheda(QStringLiteral("cxTabSheetANNOTAZIONI"), m_annotazioni, m_gruppi[3], m_schede),
                     QStringLiteral("Annotazioni"));

    dettaglio->addWidget(m_schede);
    divisore->addWidget(m_griglia);
    divisore->addWidget(m_dettaglio);
    // Spare height is shared one part to the declarations grid and two to the detail.
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 2);
    m_layout->addWidget(divisore, 1);
    // Connected only after the last tab is in: QTabWidget already emits currentChanged when its
    // first tab is added, and aggiornaDettagli() would then use groups that are still null.
    Collega(m_schede, &QTabWidget::currentChanged, this, [this] {
        aggiornaDettagli();
        emit schedaCambiata();
    });
    aggiornaDettagli();
}

void PaginaDichiarazioni::aggiornaDettagli()
{
    db::Table* tabelle[4] = {&m_dati.DBISAMTableDICHIARANTI, &m_dati.DBISAMTableCONTITOLARI, &m_dati.DBISAMTableQUADROIMMOBILI,
                             &m_dati.DBISAMTableANNOTAZIONI};
    // Starts at 1 because the first group holds the declarant's editors and is not hidden with its
    // table. active() is tested first, so that a closed table is not asked whether it is empty.
    for (int i = 1; i < 4; ++i)
        m_gruppi[i]->setVisible(tabelle[i]->active() && !tabelle[i]->isEmpty());
}

} // namespace vx
