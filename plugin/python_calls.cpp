// Small helpers around the bridge shared by the conversions and commands.
#include "kulsympy.h"

PyObject *callTakingArgument(PyObject *callable, PyObject *arg, bool freeSlot) {
  if (arg == nullptr)
    return nullptr;
  PyObject *slots[2] = {nullptr, arg};
  PyObject *result = freeSlot
                         ? pyobject_vectorcall_pack(callable, &slots[1],
                                                    1 | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr)
                         : pyobject_vectorcall_pack(callable, &slots[1], 1, nullptr);
  py_dec_ref(arg);
  return result;
}

void failWithMessage(const char *message) {
  pyerr_clear();
  klErrMsgTxt(message);
}
