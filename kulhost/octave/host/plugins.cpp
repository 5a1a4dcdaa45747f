// Loading plug-ins as the host does, and their commands as Octave functions.
// main.so is found in this library's folder or its parent; the
// colon-separated paths in KULSYMPY_OCTAVE_PLUGINS are loaded after it.
#include "plugins.hpp"

#include "interrupt.hpp"

#include <octave/interpreter.h>
#include <octave/lex.h>
#include <octave/ov-builtin.h>
#include <octave/pt-eval.h>
#include <octave/utils.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

namespace {

struct Command {
  CommandHandler handler;
  std::string help;   // empty when the plug-in gives none
  std::string plugin; // the name of the file it came from, which help shows
};

struct LoadedPlugin {
  void *library;
  PluginFiniFunction fini;
};

std::vector<LoadedPlugin> loadedPlugins;
std::map<std::string, Command, std::less<>> registeredCommands;
bool pluginsLoaded = false;
bool pluginsFinished = false;

template <typename Function> Function entryPoint(void *library, const char *name) {
  void *symbol = dlsym(library, name);
  if (symbol == nullptr)
    throw kuloct::HostError(std::string("plug-in entry point missing: ") + name);
  return reinterpret_cast<Function>(symbol);
}

// The library stays mapped for good: Python objects it made may outlive it.
// Every entry point is looked up before any runs, so that a library lacking
// one is refused with nothing run in it; one that initialised is recorded
// at once, so that its klPluginFini runs should a later step fail.
void loadPlugin(const std::string &path) {
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    throw kuloct::HostError(std::string("cannot load plug-in: ") + dlerror());
  const auto initLib = entryPoint<PluginInitLibFunction>(library, "klPluginInitLib");
  const auto init = entryPoint<PluginInitFunction>(library, "klPluginInit");
  const auto fini = entryPoint<PluginFiniFunction>(library, "klPluginFini");
  const auto functions = entryPoint<PluginFunctionsFunction>(library, "klPluginFunctions");
  initLib();
  init();
  loadedPlugins.push_back({library, fini});
  for (const CommandEntry *row = functions(); row->name != nullptr && row->name[0] != '\0'; ++row)
    registeredCommands[row->name] = {row->handler, row->help ? row->help : "",
                                     path.substr(path.rfind('/') + 1)};
}

// klPluginFini of each loaded plug-in, the last one loaded first.
void endPlugins() {
  while (!loadedPlugins.empty()) {
    const PluginFiniFunction fini = loadedPlugins.back().fini;
    loadedPlugins.pop_back();
    fini();
  }
}

std::string ownFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) == 0 || info.dli_fname == nullptr)
    throw kuloct::HostError("host: cannot find the adapter's own folder");
  std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1);
}

bool isFile(const std::string &path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// An installed package keeps main.so beside this library, the build tree in
// the folder above it.
std::string mainPlugin() {
  const std::string folder = ownFolder();
  return isFile(folder + "main.so") ? folder + "main.so" : folder + "../main.so";
}

// An empty segment names no file: it is skipped, not loaded as "".
void loadPlugins() {
  loadPlugin(mainPlugin());
  const char *extra = std::getenv("KULSYMPY_OCTAVE_PLUGINS");
  const std::string paths = extra != nullptr ? extra : "";
  for (size_t start = 0; start < paths.size();) {
    size_t end = paths.find(':', start);
    if (end == std::string::npos)
      end = paths.size();
    if (end > start)
      loadPlugin(paths.substr(start, end - start));
    start = end + 1;
  }
}

const Command &commandCalled(octave::interpreter &interp, std::string &name) {
  const octave_function *function = interp.get_evaluator().current_function();
  name = function != nullptr ? function->name() : "";
  auto it = registeredCommands.find(name);
  if (it == registeredCommands.end() || pluginsFinished)
    throw kuloct::HostError("host: no command " + name);
  return it->second;
}

// A name Octave refuses fails the command before anything is assigned.
void checkDeclaredNames(const std::vector<kuloct::Declared> &declared) {
  for (const kuloct::Declared &d : declared)
    if (!octave::valid_identifier(d.name) || octave::iskeyword(d.name))
      throw kuloct::HostError("cannot declare '" + d.name + "': not a valid variable name");
}

// Runs a command with the host's calling convention (at least one output
// slot); returns its outputs and assigns the variables it declared in the
// caller's workspace, or, should it fail, drops every value it made.
octave_value_list callCommand(octave::interpreter &interp, const Command &command,
                              const std::string &name, const octave_value_list &args, int nargout) {
  std::vector<HostArray> inputs(static_cast<size_t>(args.length()));
  std::vector<const HostArray *> arguments;
  for (size_t i = 0; i < inputs.size(); ++i) {
    inputs[i].value = args(static_cast<octave_idx_type>(i));
    arguments.push_back(&inputs[i]);
  }
  kuloct::CommandFrame frame;
  std::vector<HostArray *> slots(static_cast<size_t>(nargout > 0 ? nargout : 1), nullptr);
  try {
    kuloct::InterruptibleCall call;
    command.handler(nargout, slots.data(), static_cast<int32_t>(arguments.size()),
                    arguments.data());
    kuloct::rethrowInterrupt(); // a Ctrl-C the command ran to its end through
  } catch (const kuloct::HostError &) {
    kuloct::rethrowInterrupt(); // the KeyboardInterrupt a Ctrl-C made the command report
    throw;
  }

  // For no outputs requested, a value in the first slot becomes ans.
  if (nargout == 0 && slots[0] == nullptr)
    slots.clear();
  for (HostArray *slot : slots)
    if (slot == nullptr)
      throw kuloct::HostError(name + " returned no value");
  checkDeclaredNames(frame.declared());
  octave_value_list outputs(static_cast<octave_idx_type>(slots.size()));
  for (size_t k = 0; k < slots.size(); ++k)
    outputs(static_cast<octave_idx_type>(k)) = frame.claim(slots[k]);
  std::vector<std::pair<std::string, octave_value>> variables;
  for (const kuloct::Declared &d : frame.declared())
    variables.emplace_back(d.name, frame.claim(d.value));
  for (const auto &[variable, value] : variables)
    interp.assign(variable, value);
  return outputs;
}

// The builtin of every command: which one runs is the name it was called by.
octave_value_list runCommand(octave::interpreter &interp, const octave_value_list &args,
                             int nargout) {
  return kuloct::answered([&] {
    std::string name;
    const Command &command = commandCalled(interp, name);
    return callCommand(interp, command, name, args, nargout);
  });
}

void install(octave::interpreter &interp, const std::string &name, const Command &command) {
  const std::string shown = command.help.empty() ? name + " has no help text" : command.help;
  interp.get_symbol_table().install_built_in_function(
      name, octave_value(new octave_builtin(runCommand, name, command.plugin, shown)));
}

} // namespace

namespace kuloct {

void installCommands(octave::interpreter &interp) {
  if (pluginsFinished)
    throw HostError("host: Octave is exiting");
  if (!pluginsLoaded) {
    try {
      loadPlugins();
    } catch (...) {
      endPlugins(); // the ones that initialised end; the next load starts over
      registeredCommands.clear();
      throw;
    }
    pluginsLoaded = true;
  }
  for (const auto &[name, command] : registeredCommands)
    install(interp, name, command);
}

octave_value runHostCommand(const std::string &name, const octave_value &argument) {
  auto it = registeredCommands.find(name);
  if (it == registeredCommands.end() || pluginsFinished)
    throw HostError("host: no command " + name);
  return callCommand(*octave::interpreter::the_interpreter(), it->second, name,
                     octave_value_list(argument), 1)(0);
}

void uninstallCommands(octave::interpreter &interp) {
  for (const auto &entry : registeredCommands)
    interp.get_symbol_table().install_built_in_function(entry.first, octave_value());
}

void finishPlugins() {
  pluginsFinished = true;
  endPlugins();
}

} // namespace kuloct
