// horzcat.oct, vertcat.oct and cat.oct: the methods Octave joins brackets
// with when they hold an object (a sym is one, so that a range with a sym
// end reaches the sym colon): the parts of each row by the row's class's
// horzcat, the rows by vertcat. Copies of this file are those methods of
// @sym and @symfun, and the horzcat of Octave's own classes, for a row
// without a sym ([x 1; 2 3]'s second); each hands its call to the adapter.
// Written without Octave's DEFUN macros: they would define Fhorzcat, a name
// Octave's own function has, and make a function that is no method.
#include <octave/oct.h>

#include <octave/dynamic-ld.h>
#include <octave/ov-dld-fcn.h>

namespace kuloct {
octave_value_list join(octave::interpreter &interp, const char *function,
                       const octave_value_list &args);
}

namespace {

template <const char *name>
octave_value_list joinMethod(octave::interpreter &interp, const octave_value_list &args, int) {
  return kuloct::join(interp, name, args);
}

// Octave keeps a function of a class's folder as its method only when it
// says it is one, which only functions of m-files do by themselves.
class JoinMethod : public octave_dld_function {
public:
  JoinMethod(octave_builtin::meth method, const octave::dynamic_library &library,
             const std::string &name)
      : octave_dld_function(method, library, name) {}
  bool is_legacy_method(const std::string &) const override { return true; }
};

template <const char *name>
octave_function *install(const octave::dynamic_library &library, bool relative) {
  check_version(OCTAVE_API_VERSION, name);
  auto *f = new JoinMethod(joinMethod<name>, library, name);
  if (relative)
    f->mark_relative();
  return f;
}

constexpr char horzcat[] = "horzcat";
constexpr char vertcat[] = "vertcat";
constexpr char cat[] = "cat";

} // namespace

extern "C" OCTAVE_EXPORT octave_function *Ghorzcat(const octave::dynamic_library &library,
                                                   bool relative) {
  return install<horzcat>(library, relative);
}
extern "C" OCTAVE_EXPORT octave_function *Gvertcat(const octave::dynamic_library &library,
                                                   bool relative) {
  return install<vertcat>(library, relative);
}
extern "C" OCTAVE_EXPORT octave_function *Gcat(const octave::dynamic_library &library,
                                               bool relative) {
  return install<cat>(library, relative);
}
