#pragma once
#include "core/ProgressBar.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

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
    QPushButton* cxButtonANNULLA;

    // InterfacciaProgressBar
    void Mostra(const QString& titolo) override;
    void Nascondi() override;
    void ImpostaLavoro(const QString& testo) override;
    void MostraPasso(int nStep, int nSteps) override;
    void ConsentiAnnulla(bool consenti) override;
    bool Annullato() override;

    // Shows "Riga " + nStep + " di " + nSteps when nStep <= nSteps and increments nStep.
    void AggiornacxLabelSTEP(int& nStep, int nSteps);

protected:
    void showEvent(QShowEvent* e) override;
    // Esc or closing the window asks to stop a run that can be stopped, and never closes it.
    void reject() override;

private:
    bool m_annullato = false;
};

} // namespace vx
