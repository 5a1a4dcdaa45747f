/*
 * Runs plug-in commands in the host's call frame and reads back what they leave in Python, so that
 * tests can compare results, errors and reference counts. Inputs go in as borrowed pointers, and
 * objectOf and srepr look into a result without taking a reference. The helpers that evaluate
 * expressions or read the context's members rely on openContext having run first. The leak check
 * compares shared counts and allocated blocks around repeated calls, and MemberSpy swaps one
 * member of the global context until it is destroyed. An environment registered during static
 * initialization sets up the session and shuts it down after the last test.
 */
#include "harness.hpp"

#include <algorithm>
#include <cstdint>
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
  arguments.reserve(inputs.size());
  for (const kul::Value &v : inputs)
    arguments.push_back(v.get());
  return kul::callCommand(handler, numOutputs, arguments);
}

void openContext() {
  // The context is opened in a command frame so that a host error raised on the way comes back in
  // opened.error.
  kul::CallResult opened = kul::runCommand(1, [](HostArray **) { ensureSympyContext(); });
  ASSERT_FALSE(opened.error) << *opened.error;
  // The expressions the tests evaluate name sympy directly, so it has to be imported here too.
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
  // evaluate gave a reference of its own, which is dropped once the text is made.
  py_dec_ref(o);
  return text;
}

kul::Value wrap(const char *expression) {
  PyObject *o = kulpy::evaluate(expression);
  if (o == nullptr) {
    ADD_FAILURE() << expression << ": " << kulpy::takeError();
    return nullptr;
  }
  // The reference from evaluate goes into the value, so it is not released here.
  return kul::makeCStruct(pyobject_sid, o);
}

std::vector<int64_t> sharedReferenceCounts() {
  // SymPy's function classes live in reference cycles until a collection.
  kulpy::execute("import gc; gc.collect()");
  std::vector<int64_t> counts;
  for (PyObject *member :
       {sympyContext.module, sympyContext.Symbol, sympyContext.Matrix, sympyContext.Function,
        sympyContext.symbols, sympyContext.Integer, sympyContext.Rational, sympyContext.Float})
    counts.push_back(member ? kulpy::refCount(member) : -1);
  for (const char *singleton : {"sympy.pi", "sympy.E", "sympy.oo", "sympy.S.NegativeInfinity",
                                "sympy.S.Zero", "sympy.S.One", "sympy.S.Half"}) {
    PyObject *o = kulpy::evaluate(singleton);
    // One is taken off for the reference evaluate has just handed out; -1 marks an expression that
    // failed.
    counts.push_back(o ? kulpy::refCount(o) - 1 : -1);
    py_dec_ref(o);
  }
  return counts;
}

void expectNoGrowth(const std::function<void()> &body, int calls) {
  // Warm-up calls: what is created on first use must exist before the counts below are taken.
  for (int i = 0; i < calls; ++i)
    body();
  const std::vector<int64_t> counts = sharedReferenceCounts();
  // SymPy's caches and Python's tables now and then take some blocks; a leak
  // takes at least one a call in every round, so the least growth tells.
  int64_t leastGrowth = INT64_MAX;
  for (int round = 0; round < 3; ++round) {
    const int64_t blocks = kulpy::allocatedBlocks();
    for (int i = 0; i < calls; ++i)
      body();
    // Uses the gc import made by sharedReferenceCounts above, so that call has to come before the
    // rounds.
    kulpy::execute("gc.collect()");
    leastGrowth = std::min(leastGrowth, kulpy::allocatedBlocks() - blocks);
  }
  EXPECT_EQ(sharedReferenceCounts(), counts);
  // With 200 calls the limit is 100 blocks: a leak of one block a call adds about 200 in every
  // round and fails, while a table that grows in a single round does not raise the minimum.
  EXPECT_LT(leastGrowth, calls / 2);
}

MemberSpy::MemberSpy(PyObject *SympyContext::*member)
    : member_(member), original_(sympyContext.*member) {
  // The wrapper accepts positional arguments alone, and first_arguments reads c[0], so each
  // recorded call needs at least one argument.
  kulpy::execute("class Spy:\n"
                 "    def __init__(self, target):\n"
                 "        self.target, self.calls = target, []\n"
                 "    def __call__(self, *args):\n"
                 "        self.calls.append(args)\n"
                 "        return self.target(*args)\n"
                 "    def first_arguments(self):\n"
                 "        return ''.join(str(c[0]) + '\\0' for c in self.calls)\n");
  PyObject *spyClass = kulpy::evaluate("Spy");
  // The call below takes over a reference to its argument. This extra one is for the spy, so the
  // context's own reference stays intact and can be put back later.
  py_inc_ref(original_);
  spy_ = callTakingArgument(spyClass, original_);
  py_dec_ref(spyClass);
  sympyContext.*member_ = spy_;
}

MemberSpy::~MemberSpy() {
  // The member is restored before the spy is released, or the context would point at an object
  // that may be gone. The original needs no new reference, because the context's was never given
  // up.
  sympyContext.*member_ = original_;
  py_dec_ref(spy_);
}

std::vector<std::string> MemberSpy::firstArguments() const {
  PyObject *method = pyobject_get_attr_string(spy_, "first_arguments");
  PyObject *joined = pyobject_vectorcall_pack(method, nullptr, 0, nullptr);
  const std::string text = kulpy::str(joined);
  py_dec_ref(joined);
  py_dec_ref(method);
  // Each argument ends with a NUL byte.
  std::vector<std::string> arguments;
  // The text "a\0b\0" gives "a" and "b", and an empty argument still gives an entry. An argument
  // that itself held a NUL would be split in two.
  for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    arguments.push_back(text.substr(start, end - start));
  return arguments;
}

} // namespace harness

namespace {

// The host's session: SymPy without its result caches, so that Python's
// allocated blocks show what the plug-in holds and nothing SymPy remembers;
// at the end the host's shutdown, in its order: the plug-in's fini, the
// values, then the interpreter.
class HostShutdown : public ::testing::Environment {
public:
  // The last argument 0 keeps a value already set in the environment.
  void SetUp() override { setenv("SYMPY_USE_CACHE", "no", 0); }
  void TearDown() override {
    closeSympyContext();
    kul::dropAllValues();
    kulpy::finalize();
  }
};

// GoogleTest takes ownership of the environment, so it is not deleted here. The initializer runs
// before main, hence before the tests start.
const auto *const hostShutdown = ::testing::AddGlobalTestEnvironment(new HostShutdown);

} // namespace
