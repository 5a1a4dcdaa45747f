// Controls of the stand-in bridge for tests, the shell and the benchmarks.
// Nothing here counts as a bridge operation, and the plug-in never uses it.
#pragma once

#include "kulpython.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kulpy {

// Every bridge operation made so far, InitializePyRoot and Raise_PyErr
// included.
uint64_t bridgeCalls();
// The operations made so far that can fail (imports, lookups, calls and
// object constructors); the fault switch counts these.
uint64_t failableCalls();
void resetCounters();

// The references that callers of the bridge hold: each new result and each
// py_inc_ref counts one, each py_dec_ref and each item a tuple takes over
// takes one away. A host value that takes over a reference (klCreateCStruct)
// is not seen here: kul::cstructsCreated() counts those.
int64_t referencesHeld();

// The nargsf of each vector call made since the last take, in order.
std::vector<size_t> takeVectorcallFlags();

// Makes the n-th failable operation from now fail with MemoryError pending;
// with everyOneAfter, every one from the n-th on fails. 0 disarms.
void failAt(uint64_t n, bool everyOneAfter = false);
void disarmFault();

bool errorPending();
// The pending error as "Type: message", cleared; empty when none is pending.
std::string takeError();

// A host number as the hosts' Python features hand it over: an int when it
// is whole and fits 64 bits, else a float. New reference, or null with the
// error pending.
PyObject *hostNumber(double x);

// Python run directly in __main__, outside the bridge's counters. evaluate
// returns a new reference, or null with the error kept for takeError().
bool execute(const char *code);
PyObject *evaluate(const char *expression);
std::string str(PyObject *o);
std::string srepr(PyObject *o); // sympy.srepr of o
int64_t refCount(PyObject *o);
int64_t allocatedBlocks(); // sys.getallocatedblocks()

// Ends the interpreter. A host calls it last, after its values are dropped.
void finalize();

} // namespace kulpy
