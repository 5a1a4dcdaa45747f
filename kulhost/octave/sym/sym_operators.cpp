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

// kulsym's operators; [a, b] puts each part's elements in place, as Octave's
// arrays do: Octave has sized the result (a, from the first part) and puts
// each part b in at ra_idx.
struct SymOperators {
  static octave_value binary(octave_value::binary_op op, const octave_value &a,
                             const octave_value &b) {
    return sym::binary(operatorText(op), a, b);
  }
  static octave_value unary(octave_value::unary_op op, const octave_value &v) {
    return sym::unary(operatorText(op), v);
  }
  static octave_value concatenate(const octave_base_value &a, const octave_base_value &b,
                                  const Array<octave_idx_type> &ra_idx) {
    return answered([&] {
      SymElements elements = sym::dataOf(operand(a))->elements;
      elements.insert(sym::dataOf(operand(b))->elements, ra_idx);
      return makeSym(std::move(elements));
    });
  }
};

} // namespace

void registerSymType(octave::type_info &ti) {
  if (octave_sym::static_type_id() >= 0)
    return;
  octave_sym::register_type(ti);
  registerOperators<SymOperators>(ti, octave_sym::static_type_id());
}

} // namespace kuloct
