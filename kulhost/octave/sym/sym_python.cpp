// The sym value's Python side: kulsym's modules, held once made, and the
// conversions of Octave's values to payloads and back.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "sym_python.hpp"

#include "interrupt.hpp"
#include "kulpython_host.hpp"
#include "kulsympy.h" // approximateRational, the continued fraction sympy__double2sym uses
#include "plugins.hpp"
#include "pyobject_value.hpp"
#include "python_features.hpp"

#include <octave/Cell.h>
#include <octave/interpreter.h>
#include <octave/load-path.h>
#include <octave/oct-map.h>

#include <array>
#include <cmath>
#include <cstring>

namespace kuloct {

// The embedded modules, in the order they are made (sym_modules.cpp, which
// the build writes).
struct EmbeddedModule {
  const char *name;
  const char *source;
  const char *file;
  const unsigned char *code; // compiled by the build's Python (kulpy::EmbeddedSource)
  std::size_t codeSize;
};
extern const EmbeddedModule symModules[];

namespace sym {

namespace {

using PyRef = kulpy::Ref;

// What the adapter calls of kulsym, fetched once and kept for the session:
// the references are owned, the fields borrow from them.
struct Held {
  bool ready = false;
  std::vector<PyObject *> owned;
  PyObject *error = nullptr, *arrayType = nullptr, *symfunType = nullptr;
  PyObject *numbersType = nullptr, *handleType = nullptr, *assignType = nullptr,
           *retagType = nullptr, *columnType = nullptr, *cellsType = nullptr, *basicType = nullptr;
  PyObject *retagged = nullptr; // kulsym.retagged
  PyObject *retags = nullptr;   // the mappings of the assumption changes, in order (a list)
  PyObject *binary = nullptr, *unary = nullptr; // dicts of the operators
  PyObject *call = nullptr, *exact = nullptr, *complexExact = nullptr, *flagged = nullptr,
           *truth = nullptr, *subscript = nullptr, *warnings = nullptr, *toSympy = nullptr,
           *fromSympy = nullptr;
  PyObject *integer = nullptr, *rational = nullptr, *symTrue = nullptr, *symFalse = nullptr;
  PyObject *showFn = nullptr, *nameTagFn = nullptr, *textFn = nullptr, *evalTextFn = nullptr,
           *saveFn = nullptr, *loadFn = nullptr;
};
Held held;

// The pending Python error as a HostError: a kulsym.Error is its message
// alone; Octave's interrupt where Ctrl-C caused it.
[[noreturn]] void failure() {
  rethrowInterrupt();
  if (held.error != nullptr && PyErr_ExceptionMatches(held.error)) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string message = value != nullptr ? kulpy::str(value) : "";
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    throw HostError(message);
  }
  std::string message = kulpy::takeError();
  throw HostError(message.empty() ? "a Python call failed without an error" : message);
}

PyObject *checked(PyObject *newReference) {
  if (newReference == nullptr)
    failure();
  return newReference;
}

// A row or column count of a kulsym object (borrowed), never negative.
octave_idx_type extent(PyObject *count) {
  const Py_ssize_t n = PyLong_AsSsize_t(count);
  if (n < 0) {
    if (PyErr_Occurred() == nullptr)
      throw HostError("host: a negative extent from kulsym");
    failure();
  }
  return static_cast<octave_idx_type>(n);
}

// bool(o) of a borrowed object; a truth Python cannot decide is its error.
bool truthOf(PyObject *o) {
  const int t = PyObject_IsTrue(o);
  if (t < 0)
    failure();
  return t == 1;
}

PyObject *attribute(PyObject *o, const char *name) {
  return checked(PyObject_GetAttrString(o, name));
}

// A new reference the session keeps.
PyObject *kept(PyObject *newReference) {
  held.owned.push_back(checked(newReference));
  return newReference;
}

PyObject *keptAttribute(PyObject *o, const char *name) { return kept(attribute(o, name)); }

// The package kulsym, made of its embedded modules in order (each imports
// only the ones before it). Its core, up to its __init__, must load; each
// module after that is an area of functions, and one that fails to load
// takes only its own functions away, with a warning saying why.
PyObject *loadPackage() {
  PyObject *package = kept(kulpy::embeddedPackage("kulsym"));
  bool core = true;
  for (const EmbeddedModule *m = symModules; m->name != nullptr; ++m) {
    PyObject *module = kulpy::embeddedModule(m->name, {m->source, m->file, m->code, m->codeSize});
    if (module == nullptr && !core) {
      const std::string why = kulpy::takeError();
      warning_with_id("kulsympy:module", "kulsympy: the functions of %s are missing: %s", m->name,
                      why.c_str());
      continue;
    }
    kept(module);
    if (std::strcmp(m->name, "kulsym") == 0)
      core = false;
  }
  if (core)
    throw HostError("host: the package kulsym was not built in");
  return package;
}

void fetch() {
  PyObject *k = loadPackage();
  held.error = keptAttribute(k, "Error");
  held.arrayType = keptAttribute(k, "Array");
  held.symfunType = keptAttribute(k, "SymFun");
  held.numbersType = keptAttribute(k, "Numbers");
  held.handleType = keptAttribute(k, "Handle");
  held.assignType = keptAttribute(k, "Assign");
  held.retagType = keptAttribute(k, "Retag");
  held.retagged = keptAttribute(k, "retagged");
  held.retags = kept(PyList_New(0));
  held.columnType = keptAttribute(k, "Column");
  held.cellsType = keptAttribute(k, "Cells");
  held.call = keptAttribute(k, "call");
  held.warnings = keptAttribute(k, "pending_warnings");
  held.binary = keptAttribute(k, "binary");
  held.unary = keptAttribute(k, "unary");
  held.exact = keptAttribute(k, "exact");
  held.complexExact = keptAttribute(k, "complex_exact");
  held.flagged = keptAttribute(k, "flagged");
  held.truth = keptAttribute(k, "truth");
  held.subscript = keptAttribute(k, "subscript");
  held.toSympy = keptAttribute(k, "to_sympy");
  held.fromSympy = keptAttribute(k, "from_sympy");
  PyRef sympy(checked(PyImport_ImportModule("sympy")));
  held.basicType = keptAttribute(sympy.get(), "Basic");
  held.integer = keptAttribute(sympy.get(), "Integer");
  held.rational = keptAttribute(sympy.get(), "Rational");
  held.symTrue = keptAttribute(sympy.get(), "true");
  held.symFalse = keptAttribute(sympy.get(), "false");
  held.showFn = keptAttribute(k, "show");
  held.nameTagFn = keptAttribute(k, "name_tag");
  held.textFn = keptAttribute(k, "text");
  held.evalTextFn = keptAttribute(k, "eval_text");
  held.saveFn = keptAttribute(k, "save_text");
  held.loadFn = keptAttribute(k, "load_text");
}

// Starts Python and fetches what the adapter calls, once; a failure keeps
// nothing, and the next use tries again.
void makeReady() {
  if (held.ready)
    return;
  InitializePyRoot();
  try {
    fetch();
  } catch (...) {
    for (PyObject *o : held.owned)
      Py_DECREF(o);
    held = Held();
    throw;
  }
  held.ready = true;
}

// The warnings Python queued, as Octave's.
void issueWarnings() {
  if (held.warnings == nullptr || PyList_GET_SIZE(held.warnings) == 0)
    return;
  std::vector<std::string> texts;
  for (Py_ssize_t k = 0; k < PyList_GET_SIZE(held.warnings); ++k)
    texts.push_back(kulpy::str(PyList_GET_ITEM(held.warnings, k)));
  PyList_SetSlice(held.warnings, 0, PyList_GET_SIZE(held.warnings), nullptr);
  for (const std::string &t : texts)
    warning_with_id("kulsympy:sym", "%s", t.c_str());
}

// One Python call of the adapter: interruptible, and its warnings issued.
// SymPy and kulsym are loaded first, by the first call, with Ctrl-C left to
// Octave's handler: a KeyboardInterrupt inside an import would leave SymPy
// half made in Python's modules, failing every later load. A Ctrl-C during
// the load stops the call as it starts (InterruptibleCall), the load kept.
struct PackageLoaded {
  PackageLoaded() { makeReady(); }
};

class Call {
public:
  Call() = default;
  ~Call() noexcept(false) {
    if (std::uncaught_exceptions() == 0)
      issueWarnings();
  }

private:
  PackageLoaded loaded_; // before the guard, which needs Python
  InterruptibleCall interruptible_;
};

template <typename... Args> PyObject *invoke(PyObject *function, Args... args) {
  PyObject *const arguments[] = {args...};
  return checked(PyObject_Vectorcall(function, arguments, sizeof...(Args), nullptr));
}

bool isInstance(PyObject *o, PyObject *type) {
  return PyObject_TypeCheck(o, reinterpret_cast<PyTypeObject *>(type)) != 0;
}

PyObject *zeroElement() { return invoke(held.integer, PyRef(checked(PyLong_FromLong(0))).get()); }

// ---- Octave values to elements ----------------------------------------------------

SymElement integerElement(long long k) {
  PyRef value(checked(PyLong_FromLongLong(k)));
  return SymElement(invoke(held.integer, value.get()));
}

// The elements of the payload (borrowed), column by column.
SymElements elementsOfPayload(PyObject *p) {
  if (isInstance(p, held.symfunType)) {
    PyRef formula(attribute(p, "formula"));
    return elementsOfPayload(formula.get());
  }
  if (!isInstance(p, held.arrayType)) {
    Py_INCREF(p);
    return SymElements(dim_vector(1, 1), SymElement(p));
  }
  PyRef rows(attribute(p, "rows")), cols(attribute(p, "cols")), flat(attribute(p, "flat"));
  const octave_idx_type r = extent(rows.get()), c = extent(cols.get());
  if (!PyTuple_Check(flat.get()) || PyTuple_GET_SIZE(flat.get()) != r * c)
    throw HostError("host: a kulsym.Array whose elements do not fill its shape");
  SymElements elements(dim_vector(r, c));
  for (octave_idx_type k = 0; k < r * c; ++k) {
    PyObject *e = PyTuple_GET_ITEM(flat.get(), k);
    Py_INCREF(e);
    elements(k) = SymElement(e);
  }
  return elements;
}

std::shared_ptr<const SymData> fromPython(PyObject *newReference) {
  PyRef p(checked(newReference));
  auto data = symData(elementsOfPayload(p.get()));
  if (isInstance(p.get(), held.symfunType))
    data->vars = attribute(p.get(), "vars");
  data->payload = p.release();
  return data;
}

// A fraction whose denominator is at most this is a value plainly typed:
// two of them lie far further apart than a double's round-off.
constexpr int64_t modestDenominator = 100000;

// x's exact value by the 'r' rule. A whole number, or the convergent of the
// continued fraction sympy__double2sym uses when its denominator is modest
// and it rounds to x (never a false guess), is made here; kulsym.exact
// tries the other forms (pi, roots, decimals) on any other double.
SymElement exactElement(double x) {
  if (std::fabs(x) < 9007199254740992.0 && std::nearbyint(x) == x)
    return integerElement(static_cast<long long>(x));
  if (std::isfinite(x)) {
    const RationalApprox f = approximateRational(x);
    const int64_t p = f.denominator < 0 ? -f.numerator : f.numerator;
    const int64_t q = f.denominator < 0 ? -f.denominator : f.denominator;
    const double ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
    const long double error =
        std::fabs(static_cast<long double>(p) - static_cast<long double>(x) * q);
    if (q > 1 && q <= modestDenominator && error <= 2.0L * ulp * static_cast<long double>(q)) {
      PyRef numerator(checked(PyLong_FromLongLong(p))),
          denominator(checked(PyLong_FromLongLong(q)));
      return SymElement(invoke(held.rational, numerator.get(), denominator.get()));
    }
  }
  PyRef value(checked(PyFloat_FromDouble(x)));
  return SymElement(invoke(held.exact, value.get()));
}

std::shared_ptr<const SymData> exactReal(const NDArray &a) {
  requireTwoDimensions(a.dims()); // before a Python call for each element
  SymElements elements(a.dims());
  for (octave_idx_type k = 0; k < a.numel(); ++k)
    elements(k) = exactElement(a(k));
  return symData(std::move(elements));
}

std::shared_ptr<const SymData> exactNumbers(const octave_value &v) {
  if (!v.iscomplex())
    return exactReal(v.array_value());
  const ComplexNDArray z = v.complex_array_value();
  auto re = exactReal(real(z)), im = exactReal(imag(z));
  return fromPython(invoke(held.complexExact, payload(*re), payload(*im)));
}

std::shared_ptr<const SymData> truthValues(const boolNDArray &b) {
  SymElements elements(b.dims());
  for (octave_idx_type k = 0; k < b.numel(); ++k) {
    PyObject *t = b(k) ? held.symTrue : held.symFalse;
    Py_INCREF(t);
    elements(k) = SymElement(t);
  }
  return symData(std::move(elements));
}

std::shared_ptr<const SymData> integerValues(const octave_value &v) {
  SymElements elements(v.dims());
  if (v.is_uint64_type()) {
    const uint64NDArray a = v.uint64_array_value();
    for (octave_idx_type k = 0; k < a.numel(); ++k) {
      PyRef value(checked(PyLong_FromUnsignedLongLong(a(k).value())));
      elements(k) = SymElement(invoke(held.integer, value.get()));
    }
  } else {
    const int64NDArray a = v.int64_array_value();
    for (octave_idx_type k = 0; k < a.numel(); ++k)
      elements(k) = integerElement(a(k).value());
  }
  return symData(std::move(elements));
}

// ---- Octave values to Python arguments ----------------------------------------------

PyObject *argument(const octave_value &v);

PyObject *cellArgument(const Cell &cell) {
  // A row or column as one list (a column a kulsym.Column, which says so), a
  // matrix as a list of rows; one of more dimensions has no such form (its
  // later pages would be lost).
  if (cell.ndims() > 2)
    throw HostError("a " + cell.dims().str() +
                    " cell cannot be an argument of a sym function: sym arrays have two "
                    "dimensions");
  const bool flat = cell.rows() == 1 || cell.columns() == 1;
  if (flat) {
    PyRef list(checked(PyList_New(cell.numel())));
    for (octave_idx_type k = 0; k < cell.numel(); ++k)
      PyList_SET_ITEM(list.get(), k, argument(cell(k)));
    if (cell.rows() > 1)
      return checked(PyObject_CallOneArg(held.columnType, list.get()));
    return list.release();
  }
  PyRef rows(checked(PyList_New(cell.rows())));
  for (octave_idx_type i = 0; i < cell.rows(); ++i) {
    PyObject *row = checked(PyList_New(cell.columns()));
    PyList_SET_ITEM(rows.get(), i, row);
    for (octave_idx_type j = 0; j < cell.columns(); ++j)
      PyList_SET_ITEM(row, j, argument(cell(i, j)));
  }
  return rows.release();
}

PyObject *structArgument(const octave_scalar_map &map) {
  PyRef dict(checked(PyDict_New()));
  for (auto it = map.begin(); it != map.end(); ++it) {
    PyRef value(argument(map.contents(it)));
    if (PyDict_SetItemString(dict.get(), map.key(it).c_str(), value.get()) != 0)
      failure();
  }
  return dict.release();
}

// An Octave value as an argument of a table function (see kulsym/table.py).
PyObject *argument(const octave_value &v) {
  if (isSym(v)) {
    PyObject *p = payload(symOf(v).data());
    Py_INCREF(p);
    return p;
  }
  if (cstructOf(v) != nullptr)
    return toPython(v);
  if (v.is_string()) {
    if (v.rows() > 1)
      throw HostError("a character matrix cannot be an argument of a sym function: pass one row");
    const std::string s = v.string_value();
    return checked(PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size())));
  }
  if (v.islogical() && v.numel() == 1)
    return PyBool_FromLong(v.bool_value() ? 1 : 0);
  if (v.iscell())
    return cellArgument(v.cell_value());
  if (v.isstruct() && v.numel() == 1)
    return structArgument(v.scalar_map_value());
  const auto data = dataOf(v);
  PyObject *p = payload(*data);
  Py_INCREF(p); // the data dies with this scope, the payload lives on
  return p;
}

PyObject *argumentList(const octave_value_list &args) {
  PyRef list(checked(PyList_New(args.length())));
  for (octave_idx_type k = 0; k < args.length(); ++k)
    PyList_SET_ITEM(list.get(), k, argument(args(k)));
  return list.release();
}

// ---- Python outputs to Octave values ----------------------------------------------------

// The variables a call sets in the caller's workspace, set once all its
// outputs are made, so that a failure sets none.
using Assignments = std::vector<std::pair<std::string, octave_value>>;

octave_value output(PyObject *o, Assignments &assignments);

octave_value numbersOutput(PyObject *o) {
  PyRef rows(attribute(o, "rows")), cols(attribute(o, "cols")), values(attribute(o, "values")),
      logical(attribute(o, "logical"));
  const dim_vector dv(extent(rows.get()), extent(cols.get()));
  PyRef items(checked(PySequence_Fast(values.get(), "Numbers.values must be a list")));
  if (PySequence_Fast_GET_SIZE(items.get()) != dv.numel())
    throw HostError("host: Numbers whose values do not fill its shape");
  if (truthOf(logical.get())) {
    boolNDArray b(dv);
    for (octave_idx_type k = 0; k < dv.numel(); ++k)
      b(k) = truthOf(PySequence_Fast_GET_ITEM(items.get(), k));
    return octave_value(b);
  }
  bool complex = false;
  for (octave_idx_type k = 0; k < dv.numel(); ++k)
    complex = complex || PyComplex_Check(PySequence_Fast_GET_ITEM(items.get(), k));
  if (complex) {
    ComplexNDArray z(dv);
    for (octave_idx_type k = 0; k < dv.numel(); ++k) {
      const Py_complex c = PyComplex_AsCComplex(PySequence_Fast_GET_ITEM(items.get(), k));
      z(k) = Complex(c.real, c.imag);
    }
    if (PyErr_Occurred() != nullptr)
      failure();
    return octave_value(z);
  }
  NDArray a(dv);
  for (octave_idx_type k = 0; k < dv.numel(); ++k)
    a(k) = PyFloat_AsDouble(PySequence_Fast_GET_ITEM(items.get(), k));
  if (PyErr_Occurred() != nullptr)
    failure();
  return octave_value(a);
}

octave_value cellsOutput(PyObject *o, Assignments &assignments) {
  PyRef rows(attribute(o, "rows")), cols(attribute(o, "cols")), values(attribute(o, "values"));
  const dim_vector dv(extent(rows.get()), extent(cols.get()));
  PyRef items(checked(PySequence_Fast(values.get(), "Cells.values must be a list")));
  if (PySequence_Fast_GET_SIZE(items.get()) != dv.numel())
    throw HostError("host: Cells whose values do not fill its shape");
  Cell cell(dv);
  for (octave_idx_type k = 0; k < dv.numel(); ++k)
    cell(k) = output(PySequence_Fast_GET_ITEM(items.get(), k), assignments);
  return octave_value(cell);
}

// An assumption change: every sym value made before it swaps the symbols of
// mapping on its next use (kuloct::sym::retag), wherever it is kept.
void recordRetag(PyObject *mapping) {
  if (PyList_Append(held.retags, mapping) != 0)
    failure();
  ++SymData::assumptionChanges;
}

octave_value output(PyObject *o, Assignments &assignments) {
  if (isInstance(o, held.basicType) || isInstance(o, held.arrayType) ||
      isInstance(o, held.symfunType)) {
    Py_INCREF(o);
    return makeSym(fromPython(o));
  }
  if (PyBool_Check(o))
    return octave_value(o == Py_True);
  if (PyLong_Check(o) || PyFloat_Check(o)) {
    const double x = PyFloat_AsDouble(o);
    if (x == -1.0 && PyErr_Occurred() != nullptr)
      failure();
    return octave_value(x);
  }
  if (PyComplex_Check(o))
    return octave_value(Complex(PyComplex_RealAsDouble(o), PyComplex_ImagAsDouble(o)));
  if (PyUnicode_Check(o))
    return octave_value(kulpy::str(o));
  if (o == Py_None)
    return octave_value(Matrix());
  if (PyList_Check(o)) {
    Cell cell(1, PyList_GET_SIZE(o));
    for (Py_ssize_t k = 0; k < PyList_GET_SIZE(o); ++k)
      cell(k) = output(PyList_GET_ITEM(o, k), assignments);
    return octave_value(cell);
  }
  if (PyDict_Check(o)) {
    octave_scalar_map map;
    PyObject *key = nullptr, *value = nullptr;
    for (Py_ssize_t pos = 0; PyDict_Next(o, &pos, &key, &value);)
      map.assign(kulpy::str(key), output(value, assignments));
    return octave_value(map);
  }
  if (isInstance(o, held.numbersType))
    return numbersOutput(o);
  if (isInstance(o, held.cellsType))
    return cellsOutput(o, assignments);
  if (isInstance(o, held.handleType)) {
    PyRef code(attribute(o, "code")), written(attribute(o, "written"));
    octave::interpreter &interp = *octave::interpreter::the_interpreter();
    if (written.get() != Py_None) {
      // A function file was just written: Octave notices a changed file only
      // at its next prompt, so without this the handle (and every call of
      // the name) would run the copy it parsed before. The load path learns
      // of a new file, the function's cached copy is dropped.
      interp.get_load_path().update();
      interp.clear_function(kulpy::str(written.get()));
    }
    int status = 0;
    const octave_value_list made = interp.eval_string(kulpy::str(code.get()), true, status, 1);
    if (made.length() == 0 || !made(0).is_function_handle())
      throw HostError("host: kulsym's code made no function handle");
    return made(0);
  }
  if (isInstance(o, held.assignType)) {
    PyRef variables(attribute(o, "variables")), result(attribute(o, "result"));
    PyObject *key = nullptr, *value = nullptr;
    for (Py_ssize_t pos = 0; PyDict_Next(variables.get(), &pos, &key, &value);)
      assignments.emplace_back(kulpy::str(key), output(value, assignments));
    return result.get() == Py_None ? octave_value() : output(result.get(), assignments);
  }
  if (isInstance(o, held.retagType)) {
    PyRef mapping(attribute(o, "mapping")), result(attribute(o, "result"));
    recordRetag(mapping.get());
    return result.get() == Py_None ? octave_value() : output(result.get(), assignments);
  }
  Py_INCREF(o);
  return wrapPython(o);
}

std::string utf8(PyObject *newReference) {
  PyRef s(checked(newReference));
  Py_ssize_t length = 0;
  const char *bytes = PyUnicode_AsUTF8AndSize(s.get(), &length);
  if (bytes == nullptr)
    failure();
  return std::string(bytes, static_cast<size_t>(length));
}

PyObject *operatorFunction(PyObject *table, const char *op) {
  PyObject *f = table != nullptr ? PyDict_GetItemString(table, op) : nullptr;
  if (f == nullptr)
    throw HostError(std::string("operator ") + op + " is not defined for sym values");
  return f;
}

} // namespace

SymElement zero() {
  makeReady();
  return SymElement(zeroElement());
}

PyObject *payload(const SymData &data) {
  if (data.payload != nullptr)
    return data.payload;
  makeReady();
  const SymElements &e = data.elements;
  PyRef formula;
  if (e.numel() == 1 && e.ndims() == 2) {
    Py_INCREF(e(0).get());
    formula.reset(e(0).get());
  } else {
    PyRef flat(checked(PyTuple_New(e.numel())));
    for (octave_idx_type k = 0; k < e.numel(); ++k) {
      PyObject *item = e(k).get() != nullptr ? e(k).get() : zeroElement();
      if (item == e(k).get())
        Py_INCREF(item);
      PyTuple_SET_ITEM(flat.get(), k, item);
    }
    PyRef rows(checked(PyLong_FromSsize_t(e.rows()))), cols(checked(PyLong_FromSsize_t(e.cols())));
    formula.reset(invoke(held.arrayType, rows.get(), cols.get(), flat.get()));
  }
  data.payload =
      data.vars == nullptr ? formula.release() : invoke(held.symfunType, formula.get(), data.vars);
  return data.payload;
}

void retag(const SymData &data) {
  Call call;
  auto &mine = const_cast<SymData &>(data); // made mutable, by symData
  const auto since = static_cast<Py_ssize_t>(data.epoch);
  PyRef mappings(checked(PyList_GetSlice(held.retags, since, PyList_GET_SIZE(held.retags))));
  const octave_idx_type n = data.elements.numel();
  PyRef items(checked(PyTuple_New(n)));
  for (octave_idx_type k = 0; k < n; ++k) {
    Py_INCREF(data.elements(k).get());
    PyTuple_SET_ITEM(items.get(), k, data.elements(k).get());
  }
  PyRef swapped(invoke(held.retagged, items.get(), mappings.get()));
  if (!PyTuple_Check(swapped.get()) || PyTuple_GET_SIZE(swapped.get()) != n)
    throw HostError("host: kulsym.retagged did not give one item for each element");
  PyRef vars;
  if (data.vars != nullptr)
    vars.reset(invoke(held.retagged, data.vars, mappings.get()));
  for (octave_idx_type k = 0; k < n; ++k) {
    PyObject *e = PyTuple_GET_ITEM(swapped.get(), k);
    if (e != data.elements(k).get()) {
      Py_INCREF(e);
      mine.elements(k) = SymElement(e);
    }
  }
  if (vars) {
    Py_DECREF(mine.vars);
    mine.vars = vars.release();
  }
  mine.forget();
  mine.epoch = SymData::assumptionChanges;
}

octave_value fromPayload(PyObject *newReference) { return makeSym(fromPython(newReference)); }

std::shared_ptr<const SymData> dataOf(const octave_value &v) {
  makeReady();
  if (isSym(v))
    return symOf(v).shared();
  if (v.is_double_type() || v.is_single_type()) {
    if (v.issparse())
      throw HostError("a sparse matrix cannot be a sym value: use full()");
    return exactNumbers(v);
  }
  if (v.islogical())
    return truthValues(v.bool_array_value());
  if (v.isinteger())
    return integerValues(v);
  if (const CStruct *object = cstructOf(v)) {
    if (object->typeId() != pyobject_sid)
      throw HostError("a C-struct of another type cannot be a sym value");
    // a SymPy matrix as its elements, any other object as one
    return fromPython(invoke(held.fromSympy, static_cast<PyObject *>(object->pointer())));
  }
  throw HostError("a value of class " + v.class_name() + " cannot be a sym value");
}

octave_value binary(const char *op, const octave_value &a, const octave_value &b) {
  Call call;
  PyObject *f = operatorFunction(held.binary, op);
  const auto left = dataOf(a), right = dataOf(b);
  return fromPayload(invoke(f, payload(*left), payload(*right)));
}

octave_value unary(const char *op, const octave_value &a) {
  Call call;
  PyObject *f = operatorFunction(held.unary, op);
  return fromPayload(invoke(f, payload(*dataOf(a))));
}

octave_value_list call(const std::string &name, const octave_value_list &args, int nargout) {
  Call call;
  PyRef list(argumentList(args));
  PyRef key(
      checked(PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()))));
  PyRef count(checked(PyLong_FromLong(nargout)));
  PyRef outputs(invoke(held.call, key.get(), list.get(), count.get()));
  PyRef items(checked(PySequence_Fast(outputs.get(), "kulsym.call must return a tuple")));
  octave_value_list values;
  Assignments assignments;
  for (Py_ssize_t k = 0; k < PySequence_Fast_GET_SIZE(items.get()); ++k) {
    octave_value v = output(PySequence_Fast_GET_ITEM(items.get(), k), assignments);
    if (v.is_defined())
      values.append(v);
  }
  octave::interpreter &interp = *octave::interpreter::the_interpreter();
  for (const auto &[variable, v] : assignments)
    interp.assign(variable, v);
  return values;
}

octave_value fromDoubles(const octave_value &doubles, char flag) {
  Call call;
  if (flag == 'r')
    return makeSym(exactNumbers(doubles));
  if (doubles.iscomplex())
    throw HostError(std::string("sym: flag '") + flag + "' takes real numbers");
  const NDArray a = doubles.array_value();
  if (a.ndims() > 2)
    throw HostError("sym: a " + a.dims().str() + " array has more than two dimensions");
  PyRef values(checked(PyList_New(a.numel())));
  for (octave_idx_type k = 0; k < a.numel(); ++k)
    PyList_SET_ITEM(values.get(), k, checked(PyFloat_FromDouble(a(k))));
  PyRef rows(checked(PyLong_FromSsize_t(a.rows()))), cols(checked(PyLong_FromSsize_t(a.cols())));
  const char text[2] = {flag, '\0'};
  PyRef which(checked(PyUnicode_FromString(text)));
  return fromPayload(invoke(held.flagged, rows.get(), cols.get(), values.get(), which.get()));
}

PyObject *sympyObject(const SymData &data) {
  Call call;
  return invoke(held.toSympy, payload(data));
}

bool truth(const SymData &data) {
  Call call;
  PyRef result(invoke(held.truth, payload(data)));
  return truthOf(result.get());
}

octave_value subscript(const SymData &data) {
  Call call;
  PyRef result(invoke(held.subscript, payload(data)));
  return numbersOutput(result.get());
}

// Text by a function of kulsym (a member of held, read once ready).
std::string textBy(PyObject *Held::*function, const SymData &data) {
  Call call;
  return utf8(invoke(held.*function, payload(data)));
}

std::string text(const SymData &data) {
  if (!data.text)
    data.text = textBy(&Held::textFn, data);
  return *data.text;
}

std::string evalText(const SymData &data) { return textBy(&Held::evalTextFn, data); }

std::string shown(const SymData &data) {
  if (!data.shown)
    data.shown = textBy(&Held::showFn, data);
  return *data.shown;
}

std::string nameTag(const SymData &data, const std::string &name) {
  Call call;
  PyRef n(checked(PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()))));
  return utf8(invoke(held.nameTagFn, payload(data), n.get()));
}

std::string saveText(const SymData &data) { return textBy(&Held::saveFn, data); }

octave_value loadText(const std::string &text) {
  Call call;
  PyRef s(checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()))));
  return fromPayload(invoke(held.loadFn, s.get()));
}

} // namespace sym
} // namespace kuloct
