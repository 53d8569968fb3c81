#pragma once
#include <QString>

namespace vx {

// The small progress window shown by long operations ("Informazioni").
class InterfacciaProgressBar {
public:
    virtual ~InterfacciaProgressBar() = default;
    // Shows the window with both labels cleared and the bar at 0; titolo in its title label.
    virtual void Mostra(const QString& titolo) = 0;
    virtual void Nascondi() = 0;
    // The text of the work label.
    virtual void ImpostaLavoro(const QString& testo) = 0;
    // Shows "Riga " + nStep + " di " + nSteps, bar maximum nSteps at position nStep, and
    // repaints the window.
    virtual void MostraPasso(int nStep, int nSteps) = 0;
    // Long runs that can be stopped show the "Annulla" button (off again at each Mostra).
    virtual void ConsentiAnnulla(bool /*consenti*/) {}
    // True once the user pressed "Annulla" since the window was shown; lets the window
    // take the click first. Runs ask it between their steps.
    virtual bool Annullato() { return false; }
};

// The window in use; until one is set, one that shows nothing.
InterfacciaProgressBar& ProgressBarCorrente();
void ImpostaProgressBar(InterfacciaProgressBar* progresso);

// When nStep <= nSteps: shows the step in the window in use and increments nStep;
// otherwise does nothing.
void AggiornacxLabelSTEP(int& nStep, int nSteps);

} // namespace vx
