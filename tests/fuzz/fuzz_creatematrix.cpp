// sympy__creatematrix with a name and a size from arbitrary bytes: the first
// sixteen bytes are the two size doubles, the rest the name.
#include "fuzz_support.hpp"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 * sizeof(double))
    return -1;
  double dims[2];
  std::memcpy(dims, data, sizeof dims);
  // Huge sizes are refused by the command itself or ask SymPy for millions
  // of symbols; keep the accepted ones small enough to run quickly.
  const double elements = std::fabs(dims[0]) * std::fabs(dims[1]);
  if (elements > 400 && elements < 3e9)
    return -1;
  const std::string name(reinterpret_cast<const char *>(data) + sizeof dims, size - sizeof dims);
  if (fuzz::asksForManySymbols(name))
    return -1;
  fuzz::openContext();
  const kul::Value nameValue = kul::makeCharRow(name);
  const kul::Value sizeValue = kul::makeDouble(1, 2, {dims[0], dims[1]});
  const HostArray *inputs[] = {nameValue.get(), sizeValue.get()};
  const int64_t references = kulpy::referencesHeld();
  const uint64_t cstructs = kul::cstructsCreated();
  const kul::CallResult r = kul::callCommand(creatematrixCommand, 1, inputs);
  fuzz::check(r, references, cstructs,
              {"符号矩阵大小请输入[rows cols]。", "行列数必须是大于等于1的整数。", "符号矩阵过大。",
               "sym名字解析失败。换一个命名试试？", "创建矩阵失败。"});
  return 0;
}
