// A plug-in for the tests alone: it binds declareSymbolicFunction, which the
// shipped command table leaves unbound, to a command of its own, so that a
// host's workspace declarations can be watched. Built from the plug-in's own
// objects; it exports the four entry points and nothing else.
#include "kulsympy.h"

namespace {

/* Usage: test__declare(text)
 * text is a character row, "f(x, y)" or a plain symbol name; returns SymPy's
 * f(x, y) (or the Symbol) as a new host value and declares x and y in the
 * caller's workspace. The inputs are lent; nothing else is kept. */
void declareCommand(int32_t, HostArray **outputs, int32_t numInputs, const HostArray **inputs) {
  ensureSympyContext();
  if (numInputs != 1 || !klIsChar(inputs[0]))
    klErrMsgTxt("test__declare: one text argument");
  const std::string_view text(klGetCharsRO(inputs[0]), klGetN(inputs[0]));
  PyObject *result = declareSymbolicFunction(text);
  if (result == nullptr)
    Raise_PyErr();
  outputs[0] = klCreateCStruct(pyobject_sid, result);
}

CommandEntry testCommands[] = {
    {"test__declare", declareCommand, "test__declare('f(x, y)'): f(x, y), declaring x and y"},
    {"", nullptr, nullptr},
};

} // namespace

extern "C" {

int klPluginInitLib(void) { return 0; }

int klPluginInit(void) { return 0; }

int klPluginFini(void) {
  closeSympyContext();
  return 0;
}

CommandEntry *klPluginFunctions(void) { return testCommands; }

} // extern "C"
