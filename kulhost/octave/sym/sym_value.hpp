// The sym value type: an m x n array of SymPy objects (class sym), or a
// symbolic function (class symfun), whose behaviour is the Python module
// kulsym's (sym_python.hpp). The elements live here, column by column as
// Octave keeps any array, so that indexing, assignment, deletion, resizing,
// reshaping and concatenation are Octave's own array operations; Python sees
// the value as its payload (sym_python.hpp), made on first need and kept.
// Copies share the data, which changes only in place of an assignment to
// a value that holds it alone (copy on write, as Octave's own arrays).
#pragma once

#include "octave_host.hpp"

#include "kulpython.h"

#include "shown_value.hpp"
#include <octave/Array.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One owned reference to a Python object (null only before it is set).
// Octave's arrays copy and drop elements freely, so each copy holds its own
// reference; a value only ever lives on Octave's interpreter thread, which
// holds Python's lock.
class SymElement {
public:
  SymElement() = default;
  explicit SymElement(PyObject *newReference) : object_(newReference) {}
  SymElement(const SymElement &other);
  SymElement &operator=(const SymElement &other);
  ~SymElement();
  PyObject *get() const { return object_; }

private:
  PyObject *object_ = nullptr;
};

using SymElements = Array<SymElement>;

struct SymData {
  SymElements elements;                // column by column; never a null element
  PyObject *vars = nullptr;            // a symfun's arguments (a tuple, owned); null for a sym
  mutable PyObject *payload = nullptr; // owned; made on first need
  // char's text and the display's, made on first need and kept: a value's
  // text depends on its elements alone.
  mutable std::optional<std::string> text, shown;
  // The assumption changes the elements have seen: a change of assumptions
  // counts one more (assumptionChanges), and data made before it swaps its
  // symbols on its next use (kuloct::sym::retag), so that a change costs
  // what the values that are used again hold, not what the workspace holds.
  std::uint64_t epoch = assumptionChanges;
  static std::uint64_t assumptionChanges;
  SymData() = default;
  SymData(const SymData &) = delete;
  SymData &operator=(const SymData &) = delete;
  ~SymData();
  // Drops what was made from the elements (after they changed in place).
  void forget();
};

namespace kuloct::sym {
// data with the symbols of the assumption changes since it was made swapped
// in place (nothing re-evaluated), its payload dropped.
void retag(const SymData &data);
} // namespace kuloct::sym

class octave_sym : public shown_value {
public:
  octave_sym() : data_(std::make_shared<SymData>()) {}
  explicit octave_sym(std::shared_ptr<const SymData> data) : data_(std::move(data)) {}
  octave_sym(const octave_sym &) = default;

  // The data, its symbols those of the current assumptions.
  const SymData &data() const {
    if (data_->epoch != SymData::assumptionChanges)
      kuloct::sym::retag(*data_);
    return *data_;
  }
  std::shared_ptr<const SymData> shared() const {
    data();
    return data_;
  }
  bool isFunction() const { return data_->vars != nullptr; }

  octave_base_value *clone() const override { return new octave_sym(*this); }
  octave_base_value *empty_clone() const override;

  bool is_defined() const override { return true; }
  bool is_constant() const override { return true; }
  bool isobject() const override { return true; }
  // A matrix to Octave's for loop, which then takes it column by column.
  bool is_matrix_type() const override { return true; }
  dim_vector dims() const override { return data_->elements.dims(); }
  octave_idx_type numel() const override { return data_->elements.numel(); }

  octave_value subsref(const std::string &type, const std::list<octave_value_list> &idx) override;
  octave_value_list subsref(const std::string &type, const std::list<octave_value_list> &idx,
                            int nargout) override;
  octave_value do_index_op(const octave_value_list &idx, bool resize_ok = false) override;
  octave_value subsasgn(const std::string &type, const std::list<octave_value_list> &idx,
                        const octave_value &rhs) override;
  // f(x) = body where f is new (subsasgn: where f holds a sym): a symbolic function.
  octave_value undef_subsasgn(const std::string &type, const std::list<octave_value_list> &idx,
                              const octave_value &rhs) override;

  octave_value resize(const dim_vector &dv, bool fill = false) const override;
  octave_value reshape(const dim_vector &dv) const override;
  octave_value permute(const Array<int> &vec, bool inv = false) const override;

  // if, while: the condition decided literally; an error when it cannot be.
  bool is_true() const override;
  octave::idx_vector index_vector(bool require_integers = false) const override;
  octave_value as_double() const override;
  octave_value convert_to_str_internal(bool pad, bool force, char type) const override;

  // A text form rebuilt without running code from the file.
  bool save_ascii(std::ostream &os) override;
  bool load_ascii(std::istream &is) override;
  bool save_binary(std::ostream &os, bool save_as_floats) override;
  bool load_binary(std::istream &is, bool swap, octave::mach_info::float_format fmt) override;
  bool save_hdf5(octave_hdf5_id loc_id, const char *name, bool save_as_floats) override;
  bool load_hdf5(octave_hdf5_id loc_id, const char *name) override;

  // Written out rather than by DECLARE_OV_TYPEID_FUNCTIONS_AND_DATA, whose
  // class_name could not tell a symfun from a sym.
  int type_id() const override { return t_id; }
  std::string type_name() const override { return t_name; }
  std::string class_name() const override { return isFunction() ? "symfun" : c_name; }
  static int static_type_id() { return t_id; }
  static std::string static_type_name() { return t_name; }
  static std::string static_class_name() { return c_name; }
  static void register_type();
  static void register_type(octave::type_info &ti);

protected:
  std::string shown() const override;
  std::string shownName(const std::string &name) const override;
  const char *blockMargin() const override { return "  "; }
  const char *placeholder() const override { return "<sym>"; }

private:
  std::string text() const;
  bool loaded(std::istream &is, std::int64_t length, const std::string &name);
  bool rebuilt(const std::string &saved, const std::string &name);
  void refused(const std::string &name, const std::string &why);

  std::shared_ptr<const SymData> data_;

  static int t_id;
  static const std::string t_name;
  static const std::string c_name;
};

namespace kuloct {

// Whether v is a sym or symfun value.
inline bool isSym(const octave_value &v) { return v.type_id() == octave_sym::static_type_id(); }
inline const octave_sym &symOf(const octave_value &v) {
  return static_cast<const octave_sym &>(v.get_rep());
}
octave_value makeSym(std::shared_ptr<const SymData> data);
// New data of a sym value (not a symbolic function) holding elements; throws
// HostError for elements of more than two dimensions.
std::shared_ptr<SymData> symData(SymElements elements);
// Throws HostError for a size of more than two dimensions (trailing
// singletons aside): what every maker of sym values refuses.
void requireTwoDimensions(const dim_vector &dv);
inline octave_value makeSym(SymElements elements) { return makeSym(symData(std::move(elements))); }
// [parts...] along dim (0: vertcat, 1: horzcat, by the rules of brackets) or
// cat(dim + 1, parts...): what the horzcat, vertcat and cat methods of the
// sym class answer, since Octave joins brackets that hold an object by them.
octave_value concatenateSyms(const octave_value_list &parts, int dim, bool brackets);
// Registers the type and its operators, once per session.
void registerSymType(octave::type_info &ti);

} // namespace kuloct
