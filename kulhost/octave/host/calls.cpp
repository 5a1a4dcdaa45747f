// The workspace, the console and the error channel of the host interface.
#include "octave_host.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" {

// The variable reaches the workspace of the Octave code that called the
// command when the command succeeds; a failing command declares nothing.
int klAddVariable(const char *name, HostArray *v, int /*flag: the caller's workspace*/) {
  kuloct::currentFrame().declare(name, v);
  return 0;
}

int klPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  char *text = nullptr;
  const int size = vasprintf(&text, format, args);
  va_end(args);
  if (size >= 0) { // the whole text, however long
    octave_stdout.write(text, size);
    std::free(text);
  }
  return size;
}

// Unwinds the plug-in's frames, running their cleanups, to the command's
// builtin, which drops the command's values and raises the Octave error.
void klErrMsgTxt(const char *message) { throw kuloct::HostError(message); }

} // extern "C"
