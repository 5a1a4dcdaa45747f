// The adapter's entry, called by the oct-file's __kulsympy__:
//   __kulsympy__ ('load')      registers the pyobject type and installs the
//                              commands, pyobject and pyargs (PKG_ADD)
//   __kulsympy__ ('unload')    takes those functions away again (PKG_DEL)
//   c = __kulsympy__ ('cell', OBJ)  a cell row of OBJ's items (cell(obj))
//   n = __kulsympy__ ('cstructs')   C-structs Octave holds now, for tests
//   n = __kulsympy__ ('heap')       bytes the process's heap has handed out
//                                   and not taken back, for tests
// and the session's end: klPluginFini from Octave's atexit, the values as
// Octave clears them, the interpreter last.
#include "octave_host.hpp"
#include "pyobject_value.hpp"
#include "python_features.hpp"
#include "sym_functions.hpp"
#include "sym_python.hpp"
#include "sym_value.hpp"

#include "kulpython_host.hpp" // kulpy::finalize

#include <octave/auto-shlib.h>
#include <octave/interpreter.h>
#include <octave/ov-builtin.h>

#include <cmath>
#include <malloc.h>
#include <pthread.h>

namespace kuloct {

void registerPyobjectType(octave::type_info &ti);

namespace {

const char *const exitFunction = "__kulsympy_exit__";

octave_value_list atExit(const octave_value_list & /*args*/, int /*nargout*/) {
  finishPlugins();
  return {};
}

// pyobject(s) of a sym value is its SymPy object; nothing else makes one.
octave_value_list pyobjectFunction(const octave_value_list &args, int /*nargout*/) {
  return answered([&] {
    if (args.length() != 1 || !isSym(args(0)))
      throw HostError("pyobject values come from Python: a command or a Python call makes them");
    return octave_value_list(wrapPython(sym::sympyObject(symOf(args(0)).data())));
  });
}

// pyargs may come before any command: it brings up the interpreter as the
// first command would (later calls return at once).
octave_value_list pyargsFunction(const octave_value_list &args, int /*nargout*/) {
  return answered([&] {
    InitializePyRoot();
    return octave_value_list(pythonKeywordArguments(args));
  });
}

const char *const pyobjectHelp = R"(-- pyobject
A Python object, as kulsympy's commands and Python calls return it
(sympy__sp() gives the sympy module). The value holds the object itself:
copies share it, and it is released when the last copy goes.

Attributes and calls: obj.name, obj(args), and chains of them (sp.Symbol('x')).
A number goes over as int or float, a logical as bool, text as str, a double
matrix as a list of rows, a cell row or column as a list, a two-dimensional
cell as a list of rows, a cell inside a cell as a nested list, a scalar
struct as a dict of its fields; an array of more than two dimensions is an
error. Keyword arguments come from pyargs: sp.Symbol('p', pyargs('positive',
true)).

Items: an object that cannot be called gives its items from 1: s(1) is
s[0], A(i, j) is A[i-1, j-1], ':' and ranges are slices, 'end' is the
length or the shape; s(k) = v and A(i, j) = v set the item in place, so
copies see it. [a, b] = f(...) unpacks a tuple or list of exactly that many
items; cell(obj) gives a cell row of the items of any iterable, and
for v = obj takes the items of an object with a length one a pass (the
columns of one whose shape has more rows). size, numel, length and isempty
follow the shape or the length.

Operators: + - * / ^ .* ./ .^ and unary - + are Python's, with a number,
logical, character, cell or object on either side; on SymPy matrices * / ^
are the matrix product, division and power, .* ./ .^ work element by
element, ' is the conjugate transpose, .' the transpose and A \ B solves
A*X = B, + and - with a scalar take each element. An Octave matrix (more
than one element) beside a SymPy object goes over as the exact numbers
sympy__double2sym makes of it, and beside any other Python object is an
error: never a list, which Python's list operators would repeat.

Truth and comparisons: if, while, !, && and || use Python's bool(obj), and
an object whose truth Python cannot decide (x > 1) is an error;
== ~= < <= > >= are Python's rich comparisons; isequal is Python's ==.

Conversions: char, disp, sprintf('%s', obj), num2str and fprintf show
str(obj); double gives float(obj), complex(obj), a row of a list of
numbers, or the numbers of a SymPy matrix.

Concatenation with [ ] is an error (use a cell), and a Python object cannot
be saved: save refuses it, naming the variable.

pyobject(S) gives the SymPy object of a sym value S (an ImmutableMatrix for
an array); sym(OBJ) makes a sym value of a SymPy object.)";

const char *const pyargsHelp = R"(-- pyargs ('NAME', VALUE, ...)
Keyword arguments for a Python call: among a call's arguments, the value
pyargs returns passes each NAME=VALUE as a keyword argument,
sp.Symbol('p', pyargs('positive', true)) or
sp.solve(eqs, vars, pyargs('dict', true)).)";

// Functions of the adapter's own, beside the commands.
struct OwnFunction {
  const char *name;
  octave_builtin::fcn function;
  const char *help;
};
const OwnFunction ownFunctions[] = {
    {"pyobject", pyobjectFunction, pyobjectHelp},
    {"pyargs", pyargsFunction, pyargsHelp},
    {nullptr, nullptr, nullptr},
};

void installOwnFunctions(octave::interpreter &interp, bool install) {
  for (const OwnFunction *f = ownFunctions; f->name != nullptr; ++f)
    interp.get_symbol_table().install_built_in_function(
        f->name, install
                     ? octave_value(new octave_builtin(f->function, f->name, "kulsympy", f->help))
                     : octave_value());
}

// Python ends after Octave has dropped its values, as the last static object
// of this library goes: on the interpreter thread, which runs Python. Octave
// ends a script at a signal by exit() on the thread that took it (an
// OpenBLAS thread, say) while the interpreter thread may be inside Python:
// ending Python under it would crash the process, so there Python is left
// to end with it.
const pthread_t loadingThread = pthread_self(); // the interpreter's: it loads the library
struct PythonEnd {
  ~PythonEnd() {
    if (pthread_equal(pthread_self(), loadingThread) != 0)
      kulpy::finalize();
  }
} pythonEnd;

// The values of the types and the functions installed here run code of this
// library: it is held once, for the session, so that no clear unloads it
// while Octave still holds one of them. Made inside the oct-file's call, the
// hold names that file; never released.
void holdLibrary() {
  static const octave::auto_shlib *const held = new octave::auto_shlib();
  (void)held;
}

void load(octave::interpreter &interp) {
  static bool exitHookSet = false;
  holdLibrary();
  registerPyobjectType(interp.get_type_info());
  registerSymType(interp.get_type_info());
  installOwnFunctions(interp, true);
  installCommands(interp);
  installSymFunctions(interp);
  if (!exitHookSet) { // kept for the session: a PKG_DEL does not remove it
    interp.get_symbol_table().install_built_in_function(
        exitFunction, octave_value(new octave_builtin(atExit, exitFunction, "kulsympy",
                                                      "Ends the kulsympy plug-ins.")));
    interp.add_atexit_fcn(exitFunction);
    exitHookSet = true;
  }
}

} // namespace

[[noreturn]] void raiseHostError(const std::string &message) {
  error_with_id("kulsympy:error", "%s", message.c_str());
}

octave_value_list entry(octave::interpreter &interp, const octave_value_list &args) {
  return answered([&]() -> octave_value_list {
    const std::string operation =
        args.length() >= 1 && args(0).is_string() ? args(0).string_value() : "";
    if (operation == "load") {
      load(interp);
    } else if (operation == "unload") {
      uninstallSymFunctions(interp);
      uninstallCommands(interp);
      installOwnFunctions(interp, false);
    } else if (operation == "cell" && args.length() == 2 && cstructOf(args(1)) != nullptr) {
      const auto &object = static_cast<const octave_pyobject &>(args(1).get_rep());
      return octave_value(pythonItems(object.python()));
    } else if (operation == "cstructs") {
      return octave_value(static_cast<double>(liveCStructs()));
    } else if (operation == "heap") {
      const struct mallinfo2 heap = mallinfo2();
      return octave_value(static_cast<double>(heap.uordblks + heap.hblkhd));
    } else {
      throw HostError(
          "usage: __kulsympy__ ('load' | 'unload' | 'cstructs' | 'heap' | 'cell', OBJ)");
    }
    return {};
  });
}

octave_value_list join(octave::interpreter &interp, const char *function,
                       const octave_value_list &args) {
  const std::string how = function;
  return answered([&]() -> octave_value_list {
    bool anySym = false;
    for (octave_idx_type k = 0; k < args.length(); ++k)
      anySym = anySym || isSym(args(k));
    if (!anySym) // a row of brackets without a sym, [x 1; 2 3]'s second: Octave's own
      return interp.feval(interp.get_symbol_table().find_built_in_function(how), args, 1);
    if (how != "cat")
      return concatenateSyms(args, how == "horzcat" ? 1 : 0, true);
    const double dim = args.length() >= 1 && args(0).is_real_scalar() && !isSym(args(0))
                           ? args(0).double_value()
                           : 0;
    if (!(dim >= 1 && dim == std::floor(dim) && dim <= 64))
      throw HostError("cat: DIM must be a valid dimension");
    return concatenateSyms(args.slice(1, args.length() - 1), static_cast<int>(dim) - 1, false);
  });
}

} // namespace kuloct
