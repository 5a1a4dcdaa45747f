// The yardstick of the Octave timings: a compiled function that takes
// nothing, does nothing and returns nothing, so that one call of it is what
// Octave itself spends on calling compiled code from a loop.
#include <octave/oct.h>

DEFUN_DLD(kulsympy_bench_empty, , ,
          "-*- texinfo -*-\n@deftypefn {} {} kulsympy_bench_empty ()\n"
          "Does nothing: the yardstick of bench/report.\n@end deftypefn") {
  return {};
}
