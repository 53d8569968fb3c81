/*
 * A single stateless instance, built at the first call, serves callers as a null object.
 */
#include "core/Calcolo.h"

namespace vx {

namespace {

class Vuoto : public InterfacciaCalcolo {
public:
    QString CalcolaIMU2021(bool) override { return {}; }
};

} // namespace

InterfacciaCalcolo& CalcoloVuoto()
{
    static Vuoto vuoto;
    return vuoto;
}

} // namespace vx
