// The host's own Python features: values to and from Python objects,
// attributes, calls and operators.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "shell.hpp"

#include "kulpython_host.hpp"

namespace kulsh {

namespace {

// Throws the pending Python error, clearing it, as a ShellError.
[[noreturn]] void pythonFailure() {
  std::string message = kulpy::takeError();
  throw ShellError(message.empty() ? "a Python call failed without an error" : message);
}

PyObject *checked(PyObject *newReference) {
  if (newReference == nullptr)
    pythonFailure();
  return newReference;
}

// x as a Python int or float; a new reference.
PyObject *number(double x) { return checked(kulpy::hostNumber(x)); }

// A list of v's rows, each a list of item(k) for the elements k of the row
// in storage order; item returns a new reference or throws.
template <typename Item> PyRef nestedList(const HostArray *v, Item item) {
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  PyRef list(checked(PyList_New(static_cast<Py_ssize_t>(rows))));
  for (size_t i = 0; i < rows; ++i) {
    PyObject *row = checked(PyList_New(static_cast<Py_ssize_t>(cols)));
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), row); // list owns row
    for (size_t j = 0; j < cols; ++j)
      PyList_SET_ITEM(row, static_cast<Py_ssize_t>(j), item(i * cols + j));
  }
  return list;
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
  case kul::Kind::Logical: {
    const auto truth = kul::real(v);
    if (truth.size() == 1)
      return PyRef(PyBool_FromLong(truth[0] != 0));
    return nestedList(v, [&](size_t k) { return PyBool_FromLong(truth[k] != 0); });
  }
  case kul::Kind::Double: {
    const auto real = kul::real(v);
    const auto imag = kul::imag(v);
    if (real.size() == 1)
      return PyRef(kul::isComplex(v) ? checked(PyComplex_FromDoubles(real[0], imag[0]))
                                     : number(real[0]));
    if (kul::isComplex(v))
      throw ShellError("a complex matrix cannot be passed to Python");
    return nestedList(v, [&](size_t k) { return number(real[k]); });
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
  PyRef owned(checked(newReference)); // released should making the value fail
  kul::Value v = kul::makeCStruct(pyobject_sid, owned.get());
  static_cast<void>(owned.release());
  return v;
}

std::string pythonText(PyObject *o) {
  PyRef text(PyObject_Str(o));
  if (!text)
    pythonFailure();
  Py_ssize_t size = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (utf8 == nullptr)
    pythonFailure();
  return {utf8, static_cast<size_t>(size)};
}

kul::Value pythonAttribute(const HostArray *object, const std::string &name) {
  PyObject *o = pythonObject(object);
  if (o == nullptr)
    throw ShellError("'." + name + "' needs a Python object");
  return fromPython(PyObject_GetAttrString(o, name.c_str()));
}

bool pythonCallable(const HostArray *v) {
  PyObject *o = pythonObject(v);
  return o != nullptr && PyCallable_Check(o) != 0;
}

kul::Value pythonCall(PyObject *callable, std::vector<kul::Value> &args,
                      const std::vector<std::string> &keywords) {
  size_t positional = 0;
  for (const std::string &keyword : keywords)
    positional += keyword.empty() ? 1U : 0U;
  PyRef tuple(checked(PyTuple_New(static_cast<Py_ssize_t>(positional))));
  PyRef named;
  for (size_t i = 0, next = 0; i < args.size(); ++i) {
    PyRef argument = toPython(args[i].get());
    if (keywords[i].empty()) {
      PyTuple_SET_ITEM(tuple.get(), static_cast<Py_ssize_t>(next++), argument.release());
      continue;
    }
    if (!named)
      named.reset(checked(PyDict_New()));
    if (PyDict_GetItemString(named.get(), keywords[i].c_str()) != nullptr)
      throw ShellError("keyword argument '" + keywords[i] + "' given twice");
    if (PyDict_SetItemString(named.get(), keywords[i].c_str(), argument.get()) != 0)
      pythonFailure();
  }
  return fromPython(PyObject_Call(callable, tuple.get(), named.get()));
}

namespace {

// One 1-based host index as a Python key: ':' (null) a whole slice, a whole
// number its 0-based position, and an evenly spaced row a slice.
PyRef pythonKey(const HostArray *index) {
  if (index == nullptr)
    return PyRef(checked(PySlice_New(nullptr, nullptr, nullptr)));
  kul::Value converted;
  if (isPython(index))
    index = (converted = pythonToDouble(index)).get();
  if (kul::kind(index) != kul::Kind::Double || kul::isComplex(index))
    throw ShellError("a Python index takes whole numbers, ranges or ':'");
  const auto values = kul::real(index);
  for (double x : values)
    requirePosition(x, "index", "");
  if (values.size() == 1)
    return PyRef(number(values[0] - 1));
  if (values.empty())
    return PyRef(checked(PySlice_New(PyRef(number(0)).get(), PyRef(number(0)).get(), nullptr)));
  if (kul::rows(index) != 1 && kul::cols(index) != 1)
    throw ShellError("a Python index takes a row of positions, not a " + shape(index) + " matrix");
  const double step = values[1] - values[0];
  for (size_t k = 1; k < values.size(); ++k)
    if (step == 0 || values[k] - values[k - 1] != step)
      throw ShellError("a Python index takes evenly spaced positions, as a range gives them");
  const double stop = values.back() - 1 + step; // one past the last, in Python's counting
  PyRef start(number(values[0] - 1)), end(stop < 0 ? nullptr : number(stop)), by(number(step));
  return PyRef(checked(PySlice_New(start.get(), end ? end.get() : Py_None, by.get())));
}

PyRef pythonKeys(const std::vector<kul::Value> &indexes) {
  if (indexes.size() == 1)
    return pythonKey(indexes[0].get());
  PyRef tuple(checked(PyTuple_New(static_cast<Py_ssize_t>(indexes.size()))));
  for (size_t k = 0; k < indexes.size(); ++k)
    PyTuple_SET_ITEM(tuple.get(), static_cast<Py_ssize_t>(k),
                     pythonKey(indexes[k].get()).release());
  return tuple;
}

} // namespace

kul::Value pythonIndex(const HostArray *object, const std::vector<kul::Value> &indexes) {
  if (indexes.empty())
    return kul::copy(object);
  PyRef key = pythonKeys(indexes);
  return fromPython(PyObject_GetItem(pythonObject(object), key.get()));
}

void pythonAssignIndexed(const HostArray *object, const std::vector<kul::Value> &indexes,
                         const HostArray *x) {
  if (indexes.empty())
    throw ShellError("an indexed assignment needs an index");
  PyRef key = pythonKeys(indexes);
  PyRef item = toPython(x);
  if (PyObject_SetItem(pythonObject(object), key.get(), item.get()) != 0)
    pythonFailure();
}

std::optional<size_t> pythonLength(const HostArray *v) {
  PyObject *o = pythonObject(v);
  if (o == nullptr || (!PySequence_Check(o) && !PyMapping_Check(o)))
    return std::nullopt;
  const Py_ssize_t length = PyObject_Length(o);
  if (length < 0) {
    PyErr_Clear(); // no length: a single object
    return std::nullopt;
  }
  return static_cast<size_t>(length);
}

size_t pythonEnd(const HostArray *object, size_t position, size_t count) {
  PyObject *o = pythonObject(object);
  if (count == 1) {
    const Py_ssize_t length = PyObject_Length(o);
    if (length < 0)
      pythonFailure();
    return static_cast<size_t>(length);
  }
  PyRef shape(PyObject_GetAttrString(o, "shape"));
  if (!shape) {
    PyErr_Clear();
    throw ShellError("'end' needs a shape: " + pythonTypeName(object) + " has none");
  }
  PyRef extent(checked(PySequence_GetItem(shape.get(), static_cast<Py_ssize_t>(position))));
  const Py_ssize_t n = PyNumber_AsSsize_t(extent.get(), PyExc_OverflowError);
  if (n < 0)
    pythonFailure();
  return static_cast<size_t>(n);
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
  auto *type = reinterpret_cast<PyObject *>(Py_TYPE(pythonObject(v)));
  PyRef module(PyObject_GetAttrString(type, "__module__"));
  PyErr_Clear(); // no Python call with an error pending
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

kul::Value pythonCompare(const std::string &op, const HostArray *a, const HostArray *b) {
  PyRef left = toPython(a);
  PyRef right = toPython(b);
  if (op == "&")
    return fromPython(PyNumber_And(left.get(), right.get()));
  if (op == "|")
    return fromPython(PyNumber_Or(left.get(), right.get()));
  static const std::pair<const char *, int> operators[] = {
      {"==", Py_EQ}, {"~=", Py_NE}, {"<", Py_LT}, {"<=", Py_LE}, {">", Py_GT}, {">=", Py_GE}};
  int code = Py_EQ;
  for (const auto &[name, value] : operators)
    if (op == name)
      code = value;
  return fromPython(PyObject_RichCompare(left.get(), right.get(), code));
}

kul::Value pythonInvert(const HostArray *v) { return fromPython(PyNumber_Invert(pythonObject(v))); }

bool pythonTruth(const HostArray *v) {
  const int truth = PyObject_IsTrue(pythonObject(v));
  if (truth < 0)
    pythonFailure();
  return truth != 0;
}

PyRef pythonIterator(const HostArray *v) {
  PyRef iterator(PyObject_GetIter(pythonObject(v)));
  if (!iterator) {
    PyErr_Clear();
    throw ShellError("a for loop needs an array or an iterable Python object, not " +
                     pythonTypeName(v));
  }
  return iterator;
}

std::optional<kul::Value> pythonNext(PyObject *iterator) {
  if (PyObject *item = PyIter_Next(iterator))
    return fromPython(item);
  if (PyErr_Occurred() != nullptr)
    pythonFailure();
  return std::nullopt;
}

kul::Value pythonList(const std::vector<kul::Value> &elements) {
  // The one Python value made from host values alone: the interpreter may
  // not be running yet.
  try {
    InitializePyRoot();
  } catch (const kul::HostError &e) {
    throw ShellError(std::string("Python cannot start: ") + e.what());
  }
  preparePythonInterrupts(); // Ctrl-C reaches the rest of this statement's Python calls
  PyRef list(checked(PyList_New(static_cast<Py_ssize_t>(elements.size()))));
  for (size_t k = 0; k < elements.size(); ++k)
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(k), toPython(elements[k].get()).release());
  return fromPython(list.release());
}

std::string pythonHelp(PyObject *o) {
  PyRef inspect(checked(PyImport_ImportModule("inspect")));
  PyRef doc(checked(PyObject_CallMethod(inspect.get(), "getdoc", "O", o)));
  if (doc.get() == Py_None)
    return {};
  std::string text = pythonText(doc.get());
  text = text.substr(0, text.find("\n\n"));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

std::vector<std::string> pythonNames(PyObject *o) {
  std::vector<std::string> names;
  PyRef list(PyObject_Dir(o));
  if (!list) {
    PyErr_Clear();
    return names;
  }
  for (Py_ssize_t k = 0; k < PyList_Size(list.get()); ++k)
    if (const char *name = PyUnicode_AsUTF8(PyList_GET_ITEM(list.get(), k)))
      names.emplace_back(name);
  PyErr_Clear();
  return names;
}

} // namespace kulsh
