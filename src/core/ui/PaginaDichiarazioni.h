/*
 * Declares the declarations page, where the tab widget both holds the detail grids and is the only
 * record of which detail is being shown.
 */
#pragma once
#include "core/ui/PaginaPrincipale.h"

#include <QGroupBox>
#include <QTabWidget>

namespace vx {

// "Elenco dichiarazioni": the taxpayer's declarations and, for the current one, the detail
// tabs "Dichiarante", "Contitolari", "Immobili" and "Annotazioni".
class PaginaDichiarazioni : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaDichiarazioni(DatiMainForm& dati, QWidget* parent = nullptr);

    Griglia* cxGridDICHIARAZIONI() const { return m_griglia; }
    Griglia* cxGridCONTITOLARI() const { return m_contitolari; }
    Griglia* cxGridQUADROIMMOBILI() const { return m_quadri; }
    Griglia* cxGridANNOTAZIONI() const { return m_annotazioni; }
    QTabWidget* cxPageControlDETTAGLIODICHIARAZIONE() const { return m_schede; }
    QGroupBox* gruppoDettaglio() const { return m_dettaglio; }
    QWidget* paginaDichiarante() const { return m_schede->widget(0); }
    // The tab index is cast as it stands, so the order of the addTab calls in the constructor must
    // match the values of SchedaDichiarazione.
    SchedaDichiarazione scheda() const { return SchedaDichiarazione(m_schede->currentIndex()); }

signals:
    // Carries no index; a receiver asks scheda() for the tab now in front.
    void schedaCambiata();

private:
    Griglia* m_contitolari;
    Griglia* m_quadri;
    Griglia* m_annotazioni;
    QTabWidget* m_schede;
    QGroupBox* m_dettaglio;
};

} // namespace vx
