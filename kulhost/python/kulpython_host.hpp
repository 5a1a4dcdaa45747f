// Services of the stand-in bridge that the hosts (kulsh, the Octave adapter)
// call beside the plug-in's operations. None counts as a bridge operation,
// none is open to the fault switch, and the plug-in never uses them.
#pragma once

#include "kulpython.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kulpy {

// An owned (new) reference, released when it goes.
struct Release {
  void operator()(PyObject *o) const noexcept;
};
using Ref = std::unique_ptr<PyObject, Release>;

bool errorPending();
// The pending error as "Type: message", cleared; empty when none is pending.
// A misuse the rules below report (their own error type) is the message alone.
std::string takeError();

// A host number as the hosts' Python features hand it over: an int when it
// is whole and fits 64 bits, else a float. New reference, or null with the
// error pending.
PyObject *hostNumber(double x);

// str(o) as UTF-8; empty, with no error left pending, when it fails.
std::string str(PyObject *o);

// Ends the interpreter. A host calls it last, after its values are dropped.
void finalize();

// The source of a module the build embedded (embed_python.py): its text,
// the .py file it came from as tracebacks show it, and its code object as the
// build's Python compiled it (that Python's magic number, then the marshal'd
// code; null when there is none).
struct EmbeddedSource {
  const char *text;
  const char *fileName;
  const unsigned char *code;
  std::size_t codeSize;
};

// The module `name` made from Python source the build embedded: on first use
// its code (the build's when this Python's bytecode is the build's, else
// compiled from the text) runs as sys.modules[name], so that modules
// embedded together import each other by name; later uses return that
// module. A new reference, or null with the error pending (and nothing left
// in sys.modules).
// A dotted name is a module of the package before its last dot (made first
// by embeddedPackage), and becomes that package's attribute; the package's
// own name runs source as its __init__, once the modules it imports are made.
PyObject *embeddedModule(const char *name, const EmbeddedSource &source);

// The package `name` whose modules the build embedded: sys.modules[name],
// made empty with an empty __path__ (its modules are made from their sources
// by embeddedModule, never looked for in files) when Python has none. A new
// reference, or null with the error pending.
PyObject *embeddedPackage(const char *name);

// ---- the rules both hosts share on Python objects ---------------------------
// Each runs in one call of a Python function of the bridge's helper module
// (made on first use, held until finalize), so that a Python frame is on the
// stack while Python runs: sympy.lambdify looks at its caller's frame.
// Unless a contract says otherwise, every PyObject* argument is borrowed, a
// PyObject* result is a new reference, and a failure returns null (false, or
// nothing) with the Python error pending; the host turns it into its own error
// with takeError(). Indexes count from 1, in the host's habit. Call them only
// while the interpreter runs (after InitializePyRoot).

// The helper module itself (kulpy.py, sys.modules['kulpy']), made on first
// use: an embedded module that imports kulpy is made after this has run.
PyObject *rulesModule();

// getattr(object, name).
PyObject *attribute(PyObject *object, const char *name);

// callable(*args), where args is a tuple; an item that is a keyword-argument
// object (keywordArguments) passes its items as keyword arguments instead
// ("keyword argument 'x' given twice" when two give one name).
PyObject *call(PyObject *callable, PyObject *args);

// pyargs('name', value, ...): namesAndValues is a tuple of names (str) and
// values in turn; the result is a dict subclass whose str is
// "pyargs(name=value, ...)". An odd count or a name that is not text is an
// error naming the argument.
PyObject *keywordArguments(PyObject *namesAndValues);
// Whether o is such an object; never fails.
bool isKeywordArguments(PyObject *o);

// a op b. op is one of + - * / ^ .* ./ .^ \ == ~= < <= > >= & | . Python's
// operator (^ and .^ are **, .* is *, ./ is /, a \ b is b / a), except where
// a side is a SymPy matrix (sympy.MatrixBase): * and ^ the matrix product and
// power, A / B = A * B**-1 (by a scalar: each element), .* ./ .^ element by
// element (with a scalar, or a matrix of the same shape), A \ B = A.solve(B),
// + and - with a scalar on each element (of two matrices, SymPy's own).
// A host matrix of numbers on the other side must already be a SymPy matrix
// (exactMatrixBeside). An unknown op is a ValueError.
PyObject *binary(const char *op, PyObject *a, PyObject *b);
// op o. op is one of - (negation), + (o itself, or Python's +o where the type
// has one), ~ (not of a bool, else Python's ~), ' (.H, or conjugate() of a
// number) and .' (.T, or a number itself).
PyObject *unary(const char *op, PyObject *o);

// The rule for a host matrix of numbers (more than one element) beside the
// Python object other in an operator: true when it goes over as the exact
// SymPy matrix sympy__double2sym makes (other is a SymPy object of any kind);
// false with the rules' error pending otherwise, which says that matrix (the
// host's name for it, "an Octave matrix") cannot be an operand of a Python
// operator and what to write instead. Never a list of rows: Python's list
// operators would repeat or join them.
bool exactMatrixBeside(PyObject *other, const char *matrix);

// Whether o is a SymPy matrix (false while SymPy is not imported); never
// fails.
bool isMatrix(PyObject *o);

// Rows and columns by the object's shape (two dimensions; one is a 1 x n
// row), else its len (1 x n); 1 x 1 for an object with neither. What size,
// numel, length and isempty show. False with the error pending on failure.
bool size(PyObject *o, size_t &rows, size_t &cols);
// What 'end' stands for at position (from 0) of count indexes: the number of
// elements for one index, else the extent of that dimension (1 past the
// second). An object with neither shape nor len is the error
// "'end' needs a shape: py.TYPE has none".
bool endIndex(PyObject *o, size_t position, size_t count, size_t &end);

// object(indexes...) as items: indexes is a tuple with one item per host
// index, each None for ':', a number, or a list of numbers (or a list of rows
// of them, as a host matrix goes over; a row or a column is taken). A single
// position k is the key k - 1, evenly spaced positions a slice (descending
// too), several indexes a tuple of keys; an empty tuple gives object itself
// (a new reference). label names the object in errors: a position that is
// not a whole number from 1 up, or past the object's shape or length (for
// objects with a shape and sequences), is an error naming the index and the
// size ("index 3 is out of range for s, of size 1x2"). Callables are the
// host's to call instead.
PyObject *item(PyObject *object, PyObject *indexes, const char *label);
// object(indexes...) = value in place, with the keys of item(); false with
// the error pending on failure.
bool setItem(PyObject *object, PyObject *indexes, PyObject *value, const char *label);

// A Python value as host doubles, row by row (rows * cols elements); imag is
// empty unless an element is complex, then it has as many as real.
struct Doubles {
  size_t rows = 0, cols = 0;
  std::vector<double> real, imag;
};
// double(o): a number by float() (complex() for a complex one), a list or
// tuple of numbers as a row, a SymPy matrix as its rows and columns. False
// with the error pending (float()'s own) when an element is no number.
bool toDouble(PyObject *o, Doubles &out);

// str(o) as UTF-8, or nothing with the error pending.
std::optional<std::string> text(PyObject *o);
// bool(o): 1 or 0, or -1 with the error pending. An undecidable SymPy
// relation is "TypeError: cannot determine truth value of Relational: x < 1"
// on every SymPy.
int truth(PyObject *o);
// "py.MODULE.TYPE" (builtins without the module), as class() shows o's type;
// never fails.
std::string typeName(PyObject *o);

} // namespace kulpy
