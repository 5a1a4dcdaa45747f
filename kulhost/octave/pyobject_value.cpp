// The pyobject value type: each behaviour is one virtual function, answered
// by Python for a Python object. A failure becomes the Octave error
// kulsympy:error with the exact message.
#include "pyobject_value.hpp"

#include "python_features.hpp"

#include <octave/interpreter.h>
#include <octave/pr-output.h>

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

// Text of more than one line shows as a block under the name.
bool octave_pyobject::print_as_scalar() const {
  return answered([&] { return text().find('\n') == std::string::npos; });
}

void octave_pyobject::print(std::ostream &os, bool pr_as_read_syntax) {
  print_raw(os, pr_as_read_syntax);
  newline(os);
}

void octave_pyobject::print_raw(std::ostream &os, bool /*pr_as_read_syntax*/) const {
  printText(os, answered([&] { return text(); }));
}

// A block: each line indented as the surrounding display is.
void octave_pyobject::printText(std::ostream &os, const std::string &shown) const {
  for (size_t start = 0; start <= shown.size();) {
    size_t end = shown.find('\n', start);
    if (end == std::string::npos)
      end = shown.size();
    indent(os);
    os.write(shown.data() + start, static_cast<std::streamsize>(end - start));
    if (end < shown.size())
      newline(os);
    start = end + 1;
  }
}

bool octave_pyobject::print_name_tag(std::ostream &os, const std::string &name) const {
  return printNameTag(os, name, print_as_scalar());
}

bool octave_pyobject::printNameTag(std::ostream &os, const std::string &name, bool scalar) const {
  indent(os);
  if (scalar) {
    os << name << " = ";
    return false;
  }
  os << name << " =";
  newline(os);
  newline(os);
  return true;
}

// As Octave's own, with the text asked of Python once, not for the tag and
// again for the value.
void octave_pyobject::print_with_name(std::ostream &os, const std::string &name,
                                      bool print_padding) {
  const std::string shown = answered([&] { return text(); });
  const bool padAfter = printNameTag(os, name, shown.find('\n') == std::string::npos);
  printText(os, shown);
  newline(os);
  if (print_padding && padAfter && !Vcompact_format)
    newline(os);
}

void octave_pyobject::short_disp(std::ostream &os) const {
  try {
    const std::string shown = text();
    os << shown.substr(0, shown.find('\n'));
  } catch (const kuloct::HostError &) {
    os << "<pyobject>";
  }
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

const void *octave_pyobject::mex_get_data() const {
  mexData_.assign(static_cast<size_t>(std::max<octave_idx_type>(numel(), 1)), 0.0);
  return mexData_.data();
}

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
