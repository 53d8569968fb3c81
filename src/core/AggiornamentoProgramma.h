#pragma once
#include <QString>

namespace vx {

// The program update check and download. lAuto: unattended check at start-up. On return
// cResult names the downloaded setup program to start, or is empty.
class InterfacciaAggiornamentoProgramma {
public:
    virtual ~InterfacciaAggiornamentoProgramma() = default;
    virtual void EseguiAutoUpdate(bool lAuto, QString& cResult) = 0;
};

// The implementation in use; until one is set, a check that finds nothing.
InterfacciaAggiornamentoProgramma& AggiornamentoProgrammaCorrente();
// Sets the implementation in use (not owned); nullptr goes back to the empty one.
void ImpostaAggiornamentoProgramma(InterfacciaAggiornamentoProgramma* agg);

} // namespace vx
