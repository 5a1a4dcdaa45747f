// Continued-fraction approximation of a double by a fraction of two 64-bit
// integers. IEEE binary64, round to nearest; infinities and NaN flow through
// the arithmetic as values and are tested before any conversion to integer.
#include "kulsympy.h"

#include <cmath>

constinit int32_t continuedFractionTerms[20]{};

namespace {

constexpr int maxTerms = 20;
constexpr double boundLimit = 1e-15;

} // namespace

int32_t doubleToInt32(double v) {
  // Truncation lies in range exactly when v does in the open interval; NaN
  // fails both comparisons.
  if (!(v > -2147483649.0 && v < 2147483648.0))
    return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Each term waits on a division and a floor; SSE4.1 makes the floor one
// instruction (roundsd) where the processor has it, with the same result.
// (clang 14 does not resolve cloned functions of hidden visibility.)
#if defined(__x86_64__) && !defined(__clang__)
#define KULSYMPY_CLONED_FOR_SSE41 __attribute__((target_clones("sse4.1", "default")))
#else
#define KULSYMPY_CLONED_FOR_SSE41
#endif

KULSYMPY_CLONED_FOR_SSE41 RationalApprox approximateRational(double x) {
  int32_t *a = continuedFractionTerms;
  a[0] = doubleToInt32(std::floor(x));
  double r = x - static_cast<double>(a[0]);
  double bound = 1.0;
  int n = 1;
  for (;;) {
    r = 1.0 / r;
    const double f = std::floor(r);
    a[n] = doubleToInt32(f);
    r = r - f;
    bound = bound / (f * f);
    ++n;
    if (n == maxTerms || !(bound > boundLimit))
      break;
  }

  if (n == 2)
    return {a[0], 1};
  // The recurrence keeps 32-bit numerators: each new one is the low 32 bits
  // of the exact value, formed in 64 bits so that nothing overflows.
  int32_t num = a[n - 2];
  int32_t den = 1;
  for (int i = n - 3; i >= 1; --i) {
    const int64_t next = int64_t{a[i]} * num + den;
    den = num;
    num = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(next)));
  }
  return {int64_t{a[0]} * num + den, num};
}
