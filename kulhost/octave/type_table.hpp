// What the adapter's value types (pyobject, sym) share in Octave's type
// table: the spelling of Octave's operators in the hosts' Python rules, and
// registering a type's operators against every type Octave knows.
#pragma once

#include <octave/ov.h>

namespace octave {
class type_info;
}

namespace kuloct {

// Octave's operator as the Python rules spell it (+ - * / ^ .* ./ .^, the
// left divisions, == ~= < <= > >= & | and - + ! ' .'); null for one they
// have no spelling of.
const char *operatorText(octave_value::binary_op op);
const char *operatorText(octave_value::unary_op op);

// pair(ti, self, other) and pair(ti, other, self) for every other type Octave
// has registered, then pair(ti, self, self): so that an operand of any type
// on either side reaches the type self's operators.
void registerWithEveryType(octave::type_info &ti, int self,
                           void (*pair)(octave::type_info &ti, int left, int right));

} // namespace kuloct
