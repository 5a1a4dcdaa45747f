// sympy__double2sym through the host's calling convention.
#include "support/harness.hpp"
#include "value.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Converts host values with double2symCommand and compares the srepr of output 0 with that of a
// SymPy expression evaluated on its own, so kind and shape must match as well as value. SetUp
// calls openContext before each test, since the call counts and fault positions below are meant to
// cover the conversion and not the import. Later tests check who holds references, what each
// failing call reports, and that oversized shapes are refused early.
constexpr double inf = std::numeric_limits<double>::infinity();

class Double2Sym : public ::testing::Test {
protected:
  void SetUp() override { harness::openContext(); }
  // Passes a borrowed pointer, so v has to outlive the call; a temporary argument does, as it
  // lives to the end of the caller's full expression.
  static kul::CallResult convert(const kul::Value &v, int32_t numOutputs = 1) {
    return harness::call(double2symCommand, {v.get()}, numOutputs);
  }
};

TEST_F(Double2Sym, ConvertsScalarsAndMatricesInTheHostsOrder) {
  struct Row {
    const char *label;
    size_t rows, cols;
    std::vector<double> data; // row by row, as the host stores it
    const char *expected;     // a SymPy expression
  };
  // The non-square rows pin the element order: 1 to 6 as 3 x 2 must give [[1, 2], [3, 4], [5, 6]],
  // where reading by columns would give [[1, 4], [2, 5], [3, 6]]. The empty rows show that 0 x 3
  // and 3 x 0 keep their shape although neither has data.
  const Row table[] = {
      {"scalar", 1, 1, {0.75}, "sympy.Rational(3, 4)"},
      {"pi", 1, 1, {std::numbers::pi}, "sympy.pi"},
      {"-inf", 1, 1, {-inf}, "-sympy.oo"},
      {"1 x 1 gives a number", 1, 1, {2.5}, "sympy.Rational(5, 2)"},
      {"2 x 3 mixed",
       2,
       3,
       {0.5, std::numbers::pi, std::numbers::e, inf, -inf, std::sqrt(2.0)},
       "sympy.Matrix(2, 3, [sympy.S.Half, sympy.pi, sympy.E, sympy.oo, -sympy.oo, "
       "sympy.Float(1.4142135623730951)])"},
      {"3 x 2 integers", 3, 2, {1, 2, 3, 4, 5, 6}, "sympy.Matrix([[1, 2], [3, 4], [5, 6]])"},
      {"0 x 0", 0, 0, {}, "sympy.Matrix(0, 0, ())"},
      {"0 x 3", 0, 3, {}, "sympy.Matrix(0, 3, ())"},
      {"3 x 0", 3, 0, {}, "sympy.Matrix(3, 0, ())"},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.label);
    kul::CallResult r = convert(kul::makeDouble(row.rows, row.cols, row.data));
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(harness::srepr(r), harness::sreprOf(row.expected));
  }
}

TEST_F(Double2Sym, OtherKindsReturnNoValueAndNoMessage) {
  const kul::Value others[] = {
      kul::makeComplex(1, 1, {1.0}, {2.0}),
      kul::makeCharRow("abc"),
      kul::makeStringScalar("abc"),
      harness::wrap("sympy.Rational(1, 3)"),
  };
  // An unsupported kind is neither converted nor reported: the call succeeds and output slot 0
  // stays null, which a caller has to check for.
  for (const kul::Value &v : others) {
    kul::CallResult r = convert(v);
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(r.outputs[0]);
  }
}

TEST_F(Double2Sym, StoresTheResultAlsoForNoOutputsAndIgnoresFurtherInputs) {
  kul::Value x = kul::makeScalar(0.75);
  kul::Value ignored = kul::makeCharRow("ignored");
  // Slot 0 is filled even with an output count of 0. The extra char row would give no value if it
  // were taken as the input.
  kul::CallResult r = harness::call(double2symCommand, {x.get(), ignored.get()}, 0);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(harness::srepr(r), "Rational(3, 4)");
}

TEST_F(Double2Sym, WithNoInputReportsTheCountMessage) {
  kul::CallResult r = harness::call(double2symCommand, {});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(*r.error, "输入参数数量不正确。请输入一个实数双精度数组。");
}

TEST_F(Double2Sym, OnlyTheReturnedMatrixHoldsTheElementsAndSharedCountsStay) {
  // Made outside the lambda, so its own storage is not part of the growth being measured.
  const kul::Value v = kul::makeDouble(2, 3, {0.25, 7.0, 1.0 / 3.0, 0.1, -inf, 1e-7});
  harness::expectNoGrowth([&] {
    kul::CallResult r = convert(v);
    ASSERT_NE(harness::objectOf(r), nullptr);
    // A count of 1 means the host value in r owns the sole reference, and the matrix can go when r
    // does.
    EXPECT_EQ(kulpy::refCount(harness::objectOf(r)), 1);
  });
}

TEST_F(Double2Sym, ReportsAFailedElementAsThePythonErrorAndAFailedMatrixAsItsMessage) {
  kul::Value v = kul::makeDouble(1, 3, {0.5, 0.75, 2.0});
  kulpy::resetCounters();
  // The first, fault-free run counts the failable calls; the loop then fails each position once,
  // which relies on every run making the same calls in the same order.
  convert(v);
  // The tuple and the elements come first; the two sizes and the Matrix
  // call, which make the matrix, are the last three calls.
  const uint64_t calls = kulpy::failableCalls();
  const std::vector<int64_t> before = harness::sharedReferenceCounts();
  for (uint64_t n = 1; n <= calls; ++n) {
    kulpy::failAt(n);
    kul::CallResult r = convert(v);
    // Disarmed before the checks, so a fault that was not reached cannot hit a later call.
    kulpy::disarmFault();
    ASSERT_TRUE(r.error) << n;
    // With 10 calls, n = 8, 9 and 10 satisfy n + 3 > 10 and expect the matrix message, while 1 to
    // 7 expect the Python error.
    EXPECT_EQ(*r.error, n + 3 > calls ? "创建符号矩阵失败。" : "MemoryError") << n;
    EXPECT_FALSE(r.outputSetBeforeError);
    EXPECT_FALSE(kulpy::errorPending());
  }
  EXPECT_EQ(harness::sharedReferenceCounts(), before);
}

TEST_F(Double2Sym, RejectsShapesThatDoNotFitThirtyTwoBitSizes) {
  struct Shape {
    size_t rows, cols;
  };
  // Values that only claim these shapes: the command must refuse them from
  // their sizes, before any data or Python object is touched.
  const Shape shapes[] = {{size_t{1} << 31, 1},
                          {46341, 46341},
                          {size_t{1} << 32, 0},
                          {size_t{1} << 32, size_t{1} << 32}};
  for (const Shape &shape : shapes) {
    kul::Value v = kul::makeDouble(0, 0, {});
    v->rows = shape.rows;
    v->cols = shape.cols;
    kulpy::resetCounters();
    kul::CallResult r = convert(v);
    ASSERT_TRUE(r.error) << shape.rows << " x " << shape.cols;
    EXPECT_EQ(*r.error, "数组过大，无法转换为符号矩阵。");
    EXPECT_EQ(kulpy::failableCalls(), 0u);
  }
}

} // namespace

namespace {

TEST_F(Double2Sym, MakesOneMatrixCallAfterTheElements) {
  // Discards the calls recorded so far, so that the list read below holds this conversion's alone.
  kulpy::takeVectorcallFlags();
  EXPECT_FALSE(convert(kul::makeDouble(1, 3, {3, 4, 0.5})).error);
  // Integer(3), Integer(4) (Rational(1, 2) goes through a tuple), then Matrix.
  EXPECT_EQ(kulpy::takeVectorcallFlags(), (std::vector<size_t>{1, 1, 3}));
}

} // namespace
