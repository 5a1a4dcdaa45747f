// The value types' shared parts of Octave's type table (type_table.hpp).
#include "type_table.hpp"

#include <octave/ov-typeinfo.h>

namespace kuloct {

// The texts are static literals, so nothing is freed. An operator without a case gives null, which
// a caller must check before using it as a string.
const char *operatorText(octave_value::binary_op op) {
  using ov = octave_value;
  switch (op) {
  case ov::op_add:
    return "+";
  case ov::op_sub:
    return "-";
  case ov::op_mul:
    return "*";
  case ov::op_div:
    return "/";
  case ov::op_pow:
    return "^";
  case ov::op_ldiv:
    return "\\";
  case ov::op_lt:
    return "<";
  case ov::op_le:
    return "<=";
  case ov::op_eq:
    return "==";
  case ov::op_ge:
    return ">=";
  case ov::op_gt:
    return ">";
  // Spelt with ~, although the unary not below is spelt !.
  case ov::op_ne:
    return "~=";
  case ov::op_el_mul:
    return ".*";
  case ov::op_el_div:
    return "./";
  case ov::op_el_pow:
    return ".^";
  case ov::op_el_ldiv:
    return ".\\";
  case ov::op_el_and:
    return "&";
  case ov::op_el_or:
    return "|";
  default:
    return nullptr;
  }
}

const char *operatorText(octave_value::unary_op op) {
  using ov = octave_value;
  switch (op) {
  case ov::op_not:
    return "!";
  case ov::op_uplus:
    return "+";
  case ov::op_uminus:
    return "-";
  case ov::op_transpose:
    return ".'";
  case ov::op_hermitian:
    return "'";
  default:
    return nullptr;
  }
}

// With three types registered and self 2, the pairs come as (2,0), (0,2), (2,1), (1,2), then
// (2,2). The count is taken once, so types registered later are not reached by this call.
void registerWithEveryType(octave::type_info &ti, int self,
                           void (*pair)(octave::type_info &ti, int left, int right)) {
  // Type ids number the registered types from 0.
  const auto types = static_cast<int>(ti.installed_type_names().numel());
  for (int other = 0; other < types; ++other) {
    // Without the skip, both calls below would register (self, self) ahead of the final one.
    if (other == self)
      continue;
    pair(ti, self, other);
    pair(ti, other, self);
  }
  pair(ti, self, self);
}

} // namespace kuloct
