// The four entry points main.so exports. Loading touches no Python: only
// klPluginFini acts, by closing the SymPy context.
#include "kulsympy.h"

extern "C" {

int klPluginInitLib(void) { return 0; }

int klPluginInit(void) { return 0; }

int klPluginFini(void) {
  closeSympyContext();
  return 0;
}

CommandEntry *klPluginFunctions(void) { return commandTable; }

} // extern "C"
