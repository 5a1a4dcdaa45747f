// The Octave flavour of the host library (build/octave/libkul.so): host
// values over Octave's MEX arrays, the C-struct payloads that Octave objects
// of class pyobject hold by key, and the command frame the gateway runs each
// plug-in call in. Everything runs on Octave's interpreter thread.
#pragma once

#include "kul.h"
#include "mex.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A host value as the plug-in sees it: an Octave argument (array set), or a
// C-struct (payload key set), made by klCreateCStruct or read from a pyobject.
struct HostArray {
  const mxArray *array = nullptr;
  uint64_t key = 0; // 0: no C-struct
  // The doubles, or the characters, row by row, made on first request for a
  // matrix of more than one row and column; Octave stores column by column.
  mutable std::vector<double> rowOrderDoubles;
  mutable std::string rowOrderChars;
  mutable bool rowOrderReady = false;
};

namespace kuloct {

// What klErrMsgTxt and the adapter's own checks throw; the gateway catches it
// at the top of every call and turns it into an Octave error.
class HostError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// ---- C-struct payloads ------------------------------------------------------
// A payload is a pointer with its type id. It lives in the table from
// klCreateCStruct until it is released: once, by the delete method of the
// last Octave object that holds its key, by a command frame that drops it
// unclaimed, by wrapPayload when Octave cannot make the object, or at
// shutdown.
struct Payload {
  int32_t typeId;
  void *pointer;
};
uint64_t addPayload(int32_t typeId, void *pointer);
const Payload *findPayload(uint64_t key); // null when released
void releasePayload(uint64_t key);        // nothing for an unknown key
void releaseAllPayloads();                // newest first
size_t livePayloads();

// ---- the command frame ---------------------------------------------------------
// Values made by klCreateCStruct during one command, and the variables it
// declared, waiting for the frame's end: on success the outputs and the
// variables go to Octave, on failure everything is dropped.
struct Declared {
  std::string name;
  HostArray *value;
};
class CommandFrame {
public:
  CommandFrame();
  ~CommandFrame(); // releases every value still pending
  CommandFrame(const CommandFrame &) = delete;
  CommandFrame &operator=(const CommandFrame &) = delete;
  // Takes v out of the pending values and deletes it: its payload key now
  // belongs to the caller. Throws for a value that is not pending.
  uint64_t claim(HostArray *v);
  const std::vector<Declared> &declared() const { return declared_; }

  void track(HostArray *v) { pending_.push_back(v); }
  void declare(const char *name, HostArray *v);

private:
  std::vector<HostArray *> pending_;
  std::vector<Declared> declared_;
  CommandFrame *outer_;
};
CommandFrame &currentFrame(); // throws HostError outside a command

// ---- Octave objects of class pyobject ------------------------------------------
// A new Octave object holding key, which it takes over: the object's delete
// method releases the payload, and should the object not be made, the
// payload is released before the error passes on.
mxArray *wrapPayload(uint64_t key);
// The payload key a pyobject holds, 0 for any other value.
uint64_t payloadKeyOf(const mxArray *v);

// The characters of a character array v as a copy; throws HostError(failure)
// for a null v or any other class.
std::string textOf(const mxArray *v, const char *failure);

// ---- the whole shutdown ----------------------------------------------------------
// klPluginFini of each loaded plug-in, newest first, then every payload still
// held. A clear of the gateway does this, and the next command loads the
// plug-ins again; at Octave's exit (endInterpreter) the Python interpreter
// ends last and nothing runs after.
void shutdown(bool endInterpreter);

} // namespace kuloct
