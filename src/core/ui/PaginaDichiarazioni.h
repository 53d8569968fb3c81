#pragma once
#include "core/ui/PaginaPrincipale.h"

#include <QGroupBox>
#include <QTabWidget>

namespace vx {

namespace db {
class Table;
}

// "Elenco dichiarazioni": the taxpayer's declarations and, for the current one, the detail
// tabs "Dichiarante", "Contitolari", "Immobili" and "Annotazioni". The tabs but the first
// show their list beside a detail group, visible only while the list has a current row.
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
    // The detail group of a tab (the declarant's editors for "Dichiarante").
    QGroupBox* gruppoDettaglioScheda(SchedaDichiarazione s) const { return m_gruppi[int(s)]; }
    SchedaDichiarazione scheda() const { return SchedaDichiarazione(m_schede->currentIndex()); }
    // Shows the detail group of each tab only while its table has a current row.
    void aggiornaDettagli();

signals:
    // Carries no index; a receiver asks scheda() for the tab now in front.
    void schedaCambiata();

private:
    DatiMainForm& m_dati;
    Griglia* m_contitolari;
    Griglia* m_quadri;
    Griglia* m_annotazioni;
    QTabWidget* m_schede;
    QGroupBox* m_dettaglio;
    QGroupBox* m_gruppi[4] = {};
};

// Texts of the declarations page's grids.
// The description, followed by " (STAMPATA IN DATA dd/MM/yyyy)" when DATA is set.
QString TestoDichiarazione(db::Table& dichiarazioni);
QString TestoContitolare(db::Table& contitolari); // Trim(COGNOME-RAGSOC + " " + NOME)
QString TestoAnnotazione(db::Table& annotazioni); // Trim("Modello num. " + NUMEROMODELLO)

} // namespace vx
