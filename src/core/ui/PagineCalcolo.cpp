/*
 * Builds the summary pages and a generic page with an empty area. The summary by property is made
 * in two steps: the constructor creates a grid without a model, and legaSorgente attaches the
 * properties table later. The summary by town attaches its table at once. The models refer to
 * tables of dati, so dati must outlive these pages.
 */
#include "core/ui/PagineCalcolo.h"

#include "core/DatiMainForm.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"

#include <QLabel>

namespace vx {

// Keeps dati because the model is built only in legaSorgente. Until then the grid exists, so
// grigliaPrincipale() is not null, but it has no rows or columns.
PaginaRiepilogoImmobile::PaginaRiepilogoImmobile(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::RiepilogoImmobile, QStringLiteral("cxTabSheetRIEPILOGOIMMOBILE"), parent), m_dati(dati)
{
    aggiungiCasellaSoggetto(2);
    m_layout->addWidget(new QLabel(QStringLiteral("<b>Riepilogo per immobile</b>"), this));
    m_griglia = new Griglia(QStringLiteral("cxGridRIEPILOGOIMMOBILE"), this);
    m_layout->addWidget(m_griglia, 1);
}

// The grid's model is itself the mark of a bound source; no separate flag has to be kept in step.
bool PaginaRiepilogoImmobile::haSorgente() const
{
    return m_griglia->modello() != nullptr;
}

// Can be called again at no cost: the first call attaches the model, and later ones return at the
// check. Without the check each call would create one more model, with the grid as parent,
// observing the same table.
void PaginaRiepilogoImmobile::legaSorgente()
{
    if (haSorgente())
        return;
    // This is the same table that the properties page shows, with other columns. Both models
    // therefore depend on one cursor, order and filter.
    m_griglia->impostaModello(new ModelloTabella(m_dati.DBISAMTableIMMOBILI,
                                                 {{"COMUNE", "Comune", {}, 150},
                                                  {"CATASTO", "Catasto", {}, 60},
                                                  {"FOGLIO", "Foglio", {}, 60},
                                                  {"MAPPALE", "Mappale", {}, 70},
                                                  {"SUB", "Sub.", {}, 45},
                                                  {"CATEGORIA", "Cat.", {}, 50},
                                                  {"TIPO", "Tipologia di utilizzo", {}, 220},
                                                  {"VALORE", "Valore", {}, 100},
                                                  {"QUOTA", "Quota (%)", {}, 70},
                                                  {"ALIQUOTA", "Aliquota", {}, 70},
                                                  {"IMPONIBILE", "Imponibile", {}, 100},
                                                  {"DETRAZIONIUTILIZZATE", "Detrazioni", {}, 90},
                                                  {"IMPOSTA1", "Acconto", {}, 90},
                                                  {"IMPOSTA2", "Saldo", {}, 90},
                                                  {"IMPOSTA", "Totale", {}, 0}},
                                                 m_griglia));
}

// The model is attached before the grid enters the layout, so haSorgente has no counterpart here.
PaginaRiepilogoComune::PaginaRiepilogoComune(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::RiepilogoComune, QStringLiteral("cxTabSheetRIEPILOGOCOMUNE"), parent)
{
    aggiungiCasellaSoggetto(3);
    m_layout->addWidget(new QLabel(QStringLiteral("<b>Riepilogo per comune</b>"), this));
    m_griglia = new Griglia(QStringLiteral("cxGridRIEPILOGOCOMUNE"), this);
    m_griglia->impostaModello(new ModelloTabella(dati.DBISAMTableRIEPILOGO,
                                                 {{"COMUNE", "Comune", {}, 200},
                                                  {"TOTALE1", "Acconto", {}, 110},
                                                  {"TOTALE2", "Saldo", {}, 110},
                                                  {"TOTALE", "Totale", {}, 110},
                                                  {"TOTALE-COMUNE", "di cui al comune", {}, 120},
                                                  {"TOTALE-STATO", "di cui allo Stato", {}, 0}},
                                                 m_griglia));
    m_layout->addWidget(m_griglia, 1);
}

// For a page whose content is put in from outside: it makes the taxpayer box, the title and an
// area that takes the remaining height. m_griglia is not set, so grigliaPrincipale() returns null
// unless it is assigned or overridden.
PaginaContenitore::PaginaContenitore(Pagina pagina, const QString& nome, int numeroCasella, const QString& titolo, QWidget* parent)
    : PaginaPrincipale(pagina, nome, parent)
{
    aggiungiCasellaSoggetto(numeroCasella);
    // The title is placed inside rich text, so characters such as < and & in it are read as
    // markup.
    m_layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(titolo), this));
    m_area = new QWidget(this);
    // The area's name derives from the page's: a page named "cxTabSheetX" gets "cxTabSheetXArea".
    m_area->setObjectName(nome + QStringLiteral("Area"));
    // The layout installs itself on the area, so content is added through m_area->layout().
    new QVBoxLayout(m_area);
    m_layout->addWidget(m_area, 1);
}

} // namespace vx
