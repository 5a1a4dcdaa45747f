// A text "f(x, y)" as the undefined SymPy function f applied to the symbols x
// and y, each declared as a host workspace variable of its own name.
#include "kulsympy.h"

namespace {

constexpr const char formMessage[] = "请输入正确的符号函数名称：${funcname}(var1, var2, ...)。";

PyObject *textObject(std::string_view bytes) {
  return pyunicode_from_string_and_size(bytes.data(), static_cast<ptrdiff_t>(bytes.size()));
}

// Owns references until the scope ends, also when a host call unwinds.
struct HeldReferences {
  PyObject *variables = nullptr;
  PyObject *applied = nullptr;
  PyObject *name = nullptr;
  ~HeldReferences() {
    py_dec_ref(name);
    py_dec_ref(applied);
    py_dec_ref(variables);
  }
};

// symbols() gives one Symbol for a single plain name: that symbol as a
// one-element tuple, taking over the reference. Tuples pass unchanged. New
// reference, or null with the error pending.
PyObject *asTuple(PyObject *variables) {
  if (pytuple_size(variables) >= 0)
    return variables;
  pyerr_clear(); // of the size test on a non-tuple
  PyObject *tuple = pytuple_new(1);
  if (tuple == nullptr) {
    py_dec_ref(variables);
    return nullptr;
  }
  pytuple_set_item(tuple, 0, variables);
  return tuple;
}

// Declares each symbol of variables under its own name. False, with the
// error pending, when a name cannot be read; those declared before stay.
bool declareVariables(HeldReferences &held) {
  const ptrdiff_t count = pytuple_size(held.variables);
  for (ptrdiff_t i = 0; i < count; ++i) {
    PyObject *symbol = pytuple_get_item(held.variables, i);
    held.name = pyobject_get_attr_string(symbol, "name");
    const char *name = held.name ? pyunicode_as_utf8(held.name) : nullptr;
    if (name == nullptr)
      return false;
    py_inc_ref(symbol);
    klAddVariable(name, klCreateCStruct(pyobject_sid, symbol), 1);
    py_dec_ref(held.name);
    held.name = nullptr;
  }
  return true;
}

} // namespace

PyObject *declareSymbolicFunction(std::string_view text) {
  const size_t n = text.size();
  if (n == 0 || text.back() != ')')
    return callTakingArgument(sympyContext.Symbol, textObject(text));

  const size_t k = text.find('(');
  if (k == std::string_view::npos || k == 0 || k == n - 2)
    klErrMsgTxt(formMessage);

  HeldReferences held;
  held.variables =
      callTakingArgument(sympyContext.symbols, textObject(text.substr(k + 1, n - 2 - k)),
                         /*freeSlot=*/true);
  if (held.variables == nullptr)
    return nullptr;
  PyObject *function =
      callTakingArgument(sympyContext.Function, textObject(text.substr(0, k)), /*freeSlot=*/true);
  if (function == nullptr)
    return nullptr;
  held.variables = asTuple(held.variables);
  if (held.variables == nullptr) {
    py_dec_ref(function);
    return nullptr;
  }
  held.applied = pyobject_call(function, held.variables, nullptr);
  py_dec_ref(function);
  if (held.applied == nullptr || !declareVariables(held))
    return nullptr;

  PyObject *result = held.applied;
  held.applied = nullptr; // handed to the caller
  return result;
}
