#include "core/Calcolo.h"

namespace vx {

namespace {

class CalcoloVuoto : public InterfacciaCalcolo {
public:
    QString CalcolaIMU2021(bool) override { return {}; }
};

CalcoloVuoto g_vuoto;
InterfacciaCalcolo* g_calcolo = &g_vuoto;

} // namespace

InterfacciaCalcolo& CalcoloCorrente()
{
    return *g_calcolo;
}

void ImpostaCalcolo(InterfacciaCalcolo* calcolo)
{
    g_calcolo = calcolo ? calcolo : &g_vuoto;
}

CalcoloImpostato::CalcoloImpostato(InterfacciaCalcolo& calcolo) : m_precedente(&CalcoloCorrente())
{
    ImpostaCalcolo(&calcolo);
}

CalcoloImpostato::~CalcoloImpostato()
{
    ImpostaCalcolo(m_precedente == &g_vuoto ? nullptr : m_precedente);
}

} // namespace vx
