// The plug-in's commands beside the same SymPy objects built by direct calls
// in the same run, so that the plug-in's own share of the time shows.
// Names: GROUP/CASE/SIZE/plugin and GROUP/CASE/SIZE/direct; items are
// elements, so items_per_second gives the time per element.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "kulhost.hpp"
#include "kulpython_test.hpp"
#include "kulsympy.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A missing command throws, and the handler in main turns the exception into a message and exit
// code 1.
const kul::Command &command(const char *name) {
  const kul::Command *c = kul::findCommand(name);
  if (c == nullptr)
    throw std::runtime_error(std::string("no command ") + name);
  return *c;
}

// The sympy module and the classes the direct calls use, borrowed from a
// module handed out by sympy__sp.
struct Sympy {
  // Keeps the module alive: module below is a plain pointer taken out of this handle, so the
  // handle must outlast every use of it.
  kul::Value handle;
  PyObject *module, *Integer, *Rational, *Float, *Matrix, *symbols, *pretty;
};

// Loads on the first call and hands out the same object afterwards. main calls it before
// registering anything, so the cost of getting SymPy and its classes falls outside the timed
// loops.
Sympy &sympy() {
  static Sympy s = [] {
    kul::CallResult r = kul::callCommand(command("sympy__sp").handler, 1, {});
    if (r.error)
      throw std::runtime_error(*r.error);
    // The wrapper is moved out of the call result, because r ends with this lambda and would take
    // its outputs with it.
    Sympy loaded{
        std::move(r.outputs[0]), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Borrowed from the handle, so releaseSympy must not drop a reference for it. The six
    // attributes below are new references and are dropped there.
    loaded.module = static_cast<PyObject *>(kul::cstructPointer(loaded.handle.get()));
    loaded.Integer = PyObject_GetAttrString(loaded.module, "Integer");
    loaded.Rational = PyObject_GetAttrString(loaded.module, "Rational");
    loaded.Float = PyObject_GetAttrString(loaded.module, "Float");
    loaded.Matrix = PyObject_GetAttrString(loaded.module, "Matrix");
    loaded.symbols = PyObject_GetAttrString(loaded.module, "symbols");
    loaded.pretty = PyObject_GetAttrString(loaded.module, "pretty");
    return loaded;
  }();
  return s;
}

// ---- data -------------------------------------------------------------------

enum class Data { SmallRationals, Integers, RandomFloats };
const char *dataName(Data d) {
  return d == Data::SmallRationals ? "rationals" : d == Data::Integers ? "integers" : "floats";
}

// The fixed seed makes equal kind and count give equal values, so the plugin and direct benchmarks
// of a case convert the same numbers without sharing a buffer.
std::vector<double> makeData(Data kind, size_t count) {
  std::mt19937_64 random(42);
  std::vector<double> data(count);
  for (double &x : data) {
    switch (kind) {
    case Data::SmallRationals:
      // Numerators run from 1 to 199 and denominators from 2 to 16, so the values lie between 1/16
      // and 99.5.
      x = static_cast<double>(random() % 199 + 1) / static_cast<double>(random() % 15 + 2);
      break;
    case Data::Integers:
      // The cast comes before the subtraction because the generator's result is unsigned: a
      // remainder of 0 must become -10000, not wrap around. The range is -10000 to 10000, both
      // included.
      x = static_cast<double>(static_cast<int64_t>(random() % 20001) - 10000);
      break;
    case Data::RandomFloats:
      x = std::uniform_real_distribution<double>(-1e3, 1e3)(random);
      break;
    }
  }
  return data;
}

// What the conversion decides for one double, found beforehand so that the
// direct calls do only SymPy's part.
struct Decided {
  // Selects which of the fields below directNumber reads.
  enum { Constant, Integer, Rational, Float } path;
  // Integer reads p alone and Rational reads both; the other two paths leave them 0.
  int64_t p, q;
  double x;
  // The attribute's name on the sympy module, set for Constant and null otherwise.
  const char *constant;
};

// Follows the order and the tolerance of numberToSympy, so both sides make the same kind of
// number. Of the constants it tests pi alone, as the benchmarks' inputs contain neither e nor an
// infinity. For 0.75 the fraction is 3/4 and the difference 0, giving Rational with p = 3 and q =
// 4; for 0.1 it is 1/10.
Decided decide(double x) {
  // Tested before the approximation, which would otherwise turn pi into a fraction or a Float.
  if (x == std::numbers::pi)
    return {Decided::Constant, 0, 0, x, "pi"};
  const RationalApprox f = approximateRational(x);
  const double d = x - static_cast<double>(f.numerator) / static_cast<double>(f.denominator);
  if (std::fabs(d) < 1e-15)
    return {f.denominator == 1 ? Decided::Integer : Decided::Rational, f.numerator, f.denominator,
            x, nullptr};
  return {Decided::Float, 0, 0, x, nullptr};
}

// The SymPy number numberToSympy makes, made by direct calls. New reference.
PyObject *directNumber(const Decided &d) {
  const Sympy &s = sympy();
  switch (d.path) {
  case Decided::Constant:
    return PyObject_GetAttrString(s.module, d.constant);
  case Decided::Integer: {
    PyObject *n = PyLong_FromLongLong(d.p);
    // The call only borrows its argument, so the reference to n is dropped here afterwards,
    // whether or not the call succeeded.
    PyObject *r = PyObject_Vectorcall(s.Integer, &n, 1, nullptr);
    Py_DECREF(n);
    return r;
  }
  case Decided::Rational: {
    // Rational gets its two integers through a tuple, as in the plug-in's rationalOf, so both
    // sides pay for building the same pair.
    PyObject *pair =
        Py_BuildValue("(LL)", static_cast<long long>(d.p), static_cast<long long>(d.q));
    PyObject *r = PyObject_Call(s.Rational, pair, nullptr);
    Py_DECREF(pair);
    return r;
  }
  case Decided::Float: {
    PyObject *v = PyFloat_FromDouble(d.x);
    PyObject *r = PyObject_Vectorcall(s.Float, &v, 1, nullptr);
    Py_DECREF(v);
    return r;
  }
  }
  // Reached only if path holds none of the four enumerators.
  return nullptr;
}

// Calls Matrix(rows, cols, elements) with a flat sequence. The elements stay the caller's, while
// the two size integers are made and dropped here. New reference.
PyObject *directMatrix(int64_t rows, int64_t cols, PyObject *elements) {
  PyObject *args[3] = {PyLong_FromLongLong(rows), PyLong_FromLongLong(cols), elements};
  PyObject *matrix = PyObject_Vectorcall(sympy().Matrix, args, 3, nullptr);
  Py_DECREF(args[0]);
  Py_DECREF(args[1]);
  return matrix;
}

// Marks the benchmark as failed with the command's own message instead of throwing, so the other
// benchmarks can still run.
void requireNoError(benchmark::State &state, const kul::CallResult &r) {
  if (r.error)
    state.SkipWithError(r.error->c_str());
}

// Runs the direct calls inside the host's command frame, their result stored
// as a command stores it, so that the frame's cost is on both sides.
void directCommand(benchmark::State &state, const std::function<PyObject *()> &make) {
  requireNoError(state, kul::runCommand(1, [&](HostArray **outputs) {
                   // The wrapper takes over the new reference from make, so nothing is dropped
                   // here.
                   outputs[0] = klCreateCStruct(pyobject_sid, make());
                 }));
}

// ---- approximateRational ------------------------------------------------------

// Hides the input from the optimiser and keeps the result alive, so every
// iteration makes its own call.
void timedApproximation(double x) {
  // Claims that x is read and changed in an SSE register, so the compiler cannot work out the
  // result of a constant such as 0.75 in advance.
  asm volatile("" : "+x"(x));
  const RationalApprox r = approximateRational(x);
  // Both fields are named as inputs, so neither half of the computation can be dropped as unused.
  asm volatile("" : : "r"(r.numerator), "r"(r.denominator));
}

// The cost depends on the number of terms. 0.75 ends after 4, when the bound falls below 1e-15.
// The square root of 2 has terms 1, 2, 2, 2 and so on, which shrink the bound only fourfold each,
// to about 3.6e-12 after 19 divisions, so it runs to the limit of 20.
void approximateRationalOf(benchmark::State &state, double x) {
  for (auto _ : state)
    timedApproximation(x);
}

void approximateRationalMix(benchmark::State &state) {
  std::vector<double> mix = makeData(Data::RandomFloats, 1000000);
  const std::vector<double> rationals = makeData(Data::SmallRationals, 500000);
  // Rationals overwrite the even positions 0 to 999998 and random floats stay at the odd ones, so
  // short and long expansions alternate. The count of rationals must not exceed half the size of
  // mix.
  for (size_t i = 0; i < rationals.size(); ++i)
    mix[2 * i] = rationals[i];
  size_t i = 0;
  for (auto _ : state) {
    timedApproximation(mix[i]);
    // Starts again at 0 after the last element, since the library may ask for more iterations than
    // there are values. A comparison costs less inside the timed loop than a remainder.
    i = i + 1 == mix.size() ? 0 : i + 1;
  }
}

// ---- sympy__double2sym --------------------------------------------------------

void double2symScalarPlugin(benchmark::State &state, double x) {
  const kul::Value v = kul::makeScalar(x);
  const HostArray *inputs[] = {v.get()};
  // Looked up once before the loop, so the search by name is not timed.
  const CommandHandler handler = command("sympy__double2sym").handler;
  for (auto _ : state)
    requireNoError(state, kul::callCommand(handler, 1, inputs));
}

void double2symScalarDirect(benchmark::State &state, double x) {
  // Decided outside the loop: the time of the approximation therefore counts towards the plug-in's
  // share and not towards SymPy's.
  const Decided d = decide(x);
  for (auto _ : state)
    directCommand(state, [&] { return directNumber(d); });
}

// One matrix conversion each way, kept out of line: bench/report --callgrind
// counts the instructions inside these two functions, found by their names.
[[gnu::noinline]] void measuredThroughPlugin(benchmark::State &state, CommandHandler handler,
                                             const HostArray *matrix) {
  const HostArray *inputs[] = {matrix};
  requireNoError(state, kul::callCommand(handler, 1, inputs));
}

[[gnu::noinline]] void measuredByDirectCalls(benchmark::State &state,
                                             const std::vector<Decided> &decided, size_t n) {
  directCommand(state, [&] {
    // The tuple has n * n slots and the loop fills one per decided number, so decided must hold
    // exactly n * n entries.
    PyObject *elements = PyTuple_New(static_cast<Py_ssize_t>(n * n));
    for (size_t k = 0; k < decided.size(); ++k)
      PyTuple_SET_ITEM(elements, static_cast<Py_ssize_t>(k), directNumber(decided[k]));
    PyObject *matrix = directMatrix(static_cast<int64_t>(n), static_cast<int64_t>(n), elements);
    Py_DECREF(elements);
    return matrix;
  });
}

void double2symMatrixPlugin(benchmark::State &state, Data kind) {
  const auto n = static_cast<size_t>(state.range(0));
  const kul::Value v = kul::makeDouble(n, n, makeData(kind, n * n));
  const CommandHandler handler = command("sympy__double2sym").handler;
  // v owns the host array and must live until the loop ends, because only its bare pointer is
  // passed on.
  for (auto _ : state)
    measuredThroughPlugin(state, handler, v.get());
  // Counts elements, not calls: with n = 100 each iteration adds 10000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n * n));
}

void double2symMatrixDirect(benchmark::State &state, Data kind) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Decided> decided;
  for (double x : makeData(kind, n * n))
    decided.push_back(decide(x));
  for (auto _ : state)
    measuredByDirectCalls(state, decided, n);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n * n));
}

// ---- sympy__creatematrix ------------------------------------------------------

void creatematrixPlugin(benchmark::State &state) {
  const kul::Value name = kul::makeCharRow("A");
  const kul::Value size = kul::makeDouble(
      1, 2, {static_cast<double>(state.range(0)), static_cast<double>(state.range(0))});
  const HostArray *inputs[] = {name.get(), size.get()};
  const CommandHandler handler = command("sympy__creatematrix").handler;
  for (auto _ : state)
    requireNoError(state, kul::callCommand(handler, 1, inputs));
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void creatematrixDirect(benchmark::State &state) {
  const int64_t n = state.range(0);
  // The end of a symbols() range is excluded, hence n + 1: for n = 10 the text is A(1:11\,1:11),
  // which expands to the 100 symbols A(1,1) to A(10,10). The backslash keeps the comma from
  // splitting the text into two names. It is built once here, while the command builds its pattern
  // on each call.
  const std::string pattern =
      "A(1:" + std::to_string(n + 1) + "\\,1:" + std::to_string(n + 1) + ")";
  for (auto _ : state) {
    directCommand(state, [&] {
      PyObject *text =
          PyUnicode_FromStringAndSize(pattern.data(), static_cast<Py_ssize_t>(pattern.size()));
      PyObject *symbols = PyObject_Vectorcall(sympy().symbols, &text, 1, nullptr);
      Py_DECREF(text);
      // The expanded symbols go in as the flat element list, with the column index running
      // fastest.
      PyObject *matrix = directMatrix(n, n, symbols);
      Py_DECREF(symbols);
      return matrix;
    });
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}

// ---- sympy__pprint ------------------------------------------------------------

kul::Value rationalMatrix() {
  kul::Value v = kul::makeDouble(10, 10, makeData(Data::SmallRationals, 100));
  const HostArray *inputs[] = {v.get()};
  kul::CallResult r = kul::callCommand(command("sympy__double2sym").handler, 1, inputs);
  return std::move(r.outputs[0]);
}

void pprintPlugin(benchmark::State &state) {
  const kul::Value matrix = rationalMatrix();
  const HostArray *inputs[] = {matrix.get()};
  const CommandHandler handler = command("sympy__pprint").handler;
  // Swallows the text, so the terminal's speed does not enter the timing.
  kul::setConsoleSink([](std::string_view text) { benchmark::DoNotOptimize(text.data()); });
  for (auto _ : state)
    requireNoError(state, kul::callCommand(handler, 1, inputs));
  kul::setConsoleSink(nullptr);
}

void pprintDirect(benchmark::State &state) {
  const kul::Value matrix = rationalMatrix();
  // Borrowed from matrix, which must stay alive throughout the loop.
  auto *object = static_cast<PyObject *>(kul::cstructPointer(matrix.get()));
  kul::setConsoleSink([](std::string_view text) { benchmark::DoNotOptimize(text.data()); });
  for (auto _ : state) {
    requireNoError(state, kul::runCommand(1, [&](HostArray **) {
                     // Looked up on each iteration because pprintCommand does the same, which
                     // keeps the lookup's cost on both sides.
                     PyObject *pretty = PyObject_GetAttrString(sympy().module, "pretty");
                     PyObject *text = PyObject_Vectorcall(pretty, &object, 1, nullptr);
                     Py_DECREF(pretty);
                     PyObject *str = PyObject_Str(text);
                     // The bytes belong to str, so printing must come before str is dropped.
                     klPrintf("%s\n", PyUnicode_AsUTF8(str));
                     Py_DECREF(str);
                     Py_DECREF(text);
                   }));
  }
  kul::setConsoleSink(nullptr);
}

// ---- the rules the hosts share ------------------------------------------------
// Each rule (in a Python frame of the bridge's helper module) beside the same
// Python operation called directly: the difference is what a host pays for
// the frame and the SymPy-matrix test on top of SymPy's own cost.

enum class Rule { AddIntegers, MultiplyMatrices, CallSympify };

// The operands of a case, new references: two SymPy Integers, two 2 x 2
// SymPy matrices, or sympify and a Python int.
std::pair<PyObject *, PyObject *> ruleOperands(Rule rule) {
  if (rule == Rule::CallSympify) {
    PyObject *sympify = PyObject_GetAttrString(sympy().module, "sympify");
    return {sympify, PyLong_FromLong(7)};
  }
  PyObject *make = rule == Rule::AddIntegers ? sympy().Integer : sympy().Matrix;
  // The first format uses one number and ignores the rest, giving Integer(1) and Integer(5). The
  // second uses all four, giving [[1, 2], [3, 4]] and [[5, 6], [7, 8]].
  const char *format = rule == Rule::AddIntegers ? "(i)" : "([[ii][ii]])";
  PyObject *first = Py_BuildValue(format, 1, 2, 3, 4);
  PyObject *second = Py_BuildValue(format, 5, 6, 7, 8);
  std::pair<PyObject *, PyObject *> operands{PyObject_CallObject(make, first),
                                             PyObject_CallObject(make, second)};
  Py_XDECREF(first);
  Py_XDECREF(second);
  return operands;
}

void ruleThroughBridge(benchmark::State &state, Rule rule) {
  const auto [a, b] = ruleOperands(rule);
  // Only the sympify rule uses this tuple; it is made before the loop so that packing the argument
  // is not timed. It holds its own reference to b, so b is still dropped separately below.
  PyObject *args = PyTuple_Pack(1, b);
  for (auto _ : state) {
    PyObject *result = rule == Rule::CallSympify   ? kulpy::call(a, args)
                       : rule == Rule::AddIntegers ? kulpy::binary("+", a, b)
                                                   : kulpy::binary("*", a, b);
    if (result == nullptr) {
      state.SkipWithError(kulpy::takeError().c_str());
      // Leaves the loop at the first failure, and the operands are still released below.
      break;
    }
    Py_DECREF(result);
  }
  for (PyObject *o : {a, b, args})
    Py_XDECREF(o);
}

// The same operands and operations as ruleThroughBridge, but handed straight to Python's C
// interface, so the difference between the two is the bridge's part.
void ruleDirect(benchmark::State &state, Rule rule) {
  const auto [a, b] = ruleOperands(rule);
  for (auto _ : state) {
    PyObject *result = rule == Rule::CallSympify   ? PyObject_CallOneArg(a, b)
                       : rule == Rule::AddIntegers ? PyNumber_Add(a, b)
                                                   : PyNumber_Multiply(a, b);
    if (result == nullptr) {
      state.SkipWithError(kulpy::takeError().c_str());
      break;
    }
    Py_DECREF(result);
  }
  Py_XDECREF(a);
  Py_XDECREF(b);
}

// ---- registration -------------------------------------------------------------

void registerAll() {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("approximateRational/0.75", approximateRationalOf, 0.75);
  RegisterBenchmark("approximateRational/sqrt2", approximateRationalOf, std::numbers::sqrt2);
  RegisterBenchmark("approximateRational/mix", approximateRationalMix);

  // 0.75 and 0.1 take the Rational path, as 3/4 and 1/10, while pi takes the path of the constants
  // and skips the approximation.
  const std::pair<const char *, double> scalars[] = {
      {"0.75", 0.75}, {"pi", std::numbers::pi}, {"0.1", 0.1}};
  for (const auto &[label, x] : scalars) {
    const std::string name = std::string("double2sym/scalar/") + label;
    RegisterBenchmark((name + "/plugin").c_str(), double2symScalarPlugin, x);
    RegisterBenchmark((name + "/direct").c_str(), double2symScalarDirect, x);
  }
  for (Data kind : {Data::SmallRationals, Data::Integers, Data::RandomFloats}) {
    for (int64_t n : {10, 30, 100, 300, 1000}) {
      const std::string name =
          std::string("double2sym/") + dataName(kind) + "/" + std::to_string(n);
      // Arg(n) reaches the function as state.range(0), and the library also appends it to the
      // name, giving for example double2sym/rationals/10/plugin/10.
      RegisterBenchmark((name + "/plugin").c_str(), double2symMatrixPlugin, kind)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond);
      RegisterBenchmark((name + "/direct").c_str(), double2symMatrixDirect, kind)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (int64_t n : {10, 100, 300}) {
    const std::string name = "creatematrix/" + std::to_string(n);
    RegisterBenchmark((name + "/plugin").c_str(), creatematrixPlugin)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark((name + "/direct").c_str(), creatematrixDirect)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond);
  }
  RegisterBenchmark("pprint/rationals/10/plugin", pprintPlugin)->Unit(benchmark::kMicrosecond);
  // "plugin" here is the bridge's rule, so the report sets it beside the direct call.
  for (const auto &[name, rule] : {std::pair{"rules/add/integers/1", Rule::AddIntegers},
                                   std::pair{"rules/multiply/matrices/2", Rule::MultiplyMatrices},
                                   std::pair{"rules/call/sympify/1", Rule::CallSympify}}) {
    RegisterBenchmark((std::string(name) + "/plugin").c_str(), ruleThroughBridge, rule);
    RegisterBenchmark((std::string(name) + "/direct").c_str(), ruleDirect, rule);
  }
  RegisterBenchmark("pprint/rationals/10/direct", pprintDirect)->Unit(benchmark::kMicrosecond);
}

// Must run while Python is still up, so main calls it before the shutdown; sympy() must not be
// used after it. The handle goes last because the module pointer depends on it, and resetting it
// here leaves nothing for the static object's destructor to release after main.
void releaseSympy() {
  Sympy &s = sympy();
  for (PyObject *o : {s.Integer, s.Rational, s.Float, s.Matrix, s.symbols, s.pretty})
    Py_XDECREF(o);
  s.handle.reset();
}

} // namespace

int main(int argc, char **argv) try {
  // The plug-in has to be loaded before sympy(), which finds its command by name.
  kul::loadPlugin(KULSYMPY_PLUGIN_PATH);
  sympy();
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  releaseSympy();
  // Comes after releaseSympy, since dropping references needs a running interpreter.
  kul::shutdown(kulpy::finalize);
  return 0;
} catch (const std::exception &e) {
  std::fprintf(stderr, "kulsympy_bench: %s\n", e.what());
  return 1;
}
