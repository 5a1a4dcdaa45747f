// The shell's evaluator: runs statements over the stand-in host's values,
// calling the commands of loaded plug-ins and the host's Python features.
#pragma once

#include "syntax.hpp"

#include "kulhost.hpp"
#include "kulpython.h"

#include <optional>
#include <string>

namespace kulsh {

class Shell {
public:
  // Runs every statement of text, in order. Without keepGoing the first error
  // ends the run. Returns whether every statement ran.
  bool run(const std::string &text, bool keepGoing);
  bool exitRequested() const { return exitRequested_; }

private:
  void execute(const Statement &statement);
  // The value of e, or nothing for a command that returned no value (only
  // where valueUsed is false).
  std::optional<kul::Value> evaluate(const Expr &e, bool valueUsed);
  kul::Value value(const Expr &e); // as evaluate, but a value is required
  std::optional<kul::Value> call(const Expr &e, bool valueUsed);
  std::optional<kul::Value> callBuiltin(const std::string &name, std::vector<kul::Value> &args,
                                        bool valueUsed);
  std::optional<kul::Value> callCommand(const kul::Command &command, std::vector<kul::Value> &args,
                                        bool valueUsed);
  kul::Value matrix(const Expr &e);

  bool exitRequested_ = false;
};

// ---- values ---------------------------------------------------------------------

bool isPython(const HostArray *v);
// The value in a line or lines after "name =", as the shell shows it.
std::string display(const std::string &name, const HostArray *v);
std::string formatDouble(double x);

// Element-wise arithmetic of doubles, or Python's operator where either side
// is a Python object. op is one of + - * / ^.
kul::Value arithmetic(char op, const HostArray *a, const HostArray *b);
kul::Value negate(const HostArray *v);

// ---- the host's Python features -------------------------------------------------

// An owned Python reference.
struct PyObjectDeleter {
  void operator()(PyObject *o) const;
};
using PyRef = std::unique_ptr<PyObject, PyObjectDeleter>;
// A host value as a Python argument; throws ShellError for a value Python
// cannot take.
PyRef toPython(const HostArray *v);
// Wraps a new reference as a host value; a null one throws the pending
// Python error as a ShellError.
kul::Value fromPython(PyObject *newReference);
PyObject *pythonObject(const HostArray *v); // borrowed; null for other values
std::string pythonText(PyObject *o);        // str(o)
kul::Value pythonAttribute(const HostArray *object, const std::string &name);
kul::Value pythonCall(PyObject *callable, std::vector<kul::Value> &args);
kul::Value pythonToDouble(const HostArray *v);
std::string pythonTypeName(const HostArray *v);
// Python's operator op (^ is **) with a and b, one of them a Python object.
kul::Value pythonArithmetic(char op, const HostArray *a, const HostArray *b);
kul::Value pythonNegate(const HostArray *v);

} // namespace kulsh
