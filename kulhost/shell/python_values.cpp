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

void startPython() {
  try {
    InitializePyRoot();
  } catch (const kul::HostError &e) {
    throw ShellError(std::string("Python cannot start: ") + e.what());
  }
  preparePythonInterrupts(); // Ctrl-C reaches the rest of this statement's Python calls
}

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
  std::optional<std::string> text = kulpy::text(o);
  if (!text)
    pythonFailure();
  return *text;
}

kul::Value pythonAttribute(const HostArray *object, const std::string &name) {
  PyObject *o = pythonObject(object);
  if (o == nullptr)
    throw ShellError("'." + name + "' needs a Python object");
  return fromPython(kulpy::attribute(o, name.c_str()));
}

bool pythonCallable(const HostArray *v) {
  PyObject *o = pythonObject(v);
  return o != nullptr && PyCallable_Check(o) != 0;
}

namespace {

// A tuple of the converted values; a new reference.
PyRef pythonTuple(const std::vector<kul::Value> &values) {
  PyRef tuple(checked(PyTuple_New(static_cast<Py_ssize_t>(values.size()))));
  for (size_t k = 0; k < values.size(); ++k)
    PyTuple_SET_ITEM(tuple.get(), static_cast<Py_ssize_t>(k), toPython(values[k].get()).release());
  return tuple;
}

} // namespace

kul::Value pythonCall(PyObject *callable, std::vector<kul::Value> &args,
                      const std::vector<std::string> &keywords) {
  // Each name=value goes over as the object pyargs('name', value) makes.
  PyRef tuple(checked(PyTuple_New(static_cast<Py_ssize_t>(args.size()))));
  for (size_t k = 0; k < args.size(); ++k) {
    PyRef argument = toPython(args[k].get());
    if (!keywords[k].empty()) {
      PyRef name(checked(PyUnicode_FromString(keywords[k].c_str())));
      PyRef pair(checked(PyTuple_Pack(2, name.get(), argument.get())));
      argument.reset(checked(kulpy::keywordArguments(pair.get())));
    }
    PyTuple_SET_ITEM(tuple.get(), static_cast<Py_ssize_t>(k), argument.release());
  }
  return fromPython(kulpy::call(callable, tuple.get()));
}

kul::Value pythonKeywordArguments(const std::vector<kul::Value> &namesAndValues) {
  startPython();
  PyRef tuple = pythonTuple(namesAndValues);
  return fromPython(kulpy::keywordArguments(tuple.get()));
}

namespace {

// The host's indexes as the shared rules take them: None for ':', else the
// value as it goes to Python (a matrix as a list of rows).
PyRef pythonIndexes(const std::vector<kul::Value> &indexes) {
  PyRef tuple(checked(PyTuple_New(static_cast<Py_ssize_t>(indexes.size()))));
  for (size_t k = 0; k < indexes.size(); ++k) {
    PyObject *key = nullptr;
    if (indexes[k]) {
      key = toPython(indexes[k].get()).release();
    } else {
      Py_INCREF(Py_None);
      key = Py_None;
    }
    PyTuple_SET_ITEM(tuple.get(), static_cast<Py_ssize_t>(k), key);
  }
  return tuple;
}

} // namespace

kul::Value pythonIndex(const HostArray *object, const std::vector<kul::Value> &indexes,
                       const std::string &label) {
  PyRef keys = pythonIndexes(indexes);
  return fromPython(kulpy::item(pythonObject(object), keys.get(), label.c_str()));
}

void pythonAssignIndexed(const HostArray *object, const std::vector<kul::Value> &indexes,
                         const HostArray *x, const std::string &label) {
  PyRef keys = pythonIndexes(indexes);
  PyRef item = toPython(x);
  if (!kulpy::setItem(pythonObject(object), keys.get(), item.get(), label.c_str()))
    pythonFailure();
}

std::pair<size_t, size_t> pythonSize(const HostArray *v) {
  size_t rows = 0, cols = 0;
  if (!kulpy::size(pythonObject(v), rows, cols))
    pythonFailure();
  return {rows, cols};
}

size_t pythonEnd(const HostArray *object, size_t position, size_t count) {
  size_t end = 0;
  if (!kulpy::endIndex(pythonObject(object), position, count, end))
    pythonFailure();
  return end;
}

kul::Value pythonToDouble(const HostArray *v) {
  kulpy::Doubles numbers;
  if (!kulpy::toDouble(pythonObject(v), numbers))
    pythonFailure();
  if (numbers.imag.empty())
    return kul::makeDouble(numbers.rows, numbers.cols, std::move(numbers.real));
  return kul::makeComplex(numbers.rows, numbers.cols, std::move(numbers.real),
                          std::move(numbers.imag));
}

std::string pythonTypeName(const HostArray *v) { return kulpy::typeName(pythonObject(v)); }

namespace {

// The other side of an operator with a Python object. A host matrix of
// numbers never goes over as a list of rows, which Python's list operators
// would repeat or join: beside a SymPy object it is the SymPy matrix
// sympy__double2sym makes of it, beside any other object an error (the
// shared rule, the Octave adapter's too).
PyRef operand(const HostArray *v, const HostArray *other) {
  PyObject *otherObject = pythonObject(other);
  if (!isNumeric(v) || kul::rows(v) * kul::cols(v) == 1 || otherObject == nullptr)
    return toPython(v);
  if (!kulpy::exactMatrixBeside(otherObject, "a kulsh matrix"))
    pythonFailure();
  if (kul::isComplex(v)) // sympy__double2sym takes real numbers only
    throw ShellError("a complex matrix cannot go beside a SymPy object: sympy__double2sym takes "
                     "real numbers only");
  const kul::Command *command = kul::findCommand("sympy__double2sym");
  if (command == nullptr)
    throw ShellError("a matrix next to a SymPy matrix needs the command sympy__double2sym");
  kul::Value numbers; // a logical matrix goes over as the doubles 0 and 1
  const HostArray *input = v;
  if (kul::kind(v) == kul::Kind::Logical)
    input =
        (numbers = kul::makeDouble(kul::rows(v), kul::cols(v),
                                   std::vector<double>(kul::real(v).begin(), kul::real(v).end())))
            .get();
  kul::CallResult result = kul::callCommand(command->handler, 1, {&input, 1});
  if (result.error)
    throw ShellError(*result.error);
  if (!result.outputs[0] || !isPython(result.outputs[0].get()))
    throw ShellError("sympy__double2sym gave no SymPy matrix of " + shape(v));
  return toPython(result.outputs[0].get());
}

} // namespace

kul::Value pythonBinary(const std::string &op, const HostArray *a, const HostArray *b) {
  PyRef left = operand(a, b);
  PyRef right = operand(b, a);
  return fromPython(kulpy::binary(op.c_str(), left.get(), right.get()));
}

kul::Value pythonUnary(const std::string &op, const HostArray *v) {
  return fromPython(kulpy::unary(op.c_str(), pythonObject(v)));
}

bool pythonTruth(const HostArray *v) {
  const int truth = kulpy::truth(pythonObject(v));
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
  startPython();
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
