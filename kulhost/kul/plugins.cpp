// Loading plug-ins and the host's shutdown.
#include "value.hpp"

#include <dlfcn.h>

namespace {

// Opens shared libraries, runs their entry points and copies their command rows into one
// process-wide list that lookups read. loadPlugin records a library only once its whole table has
// been taken over, and finishPlugins walks those records backwards, calling the exit function kept
// in each. shutdown ties this to the end of the host's values and the interpreter.
struct LoadedPlugin {
  void *library;
  PluginFiniFunction fini;
};

std::vector<LoadedPlugin> &loadedPlugins() {
  static std::vector<LoadedPlugin> plugins;
  return plugins;
}

std::vector<kul::Command> &registeredCommands() {
  static std::vector<kul::Command> registered;
  return registered;
}

template <typename Function> Function entryPoint(void *library, const char *name) {
  void *symbol = dlsym(library, name);
  if (symbol == nullptr)
    throw kul::HostError(std::string("plug-in entry point missing: ") + name);
  return reinterpret_cast<Function>(symbol);
}

} // namespace

namespace kul {

void loadPlugin(const std::string &path) {
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    throw HostError(std::string("cannot load plug-in: ") + dlerror());
  try {
    entryPoint<PluginInitLibFunction>(library, "klPluginInitLib")();
    entryPoint<PluginInitFunction>(library, "klPluginInit")();
    // Looked up before the table is read, so a library without it throws before any of its
    // commands is registered.
    const auto fini = entryPoint<PluginFiniFunction>(library, "klPluginFini");
    const CommandEntry *row = entryPoint<PluginFunctionsFunction>(library, "klPluginFunctions")();
    for (; row->name != nullptr && row->name[0] != '\0'; ++row)
      registeredCommands().push_back({row->name, row->handler, row->help ? row->help : ""});
    loadedPlugins().push_back({library, fini});
  } catch (...) {
    dlclose(library);
    throw;
  }
}

// With duplicate names the earliest registration wins. The pointer leads into the vector, so a
// later loadPlugin or finishPlugins can invalidate it.
const Command *findCommand(std::string_view name) {
  for (const Command &command : registeredCommands())
    if (command.name == name)
      return &command;
  return nullptr;
}

const std::vector<Command> &commands() { return registeredCommands(); }

void finishPlugins() {
  // The last plug-in loaded is the first one finished.
  auto &plugins = loadedPlugins();
  while (!plugins.empty()) {
    plugins.back().fini();
    plugins.pop_back();
  }
  registeredCommands().clear();
}

void shutdown(void (*endInterpreter)()) {
  finishPlugins();
  // Dropping values can run C-struct release functions, and those for Python objects need a live
  // interpreter.
  dropAllValues();
  if (endInterpreter != nullptr)
    endInterpreter();
}

} // namespace kul
