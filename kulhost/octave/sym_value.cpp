// The sym value type: Octave's array operations on the elements, kulsym's
// (sym_python.hpp) for everything that looks at what they are. A failure
// becomes the Octave error kulsympy:error with the exact message.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "sym_value.hpp"

#include "sym_python.hpp"

#include <octave/Array.cc>
#include <octave/interpreter.h>
#include <octave/lo-array-errwarn.h>
#include <octave/ls-oct-text.h>
#include <octave/ov-typeinfo.h>

#include <cstdint>

// Octave's array template, for elements of ours. The sorting members need an
// order the elements lack: they are not made.
NO_INSTANTIATE_ARRAY_SORT(SymElement);
INSTANTIATE_ARRAY(SymElement, );

int octave_sym::t_id = -1;
const std::string octave_sym::t_name("sym");
const std::string octave_sym::c_name("sym");

void octave_sym::register_type() {
  register_type(octave::__get_type_info__("octave_sym::register_type"));
}

void octave_sym::register_type(octave::type_info &ti) {
  octave_value prototype(new octave_sym());
  t_id = ti.register_type(t_name, c_name, prototype);
}

using kuloct::answered;
using kuloct::HostError;

SymElement::SymElement(const SymElement &other) : object_(other.object_) { Py_XINCREF(object_); }

SymElement &SymElement::operator=(const SymElement &other) {
  Py_XINCREF(other.object_);
  Py_XDECREF(object_);
  object_ = other.object_;
  return *this;
}

// Octave drops its values before Python ends; an element outliving Python
// (a static array) is let go.
SymElement::~SymElement() {
  if (Py_IsInitialized())
    Py_XDECREF(object_);
}

SymData::~SymData() {
  if (Py_IsInitialized()) {
    Py_XDECREF(vars);
    Py_XDECREF(payload);
  }
}

void SymData::forget() {
  if (Py_IsInitialized())
    Py_CLEAR(payload);
  payload = nullptr;
}

namespace {

Array<octave::idx_vector> indexVectors(const octave_value_list &idx) {
  Array<octave::idx_vector> vectors(dim_vector(1, idx.length()));
  for (octave_idx_type k = 0; k < idx.length(); ++k) {
    if (kuloct::isSym(idx(k)))
      throw HostError("a sym value cannot be an index: use double() or isAlways() for a mask");
    try {
      vectors(k) = idx(k).index_vector();
    } catch (octave::index_exception &e) {
      e.set_pos_if_unset(static_cast<int>(idx.length()), static_cast<int>(k + 1));
      throw; // Octave names the variable: A(0): ...
    }
  }
  return vectors;
}

// Whether every index is a symbolic variable: f(x, y) = body defines a
// symbolic function.
bool definesFunction(const octave_value_list &idx) {
  if (idx.length() == 0)
    return false;
  for (octave_idx_type k = 0; k < idx.length(); ++k)
    if (!kuloct::isSym(idx(k)) || kuloct::symOf(idx(k)).isFunction() || idx(k).numel() != 1)
      return false;
  return true;
}

// A symbolic function of the variables idx with body rhs.
octave_value defineFunction(const octave_value_list &idx, const octave_value &rhs) {
  SymElements vars(dim_vector(1, idx.length()));
  for (octave_idx_type k = 0; k < idx.length(); ++k)
    vars(k) = kuloct::symOf(idx(k)).data().elements(0);
  octave_value_list args;
  args.append(rhs);
  args.append(kuloct::makeSym(std::move(vars)));
  return kuloct::sym::call("symfun", args, 1)(0);
}

// f(args): the formula with the arguments put in for the variables.
octave_value_list callFunction(const SymData &f, const octave_value_list &args) {
  const octave_idx_type count = PyTuple_GET_SIZE(f.vars);
  if (args.length() != count)
    throw HostError("a symbolic function of " + std::to_string(count) + " variables called with " +
                    std::to_string(args.length()));
  Cell vars(1, count), values(1, count);
  for (octave_idx_type k = 0; k < count; ++k) {
    PyObject *v = PyTuple_GET_ITEM(f.vars, k);
    Py_INCREF(v);
    vars(k) = kuloct::sym::fromPayload(v);
    values(k) = args(k);
  }
  octave_value_list subs;
  subs.append(kuloct::makeSym(f.elements));
  subs.append(octave_value(vars));
  subs.append(octave_value(values));
  return kuloct::sym::call("subs", subs, 1);
}

std::string nameBefore(std::istream &is);

} // namespace

octave_base_value *octave_sym::empty_clone() const { return new octave_sym(); }

octave_value octave_sym::subsref(const std::string &type, const std::list<octave_value_list> &idx) {
  const octave_value_list results = subsref(type, idx, 1);
  return results.length() > 0 ? results(0) : octave_value();
}

octave_value_list octave_sym::subsref(const std::string &type,
                                      const std::list<octave_value_list> &idx, int nargout) {
  octave_value_list result = answered([&]() -> octave_value_list {
    if (type[0] != '(')
      throw HostError(type[0] == '.' ? "a sym value has no fields"
                                     : "'{}' indexing is not defined for a sym value: use ()");
    if (isFunction())
      return callFunction(*data_, idx.front());
    return octave_value_list(do_index_op(idx.front()));
  });
  if (idx.size() > 1 && result.length() > 0)
    return result(0).next_subsref(nargout, type, idx);
  return result;
}

octave_value octave_sym::do_index_op(const octave_value_list &idx, bool resize_ok) {
  return answered([&] {
    if (idx.length() == 0)
      return octave_value(this, true);
    SymElements picked = data_->elements.index(indexVectors(idx), resize_ok,
                                               resize_ok ? kuloct::sym::zero() : SymElement());
    return kuloct::makeSym(std::move(picked));
  });
}

octave_value octave_sym::subsasgn(const std::string &type, const std::list<octave_value_list> &idx,
                                  const octave_value &rhs) {
  return answered([&] {
    if (type.size() != 1 || type[0] != '(')
      throw HostError("a sym value is assigned to by one () index: A(i, j) = v");
    const octave_value_list &subs = idx.front();
    if (isFunction() && definesFunction(subs))
      return defineFunction(subs, rhs);
    const auto value = rhs.isnull() ? nullptr : kuloct::sym::dataOf(rhs);
    const Array<octave::idx_vector> at = indexVectors(subs);
    // Held by this value alone (Octave made the variable's value unique
    // before assigning, and no other value shares the data): changed in
    // place, as Octave's own arrays are, so that a loop filling an array
    // costs what each element costs. The payload no longer says what the
    // elements are and goes.
    if (count == 1 && data_.use_count() == 1 && !isFunction()) {
      SymData &mine = const_cast<SymData &>(*data_); // made mutable, by symData
      if (value == nullptr)
        mine.elements.delete_elements(at);
      else
        mine.elements.assign(at, value->elements, kuloct::sym::zero());
      mine.forget();
      return octave_value(this, true);
    }
    SymElements elements = data_->elements;
    if (value == nullptr)
      elements.delete_elements(at);
    else
      elements.assign(at, value->elements, kuloct::sym::zero());
    return kuloct::makeSym(std::move(elements));
  });
}

octave_value octave_sym::undef_subsasgn(const std::string &type,
                                        const std::list<octave_value_list> &idx,
                                        const octave_value &rhs) {
  return answered([&] {
    if (type.size() == 1 && type[0] == '(' && definesFunction(idx.front()))
      return defineFunction(idx.front(), rhs);
    return subsasgn(type, idx, rhs);
  });
}

octave_value octave_sym::resize(const dim_vector &dv, bool /*fill*/) const {
  return answered([&] {
    SymElements elements = data_->elements;
    elements.resize(dv, kuloct::sym::zero());
    return kuloct::makeSym(std::move(elements));
  });
}

octave_value octave_sym::reshape(const dim_vector &dv) const {
  return answered([&] { return kuloct::makeSym(data_->elements.reshape(dv)); });
}

octave_value octave_sym::permute(const Array<int> &vec, bool inv) const {
  return answered([&] { return kuloct::makeSym(data_->elements.permute(vec, inv)); });
}

bool octave_sym::is_true() const {
  return answered([&] { return kuloct::sym::truth(*data_); });
}

octave_value octave_sym::as_double() const {
  return answered([&] {
    return kuloct::sym::call(
        "double", octave_value_list(octave_value(const_cast<octave_sym *>(this), true)), 1)(0);
  });
}

octave_value octave_sym::convert_to_str_internal(bool /*pad*/, bool /*force*/, char type) const {
  return answered([&] { return octave_value(text(), type); });
}

std::string octave_sym::text() const { return kuloct::sym::text(*data_); }

std::string octave_sym::shown() const { return kuloct::sym::shown(*data_); }

std::string octave_sym::shownName(const std::string &name) const {
  return kuloct::sym::nameTag(*data_, name);
}

// The text form: "# length: N", then N bytes of kulsym's text.
bool octave_sym::save_ascii(std::ostream &os) {
  const std::string saved = answered([&] { return kuloct::sym::saveText(*data_); });
  os << "# length: " << saved.size() << '\n' << saved << '\n';
  return true;
}

bool octave_sym::load_ascii(std::istream &is) {
  octave_idx_type length = 0;
  if (!extract_keyword(is, "length", length) || length < 0)
    kuloct::raiseHostError("load: a sym value without its length");
  return answered([&] {
    loaded(is, static_cast<std::size_t>(length));
    return true;
  });
}

bool octave_sym::save_binary(std::ostream &os, bool /*save_as_floats*/) {
  const std::string saved = answered([&] { return kuloct::sym::saveText(*data_); });
  const auto length = static_cast<int64_t>(saved.size());
  os.write(reinterpret_cast<const char *>(&length), sizeof length);
  os.write(saved.data(), static_cast<std::streamsize>(saved.size()));
  return true;
}

bool octave_sym::load_binary(std::istream &is, bool swap, octave::mach_info::float_format /*fmt*/) {
  int64_t length = 0;
  if (!is.read(reinterpret_cast<char *>(&length), sizeof length))
    kuloct::raiseHostError("load: a sym value without its length");
  if (swap)
    length = static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(length)));
  if (length < 0 || length > (int64_t{1} << 40))
    kuloct::raiseHostError("load: a sym value of impossible length");
  return answered([&] {
    loaded(is, static_cast<std::size_t>(length));
    return true;
  });
}

// Reads length bytes of text and rebuilds the value from them; a text that
// does not rebuild is a warning naming the variable (from the header the file
// gave it) and what was wrong.
std::string octave_sym::loaded(std::istream &is, std::size_t length) {
  const std::string name = nameBefore(is);
  std::string saved(length, '\0');
  if (length > 0 && !is.read(saved.data(), static_cast<std::streamsize>(length)))
    throw HostError("load: '" + name + "': the file ends inside its sym value");
  // A value that does not rebuild is reported, and the rest of the file
  // still loads: Octave stops reading a file at a value that fails.
  try {
    const octave_value v = kuloct::sym::loadText(saved);
    data_ = kuloct::symOf(v).shared();
  } catch (const HostError &e) {
    warning_with_id(
        "kulsympy:load",
        "load: '%s' is not a sym value this package wrote (%s): it loads as an empty sym",
        name.c_str(), e.what());
    data_ = std::make_shared<SymData>();
  }
  return saved;
}

namespace {

// The variable name of the "# name: NAME" header before the value, looked for
// in the text just before it (a text file); "a sym value" where none is.
std::string nameBefore(std::istream &is) {
  const std::streampos here = is.tellg();
  if (here == std::streampos(-1))
    return "a sym value";
  const std::streamoff back = std::min<std::streamoff>(here, 4096);
  std::string before(static_cast<size_t>(back), '\0');
  is.seekg(here - back);
  is.read(before.data(), back);
  is.clear();
  is.seekg(here);
  const size_t at = before.rfind("# name: ");
  if (at == std::string::npos)
    return "a sym value";
  const size_t end = before.find('\n', at);
  return before.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

} // namespace

namespace kuloct {

octave_value makeSym(std::shared_ptr<const SymData> data) {
  return octave_value(new octave_sym(std::move(data)));
}

std::shared_ptr<SymData> symData(SymElements elements) {
  auto data = std::make_shared<SymData>();
  data->elements = std::move(elements);
  return data;
}

} // namespace kuloct
