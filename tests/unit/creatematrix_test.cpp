// sympy__creatematrix: the pattern handed to symbols(), the matrix, and every
// refused argument.
#include "support/harness.hpp"

#include <cmath>
#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The context must be open before a test builds a MemberSpy, since the spy saves and wraps the
// member it finds there.
class CreateMatrix : public ::testing::Test {
protected:
  void SetUp() override { harness::openContext(); }

  static kul::CallResult create(const kul::Value &name, const kul::Value &size,
                                int32_t numOutputs = 1) {
    return harness::call(creatematrixCommand, {name.get(), size.get()}, numOutputs);
  }
  // The pattern symbols() received for name and size, and the matrix's srepr.
  static std::pair<std::string, std::string> patternAndMatrix(const kul::Value &name,
                                                              const kul::Value &size) {
    // The spy is in place before the command runs and goes away on return, so each call records
    // its own patterns and leaves the context as it was.
    harness::MemberSpy spy(&SympyContext::symbols);
    kul::CallResult r = create(name, size);
    EXPECT_FALSE(r.error) << *r.error;
    const std::vector<std::string> patterns = spy.firstArguments();
    // The whole matrix has to come from a single symbols() call, whatever its size.
    EXPECT_EQ(patterns.size(), 1u);
    return {patterns.empty() ? "" : patterns[0], harness::srepr(r)};
  }
};

TEST_F(CreateMatrix, WritesOnePatternAndBuildsTheMatrixRowByRow) {
  struct Row {
    const char *label;
    kul::Value name;
    kul::Value size;
    const char *pattern;
    const char *matrix; // a SymPy expression
  };
  // The upper bound of a symbols() range is left out, so a size of [2 3] is written as 1:3 and 1:4
  // and gives 2 * 3 = 6 names. The last range runs fastest, which is the row-by-row order Matrix
  // expects. The comma is escaped to stay part of the name instead of separating two names. In the
  // expected expressions the backslash is doubled once more, because Python reads them as source
  // text.
  Row rows[] = {
      {"A [2 3]", kul::makeCharRow("A"), kul::makeDouble(1, 2, {2, 3}), "A(1:3\\,1:4)",
       "sympy.Matrix(2, 3, sympy.symbols('A(1\\\\,1) A(1\\\\,2) A(1\\\\,3) A(2\\\\,1) A(2\\\\,2) "
       "A(2\\\\,3)'))"},
      {"string name", kul::makeStringScalar("A"), kul::makeDouble(1, 2, {2, 3}), "A(1:3\\,1:4)",
       "sympy.Matrix(2, 3, sympy.symbols('A(1:3\\\\,1:4)'))"},
      {"[1 1]", kul::makeCharRow("A"), kul::makeDouble(1, 2, {1, 1}), "A(1:2\\,1:2)",
       "sympy.Matrix([[sympy.Symbol('A(1,1)')]])"},
      {"fractions truncate", kul::makeCharRow("A"), kul::makeDouble(1, 2, {2.7, 3.9}),
       "A(1:3\\,1:4)", "sympy.Matrix(2, 3, sympy.symbols('A(1:3\\\\,1:4)'))"},
      {"a 2 x 1 size", kul::makeCharRow("A"), kul::makeDouble(2, 1, {2, 3}), "A(1:3\\,1:4)",
       "sympy.Matrix(2, 3, sympy.symbols('A(1:3\\\\,1:4)'))"},
      {"multi-byte name", kul::makeCharRow("矩阵α"), kul::makeDouble(1, 2, {1, 2}),
       "矩阵α(1:2\\,1:3)",
       "sympy.Matrix([[sympy.Symbol('矩阵α(1,1)'), sympy.Symbol('矩阵α(1,2)')]])"},
      {"empty name", kul::makeCharRow(""), kul::makeDouble(1, 2, {1, 1}), "(1:2\\,1:2)",
       "sympy.Matrix([[sympy.Symbol('(1,1)')]])"},
      {"ten rows", kul::makeCharRow("B"), kul::makeDouble(1, 2, {10, 1}), "B(1:11\\,1:2)",
       "sympy.Matrix(10, 1, sympy.symbols('B(1:11\\\\,1:2)'))"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    const auto [pattern, matrix] = patternAndMatrix(row.name, row.size);
    EXPECT_EQ(pattern, row.pattern);
    // The expected matrix is built by SymPy itself, so the comparison does not depend on how srepr
    // lays out a matrix.
    EXPECT_EQ(matrix, harness::sreprOf(row.matrix));
  }
}

TEST_F(CreateMatrix, NamesOfOtherKindsOrShapesGiveTheEmptyName) {
  // A column of characters, an empty array, two strings, a number and a wrapped symbol: none is a
  // character row or a single string, and each is treated as an empty name rather than refused.
  const kul::Value names[] = {
      kul::makeChars(2, 1, "AB"),         kul::makeChars(0, 0, ""),
      kul::makeStrings(1, 2, {"A", "B"}), kul::makeScalar(7),
      harness::wrap("sympy.Symbol('A')"),
  };
  for (const kul::Value &name : names) {
    const auto [pattern, matrix] = patternAndMatrix(name, kul::makeDouble(1, 2, {2, 3}));
    EXPECT_EQ(pattern, "(1:3\\,1:4)");
    EXPECT_EQ(matrix, harness::sreprOf("sympy.Matrix(2, 3, sympy.symbols('(1:3\\\\,1:4)'))"));
  }
}

TEST_F(CreateMatrix, RefusesBadSizesBeforeCallingSympy) {
  constexpr const char *sizeMessage = "符号矩阵大小请输入[rows cols]。";
  constexpr const char *valueMessage = "行列数必须是大于等于1的整数。";
  struct Row {
    kul::Value size;
    const char *message;
  };
  // Sizes are cut to integers before the check, so 0.9 becomes 0 and is refused. The two rows for
  // a too large matrix have dimensions that are valid one by one, but their products, 65536 *
  // 65536 = 4294967296 and 2147483647 * 2 = 4294967294, do not fit a signed 32-bit count. The last
  // five rows have the wrong shape or kind, whatever they contain.
  Row rows[] = {
      {kul::makeDouble(1, 2, {0, 3}), valueMessage},
      {kul::makeDouble(1, 2, {3, 0}), valueMessage},
      {kul::makeDouble(1, 2, {0.9, 2}), valueMessage},
      {kul::makeDouble(1, 2, {-1, 2}), valueMessage},
      {kul::makeDouble(1, 2, {std::nan(""), 2}), valueMessage},
      {kul::makeDouble(1, 2, {2, inf}), valueMessage},
      {kul::makeDouble(1, 2, {-inf, 2}), valueMessage},
      {kul::makeDouble(1, 2, {2147483648.0, 2}), valueMessage},
      {kul::makeDouble(1, 2, {1e300, 2}), valueMessage},
      {kul::makeDouble(1, 2, {65536, 65536}), "符号矩阵过大。"},
      {kul::makeDouble(1, 2, {2147483647, 2}), "符号矩阵过大。"},
      {kul::makeDouble(0, 0, {}), sizeMessage},
      {kul::makeScalar(2), sizeMessage},
      {kul::makeDouble(1, 3, {2, 3, 4}), sizeMessage},
      {kul::makeCharRow("23"), sizeMessage},
      {kul::makeStrings(1, 2, {"2", "3"}), sizeMessage},
  };
  for (const Row &row : rows) {
    // A new spy for each row, so the empty list below speaks for this row alone.
    harness::MemberSpy spy(&SympyContext::symbols);
    kul::CallResult r = create(kul::makeCharRow("A"), row.size);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, row.message);
    // No symbols() call was made, so the refusal came before any names were created.
    EXPECT_TRUE(spy.firstArguments().empty());
  }
}

TEST_F(CreateMatrix, WithFewerThanTwoInputsReportsTheSizeMessage) {
  kul::Value name = kul::makeCharRow("A");
  const HostArray *const inputs[] = {name.get()};
  for (size_t count : {size_t{0}, size_t{1}}) {
    // Passes the first count entries of the array, which holds one pointer. The command has to
    // look at the count before it reads a second input, since there is none behind it.
    kul::CallResult r = kul::callCommand(creatematrixCommand, 1, {inputs, count});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "符号矩阵大小请输入[rows cols]。");
  }
}

TEST_F(CreateMatrix, ReportsFailedSympyCallsWithItsOwnMessagesAndNoPendingError) {
  struct Row {
    const char *label;
    kul::Value name;
    const char *message;
    size_t symbolsCalls;
  };
  // With "A B" the blank ends the first name, so symbols() returns A and the six names of
  // "B(1:3\,1:4)": 7 for a matrix of 6 cells. Matrix then fails after one symbols() call. A comma
  // separates names in the same way.
  Row rows[] = {
      // Blanks and commas are not escaped: symbols() makes more names than fit.
      {"A B", kul::makeCharRow("A B"), "创建矩阵失败。", 1},
      {"A,B", kul::makeCharRow("A,B"), "创建矩阵失败。", 1},
      // No text object can be made of bytes that are not UTF-8.
      {"not UTF-8", kul::makeCharRow("A\xff"), "sym名字解析失败。换一个命名试试？", 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    harness::MemberSpy spy(&SympyContext::symbols);
    kul::CallResult r = create(row.name, kul::makeDouble(1, 2, {2, 3}));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, row.message);
    // On failure the output slot is still empty, and the Python error has been cleared, so it
    // cannot surface in a later call.
    EXPECT_FALSE(r.outputSetBeforeError);
    EXPECT_FALSE(kulpy::errorPending());
    EXPECT_EQ(spy.firstArguments().size(), row.symbolsCalls);
  }
}

TEST_F(CreateMatrix, AFailedSymbolsCallReportsTheNameMessage) {
  const kul::Value name = kul::makeCharRow("A");
  const kul::Value size = kul::makeDouble(1, 2, {2, 3});
  kulpy::resetCounters();
  // A complete run that counts the calls; the number checked below makes sure that position 2 is
  // still symbols().
  create(name, size);
  // The calls: the text object, symbols, the two sizes, Matrix.
  ASSERT_EQ(kulpy::failableCalls(), 5u);
  // The text object is made and then symbols() fails, so this path has a Python object to release
  // before it reports.
  kulpy::failAt(2);
  kul::CallResult r = create(name, size);
  kulpy::disarmFault();
  ASSERT_TRUE(r.error);
  EXPECT_EQ(*r.error, "sym名字解析失败。换一个命名试试？");
  EXPECT_FALSE(kulpy::errorPending());
}

TEST_F(CreateMatrix, StoresTheMatrixAlsoForNoOutputsAndLeaksNothing) {
  const kul::Value name = kul::makeCharRow("A");
  const kul::Value size = kul::makeDouble(1, 2, {3, 2});
  // With no output asked for, the matrix is still stored in the first slot, where srepr reads it.
  kul::CallResult r = create(name, size, 0);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(harness::srepr(r),
            harness::sreprOf("sympy.Matrix(3, 2, sympy.symbols('A(1:4\\\\,1:3)'))"));
  const kul::Value spaced = kul::makeCharRow("A B");
  // Both ends are repeated: a finished matrix, and the failure after symbols() has returned, when
  // the names are already held and have to be released.
  harness::expectNoGrowth([&] {
    EXPECT_FALSE(create(name, size).error);
    EXPECT_TRUE(create(spaced, size).error);
  });
}

} // namespace

namespace {

TEST_F(CreateMatrix, CallsSymbolsOnceAndMatrixOnceWhateverTheSize) {
  for (double n : {1.0, 3.0, 30.0}) {
    // Drops the flags recorded by earlier calls, so the list below covers this command alone.
    kulpy::takeVectorcallFlags();
    EXPECT_FALSE(create(kul::makeCharRow("A"), kul::makeDouble(1, 2, {n, n})).error);
    // One argument for symbols() and three for Matrix: the two sizes and the names. For n = 30
    // that is 900 cells and still two vector calls, and neither sets the flag for a writable slot.
    EXPECT_EQ(kulpy::takeVectorcallFlags(), (std::vector<size_t>{1, 3})) << n;
  }
}

} // namespace
