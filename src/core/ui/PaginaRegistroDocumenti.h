#pragma once
#include "core/ui/PaginaPrincipale.h"

#include <QGroupBox>
#include <QLabel>

namespace vx {

// "Registro documenti": the taxpayer's registered documents with the legend of the states,
// or, while the register is off, the notice that tells how to turn it on.
class PaginaRegistroDocumenti : public PaginaPrincipale {
    Q_OBJECT
public:
    PaginaRegistroDocumenti(DatiMainForm& dati, QWidget* parent = nullptr);
    Griglia* cxGridREGISTRODOCUMENTI() const { return m_griglia; }
    QWidget* legenda() const { return m_legenda; }
    QGroupBox* avvisoRegistroDisattivato() const { return m_avviso; }
    // Shows the grid and the legend (register on) or the notice (off).
    void impostaRegistroAttivo(bool attivo);
    // Double click on a row: its file opened through the document opener when it is an
    // existing regular file (never a program); otherwise nothing.
    void cxGridREGISTRODOCUMENTIDBTableView1DblClick();
    // Entering the page: the grids' empty-list text without the Appendi hint; leaving it:
    // the text with the hint again.
    void cxTabSheetREGDOCEnter();
    void cxTabSheetREGDOCExit();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    DatiMainForm& m_dati;
    QWidget* m_legenda;
    QGroupBox* m_avviso;
};

// Text of the notice shown while the register is off.
QString TestoRegistroDisattivato();

} // namespace vx
