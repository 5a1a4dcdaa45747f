// Installing kulsym's function table as Octave functions (sym_functions.cpp).
#pragma once

namespace octave {
class interpreter;
}

namespace kuloct {

// Installs every function of the table, once per name; the first call starts
// Python and reads the table.
void installSymFunctions(octave::interpreter &interp);
// Takes them away again, Octave's own functions of those names coming back.
void uninstallSymFunctions(octave::interpreter &interp);

} // namespace kuloct
