// sympy__creatematrix: a matrix of symbols named after the matrix and the
// position, made by one symbols() call on a range pattern.
#include "kulsympy.h"

#include <charconv>
#include <string>

namespace {

constexpr const char sizeMessage[] = "符号矩阵大小请输入[rows cols]。";

// The name's bytes: a one-row character array or a one-element string array;
// any other value gives the empty name.
std::string_view matrixName(const HostArray *v) {
  if (klIsChar(v))
    return klGetM(v) == 1 ? std::string_view(klGetCharsRO(v), klGetN(v)) : std::string_view();
  if (klIsString(v) && klGetNumberOfElements(v) == 1)
    return klGetString(v, 0);
  return {};
}

void appendNumber(std::string &text, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

} // namespace

/* Usage: A = sympy__creatematrix(name, [rows cols])
 * name is a character row or a string scalar (anything else counts as the
 * empty name), the size a double array of two elements, truncated toward
 * zero. outputs[0] takes over the new rows x cols matrix whose element (i,j)
 * is the symbol name(i,j). */
void creatematrixCommand(int32_t, HostArray **outputs, int32_t numInputs,
                         const HostArray **inputs) {
  ensureSympyContext();
  if (numInputs < 2)
    klErrMsgTxt(sizeMessage);
  const std::string_view name = matrixName(inputs[0]);
  const HostArray *size = inputs[1];
  if (!klIsDouble(size) || klGetNumberOfElements(size) != 2)
    klErrMsgTxt(sizeMessage);
  const double *d = klGetDoublesRO(size);
  const int32_t rows = doubleToInt32(d[0]);
  const int32_t cols = doubleToInt32(d[1]);
  if (rows < 1 || cols < 1)
    klErrMsgTxt("行列数必须是大于等于1的整数。");
  if (int64_t{rows} * cols > INT32_MAX)
    klErrMsgTxt("符号矩阵过大。");

  // The pattern name(1:rows+1\,1:cols+1): the escaped comma keeps it one
  // name, and symbols() expands both ranges, the second fastest.
  std::string pattern;
  pattern.reserve(name.size() + 32);
  pattern.append(name).append("(1:");
  appendNumber(pattern, int64_t{rows} + 1);
  pattern.append("\\,1:");
  appendNumber(pattern, int64_t{cols} + 1);
  pattern.append(")");

  PyObject *text =
      pyunicode_from_string_and_size(pattern.data(), static_cast<ptrdiff_t>(pattern.size()));
  PyObject *symbols = callTakingArgument(sympyContext.symbols, text);
  if (symbols == nullptr)
    failWithMessage("sym名字解析失败。换一个命名试试？");

  PyObject *matrix = newMatrix(rows, cols, symbols);
  if (matrix == nullptr)
    failWithMessage("创建矩阵失败。");
  outputs[0] = klCreateCStruct(pyobject_sid, matrix);
}
