// The rules both hosts share on Python objects: each a call of one Python
// function of the helper module kulpy, whose source (kulpy.py) the build
// embeds.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "kulpython_host.hpp"
#include "rules.hpp"

#include <array>
#include <cstring>
#include <utility>

extern const char kulpy_embedded_kulpy[];
extern const char kulpy_embedded_kulpy_file[];
extern const unsigned char kulpy_embedded_kulpy_code[];
extern const std::size_t kulpy_embedded_kulpy_code_size;

namespace kulpy {

namespace {

// The module's functions the bridge calls, fetched once.
enum Function : size_t {
  Attribute,
  Call,
  KeywordArguments,
  IsKeywordArguments,
  IsMatrix,
  ExactMatrixBeside,
  Size,
  End,
  Item,
  SetItem,
  ToDouble,
  Text,
  Truth,
  TypeName,
  FunctionCount
};
constexpr std::array<const char *, FunctionCount> functionNames = {"attribute",
                                                                   "call",
                                                                   "keyword_arguments",
                                                                   "is_keyword_arguments",
                                                                   "is_matrix",
                                                                   "exact_matrix_beside",
                                                                   "size",
                                                                   "end",
                                                                   "item",
                                                                   "set_item",
                                                                   "to_double",
                                                                   "text",
                                                                   "truth",
                                                                   "type_name"};

// The operators, in the order of the module's tables, each with its function.
constexpr std::array<const char *, 17> binaryOperators = {
    "+", "-", "*", "/", "^", ".*", "./", ".^", "\\", "==", "~=", "<", "<=", ">", ">=", "&", "|"};
constexpr std::array<const char *, 5> unaryOperators = {"-", "+", "~", "'", ".'"};

struct Rules {
  PyObject *module = nullptr;
  PyObject *error = nullptr; // the module's Error
  std::array<PyObject *, FunctionCount> functions{};
  std::array<PyObject *, binaryOperators.size()> binary{};
  std::array<PyObject *, unaryOperators.size()> unary{};
};
Rules held; // all references owned; empty until first use and after release

// The module's item name (borrowed from dictionary) into slot as a new
// reference; false with the error pending when it is missing.
bool hold(PyObject *dictionary, const char *name, PyObject *&slot) {
  slot = PyDict_GetItemString(dictionary, name);
  if (slot == nullptr) {
    PyErr_Format(PyExc_RuntimeError, "the bridge's helper module lacks %s", name);
    return false;
  }
  Py_INCREF(slot);
  return true;
}

template <size_t N>
bool holdTable(PyObject *dictionary, const char *table, const std::array<const char *, N> &ops,
               std::array<PyObject *, N> &slots) {
  PyObject *functions = PyDict_GetItemString(dictionary, table); // borrowed
  for (size_t k = 0; k < N; ++k)
    if (functions == nullptr || !hold(functions, ops[k], slots[k]))
      return false;
  return true;
}

// Makes the module on first use (sys.modules['kulpy'] then holds it too) and
// fetches its functions; false with the error pending when it cannot be made
// (then tried again on the next use).
bool ready() {
  if (held.module != nullptr)
    return true;
  held.module =
      embeddedModule("kulpy", {kulpy_embedded_kulpy, kulpy_embedded_kulpy_file,
                               kulpy_embedded_kulpy_code, kulpy_embedded_kulpy_code_size});
  PyObject *dictionary = held.module != nullptr ? PyModule_GetDict(held.module) : nullptr;
  bool made = dictionary != nullptr && hold(dictionary, "Error", held.error);
  for (size_t k = 0; made && k < FunctionCount; ++k)
    made = hold(dictionary, functionNames[k], held.functions[k]);
  made = made && holdTable(dictionary, "binary_rules", binaryOperators, held.binary) &&
         holdTable(dictionary, "unary_rules", unaryOperators, held.unary);
  if (!made) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    rules::release();
    PyErr_Restore(type, value, traceback);
  }
  return made;
}

// function(args...): a new reference, or null with the error pending.
template <typename... Args> PyObject *invoke(PyObject *function, Args... args) {
  PyObject *const arguments[] = {args...};
  return PyObject_Vectorcall(function, arguments, sizeof...(Args), nullptr);
}

template <typename... Args> PyObject *invoke(Function f, Args... args) {
  return ready() ? invoke(held.functions[f], args...) : nullptr;
}

// The slot of op in ops, or null with a ValueError pending.
template <size_t N>
PyObject *operatorFunction(const char *op, const std::array<const char *, N> &ops,
                           const std::array<PyObject *, N> &functions) {
  for (size_t k = 0; k < N; ++k)
    if (std::strcmp(op, ops[k]) == 0)
      return functions[k];
  PyErr_Format(PyExc_ValueError, "no operator '%s' on Python objects", op);
  return nullptr;
}

// The truth of a call's result (new reference, taken over); false on failure
// too, which leaves no error pending.
bool truthOf(PyObject *result) {
  const int truth = result != nullptr ? PyObject_IsTrue(result) : 0;
  Py_XDECREF(result);
  PyErr_Clear();
  return truth > 0;
}

// The non-negative int item k of tuple (borrowed) into out.
bool sizeItem(PyObject *tuple, Py_ssize_t k, size_t &out) {
  const Py_ssize_t n = PyNumber_AsSsize_t(PyTuple_GetItem(tuple, k), PyExc_OverflowError);
  if (n < 0) {
    if (PyErr_Occurred() == nullptr)
      PyErr_SetString(PyExc_ValueError, "a negative extent");
    return false;
  }
  out = static_cast<size_t>(n);
  return true;
}

// The floats of list (borrowed) appended to out.
bool floats(PyObject *list, std::vector<double> &out) {
  const Py_ssize_t count = PyList_Size(list);
  out.reserve(static_cast<size_t>(count < 0 ? 0 : count));
  for (Py_ssize_t k = 0; k < count; ++k) {
    const double x = PyFloat_AsDouble(PyList_GET_ITEM(list, k));
    if (x == -1.0 && PyErr_Occurred() != nullptr)
      return false;
    out.push_back(x);
  }
  return count >= 0;
}

} // namespace

namespace rules {

bool isOwnError(PyObject *type) {
  return held.error != nullptr && type != nullptr && PyObject_IsSubclass(type, held.error) == 1;
}

// Drops the bridge's own references; the module itself stays in sys.modules
// until the interpreter ends it.
void release() {
  for (PyObject *&o : held.functions)
    Py_CLEAR(o);
  for (PyObject *&o : held.binary)
    Py_CLEAR(o);
  for (PyObject *&o : held.unary)
    Py_CLEAR(o);
  Py_CLEAR(held.error);
  Py_CLEAR(held.module);
}

} // namespace rules

PyObject *rulesModule() {
  if (!ready())
    return nullptr;
  Py_INCREF(held.module);
  return held.module;
}

PyObject *attribute(PyObject *object, const char *name) {
  PyObject *key = PyUnicode_FromString(name);
  PyObject *result = key != nullptr ? invoke(Attribute, object, key) : nullptr;
  Py_XDECREF(key);
  return result;
}

PyObject *call(PyObject *callable, PyObject *args) { return invoke(Call, callable, args); }

PyObject *keywordArguments(PyObject *namesAndValues) {
  return ready() ? PyObject_Call(held.functions[KeywordArguments], namesAndValues, nullptr)
                 : nullptr;
}

bool isKeywordArguments(PyObject *o) { return truthOf(invoke(IsKeywordArguments, o)); }

bool isMatrix(PyObject *o) { return truthOf(invoke(IsMatrix, o)); }

bool exactMatrixBeside(PyObject *other, const char *matrix) {
  PyObject *name = PyUnicode_FromString(matrix);
  PyObject *result = name != nullptr ? invoke(ExactMatrixBeside, other, name) : nullptr;
  Py_XDECREF(name);
  Py_XDECREF(result);
  return result != nullptr;
}

PyObject *binary(const char *op, PyObject *a, PyObject *b) {
  if (!ready())
    return nullptr;
  PyObject *function = operatorFunction(op, binaryOperators, held.binary);
  return function != nullptr ? invoke(function, a, b) : nullptr;
}

PyObject *unary(const char *op, PyObject *o) {
  if (!ready())
    return nullptr;
  PyObject *function = operatorFunction(op, unaryOperators, held.unary);
  return function != nullptr ? invoke(function, o) : nullptr;
}

bool size(PyObject *o, size_t &rows, size_t &cols) {
  PyObject *shape = invoke(Size, o);
  const bool ok = shape != nullptr && sizeItem(shape, 0, rows) && sizeItem(shape, 1, cols);
  Py_XDECREF(shape);
  return ok;
}

bool endIndex(PyObject *o, size_t position, size_t count, size_t &end) {
  PyObject *at = PyLong_FromSize_t(position);
  PyObject *of = PyLong_FromSize_t(count);
  PyObject *result = at != nullptr && of != nullptr ? invoke(End, o, at, of) : nullptr;
  PyObject *wrapped = result != nullptr ? PyTuple_Pack(1, result) : nullptr;
  const bool ok = wrapped != nullptr && sizeItem(wrapped, 0, end);
  for (PyObject *r : {at, of, result, wrapped})
    Py_XDECREF(r);
  return ok;
}

PyObject *item(PyObject *object, PyObject *indexes, const char *label) {
  PyObject *name = PyUnicode_FromString(label);
  PyObject *result = name != nullptr ? invoke(Item, object, indexes, name) : nullptr;
  Py_XDECREF(name);
  return result;
}

bool setItem(PyObject *object, PyObject *indexes, PyObject *value, const char *label) {
  PyObject *name = PyUnicode_FromString(label);
  PyObject *result = name != nullptr ? invoke(SetItem, object, indexes, value, name) : nullptr;
  Py_XDECREF(name);
  Py_XDECREF(result);
  return result != nullptr;
}

bool toDouble(PyObject *o, Doubles &out) {
  out = {};
  PyObject *parts = invoke(ToDouble, o); // (rows, cols, reals, imags or None)
  bool ok = parts != nullptr && sizeItem(parts, 0, out.rows) && sizeItem(parts, 1, out.cols) &&
            floats(PyTuple_GetItem(parts, 2), out.real);
  if (ok && PyTuple_GetItem(parts, 3) != Py_None)
    ok = floats(PyTuple_GetItem(parts, 3), out.imag);
  Py_XDECREF(parts);
  return ok;
}

std::optional<std::string> text(PyObject *o) {
  PyObject *s = invoke(Text, o);
  if (s == nullptr)
    return std::nullopt;
  Py_ssize_t length = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(s, &length);
  std::optional<std::string> result;
  if (utf8 != nullptr)
    result.emplace(utf8, static_cast<size_t>(length));
  Py_DECREF(s);
  return result;
}

int truth(PyObject *o) {
  PyObject *result = invoke(Truth, o);
  if (result == nullptr)
    return -1;
  const int truth = result == Py_True ? 1 : 0; // bool() gave a bool
  Py_DECREF(result);
  return truth;
}

std::string typeName(PyObject *o) {
  PyObject *name = invoke(TypeName, o);
  std::string result = name != nullptr ? str(name) : "py.object";
  Py_XDECREF(name);
  PyErr_Clear();
  return result;
}

} // namespace kulpy
