#pragma once
#include "core/ui/PaginaPrincipale.h"

#include <QGroupBox>
#include <QStackedWidget>

namespace vx {

class ModelloTabella;

// "Dettaglio anagrafica": the taxpayers' grid with the quick search above it and the
// person / company detail pages below.
class PaginaSoggetti : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaSoggetti(DatiMainForm& dati, QWidget* parent = nullptr);

    Griglia* cxGridSOGGETTI() const { return m_griglia; }
    QLineEdit* cxTextEditRICERCAVELOCE() const { return m_ricerca; }
    QGroupBox* gruppoDettaglio() const { return m_dettaglio; }
    // Detail pages (tabs hidden): 0 person, 1 company.
    QStackedWidget* cxPageControlDETTAGLIOSOGGETTO() const { return m_pagineDettaglio; }
    QWidget* paginaPersona() const { return m_pagineDettaglio->widget(0); }
    QWidget* paginaSocieta() const { return m_pagineDettaglio->widget(1); }

private:
    QLineEdit* m_ricerca;
    QGroupBox* m_dettaglio;
    QStackedWidget* m_pagineDettaglio;
};

} // namespace vx
