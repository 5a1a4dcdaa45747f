// sympy__pprint: SymPy's pretty text of a Python object on the host console.
#include "kulsympy.h"

/* Usage: sympy__pprint(obj)
 * obj is any Python object the host holds under pyobject_sid; it is lent and
 * keeps its reference count. Prints the text and one line feed; never sets
 * an output. */
void pprintCommand(int32_t, HostArray **, int32_t numInputs, const HostArray **inputs) {
  ensureSympyContext();
  if (numInputs != 1)
    klErrMsgTxt("输入参数数量不正确。请输入一个 SymPy 对象。");
  auto *object = static_cast<PyObject *>(klGetCStruct(pyobject_sid, inputs[0]));
  if (object == nullptr)
    klErrMsgTxt("请输入一个 SymPy 对象。");

  PyObject *pretty = pyobject_get_attr_string(sympyContext.module, "pretty");
  if (pretty == nullptr)
    Raise_PyErr();
  PyObject *prettyResult = pyobject_vectorcall_pack(pretty, &object, 1, nullptr);
  py_dec_ref(pretty);
  if (prettyResult == nullptr)
    Raise_PyErr();
  PyObject *text = pyobject_str(prettyResult);
  if (text == nullptr) {
    py_dec_ref(prettyResult);
    Raise_PyErr();
  }
  if (const char *bytes = pyunicode_as_utf8(text))
    klPrintf("%s\n", bytes);
  else
    pyerr_clear(); // a text with no UTF-8 form prints nothing and is no error
  py_dec_ref(text);
  py_dec_ref(prettyResult);
}
