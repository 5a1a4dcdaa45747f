// Running a loaded plug-in's command from the adapter itself.
#pragma once

#include "octave_host.hpp"

namespace kuloct {

// The one output of the command name called on argument, as any Octave call
// of it; throws HostError for its failure.
octave_value runHostCommand(const std::string &name, const octave_value &argument);

} // namespace kuloct
