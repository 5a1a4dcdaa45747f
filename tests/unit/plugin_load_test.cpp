// main.so loaded as a host loads it: through dlopen and its four entry
// points, with the commands reached only through its table. The tests run in
// order in one process, as one host session.
#include "kulhost.hpp"
#include "kulpython_test.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Plugin {
  void *library = nullptr;
  PluginInitLibFunction initLib = nullptr;
  PluginInitFunction init = nullptr;
  PluginFiniFunction fini = nullptr;
  PluginFunctionsFunction functions = nullptr;
};

// Every test calls the entry points, so a plug-in that does not load ends the run.
[[noreturn]] void cannotLoad(const char *why) {
  std::fprintf(stderr, "%s: %s\n", KULSYMPY_PLUGIN_PATH, why);
  std::abort();
}

Plugin &plugin() {
  static Plugin loaded = [] {
    Plugin p;
    p.library = dlopen(KULSYMPY_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (p.library == nullptr)
      cannotLoad(dlerror());
    p.initLib = reinterpret_cast<PluginInitLibFunction>(dlsym(p.library, "klPluginInitLib"));
    p.init = reinterpret_cast<PluginInitFunction>(dlsym(p.library, "klPluginInit"));
    p.fini = reinterpret_cast<PluginFiniFunction>(dlsym(p.library, "klPluginFini"));
    p.functions = reinterpret_cast<PluginFunctionsFunction>(dlsym(p.library, "klPluginFunctions"));
    if (!p.initLib || !p.init || !p.fini || !p.functions)
      cannotLoad("an entry point is missing");
    return p;
  }();
  return loaded;
}

CommandHandler command(const char *name) {
  for (CommandEntry *row = plugin().functions(); row->name[0] != '\0'; ++row)
    if (std::string(row->name) == name)
      return row->handler;
  return nullptr;
}

kul::CallResult sp(int32_t numOutputs = 1, std::vector<const HostArray *> inputs = {}) {
  return kul::callCommand(command("sympy__sp"), numOutputs, inputs);
}

PyObject *objectOf(const kul::CallResult &r) {
  return static_cast<PyObject *>(klGetCStruct(pyobject_sid, r.outputs[0].get()));
}

TEST(PluginLoad, LoadsAndListsItsCommandsWithoutTouchingPython) {
  EXPECT_EQ(plugin().initLib(), 0);
  EXPECT_EQ(plugin().init(), 0);
  CommandEntry *table = plugin().functions();
  EXPECT_EQ(plugin().functions(), table);

  const char *names[] = {"sympy__double2sym", "sympy__creatematrix", "sympy__pprint", "sympy__sp"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(table[i].name, names[i]);
    EXPECT_NE(table[i].handler, nullptr);
  }
  EXPECT_EQ(table[0].help, nullptr);
  EXPECT_EQ(table[1].help, nullptr);
  EXPECT_STREQ(table[2].help, "使用sp.pprint美化输出");
  EXPECT_EQ(table[3].help, nullptr);
  ASSERT_NE(table[4].name, nullptr);
  EXPECT_STREQ(table[4].name, "");
  EXPECT_EQ(table[4].handler, nullptr);
  EXPECT_EQ(table[4].help, nullptr);

  EXPECT_EQ(plugin().fini(), 0);
  EXPECT_EQ(plugin().fini(), 0);
  EXPECT_EQ(kulpy::bridgeCalls(), 0u);
  EXPECT_EQ(pyobject_get_attr_string, nullptr); // the interpreter is not up
}

TEST(PluginLoad, TheFirstCommandOpensTheContextAndLaterOnesOpenNothing) {
  kul::CallResult first = sp();
  ASSERT_FALSE(first.error) << *first.error;
  // InitializePyRoot, the import, seven lookups, and the reference handed out.
  EXPECT_EQ(kulpy::bridgeCalls(), 10u);
  kulpy::resetCounters();
  kul::CallResult second = sp();
  ASSERT_FALSE(second.error);
  EXPECT_EQ(kulpy::bridgeCalls(), 1u); // py_inc_ref alone
}

TEST(PluginLoad, SpHandsOutTheModuleWithAReferenceOfItsOwn) {
  kulpy::execute("import sympy");
  PyObject *module = kulpy::evaluate("sympy");
  const int64_t base = kulpy::refCount(module);
  const kul::Value ignored = kul::makeCharRow("ignored");
  kul::CallResult a = sp(0, {ignored.get(), ignored.get()});
  kul::CallResult b = sp(1, {});
  ASSERT_FALSE(a.error || b.error);
  EXPECT_EQ(objectOf(a), module);
  EXPECT_EQ(objectOf(b), module);
  EXPECT_EQ(kulpy::refCount(module), base + 2);

  // Fini drops only the context's reference; the two host values keep theirs.
  EXPECT_EQ(plugin().fini(), 0);
  EXPECT_EQ(kulpy::refCount(module), base + 1);
  a.outputs[0].reset();
  b.outputs[0].reset();
  EXPECT_EQ(kulpy::refCount(module), base - 1);
  py_dec_ref(module);
}

TEST(PluginLoad, ACommandAfterFiniOpensTheContextAfresh) {
  kulpy::resetCounters();
  kul::CallResult r = sp();
  ASSERT_FALSE(r.error) << *r.error;
  EXPECT_EQ(kulpy::bridgeCalls(), 10u);
  EXPECT_EQ(plugin().fini(), 0);
  EXPECT_EQ(plugin().fini(), 0);
}

TEST(PluginLoad, AFailedLookupEndsTheOpeningAndReleasesWhatItTook) {
  kulpy::execute("import sympy");
  // The opening's failable calls: the import (1), then the seven lookups.
  for (uint64_t n = 2; n <= 8; ++n) {
    SCOPED_TRACE(n);
    PyObject *symbolClass = kulpy::evaluate("sympy.Symbol");
    PyObject *module = kulpy::evaluate("sympy");
    const int64_t symbolCount = kulpy::refCount(symbolClass);
    const int64_t moduleCount = kulpy::refCount(module);
    kulpy::failAt(n);
    kul::CallResult r = sp();
    kulpy::disarmFault();
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "MemoryError");
    EXPECT_FALSE(r.outputSetBeforeError);
    EXPECT_FALSE(kulpy::errorPending());
    EXPECT_EQ(kulpy::refCount(symbolClass), symbolCount);
    EXPECT_EQ(kulpy::refCount(module), moduleCount);
    py_dec_ref(symbolClass);
    py_dec_ref(module);
    EXPECT_EQ(plugin().fini(), 0); // nothing is held, so nothing is released
  }
  // The next command opens the context in full.
  kulpy::resetCounters();
  kul::CallResult r = sp();
  ASSERT_FALSE(r.error);
  EXPECT_EQ(kulpy::bridgeCalls(), 10u);
}

TEST(PluginLoad, AFailedImportIsRetriedByTheNextCommand) {
  EXPECT_EQ(plugin().fini(), 0);
  kulpy::failAt(1);
  kul::CallResult failed = sp();
  kulpy::disarmFault();
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(*failed.error, "导入 sympy 模块失败，请手动安安装：pipcmd('install sympy').");
  EXPECT_FALSE(kulpy::errorPending());
  kulpy::resetCounters();
  EXPECT_EQ(plugin().fini(), 0);
  EXPECT_EQ(kulpy::bridgeCalls(), 0u);
  kul::CallResult retried = sp();
  ASSERT_FALSE(retried.error);
}

// The host's shutdown order: fini, the values, then the interpreter.
class HostShutdown : public ::testing::Environment {
public:
  void TearDown() override {
    if (plugin().fini)
      plugin().fini();
    kul::dropAllValues();
    kulpy::finalize();
  }
};
const auto *const hostShutdown = ::testing::AddGlobalTestEnvironment(new HostShutdown);

} // namespace
