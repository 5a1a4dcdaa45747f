// Small helpers around the bridge shared by the conversions and commands.
#include "kulsympy.h"

PyObject *callTakingArgument(PyObject *callable, PyObject *arg, bool freeSlot) {
  if (arg == nullptr)
    return nullptr;
  PyObject *slots[2] = {nullptr, arg};
  // The flag lets the callee overwrite slots[0] during the call, which is why the argument sits at
  // index 1.
  const size_t nargsf = freeSlot ? 1 | PY_VECTORCALL_ARGUMENTS_OFFSET : 1;
  PyObject *result = pyobject_vectorcall_pack(callable, &slots[1], nargsf, nullptr);
  py_dec_ref(arg);
  return result;
}

PyObject *newMatrix(int32_t rows, int32_t cols, PyObject *elements) {
  PyObject *rowsObj = pylong_from_long(rows);
  // A failed first conversion skips the second, so no further Python call is made while its error
  // is pending.
  PyObject *colsObj = rowsObj ? pylong_from_long(cols) : nullptr;
  PyObject *matrix = nullptr;
  if (colsObj != nullptr) {
    PyObject *args[3] = {rowsObj, colsObj, elements};
    matrix = pyobject_vectorcall_pack(sympyContext.Matrix, args, 3, nullptr);
  }
  py_dec_ref(rowsObj);
  py_dec_ref(colsObj);
  py_dec_ref(elements);
  return matrix;
}

void failWithMessage(const char *message) {
  // Clearing must come first, because klErrMsgTxt ends the command and nothing after it runs.
  pyerr_clear();
  klErrMsgTxt(message);
}
