#pragma once
#include "core/ui/PaginaPrincipale.h"

#include <QGroupBox>

namespace vx {

// "Unità immobiliari": the current taxpayer's properties with the property detail below.
class PaginaImmobili : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaImmobili(DatiMainForm& dati, QWidget* parent = nullptr);
    Griglia* cxGridDATICATASTALI() const { return m_griglia; }
    QGroupBox* gruppoDettaglio() const { return m_dettaglio; }

private:
    QGroupBox* m_dettaglio;
};

} // namespace vx
