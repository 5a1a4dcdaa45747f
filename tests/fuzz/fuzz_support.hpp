// The stand-in host for the fuzz targets: the interpreter and the SymPy
// context come up once, and each input runs as one command.
#pragma once

#include "kulhost.hpp"
#include "kulpython_test.hpp"
#include "kulsympy.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

// A range such as x:999999 asks symbols() for that many symbols, and ranges
// multiply (names are handed on unescaped, by design). The fuzzers keep to
// one range of at most two digits.
inline bool asksForManySymbols(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos)
    return false;
  if (text.find(':', colon + 1) != std::string_view::npos)
    return true;
  size_t digits = 0;
  for (char c : text.substr(colon)) {
    digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
    if (digits > 2)
      return true;
  }
  return false;
}

inline void openContext() {
  static const bool opened = [] {
    setenv("SYMPY_USE_CACHE", "no", 0);
    return !kul::runCommand(1, [](HostArray **) { ensureSympyContext(); }).error;
  }();
  if (!opened)
    std::abort();
}

// Aborts unless the run left no Python error pending, held no reference and
// reported nothing but the given messages or a Python error ("Type: ...").
inline void check(const kul::CallResult &r, int64_t referencesBefore, uint64_t cstructsBefore,
                  std::initializer_list<const char *> messages) {
  if (kulpy::errorPending())
    std::abort();
  const int64_t kept = kulpy::referencesHeld() - referencesBefore -
                       static_cast<int64_t>(kul::cstructsCreated() - cstructsBefore);
  if (kept != 0 || (r.error && r.outputSetBeforeError))
    std::abort();
  if (!r.error)
    return;
  for (const char *message : messages)
    if (*r.error == message)
      return;
  if (r.error->find("Error") == std::string::npos) // a Python exception's type name
    std::abort();
}

} // namespace fuzz
