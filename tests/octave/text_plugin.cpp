// A second plug-in for the tests alone, beside the first: commands that show
// how the host lends text and reports a plug-in's message.
#include "kulsympy.h"

#include <string>

namespace {

/* Usage: test__chars(text)
 * All the bytes of a character array, in the order the host lends them, as
 * a Python str: a host that lends a matrix column by column shows here. */
void charsCommand(int32_t, HostArray **outputs, int32_t numInputs, const HostArray **inputs) {
  ensureSympyContext();
  if (numInputs != 1 || !klIsChar(inputs[0]))
    klErrMsgTxt("test__chars: one text argument");
  PyObject *text = pyunicode_from_string_and_size(
      klGetCharsRO(inputs[0]), static_cast<ptrdiff_t>(klGetNumberOfElements(inputs[0])));
  if (text == nullptr)
    Raise_PyErr();
  outputs[0] = klCreateCStruct(pyobject_sid, text);
}

/* Usage: test__fail(message)
 * Makes two values, then reports message as its error: the host must drop
 * both and show the message unchanged. */
void failCommand(int32_t, HostArray **, int32_t numInputs, const HostArray **inputs) {
  ensureSympyContext();
  if (numInputs != 1 || !klIsChar(inputs[0]))
    klErrMsgTxt("test__fail: one text argument");
  const std::string message(klGetCharsRO(inputs[0]), klGetN(inputs[0]));
  for (double x : {0.5, 0.25})
    if (PyObject *number = numberToSympy(x))
      klCreateCStruct(pyobject_sid, number);
  klErrMsgTxt(message.c_str());
}

} // namespace

// In place of the shipped table: the test commands, then the end row.
CommandEntry commandTable[5] = {
    {"test__chars", charsCommand, "test__chars(text): the bytes the host lends, as a str"},
    {"test__fail", failCommand, "test__fail(message): makes two values, then fails"},
    {"", nullptr, nullptr},
};
