// The gateway behind kulsympy_gateway.mex. Its first argument names the
// operation:
//   [outputs, declared] = kulsympy_gateway('call', NAME, NARGOUT, args...)
//       runs a command with the host's calling convention; outputs is a cell
//       of NARGOUT values (of one or none for NARGOUT 0), declared a cell
//       {name, value, ...} of the variables it declared for the caller
//   kulsympy_gateway('release', OBJ)         the last copy of a pyobject goes
//   r = kulsympy_gateway('index', OBJ, S)     obj.name and obj(args) by subsref's S
//   r = kulsympy_gateway('binary', OP, A, B)  A OP B, one side a pyobject
//   r = kulsympy_gateway('unary', '-', OBJ)   -OBJ
//   t = kulsympy_gateway('str', OBJ)          str(OBJ) as a character row
//   d = kulsympy_gateway('double', OBJ)       OBJ's numbers as doubles
//   n = kulsympy_gateway('payloads')          C-struct payloads still held
//   kulsympy_gateway('exit')                  the shutdown at Octave's exit
// Every failure becomes one Octave error carrying exactly the message.
#include "plugins.hpp"
#include "python_features.hpp"

#include <cstdio>
#include <new>

namespace kuloct {

namespace {

std::string text(const mxArray *v) {
  return textOf(v, "host: the gateway expects a text argument");
}

uint64_t keyArgument(const mxArray *v) {
  const uint64_t key = payloadKeyOf(v);
  if (key == 0)
    throw HostError("host: the gateway expects a Python object");
  return key;
}

void requireArguments(int nrhs, int needed) {
  if (nrhs < needed)
    throw HostError("host: too few arguments for the gateway");
}

// Takes value from the frame, then wraps its payload as a pyobject into cell
// at index. Claiming first refuses a value the command does not own (an
// input handed back, one value in two places) before any object holds its
// key, whose delete would release a payload another object still holds.
void claimInto(CommandFrame &frame, mxArray *cell, mwIndex index, HostArray *value) {
  mxSetCell(cell, index, wrapPayload(frame.claim(value)));
}

// Octave's own rule: a letter, then letters, digits and '_', and no keyword.
bool isVariableName(const std::string &name) {
  mxArray *text = mxCreateString(name.c_str());
  mxArray *answer = nullptr;
  mexCallMATLAB(1, &answer, 1, &text, "isvarname");
  const bool valid = mxIsLogicalScalarTrue(answer);
  mxDestroyArray(answer);
  mxDestroyArray(text);
  return valid;
}

void callCommand(mxArray **plhs, int nrhs, const mxArray **prhs) {
  requireArguments(nrhs, 3);
  const std::string name = text(prhs[1]);
  const Command &command = findCommand(name);
  const double requested = mxGetScalar(prhs[2]);
  const int32_t numOutputs = requested > 0 ? static_cast<int32_t>(requested) : 0;

  std::vector<HostArray> inputs(static_cast<size_t>(nrhs - 3));
  std::vector<const HostArray *> arguments;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const mxArray *v = prhs[i + 3];
    if (const uint64_t key = payloadKeyOf(v))
      inputs[i].key = key;
    else
      inputs[i].array = v;
    arguments.push_back(&inputs[i]);
  }

  CommandFrame frame;
  std::vector<HostArray *> slots(static_cast<size_t>(numOutputs > 0 ? numOutputs : 1), nullptr);
  command.handler(numOutputs, slots.data(), static_cast<int32_t>(arguments.size()),
                  arguments.data());

  // For no outputs requested, a value in the first slot becomes ans.
  if (numOutputs == 0 && slots[0] == nullptr)
    slots.clear();
  for (HostArray *slot : slots)
    if (slot == nullptr)
      throw HostError(name + " returned no value");
  // A name Octave refuses fails the command before anything is assigned.
  const std::vector<Declared> &declared = frame.declared();
  for (const Declared &d : declared)
    if (!isVariableName(d.name))
      throw HostError("cannot declare '" + d.name + "': not a valid variable name");
  const auto outputCount = static_cast<mwSize>(slots.size());
  mxArray *outputs = mxCreateCellMatrix(1, outputCount);
  for (mwIndex k = 0; k < outputCount; ++k)
    claimInto(frame, outputs, k, slots[static_cast<size_t>(k)]);
  const auto declaredCount = static_cast<mwSize>(declared.size());
  mxArray *pairs = mxCreateCellMatrix(1, 2 * declaredCount);
  for (mwIndex k = 0; k < declaredCount; ++k) {
    const Declared &d = declared[static_cast<size_t>(k)];
    mxSetCell(pairs, 2 * k, mxCreateString(d.name.c_str()));
    claimInto(frame, pairs, 2 * k + 1, d.value);
  }
  plhs[0] = outputs;
  plhs[1] = pairs;
}

void dispatch(int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs) {
  requireArguments(nrhs, 1);
  const std::string operation = text(prhs[0]);
  if (operation == "call") {
    if (nlhs < 2)
      throw HostError("host: a command call needs two outputs");
    callCommand(plhs, nrhs, prhs);
  } else if (operation == "release") {
    requireArguments(nrhs, 2);
    releasePayload(payloadKeyOf(prhs[1]));
  } else if (operation == "index") {
    requireArguments(nrhs, 3);
    plhs[0] = pythonIndex(keyArgument(prhs[1]), prhs[2]);
  } else if (operation == "binary") {
    requireArguments(nrhs, 4);
    plhs[0] = pythonBinary(text(prhs[1])[0], prhs[2], prhs[3]);
  } else if (operation == "unary") {
    requireArguments(nrhs, 3);
    plhs[0] = pythonNegate(keyArgument(prhs[2]));
  } else if (operation == "str") {
    requireArguments(nrhs, 2);
    plhs[0] = pythonText(keyArgument(prhs[1]));
  } else if (operation == "double") {
    requireArguments(nrhs, 2);
    plhs[0] = pythonDoubles(keyArgument(prhs[1]));
  } else if (operation == "payloads") {
    plhs[0] = mxCreateDoubleScalar(static_cast<double>(livePayloads()));
  } else if (operation == "exit") {
    shutdown(true);
  } else {
    throw HostError("host: unknown gateway operation " + operation);
  }
}

// Raises message as an Octave error through Octave's own error function, so
// that err.message is exactly the text (mexErrMsgTxt would prefix the name).
[[noreturn]] void raiseOctaveError(const std::string &message) {
  mxArray *args[3] = {mxCreateString("kulsympy:error"), mxCreateString("%s"),
                      mxCreateString(message.c_str())};
  mexCallMATLAB(0, nullptr, 3, args, "error");
  mexErrMsgTxt(message.c_str()); // not reached: error() does not return
  __builtin_unreachable();
}

} // namespace

mxArray *wrapPayload(uint64_t key) {
  mxArray *keyValue = mxCreateDoubleScalar(static_cast<double>(key));
  mxArray *object = nullptr;
  try {
    mexCallMATLAB(1, &object, 1, &keyValue, "pyobject");
  } catch (...) { // Octave's error, passing on as a C++ exception
    mxDestroyArray(keyValue);
    releasePayload(key);
    throw;
  }
  mxDestroyArray(keyValue);
  return object;
}

std::string textOf(const mxArray *v, const char *failure) {
  char *chars = v != nullptr && mxIsChar(v) ? mxArrayToString(v) : nullptr;
  if (chars == nullptr)
    throw HostError(failure);
  std::string copy = chars;
  mxFree(chars);
  return copy;
}

uint64_t payloadKeyOf(const mxArray *v) {
  if (!mxIsClass(v, "pyobject"))
    return 0;
  mxArray *key = mxGetProperty(v, 0, "key");
  const uint64_t value =
      key != nullptr && !mxIsEmpty(key) ? static_cast<uint64_t>(mxGetScalar(key)) : 0;
  if (key != nullptr)
    mxDestroyArray(key);
  return value;
}

} // namespace kuloct

// The two functions the MEX file forwards to, found by dlsym.
extern "C" __attribute__((visibility("default"))) void
kulOctaveGateway(int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs) {
  std::string message;
  try {
    kuloct::dispatch(nlhs, plhs, nrhs, prhs);
    return;
  } catch (const kuloct::HostError &e) {
    message = e.what();
  } catch (const std::bad_alloc &) {
    message = "host: out of memory";
  }                                  // Octave's own errors and interrupts pass on unchanged
  kuloct::raiseOctaveError(message); // outside the handler: no C++ exception is live
}

// Runs from Octave's clean-up of the MEX file, where no error can be raised:
// a failure of a plug-in's klPluginFini or of a release is only reported.
extern "C" __attribute__((visibility("default"))) void kulOctaveUnload(void) {
  try {
    kuloct::shutdown(false);
  } catch (const kuloct::HostError &e) {
    std::fprintf(stderr, "warning: clearing kulsympy_gateway: %s\n", e.what());
  } catch (const std::bad_alloc &) {
    std::fputs("warning: clearing kulsympy_gateway: out of memory\n", stderr);
  }
}
