// The adapter's entry, called by the oct-file's __kulsympy__:
//   __kulsympy__ ('load')      registers the pyobject type and installs the
//                              commands, pyobject and pyargs (PKG_ADD)
//   __kulsympy__ ('unload')    takes those functions away again (PKG_DEL)
//   n = __kulsympy__ ('cstructs')   C-structs Octave holds now, for tests
// and the session's end: klPluginFini from Octave's atexit, the values as
// Octave clears them, the interpreter last.
#include "octave_host.hpp"

#include "kulpython_host.hpp" // kulpy::finalize

#include <octave/interpreter.h>
#include <octave/ov-builtin.h>

namespace kuloct {

void registerPyobjectType(octave::type_info &ti);

namespace {

const char *const exitFunction = "__kulsympy_exit__";

octave_value_list atExit(const octave_value_list & /*args*/, int /*nargout*/) {
  finishPlugins();
  return {};
}

octave_value_list pyobjectFunction(const octave_value_list & /*args*/, int /*nargout*/) {
  raiseHostError("pyobject values come from Python: a command or a Python call makes them");
}

const char *const pyobjectHelp = R"(-- pyobject
A Python object that a kulsympy command or a Python call returned.
Copies share the one object; it is released when the last copy goes.)";

// Functions of the adapter's own, beside the commands.
struct OwnFunction {
  const char *name;
  octave_builtin::fcn function;
  const char *help;
};
const OwnFunction ownFunctions[] = {
    {"pyobject", pyobjectFunction, pyobjectHelp},
    {nullptr, nullptr, nullptr},
};

void installOwnFunctions(octave::interpreter &interp, bool install) {
  for (const OwnFunction *f = ownFunctions; f->name != nullptr; ++f)
    interp.get_symbol_table().install_built_in_function(
        f->name,
        install ? octave_value(new octave_builtin(f->function, f->name, "kulsympy", f->help))
                : octave_value());
}

// Python ends after Octave has dropped its values, as the last static object
// of this library goes.
struct PythonEnd {
  ~PythonEnd() { kulpy::finalize(); }
} pythonEnd;

void load(octave::interpreter &interp) {
  static bool exitHookSet = false;
  registerPyobjectType(interp.get_type_info());
  installOwnFunctions(interp, true);
  installCommands(interp);
  if (!exitHookSet) { // kept for the session: a PKG_DEL does not remove it
    interp.get_symbol_table().install_built_in_function(
        exitFunction, octave_value(new octave_builtin(atExit, exitFunction, "kulsympy",
                                                      "Ends the kulsympy plug-ins.")));
    interp.add_atexit_fcn(exitFunction);
    exitHookSet = true;
  }
}

} // namespace

[[noreturn]] void raiseHostError(const std::string &message) {
  error_with_id("kulsympy:error", "%s", message.c_str());
}

octave_value_list entry(octave::interpreter &interp, const octave_value_list &args) {
  std::string message;
  try {
    const std::string operation =
        args.length() == 1 && args(0).is_string() ? args(0).string_value() : "";
    if (operation == "load") {
      load(interp);
    } else if (operation == "unload") {
      uninstallCommands(interp);
      installOwnFunctions(interp, false);
    } else if (operation == "cstructs") {
      return octave_value(static_cast<double>(liveCStructs()));
    } else {
      throw HostError("usage: __kulsympy__ ('load' | 'unload' | 'cstructs')");
    }
    return {};
  } catch (const HostError &e) {
    message = e.what();
  }
  raiseHostError(message);
}

} // namespace kuloct
