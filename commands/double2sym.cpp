// sympy__double2sym: real doubles to exact SymPy numbers.
#include "kulsympy.h"

namespace {

constexpr size_t largestCount = INT32_MAX;

// The element tuple of a matrix, every element converted in the host's order.
// New reference, or null with the error pending.
PyObject *elementTuple(const double *data, int32_t count) {
  PyObject *elements = pytuple_new(count);
  if (elements == nullptr)
    return nullptr;
  for (int32_t k = 0; k < count; ++k) {
    PyObject *item = numberToSympy(data[k]);
    if (item == nullptr) {
      py_dec_ref(elements);
      return nullptr;
    }
    pytuple_set_item(elements, k, item);
  }
  return elements;
}

} // namespace

/* Usage: S = sympy__double2sym(X)
 * X is a real double array. A one-element X gives a SymPy number, any other
 * X a SymPy Matrix of its shape. Any other kind of X returns no value and no
 * message. outputs[0] takes over the result's reference. */
void double2symCommand(int32_t, HostArray **outputs, int32_t numInputs, const HostArray **inputs) {
  ensureSympyContext();
  if (numInputs < 1)
    klErrMsgTxt("输入参数数量不正确。请输入一个实数双精度数组。");
  const HostArray *v = inputs[0];
  if (!klIsRealDouble(v))
    return;
  const double *data = klGetDoublesRO(v);
  const size_t count = klGetNumberOfElements(v);

  if (count == 1) {
    PyObject *number = numberToSympy(data[0]);
    if (number == nullptr)
      Raise_PyErr();
    outputs[0] = klCreateCStruct(pyobject_sid, number);
    return;
  }

  const size_t rows = klGetM(v);
  const size_t cols = klGetN(v);
  // Sizes and count must fit the 32-bit sizes SymPy is given and agree.
  if (count > largestCount || rows > largestCount || cols > largestCount || rows * cols != count)
    klErrMsgTxt("数组过大，无法转换为符号矩阵。");
  const auto M = static_cast<int32_t>(rows);
  const auto N = static_cast<int32_t>(cols);

  PyObject *elements = elementTuple(data, M * N);
  if (elements == nullptr)
    Raise_PyErr();
  PyObject *matrix = newMatrix(M, N, elements);
  if (matrix == nullptr)
    failWithMessage("创建符号矩阵失败。");
  outputs[0] = klCreateCStruct(pyobject_sid, matrix);
}
