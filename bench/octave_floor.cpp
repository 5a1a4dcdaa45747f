// The floor of the Octave timings, timed in the same process as the Octave
// side: SymPy's own work run by the Python inside Octave (the one the sym
// values use), so that both sides share the machine, the interpreter and its
// collector. Only bench/report calls it, with statements of its own.
//   kulsympy_bench_python('setup', CODE)   runs CODE in the floor's namespace
//   kulsympy_bench_python('fresh')         clears SymPy's caches, collects garbage
//   s = kulsympy_bench_python('time', STATEMENT, N)
//       CPU seconds per iteration of "for k in range(1, N + 1): STATEMENT",
//       after SymPy's caches are cleared and the garbage collected
//   kulsympy_bench_python('count', STATEMENT, N)
//       the same loop with callgrind collecting during it alone
//   kulsympy_bench_python('collect')       turns callgrind's collection on or off
//   kulsympy_bench_python('dump', LABEL)   writes what callgrind has collected, as LABEL
// Outside valgrind the callgrind requests do nothing.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <octave/oct.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else // no counting without valgrind's headers; the timings are the same
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label) (void)(label)
#endif

#include <ctime>
#include <string>

namespace {

PyObject *space = nullptr; // the statements' globals, kept for the session

[[noreturn]] void pythonFailed(const std::string &what) {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  std::string message = what;
  if (value != nullptr) {
    if (PyObject *s = PyObject_Str(value)) {
      if (const char *text = PyUnicode_AsUTF8(s))
        message += std::string(": ") + text;
      Py_DECREF(s);
    }
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  error("kulsympy_bench_python: %s", message.c_str());
}

void run(const std::string &code) {
  PyObject *result = PyRun_String(code.c_str(), Py_file_input, space, space);
  if (result == nullptr)
    pythonFailed(code);
  Py_DECREF(result);
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

} // namespace

DEFUN_DLD(kulsympy_bench_python, args, ,
          "-*- texinfo -*-\n@deftypefn {} {@var{s} =} kulsympy_bench_python (@var{what}, ...)\n"
          "The floor of bench/report: SymPy's own work timed in Octave's Python.\n@end deftypefn") {
  if (args.length() < 1 || !args(0).is_string())
    error("kulsympy_bench_python: the first argument is 'setup', 'fresh', 'time', 'count', "
          "'collect' or 'dump'");
  if (!Py_IsInitialized())
    error("kulsympy_bench_python: Python has not started (make a sym value first)");
  if (space == nullptr) {
    space = PyDict_New();
    PyDict_SetItemString(space, "__builtins__", PyEval_GetBuiltins());
    run("import gc, sympy\nfrom sympy.core.cache import clear_cache\n");
  }
  const std::string what = args(0).string_value();
  if (what == "setup" && args.length() == 2) {
    run(args(1).string_value());
    return {};
  }
  if (what == "fresh") {
    run("clear_cache(); gc.collect()\n");
    return {};
  }
  if (what == "collect") {
    CALLGRIND_TOGGLE_COLLECT;
    return {};
  }
  if (what == "dump" && args.length() == 2) {
    CALLGRIND_DUMP_STATS_AT(args(1).string_value().c_str());
    return {};
  }
  if ((what == "time" || what == "count") && args.length() == 3) {
    const std::string statement = args(1).string_value();
    const auto loops = static_cast<long>(args(2).idx_type_value());
    PyObject *code = Py_CompileString(
        ("for k in range(1, " + std::to_string(loops) + " + 1): " + statement + "\n").c_str(),
        "<floor>", Py_file_input);
    if (code == nullptr)
      pythonFailed(statement);
    run("k = 0\n" + statement + "\n"); // one-time costs stay out, as on the Octave side
    run("clear_cache(); gc.collect()\n");
    const bool counted = what == "count";
    if (counted)
      CALLGRIND_TOGGLE_COLLECT;
    const double start = cpuSeconds();
    PyObject *result = PyEval_EvalCode(code, space, space);
    const double seconds = cpuSeconds() - start;
    if (counted)
      CALLGRIND_TOGGLE_COLLECT;
    Py_DECREF(code);
    if (result == nullptr)
      pythonFailed(statement);
    Py_DECREF(result);
    return octave_value(seconds / static_cast<double>(loops));
  }
  error("kulsympy_bench_python: 'setup' takes CODE, 'fresh' and 'collect' nothing, 'time' and "
        "'count' STATEMENT and N, 'dump' LABEL");
}
