// Services of the stand-in bridge that the hosts (kulsh, the Octave adapter)
// call beside the plug-in's operations. None counts as a bridge operation,
// none is open to the fault switch, and the plug-in never uses them.
#pragma once

#include "kulpython.h"

#include <string>

namespace kulpy {

bool errorPending();
// The pending error as "Type: message", cleared; empty when none is pending.
std::string takeError();

// A host number as the hosts' Python features hand it over: an int when it
// is whole and fits 64 bits, else a float. New reference, or null with the
// error pending.
PyObject *hostNumber(double x);

// str(o) as UTF-8; empty, with no error left pending, when it fails.
std::string str(PyObject *o);

// Ends the interpreter. A host calls it last, after its values are dropped.
void finalize();

} // namespace kulpy
