// The sym value's Python side: the embedded package kulsym (made on first
// use), and the conversions between Octave's values and their payloads.
// A payload is what Python sees of a sym value: its one SymPy object when it
// is 1 x 1, a kulsym.Array (elements column by column) otherwise, a
// kulsym.SymFun for a symbolic function. Every function throws HostError for
// a Python failure (a kulsym.Error shows its message alone) and runs its
// Python calls interruptible by Ctrl-C; the warnings Python queued are
// issued as Octave warnings when it returns.
#pragma once

#include "sym_value.hpp"

#include <octave/ov.h>

#include <string>
#include <utility>
#include <vector>

namespace kuloct::sym {

// Integer(0), the element a grown array is filled with.
SymElement zero();

// The payload of data, borrowed from data (made and kept on first need).
PyObject *payload(const SymData &data);
// A sym value of a payload; takes newReference over (null: the pending
// Python error is thrown).
octave_value fromPayload(PyObject *newReference);
// The elements of any value a sym operation takes: a sym's own, a number's
// exact value (a double by the 'r' rule), a logical's true and false; an
// error naming the class otherwise.
std::shared_ptr<const SymData> dataOf(const octave_value &v);

// Octave's operator op (kulsym's spelling: + - .* ./ .\ .^ * / \ ^ == ~= < <=
// > >= & | for binary, - + ! ' .' for unary) on values, one a sym at least.
octave_value binary(const char *op, const octave_value &a, const octave_value &b);
octave_value unary(const char *op, const octave_value &a);

// name(args...) from kulsym's function table, with nargout outputs (at
// least one value when nargout is 0).
octave_value_list call(const std::string &name, const octave_value_list &args, int nargout);

// sym(doubles, flag) for a flag 'r', 'd', 'e' or 'f'.
octave_value fromDoubles(const octave_value &doubles, char flag);

// The SymPy object of a sym value, as a Python call gets it: an
// ImmutableMatrix for an array, a symbolic function's formula. A new
// reference.
PyObject *sympyObject(const SymData &data);

// The truth of if and while (decided literally; an error when it cannot be).
bool truth(const SymData &data);
// The value as an index: its integers (doubles) or its conditions decided (a
// logical mask); an error naming an element that is neither.
octave_value subscript(const SymData &data);
// char(s): the value in Octave's syntax.
std::string text(const SymData &data);
// The text eval runs: char(s), or an error naming a variable or function name in it
// that is not an Octave name (its text would be other code).
std::string evalText(const SymData &data);
// What a display shows after "name =" (lines of an array), and the name a
// display gives a value (f(x) for a symbolic function).
std::string shown(const SymData &data);
std::string nameTag(const SymData &data, const std::string &name);
// The value as a text kulsym rebuilds without running code, and back.
std::string saveText(const SymData &data);
octave_value loadText(const std::string &text);

} // namespace kuloct::sym
