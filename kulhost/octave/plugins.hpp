// The plug-ins the gateway loads and the commands they register.
#pragma once

#include "octave_host.hpp"

#include <string_view>

namespace kuloct {

struct Command {
  CommandHandler handler;
  std::string help; // empty when the plug-in gives none
};

// The command registered under name. Loads main.so and the extra plug-ins
// on first use (again after a shutdown of the gateway); throws HostError
// for an unknown name or a plug-in that cannot be loaded.
const Command &findCommand(std::string_view name);

} // namespace kuloct
