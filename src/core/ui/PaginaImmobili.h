#pragma once
#include "core/ui/PaginaPrincipale.h"

#include <QGroupBox>

class QPushButton;

namespace vx {

// "Unità immobiliari": the current taxpayer's properties with the property detail below.
class PaginaImmobili : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaImmobili(DatiMainForm& dati, QWidget* parent = nullptr);
    Griglia* cxGridDATICATASTALI() const { return m_griglia; }
    QGroupBox* gruppoDettaglio() const { return m_dettaglio; }
    // "Dettaglio mensile": the monthly parameters of the current property.
    QPushButton* cxButtonDETTAGLIO() const { return m_dettaglioMensile; }

private:
    QGroupBox* m_dettaglio;
    QPushButton* m_dettaglioMensile;
};

} // namespace vx
