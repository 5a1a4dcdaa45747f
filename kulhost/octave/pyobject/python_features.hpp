// The host's Python features on Octave values: values to and from Python,
// indexing, operators, truth, text and numbers. Every function throws
// HostError for a Python exception ("Type: message", cleared) or for a value
// it cannot hand over, and runs its Python calls interruptible by Ctrl-C.
#pragma once

#include "kulpython.h"
#include "octave_host.hpp"

#include <octave/Cell.h>

#include <list>

namespace kuloct {

// Any Octave value as a new Python reference: a number as int or float, a
// complex scalar as complex, a logical as bool, text as str, a double matrix
// as a list of rows, a cell as a list; an error naming the class otherwise.
PyObject *toPython(const octave_value &v);
// A new Octave value of class pyobject taking over newReference; the pending
// Python error when it is null.
octave_value wrapPython(PyObject *newReference);

// obj.name and obj(args) along an Octave index chain; the last result comes
// back wrapped (nargout of them for a tuple or list unpacked).
octave_value_list pythonIndex(PyObject *o, const std::string &type,
                              const std::list<octave_value_list> &idx, int nargout);
// obj(args) = rhs and obj.name = rhs, in place.
void pythonAssign(PyObject *o, const std::string &type, const std::list<octave_value_list> &idx,
                  const octave_value &rhs);

// a op b, one side at least a Python object; op o.
octave_value pythonBinary(octave_value::binary_op op, const octave_value &a, const octave_value &b);
octave_value pythonUnary(octave_value::unary_op op, const octave_value &o);

inline constexpr const char *concatenationRefused =
    "a Python object cannot be concatenated with [ ]: use a cell { } or a Python list";

bool pythonTruth(PyObject *o);
std::string pythonText(PyObject *o);
// float(o), complex(o), or a matrix of numbers as a double matrix.
octave_value pythonDoubles(PyObject *o);
// The object's shape or length as Octave dimensions, 1 x 1 for neither;
// never fails.
dim_vector pythonShape(PyObject *o);
// pyargs('name', value, ...): the keyword arguments of a Python call.
octave_value pythonKeywordArguments(const octave_value_list &args);
// One pass of for v = obj, as Octave's loop asks for it by obj's dims(): a
// single index k is the k-th item of an object with a length (its iteration
// order: a set or a dict's keys too), (:, k) the k-th column of one with a
// shape. An object without a length is an error naming its type.
octave_value pythonLoopItem(PyObject *o, const octave_value_list &idx);
// cell(obj): a cell row of the items of any iterable.
Cell pythonItems(PyObject *o);

} // namespace kuloct
