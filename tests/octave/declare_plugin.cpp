// A plug-in for the tests alone: the plug-in's own entry points and objects
// with a command table of its own, which binds declareSymbolicFunction (the
// shipped table leaves it unbound), so that a host's workspace declarations
// can be watched, and has faulty commands the host must refuse.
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

/* Usage: test__echo(value)
 * A faulty command: hands its lent input back as its output, a value it does
 * not own, so that the host's refusal can be watched. */
void echoCommand(int32_t, HostArray **outputs, int32_t numInputs, const HostArray **inputs) {
  if (numInputs != 1)
    klErrMsgTxt("test__echo: one argument");
  outputs[0] = const_cast<HostArray *>(inputs[0]);
}

/* Usage: [a, b] = test__twice()
 * A faulty command: makes one value and hands it over in both output slots,
 * so that the host's refusal of the second can be watched. */
void twiceCommand(int32_t numOutputs, HostArray **outputs, int32_t, const HostArray **) {
  ensureSympyContext();
  if (numOutputs != 2)
    klErrMsgTxt("test__twice: two outputs");
  PyObject *half = numberToSympy(0.5);
  if (half == nullptr)
    Raise_PyErr();
  outputs[0] = outputs[1] = klCreateCStruct(pyobject_sid, half);
}

} // namespace

// In place of the shipped table: the test commands, then the end row.
CommandEntry commandTable[5] = {
    {"test__declare", declareCommand, "test__declare('f(x, y)'): f(x, y), declaring x and y"},
    {"test__echo", echoCommand, "test__echo(value): its input handed back, which the host refuses"},
    {"test__twice", twiceCommand,
     "[a, b] = test__twice(): one value in two slots, which the host refuses"},
    {"", nullptr, nullptr},
};
