// The host's Python features on Octave values, with the shell's rules: a
// number goes over as int or float, a logical as bool, a double matrix as a
// list of rows, text as str, a cell as a list (a two-dimensional one as a
// list of rows), a scalar struct as a dict; a returned Python object comes
// back wrapped; a Python exception becomes the host error "Type: message".
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python_features.hpp"

#include "interrupt.hpp"
#include "kulpython_host.hpp"
#include "plugins.hpp"
#include "pyobject_value.hpp"
#include "sym_python.hpp"
#include "type_table.hpp"

#include <octave/Cell.h>

namespace kuloct {

namespace {

using PyRef = kulpy::Ref;

// The pending Python error as a HostError; Octave's interrupt where Ctrl-C
// caused it.
[[noreturn]] void pythonFailure() {
  rethrowInterrupt();
  std::string message = kulpy::takeError();
  throw HostError(message.empty() ? "a Python call failed without an error" : message);
}

PyObject *checked(PyObject *newReference) {
  if (newReference == nullptr)
    pythonFailure();
  return newReference;
}

[[noreturn]] void cannotPass(const octave_value &v, const char *why = "") {
  throw HostError("a value of class " + v.class_name() + why + " cannot be passed to Python");
}

// A list of the rows of a rows x cols matrix whose column-major element k
// item(k) makes as a new reference.
template <typename Item> PyObject *rowList(octave_idx_type rows, octave_idx_type cols, Item item) {
  PyRef list(checked(PyList_New(rows)));
  for (octave_idx_type i = 0; i < rows; ++i) {
    PyObject *row = checked(PyList_New(cols));
    PyList_SET_ITEM(list.get(), i, row); // the list owns row
    for (octave_idx_type j = 0; j < cols; ++j)
      PyList_SET_ITEM(row, j, item(j * rows + i));
  }
  return list.release();
}

PyObject *number(double x) { return checked(kulpy::hostNumber(x)); }

// An array of more than two dimensions has no Python form here: flattened,
// its elements would land in the wrong places.
void checkTwoDimensions(const octave_value &v) {
  if (v.ndims() > 2)
    throw HostError("a " + v.dims().str() + " " + v.class_name() +
                    " array cannot be passed to Python, which takes arrays of two dimensions: "
                    "reshape it first, as reshape(X, size(X, 1), [])");
}

PyObject *toPythonItem(const octave_value &v);

// A cell's elements as a list: a row or a column flat, in its order; any
// other (two-dimensional) cell as a list of rows, as a double matrix goes.
PyObject *cellList(const Cell &cell) {
  checkTwoDimensions(octave_value(cell));
  if (cell.rows() <= 1 || cell.columns() <= 1) {
    PyRef list(checked(PyList_New(cell.numel())));
    for (octave_idx_type i = 0; i < cell.numel(); ++i)
      PyList_SET_ITEM(list.get(), i, toPythonItem(cell(i)));
    return list.release();
  }
  return rowList(cell.rows(), cell.columns(),
                 [&](octave_idx_type k) { return toPythonItem(cell(k)); });
}

// A scalar struct as a dict of its fields, in their order (MATLAB's
// convention for its Python interface).
PyObject *structDict(const octave_value &v) {
  if (v.numel() != 1)
    throw HostError("a " + v.dims().str() +
                    " struct array cannot be passed to Python: only a scalar struct (a dict) "
                    "can; pass a cell of structs for a list of dicts");
  const octave_scalar_map fields = v.scalar_map_value();
  PyRef dict(checked(PyDict_New()));
  for (auto field = fields.begin(); field != fields.end(); ++field) {
    const std::string &name = fields.key(field);
    PyRef key(
        checked(PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()))));
    PyRef value(toPythonItem(fields.contents(field)));
    if (PyDict_SetItem(dict.get(), key.get(), value.get()) != 0)
      pythonFailure();
  }
  return dict.release();
}

// Any Octave value as a new reference, or HostError for one that has no
// Python form (a function handle, an object, an array of more than two
// dimensions, ...).
PyObject *toPythonItem(const octave_value &v) {
  if (isSym(v)) // its SymPy object: an ImmutableMatrix for an array
    return sym::sympyObject(symOf(v).data());
  if (const CStruct *payload = cstructOf(v)) {
    if (payload->typeId() != pyobject_sid)
      cannotPass(v, " (a C-struct of another type)");
    auto *o = static_cast<PyObject *>(payload->pointer());
    Py_INCREF(o);
    return o;
  }
  if (v.is_magic_colon()) // ':' in an index: the whole of that dimension
    Py_RETURN_NONE;
  if (v.issparse())
    cannotPass(v, " (sparse)");
  const bool scalar = v.numel() == 1;
  if (v.is_double_type()) {
    if (scalar)
      return v.iscomplex() ? checked(PyComplex_FromDoubles(v.complex_value().real(),
                                                           v.complex_value().imag()))
                           : number(v.double_value());
    checkTwoDimensions(v);
    if (v.iscomplex())
      throw HostError("a complex matrix cannot be passed to Python");
    const NDArray elements = v.array_value();
    return rowList(v.rows(), v.columns(), [&](octave_idx_type k) { return number(elements(k)); });
  }
  if (v.is_string()) {
    if (v.rows() > 1 || v.ndims() > 2)
      cannotPass(v, " with more than one row");
    const std::string text = v.string_value();
    return checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
  }
  if (v.islogical()) {
    const boolNDArray truth = v.bool_array_value();
    if (scalar)
      return PyBool_FromLong(truth(0) ? 1 : 0);
    checkTwoDimensions(v);
    return rowList(v.rows(), v.columns(),
                   [&](octave_idx_type k) { return PyBool_FromLong(truth(k) ? 1 : 0); });
  }
  // A 64-bit integer goes over from its own bits: a double keeps only 53.
  if (scalar && v.is_int64_type())
    return checked(PyLong_FromLongLong(v.int64_scalar_value().value()));
  if (scalar && v.is_uint64_type())
    return checked(PyLong_FromUnsignedLongLong(v.uint64_scalar_value().value()));
  if (scalar && (v.isinteger() || v.is_single_type()) && !v.iscomplex())
    return number(v.double_value());
  if (v.iscell())
    return cellList(v.cell_value());
  if (v.isstruct())
    return structDict(v);
  cannotPass(v);
}

// The host's spelling of a binary operator, as the shared rules take it.
const char *pythonOperator(octave_value::binary_op op) {
  const char *text = operatorText(op);
  if (text == nullptr || op == octave_value::op_el_ldiv)
    throw HostError("operator " + octave_value::binary_op_as_string(op) +
                    " is not defined for Python objects");
  return text;
}

// An operand beside the Python object other. A matrix of numbers never goes
// over as a list of rows, which Python's list operators would repeat or join:
// beside a SymPy object it is the SymPy matrix sympy__double2sym makes (a
// logical one of 0 and 1), beside any other object an error (the shared
// rule, kulsh's too). Anything else goes as toPython makes it.
PyObject *operandBeside(const octave_value &v, PyObject *other) {
  const bool numbers = v.is_double_type() || v.islogical();
  if (cstructOf(v) != nullptr || !numbers || v.numel() == 1)
    return toPython(v);
  if (!kulpy::exactMatrixBeside(other, "an Octave matrix"))
    pythonFailure();
  if (v.iscomplex()) // sympy__double2sym takes real numbers only
    throw HostError("a complex matrix cannot go beside a SymPy object: sympy__double2sym takes "
                    "real numbers only");
  return toPython(runHostCommand("sympy__double2sym", octave_value(v.array_value())));
}

// The text of an index step's name.
std::string fieldName(const octave_value_list &subs) {
  if (subs.length() != 1 || !subs(0).is_string())
    throw HostError("host: an attribute index without a name");
  return subs(0).string_value();
}

// The arguments of a call as a new tuple.
PyObject *argumentTuple(const octave_value_list &args) {
  PyRef tuple(checked(PyTuple_New(args.length())));
  for (octave_idx_type k = 0; k < args.length(); ++k)
    PyTuple_SET_ITEM(tuple.get(), k, toPython(args(k)));
  return tuple.release();
}

// Borrowed result's items as nargout values: a tuple or list of exactly
// that many.
octave_value_list unpack(PyObject *result, int nargout) {
  PyRef items(checked(PySequence_Fast(result, "")));
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(items.get());
  if (count != nargout)
    throw HostError(std::to_string(nargout) + " outputs requested, but the result has " +
                    std::to_string(count) + " items");
  octave_value_list values(nargout);
  for (Py_ssize_t k = 0; k < count; ++k) {
    PyObject *item = PySequence_Fast_GET_ITEM(items.get(), k);
    Py_INCREF(item);
    values(static_cast<octave_idx_type>(k)) = wrapPython(item);
  }
  return values;
}

} // namespace

PyObject *toPython(const octave_value &v) { return toPythonItem(v); }

octave_value wrapPython(PyObject *newReference) {
  PyRef owned(checked(newReference));
  auto payload = std::make_shared<CStruct>(pyobject_sid, owned.get());
  owned.release(); // the C-struct releases it from here on
  return makeCStructValue(std::move(payload));
}

octave_value_list pythonIndex(PyObject *o, const std::string &type,
                              const std::list<octave_value_list> &idx, int nargout) {
  InterruptibleCall call;
  Py_INCREF(o);
  PyRef current(o);
  auto subs = idx.begin();
  for (char step : type) {
    if (step == '.') {
      const std::string name = fieldName(*subs);
      current.reset(checked(kulpy::attribute(current.get(), name.c_str())));
    } else if (step == '(') {
      PyRef args(argumentTuple(*subs));
      if (PyCallable_Check(current.get()))
        current.reset(checked(kulpy::call(current.get(), args.get())));
      else
        current.reset(checked(
            kulpy::item(current.get(), args.get(), kulpy::typeName(current.get()).c_str())));
    } else {
      throw HostError("'{}' indexing is not defined for a Python object");
    }
    ++subs;
  }
  // Octave may index a chain in parts (sp.symbols, then its call): only a
  // tuple or a list is unpacked, any other result passes on alone.
  if (nargout > 1 && (PyTuple_Check(current.get()) || PyList_Check(current.get())))
    return unpack(current.get(), nargout);
  return octave_value_list(wrapPython(current.release()));
}

void pythonAssign(PyObject *o, const std::string &type, const std::list<octave_value_list> &idx,
                  const octave_value &rhs) {
  InterruptibleCall call;
  if (type == "(") {
    PyRef args(argumentTuple(idx.front()));
    PyRef value(toPython(rhs));
    if (!kulpy::setItem(o, args.get(), value.get(), kulpy::typeName(o).c_str()))
      pythonFailure();
    return;
  }
  if (type == ".") {
    PyRef value(toPython(rhs));
    if (PyObject_SetAttrString(o, fieldName(idx.front()).c_str(), value.get()) != 0)
      pythonFailure();
    return;
  }
  throw HostError("a Python object is assigned to by one index, obj(k) = v or obj.name = v");
}

// The Python sides are taken first: a Python object is what shows that the
// interpreter runs, so plain values are made in Python only after it.
octave_value pythonBinary(octave_value::binary_op op, const octave_value &a,
                          const octave_value &b) {
  InterruptibleCall call;
  const char *text = pythonOperator(op);
  const CStruct *leftObject = cstructOf(a);
  const CStruct *rightObject = cstructOf(b);
  PyRef left(leftObject != nullptr ? toPython(a) : nullptr);
  PyRef right(rightObject != nullptr ? toPython(b) : nullptr);
  if (!left)
    left.reset(operandBeside(a, right.get()));
  if (!right)
    right.reset(operandBeside(b, left.get()));
  return wrapPython(kulpy::binary(text, left.get(), right.get()));
}

octave_value pythonUnary(octave_value::unary_op op, const octave_value &v) {
  InterruptibleCall call;
  PyRef o(toPython(v));
  switch (op) {
  case octave_value::op_uminus:
    return wrapPython(kulpy::unary("-", o.get()));
  case octave_value::op_uplus:
    return wrapPython(kulpy::unary("+", o.get()));
  case octave_value::op_transpose:
    return wrapPython(kulpy::unary(".'", o.get()));
  case octave_value::op_hermitian:
    return wrapPython(kulpy::unary("'", o.get()));
  case octave_value::op_not:
    return octave_value(!pythonTruth(o.get()));
  default:
    throw HostError("operator " + octave_value::unary_op_as_string(op) +
                    " is not defined for Python objects");
  }
}

bool pythonTruth(PyObject *o) {
  InterruptibleCall call;
  const int truth = kulpy::truth(o);
  if (truth < 0)
    pythonFailure();
  return truth != 0;
}

std::string pythonText(PyObject *o) {
  InterruptibleCall call;
  std::optional<std::string> text = kulpy::text(o);
  if (!text)
    pythonFailure();
  return *text;
}

octave_value pythonDoubles(PyObject *o) {
  InterruptibleCall call;
  kulpy::Doubles d;
  if (!kulpy::toDouble(o, d))
    pythonFailure();
  const auto rows = static_cast<octave_idx_type>(d.rows);
  const auto cols = static_cast<octave_idx_type>(d.cols);
  if (d.imag.empty()) {
    Matrix m(rows, cols);
    for (octave_idx_type i = 0; i < rows; ++i)
      for (octave_idx_type j = 0; j < cols; ++j)
        m(i, j) = d.real[static_cast<size_t>(i * cols + j)];
    return octave_value(m);
  }
  ComplexMatrix m(rows, cols);
  for (octave_idx_type i = 0; i < rows; ++i)
    for (octave_idx_type j = 0; j < cols; ++j) {
      const auto k = static_cast<size_t>(i * cols + j);
      m(i, j) = Complex(d.real[k], d.imag[k]);
    }
  return octave_value(m);
}

// An object whose size Python cannot tell shows as 1 x 1; the error goes.
dim_vector pythonShape(PyObject *o) {
  if (!Py_IsInitialized())
    return dim_vector(1, 1);
  size_t rows = 1, cols = 1;
  if (!kulpy::size(o, rows, cols)) {
    PyErr_Clear();
    return dim_vector(1, 1);
  }
  return dim_vector(static_cast<octave_idx_type>(rows), static_cast<octave_idx_type>(cols));
}

octave_value pythonKeywordArguments(const octave_value_list &args) {
  InterruptibleCall call;
  PyRef pairs(argumentTuple(args));
  return wrapPython(kulpy::keywordArguments(pairs.get()));
}

octave_value pythonLoopItem(PyObject *o, const octave_value_list &idx) {
  InterruptibleCall call;
  if (idx.length() == 2) { // (:, k) of an object with more than one row
    PyRef args(argumentTuple(idx));
    return wrapPython(kulpy::item(o, args.get(), kulpy::typeName(o).c_str()));
  }
  const Py_ssize_t length = PyObject_Length(o);
  if (length < 0) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError))
      pythonFailure();
    PyErr_Clear();
    PyRef iterator(PyObject_GetIter(o)); // the object itself for an iterator: nothing taken
    PyErr_Clear();
    const std::string type = kulpy::typeName(o);
    if (iterator)
      throw HostError("for v = obj takes the items of a Python object with a length, and " + type +
                      " has none: loop over cell(obj) instead");
    throw HostError("for v = obj needs an iterable Python object, not " + type);
  }
  const octave_idx_type k = idx.length() == 1 ? idx(0).idx_type_value(true) : 0;
  if (k < 1 || k > length)
    throw HostError("for v = obj: item " + std::to_string(k) + " of " + std::to_string(length) +
                    " asked for");
  PyRef items(checked(PySequence_Fast(o, "for v = obj needs an iterable Python object")));
  if (PySequence_Fast_GET_SIZE(items.get()) != length)
    throw HostError("for v = obj: the object changed its length during the loop");
  PyObject *item = PySequence_Fast_GET_ITEM(items.get(), k - 1);
  Py_INCREF(item);
  return wrapPython(item);
}

Cell pythonItems(PyObject *o) {
  InterruptibleCall call;
  PyRef items(checked(PySequence_List(o)));
  const Py_ssize_t count = PyList_GET_SIZE(items.get());
  Cell cell(1, static_cast<octave_idx_type>(count));
  for (Py_ssize_t k = 0; k < count; ++k) {
    PyObject *item = PyList_GET_ITEM(items.get(), k);
    Py_INCREF(item);
    cell(static_cast<octave_idx_type>(k)) = wrapPython(item);
  }
  return cell;
}

} // namespace kuloct
