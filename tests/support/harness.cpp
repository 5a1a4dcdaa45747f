#include "harness.hpp"

#include <cstdlib>

namespace harness {

kul::CallResult call(CommandHandler handler, std::initializer_list<const HostArray *> inputs,
                     int32_t numOutputs) {
  std::vector<const HostArray *> arguments(inputs);
  return kul::callCommand(handler, numOutputs, arguments);
}

kul::CallResult call(CommandHandler handler, const std::vector<kul::Value> &inputs,
                     int32_t numOutputs) {
  std::vector<const HostArray *> arguments;
  for (const kul::Value &v : inputs)
    arguments.push_back(v.get());
  return kul::callCommand(handler, numOutputs, arguments);
}

void openContext() {
  kul::CallResult opened = kul::runCommand(1, [](HostArray **) { ensureSympyContext(); });
  ASSERT_FALSE(opened.error) << *opened.error;
  ASSERT_TRUE(kulpy::execute("import sympy"));
}

PyObject *objectOf(const HostArray *v) {
  return static_cast<PyObject *>(klGetCStruct(pyobject_sid, v));
}

PyObject *objectOf(const kul::CallResult &result) {
  if (result.outputs.empty() || !result.outputs[0])
    return nullptr;
  return objectOf(result.outputs[0].get());
}

std::string srepr(const kul::CallResult &result) {
  PyObject *o = objectOf(result);
  return o ? kulpy::srepr(o) : std::string("<no output>");
}

std::string sreprOf(const char *expression) {
  PyObject *o = kulpy::evaluate(expression);
  if (o == nullptr)
    return "<error: " + kulpy::takeError() + ">";
  std::string text = kulpy::srepr(o);
  py_dec_ref(o);
  return text;
}

kul::Value wrap(const char *expression) {
  PyObject *o = kulpy::evaluate(expression);
  if (o == nullptr) {
    ADD_FAILURE() << expression << ": " << kulpy::takeError();
    return nullptr;
  }
  return kul::makeCStruct(pyobject_sid, o);
}

std::vector<int64_t> sharedReferenceCounts() {
  std::vector<int64_t> counts;
  for (PyObject *member : {sympyContext.module, sympyContext.Symbol, sympyContext.Matrix,
                           sympyContext.Function, sympyContext.symbols, sympyContext.Integer,
                           sympyContext.Rational, sympyContext.Float})
    counts.push_back(member ? kulpy::refCount(member) : -1);
  for (const char *singleton : {"sympy.pi", "sympy.E", "sympy.oo", "sympy.S.NegativeInfinity",
                                "sympy.S.Zero", "sympy.S.One", "sympy.S.Half"}) {
    PyObject *o = kulpy::evaluate(singleton);
    counts.push_back(o ? kulpy::refCount(o) - 1 : -1);
    py_dec_ref(o);
  }
  return counts;
}

void expectNoGrowth(const std::function<void()> &body, int calls) {
  for (int i = 0; i < calls; ++i)
    body();
  const std::vector<int64_t> counts = sharedReferenceCounts();
  const int64_t blocks = kulpy::allocatedBlocks();
  for (int i = 0; i < calls; ++i)
    body();
  EXPECT_EQ(sharedReferenceCounts(), counts);
  // Some blocks come and go as SymPy's caches and Python's tables settle.
  EXPECT_LT(kulpy::allocatedBlocks() - blocks, calls / 2);
}

} // namespace harness

namespace {

// The host's shutdown, in its order: the plug-in's fini, the values, then
// the interpreter.
class HostShutdown : public ::testing::Environment {
public:
  void TearDown() override {
    closeSympyContext();
    kul::dropAllValues();
    kulpy::finalize();
  }
};

const auto *const hostShutdown = ::testing::AddGlobalTestEnvironment(new HostShutdown);

} // namespace
