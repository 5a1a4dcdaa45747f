// sympy__pprint as the first command of a process: the interpreter is up, as
// in any host, but no command has run, so the SymPy context is not open and
// SymPy not yet imported. A process of its own keeps it that way.
#include "support/harness.hpp"

namespace {

TEST(FirstCommand, PprintOpensTheContextThenPrints) {
  InitializePyRoot();
  ASSERT_FALSE(sympyContext.initialised);
  ASSERT_TRUE(kulpy::execute("import sys"));
  PyObject *imported = kulpy::evaluate("'sympy' in sys.modules");
  ASSERT_EQ(kulpy::str(imported), "False");
  py_dec_ref(imported);

  // A plain Python object, so that the command's own import is the first.
  PyObject *pair = kulpy::evaluate("(3, 4)");
  const kul::Value value = kul::makeCStruct(pyobject_sid, pair);
  const int64_t references = kulpy::refCount(pair);
  kul::ConsoleCapture console;
  kul::CallResult r = harness::call(pprintCommand, {value.get()});
  ASSERT_FALSE(r.error) << *r.error;
  EXPECT_FALSE(r.outputs[0]);
  EXPECT_EQ(console.text(), "(3, 4)\n");
  EXPECT_TRUE(sympyContext.initialised);
  EXPECT_FALSE(kulpy::errorPending());
  EXPECT_EQ(kulpy::refCount(pair), references);

  // The context it opened serves the next command.
  ASSERT_TRUE(kulpy::execute("import sympy"));
  const kul::Value fraction = harness::wrap("sympy.Rational(3, 4)");
  kul::CallResult again = harness::call(pprintCommand, {fraction.get()});
  ASSERT_FALSE(again.error) << *again.error;
  EXPECT_EQ(console.text(), "(3, 4)\n3/4\n");
}

} // namespace
