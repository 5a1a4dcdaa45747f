// The pyobject type and its operators in Octave's type table. Every binary
// operator is registered for a pyobject with itself and with each type
// Octave knows on either side, so that any operand reaches Python (which
// refuses what it cannot take, naming the class); the unary ones for a
// pyobject alone. Concatenation with a pyobject is refused.
#include "pyobject_value.hpp"
#include "python_features.hpp"
#include "type_table.hpp"

#include <octave/ov-typeinfo.h>

namespace kuloct {

namespace {

// Python's operators (the hosts' shared rules); no concatenation.
struct PythonOperators {
  static octave_value binary(octave_value::binary_op op, const octave_value &a,
                             const octave_value &b) {
    return pythonBinary(op, a, b);
  }
  static octave_value unary(octave_value::unary_op op, const octave_value &v) {
    return pythonUnary(op, v);
  }
  static octave_value concatenate(const octave_base_value &, const octave_base_value &,
                                  const Array<octave_idx_type> &) {
    raiseHostError(concatenationRefused);
  }
};

} // namespace

// Once per session: the type table keeps the type (and this library) for good.
void registerPyobjectType(octave::type_info &ti) {
  if (octave_pyobject::static_type_id() >= 0)
    return;
  octave_pyobject::register_type(ti);
  registerOperators<PythonOperators>(ti, octave_pyobject::static_type_id());
}

} // namespace kuloct
