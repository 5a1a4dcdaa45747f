// __kulsympy__.oct: the file Octave loads. It hands every call to the
// adapter in libkul.so beside it, which its run path finds first, so that
// main.so, loaded later, binds to that library.
#include <octave/oct.h>

namespace kuloct {
octave_value_list entry(octave::interpreter &interp, const octave_value_list &args);
}

DEFMETHOD_DLD(__kulsympy__, interp, args, ,
              "-*- texinfo -*-\n@deftypefn {} {} __kulsympy__ (@var{operation})\n"
              "The kulsympy adapter: 'load', 'unload' or 'cstructs'.\n@end deftypefn") {
  return kuloct::entry(interp, args);
}
