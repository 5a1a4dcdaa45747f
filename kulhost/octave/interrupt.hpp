// Ctrl-C during Python calls. Octave blocks SIGINT in its interpreter thread
// and takes it on another thread, and Python acts on a signal at once only
// when it is tripped on its main thread. For the length of a call, SIGINT is
// unblocked here and handled by a C handler that trips Python's interrupt;
// Octave's handler and mask come back when the call ends.
#pragma once

namespace kuloct {

class InterruptibleCall {
public:
  InterruptibleCall();  // the outermost one installs the handler
  ~InterruptibleCall(); // the outermost one restores Octave's
  InterruptibleCall(const InterruptibleCall &) = delete;
  InterruptibleCall &operator=(const InterruptibleCall &) = delete;
};

// After a call: when Ctrl-C came during it, clears what Python still holds
// of it (a pending KeyboardInterrupt, a tripped signal) and throws Octave's
// own interrupt; else nothing.
void rethrowInterrupt();

} // namespace kuloct
