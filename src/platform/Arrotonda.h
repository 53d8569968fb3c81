#pragma once

namespace vx {

// Rounds to nDecimali decimals, halves away from zero, absorbing the binary
// representation error with four extra decimals (2.675 -> 2.68).
double ArrotondaDecimali(double valore, int nDecimali);

} // namespace vx
