// The Octave value type that holds a C-struct, shown as class pyobject. Copies
// share the one C-struct, whose release runs when Octave drops the last copy.
// For a Python object (the type id pyobject_sid) each behaviour is Python's,
// through python_features.hpp; any other C-struct only shows itself.
#pragma once

#include "octave_host.hpp"

#include "kulpython.h"

#include "shown_value.hpp"

class octave_pyobject : public shown_value {
public:
  octave_pyobject() = default;
  explicit octave_pyobject(std::shared_ptr<kuloct::CStruct> payload)
      : payload_(std::move(payload)) {}
  octave_pyobject(const octave_pyobject &) = default;

  const kuloct::CStruct *payload() const { return payload_.get(); }
  // Whether the C-struct is a Python object.
  bool holdsPython() const;
  // The Python object this value holds, borrowed; throws HostError for a
  // C-struct of another type.
  PyObject *python() const;

  octave_base_value *clone() const override { return new octave_pyobject(*this); }
  octave_base_value *empty_clone() const override { return new octave_pyobject(); }

  bool is_defined() const override { return true; }
  bool is_constant() const override { return true; }
  // The object's shape (two dimensions) or length (a row), else 1 x 1.
  dim_vector dims() const override;

  octave_value subsref(const std::string &type, const std::list<octave_value_list> &idx) override;
  octave_value_list subsref(const std::string &type, const std::list<octave_value_list> &idx,
                            int nargout) override;
  octave_value subsasgn(const std::string &type, const std::list<octave_value_list> &idx,
                        const octave_value &rhs) override;

  // Octave resizes an operand of [ ] before it concatenates: a Python
  // object refuses here, so nothing is made.
  octave_value resize(const dim_vector &dv, bool fill = false) const override;

  // for v = obj: Octave's loop takes a "matrix" by the passes dims() counts,
  // asking do_index_op for each (k, or (:, k) for more than one row): the
  // items of an object with a length, the columns of one with a shape.
  bool is_matrix_type() const override { return holdsPython(); }
  octave_value do_index_op(const octave_value_list &idx, bool resize_ok = false) override;

  // Python's truth; an object whose truth Python cannot decide is an error.
  bool is_true() const override;

  octave_value as_double() const override;
  octave_value convert_to_str_internal(bool pad, bool force, char type) const override;

  // Python objects cannot be saved; a file that claims to hold one loads
  // nothing and runs no Python.
  bool save_ascii(std::ostream &os) override;
  bool load_ascii(std::istream &is) override;
  bool save_binary(std::ostream &os, bool save_as_floats) override;
  bool load_binary(std::istream &is, bool swap, octave::mach_info::float_format fmt) override;
  bool save_hdf5(octave_hdf5_id loc_id, const char *name, bool save_as_floats) override;
  bool load_hdf5(octave_hdf5_id loc_id, const char *name) override;

protected:
  std::string shown() const override { return text(); }
  const char *placeholder() const override { return "<pyobject>"; }

private:
  std::string text() const; // str(obj), or a tag for another C-struct

  std::shared_ptr<kuloct::CStruct> payload_;

  DECLARE_OV_TYPEID_FUNCTIONS_AND_DATA
};
