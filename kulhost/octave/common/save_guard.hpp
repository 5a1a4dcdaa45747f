// The check before Octave's save (save_guard.cpp).
#pragma once

#include <octave/ovl.h>

namespace octave {
class interpreter;
}

namespace kuloct {

// Raises the error naming the first variable a save with these arguments
// would write that holds a Python object, or a sym value where the format
// cannot keep it; nothing otherwise (save's own errors are left to save).
void refuseUnsavedValues(octave::interpreter &interp, const octave_value_list &args);

} // namespace kuloct
