/*
 * Holds the one clock in use for the whole program: an atomic pointer, null for the system clock,
 * that scope objects swap and put back.
 */
#include "platform/Orologio.h"

#include <atomic>

namespace vx {

namespace {
OrologioDiSistema g_sistema;
std::atomic<Orologio*> g_corrente{nullptr};
} // namespace

Orologio& OrologioCorrente()
{
    Orologio* o = g_corrente.load();
    return o ? *o : g_sistema;
}

void ImpostaOrologio(Orologio* orologio) { g_corrente.store(orologio); }

OrologioImpostato::OrologioImpostato(Orologio& orologio) : m_precedente(g_corrente.exchange(&orologio)) {}

OrologioImpostato::~OrologioImpostato() { g_corrente.store(m_precedente); }

} // namespace vx
