// The shell's Ctrl-C: a SIGINT sets the shell's flag and trips Python's
// signal; clearing it, or reporting it, leaves neither the flag nor a Python
// error behind, so that no later call fails with a KeyboardInterrupt of its
// own.
#include "shell.hpp"

#include "kulpython_test.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace {

class ShellInterrupt : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(InitializePyRoot(), 0);
    kulsh::preparePythonInterrupts();
  }
  // A Ctrl-C as the terminal sends it, to the shell's handler.
  static void press() {
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(kulsh::interruptRequested, 1);
  }
};

// After the clear Python's own check of signals finds nothing: a pending
// KeyboardInterrupt, or a signal still tripped, fails the statement.
bool pythonRunsCleanly() { return kulpy::execute("import signal; signal.getsignal(2)"); }

TEST_F(ShellInterrupt, ClearingLeavesNoPythonErrorPending) {
  press();
  kulsh::clearInterrupt();
  EXPECT_EQ(kulsh::interruptRequested, 0);
  EXPECT_FALSE(kulpy::errorPending());
  EXPECT_TRUE(pythonRunsCleanly());
}

TEST_F(ShellInterrupt, ReportingLeavesNoPythonErrorPending) {
  press();
  try {
    kulsh::checkInterrupt();
    ADD_FAILURE() << "checkInterrupt did not report the Ctrl-C";
  } catch (const kulsh::ShellError &e) {
    EXPECT_STREQ(e.what(), kulsh::interruptMessage);
  }
  EXPECT_EQ(kulsh::interruptRequested, 0);
  EXPECT_FALSE(kulpy::errorPending());
  EXPECT_TRUE(pythonRunsCleanly());
}

} // namespace
