// What the adapter's value types (pyobject, sym) share in Octave's type
// table: the spelling of Octave's operators in the hosts' Python rules, and
// registering a type's operators against every type Octave knows.
#pragma once

#include "octave_host.hpp"

#include <octave/ov-typeinfo.h>
#include <octave/ov.h>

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

// An operand as a value of its own, sharing the operand's representation.
inline octave_value operand(const octave_base_value &v) {
  return octave_value(const_cast<octave_base_value *>(&v), true);
}

template <typename Answer, octave_value::binary_op op>
octave_value answerBinary(const octave_base_value &a, const octave_base_value &b) {
  return answered([&] { return Answer::binary(op, operand(a), operand(b)); });
}

template <typename Answer, octave_value::unary_op op>
octave_value answerUnary(const octave_base_value &v) {
  return answered([&] { return Answer::unary(op, operand(v)); });
}

template <typename Answer, octave_value::binary_op... ops>
void registerBinaries(octave::type_info &ti, int left, int right) {
  (ti.register_binary_op(ops, left, right, answerBinary<Answer, ops>), ...);
  if constexpr (requires { &Answer::concatenate; })
    ti.register_cat_op(left, right, Answer::concatenate);
}

template <typename Answer, octave_value::unary_op... ops>
void registerUnaries(octave::type_info &ti, int type) {
  (ti.register_unary_op(ops, type, answerUnary<Answer, ops>), ...);
}

// A value type's operators in the type table: Answer::binary(op, a, b) for
// every binary operator with every type on either side,
// Answer::concatenate(a, b, at) for [a, b] (the type_info's cat function;
// a type that is an object has none: Octave joins objects by their methods),
// Answer::unary(op, v) for the unary ones; each answered() once more.
template <typename Answer> void registerOperators(octave::type_info &ti, int self) {
  using ov = octave_value;
  registerWithEveryType(ti, self, [](octave::type_info &t, int left, int right) {
    registerBinaries<Answer, ov::op_add, ov::op_sub, ov::op_mul, ov::op_div, ov::op_pow,
                     ov::op_ldiv, ov::op_lt, ov::op_le, ov::op_eq, ov::op_ge, ov::op_gt, ov::op_ne,
                     ov::op_el_mul, ov::op_el_div, ov::op_el_pow, ov::op_el_ldiv, ov::op_el_and,
                     ov::op_el_or>(t, left, right);
  });
  registerUnaries<Answer, ov::op_not, ov::op_uplus, ov::op_uminus, ov::op_transpose,
                  ov::op_hermitian>(ti, self);
}

} // namespace kuloct
