// One double to a SymPy number, checked on what SymPy holds.
#include "support/harness.hpp"

#include <cmath>
#include <limits>

namespace {

// Calls numberToSympy directly inside a command frame, without the command around it, and compares
// srepr text with a SymPy expression's. Besides the values, the tests cover its contract on
// failure, which is a null result with the Python error left pending, and the argument counts of
// the calls it makes. Fault positions come from a run without a fault, so the call sequence for a
// given double must be repeatable.
constexpr double inf = std::numeric_limits<double>::infinity();

class NumberToSympy : public ::testing::Test {
protected:
  void SetUp() override { harness::openContext(); }

  // srepr of numberToSympy(x), made inside a command frame.
  static std::string converted(double x) {
    // Declared outside the lambda because the frame's body returns nothing; a null result becomes
    // text naming the error, so a mismatch shows its cause.
    std::string text;
    kul::CallResult r = kul::runCommand(1, [&](HostArray **) {
      PyObject *o = numberToSympy(x);
      text = o ? kulpy::srepr(o) : "<null: " + kulpy::takeError() + ">";
      py_dec_ref(o);
    });
    EXPECT_FALSE(r.error);
    return text;
  }
};

TEST_F(NumberToSympy, GivesConstantsExactNumbersAndFloats) {
  struct Row {
    double x;
    const char *expected; // a SymPy expression
  };
  // Neighbouring rows straddle the boundaries. The double just below pi is no longer sympy.pi but
  // a fraction, and 5e-16 rounds to 0 while 1e-15 stays a Float. 0.1 + 0.2 is 0.30000000000000004
  // yet gives 3/10, so fractions are matched within a tolerance. 4181/6765 and 6765/10946 are
  // successive Fibonacci ratios, whose continued fractions grow by one term each time; the first
  // is still found, the second becomes a Float.
  const Row rows[] = {
      {3.141592653589793, "sympy.pi"},
      {3.1415926535897927, "sympy.Rational(80143857, 25510582)"},
      {3.14159, "sympy.Rational(314159, 100000)"},
      {2.718281828459045, "sympy.E"},
      {2.7182818284590446, "sympy.Float(2.7182818284590446)"},
      {inf, "sympy.oo"},
      {-inf, "-sympy.oo"},
      {std::nan(""), "sympy.Float(float('nan'))"},
      {0.75, "sympy.Rational(3, 4)"},
      {0.1 + 0.2, "sympy.Rational(3, 10)"},
      {-2.5, "sympy.Rational(-5, 2)"},
      {3.0, "sympy.Integer(3)"},
      {3.0000000000000004, "sympy.Integer(3)"},
      {2.9999999999999996, "sympy.Integer(3)"},
      {0.0, "sympy.Integer(0)"},
      {-0.0, "sympy.Integer(0)"},
      {5e-16, "sympy.Integer(0)"},
      {-5e-16, "sympy.Integer(0)"},
      {1e-300, "sympy.Integer(0)"},
      {1e-15, "sympy.Float(1e-15)"},
      {-1e-15, "sympy.Float(-1e-15)"},
      {2147483647.0, "sympy.Integer(2147483647)"},
      {-2147483648.0, "sympy.Integer(-2147483648)"},
      {2147483648.0, "sympy.Float(2147483648.0)"},
      {1e10, "sympy.Float(1e10)"},
      {-2147483649.0, "sympy.Rational(2147483649, -1)"},
      {1.4142135623730951, "sympy.Float(1.4142135623730951)"},
      {4181.0 / 6765.0, "sympy.Rational(4181, 6765)"},
      {6765.0 / 10946.0, "sympy.Float(6765/10946)"},
      {1.0 / 30000000.0, "sympy.Rational(1, 30000000)"},
      {1.0 / 40000000.0, "sympy.Float(2.5e-08)"},
      {1234567.89, "sympy.Rational(123456789, 100)"},
      {0.0009425201988281376, "sympy.Float(0.0009425201988281376)"},
  };
  // srepr tells Integer(3) from Float(3.0), which a numeric comparison could take as equal.
  for (const Row &row : rows)
    EXPECT_EQ(converted(row.x), harness::sreprOf(row.expected)) << row.x;
}

TEST_F(NumberToSympy, LeaksNothingOnAnyPath) {
  harness::expectNoGrowth([] {
    for (double x : {3.141592653589793, 2.718281828459045, inf, -inf, 0.75, 3.0, 0.5, 0.1, 1.5e300})
      converted(x);
  });
}

TEST_F(NumberToSympy, AFailedIntermediateCallReturnsNullWithTheErrorPendingAndHoldsNothing) {
  // For each path, fail each of its calls in turn.
  for (double x : {-inf, 0.75, 3.0, 1.4142135623730951}) {
    kulpy::resetCounters();
    converted(x);
    const uint64_t calls = kulpy::failableCalls();
    const std::vector<int64_t> before = harness::sharedReferenceCounts();
    for (uint64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE(testing::Message() << x << " failing call " << n);
      kul::CallResult r = kul::runCommand(1, [&](HostArray **) {
        // Armed directly around the call, so that n counts only the calls numberToSympy makes.
        kulpy::failAt(n);
        PyObject *o = numberToSympy(x);
        kulpy::disarmFault();
        EXPECT_EQ(o, nullptr);
        // Taking the error also clears it, so it does not carry over into the next round.
        EXPECT_EQ(kulpy::takeError(), "MemoryError");
      });
      EXPECT_FALSE(r.error);
      // Compared after every fault, so a lost reference is traced to one value and one call.
      EXPECT_EQ(harness::sharedReferenceCounts(), before);
    }
  }
}

} // namespace

namespace {

TEST_F(NumberToSympy, SmallFractionsBecomeExactlyTheirRational) {
  // A sample of the small fractions; the exhaustive check of the continued
  // fraction itself needs no Python.
  for (int64_t q = 1; q <= 2000; q += 37) {
    // The steps of 37 and 53 give 55 denominators and 76 numerators, 4180 fractions in all. They
    // need not be in lowest terms: -2000/38 has to come out as -1000/19, the form SymPy reduces
    // the expected value to.
    for (int64_t p = -2000; p <= 2000; p += 53) {
      const double x = static_cast<double>(p) / static_cast<double>(q);
      // Built from the two integers, so the expected value never passes through a double.
      const std::string expected = harness::sreprOf(
          ("sympy.Rational(" + std::to_string(p) + ", " + std::to_string(q) + ")").c_str());
      ASSERT_EQ(converted(x), expected) << p << "/" << q;
    }
  }
}

} // namespace

namespace {

TEST_F(NumberToSympy, CallsSympyWithTheArgumentCountsOfEachPath) {
  // No vector call offers a writable slot here; the rational path uses a
  // tuple and pyobject_call instead.
  const std::pair<double, std::vector<size_t>> rows[] = {
      {3.0, {1}}, {0.1, {}}, {1.4142135623730951, {1}}, {-inf, {0}}, {3.141592653589793, {}}};
  for (const auto &[x, flags] : rows) {
    kulpy::takeVectorcallFlags();
    converted(x);
    EXPECT_EQ(kulpy::takeVectorcallFlags(), flags) << x;
  }
}

} // namespace
