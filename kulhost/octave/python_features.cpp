// The host's Python features on pyobject values, with the shell's rules: a
// number goes over as int or float, a double matrix as a list of rows, text
// as str, a cell as a list; a returned Python object comes back wrapped; a
// Python exception becomes the host error "Type: message".
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python_features.hpp"

#include "kulpython_host.hpp" // kulpy::takeError

#include <memory>

namespace kuloct {

namespace {

struct Release {
  void operator()(PyObject *o) const { Py_XDECREF(o); }
};
using PyRef = std::unique_ptr<PyObject, Release>;

[[noreturn]] void pythonFailure() { throw HostError(kulpy::takeError()); }

PyObject *checked(PyObject *newReference) {
  if (newReference == nullptr)
    pythonFailure();
  return newReference;
}

[[noreturn]] void cannotPass(const mxArray *v, const char *why = "") {
  throw HostError(std::string("a value of class ") + mxGetClassName(v) + why +
                  " cannot be passed to Python");
}

// x as a Python int or float; a new reference.
PyObject *number(double x) { return checked(kulpy::hostNumber(x)); }

// A real double matrix as a list of rows; a new reference.
PyObject *rows(const mxArray *v) {
  const size_t m = mxGetM(v), n = mxGetN(v);
  const double *columnMajor = mxGetPr(v);
  PyRef list(checked(PyList_New(static_cast<Py_ssize_t>(m))));
  for (size_t i = 0; i < m; ++i) {
    PyObject *row = checked(PyList_New(static_cast<Py_ssize_t>(n)));
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), row);
    for (size_t j = 0; j < n; ++j)
      PyList_SET_ITEM(row, static_cast<Py_ssize_t>(j), number(columnMajor[j * m + i]));
  }
  return list.release();
}

PyObject *toPythonItem(const mxArray *v, bool insideCell);

// A cell's elements, in Octave's order, as a list; a new reference.
PyObject *cellList(const mxArray *v) {
  const size_t count = mxGetNumberOfElements(v);
  PyRef list(checked(PyList_New(static_cast<Py_ssize_t>(count))));
  for (size_t i = 0; i < count; ++i) {
    const mxArray *item = mxGetCell(v, static_cast<mwIndex>(i));
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i),
                    item != nullptr ? toPythonItem(item, true) : checked(PyList_New(0)));
  }
  return list.release();
}

// Any Octave value as a new reference, or HostError for one that has no
// Python form (struct, function handle, a cell inside a cell, ...).
PyObject *toPythonItem(const mxArray *v, bool insideCell) {
  if (const uint64_t key = payloadKeyOf(v))
    return pythonObject(key, true);
  const bool scalar = mxGetNumberOfElements(v) == 1;
  if (mxIsSparse(v))
    cannotPass(v, " (sparse)");
  if (mxIsDouble(v)) {
    if (scalar)
      return mxIsComplex(v) ? checked(PyComplex_FromDoubles(mxGetPr(v)[0], mxGetPi(v)[0]))
                            : number(mxGetPr(v)[0]);
    if (mxIsComplex(v))
      throw HostError("a complex matrix cannot be passed to Python");
    return rows(v);
  }
  if (mxIsChar(v)) {
    if (mxGetM(v) > 1)
      cannotPass(v, " with more than one row");
    return checked(PyUnicode_FromStringAndSize(mxGetChars(v),
                                               static_cast<Py_ssize_t>(mxGetNumberOfElements(v))));
  }
  if (scalar && mxIsLogical(v))
    return PyBool_FromLong(mxGetLogicals(v)[0] ? 1 : 0);
  // A 64-bit integer goes over from its own bits: a double keeps only 53.
  if (scalar && mxIsInt64(v) && !mxIsComplex(v))
    return checked(PyLong_FromLongLong(*static_cast<const int64_t *>(mxGetData(v))));
  if (scalar && mxIsUint64(v) && !mxIsComplex(v))
    return checked(PyLong_FromUnsignedLongLong(*static_cast<const uint64_t *>(mxGetData(v))));
  if (scalar && mxIsNumeric(v) && !mxIsComplex(v))
    return number(mxGetScalar(v));
  if (mxIsCell(v) && !insideCell)
    return cellList(v);
  cannotPass(v);
}

// Wraps a new reference as a pyobject value; the object takes it over.
mxArray *wrapNew(PyObject *newReference) {
  return wrapPayload(addPayload(pyobject_sid, checked(newReference)));
}

// The doubles of borrowed o as a new Octave array: float(o), else
// complex(o), else a matrix of floats by o.shape and o.tolist(); the error of
// float(o) when none applies.
mxArray *doublesOf(PyObject *o) {
  if (PyRef asFloat{PyNumber_Float(o)})
    return mxCreateDoubleScalar(PyFloat_AsDouble(asFloat.get()));
  const std::string floatError = kulpy::takeError();
  const Py_complex c = PyComplex_AsCComplex(o);
  if (!PyErr_Occurred()) {
    mxArray *z = mxCreateDoubleMatrix(1, 1, mxCOMPLEX);
    mxGetPr(z)[0] = c.real;
    mxGetPi(z)[0] = c.imag;
    return z;
  }
  PyErr_Clear();
  PyRef shape{PyObject_GetAttrString(o, "shape")};
  PyRef list{shape ? PyObject_CallMethod(o, "tolist", nullptr) : nullptr};
  Py_ssize_t m = 0, n = 0;
  if (!list || !PyArg_ParseTuple(shape.get(), "nn", &m, &n) || !PyList_Check(list.get()) ||
      PyList_Size(list.get()) != m) {
    PyErr_Clear();
    throw HostError(floatError);
  }
  mxArray *matrix = mxCreateDoubleMatrix(m, n, mxREAL);
  double *columnMajor = mxGetPr(matrix);
  for (Py_ssize_t i = 0; i < m; ++i) {
    PyObject *row = PyList_GetItem(list.get(), i);
    if (!PyList_Check(row) || PyList_Size(row) != n)
      throw HostError(floatError);
    for (Py_ssize_t j = 0; j < n; ++j) {
      PyRef element(checked(PyNumber_Float(PyList_GetItem(row, j))));
      columnMajor[j * m + i] = PyFloat_AsDouble(element.get());
    }
  }
  return matrix;
}

// a op b on borrowed a and b: a new reference, or null with Python's error
// pending; HostError for an operator it does not know.
PyObject *applyBinary(char op, PyObject *a, PyObject *b) {
  switch (op) {
  case '+':
    return PyNumber_Add(a, b);
  case '-':
    return PyNumber_Subtract(a, b);
  case '*':
    return PyNumber_Multiply(a, b);
  case '/':
    return PyNumber_TrueDivide(a, b);
  case '^':
    return PyNumber_Power(a, b, Py_None);
  default:
    throw HostError(std::string("host: no Python operator '") + op + "'");
  }
}

std::string subsText(const mxArray *subs) { return textOf(subs, "host: an index without a name"); }

} // namespace

PyObject *pythonObject(uint64_t key, bool newReference) {
  const Payload *payload = findPayload(key);
  if (payload == nullptr || payload->typeId != pyobject_sid)
    throw HostError("this Python object was released when its gateway was cleared");
  auto *o = static_cast<PyObject *>(payload->pointer);
  if (newReference)
    Py_INCREF(o);
  return o;
}

PyObject *toPython(const mxArray *v) { return toPythonItem(v, false); }

mxArray *pythonIndex(uint64_t key, const mxArray *chain) {
  PyRef current(pythonObject(key, true));
  const auto steps = static_cast<mwIndex>(mxGetNumberOfElements(chain));
  for (mwIndex i = 0; i < steps; ++i) {
    const std::string type = subsText(mxGetField(chain, i, "type"));
    const mxArray *subs = mxGetField(chain, i, "subs");
    if (type == ".") {
      const std::string name = subsText(subs);
      current.reset(checked(PyObject_GetAttrString(current.get(), name.c_str())));
    } else if (type == "()") {
      const auto count =
          static_cast<mwIndex>(subs != nullptr && mxIsCell(subs) ? mxGetNumberOfElements(subs) : 0);
      PyRef args(checked(PyTuple_New(count)));
      for (mwIndex k = 0; k < count; ++k)
        PyTuple_SET_ITEM(args.get(), k, toPython(mxGetCell(subs, k)));
      current.reset(checked(PyObject_Call(current.get(), args.get(), nullptr)));
    } else {
      throw HostError("'" + type + "' indexing is not defined for a Python object");
    }
  }
  return wrapNew(current.release());
}

// The Python sides are taken first: a live payload is what shows that the
// interpreter runs, so plain values are made in Python only after it.
mxArray *pythonBinary(char op, const mxArray *a, const mxArray *b) {
  const uint64_t leftKey = payloadKeyOf(a), rightKey = payloadKeyOf(b);
  if (leftKey == 0 && rightKey == 0)
    throw HostError("host: the gateway expects a Python object");
  PyRef left(leftKey != 0 ? pythonObject(leftKey, true) : nullptr);
  PyRef right(rightKey != 0 ? pythonObject(rightKey, true) : nullptr);
  if (!left)
    left.reset(toPython(a));
  if (!right)
    right.reset(toPython(b));
  return wrapNew(applyBinary(op, left.get(), right.get()));
}

mxArray *pythonNegate(uint64_t key) { return wrapNew(PyNumber_Negative(pythonObject(key))); }

mxArray *pythonText(uint64_t key) {
  PyRef text(checked(PyObject_Str(pythonObject(key))));
  Py_ssize_t size = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (utf8 == nullptr)
    pythonFailure();
  const mwSize dims[2] = {1, static_cast<mwSize>(size)};
  mxArray *chars = mxCreateCharArray(2, dims);
  std::copy(utf8, utf8 + size, mxGetChars(chars));
  return chars;
}

mxArray *pythonDoubles(uint64_t key) { return doublesOf(pythonObject(key)); }

} // namespace kuloct
