// Controls of the stand-in bridge that only tests and the benchmarks use:
// counters, the fault switch, the reference ledger and Python run directly.
// Nothing here counts as a bridge operation, and the plug-in never uses it.
// The services the hosts call are in kulpython_host.hpp, included here.
#pragma once

#include "kulpython.h"
#include "kulpython_host.hpp"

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

// Python run directly in __main__, outside the bridge's counters. evaluate
// returns a new reference, or null with the error kept for takeError().
bool execute(const char *code);
PyObject *evaluate(const char *expression);
std::string srepr(PyObject *o); // sympy.srepr of o
int64_t refCount(PyObject *o);
int64_t allocatedBlocks(); // sys.getallocatedblocks()

} // namespace kulpy
