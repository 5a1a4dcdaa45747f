// The host's Python features on pyobject values: attributes and calls,
// operators, text and numbers. Every function throws HostError for a Python
// exception ("Type: message", cleared) or for a value it cannot hand over,
// and returns a new Octave array.
#pragma once

#include "kulpython.h"
#include "octave_host.hpp"

namespace kuloct {

// The Python object a payload key holds: borrowed, or a new reference when
// newReference is set. Throws for a released payload.
PyObject *pythonObject(uint64_t key, bool newReference = false);
// Any Octave value as a new Python reference.
PyObject *toPython(const mxArray *v);

// obj.name and obj(args), in the order of an Octave index chain (the struct
// array subsref receives); the last result comes back wrapped.
mxArray *pythonIndex(uint64_t key, const mxArray *chain);
// a op b with op one of + - * / ^; one side at least is a Python object.
mxArray *pythonBinary(char op, const mxArray *a, const mxArray *b);
mxArray *pythonNegate(uint64_t key);
// str(obj) as an Octave character row.
mxArray *pythonText(uint64_t key);
// float(obj), complex(obj), or a matrix of numbers as a double matrix.
mxArray *pythonDoubles(uint64_t key);

} // namespace kuloct
