#pragma once
#include "core/ProgressBar.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>

namespace vx {

// The progress window "Informazioni" (tool window, on top, centred on the screen).
class TProgressBarForm : public QDialog, public InterfacciaProgressBar {
    Q_OBJECT
public:
    explicit TProgressBarForm(QWidget* parent = nullptr);

    QLabel* cxLabelTITOLO;
    QLabel* cxLabelWORK;
    QLabel* cxLabelSTEP;
    QProgressBar* cxProgressBar1;

    // InterfacciaProgressBar
    void Mostra(const QString& titolo) override;
    void Nascondi() override;
    void ImpostaLavoro(const QString& testo) override;
    void MostraPasso(int nStep, int nSteps) override;

    // Shows "Riga " + nStep + " di " + nSteps when nStep <= nSteps and increments nStep.
    void AggiornacxLabelSTEP(int& nStep, int nSteps);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace vx
