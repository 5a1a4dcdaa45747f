// One double to a SymPy number: the constants, then an exact Integer or
// Rational where a short continued fraction reproduces the value, else a
// Float of the value itself.
#include "kulsympy.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double pi = std::bit_cast<double>(uint64_t{0x400921FB54442D18});
constexpr double e = std::bit_cast<double>(uint64_t{0x4005BF0A8B145769});
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double tolerance = 1e-15;

// -oo, as oo.__neg__(). New reference, or null with the error pending.
PyObject *negativeInfinity() {
  PyObject *oo = pyobject_get_attr_string(sympyContext.module, "oo");
  if (oo == nullptr)
    return nullptr;
  PyObject *neg = pyobject_get_attr_string(oo, "__neg__");
  PyObject *result = neg ? pyobject_vectorcall_pack(neg, nullptr, 0, nullptr) : nullptr;
  py_dec_ref(oo);
  py_dec_ref(neg);
  return result;
}

// Rational(p, q), through a tuple that takes over both integers. New
// reference, or null with the error pending.
PyObject *rationalOf(int64_t p, int64_t q) {
  PyObject *numerator = pylong_from_long(p);
  if (numerator == nullptr)
    return nullptr;
  PyObject *denominator = pylong_from_long(q);
  PyObject *pair = denominator ? pytuple_new(2) : nullptr;
  if (pair == nullptr) {
    py_dec_ref(numerator);
    py_dec_ref(denominator);
    return nullptr;
  }
  pytuple_set_item(pair, 0, numerator);
  pytuple_set_item(pair, 1, denominator);
  PyObject *result = pyobject_call(sympyContext.Rational, pair, nullptr);
  py_dec_ref(pair);
  return result;
}

} // namespace

PyObject *numberToSympy(double x) {
  if (x == pi)
    return pyobject_get_attr_string(sympyContext.module, "pi");
  if (x == e)
    return pyobject_get_attr_string(sympyContext.module, "E");
  if (x == infinity)
    return pyobject_get_attr_string(sympyContext.module, "oo");
  if (x == -infinity)
    return negativeInfinity();

  const RationalApprox fraction = approximateRational(x);
  const double d =
      x - static_cast<double>(fraction.numerator) / static_cast<double>(fraction.denominator);
  if (std::fabs(d) < tolerance) {
    if (fraction.denominator == 1)
      return callTakingArgument(sympyContext.Integer, pylong_from_long(fraction.numerator));
    return rationalOf(fraction.numerator, fraction.denominator);
  }
  return callTakingArgument(sympyContext.Float, pyfloat_from_double(x));
}
