/*
 * Builds the properties page: the taxpayer box, a heading with the monthly detail button, and a
 * splitter with the grid over the detail group. The grid reads the properties table of dati
 * through a ModelloTabella, which keeps a reference to it, so dati must outlive the page. The
 * detail group gets an empty layout here and is handed out by gruppoDettaglio().
 */
#include "core/ui/PaginaImmobili.h"

#include "core/DatiMainForm.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

namespace vx {

PaginaImmobili::PaginaImmobili(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::Immobili, QStringLiteral("cxTabSheetIMMOBILI"), parent)
{
    aggiungiCasellaSoggetto(1);
    // Created without a parent: addLayout below gives it to the page's layout. The label and the
    // button take the page as parent themselves.
    auto* intestazione = new QHBoxLayout;
    intestazione->addWidget(new QLabel(QStringLiteral("<b>Elenco immobili</b>"), this));
    intestazione->addStretch();
    m_dettaglioMensile = new QPushButton(QStringLiteral("Dettaglio mensile"), this);
    m_dettaglioMensile->setObjectName(QStringLiteral("cxButtonDETTAGLIO"));
    intestazione->addWidget(m_dettaglioMensile);
    m_layout->addLayout(intestazione);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    m_griglia = new Griglia(QStringLiteral("cxGridDATICATASTALI"), divisore);
    // The first column has no field: its text is computed while the table stands on the row, so it
    // shows the record's position and not a stored number. The other columns name a field and
    // leave the function empty. The last one has width 0 and is sized by its content.
    m_griglia->impostaModello(new ModelloTabella(dati.DBISAMTableIMMOBILI,
                                                 {{"", "#", [](db::Table& t) { return QString::number(t.recNo()); }, 40},
                                                  {"COMUNE", "Comune", {}, 160},
                                                  {"PROVINCIA", "Prov.", {}, 45},
                                                  {"CATASTO", "Catasto", {}, 60},
                                                  {"SEZIONE", "Sez.", {}, 45},
                                                  {"FOGLIO", "Foglio", {}, 60},
                                                  {"MAPPALE", "Mappale", {}, 70},
                                                  {"SUB", "Sub.", {}, 45},
                                                  {"CATEGORIA", "Categoria", {}, 70},
                                                  {"RENDITA", "Rendita", {}, 90},
                                                  {"VALORE", "Valore", {}, 100},
                                                  {"PROVENIENZATESTO", "Quote di possesso", {}, 200},
                                                  {"UTILIZZOTESTO", "Periodi di utilizzo", {}, 0}},
                                                 m_griglia));
    m_dettaglio = new QGroupBox(QStringLiteral("Dettaglio unità immobiliare"), divisore);
    m_dettaglio->setObjectName(QStringLiteral("dxLayoutControlIMMOBILIGroupDETTAGLIO"));
    new QVBoxLayout(m_dettaglio);
    divisore->addWidget(m_griglia);
    divisore->addWidget(m_dettaglio);
    // The factors go by splitter index, grid 0 and detail 1, as added above. Of 500 spare pixels
    // in height, about 300 go to the grid and 200 to the detail.
    divisore->setStretchFactor(0, 3);
    divisore->setStretchFactor(1, 2);
    m_layout->addWidget(divisore, 1);
}

} // namespace vx
