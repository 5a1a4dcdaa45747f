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

// An operand as a value of its own, sharing the operand's representation.
octave_value operand(const octave_base_value &v) {
  return octave_value(const_cast<octave_base_value *>(&v), true);
}

template <octave_value::binary_op op>
octave_value binary(const octave_base_value &a, const octave_base_value &b) {
  return answered([&] { return pythonBinary(op, operand(a), operand(b)); });
}

template <octave_value::unary_op op> octave_value unary(const octave_base_value &v) {
  return answered([&] { return pythonUnary(op, operand(v)); });
}

octave_value refuseConcatenation(const octave_base_value &, const octave_base_value &,
                                 const Array<octave_idx_type> &) {
  raiseHostError(concatenationRefused);
}

template <octave_value::binary_op... ops>
void registerBinary(octave::type_info &ti, int left, int right) {
  (ti.register_binary_op(ops, left, right, binary<ops>), ...);
}

template <octave_value::unary_op... ops> void registerUnary(octave::type_info &ti, int type) {
  (ti.register_unary_op(ops, type, unary<ops>), ...);
}

void registerPair(octave::type_info &ti, int left, int right) {
  using ov = octave_value;
  registerBinary<ov::op_add, ov::op_sub, ov::op_mul, ov::op_div, ov::op_pow, ov::op_ldiv, ov::op_lt,
                 ov::op_le, ov::op_eq, ov::op_ge, ov::op_gt, ov::op_ne, ov::op_el_mul,
                 ov::op_el_div, ov::op_el_pow, ov::op_el_and, ov::op_el_or>(ti, left, right);
  ti.register_cat_op(left, right, refuseConcatenation);
}

} // namespace

// Once per session: the type table keeps the type (and this library) for good.
void registerPyobjectType(octave::type_info &ti) {
  if (octave_pyobject::static_type_id() >= 0)
    return;
  octave_pyobject::register_type(ti);
  const int self = octave_pyobject::static_type_id();
  registerWithEveryType(ti, self, registerPair);
  using ov = octave_value;
  registerUnary<ov::op_not, ov::op_uplus, ov::op_uminus, ov::op_transpose, ov::op_hermitian>(ti,
                                                                                             self);
}

} // namespace kuloct
