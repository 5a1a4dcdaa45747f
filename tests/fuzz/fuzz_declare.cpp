// declareSymbolicFunction on arbitrary bytes, run as a command that binds it
// would: a null result is reported as the Python error.
#include "fuzz_support.hpp"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (size > 256 || fuzz::asksForManySymbols(text))
    return -1;
  fuzz::openContext();
  kul::clearWorkspace();
  const int64_t references = kulpy::referencesHeld();
  const uint64_t cstructs = kul::cstructsCreated();
  const kul::CallResult r = kul::runCommand(1, [&](HostArray **outputs) {
    PyObject *o = declareSymbolicFunction(text);
    if (o == nullptr)
      Raise_PyErr();
    outputs[0] = klCreateCStruct(pyobject_sid, o);
  });
  kul::clearWorkspace();
  fuzz::check(r, references, cstructs,
              {"请输入正确的符号函数名称：${funcname}(var1, var2, ...)。"});
  return 0;
}
