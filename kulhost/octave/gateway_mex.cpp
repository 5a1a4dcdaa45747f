// kulsympy_gateway.mex: loads the Octave flavour of the host library from its
// own folder, by path, before anything else can load a libkul.so, and hands
// every call to it. main.so, loaded by that library, then binds to it: its
// libkul.so is already in the process under that name.
#include "mex.h"

#include <dlfcn.h>

#include <string>

namespace {

using GatewayFunction = void (*)(int, mxArray **, int, const mxArray **);
using UnloadFunction = void (*)(void);

GatewayFunction gateway = nullptr;
UnloadFunction unload = nullptr;

// mexAtExit runs this when Octave clears the gateway or exits.
void atExit() {
  if (unload != nullptr)
    unload();
}

void loadHost() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&loadHost), &info) == 0 || info.dli_fname == nullptr)
    mexErrMsgTxt("cannot find the gateway's own folder");
  std::string path = info.dli_fname;
  path = path.substr(0, path.rfind('/') + 1) + "libkul.so";
  // Never closed: main.so and the Python objects it made depend on it.
  void *host = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (host == nullptr)
    mexErrMsgTxt(dlerror());
  gateway = reinterpret_cast<GatewayFunction>(dlsym(host, "kulOctaveGateway"));
  unload = reinterpret_cast<UnloadFunction>(dlsym(host, "kulOctaveUnload"));
  if (gateway == nullptr || unload == nullptr)
    mexErrMsgTxt("the host library lacks the gateway's entry points");
  mexAtExit(atExit);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void
mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (gateway == nullptr)
    loadHost();
  gateway(nlhs, plhs, nrhs, prhs);
}
