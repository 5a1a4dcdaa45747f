// The stand-in Python bridge: embeds CPython and lends its object operations
// to plug-ins as the function-pointer variables of kulpython.h, each counted
// and each failable operation open to the fault switch.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <marshal.h>

#include "kulhost.hpp"
#include "kulpython_test.hpp" // and kulpython_host.hpp
#include "rules.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifndef KULPY_PROGRAM_NAME
#error "KULPY_PROGRAM_NAME must name the interpreter the bridge embeds"
#endif

namespace {

uint64_t callCount = 0;
uint64_t failableCount = 0;
uint64_t failingCall = 0; // 0: no fault armed
bool failEveryOneAfter = false;
// References the callers of the bridge hold: new results and added
// references less released and handed-over ones.
int64_t heldReferences = 0;
// The nargsf of every vector call, for tests.
std::vector<size_t> vectorcallFlags;

PyObject *counted(PyObject *newReference) {
  if (newReference != nullptr)
    ++heldReferences;
  return newReference;
}

// Counts one failable operation; true when the fault switch fails it, with
// MemoryError then pending.
bool injectedFault() {
  ++callCount;
  ++failableCount;
  if (failingCall == 0)
    return false;
  if (failableCount == failingCall || (failEveryOneAfter && failableCount > failingCall)) {
    PyErr_NoMemory();
    return true;
  }
  return false;
}

PyObject *importModule(const char *name) {
  return injectedFault() ? nullptr : counted(PyImport_ImportModule(name));
}
PyObject *getAttrString(PyObject *o, const char *name) {
  return injectedFault() ? nullptr : counted(PyObject_GetAttrString(o, name));
}
PyObject *call(PyObject *callable, PyObject *args, PyObject *kwargs) {
  return injectedFault() ? nullptr : counted(PyObject_Call(callable, args, kwargs));
}
PyObject *longFromLong(int64_t value) {
  return injectedFault() ? nullptr : counted(PyLong_FromLongLong(value));
}
PyObject *floatFromDouble(double value) {
  return injectedFault() ? nullptr : counted(PyFloat_FromDouble(value));
}
PyObject *tupleNew(ptrdiff_t size) {
  return injectedFault() ? nullptr : counted(PyTuple_New(size));
}
PyObject *unicodeFromStringAndSize(const char *bytes, ptrdiff_t size) {
  return injectedFault() ? nullptr : counted(PyUnicode_FromStringAndSize(bytes, size));
}
const char *unicodeAsUtf8(PyObject *s) { return injectedFault() ? nullptr : PyUnicode_AsUTF8(s); }
PyObject *objectStr(PyObject *o) { return injectedFault() ? nullptr : counted(PyObject_Str(o)); }

// These fail only when called on the wrong kind of object, never for want of
// memory, so the fault switch leaves them alone.
int tupleSetItem(PyObject *tuple, ptrdiff_t index, PyObject *item) {
  ++callCount;
  if (item != nullptr)
    --heldReferences; // the tuple takes it over, also when the call fails
  return PyTuple_SetItem(tuple, index, item);
}
PyObject *tupleGetItem(PyObject *tuple, ptrdiff_t index) {
  ++callCount;
  return PyTuple_GetItem(tuple, index);
}
ptrdiff_t tupleSize(PyObject *tuple) {
  ++callCount;
  return PyTuple_Size(tuple);
}
void incRef(PyObject *o) {
  ++callCount;
  if (o != nullptr)
    ++heldReferences;
  Py_XINCREF(o);
}
void decRef(PyObject *o) {
  ++callCount;
  if (o != nullptr)
    --heldReferences;
  Py_XDECREF(o);
}
void errClear() {
  ++callCount;
  PyErr_Clear();
}

// The release function of the Python C-struct type: drops the value's
// reference, unless the interpreter has already ended.
void releaseObject(void *p) {
  if (Py_IsInitialized())
    Py_DecRef(static_cast<PyObject *>(p));
}

bool startInterpreter() {
  PyConfig config;
  PyConfig_InitPythonConfig(&config);
  config.install_signal_handlers = 0;
  // The host owns the C streams: reconfiguring them (PYTHONUNBUFFERED makes
  // stdin unbuffered) would throw away input the host has already read.
  config.configure_c_stdio = 0;
  PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, KULPY_PROGRAM_NAME);
  if (!PyStatus_Exception(status))
    status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  return !PyStatus_Exception(status);
}

} // namespace

extern "C" {

int32_t pyobject_sid = 0; // C-struct type ids start at 1

PyObject *(*pyimport_import_module)(const char *) = nullptr;
PyObject *(*pyobject_get_attr_string)(PyObject *, const char *) = nullptr;
PyObject *(*pyobject_call)(PyObject *, PyObject *, PyObject *) = nullptr;
PyObject *(*pylong_from_long)(int64_t) = nullptr;
PyObject *(*pyfloat_from_double)(double) = nullptr;
PyObject *(*pytuple_new)(ptrdiff_t) = nullptr;
int (*pytuple_set_item)(PyObject *, ptrdiff_t, PyObject *) = nullptr;
PyObject *(*pytuple_get_item)(PyObject *, ptrdiff_t) = nullptr;
ptrdiff_t (*pytuple_size)(PyObject *) = nullptr;
PyObject *(*pyunicode_from_string_and_size)(const char *, ptrdiff_t) = nullptr;
const char *(*pyunicode_as_utf8)(PyObject *) = nullptr;
PyObject *(*pyobject_str)(PyObject *) = nullptr;
void (*py_inc_ref)(PyObject *) = nullptr;
void (*py_dec_ref)(PyObject *) = nullptr;
void (*pyerr_clear)() = nullptr;

int InitializePyRoot(void) {
  ++callCount;
  if (pyobject_sid != 0)
    return 0;
  // A plug-in does not consult the result, so a failed start ends the command
  // through the host's error instead of leaving it to call through null.
  if (!Py_IsInitialized() && !startInterpreter())
    klErrMsgTxt("Python bridge: the embedded interpreter could not start");
  pyobject_sid = kul::registerCStructType("PyObject", releaseObject);
  pyimport_import_module = importModule;
  pyobject_get_attr_string = getAttrString;
  pyobject_call = call;
  pylong_from_long = longFromLong;
  pyfloat_from_double = floatFromDouble;
  pytuple_new = tupleNew;
  pytuple_set_item = tupleSetItem;
  pytuple_get_item = tupleGetItem;
  pytuple_size = tupleSize;
  pyunicode_from_string_and_size = unicodeFromStringAndSize;
  pyunicode_as_utf8 = unicodeAsUtf8;
  pyobject_str = objectStr;
  py_inc_ref = incRef;
  py_dec_ref = decRef;
  pyerr_clear = errClear;
  return 0;
}

PyObject *pyobject_vectorcall_pack(PyObject *callable, PyObject *const *args, size_t nargsf,
                                   PyObject *kwnames) {
  vectorcallFlags.push_back(nargsf);
  if (injectedFault())
    return nullptr;
  // A callee may use the slot before args[0] when the flag offers it, as
  // CPython's bound methods do: use it, so that a caller that offers a slot
  // it does not have shows up under the sanitizers.
  PyObject **slot = nullptr;
  PyObject *saved = nullptr;
  if ((nargsf & PY_VECTORCALL_ARGUMENTS_OFFSET) != 0) {
    slot = const_cast<PyObject **>(args) - 1;
    saved = *slot;
    *slot = callable;
  }
  PyObject *result = counted(PyObject_Vectorcall(callable, args, nargsf, kwnames));
  if (slot != nullptr)
    *slot = saved;
  return result;
}

void Raise_PyErr(void) {
  ++callCount;
  std::string text = kulpy::takeError();
  if (text.empty())
    text = "Python bridge: an error was raised with no Python exception pending";
  klErrMsgTxt(text.c_str());
}

} // extern "C"

namespace kulpy {

uint64_t bridgeCalls() { return callCount; }
uint64_t failableCalls() { return failableCount; }
void resetCounters() { callCount = failableCount = 0; }

int64_t referencesHeld() { return heldReferences; }

std::vector<size_t> takeVectorcallFlags() { return std::exchange(vectorcallFlags, {}); }

void failAt(uint64_t n, bool everyOneAfter) {
  failingCall = n == 0 ? 0 : failableCount + n;
  failEveryOneAfter = everyOneAfter;
}
void disarmFault() { failAt(0); }

void Release::operator()(PyObject *o) const noexcept { Py_XDECREF(o); }

bool errorPending() { return Py_IsInitialized() && PyErr_Occurred() != nullptr; }

PyObject *hostNumber(double x) {
  if (std::nearbyint(x) == x && std::fabs(x) < 9.2e18)
    return PyLong_FromLongLong(static_cast<long long>(x));
  return PyFloat_FromDouble(x);
}

std::string takeError() {
  if (!errorPending())
    return {};
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  std::string text = "Error";
  const bool ownError = rules::isOwnError(type); // a misuse: its message alone
  if (ownError)
    text.clear();
  else if (PyObject *name = PyType_GetName(reinterpret_cast<PyTypeObject *>(type))) {
    if (const char *utf8 = PyUnicode_AsUTF8(name))
      text = utf8;
    Py_DECREF(name);
  }
  if (PyObject *message = value ? PyObject_Str(value) : nullptr) {
    const char *utf8 = PyUnicode_AsUTF8(message);
    if (utf8 != nullptr && *utf8 != '\0')
      text.append(ownError ? "" : ": ").append(utf8);
    Py_DECREF(message);
  }
  PyErr_Clear(); // of a failed name or message conversion
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return text;
}

namespace {
PyObject *mainDictionary() { return PyModule_GetDict(PyImport_AddModule("__main__")); }
} // namespace

bool execute(const char *code) {
  PyObject *result = PyRun_String(code, Py_file_input, mainDictionary(), mainDictionary());
  Py_XDECREF(result);
  return result != nullptr;
}

PyObject *evaluate(const char *expression) {
  return PyRun_String(expression, Py_eval_input, mainDictionary(), mainDictionary());
}

std::string str(PyObject *o) {
  std::string text;
  if (PyObject *s = PyObject_Str(o)) {
    Py_ssize_t size = 0;
    if (const char *utf8 = PyUnicode_AsUTF8AndSize(s, &size))
      text.assign(utf8, static_cast<size_t>(size));
    Py_DECREF(s);
  }
  PyErr_Clear();
  return text;
}

std::string srepr(PyObject *o) {
  std::string text;
  PyObject *sympy = PyImport_ImportModule("sympy");
  PyObject *result = sympy ? PyObject_CallMethod(sympy, "srepr", "O", o) : nullptr;
  if (result != nullptr)
    text = str(result);
  Py_XDECREF(result);
  Py_XDECREF(sympy);
  PyErr_Clear();
  return text;
}

namespace {

// module as the attribute of its package, for a dotted name; steals module.
PyObject *joined(const char *name, PyObject *module) {
  const char *dot = std::strrchr(name, '.');
  if (module == nullptr || dot == nullptr)
    return module;
  const std::string packageName(name, dot);
  PyObject *package = PyDict_GetItemString(PyImport_GetModuleDict(), packageName.c_str());
  if (package != nullptr && PyObject_SetAttrString(package, dot + 1, module) != 0) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

} // namespace

namespace {

// The code object of an embedded source: the build's, when it was compiled by
// a Python of this one's bytecode (the same magic number), else the text
// compiled now. A new reference, or null with the error pending.
PyObject *embeddedCode(const EmbeddedSource &source) {
  const long magic = PyImport_GetMagicNumber();
  const unsigned char mine[4] = {static_cast<unsigned char>(magic & 0xff),
                                 static_cast<unsigned char>((magic >> 8) & 0xff),
                                 static_cast<unsigned char>((magic >> 16) & 0xff),
                                 static_cast<unsigned char>((magic >> 24) & 0xff)};
  if (magic != -1 && source.code != nullptr && source.codeSize > sizeof mine &&
      std::memcmp(source.code, mine, sizeof mine) == 0) {
    PyObject *code =
        PyMarshal_ReadObjectFromString(reinterpret_cast<const char *>(source.code) + sizeof mine,
                                       static_cast<Py_ssize_t>(source.codeSize - sizeof mine));
    if (code != nullptr && PyCode_Check(code))
      return code;
    Py_XDECREF(code);
  }
  PyErr_Clear(); // no usable compiled form: the text serves
  return Py_CompileString(source.text, source.fileName, Py_file_input);
}

} // namespace

PyObject *embeddedModule(const char *name, const EmbeddedSource &source) {
  PyObject *modules = PyImport_GetModuleDict(); // borrowed
  PyObject *known = PyDict_GetItemString(modules, name);
  // a module made before has its file; a package made empty has none until
  // its __init__ runs
  if (known != nullptr && PyObject_HasAttrString(known, "__file__")) {
    Py_INCREF(known);
    return joined(name, known);
  }
  PyObject *code = embeddedCode(source);
  PyObject *module =
      code != nullptr ? PyImport_ExecCodeModuleWithPathnames(name, code, source.fileName, nullptr)
                      : nullptr;
  Py_XDECREF(code);
  return joined(name, module); // on failure the import machinery has taken name out again
}

PyObject *embeddedPackage(const char *name) {
  PyObject *modules = PyImport_GetModuleDict(); // borrowed
  if (PyObject *known = PyDict_GetItemString(modules, name)) {
    Py_INCREF(known);
    return known;
  }
  PyObject *package = PyModule_New(name);
  PyObject *path = package != nullptr ? PyList_New(0) : nullptr;
  PyObject *packageName = path != nullptr ? PyUnicode_FromString(name) : nullptr;
  const bool made = packageName != nullptr &&
                    PyObject_SetAttrString(package, "__path__", path) == 0 &&
                    PyObject_SetAttrString(package, "__package__", packageName) == 0 &&
                    PyDict_SetItemString(modules, name, package) == 0;
  Py_XDECREF(packageName);
  Py_XDECREF(path);
  if (!made) {
    Py_XDECREF(package);
    return nullptr;
  }
  return package;
}

int64_t refCount(PyObject *o) { return Py_REFCNT(o); }

int64_t allocatedBlocks() {
  PyObject *sys = PyImport_ImportModule("sys");
  PyObject *count = sys ? PyObject_CallMethod(sys, "getallocatedblocks", nullptr) : nullptr;
  const int64_t blocks = count ? PyLong_AsLongLong(count) : -1;
  Py_XDECREF(count);
  Py_XDECREF(sys);
  return blocks;
}

void finalize() {
  if (!Py_IsInitialized())
    return;
  rules::release();
  Py_FinalizeEx();
}

} // namespace kulpy
