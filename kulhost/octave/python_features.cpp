// The host's Python features on Octave values, with the shell's rules: a
// number goes over as int or float, a logical as bool, a double matrix as a
// list of rows, text as str, a cell as a list; a returned Python object comes
// back wrapped; a Python exception becomes the host error "Type: message".
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python_features.hpp"

#include "interrupt.hpp"
#include "kulpython_host.hpp"
#include "pyobject_value.hpp"

#include <octave/Cell.h>
#include <octave/ov-bool.h>

namespace kuloct {

namespace {

struct Release {
  void operator()(PyObject *o) const { Py_XDECREF(o); }
};
using PyRef = std::unique_ptr<PyObject, Release>;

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

PyObject *toPythonItem(const octave_value &v, bool insideCell);

// A cell's elements, in Octave's order, as a list; a new reference.
PyObject *cellList(const Cell &cell) {
  PyRef list(checked(PyList_New(cell.numel())));
  for (octave_idx_type i = 0; i < cell.numel(); ++i)
    PyList_SET_ITEM(list.get(), i, toPythonItem(cell(i), true));
  return list.release();
}

// Any Octave value as a new reference, or HostError for one that has no
// Python form (struct, function handle, a cell inside a cell, ...).
PyObject *toPythonItem(const octave_value &v, bool insideCell) {
  if (const CStruct *payload = cstructOf(v)) {
    if (payload->typeId() != pyobject_sid)
      cannotPass(v, " (a C-struct of another type)");
    auto *o = static_cast<PyObject *>(payload->pointer());
    Py_INCREF(o);
    return o;
  }
  if (v.issparse())
    cannotPass(v, " (sparse)");
  const bool scalar = v.numel() == 1;
  if (v.is_double_type()) {
    if (scalar)
      return v.iscomplex()
                 ? checked(PyComplex_FromDoubles(v.complex_value().real(), v.complex_value().imag()))
                 : number(v.double_value());
    if (v.iscomplex())
      throw HostError("a complex matrix cannot be passed to Python");
    const NDArray elements = v.array_value();
    return rowList(v.rows(), v.numel() / std::max<octave_idx_type>(v.rows(), 1),
                   [&](octave_idx_type k) { return number(elements(k)); });
  }
  if (v.is_string()) {
    if (v.rows() > 1)
      cannotPass(v, " with more than one row");
    const std::string text = v.string_value();
    return checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
  }
  if (v.islogical()) {
    const boolNDArray truth = v.bool_array_value();
    if (scalar)
      return PyBool_FromLong(truth(0) ? 1 : 0);
    return rowList(v.rows(), v.numel() / std::max<octave_idx_type>(v.rows(), 1),
                   [&](octave_idx_type k) { return PyBool_FromLong(truth(k) ? 1 : 0); });
  }
  // A 64-bit integer goes over from its own bits: a double keeps only 53.
  if (scalar && v.is_int64_type())
    return checked(PyLong_FromLongLong(v.int64_scalar_value().value()));
  if (scalar && v.is_uint64_type())
    return checked(PyLong_FromUnsignedLongLong(v.uint64_scalar_value().value()));
  if (scalar && (v.isinteger() || v.is_single_type()) && !v.iscomplex())
    return number(v.double_value());
  if (v.iscell() && !insideCell)
    return cellList(v.cell_value());
  cannotPass(v);
}

// a op b on borrowed a and b: a new reference, or null with Python's error
// pending.
PyObject *applyBinary(octave_value::binary_op op, PyObject *a, PyObject *b) {
  switch (op) {
  case octave_value::op_add:
    return PyNumber_Add(a, b);
  case octave_value::op_sub:
    return PyNumber_Subtract(a, b);
  case octave_value::op_mul:
  case octave_value::op_el_mul:
    return PyNumber_Multiply(a, b);
  case octave_value::op_div:
  case octave_value::op_el_div:
    return PyNumber_TrueDivide(a, b);
  case octave_value::op_pow:
  case octave_value::op_el_pow:
    return PyNumber_Power(a, b, Py_None);
  case octave_value::op_lt:
    return PyObject_RichCompare(a, b, Py_LT);
  case octave_value::op_le:
    return PyObject_RichCompare(a, b, Py_LE);
  case octave_value::op_eq:
    return PyObject_RichCompare(a, b, Py_EQ);
  case octave_value::op_ge:
    return PyObject_RichCompare(a, b, Py_GE);
  case octave_value::op_gt:
    return PyObject_RichCompare(a, b, Py_GT);
  case octave_value::op_ne:
    return PyObject_RichCompare(a, b, Py_NE);
  case octave_value::op_el_and:
    return PyNumber_And(a, b);
  case octave_value::op_el_or:
    return PyNumber_Or(a, b);
  default:
    throw HostError("operator " + octave_value::binary_op_as_string(op) +
                    " is not defined for Python objects");
  }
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
  if (!PyTuple_Check(result) && !PyList_Check(result))
    throw HostError("a result of type " + std::string(Py_TYPE(result)->tp_name) + " for " +
                    std::to_string(nargout) + " outputs: only a tuple or a list can be unpacked");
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

PyObject *toPython(const octave_value &v) { return toPythonItem(v, false); }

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
      current.reset(checked(PyObject_GetAttrString(current.get(), name.c_str())));
    } else if (step == '(') {
      PyRef args(argumentTuple(*subs));
      current.reset(checked(PyObject_Call(current.get(), args.get(), nullptr)));
    } else {
      throw HostError("'{}' indexing is not defined for a Python object");
    }
    ++subs;
  }
  if (nargout > 1)
    return unpack(current.get(), nargout);
  return octave_value_list(wrapPython(current.release()));
}

void pythonAssign(PyObject * /*o*/, const std::string & /*type*/,
                  const std::list<octave_value_list> & /*idx*/, const octave_value & /*rhs*/) {
  throw HostError("a Python object cannot be assigned to by index");
}

// The Python sides are taken first: a Python object is what shows that the
// interpreter runs, so plain values are made in Python only after it.
octave_value pythonBinary(octave_value::binary_op op, const octave_value &a,
                          const octave_value &b) {
  InterruptibleCall call;
  PyRef left(toPython(a));
  PyRef right(toPython(b));
  return wrapPython(applyBinary(op, left.get(), right.get()));
}

octave_value pythonUnary(octave_value::unary_op op, const octave_value &v) {
  InterruptibleCall call;
  PyRef o(toPython(v));
  switch (op) {
  case octave_value::op_uminus:
    return wrapPython(PyNumber_Negative(o.get()));
  case octave_value::op_uplus:
    return wrapPython(PyNumber_Positive(o.get()));
  case octave_value::op_not:
    return octave_value(!pythonTruth(o.get()));
  default:
    throw HostError("operator " + octave_value::unary_op_as_string(op) +
                    " is not defined for Python objects");
  }
}

bool pythonTruth(PyObject *o) {
  InterruptibleCall call;
  const int truth = PyObject_IsTrue(o);
  if (truth < 0)
    pythonFailure();
  return truth != 0;
}

std::string pythonText(PyObject *o) {
  InterruptibleCall call;
  PyRef text(checked(PyObject_Str(o)));
  Py_ssize_t size = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (utf8 == nullptr)
    pythonFailure();
  return std::string(utf8, static_cast<size_t>(size));
}

// float(o), else complex(o), else a matrix of floats by o.shape and
// o.tolist(); the error of float(o) when none applies.
octave_value pythonDoubles(PyObject *o) {
  InterruptibleCall call;
  if (PyRef asFloat{PyNumber_Float(o)})
    return octave_value(PyFloat_AsDouble(asFloat.get()));
  const std::string floatError = kulpy::takeError();
  const Py_complex c = PyComplex_AsCComplex(o);
  if (!PyErr_Occurred())
    return octave_value(Complex(c.real, c.imag));
  PyErr_Clear();
  PyRef shape{PyObject_GetAttrString(o, "shape")};
  PyRef list{shape ? PyObject_CallMethod(o, "tolist", nullptr) : nullptr};
  Py_ssize_t m = 0, n = 0;
  if (!list || !PyArg_ParseTuple(shape.get(), "nn", &m, &n) || !PyList_Check(list.get()) ||
      PyList_Size(list.get()) != m) {
    PyErr_Clear();
    throw HostError(floatError);
  }
  Matrix matrix(m, n);
  for (Py_ssize_t i = 0; i < m; ++i) {
    PyObject *row = PyList_GetItem(list.get(), i);
    if (!PyList_Check(row) || PyList_Size(row) != n)
      throw HostError(floatError);
    for (Py_ssize_t j = 0; j < n; ++j) {
      PyRef element(checked(PyNumber_Float(PyList_GetItem(row, j))));
      matrix(i, j) = PyFloat_AsDouble(element.get());
    }
  }
  return octave_value(matrix);
}

dim_vector pythonShape(PyObject *o) {
  if (!Py_IsInitialized())
    return dim_vector(1, 1);
  dim_vector dims(1, 1);
  if (PyRef shape{PyObject_GetAttrString(o, "shape")}) {
    Py_ssize_t m = 0, n = 0;
    if (PyTuple_Check(shape.get()) && PyArg_ParseTuple(shape.get(), "nn", &m, &n))
      dims = dim_vector(m, n);
  } else if (PyObject_HasAttrString(o, "__len__")) {
    const Py_ssize_t length = PyObject_Length(o);
    if (length >= 0)
      dims = dim_vector(1, length);
  }
  PyErr_Clear();
  return dims;
}

} // namespace kuloct
