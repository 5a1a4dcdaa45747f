// Loading plug-ins as the host does, and the whole shutdown. main.so is found
// beside this library's folder (../main.so); the colon-separated paths in
// KULSYMPY_OCTAVE_PLUGINS are loaded after it.
#include "plugins.hpp"

#include "kulpython_host.hpp" // kulpy::finalize

#include <dlfcn.h>

#include <cstdlib>
#include <map>

namespace {

struct LoadedPlugin {
  void *library;
  PluginFiniFunction fini;
};

std::vector<LoadedPlugin> loadedPlugins;
std::map<std::string, kuloct::Command, std::less<>> registeredCommands;
bool loaded = false;
bool exited = false;
bool exitHookSet = false;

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
    registeredCommands[row->name] = {row->handler, row->help ? row->help : ""};
}

// klPluginFini of each loaded plug-in, the last one loaded first.
void finishPlugins() {
  while (!loadedPlugins.empty()) {
    const PluginFiniFunction fini = loadedPlugins.back().fini;
    loadedPlugins.pop_back();
    fini();
  }
  registeredCommands.clear();
}

std::string ownFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) == 0 || info.dli_fname == nullptr)
    throw kuloct::HostError("host: cannot find the adapter's own folder");
  std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1);
}

void loadPlugins() {
  loadPlugin(ownFolder() + "../main.so");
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

// Octave's atexit functions run before it clears the workspace, so the
// plug-ins end before the values they made are dropped.
void setExitHook() {
  if (exitHookSet)
    return;
  mxArray *name = mxCreateString("kulsympy_exit");
  mexCallMATLAB(0, nullptr, 1, &name, "atexit");
  mxDestroyArray(name);
  exitHookSet = true;
}

} // namespace

namespace kuloct {

const Command &findCommand(std::string_view name) {
  if (exited)
    throw HostError("host: Octave is exiting");
  if (!loaded) {
    setExitHook();
    try {
      loadPlugins();
    } catch (...) {
      finishPlugins(); // the ones that initialised end; the next call starts over
      throw;
    }
    loaded = true;
  }
  auto it = registeredCommands.find(name);
  if (it == registeredCommands.end())
    throw HostError("host: no command " + std::string(name));
  return it->second;
}

void shutdown(bool endInterpreter) {
  if (exited)
    return;
  finishPlugins();
  loaded = false;
  releaseAllPayloads();
  if (endInterpreter) {
    exited = true;
    kulpy::finalize();
  }
}

} // namespace kuloct
