// hostValueToSympy and declareSymbolicFunction, run inside a command frame as
// a command that binds them would.
#include "support/harness.hpp"

#include <map>

namespace {

// Each test starts with an open context and an empty workspace, and clears the workspace again, so
// variables declared by one test are not seen by the next.
class ArgumentRoutines : public ::testing::Test {
protected:
  void SetUp() override {
    harness::openContext();
    kul::clearWorkspace();
  }
  void TearDown() override { kul::clearWorkspace(); }

  struct Declared {
    std::string result; // srepr of the result, "<null: error>", or "<error: message>"
    std::map<std::string, std::string> workspace; // name -> srepr of the variable
  };
  // Runs the routine in a command frame and then reads the workspace, also after an error, so that
  // variables declared before a failure show up in the result.
  static Declared declare(std::string_view text) {
    Declared declared;
    kul::CallResult r = kul::runCommand(1, [&](HostArray **) {
      PyObject *o = declareSymbolicFunction(text);
      // takeError fetches the pending Python error inside the frame, as the text that the tests
      // for null results look for.
      declared.result = o ? kulpy::srepr(o) : "<null: " + kulpy::takeError() + ">";
      py_dec_ref(o);
    });
    // A host error leaves the lambda before result is set, so its message is filled in here.
    if (r.error)
      declared.result = "<error: " + *r.error + ">";
    for (const std::string &name : kul::variableNames())
      declared.workspace[name] = kulpy::srepr(harness::objectOf(kul::variable(name)));
    return declared;
  }
  // Tells two kinds of null apart: a value that cannot be converted gives "<null>", and a Python
  // failure gives "<null, error pending>".
  static std::string converted(const kul::Value &v) {
    std::string text;
    kul::CallResult r = kul::runCommand(1, [&](HostArray **) {
      PyObject *o = hostValueToSympy(v.get());
      text = o ? kulpy::srepr(o) : kulpy::errorPending() ? "<null, error pending>" : "<null>";
      py_dec_ref(o);
    });
    EXPECT_FALSE(r.error);
    return text;
  }
};

using Workspace = std::map<std::string, std::string>;
const std::string x = "Symbol('x')";
const std::string y = "Symbol('y')";
constexpr const char *formError =
    "<error: 请输入正确的符号函数名称：${funcname}(var1, var2, ...)。>";

TEST_F(ArgumentRoutines, DeclaresTheVariablesOfAFunctionText) {
  struct Row {
    std::string text;
    std::string result; // a SymPy expression, or the expected result text
    Workspace workspace;
  };
  // A text that does not end in ")" is one plain symbol, trailing blank included. Otherwise the
  // name runs to the first "(" and the variables to the last ")": "g(a)(b)" gives the function g
  // and the single variable "a)(b". A missing name or an empty variable list gives the form error.
  // The variables follow the rules of symbols(), so "x:3" stands for x0, x1 and x2, and a repeated
  // x is declared once.
  const Row rows[] = {
      {"f(x, y)", "sympy.Function('f')(*sympy.symbols('x y'))", {{"x", x}, {"y", y}}},
      {"f(x)", "sympy.Function('f')(sympy.Symbol('x'))", {{"x", x}}},
      {"f(x y)", "sympy.Function('f')(*sympy.symbols('x y'))", {{"x", x}, {"y", y}}},
      {"f(x:3)",
       "sympy.Function('f')(*sympy.symbols('x0:3'))",
       {{"x0", "Symbol('x0')"}, {"x1", "Symbol('x1')"}, {"x2", "Symbol('x2')"}}},
      {"f(x, x)", "sympy.Function('f')(sympy.Symbol('x'), sympy.Symbol('x'))", {{"x", x}}},
      {"f (x)", "sympy.Function('f ')(sympy.Symbol('x'))", {{"x", x}}},
      {"g(a)(b)", "sympy.Function('g')(sympy.Symbol('a)(b'))", {{"a)(b", "Symbol('a)(b')"}}},
      {"x", "sympy.Symbol('x')", {}},
      {"f(x", "sympy.Symbol('f(x')", {}},
      {"f(x) ", "sympy.Symbol('f(x) ')", {}},
      {"", "sympy.Symbol('')", {}},
      {"f()", formError, {}},
      {"(x)", formError, {}},
      {")", formError, {}},
      {"f)", formError, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    kul::clearWorkspace();
    const Declared declared = declare(row.text);
    // A result that starts with "sympy." is evaluated and compared by srepr; other rows hold the
    // literal text to expect.
    EXPECT_EQ(declared.result,
              row.result.starts_with("sympy.") ? harness::sreprOf(row.result.c_str()) : row.result);
    EXPECT_EQ(declared.workspace, row.workspace);
  }
}

TEST_F(ArgumentRoutines, ReadsOnlyTheBytesOfTheView) {
  // The view covers the 4 bytes "f(x)". A routine that read on to the terminating NUL would take
  // the last ")" instead and find the variable "x)y".
  const char text[] = "f(x)y)";
  EXPECT_EQ(declare(std::string_view(text, 4)).result,
            harness::sreprOf("sympy.Function('f')(sympy.Symbol('x'))"));
}

TEST_F(ArgumentRoutines, TextsThatAreNotUtf8ReturnNullWithTheErrorPendingAndDeclareNothing) {
  // The bad bytes sit in a plain symbol, in the function name and in the variables; the last text
  // has a lead byte without its continuation byte.
  for (const char *text : {"\xff", "\xff(x)", "f(\xff)", "f(x\xc3)"}) {
    SCOPED_TRACE(text);
    const Declared declared = declare(text);
    EXPECT_TRUE(declared.result.starts_with("<null: UnicodeDecodeError")) << declared.result;
    EXPECT_TRUE(declared.workspace.empty());
  }
}

TEST_F(ArgumentRoutines, FailedSympyCallsDeclareNothingAndHoldNoReference) {
  for (const char *text : {"f(x, y)", "f(x)"}) {
    kulpy::resetCounters();
    // A complete run before the counts are read, so that lasting effects of first use are not
    // taken for a leak.
    declare(text);
    kul::clearWorkspace();
    // The calls before the first name lookup: two texts, symbols, Function
    // and the application (and a tuple for a single symbol).
    const uint64_t beforeDeclaring = std::string_view(text) == "f(x)" ? 6 : 5;
    const std::vector<int64_t> before = harness::sharedReferenceCounts();
    // Fails each of the early calls in turn, one per run, so that every exit before the first
    // declaration has to release what was held up to that point.
    for (uint64_t n = 1; n <= beforeDeclaring; ++n) {
      SCOPED_TRACE(testing::Message() << text << " failing call " << n);
      kulpy::failAt(n);
      const Declared declared = declare(text);
      // Disarmed before the other helpers call Python, so that a fault still waiting cannot hit
      // them.
      kulpy::disarmFault();
      EXPECT_EQ(declared.result, "<null: MemoryError>");
      EXPECT_TRUE(declared.workspace.empty());
    }
    EXPECT_EQ(harness::sharedReferenceCounts(), before);
  }
  harness::expectNoGrowth([] {
    kul::clearWorkspace();
    declare("f(x, y)");
  });
}

TEST_F(ArgumentRoutines, ReleasesItsReferencesWhenAHostCallUnwinds) {
  // The name lookup fails on the second variable: the first is declared, and
  // nothing the routine held is kept.
  kulpy::resetCounters();
  declare("f(x, y)");
  kul::clearWorkspace();
  // The position of the fault is taken from the end of a complete run rather than written as a
  // fixed number. The expected workspace below shows where it lands: x is already declared and y
  // is not.
  const uint64_t calls = kulpy::failableCalls();
  const std::vector<int64_t> before = harness::sharedReferenceCounts();
  kulpy::failAt(calls - 1);
  const Declared declared = declare("f(x, y)");
  kulpy::disarmFault();
  EXPECT_EQ(declared.result, "<null: MemoryError>");
  EXPECT_EQ(declared.workspace, (Workspace{{"x", x}}));
  kul::clearWorkspace();
  EXPECT_EQ(harness::sharedReferenceCounts(), before);

  // The host refuses the second variable: its error unwinds through the
  // routine, which still releases everything it held.
  kul::setAddVariableHook([](const char *name) {
    // x is let through, so the refusal arrives with one variable in the workspace and the routine
    // in the middle of its work.
    if (std::string_view(name) == "y")
      klErrMsgTxt("refused");
  });
  harness::expectNoGrowth([] {
    kul::clearWorkspace();
    EXPECT_EQ(declare("f(x, y)").result, "<error: refused>");
  });
  // The hook belongs to the host and not to this test; left in place, it would refuse y in later
  // tests.
  kul::setAddVariableHook(nullptr);
}

TEST_F(ArgumentRoutines, ConvertsHostValues) {
  const kul::Value wrapped = harness::wrap("sympy.Symbol('w')");
  PyObject *object = harness::objectOf(wrapped.get());
  const int64_t count = kulpy::refCount(object);
  kul::CallResult r = kul::runCommand(1, [&](HostArray **) {
    PyObject *o = hostValueToSympy(wrapped.get());
    EXPECT_EQ(o, object);
    // A wrapped object comes back as the same object with one more reference, which the caller has
    // to release.
    EXPECT_EQ(kulpy::refCount(object), count + 1);
    py_dec_ref(o);
  });
  EXPECT_FALSE(r.error);

  // Numbers become exact fractions: 0.75 gives 3/4. A matrix is read by its first element, so {5,
  // 6, 7, 8} gives 5, and a complex value by its real part, so 1.5 + 2i gives 3/2. Texts and empty
  // arrays give null with no Python error pending.
  EXPECT_EQ(converted(kul::makeScalar(0.75)), "Rational(3, 4)");
  EXPECT_EQ(converted(kul::makeDouble(2, 2, {5, 6, 7, 8})), "Integer(5)");
  EXPECT_EQ(converted(kul::makeComplex(1, 1, {1.5}, {2})), "Rational(3, 2)");
  EXPECT_EQ(converted(kul::makeCharRow("0.75")), "<null>");
  EXPECT_EQ(converted(kul::makeStringScalar("x")), "<null>");
  EXPECT_EQ(converted(kul::makeDouble(0, 0, {})), "<null>");
  EXPECT_EQ(converted(kul::makeDouble(0, 3, {})), "<null>");
}

} // namespace

namespace {

TEST_F(ArgumentRoutines, OffersAWritableSlotOnlyToSymbolsAndFunction) {
  // In Python's vectorcall protocol this flag lets the callee overwrite the slot before the first
  // argument for the length of the call, so the caller may set it only when that slot exists and
  // is writable. The low bits hold the number of positional arguments, here 1.
  constexpr size_t offset = PY_VECTORCALL_ARGUMENTS_OFFSET;
  struct Row {
    const char *text;
    std::vector<size_t> flags; // nargsf of each vector call, in order
  };
  const Row rows[] = {
      {"f(x, y)", {1 | offset, 1 | offset}}, // symbols, Function
      {"x", {1}},                            // Symbol
  };
  for (const Row &row : rows) {
    // Empties the record, so that the flags read below come from this row's call alone.
    kulpy::takeVectorcallFlags();
    declare(row.text);
    EXPECT_EQ(kulpy::takeVectorcallFlags(), row.flags) << row.text;
  }
}

} // namespace
