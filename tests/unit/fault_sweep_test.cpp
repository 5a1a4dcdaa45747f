// Every failable bridge call of every command and routine made to fail in
// turn, once and from then on: each run either reports an error, holding and
// setting nothing, or gives the correct result.
#include "support/harness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// What one run left behind, to compare with the run without a fault.
struct Outcome {
  std::optional<std::string> error;
  bool outputSetBeforeError = false;
  std::string result; // srepr of outputs[0], or "<no output>"
  std::string console;
  // References the run took and neither released, handed to a host value nor
  // left with the context: 0 on every path.
  int64_t referencesKept = 0;
};

struct Scenario {
  const char *label;
  std::function<kul::CallResult()> run;
  bool closedContext = false;       // start from a context that is not open
  bool silentWhenTextFails = false; // pprint prints nothing for a text with no UTF-8 form
};

// A command a host would bind to a routine: a null result is its error.
void reportNull(PyObject *o, HostArray **outputs) {
  if (o == nullptr)
    Raise_PyErr();
  outputs[0] = klCreateCStruct(pyobject_sid, o);
}

class FaultSweep : public ::testing::Test {
protected:
  void SetUp() override { harness::openContext(); }

  static int64_t contextReferences() {
    int64_t held = 0;
    for (PyObject *member :
         {sympyContext.module, sympyContext.Symbol, sympyContext.Matrix, sympyContext.Function,
          sympyContext.symbols, sympyContext.Integer, sympyContext.Rational, sympyContext.Float})
      held += member != nullptr;
    return held;
  }

  static Outcome runOnce(const Scenario &s) {
    if (s.closedContext)
      closeSympyContext();
    kul::clearWorkspace();
    kul::ConsoleCapture console;
    const int64_t held = kulpy::referencesHeld() - contextReferences();
    const uint64_t handedOver = kul::cstructsCreated();
    kul::CallResult r = s.run();
    const int64_t kept = kulpy::referencesHeld() - contextReferences() - held -
                         static_cast<int64_t>(kul::cstructsCreated() - handedOver);
    return {r.error, r.outputSetBeforeError, harness::srepr(r), console.text(), kept};
  }

  // Sweeps one scenario in one mode; returns the number of failing calls
  // tried.
  static uint64_t sweep(const Scenario &s, bool everyOneAfter) {
    const Outcome correct = runOnce(s);
    EXPECT_FALSE(correct.error) << s.label << ": " << *correct.error;
    EXPECT_EQ(correct.referencesKept, 0) << s.label;
    kulpy::resetCounters();
    runOnce(s);
    const uint64_t calls = kulpy::failableCalls();
    kul::clearWorkspace();
    const std::vector<int64_t> shared = harness::sharedReferenceCounts();
    for (uint64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE(testing::Message()
                   << s.label << (everyOneAfter ? ", every call from " : ", call ") << n << " of "
                   << calls);
      kulpy::failAt(n, everyOneAfter);
      const Outcome faulty = runOnce(s);
      kulpy::disarmFault();
      EXPECT_FALSE(kulpy::errorPending());
      EXPECT_EQ(faulty.referencesKept, 0);
      if (faulty.error) {
        EXPECT_FALSE(faulty.outputSetBeforeError);
        EXPECT_EQ(faulty.console, "");
      } else if (!(s.silentWhenTextFails && faulty.console.empty())) {
        EXPECT_EQ(faulty.result, correct.result);
        EXPECT_EQ(faulty.console, correct.console);
      }
      // The same scenario without a fault still gives the correct result.
      const Outcome next = runOnce(s);
      EXPECT_FALSE(next.error);
      EXPECT_EQ(next.result, correct.result);
    }
    kul::clearWorkspace();
    EXPECT_EQ(harness::sharedReferenceCounts(), shared) << s.label;
    return calls;
  }
};

using Inputs = std::function<std::vector<kul::Value>()>;

Scenario commandScenario(const char *label, CommandHandler handler, const Inputs &inputs) {
  return {label, [=] { return harness::call(handler, inputs()); }};
}

Scenario routineScenario(const char *label, std::function<PyObject *()> routine) {
  return {label, [=] {
            return kul::runCommand(1, [&](HostArray **outputs) { reportNull(routine(), outputs); });
          }};
}

std::vector<kul::Value> one(kul::Value v) {
  std::vector<kul::Value> inputs;
  inputs.push_back(std::move(v));
  return inputs;
}

std::vector<kul::Value> two(kul::Value a, kul::Value b) {
  std::vector<kul::Value> inputs = one(std::move(a));
  inputs.push_back(std::move(b));
  return inputs;
}

std::vector<Scenario> scenarios() {
  using kul::makeCharRow, kul::makeDouble, kul::makeScalar;
  std::vector<Scenario> all;
  const std::pair<const char *, double> numbers[] = {{"double2sym rational", 0.75},
                                                     {"double2sym integer", 3.0},
                                                     {"double2sym float", std::numbers::sqrt2},
                                                     {"double2sym pi", std::numbers::pi},
                                                     {"double2sym e", std::numbers::e},
                                                     {"double2sym +inf", inf},
                                                     {"double2sym -inf", -inf},
                                                     {"double2sym NaN", std::nan("")},
                                                     {"double2sym zero", 0.0}};
  for (const auto &number : numbers) {
    const double x = number.second; // a copy: structured bindings cannot be captured in C++20
    all.push_back(
        commandScenario(number.first, double2symCommand, [x] { return one(makeScalar(x)); }));
  }
  all.push_back(commandScenario("double2sym 2 x 3 matrix", double2symCommand, [] {
    return one(makeDouble(2, 3, {0.5, std::numbers::pi, std::numbers::e, inf, -inf, 0.1}));
  }));
  all.push_back(commandScenario("double2sym 0 x 3", double2symCommand,
                                [] { return one(makeDouble(0, 3, {})); }));
  all.push_back(commandScenario("double2sym complex", double2symCommand,
                                [] { return one(kul::makeComplex(1, 1, {1}, {1})); }));
  all.push_back(commandScenario("creatematrix A [2 3]", creatematrixCommand, [] {
    return two(makeCharRow("A"), makeDouble(1, 2, {2, 3}));
  }));
  all.push_back(commandScenario("creatematrix string name", creatematrixCommand, [] {
    return two(kul::makeStringScalar("M"), makeDouble(2, 1, {1, 1}));
  }));
  all.push_back(commandScenario("creatematrix empty name", creatematrixCommand, [] {
    return two(makeScalar(1), makeDouble(1, 2, {3, 1}));
  }));
  const std::pair<const char *, const char *> printed[] = {
      {"pprint rational", "sympy.Rational(3, 4)"},
      {"pprint matrix", "sympy.Matrix([[1, sympy.pi], [sympy.Symbol('x'), 2]])"},
      {"pprint module", "sympy"}};
  for (const auto &[label, printedExpression] : printed) {
    const char *expression = printedExpression;
    Scenario s = commandScenario(label, pprintCommand,
                                 [expression] { return one(harness::wrap(expression)); });
    s.silentWhenTextFails = true;
    all.push_back(s);
  }
  all.push_back(commandScenario("sp", spCommand, [] { return std::vector<kul::Value>{}; }));
  Scenario opening = commandScenario("sp opening the context", spCommand,
                                     [] { return std::vector<kul::Value>{}; });
  opening.closedContext = true;
  all.push_back(opening);
  Scenario openingFor2sym = commandScenario("double2sym opening the context", double2symCommand,
                                            [] { return one(makeScalar(0.5)); });
  openingFor2sym.closedContext = true;
  all.push_back(openingFor2sym);

  all.push_back(routineScenario("hostValueToSympy 0.75", [] {
    const kul::Value v = makeScalar(0.75);
    return hostValueToSympy(v.get());
  }));
  all.push_back(routineScenario("hostValueToSympy wrapped", [] {
    const kul::Value v = harness::wrap("sympy.Symbol('w')");
    return hostValueToSympy(v.get());
  }));
  for (const char *text : {"f(x, y)", "f(x)", "g(a:3)", "x"})
    all.push_back(routineScenario(text, [text] { return declareSymbolicFunction(text); }));
  return all;
}

TEST_F(FaultSweep, EveryFailingCallIsSurvived) {
  uint64_t tried = 0;
  const std::vector<Scenario> all = scenarios();
  for (bool everyOneAfter : {false, true})
    for (const Scenario &s : all)
      tried += sweep(s, everyOneAfter);
  RecordProperty("scenarios", static_cast<int>(all.size()));
  RecordProperty("failing_calls_tried", static_cast<int>(tried));
  std::printf("%zu scenarios, %llu failing calls tried\n", all.size(),
              static_cast<unsigned long long>(tried));
}

TEST_F(FaultSweep, RepeatedSweepsLeakNothing) {
  const std::vector<Scenario> all = scenarios();
  const auto sweepAll = [&] {
    uint64_t tried = 0;
    for (const Scenario &s : all)
      tried += sweep(s, false);
    return tried;
  };
  sweepAll(); // error paths fill caches of Python's and SymPy's own
  // SymPy's classes take and give back blocks now and then; a leak on every
  // faulty path would take at least one a run in each round. The exact check
  // of every single run is the reference ledger in sweep().
  int64_t leastGrowth = INT64_MAX;
  uint64_t tried = 0;
  for (int round = 0; round < 2; ++round) {
    const int64_t blocks = kulpy::allocatedBlocks();
    tried = sweepAll();
    leastGrowth = std::min(leastGrowth, kulpy::allocatedBlocks() - blocks);
  }
  EXPECT_LT(leastGrowth, static_cast<int64_t>(tried) / 2);
}

} // namespace
