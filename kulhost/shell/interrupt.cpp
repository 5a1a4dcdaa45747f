// Ctrl-C: a flag the shell's loops check, and a KeyboardInterrupt inside a
// running Python call.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "shell.hpp"

#include <csignal>

namespace kulsh {

volatile std::sig_atomic_t interruptRequested = 0;

namespace {

bool pythonPrepared = false;

extern "C" void onInterrupt(int) {
  interruptRequested = 1;
  if (pythonPrepared)
    PyErr_SetInterruptEx(SIGINT); // async-signal-safe: trips Python's own check
}

} // namespace

void installInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a read at the prompt returns EINTR
  sigaction(SIGINT, &action, nullptr);
}

void preparePythonInterrupts() {
  if (pythonPrepared || !Py_IsInitialized())
    return;
  // Python raises KeyboardInterrupt for SIGINT only when its handler for it
  // is default_int_handler; installing that also takes the signal, which
  // then comes back to this shell's handler.
  PyRef signalModule(PyImport_ImportModule("signal"));
  PyRef handler(signalModule ? PyObject_GetAttrString(signalModule.get(), "default_int_handler")
                             : nullptr);
  PyRef done(handler
                 ? PyObject_CallMethod(signalModule.get(), "signal", "iO", SIGINT, handler.get())
                 : nullptr);
  PyErr_Clear();
  pythonPrepared = true;
  installInterruptHandler();
}

void clearInterrupt() {
  interruptRequested = 0;
  if (pythonPrepared && PyErr_CheckSignals() != 0)
    PyErr_Clear(); // the KeyboardInterrupt Python would raise at its next call
}

void checkInterrupt() {
  if (interruptRequested == 0)
    return;
  clearInterrupt();
  throw ShellError(interruptMessage);
}

} // namespace kulsh
