// Ctrl-C as Python's KeyboardInterrupt while a Python call runs, and as
// Octave's own interrupt when the call has ended.
//
// Octave blocks SIGINT in its interpreter thread and takes it on another
// thread, and Python acts on a signal at once only when it is tripped on the
// thread it started on, the interpreter thread. So SIGINT gets a handler of
// ours: outside Python calls it hands the signal to Octave's own handler,
// unchanged; during one it forwards it to the interpreter thread as a
// real-time signal, whose handler trips Python's interrupt there. Octave puts
// its own handler back when it recovers from an interrupt or an error at its
// prompt, so the first call after a SIGINT or after a new line at the prompt
// installs ours again; other calls make no system call (unblocking the
// signal around each call took four).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "interrupt.hpp"

#include <octave/cmd-edit.h>
#include <octave/quit.h>

#include <csignal>
#include <exception>
#include <pthread.h>
#include <unistd.h>

namespace kuloct {

namespace {

volatile std::sig_atomic_t depth = 0;
volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t handlerMayBeGone = 1; // set by every SIGINT
int installedAtCommand = -1;                     // the prompt's command number at the last install
bool prepared = false;
struct sigaction octaveAction = {};
pthread_t interpreterThread;
int forwardedSignal = 0;

// What Octave would have done with the signal.
void passToOctave(int signal, siginfo_t *info, void *context) {
  if ((octaveAction.sa_flags & SA_SIGINFO) != 0)
    octaveAction.sa_sigaction(signal, info, context);
  else if (octaveAction.sa_handler != SIG_IGN && octaveAction.sa_handler != SIG_DFL)
    octaveAction.sa_handler(signal);
}

extern "C" void onInterrupt(int signal, siginfo_t *info, void *context) {
  handlerMayBeGone = 1;
  if (depth > 0)
    pthread_kill(interpreterThread, forwardedSignal); // async-signal-safe
  else
    passToOctave(signal, info, context);
}

// On the interpreter thread. A call that has ended meanwhile leaves the
// signal to Octave.
extern "C" void onForwarded(int, siginfo_t *info, void *context) {
  if (depth > 0) {
    interrupted = 1;
    PyErr_SetInterruptEx(SIGINT); // async-signal-safe
  } else {
    passToOctave(SIGINT, info, context);
  }
}

// Installs handler for signal, returning what was there.
struct sigaction install(int signal, void (*handler)(int, siginfo_t *, void *)) {
  struct sigaction action = {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  struct sigaction previous = {};
  sigaction(signal, &action, &previous);
  return previous;
}

bool isOurs(const struct sigaction &action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onInterrupt;
}

// Ours for SIGINT again, keeping whatever Octave has put there meanwhile.
void takeInterrupts() {
  const struct sigaction previous = install(SIGINT, onInterrupt);
  if (!isOurs(previous))
    octaveAction = previous;
}

// Python raises KeyboardInterrupt for a tripped SIGINT only while its own
// handler for it is default_int_handler. Setting that also installs Python's
// C handler, which Octave's replaces again at once.
void prepare() {
  if (prepared || !Py_IsInitialized())
    return;
  sigaction(SIGINT, nullptr, &octaveAction);
  if (isOurs(octaveAction))
    octaveAction = {};
  PyObject *signalModule = PyImport_ImportModule("signal");
  PyObject *handler =
      signalModule ? PyObject_GetAttrString(signalModule, "default_int_handler") : nullptr;
  PyObject *done =
      handler ? PyObject_CallMethod(signalModule, "signal", "iO", SIGINT, handler) : nullptr;
  Py_XDECREF(done);
  Py_XDECREF(handler);
  Py_XDECREF(signalModule);
  PyErr_Clear();
  sigaction(SIGINT, &octaveAction, nullptr); // Octave's again, until ours comes
  interpreterThread = pthread_self();
  forwardedSignal = SIGRTMIN + 3;
  install(forwardedSignal, onForwarded);
  prepared = true;
}

// Clears the interrupt and what Python holds of it.
void takeInterrupt() {
  interrupted = 0;
  if (Py_IsInitialized()) {
    PyErr_Clear();                 // the KeyboardInterrupt, or what it led to
    if (PyErr_CheckSignals() != 0) // a tripped signal no Python code has seen yet
      PyErr_Clear();
  }
}

} // namespace

InterruptibleCall::InterruptibleCall() {
  if (depth == 0) {
    prepare();
    const int command = octave::command_editor::current_command_number();
    if (prepared && (handlerMayBeGone != 0 || command != installedAtCommand)) {
      handlerMayBeGone = 0;
      installedAtCommand = command;
      takeInterrupts();
    }
  }
  depth = depth + 1;
}

// A Ctrl-C that came while a call ran to its end goes to Octave as it would
// have outside the call, and Python keeps nothing of it: its tripped signal
// would otherwise fail a later, unrelated call with KeyboardInterrupt. A
// failing call has taken it already (rethrowInterrupt).
InterruptibleCall::~InterruptibleCall() {
  depth = depth - 1;
  if (depth == 0 && interrupted != 0 && std::uncaught_exceptions() == 0) {
    takeInterrupt();
    siginfo_t info = {};
    info.si_signo = SIGINT;
    passToOctave(SIGINT, &info, nullptr); // Octave stops the statement at its next check
  }
}

void rethrowInterrupt() {
  if (interrupted == 0)
    return;
  takeInterrupt();
  throw octave::interrupt_exception();
}

} // namespace kuloct
