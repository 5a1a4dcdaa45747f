// The bridge's own side of the shared rules: the helper module's source and
// what the rest of the bridge needs of it. Hosts include kulpython_host.hpp.
#pragma once

#include "kulpython.h"

namespace kulpy::rules {

// The Python source of the helper module 'kulpy'.
extern const char *const source;

// Whether type (borrowed) is the helper module's Error, whose message a host
// shows alone; false before the module is made.
bool isOwnError(PyObject *type);

// Releases the helper module and the functions held from it; the bridge
// calls it before the interpreter ends.
void release();

} // namespace kulpy::rules
