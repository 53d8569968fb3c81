/*
 * Builds the page from top to bottom: the taxpayer box, then a splitter with the declarations grid
 * above and the tabbed detail below. Each of the four grids gets its own ModelloTabella over one
 * table of dati; the models hold that table by reference, so dati must outlive the page. A change
 * of tab leaves the page as schedaCambiata.
 */
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/Gestori.h"

#include "core/DatiMainForm.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"

#include <QLabel>
#include <QSplitter>

namespace vx {

PaginaDichiarazioni::PaginaDichiarazioni(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::Dichiarazioni, QStringLiteral("cxTabSheetDICHIARAZIONI"), parent)
{
    aggiungiCasellaSoggetto(6);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    m_griglia = new Griglia(QStringLiteral("cxGridDICHIARAZIONI"), divisore);
    // A column is given as field, caption, computed text (none here) and width; the 0 leaves DATA
    // to be sized by its content. As no kind is named, the columns stay Testo and cannot be edited
    // in place. The grid is the model's parent and deletes it.
    m_griglia->impostaModello(new ModelloTabella(dati.DBISAMTableDICHIARAZIONI,
                                                 {{"DESCRIZIONE", "Descrizione", {}, 520}, {"DATA", "Data", {}, 0}}, m_griglia));
    m_dettaglio = new QGroupBox(divisore);
    m_dettaglio->setObjectName(QStringLiteral("dxLayoutControlDICHIARAZIONIGroupDETTAGLIO"));
    auto* dettaglio = new QVBoxLayout(m_dettaglio);
    m_schede = new QTabWidget(m_dettaglio);
    m_schede->setObjectName(QStringLiteral("cxPageControlDETTAGLIODICHIARAZIONE"));
    // This tab gets only an empty layout here. paginaDichiarante() finds it as widget 0, so it
    // must stay the first one added.
    auto* dichiarante = new QWidget(m_schede);
    dichiarante->setObjectName(QStringLiteral("cxTabSheetDICHIARANTE"));
    new QVBoxLayout(dichiarante);
    m_schede->addTab(dichiarante, QStringLiteral("Dichiarante"));
    m_contitolari = new Griglia(QStringLiteral("cxGridCONTITOLARI"), m_schede);
    m_contitolari->impostaModello(new ModelloTabella(dati.DBISAMTableCONTITOLARI,
                                                     {{"COGNOME-RAGSOC", "Elenco contitolari", {}, 300}, {"NOME", "Nome", {}, 0}},
                                                     m_contitolari));
    m_schede->addTab(m_contitolari, QStringLiteral("Contitolari"));
    m_quadri = new Griglia(QStringLiteral("cxGridQUADROIMMOBILI"), m_schede);
    m_quadri->impostaModello(new ModelloTabella(dati.DBISAMTableQUADROIMMOBILI,
                                                {{"FOGLIO", "Foglio", {}, 100}, {"MAPPALE", "Particella", {}, 100}, {"SUB", "Sub.", {}, 0}},
                                                m_quadri));
    m_schede->addTab(m_quadri, QStringLiteral("Immobili"));
    m_annotazioni = new Griglia(QStringLiteral("cxGridANNOTAZIONI"), m_schede);
    m_annotazioni->impostaModello(new ModelloTabella(dati.DBISAMTableANNOTAZIONI,
                                                     {{"NUMEROMODELLO", "Elenco annotazioni", {}, 0}}, m_annotazioni));
    m_schede->addTab(m_annotazioni, QStringLiteral("Annotazioni"));
    dettaglio->addWidget(m_schede);
    // Both widgets already have the splitter as parent; adding them in this order fixes their
    // indexes, which the stretch factors below rely on. Of 300 spare pixels in height, about 100
    // go to the grid and 200 to the detail.
    divisore->addWidget(m_griglia);
    divisore->addWidget(m_dettaglio);
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 2);
    m_layout->addWidget(divisore, 1);
    Collega(m_schede, &QTabWidget::currentChanged, this, &PaginaDichiarazioni::schedaCambiata);
}

} // namespace vx
