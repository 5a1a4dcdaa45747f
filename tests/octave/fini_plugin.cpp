// A plug-in for the tests alone that has no commands and, at its end, adds
// the line "plug-in NAME: ended" to the file KULSYMPY_EXIT_LOG names: the
// exit test loads two and sees that the host ends every plug-in it loaded.
#include "kul.h"

#include <cstdio>
#include <cstdlib>

#ifndef KULSYMPY_FINI_NAME
#error "KULSYMPY_FINI_NAME names the plug-in in its line"
#endif

namespace {
CommandEntry noCommands[1] = {{"", nullptr, nullptr}}; // the end row alone
} // namespace

extern "C" {

__attribute__((visibility("default"))) int klPluginInitLib(void) { return 0; }
__attribute__((visibility("default"))) int klPluginInit(void) { return 0; }

__attribute__((visibility("default"))) int klPluginFini(void) {
  if (const char *log = std::getenv("KULSYMPY_EXIT_LOG"))
    if (std::FILE *file = std::fopen(log, "a")) {
      std::fputs("plug-in " KULSYMPY_FINI_NAME ": ended\n", file);
      std::fclose(file);
    }
  return 0;
}

__attribute__((visibility("default"))) CommandEntry *klPluginFunctions(void) { return noCommands; }

} // extern "C"
