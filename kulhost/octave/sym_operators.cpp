// The sym type and its operators in Octave's type table: every binary
// operator for a sym with itself and with each type Octave knows, on either
// side, answered by kulsym's operators; the unary ones for a sym; and
// concatenation, which puts elements in place as Octave's arrays do, a
// number going in as its exact value.
#include "sym_python.hpp"
#include "sym_value.hpp"
#include "type_table.hpp"

#include <octave/ov-typeinfo.h>

namespace kuloct {

namespace {

octave_value operand(const octave_base_value &v) {
  return octave_value(const_cast<octave_base_value *>(&v), true);
}

template <octave_value::binary_op op>
octave_value binary(const octave_base_value &a, const octave_base_value &b) {
  return answered([&] { return sym::binary(operatorText(op), operand(a), operand(b)); });
}

template <octave_value::unary_op op> octave_value unary(const octave_base_value &v) {
  return answered([&] { return sym::unary(operatorText(op), operand(v)); });
}

// [a, b]: Octave has sized the result (a, from the first part) and puts
// each part b in at ra_idx.
octave_value concatenate(const octave_base_value &a, const octave_base_value &b,
                         const Array<octave_idx_type> &ra_idx) {
  return answered([&] {
    SymElements elements = sym::dataOf(operand(a))->elements;
    elements.insert(sym::dataOf(operand(b))->elements, ra_idx);
    auto data = std::make_shared<SymData>();
    data->elements = std::move(elements);
    return makeSym(std::move(data));
  });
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
                 ov::op_el_div, ov::op_el_pow, ov::op_el_ldiv, ov::op_el_and, ov::op_el_or>(
      ti, left, right);
  ti.register_cat_op(left, right, concatenate);
}

} // namespace

void registerSymType(octave::type_info &ti) {
  if (octave_sym::static_type_id() >= 0)
    return;
  octave_sym::register_type(ti);
  const int self = octave_sym::static_type_id();
  registerWithEveryType(ti, self, registerPair);
  using ov = octave_value;
  registerUnary<ov::op_not, ov::op_uplus, ov::op_uminus, ov::op_transpose, ov::op_hermitian>(ti,
                                                                                             self);
}

} // namespace kuloct
