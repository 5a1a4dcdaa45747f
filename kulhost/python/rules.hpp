// The bridge's own side of the shared rules: what the rest of the bridge
// needs of the helper module kulpy (kulpy.py). Hosts include kulpython_host.hpp.
#pragma once

#include "kulpython.h"

namespace kulpy::rules {

// Whether type (borrowed) is the helper module's Error, whose message a host
// shows alone; false before the module is made.
bool isOwnError(PyObject *type);

// Releases the helper module and the functions held from it; the bridge
// calls it before the interpreter ends.
void release();

} // namespace kulpy::rules
