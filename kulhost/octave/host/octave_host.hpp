// The Octave flavour of the host library (build/octave/libkul.so): host
// values over Octave's own values, the C-struct value type, the command frame
// each plug-in call runs in, and the plug-ins with their commands. Everything
// runs on Octave's interpreter thread.
#pragma once

#include "kul.h"

#include <octave/oct.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace octave {
class interpreter;
}

// A host value as the plug-in sees it: an Octave value, an argument or a
// C-struct value made by klCreateCStruct. The row-order copies are made on
// the first request for a matrix of more than one row and column (Octave
// stores column by column) and live as long as the value.
struct HostArray {
  octave_value value;
  mutable double scalar = 0; // a real scalar's element, lent without an array
  mutable NDArray doubles;   // the lent elements, alive as long as the value
  mutable charNDArray chars;
  mutable std::vector<double> rowOrderDoubles;
  mutable std::string rowOrderChars;
  mutable bool rowOrderReady = false;
};

namespace kuloct {

// What klErrMsgTxt and the adapter's own checks throw; the command's
// builtin catches it and raises it as the Octave error kulsympy:error.
class HostError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// ---- C-structs --------------------------------------------------------------
// A pointer with its type id. Its type's release function runs once, when the
// last Octave value holding it goes (the values share it).
class CStruct {
public:
  CStruct(int32_t typeId, void *pointer);
  ~CStruct();
  CStruct(const CStruct &) = delete;
  CStruct &operator=(const CStruct &) = delete;
  int32_t typeId() const { return typeId_; }
  void *pointer() const { return pointer_; }

private:
  int32_t typeId_;
  void *pointer_;
};
// The C-structs alive now, for tests.
size_t liveCStructs();
// Runs the release function of typeId's type on p.
void releasePointer(int32_t typeId, void *p);

// A new Octave value of class pyobject holding payload.
octave_value makeCStructValue(std::shared_ptr<CStruct> payload);
// The C-struct an Octave value holds, or null for any other value.
const CStruct *cstructOf(const octave_value &v);

// ---- the command frame --------------------------------------------------------
// Values made by klCreateCStruct during one command, and the variables it
// declared, waiting for the frame's end: on success the outputs and the
// variables go to Octave, on failure everything is dropped with the frame.
struct Declared {
  std::string name;
  HostArray *value;
};
class CommandFrame {
public:
  CommandFrame();
  ~CommandFrame(); // drops every value still pending
  CommandFrame(const CommandFrame &) = delete;
  CommandFrame &operator=(const CommandFrame &) = delete;
  // Takes v out of the pending values and deletes it, returning its Octave
  // value. Throws for a value that is not pending (an input handed back, one
  // value in two places).
  octave_value claim(HostArray *v);
  const std::vector<Declared> &declared() const { return declared_; }

  void track(HostArray *v) { pending_.push_back(v); }
  void declare(const char *name, HostArray *v);

private:
  std::vector<HostArray *> pending_;
  std::vector<Declared> declared_;
  CommandFrame *outer_;
};
CommandFrame &currentFrame(); // throws HostError outside a command

// ---- plug-ins and commands ------------------------------------------------------
// Loads main.so (from this library's folder, else its parent) and the plug-ins
// KULSYMPY_OCTAVE_PLUGINS names, once per session, and installs each command
// as an Octave function; again after uninstallCommands, only the functions.
void installCommands(octave::interpreter &interp);
// Takes the command functions away again (the plug-ins stay loaded).
void uninstallCommands(octave::interpreter &interp);
// At Octave's exit: klPluginFini of each plug-in, newest first, once.
void finishPlugins();

// Raises message as the Octave error kulsympy:error, carrying it unchanged.
[[noreturn]] void raiseHostError(const std::string &message);

// Runs body, the work of one Octave call into the adapter; a HostError it
// throws (or a failed allocation) becomes the Octave error. Octave's own
// errors and interrupts pass on unchanged.
template <typename Body> auto answered(Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const HostError &e) {
    raiseHostError(e.what());
  } catch (const std::bad_alloc &) {
    raiseHostError("host: out of memory");
  }
}

} // namespace kuloct
