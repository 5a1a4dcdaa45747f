// The continued-fraction expansion: terms stored and the convergent returned.
#include "kulsympy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The value doubleToInt32 gives for whatever does not fit. It also appears as the closing term
// where an expansion ends, as in {0, 1, 3, M} for 0.75.
constexpr int32_t M = INT32_MIN;
constexpr double inf = std::numeric_limits<double>::infinity();

// An empty terms list means that the stored terms are not checked for that row. The fraction has
// 64-bit fields because some numerators do not fit in 32 bits.
struct Expansion {
  const char *label;
  double x;
  std::vector<int32_t> terms;
  int64_t numerator;
  int64_t denominator;
};

// Builds head, then value repeated times over, then tail: repeated({1}, 2, 19) is a 1 followed by
// nineteen 2s, which fills all 20 entries.
std::vector<int32_t> repeated(std::vector<int32_t> head, int32_t value, size_t times,
                              std::vector<int32_t> tail = {}) {
  head.insert(head.end(), times, value);
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Terms are floors: -0.75 gives -1 with 0.25 left over, then 1 / 0.25 = 4, and -1 + 1/4 = -3/4. A
// stored term need not enter the fraction: 3.14159 stores 920323 but returns the convergent before
// it, and the twentieth term of sqrt 2 is left out too. The denominator wraps at 32 bits:
// 3146804709 - 4294967296 = -1148162587. The numerator does not, as -4294967296 for 2^52 shows.
const std::vector<Expansion> expansions = {
    {"0.75", 0.75, {0, 1, 3, M}, 3, 4},
    {"0.1", 0.1, {0, 10, M}, 1, 10},
    {"0.1 + 0.2", 0.1 + 0.2, {0, 3, 3, M}, 3, 10},
    {"-0.75", -0.75, {-1, 4, M}, -3, 4},
    {"-2.5", -2.5, {-3, 2, M}, -5, 2},
    {"355/113", 355.0 / 113.0, {3, 7, 16, M}, 355, 113},
    {"3.14159", 3.14159, {3, 7, 15, 1, 25, 1, 7, 4, 920323}, 314159, 100000},
    {"3.0", 3.0, {3, M}, 3, 1},
    {"0.0", 0.0, {0, M}, 0, 1},
    {"-0.0", -0.0, {0, M}, 0, 1},
    {"1e-20", 1e-20, {0, M}, 0, 1},
    {"0.9999999999999999", 0.9999999999999999, {0, 1, M}, 1, 1},
    {"2147483647", 2147483647.0, {2147483647, M}, 2147483647, 1},
    {"-2147483648", -2147483648.0, {M, M}, -2147483648LL, 1},
    {"2147483648", 2147483648.0, {M, 0, M, M}, -4294967296LL, 1},
    {"1e10", 1e10, {M, 0, M, M}, -4294967296LL, 1},
    {"2^52", 4503599627370496.0, {M, 0, M, M}, -4294967296LL, 1},
    {"-2147483649", -2147483649.0, {M, -1, M}, 2147483649LL, -1},
    {"1e300", 1e300, {M, 0, M}, 1, 0},
    {"+inf", inf, {M, 0, M}, 1, 0},
    {"-inf", -inf, {M, 0, M}, 1, 0},
    {"NaN", std::nan(""), {M, M}, M, 1},
    {"sqrt 2", 1.4142135623730951, repeated({1}, 2, 19), 9369319, 6625109},
    {"4181/6765", 4181.0 / 6765.0, repeated({0}, 1, 17, {2, 1029538218}), 4181, 6765},
    {"6765/10946", 6765.0 / 10946.0, repeated({0}, 1, 19), 2584, 4181},
    {"1/30000000", 1.0 / 30000000.0, {0, 30000000, M}, 1, 30000000},
    {"1/40000000", 1.0 / 40000000.0, {0, 40000000}, 0, 1},
    {"wrapped denominator",
     0.0009425201988281376,
     {0, 1060, 1, 66, 1, 1, 1, 10, 3, 2, 1, 1, 1, 1, 3, 1, 2, 1, 1, 17},
     2965927,
     -1148162587},
    {"just above pi", std::nextafter(3.141592653589793, 4.0), {}, 6174516213LL, 1965409553},
};

TEST(ApproximateRational, StoresTheTermsAndReturnsTheConvergent) {
  for (const Expansion &row : expansions) {
    SCOPED_TRACE(row.label);
    const RationalApprox result = approximateRational(row.x);
    EXPECT_EQ(result.numerator, row.numerator);
    EXPECT_EQ(result.denominator, row.denominator);
    // Compares as many entries as the row lists. The array is shared between calls, so the entries
    // after them may be left over from an earlier expansion.
    if (!row.terms.empty()) {
      std::vector<int32_t> stored(continuedFractionTerms,
                                  continuedFractionTerms + row.terms.size());
      EXPECT_EQ(stored, row.terms);
    }
  }
}

// The long expansion runs before and after the short one. All three share the term array, so a
// result that read old entries would differ from the expected 3/4.
TEST(ApproximateRational, AShortExpansionReadsNothingALongOneLeftBehind) {
  const RationalApprox first = approximateRational(1.4142135623730951);
  const RationalApprox second = approximateRational(0.75);
  const RationalApprox again = approximateRational(1.4142135623730951);
  EXPECT_EQ(second.numerator, 3);
  EXPECT_EQ(second.denominator, 4);
  EXPECT_EQ(first.numerator, again.numerator);
  EXPECT_EQ(first.denominator, again.denominator);
  // The short expansion wrote four entries and left the rest as they were.
  EXPECT_EQ(continuedFractionTerms[19], 2);
}

TEST(DoubleToInt32, TruncatesAndMapsEverythingOutOfRangeToTheMinimum) {
  struct Case {
    double v;
    int32_t expected;
  };
  // The fraction is cut off toward zero before the range counts, so 2147483647.9 still fits and
  // gives 2147483647, while 2147483648.0 does not.
  const Case cases[] = {{2.7, 2},
                        {-2.7, -2},
                        {0.9, 0},
                        {-0.0, 0},
                        {2147483647.9, 2147483647},
                        {-2147483647.5, -2147483647},
                        {2147483648.0, M},
                        {-2147483649.0, M},
                        {inf, M},
                        {-inf, M},
                        {std::nan(""), M},
                        {1e300, M}};
  for (const Case &c : cases)
    EXPECT_EQ(doubleToInt32(c.v), c.expected) << c.v;
}

} // namespace

namespace {

// Most of these quotients are not exact doubles, so the expansion has to recover p and q from a
// rounded value.
TEST(ApproximateRational, GivesBackEverySmallFractionExactly) {
  // Every p/q in lowest terms with |p| and q up to 2000.
  int checked = 0;
  for (int64_t q = 1; q <= 2000; ++q) {
    for (int64_t p = -2000; p <= 2000; ++p) {
      // std::gcd works on absolute values, so negative p need no special case. gcd(0, q) is q, so
      // zero is tested once, as 0/1.
      if (std::gcd(p, q) != 1)
        continue;
      const double x = static_cast<double>(p) / static_cast<double>(q);
      const RationalApprox f = approximateRational(x);
      ASSERT_EQ(f.numerator, p) << p << "/" << q;
      ASSERT_EQ(f.denominator, q) << p << "/" << q;
      ++checked;
    }
  }
  // Guards against a loop that skips its work: about 61 percent of the roughly 8 million pairs are
  // in lowest terms, which is well above this bound.
  EXPECT_GT(checked, 4000000);
}

} // namespace

namespace {

// The plain variant runs only on a processor without SSE4.1, so it is called
// here directly and must agree with the SSE4.1 one (which the tests above
// check against the exact fractions) in the result and in every stored term.
#if defined(__x86_64__)
struct Outcome {
  // Holds a copy of the terms, because the second variant writes over the same global array.
  RationalApprox result;
  std::array<int32_t, 20> terms;
};

Outcome expandedBy(RationalApprox (*variant)(double), double x) {
  // A fill no expansion writes, so that a term written by one variant only shows.
  std::fill(std::begin(continuedFractionTerms), std::end(continuedFractionTerms), 0x5a5a5a5a);
  // The variant runs while the fraction is stored, and its terms are copied afterwards; copying
  // first would give nothing but the fill.
  Outcome outcome{variant(x), {}};
  std::copy(std::begin(continuedFractionTerms), std::end(continuedFractionTerms),
            outcome.terms.begin());
  return outcome;
}

::testing::AssertionResult variantsAgree(double x) {
  const Outcome plain = expandedBy(approximateRationalPlain, x);
  const Outcome sse41 = expandedBy(approximateRationalSse41, x);
  // All 20 entries are compared, fill included, so a variant that stores one term more than the
  // other fails even when both fractions agree.
  if (plain.result.numerator == sse41.result.numerator &&
      plain.result.denominator == sse41.result.denominator && plain.terms == sse41.terms)
    return ::testing::AssertionSuccess();
  // Hexadecimal output shows a finite x exactly, so a failing value can be typed back in without
  // rounding.
  return ::testing::AssertionFailure() << std::hexfloat << x << ": plain " << plain.result.numerator
                                       << "/" << plain.result.denominator << ", SSE4.1 "
                                       << sse41.result.numerator << "/" << sse41.result.denominator;
}

class ApproximateRationalVariants : public ::testing::Test {
protected:
  void SetUp() override {
    // Without this check the SSE4.1 variant would stop the program with an illegal instruction. A
    // skip in SetUp keeps the test body from running.
    if (!__builtin_cpu_supports("sse4.1"))
      GTEST_SKIP() << "this processor has no SSE4.1";
  }
};

TEST_F(ApproximateRationalVariants, AgreeOnEverySmallFraction) {
  for (int64_t q = 1; q <= 2000; ++q) {
    for (int64_t p = -2000; p <= 2000; ++p) {
      if (std::gcd(p, q) != 1)
        continue;
      const double x = static_cast<double>(p) / static_cast<double>(q);
      ASSERT_TRUE(variantsAgree(x)) << p << "/" << q;
    }
  }
}

TEST_F(ApproximateRationalVariants, AgreeOnRandomBitPatternsAndRandomValues) {
  // Bit patterns reach NaNs, infinities, subnormals and huge values, which
  // end after a term or two; values near 1 give the long expansions.
  std::mt19937_64 random(20260101);
  std::uniform_real_distribution<double> nearOne(-4.0, 4.0);
  for (int i = 0; i < 1000000; ++i) {
    // All 64 random bits are taken as a double, so the exponents are spread over the whole range.
    ASSERT_TRUE(variantsAgree(std::bit_cast<double>(random())));
    ASSERT_TRUE(variantsAgree(nearOne(random)));
  }
}
#endif

} // namespace
