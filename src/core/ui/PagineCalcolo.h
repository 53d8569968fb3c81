#pragma once
#include "core/ui/PaginaPrincipale.h"

namespace vx {

class ModelloTabella;

// "Riepilogo per immobile": the properties with the figures of the last computation. The
// grid gets its data source at the first visit.
class PaginaRiepilogoImmobile : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaRiepilogoImmobile(DatiMainForm& dati, QWidget* parent = nullptr);
    Griglia* cxGridRIEPILOGOIMMOBILE() const { return m_griglia; }
    bool haSorgente() const;
    // Binds the grid to the main window's IMMOBILI.
    void legaSorgente();

private:
    DatiMainForm& m_dati;
};

// "Riepilogo per comune": the rows of RIEPILOGO of the current taxpayer.
class PaginaRiepilogoComune : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaRiepilogoComune(DatiMainForm& dati, QWidget* parent = nullptr);
    Griglia* cxGridRIEPILOGOCOMUNE() const { return m_griglia; }
};

// "Ravvedimento operoso" and "Modello F24": pages whose content the late-payment
// correction and the F24 print add; the taxpayer's name box and an area to fill.
class PaginaContenitore : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaContenitore(Pagina pagina, const QString& nome, int numeroCasella, const QString& titolo, QWidget* parent = nullptr);
    QWidget* area() const { return m_area; }

private:
    QWidget* m_area;
};

} // namespace vx
