// The shell's evaluator: runs statements over the stand-in host's values,
// calling the commands of loaded plug-ins and the host's Python features.
#pragma once

#include "syntax.hpp"

#include "kulhost.hpp"
#include "kulpython.h"
#include "kulpython_host.hpp" // kulpy::Ref

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kulsh {

// Set by the SIGINT handler; loops and statements check it.
extern volatile std::sig_atomic_t interruptRequested;
// Throws the KeyboardInterrupt error when Ctrl-C was pressed, dropping the
// interrupt Python may hold too.
void checkInterrupt();
// Forgets a Ctrl-C that came after the error it caused was reported.
void clearInterrupt();
// Makes SIGINT set interruptRequested (and interrupt Python's calls).
void installInterruptHandler();
inline constexpr const char *interruptMessage = "KeyboardInterrupt";

class Shell {
public:
  // Runs every statement of text, in order. Without keepGoing the first error
  // ends the run. numberLines puts "line N: " before a run-time error's
  // message, as for a script. Returns whether every statement ran.
  bool run(const std::string &text, bool keepGoing, bool numberLines = false);
  bool exitRequested() const { return exitRequested_; }
  // Whether the last error reported was a Ctrl-C.
  bool interrupted() const { return interrupted_; }

private:
  enum class Flow { Next, Break, Continue };
  // Runs one statement (a whole block for if, for and while); an error
  // throws ShellError, leaving the variables each finished statement set.
  Flow execute(const Statement &statement);
  // The statements of block in order, up to a break or continue.
  Flow executeBlock(const Block &block);
  void assign(const Statement &statement);
  // The truth of if's or while's condition e.
  bool condition(const Expr &e);
  // The value of e, or nothing for a command that returned no value (only
  // where valueUsed is false).
  std::optional<kul::Value> evaluate(const Expr &e, bool valueUsed);
  kul::Value value(const Expr &e); // as evaluate, but a value is required
  std::optional<kul::Value> call(const Expr &e, bool valueUsed);
  // The arguments of a call of the builtin or command callee, which takes no
  // keyword arguments.
  std::vector<kul::Value> arguments(const Expr &e, const std::string &callee);
  // The index arguments of e on object; a null value stands for ':'. A
  // keyword argument is an error.
  std::vector<kul::Value> indexes(const std::vector<std::unique_ptr<Expr>> &args,
                                  const HostArray *object);
  // What 'end' stands for where it is evaluated.
  kul::Value endValue();
  // The builtin name on args; nothing for one called for its effect, which
  // throws before acting where valueUsed.
  std::optional<kul::Value> callBuiltin(const std::string &name, std::vector<kul::Value> &args,
                                        bool valueUsed);
  static std::optional<kul::Value> callCommand(const kul::Command &command,
                                               std::vector<kul::Value> &args, bool valueUsed);

  // What 'end' stands for in the index being evaluated.
  struct EndContext {
    const HostArray *object;
    size_t position;
    size_t count;
  };
  std::vector<EndContext> ends_;
  int depth_ = 0;   // of the expressions being evaluated
  int line_ = 0;    // of the statement running
  double tic_ = -1; // the time of the last tic, in seconds
  bool exitRequested_ = false;
  bool interrupted_ = false;
};

// The prompt's session, up to exit or Ctrl-D; each error is shown and the
// session goes on.
void interactive(Shell &shell);

// Throws the error of a builtin or command that gives no value where one is
// wanted.
[[noreturn]] inline void noValue(const std::string &name) {
  throw ShellError(name + " returned no value");
}

// Whether name is one of the shell's builtins.
bool isBuiltin(const std::string &name);
const std::vector<std::string> &builtinNames();

// ---- values ---------------------------------------------------------------------

// The most elements an array the shell makes may have: a larger size is an
// error rather than an exhausted memory.
inline constexpr double maxElements = 1e8;

// Whether v holds a Python object (a C-struct of the bridge's type).
bool isPython(const HostArray *v);
// Double and logical arrays: the values arithmetic takes.
bool isNumeric(const HostArray *v);
// The value in a line or lines after "name =", as the shell shows it.
std::string display(const std::string &name, const HostArray *v);
// x in its shortest form that reads back the same; Inf, -Inf, NaN.
std::string formatDouble(double x);
std::string shape(const HostArray *v); // "RxC"

// Element-wise arithmetic of doubles (a \ b is b / a), or the shared rule
// where either side is a Python object. name is one of + - * / ^ .* ./ .^ \.
kul::Value arithmetic(const std::string &name, const HostArray *a, const HostArray *b);
// Comparisons (== ~= < <= > >=) and & | element by element, as logicals, or
// the shared rule where either side is a Python object.
kul::Value comparison(const std::string &op, const HostArray *a, const HostArray *b);
// -v and ~v of numbers, or the shared rule's - and ~ of a Python object.
kul::Value negate(const HostArray *v);
kul::Value logicalNot(const HostArray *v);
// ' (conjugate) or .' of a host array or a Python object (the shared rule).
kul::Value transpose(const std::string &op, const HostArray *v);
// The truth of a scalar or a Python object; what names the use in errors.
bool truth(const HostArray *v, const std::string &what);
// The rows of [ ], each row's elements side by side.
kul::Value concatenate(std::vector<std::vector<kul::Value>> rows);
// a:b or a:step:b as a double row.
kul::Value range(double first, double step, double last);
// The real scalar v (a Python number by float()); what names the use in errors.
double scalarNumber(const HostArray *v, const std::string &what);

// ---- indexing of host values ------------------------------------------------------

// The storage offset of the k-th element counted down the columns of a
// rows x cols array (the stand-in stores row by row).
inline size_t offset(size_t k, size_t rows, size_t cols) { return (k % rows) * cols + k / rows; }

// Throws unless x is a 1-based position: a whole number from 1 up, and small
// enough (9e15) to convert exactly. which names the index ("row index"),
// context ends the message.
void requirePosition(double x, const std::string &which, const std::string &context);

// v(indexes...), 1-based; a null index is ':'. label names v in errors.
kul::Value indexValue(const HostArray *v, const std::vector<kul::Value> &indexes,
                      const std::string &label);
// v with v(indexes...) = x, growing v where needed; v may be null (undefined).
kul::Value assignIndexed(const HostArray *v, const std::vector<kul::Value> &indexes,
                         const HostArray *x, const std::string &label);
// Column j of v, as a for loop takes it (a C-struct is its only column).
kul::Value column(const HostArray *v, size_t j);

// ---- the host's Python features -------------------------------------------------
// Each throws ShellError for a Python error, which it leaves cleared; the
// values they return own their Python objects.

// An owned Python reference.
using PyRef = kulpy::Ref;
// A host value as a Python argument; throws ShellError for a value Python
// cannot take.
PyRef toPython(const HostArray *v);
// Wraps a new reference as a host value; a null one throws the pending
// Python error as a ShellError.
kul::Value fromPython(PyObject *newReference);
PyObject *pythonObject(const HostArray *v); // borrowed; null for other values
std::string pythonText(PyObject *o);        // str(o)
// object.name; object must be a Python object.
kul::Value pythonAttribute(const HostArray *object, const std::string &name);
bool pythonCallable(const HostArray *v); // a Python object that can be called
// callable(*args, **keywords): keywords[k] names args[k], empty for a
// positional argument.
kul::Value pythonCall(PyObject *callable, std::vector<kul::Value> &args,
                      const std::vector<std::string> &keywords);
// pyargs(names and values...): the keyword-argument object of a Python call.
kul::Value pythonKeywordArguments(const std::vector<kul::Value> &namesAndValues);
// object(indexes...) 1-based, with null for ':' and rows as slices; label
// names object in errors.
kul::Value pythonIndex(const HostArray *object, const std::vector<kul::Value> &indexes,
                       const std::string &label);
void pythonAssignIndexed(const HostArray *object, const std::vector<kul::Value> &indexes,
                         const HostArray *x, const std::string &label);
// What 'end' is at position of count indexes into a Python object.
size_t pythonEnd(const HostArray *object, size_t position, size_t count);
// Rows and columns of a Python object by its shape or len, else 1 x 1.
std::pair<size_t, size_t> pythonSize(const HostArray *v);
// double() of a Python number, list or tuple of numbers, or SymPy matrix.
kul::Value pythonToDouble(const HostArray *v);
std::string pythonTypeName(const HostArray *v); // "py.MODULE.TYPE", as class() shows it
// The shared rule of the operator op on a and b, one of them a Python object;
// a host matrix next to a SymPy matrix goes over by sympy__double2sym.
kul::Value pythonBinary(const std::string &op, const HostArray *a, const HostArray *b);
// op v (- + ~ ' .') of the Python object v.
kul::Value pythonUnary(const std::string &op, const HostArray *v);
bool pythonTruth(const HostArray *v);     // bool(v)
PyRef pythonIterator(const HostArray *v); // iter(v), for a for loop
// The next item of an iterator, or nothing at its end.
std::optional<kul::Value> pythonNext(PyObject *iterator);
// A list of the elements, each converted as for a call.
kul::Value pythonList(const std::vector<kul::Value> &elements);
// The first paragraph of o's documentation, or empty when it has none.
std::string pythonHelp(PyObject *o);
// dir(o), or nothing when it fails.
std::vector<std::string> pythonNames(PyObject *o);
// Starts the interpreter where it does not run yet (for Python values made
// from host values alone), ready for Ctrl-C.
void startPython();
// Makes Ctrl-C raise KeyboardInterrupt inside Python once the interpreter runs.
void preparePythonInterrupts();

} // namespace kulsh
