// The stand-in host's command frame refuses a value a command did not make:
// taking it would give the value two owners and free it twice.
#include "support/harness.hpp"

namespace {

int releases = 0;
void countRelease(void *) { ++releases; }
int32_t countedType = 0;

struct Misuse {
  const char *what;
  int32_t numOutputs;
  void (*body)(HostArray **outputs, HostArray *input);
  int releasedByTheCall; // the new value's, dropped once when it has one
};

// Each row hands the host the input it was lent, or one new value twice.
const Misuse misuses[] = {
    {"the input as the result", 1,
     [](HostArray **outputs, HostArray *input) { outputs[0] = input; }, 0},
    {"one new value in two slots", 2,
     [](HostArray **outputs, HostArray *) {
       outputs[0] = outputs[1] = klCreateCStruct(countedType, nullptr);
     },
     1},
    {"the input as a variable", 1,
     [](HostArray **, HostArray *input) { klAddVariable("x", input, 1); }, 0},
};

TEST(StandInHost, RefusesAValueTheCommandDidNotMake) {
  if (countedType == 0)
    countedType = kul::registerCStructType("counted", countRelease);
  for (const Misuse &misuse : misuses) {
    SCOPED_TRACE(misuse.what);
    releases = 0;
    kul::clearWorkspace();
    kul::Value input = kul::makeCStruct(countedType, nullptr);
    kul::CallResult r = kul::runCommand(
        misuse.numOutputs, [&](HostArray **outputs) { misuse.body(outputs, input.get()); });
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "host: a command handed over a value that is not its own");
    for (const kul::Value &output : r.outputs)
      EXPECT_EQ(output, nullptr);
    EXPECT_TRUE(kul::variableNames().empty());
    EXPECT_EQ(releases, misuse.releasedByTheCall) << "the caller's value was released by the host";
    EXPECT_EQ(kul::cstructType(input.get()), countedType);
    input.reset();
    EXPECT_EQ(releases, misuse.releasedByTheCall + 1);
  }
}

} // namespace
