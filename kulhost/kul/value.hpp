// The stand-in's host value. Only libkul sees inside it.
#pragma once

#include "kulhost.hpp"

#include <memory>

// A C-struct payload: released once, when the last value holding it dies.
struct CStructPayload {
  int32_t typeId;
  void *pointer;
  kul::ReleaseFunction release;
  ~CStructPayload();
};

struct HostArray {
  kul::Kind kind = kul::Kind::Double;
  size_t rows = 0;
  size_t cols = 0;
  bool complex = false;
  std::vector<double> real;               // Double, Logical: rows * cols, row by row
  std::vector<double> imag;               // Double, complex only
  std::string bytes;                      // Char: rows * cols, row by row
  std::vector<std::string> strings;       // String: rows * cols, row by row
  std::shared_ptr<CStructPayload> object; // CStruct
};

namespace kul {
// Registers a value made by the plug-in; the running command frame drops it
// unless an output slot or the workspace takes it.
void trackPendingValue(HostArray *v);
// Removes v from the pending values; false when it was not pending.
bool untrackPendingValue(HostArray *v);
ReleaseFunction releaseFunctionOf(int32_t typeId);
} // namespace kul
