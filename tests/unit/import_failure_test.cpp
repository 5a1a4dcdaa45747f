// SymPy that cannot be imported: a sympy package on PYTHONPATH that fails,
// set up before the interpreter starts, then taken away in the same process.
#include "support/harness.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Puts a sympy package that raises ImportError ahead of the installed one and checks that each
// command reports the import message, then deletes it and checks that the next command recovers.
// The tests depend on their order: the package is built once per process, so after the second test
// has removed it, the first could not fail the import again.
constexpr const char importMessage[] =
    "导入 sympy 模块失败，请手动安安装：pipcmd('install sympy').";

fs::path brokenPackageRoot() {
  static const fs::path root = [] {
    // The process id keeps test processes running at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("kulsympy-broken-" + std::to_string(getpid()));
    fs::create_directories(dir / "sympy");
    std::ofstream(dir / "sympy" / "__init__.py") << "raise ImportError('this sympy is broken')\n";
    // Python reads PYTHONPATH when it starts, so this has to precede the first command. Its
    // entries come before site-packages, which hides an installed sympy.
    setenv("PYTHONPATH", dir.c_str(), 1);
    return dir;
  }();
  return root;
}

TEST(ImportFailure, EveryCommandReportsTheImportMessageAndSetsNoOutput) {
  brokenPackageRoot();
  const kul::Value number = kul::makeScalar(0.75);
  const kul::Value name = kul::makeCharRow("A");
  const kul::Value badSize = kul::makeScalar(1); // the size message would come later
  // The call without input and the one with a bad size have errors of their own; expecting the
  // import message shows that the context is opened before the inputs are checked.
  const std::vector<std::pair<CommandHandler, std::vector<const HostArray *>>> calls = {
      {double2symCommand, {number.get()}},
      {double2symCommand, {}},
      {creatematrixCommand, {name.get(), badSize.get()}},
      {pprintCommand, {number.get()}},
      {spCommand, {}},
  };
  for (const auto &[handler, inputs] : calls) {
    kul::CallResult r = kul::callCommand(handler, 1, inputs);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, importMessage);
    EXPECT_FALSE(r.outputSetBeforeError);
    EXPECT_FALSE(kulpy::errorPending());
    EXPECT_FALSE(sympyContext.initialised);
  }
  kulpy::resetCounters();
  EXPECT_EQ(klPluginFini(), 0);
  EXPECT_EQ(kulpy::bridgeCalls(), 0u);
}

TEST(ImportFailure, OnceTheBrokenPackageIsGoneTheNextCommandOpensTheContext) {
  // Python drops a module whose import raised from sys.modules, so the next import searches the
  // path again.
  fs::remove_all(brokenPackageRoot());
  const kul::Value number = kul::makeScalar(0.75);
  kul::CallResult r = harness::call(double2symCommand, {number.get()});
  ASSERT_FALSE(r.error) << *r.error;
  EXPECT_EQ(harness::srepr(r), "Rational(3, 4)");
  EXPECT_TRUE(sympyContext.initialised);
}

} // namespace
