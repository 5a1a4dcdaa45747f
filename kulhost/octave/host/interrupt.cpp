// Ctrl-C as Python's KeyboardInterrupt while a Python call runs, and as
// Octave's own interrupt when the call has ended; a signal that ends Octave
// (SIGTERM, SIGHUP, SIGQUIT) ends it during a call as outside one.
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
//
// Octave's handler of the ending signals only notes the signal; the
// interpreter thread ends Octave at its next check, which never comes while
// Python runs. During a call they stop Python as Ctrl-C does, and Octave's
// handler gets the signal as the call returns, with its check made at once.
// A signal Octave leaves to the system (or ignores) is left alone.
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
volatile std::sig_atomic_t ending = 0;           // an ending signal that came during a call
volatile std::sig_atomic_t handlerMayBeGone = 1; // set by every signal taken
int installedAtCommand = -1;                     // the prompt's command number at the last install
bool prepared = false;
pthread_t interpreterThread;
int forwardedSignal = 0;

// The signals taken during calls, and what Octave does with each.
const int takenSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int takenCount = sizeof takenSignals / sizeof takenSignals[0];
struct sigaction octaveActions[takenCount] = {};

struct sigaction &octaveAction(int signal) {
  int k = 0;
  while (k + 1 < takenCount && takenSignals[k] != signal)
    ++k;
  return octaveActions[k];
}

bool isHandler(const struct sigaction &action) {
  return (action.sa_flags & SA_SIGINFO) != 0 ||
         (action.sa_handler != SIG_IGN && action.sa_handler != SIG_DFL);
}

// What Octave would have done with the signal.
void passToOctave(int signal, siginfo_t *info, void *context) {
  const struct sigaction &action = octaveAction(signal);
  if ((action.sa_flags & SA_SIGINFO) != 0)
    action.sa_sigaction(signal, info, context);
  else if (isHandler(action))
    action.sa_handler(signal);
}

extern "C" void onInterrupt(int signal, siginfo_t *info, void *context) {
  handlerMayBeGone = 1;
  if (depth > 0) {
    if (signal != SIGINT)
      ending = signal;
    pthread_kill(interpreterThread, forwardedSignal); // async-signal-safe
  } else {
    passToOctave(signal, info, context);
  }
}

// The signal a call was stopped for: an ending one, else SIGINT.
int stoppedFor() { return ending != 0 ? static_cast<int>(ending) : SIGINT; }

// On the interpreter thread. A call that has ended meanwhile leaves the
// signal to Octave.
extern "C" void onForwarded(int, siginfo_t *info, void *context) {
  if (depth > 0) {
    interrupted = 1;
    PyErr_SetInterruptEx(SIGINT); // async-signal-safe
  } else {
    const int signal = stoppedFor();
    ending = 0;
    passToOctave(signal, info, context);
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

// Ours for SIGINT again, keeping whatever Octave has put there meanwhile;
// ours for each ending signal Octave has a handler of.
void takeInterrupts() {
  for (int k = 0; k < takenCount; ++k) {
    const int signal = takenSignals[k];
    if (signal != SIGINT) {
      struct sigaction current = {};
      sigaction(signal, nullptr, &current);
      if (isOurs(current) || !isHandler(current))
        continue;
    }
    const struct sigaction previous = install(signal, onInterrupt);
    if (!isOurs(previous))
      octaveActions[k] = previous;
  }
}

// Python raises KeyboardInterrupt for a tripped SIGINT only while its own
// handler for it is default_int_handler. Setting that also installs Python's
// C handler, which Octave's replaces again at once.
void prepare() {
  if (prepared || !Py_IsInitialized())
    return;
  for (int k = 0; k < takenCount; ++k) {
    sigaction(takenSignals[k], nullptr, &octaveActions[k]);
    if (isOurs(octaveActions[k]))
      octaveActions[k] = {};
  }
  PyObject *signalModule = PyImport_ImportModule("signal");
  PyObject *handler =
      signalModule ? PyObject_GetAttrString(signalModule, "default_int_handler") : nullptr;
  PyObject *done =
      handler ? PyObject_CallMethod(signalModule, "signal", "iO", SIGINT, handler) : nullptr;
  Py_XDECREF(done);
  Py_XDECREF(handler);
  Py_XDECREF(signalModule);
  PyErr_Clear();
  sigaction(SIGINT, &octaveAction(SIGINT), nullptr); // Octave's again, until ours comes
  interpreterThread = pthread_self();
  forwardedSignal = SIGRTMIN + 3;
  install(forwardedSignal, onForwarded);
  prepared = true;
}

// Clears the interrupt and what Python holds of it; returns the signal it
// came from.
int takeInterrupt() {
  const int signal = stoppedFor();
  interrupted = 0;
  ending = 0;
  if (Py_IsInitialized()) {
    PyErr_Clear();                 // the KeyboardInterrupt, or what it led to
    if (PyErr_CheckSignals() != 0) // a tripped signal no Python code has seen yet
      PyErr_Clear();
  }
  return signal;
}

// The signal to Octave's handler, with Octave's check at once: an ending
// signal ends Octave here (saving the workspace as Octave does), an
// interrupt throws.
void answerAsOctave(int signal) {
  siginfo_t info = {};
  info.si_signo = signal;
  passToOctave(signal, &info, nullptr);
  if (signal != SIGINT)
    octave_quit();
}

} // namespace

InterruptibleCall::InterruptibleCall() {
  if (depth == 0) {
    // A Ctrl-C Octave's handler took before the call (during the first load
    // of SymPy and kulsym, say) stops it now: nothing else would look at it
    // before the statement ends.
    if (std::uncaught_exceptions() == 0)
      octave_quit();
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
    const int signal = takeInterrupt();
    siginfo_t info = {};
    info.si_signo = signal;
    passToOctave(signal, &info, nullptr); // Octave acts on it at its next check
  }
}

void rethrowInterrupt() {
  if (interrupted == 0) {
    // One Octave's handler took, where the call ran without ours (the first
    // call, which starts Python).
    if (std::uncaught_exceptions() == 0)
      octave_quit();
    return;
  }
  answerAsOctave(takeInterrupt());
  throw octave::interrupt_exception();
}

} // namespace kuloct
