/*
 * Holds the program-update implementation in use behind a pointer that is never null.
 */
#include "core/AggiornamentoProgramma.h"

namespace vx {

namespace {

class NessunAggiornamentoProgramma : public InterfacciaAggiornamentoProgramma {
public:
    // Cleared because the start-up takes a non-empty cResult as a setup program to run.
    void EseguiAutoUpdate(bool, QString& cResult) override { cResult.clear(); }
};

NessunAggiornamentoProgramma g_nessuno;
InterfacciaAggiornamentoProgramma* g_agg = &g_nessuno;

} // namespace

InterfacciaAggiornamentoProgramma& AggiornamentoProgrammaCorrente()
{
    return *g_agg;
}

void ImpostaAggiornamentoProgramma(InterfacciaAggiornamentoProgramma* agg)
{
    g_agg = agg ? agg : &g_nessuno;
}

} // namespace vx
