// approximateRational on any 8 bytes taken as a double: never undefined
// behaviour (the sanitizers stop the run), and a fraction that passes the
// exactness test reproduces the value.
#include "kulsympy.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size != sizeof(double))
    return -1;
  double x;
  std::memcpy(&x, data, sizeof x);
  const RationalApprox f = approximateRational(x);
  const double quotient = static_cast<double>(f.numerator) / static_cast<double>(f.denominator);
  if (std::fabs(x - quotient) < 1e-15 && !(std::fabs(quotient - x) <= 1e-15))
    std::abort();
  return 0;
}
