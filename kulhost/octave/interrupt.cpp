// Ctrl-C as Python's KeyboardInterrupt while a Python call runs, and as
// Octave's own interrupt when the call has ended.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "interrupt.hpp"

#include <octave/quit.h>

#include <csignal>
#include <pthread.h>

namespace kuloct {

namespace {

volatile std::sig_atomic_t interrupted = 0;
int depth = 0;
struct sigaction octaveAction = {};
sigset_t octaveMask;

extern "C" void onInterrupt(int) {
  interrupted = 1;
  PyErr_SetInterruptEx(SIGINT); // async-signal-safe
}

// Python raises KeyboardInterrupt for a tripped SIGINT only while its own
// handler for it is default_int_handler. Setting that also installs Python's
// C handler, so Octave's is put back at once.
void preparePython() {
  static bool prepared = false;
  if (prepared || !Py_IsInitialized())
    return;
  struct sigaction current = {};
  sigaction(SIGINT, nullptr, &current);
  PyObject *signalModule = PyImport_ImportModule("signal");
  PyObject *handler =
      signalModule ? PyObject_GetAttrString(signalModule, "default_int_handler") : nullptr;
  PyObject *done =
      handler ? PyObject_CallMethod(signalModule, "signal", "iO", SIGINT, handler) : nullptr;
  Py_XDECREF(done);
  Py_XDECREF(handler);
  Py_XDECREF(signalModule);
  PyErr_Clear();
  sigaction(SIGINT, &current, nullptr);
  prepared = true;
}

} // namespace

InterruptibleCall::InterruptibleCall() {
  if (depth++ > 0)
    return;
  preparePython();
  interrupted = 0;
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &octaveAction);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &interrupt, &octaveMask);
}

InterruptibleCall::~InterruptibleCall() {
  if (--depth > 0)
    return;
  pthread_sigmask(SIG_SETMASK, &octaveMask, nullptr);
  sigaction(SIGINT, &octaveAction, nullptr);
}

void rethrowInterrupt() {
  if (interrupted == 0)
    return;
  interrupted = 0;
  if (Py_IsInitialized()) {
    PyErr_Clear();                 // the KeyboardInterrupt, or what it led to
    if (PyErr_CheckSignals() != 0) // a tripped signal no Python code has seen yet
      PyErr_Clear();
  }
  throw octave::interrupt_exception();
}

} // namespace kuloct
