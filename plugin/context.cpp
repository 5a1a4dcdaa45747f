// The process-wide SymPy context: the sympy module and seven of its
// attributes, opened by the first command and released by klPluginFini.
#include "kulsympy.h"

constinit SympyContext sympyContext{};

namespace {

// The cached attributes, in the order they are looked up and released.
struct ContextMember {
  const char *name;
  PyObject *SympyContext::*slot;
};
constexpr ContextMember contextMembers[] = {
    {"Symbol", &SympyContext::Symbol},     {"Matrix", &SympyContext::Matrix},
    {"Function", &SympyContext::Function}, {"symbols", &SympyContext::symbols},
    {"Integer", &SympyContext::Integer},   {"Rational", &SympyContext::Rational},
    {"Float", &SympyContext::Float},
};

constexpr const char importMessage[] =
    "导入 sympy 模块失败，请手动安安装：pipcmd('install sympy').";

// Releases every reference the context holds and leaves it not open.
void releaseContext() {
  for (const ContextMember &member : contextMembers) {
    py_dec_ref(sympyContext.*member.slot);
    sympyContext.*member.slot = nullptr;
  }
  py_dec_ref(sympyContext.module);
  sympyContext.module = nullptr;
  sympyContext.initialised = 0;
}

} // namespace

void ensureSympyContext() {
  if (!sympyContext.initialised)
    openSympyContext();
}

void openSympyContext() {
  InitializePyRoot();
  sympyContext.module = pyimport_import_module("sympy");
  if (sympyContext.module == nullptr)
    failWithMessage(importMessage);
  for (const ContextMember &member : contextMembers) {
    PyObject *attribute = pyobject_get_attr_string(sympyContext.module, member.name);
    if (attribute == nullptr) {
      releaseContext(); // keeps the pending error of the lookup
      Raise_PyErr();
    }
    sympyContext.*member.slot = attribute;
  }
  sympyContext.initialised = 1;
}

void closeSympyContext() {
  if (sympyContext.module == nullptr)
    return;
  releaseContext();
}
