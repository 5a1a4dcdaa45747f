// The yardstick of the Octave timings: a compiled function that does nothing
// and gives back its first argument (nothing when it has none), so that one
// call of it, with as many arguments as a measured call, is what Octave
// itself spends on calling compiled code from a loop.
#include <octave/oct.h>

DEFUN_DLD(kulsympy_bench_empty, args, ,
          "-*- texinfo -*-\n@deftypefn {} {@var{a} =} kulsympy_bench_empty (@var{a}, ...)\n"
          "Does nothing: the yardstick of bench/report.\n@end deftypefn") {
  if (args.length() == 0)
    return {};
  return octave_value_list(args(0));
}
