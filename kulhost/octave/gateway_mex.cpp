// kulsympy_gateway.mex: loads the Octave flavour of the host library from its
// own folder, by path, before anything else can load a libkul.so, and hands
// every call to it. main.so, loaded by that library, then binds to it: its
// libkul.so is already in the process under that name.
#include "mex.h"

#include <dlfcn.h>

#include <string>

namespace {

using GatewayFunction = void (*)(int, mxArray **, int, const mxArray **);
using UnloadFunction = void (*)();

GatewayFunction gateway = nullptr;
UnloadFunction unload = nullptr;

// mexAtExit runs this when Octave clears the gateway or exits.
void atExit() {
  if (unload != nullptr)
    unload();
}

// The gateway's entry point, or null with the reason in failure.
GatewayFunction loadHost(const char *&failure) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&loadHost), &info) == 0 || info.dli_fname == nullptr) {
    failure = "cannot find the gateway's own folder";
    return nullptr;
  }
  std::string path = info.dli_fname;
  path = path.substr(0, path.rfind('/') + 1) + "libkul.so";
  // Never closed: main.so and the Python objects it made depend on it.
  void *host = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (host == nullptr) {
    failure = dlerror();
    return nullptr;
  }
  auto entry = reinterpret_cast<GatewayFunction>(dlsym(host, "kulOctaveGateway"));
  unload = reinterpret_cast<UnloadFunction>(dlsym(host, "kulOctaveUnload"));
  if (entry == nullptr || unload == nullptr) {
    failure = "the host library lacks the gateway's entry points";
    return nullptr;
  }
  mexAtExit(atExit);
  return entry;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void
mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (gateway == nullptr) {
    const char *failure = "";
    gateway = loadHost(failure);
    if (gateway == nullptr) {
      mexErrMsgTxt(failure); // does not return
      return;
    }
  }
  gateway(nlhs, plhs, nrhs, prhs);
}
