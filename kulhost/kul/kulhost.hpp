// The stand-in host's own C++ interface: making and reading host values,
// calling commands with the host's calling convention, the workspace and the
// console. The plug-in never uses it; the tests, the shell and the benchmarks
// do. Values are stored row by row.
#pragma once

#include "kul.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kul {

// Logical values hold 0 and 1 as their real parts; they are no double array
// to the plug-in.
enum class Kind { Double, Logical, Char, String, CStruct };

// What klErrMsgTxt throws; the host catches it around every command call.
class HostError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct ValueDeleter {
  void operator()(HostArray *v) const noexcept;
};
// An owned host value. Dropping it releases a C-struct's payload once its
// last copy has gone.
using Value = std::unique_ptr<HostArray, ValueDeleter>;

// ---- making values --------------------------------------------------------
Value makeDouble(size_t rows, size_t cols, std::vector<double> real);
Value makeComplex(size_t rows, size_t cols, std::vector<double> real, std::vector<double> imag);
Value makeScalar(double x);
// Each element is true where it is not zero.
Value makeLogical(size_t rows, size_t cols, std::vector<double> values);
Value makeChars(size_t rows, size_t cols, std::string bytes);
Value makeCharRow(std::string_view text);
Value makeStrings(size_t rows, size_t cols, std::vector<std::string> elements);
Value makeStringScalar(std::string_view text);
// Takes over p: the type's release function is called on it once.
Value makeCStruct(int32_t typeId, void *p);
// A second value holding the same data; a C-struct payload is shared.
Value copy(const HostArray *v);
// Takes over a value the plug-in made with klCreateCStruct outside a command.
Value adopt(HostArray *v);

// ---- reading values -------------------------------------------------------
Kind kind(const HostArray *v);
bool isComplex(const HostArray *v);
size_t rows(const HostArray *v);
size_t cols(const HostArray *v);
std::span<const double> real(const HostArray *v); // also of a logical array
std::span<const double> imag(const HostArray *v); // empty for a real array
std::string_view chars(const HostArray *v);
const std::vector<std::string> &strings(const HostArray *v);
int32_t cstructType(const HostArray *v); // 0 for other kinds
void *cstructPointer(const HostArray *v);

// ---- C-struct types -------------------------------------------------------
using ReleaseFunction = void (*)(void *);
// The number of klCreateCStruct calls so far.
uint64_t cstructsCreated();
// Registers a C-struct type and returns its id (ids start at 1).
int32_t registerCStructType(const char *name, ReleaseFunction release);

// ---- calling commands -----------------------------------------------------
struct CallResult {
  std::vector<Value> outputs;       // one per slot; null where the command set none
  std::optional<std::string> error; // the reported message when the command failed
  bool outputSetBeforeError = false;
};
// Calls handler as the host does: at least one output slot (also for
// numOutputs 0), errors caught, outputs discarded on error, and every value
// made during the call and taken by nobody dropped at its end.
CallResult callCommand(CommandHandler handler, int32_t numOutputs,
                       std::span<const HostArray *const> inputs);
// The same frame around any code that calls the plug-in's routines.
CallResult runCommand(int32_t numOutputs, const std::function<void(HostArray **outputs)> &body);

// ---- workspace ------------------------------------------------------------
void setVariable(const std::string &name, Value v);
const HostArray *variable(std::string_view name); // null when there is none
std::vector<std::string> variableNames();         // sorted
bool removeVariable(std::string_view name);
void clearWorkspace();
// Called by klAddVariable before it stores a variable; it may throw HostError
// to make the call unwind, as a host that refuses the variable would.
using AddVariableHook = std::function<void(const char *name)>;
void setAddVariableHook(AddVariableHook hook);

// ---- console --------------------------------------------------------------
// Where klPrintf writes: stdout when no sink is set.
using ConsoleSink = std::function<void(std::string_view)>;
void setConsoleSink(ConsoleSink sink);

// Collects the console's text for as long as it lives.
class ConsoleCapture {
public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture &) = delete;
  ConsoleCapture &operator=(const ConsoleCapture &) = delete;
  const std::string &text() const { return text_; }

private:
  std::string text_;
};

// Drops the workspace and every value still waiting for an owner. A host
// calls it after its plug-ins' klPluginFini and before the interpreter ends.
void dropAllValues();

} // namespace kul

// ---- plug-ins ---------------------------------------------------------------
namespace kul {

// A command a loaded plug-in registered.
struct Command {
  std::string name;
  CommandHandler handler;
  std::string help; // empty when the plug-in gives none
};

// Loads a plug-in as the host does: dlopen, klPluginInitLib, klPluginInit,
// klPluginFunctions, and registers every row up to the end row. Throws
// HostError when the file or one of its entry points is missing.
void loadPlugin(const std::string &path);
// The command registered under name, or null.
const Command *findCommand(std::string_view name);
// Every registered command, in registration order.
const std::vector<Command> &commands();
// Calls klPluginFini of every loaded plug-in, newest first, and forgets their
// commands. The libraries stay mapped: their code may still be referenced.
void finishPlugins();

// The host's whole shutdown, in its order: finishPlugins, dropAllValues, and
// then endInterpreter when one is given (the bridge's finalisation).
void shutdown(void (*endInterpreter)());

} // namespace kul
