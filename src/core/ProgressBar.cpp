/*
 * Keeps the one progress window in use behind a pointer that is never null: a silent object stands
 * in until one is set, and again after null is passed. The pointer doesn't own the window, so
 * callers keep it alive.
 */
#include "core/ProgressBar.h"

namespace vx {

namespace {

class ProgressBarAssente : public InterfacciaProgressBar {
public:
    void Mostra(const QString&) override {}
    void Nascondi() override {}
    void ImpostaLavoro(const QString&) override {}
    void MostraPasso(int, int) override {}
};

ProgressBarAssente g_assente;
InterfacciaProgressBar* g_progresso = &g_assente;

} // namespace

InterfacciaProgressBar& ProgressBarCorrente()
{
    return *g_progresso;
}

void ImpostaProgressBar(InterfacciaProgressBar* progresso)
{
    g_progresso = progresso ? progresso : &g_assente;
}

void AggiornacxLabelSTEP(int& nStep, int nSteps)
{
    if (nStep > nSteps)
        return;
    ProgressBarCorrente().MostraPasso(nStep, nSteps);
    ++nStep;
}

} // namespace vx
