// The host's own Python features: values to and from Python objects,
// attributes, calls and operators.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "shell.hpp"

#include "kulpython_test.hpp"

#include <cmath>

namespace kulsh {

namespace {

[[noreturn]] void pythonFailure() { throw ShellError(kulpy::takeError()); }

PyObject *checked(PyObject *newReference) {
  if (newReference == nullptr)
    pythonFailure();
  return newReference;
}

PyObject *number(double x) {
  if (std::nearbyint(x) == x && std::fabs(x) < 9.2e18)
    return checked(PyLong_FromLongLong(static_cast<long long>(x)));
  return checked(PyFloat_FromDouble(x));
}

} // namespace

void PyObjectDeleter::operator()(PyObject *o) const { Py_XDECREF(o); }

bool isPython(const HostArray *v) {
  return kul::kind(v) == kul::Kind::CStruct && pyobject_sid != 0 &&
         kul::cstructType(v) == pyobject_sid;
}

PyObject *pythonObject(const HostArray *v) {
  return isPython(v) ? static_cast<PyObject *>(kul::cstructPointer(v)) : nullptr;
}

PyRef toPython(const HostArray *v) {
  if (PyObject *o = pythonObject(v)) {
    Py_INCREF(o);
    return PyRef(o);
  }
  switch (kul::kind(v)) {
  case kul::Kind::Double: {
    const auto real = kul::real(v);
    const auto imag = kul::imag(v);
    if (real.size() == 1)
      return PyRef(kul::isComplex(v) ? checked(PyComplex_FromDoubles(real[0], imag[0]))
                                     : number(real[0]));
    if (kul::isComplex(v))
      throw ShellError("a complex matrix cannot be passed to Python");
    PyRef rows(checked(PyList_New(static_cast<Py_ssize_t>(kul::rows(v)))));
    for (size_t i = 0; i < kul::rows(v); ++i) {
      PyObject *row = checked(PyList_New(static_cast<Py_ssize_t>(kul::cols(v))));
      PyList_SET_ITEM(rows.get(), static_cast<Py_ssize_t>(i), row);
      for (size_t j = 0; j < kul::cols(v); ++j)
        PyList_SET_ITEM(row, static_cast<Py_ssize_t>(j), number(real[i * kul::cols(v) + j]));
    }
    return rows;
  }
  case kul::Kind::Char:
    if (kul::rows(v) <= 1) {
      const std::string_view text = kul::chars(v);
      return PyRef(
          checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()))));
    }
    break;
  case kul::Kind::String:
    if (kul::strings(v).size() == 1)
      return PyRef(checked(PyUnicode_FromString(kul::strings(v)[0].c_str())));
    break;
  case kul::Kind::CStruct:
    break;
  }
  throw ShellError("this value cannot be passed to Python");
}

kul::Value fromPython(PyObject *newReference) {
  return kul::makeCStruct(pyobject_sid, checked(newReference));
}

std::string pythonText(PyObject *o) {
  PyRef text(PyObject_Str(o));
  if (!text)
    pythonFailure();
  Py_ssize_t size = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (utf8 == nullptr)
    pythonFailure();
  return std::string(utf8, static_cast<size_t>(size));
}

kul::Value pythonAttribute(const HostArray *object, const std::string &name) {
  PyObject *o = pythonObject(object);
  if (o == nullptr)
    throw ShellError("'." + name + "' needs a Python object");
  return fromPython(PyObject_GetAttrString(o, name.c_str()));
}

kul::Value pythonCall(PyObject *callable, std::vector<kul::Value> &args) {
  PyRef tuple(checked(PyTuple_New(static_cast<Py_ssize_t>(args.size()))));
  for (size_t i = 0; i < args.size(); ++i)
    PyTuple_SET_ITEM(tuple.get(), static_cast<Py_ssize_t>(i), toPython(args[i].get()).release());
  return fromPython(PyObject_Call(callable, tuple.get(), nullptr));
}

kul::Value pythonToDouble(const HostArray *v) {
  PyObject *o = pythonObject(v);
  if (PyComplex_Check(o)) {
    const Py_complex c = PyComplex_AsCComplex(o);
    return kul::makeComplex(1, 1, {c.real}, {c.imag});
  }
  PyRef asFloat(PyNumber_Float(o));
  if (!asFloat)
    pythonFailure();
  return kul::makeScalar(PyFloat_AsDouble(asFloat.get()));
}

std::string pythonTypeName(const HostArray *v) {
  PyObject *type = reinterpret_cast<PyObject *>(Py_TYPE(pythonObject(v)));
  PyRef module(PyObject_GetAttrString(type, "__module__"));
  PyRef name(PyObject_GetAttrString(type, "__qualname__"));
  PyErr_Clear();
  std::string text = "py.";
  if (module && PyUnicode_Check(module.get()) && pythonText(module.get()) != "builtins")
    text += pythonText(module.get()) + ".";
  return text + (name ? pythonText(name.get()) : "object");
}

kul::Value pythonArithmetic(char op, const HostArray *a, const HostArray *b) {
  PyRef left = toPython(a);
  PyRef right = toPython(b);
  switch (op) {
  case '+':
    return fromPython(PyNumber_Add(left.get(), right.get()));
  case '-':
    return fromPython(PyNumber_Subtract(left.get(), right.get()));
  case '*':
    return fromPython(PyNumber_Multiply(left.get(), right.get()));
  case '/':
    return fromPython(PyNumber_TrueDivide(left.get(), right.get()));
  default:
    return fromPython(PyNumber_Power(left.get(), right.get(), Py_None));
  }
}

kul::Value pythonNegate(const HostArray *v) {
  return fromPython(PyNumber_Negative(pythonObject(v)));
}

} // namespace kulsh
