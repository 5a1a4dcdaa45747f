// The pyobject value type: each behaviour is one virtual function, answered
// by Python for a Python object. A failure becomes the Octave error
// kulsympy:error with the exact message.
#include "pyobject_value.hpp"

#include "python_features.hpp"

#include <octave/interpreter.h>

DEFINE_OV_TYPEID_FUNCTIONS_AND_DATA(octave_pyobject, "pyobject", "pyobject");

using kuloct::answered;

namespace {

// The name of the variable of the current workspace that holds value, or a
// description when none does (the value sits in a cell or a struct).
std::string variableHolding(const octave_base_value *value) {
  octave::interpreter &interp = *octave::interpreter::the_interpreter();
  for (const std::string &name : interp.variable_names())
    if (interp.varval(name).internal_rep() == value)
      return "'" + name + "'";
  return "a value";
}

[[noreturn]] void refuseSave(const octave_base_value *value) {
  kuloct::raiseHostError("cannot save " + variableHolding(value) +
                         ": Python objects cannot be saved");
}

[[noreturn]] void refuseLoad() {
  kuloct::raiseHostError("cannot load a Python object: Python objects cannot be saved");
}

} // namespace

bool octave_pyobject::holdsPython() const {
  return payload_ != nullptr && pyobject_sid != 0 && payload_->typeId() == pyobject_sid;
}

PyObject *octave_pyobject::python() const {
  if (!holdsPython())
    throw kuloct::HostError("this value holds no Python object");
  return static_cast<PyObject *>(payload_->pointer());
}

dim_vector octave_pyobject::dims() const {
  return holdsPython() ? kuloct::pythonShape(python()) : dim_vector(1, 1);
}

octave_value octave_pyobject::subsref(const std::string &type,
                                      const std::list<octave_value_list> &idx) {
  return answered([&] {
    const octave_value_list results = kuloct::pythonIndex(python(), type, idx, 1);
    return results.length() > 0 ? results(0) : octave_value();
  });
}

octave_value_list octave_pyobject::subsref(const std::string &type,
                                           const std::list<octave_value_list> &idx, int nargout) {
  return answered([&] { return kuloct::pythonIndex(python(), type, idx, nargout); });
}

// Python changes the object itself, so every copy sees the new item.
octave_value octave_pyobject::subsasgn(const std::string &type,
                                       const std::list<octave_value_list> &idx,
                                       const octave_value &rhs) {
  return answered([&] {
    kuloct::pythonAssign(python(), type, idx, rhs);
    return octave_value(this, true); // the result shares this representation
  });
}

octave_value octave_pyobject::do_index_op(const octave_value_list &idx, bool /*resize_ok*/) {
  return answered([&] { return kuloct::pythonLoopItem(python(), idx); });
}

octave_value octave_pyobject::resize(const dim_vector & /*dv*/, bool /*fill*/) const {
  kuloct::raiseHostError(kuloct::concatenationRefused);
}

bool octave_pyobject::is_true() const {
  return answered([&] { return kuloct::pythonTruth(python()); });
}

octave_value octave_pyobject::as_double() const {
  return answered([&] { return kuloct::pythonDoubles(python()); });
}

octave_value octave_pyobject::convert_to_str_internal(bool /*pad*/, bool /*force*/,
                                                      char type) const {
  return answered([&] { return octave_value(text(), type); });
}

std::string octave_pyobject::text() const {
  if (payload_ != nullptr && !holdsPython())
    return "<C-struct of type " + std::to_string(payload_->typeId()) + ">";
  return kuloct::pythonText(python());
}

bool octave_pyobject::save_ascii(std::ostream & /*os*/) { refuseSave(this); }
bool octave_pyobject::load_ascii(std::istream & /*is*/) { refuseLoad(); }
bool octave_pyobject::save_binary(std::ostream & /*os*/, bool /*save_as_floats*/) {
  refuseSave(this);
}
bool octave_pyobject::load_binary(std::istream & /*is*/, bool /*swap*/,
                                  octave::mach_info::float_format /*fmt*/) {
  refuseLoad();
}
bool octave_pyobject::save_hdf5(octave_hdf5_id /*loc_id*/, const char * /*name*/,
                                bool /*save_as_floats*/) {
  refuseSave(this);
}
bool octave_pyobject::load_hdf5(octave_hdf5_id /*loc_id*/, const char * /*name*/) { refuseLoad(); }

namespace kuloct {

octave_value makeCStructValue(std::shared_ptr<CStruct> payload) {
  return octave_value(new octave_pyobject(std::move(payload)));
}

const CStruct *cstructOf(const octave_value &v) {
  if (v.type_id() != octave_pyobject::static_type_id())
    return nullptr;
  return static_cast<const octave_pyobject &>(v.get_rep()).payload();
}

} // namespace kuloct
