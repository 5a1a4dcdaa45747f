// Ctrl-C during Python calls: a Ctrl-C while one runs trips Python's
// interrupt (KeyboardInterrupt in the running code); outside Python calls it
// is Octave's, unchanged.
#pragma once

namespace kuloct {

class InterruptibleCall {
public:
  InterruptibleCall(); // marks a Python call as running
  ~InterruptibleCall();
  InterruptibleCall(const InterruptibleCall &) = delete;
  InterruptibleCall &operator=(const InterruptibleCall &) = delete;
};

// After a call: when Ctrl-C came during it, clears what Python still holds
// of it (a pending KeyboardInterrupt, a tripped signal) and throws Octave's
// own interrupt; so does one Octave's own handler took meanwhile; else
// nothing.
void rethrowInterrupt();

} // namespace kuloct
