// The sym type and its operators in Octave's type table: every binary
// operator for a sym with itself and with each type Octave knows, on either
// side, answered by kulsym's operators; the unary ones for a sym; and the
// concatenation the class's methods answer, which puts elements in place as
// Octave's arrays do, a number going in as its exact value.
#include "sym_python.hpp"
#include "sym_value.hpp"
#include "type_table.hpp"

#include <octave/ov-typeinfo.h>

namespace kuloct {

namespace {

// kulsym's operators.
struct SymOperators {
  static octave_value binary(octave_value::binary_op op, const octave_value &a,
                             const octave_value &b) {
    return sym::binary(operatorText(op), a, b);
  }
  static octave_value unary(octave_value::unary_op op, const octave_value &v) {
    return sym::unary(operatorText(op), v);
  }
};

} // namespace

octave_value concatenateSyms(const octave_value_list &parts, int dim, bool brackets) {
  // Octave's rules and message: horzcat and vertcat skip a [] or an empty
  // row or column (hvcat), cat(dim, ...) skips only [] (concat).
  dim_vector size;
  for (octave_idx_type k = 0; k < parts.length(); ++k) {
    const dim_vector part = parts(k).dims();
    if (k == 0)
      size = part;
    else if (!(brackets ? size.hvcat(part, dim) : size.concat(part, dim)))
      throw HostError("cat: dimension mismatch");
  }
  requireTwoDimensions(size);
  SymElements elements(size, sym::zero());
  Array<octave_idx_type> at(dim_vector(2, 1), 0);
  for (octave_idx_type k = 0; k < parts.length(); ++k) {
    const dim_vector part = parts(k).dims();
    if (part.numel() == 0)
      continue;
    elements.insert(sym::dataOf(parts(k))->elements, at);
    if (dim < 2) // along a higher dimension there is one part at most (two-dimensional)
      at(dim) += part(dim);
  }
  return makeSym(std::move(elements));
}

void registerSymType(octave::type_info &ti) {
  if (octave_sym::static_type_id() >= 0)
    return;
  octave_sym::register_type(ti);
  registerOperators<SymOperators>(ti, octave_sym::static_type_id());
}

} // namespace kuloct
