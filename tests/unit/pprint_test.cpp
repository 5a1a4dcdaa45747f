// sympy__pprint: what reaches the console, and every refused argument.
#include "support/harness.hpp"

namespace {

// Calls pprintCommand on wrapped Python objects and checks what it leaves behind: console text, an
// error, output slots and reference counts. SetUp opens the context before each test. printed
// makes a call that has to succeed and returns the captured text, which is compared with a literal
// or with prettyOf; tests that expect errors or count references make the call themselves. The
// test of Python failures swaps sympyContext.module, which the command shares, and puts it back
// within each row.
class Pprint : public ::testing::Test {
protected:
  void SetUp() override { harness::openContext(); }

  // The console text of pprint(v), checking that it succeeded.
  static std::string printed(const kul::Value &v) {
    kul::ConsoleCapture console;
    kul::CallResult r = harness::call(pprintCommand, {v.get()});
    // EXPECT, since gtest's ASSERT macros need a function returning void; the message dereferences
    // the error only when the check fails, so only when there is one.
    EXPECT_FALSE(r.error) << *r.error;
    EXPECT_FALSE(r.outputs[0]);
    return console.text();
  }
  static std::string prettyOf(const char *expression) {
    PyObject *text = kulpy::evaluate((std::string("sympy.pretty(") + expression + ")").c_str());
    // sympy.pretty returns the text without a final line feed, so the one the command prints is
    // added here.
    std::string result = kulpy::str(text) + "\n";
    py_dec_ref(text);
    return result;
  }
};

TEST_F(Pprint, PrintsThePrettyTextAndOneLineFeed) {
  EXPECT_EQ(printed(harness::wrap("sympy.Rational(3, 4)")), "3/4\n");
  EXPECT_EQ(printed(harness::wrap("sympy.Matrix([[1, 2], [3, 4]])")), "⎡1  2⎤\n⎢    ⎥\n⎣3  4⎦\n");
  // A module's text holds its install path, so the expected text is computed rather than written
  // out.
  EXPECT_EQ(printed(harness::wrap("sympy")), prettyOf("sympy"));
  // The text is an argument of the format, never the format itself.
  EXPECT_EQ(printed(harness::wrap("sympy.Symbol('p%sq%d%%')")), "p%sq%d%%\n");
}

TEST_F(Pprint, RefusesAnythingButOnePythonObject) {
  const kul::Value object = harness::wrap("sympy.Integer(1)");
  // A number, a char row and a C struct of another registered type: the last shows that being a C
  // struct is not enough.
  const kul::Value others[] = {
      kul::makeScalar(1), kul::makeCharRow("x"),
      kul::makeCStruct(kul::registerCStructType("other", nullptr), nullptr)};
  kul::ConsoleCapture console;
  struct Row {
    std::vector<const HostArray *> inputs;
    const char *message;
  };
  const Row rows[] = {
      {{}, "输入参数数量不正确。请输入一个 SymPy 对象。"},
      {{object.get(), object.get()}, "输入参数数量不正确。请输入一个 SymPy 对象。"},
      {{others[0].get()}, "请输入一个 SymPy 对象。"},
      {{others[1].get()}, "请输入一个 SymPy 对象。"},
      {{others[2].get()}, "请输入一个 SymPy 对象。"},
  };
  for (const Row &row : rows) {
    kul::CallResult r = kul::callCommand(pprintCommand, 1, row.inputs);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, row.message);
  }
  EXPECT_EQ(console.text(), "");
}

TEST_F(Pprint, ReportsPythonFailuresAsThePythonError) {
  ASSERT_TRUE(
      kulpy::execute("class Unprintable:\n"
                     "    def __str__(self): raise ValueError('no text for you')\n"
                     "    __repr__ = __str__\n"
                     "import types\n"
                     "class BadText:\n"
                     "    def __str__(self): return '\\udc80'\n"
                     "fake_without_pretty = types.SimpleNamespace()\n"
                     "fake_unprintable = types.SimpleNamespace(pretty=lambda o: "
                     "Unprintable())\n"
                     "fake_bad_text = types.SimpleNamespace(pretty=lambda o: BadText())\n"));
  const kul::Value object = harness::wrap("sympy.Integer(1)");
  struct Row {
    const char *label;
    // Borrowed until line end
    const char *module; // what the context's module is replaced with
    const char *input;
    const char *error; // null: no error and nothing printed
  };
  const Row rows[] = {
      {"pretty raises", nullptr, "Unprintable()", "ValueError: no text for you"},
      {"str of the pretty result raises", "fake_unprintable", nullptr,
       "ValueError: no text for you"},
      {"no pretty on the module", "fake_without_pretty", nullptr,
       "AttributeError: 'types.SimpleNamespace' object has no attribute 'pretty'"},
      {"a text with no UTF-8 form", "fake_bad_text", nullptr, nullptr},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    PyObject *module = sympyContext.module;
    // The evaluated fake is a reference this row owns and drops after the call.
    PyObject *fake = row.module ? kulpy::evaluate(row.module) : nullptr;
    if (fake)
      sympyContext.module = fake;
    const kul::Value input = row.input ? harness::wrap(row.input) : kul::copy(object.get());
    kul::ConsoleCapture console;
    kul::CallResult r = harness::call(pprintCommand, {input.get()});
    // Restored before the fake is dropped and before any ASSERT, which would leave the test at
    // once with the fake still in the context.
    sympyContext.module = module;
    py_dec_ref(fake);
    if (row.error) {
      ASSERT_TRUE(r.error);
      EXPECT_EQ(*r.error, row.error);
    } else {
      EXPECT_FALSE(r.error);
    }
    EXPECT_EQ(console.text(), "");
    // A Python error left pending would surface in some later, unrelated call.
    EXPECT_FALSE(kulpy::errorPending());
  }
}

TEST_F(Pprint, LeavesTheObjectsReferencesAndTheOutputsAlone) {
  const kul::Value object = harness::wrap("sympy.Rational(5, 7)");
  const int64_t count = kulpy::refCount(harness::objectOf(object.get()));
  kul::ConsoleCapture console;
  harness::expectNoGrowth([&] {
    kul::CallResult r = harness::call(pprintCommand, {object.get()}, 1);
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(r.outputs[0]);
  });
  // A lower count would mean the command dropped a reference it does not own, a higher one that it
  // kept one.
  EXPECT_EQ(kulpy::refCount(harness::objectOf(object.get())), count);
}

} // namespace
