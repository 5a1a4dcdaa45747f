// Continued-fraction approximation of a double by a fraction of two 64-bit
// integers. IEEE binary64, round to nearest; infinities and NaN flow through
// the arithmetic as values and are tested before any conversion to integer.
#include "kulsympy.h"

#include <cmath>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

constinit int32_t continuedFractionTerms[20]{};

int32_t doubleToInt32(double v) {
  // Truncation lies in range exactly when v does in the open interval; NaN
  // fails both comparisons.
  if (!(v > -2147483649.0 && v < 2147483648.0))
    return INT32_MIN;
  return static_cast<int32_t>(v);
}

namespace {

constexpr int maxTerms = 20;
constexpr double boundLimit = 1e-15;

// The expansion and its convergent, inlined into both variants below.
[[gnu::always_inline]] inline RationalApprox expand(double x) {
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

// Chooses the variant on the first call, so that loading runs no code.
RationalApprox chooseOnFirstCall(double x);
using Expansion = RationalApprox (*)(double);
constinit Expansion expansion = chooseOnFirstCall;

RationalApprox chooseOnFirstCall(double x) {
  expansion = approximateRationalPlain;
#if defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_SSE4_1) != 0)
    expansion = approximateRationalSse41;
#endif
  return expansion(x);
}

} // namespace

// Each term waits on a division and a floor; with SSE4.1 the floor is one
// instruction (roundsd) and gives the same result.
#if defined(__x86_64__)
[[gnu::target("sse4.1")]] RationalApprox approximateRationalSse41(double x) { return expand(x); }
#endif
RationalApprox approximateRationalPlain(double x) { return expand(x); }

RationalApprox approximateRational(double x) { return expansion(x); }
