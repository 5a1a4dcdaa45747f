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

#include <octave/ov-str-mat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

// HDF5's, resolved from the HDF5 library Octave loads.
extern "C" __attribute__((weak)) ssize_t H5Iget_name(int64_t id, char *name, size_t size);

// Octave's array template, for elements of ours. The sorting members need an
// order the elements lack: they are not made.
NO_INSTANTIATE_ARRAY_SORT(SymElement);
INSTANTIATE_ARRAY(SymElement, );

std::uint64_t SymData::assumptionChanges = 0;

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
  text.reset();
  shown.reset();
}

namespace {

Array<octave::idx_vector> indexVectors(const octave_value_list &idx) {
  Array<octave::idx_vector> vectors(dim_vector(1, idx.length()));
  for (octave_idx_type k = 0; k < idx.length(); ++k) {
    try { // a sym index is its integers or its decided conditions (index_vector)
      vectors(k) = idx(k).index_vector();
    } catch (octave::index_exception &e) {
      e.set_pos_if_unset(static_cast<int>(idx.length()), static_cast<int>(k + 1));
      throw; // Octave names the variable: A(0): ...
    }
  }
  return vectors;
}

// Whether a sym element is a variable (a SymPy Symbol).
bool isVariable(const SymElement &e) {
  PyObject *flag = PyObject_GetAttrString(e.get(), "is_Symbol");
  if (flag == nullptr)
    PyErr_Clear();
  const bool yes = flag == Py_True;
  Py_XDECREF(flag);
  return yes;
}

// Whether every index is a symbolic variable: f(x, y) = body defines a
// symbolic function.
bool definesFunction(const octave_value_list &idx) {
  if (idx.length() == 0)
    return false;
  for (octave_idx_type k = 0; k < idx.length(); ++k)
    if (!kuloct::isSym(idx(k)) || kuloct::symOf(idx(k)).isFunction() || idx(k).numel() != 1 ||
        !isVariable(kuloct::symOf(idx(k)).data().elements(0)))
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

std::string textName(std::istream &is);
std::string binaryName(std::istream &is, bool swap);
std::string hdf5Name(octave_hdf5_id loc_id);
void nextBinaryHeader(std::istream &is, bool swap);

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
      return callFunction(data(), idx.front());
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
    SymElements picked = data().elements.index(indexVectors(idx), resize_ok,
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
    if (definesFunction(subs))
      return defineFunction(subs, rhs); // f(x) = body defines f anew, whatever f held
    const auto value = rhs.isnull() ? nullptr : kuloct::sym::dataOf(rhs);
    const Array<octave::idx_vector> at = indexVectors(subs);
    // Held by this value alone (Octave made the variable's value unique
    // before assigning, and no other value shares the data): changed in
    // place, as Octave's own arrays are, so that a loop filling an array
    // costs what each element costs. The payload no longer says what the
    // elements are and goes. Past two subscripts the result may have more
    // dimensions than a sym array has: a copy is assigned, and refused.
    data(); // the symbols of the current assumptions, before the elements change
    if (count == 1 && data_.use_count() == 1 && !isFunction() && at.numel() <= 2) {
      SymData &mine = const_cast<SymData &>(*data_); // made mutable, by symData
      if (value == nullptr)
        mine.elements.delete_elements(at);
      else
        mine.elements.assign(at, value->elements, kuloct::sym::zero());
      mine.forget();
      return octave_value(this, true);
    }
    SymElements elements = data().elements;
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
    SymElements elements = data().elements;
    elements.resize(dv, kuloct::sym::zero());
    return kuloct::makeSym(std::move(elements));
  });
}

octave_value octave_sym::reshape(const dim_vector &dv) const {
  return answered([&] { return kuloct::makeSym(data().elements.reshape(dv)); });
}

octave_value octave_sym::permute(const Array<int> &vec, bool inv) const {
  return answered([&] { return kuloct::makeSym(data().elements.permute(vec, inv)); });
}

bool octave_sym::is_true() const {
  return answered([&] { return kuloct::sym::truth(data()); });
}

octave::idx_vector octave_sym::index_vector(bool require_integers) const {
  return answered([&] { return kuloct::sym::subscript(data()); }).index_vector(require_integers);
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

std::string octave_sym::text() const { return kuloct::sym::text(data()); }

std::string octave_sym::shown() const { return kuloct::sym::shown(data()); }

std::string octave_sym::shownName(const std::string &name) const {
  return kuloct::sym::nameTag(data(), name);
}

// The text form: "# length: N", then N bytes of kulsym's text; the binary
// form: N as 8 bytes, then the text; in an HDF5 file the text as Octave's
// own character array. A length is checked against what the file holds
// (the text is read in pieces, never allocated whole from the file's
// claim), and a value that does not rebuild is a warning naming the
// variable: the variable loads as an empty sym and the rest of the file
// loads (Octave stops reading a file at a value that fails).
bool octave_sym::save_ascii(std::ostream &os) {
  const std::string saved = answered([&] { return kuloct::sym::saveText(data()); });
  os << "# length: " << saved.size() << '\n' << saved << '\n';
  return true;
}

bool octave_sym::load_ascii(std::istream &is) {
  const std::string name = textName(is);
  octave_idx_type length = -1;
  // The next header line only, and back to it where it is not the length:
  // a damaged header must not send the search into the variables after it.
  const std::streampos header = is.tellg();
  if (!extract_keyword(is, "length", length, true) || length < 0) {
    is.clear();
    if (header != std::streampos(-1))
      is.seekg(header);
    refused(name, "a sym value without a readable length");
    return true;
  }
  return answered([&] {
    loaded(is, length, name);
    return true;
  });
}

bool octave_sym::save_binary(std::ostream &os, bool /*save_as_floats*/) {
  const std::string saved = answered([&] { return kuloct::sym::saveText(data()); });
  const auto length = static_cast<int64_t>(saved.size());
  os.write(reinterpret_cast<const char *>(&length), sizeof length);
  os.write(saved.data(), static_cast<std::streamsize>(saved.size()));
  return true;
}

bool octave_sym::load_binary(std::istream &is, bool swap, octave::mach_info::float_format /*fmt*/) {
  const std::string name = binaryName(is, swap);
  int64_t length = 0;
  if (!is.read(reinterpret_cast<char *>(&length), sizeof length)) {
    is.clear();
    is.seekg(0, std::ios::end);
    refused(name, "the file ends before the sym value's length");
    return true;
  }
  if (swap)
    length = static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(length)));
  if (length < 0) {
    nextBinaryHeader(is, swap);
    refused(name, "a sym value of impossible length");
    return true;
  }
  return answered([&] {
    if (!loaded(is, length, name))
      nextBinaryHeader(is, swap);
    return true;
  });
}

bool octave_sym::save_hdf5(octave_hdf5_id loc_id, const char *name, bool /*save_as_floats*/) {
  const std::string saved = answered([&] { return kuloct::sym::saveText(*data_); });
  octave_char_matrix_str text(saved);
  return text.save_hdf5(loc_id, name, false);
}

bool octave_sym::load_hdf5(octave_hdf5_id loc_id, const char *name) {
  const std::string variable = hdf5Name(loc_id);
  octave_char_matrix_str text;
  if (!text.load_hdf5(loc_id, name) || text.rows() > 1) {
    refused(variable, "a sym value whose text is not one row of characters");
    return true;
  }
  answered([&] {
    rebuilt(text.string_value(), variable);
    return true;
  });
  return true;
}

// Reads length bytes of text in pieces (so that a length the file does not
// hold costs no more than the file) and rebuilds the value from them. Where
// the file ends first, the stream goes back to where the text began (in a
// text file the variables after it are then found again). False for a
// value that did not rebuild.
bool octave_sym::loaded(std::istream &is, int64_t length, const std::string &name) {
  constexpr int64_t piece = 1 << 16;
  const std::streampos start = is.tellg();
  std::string saved;
  while (static_cast<int64_t>(saved.size()) < length) {
    const auto want = static_cast<std::size_t>(
        std::min<int64_t>(piece, length - static_cast<int64_t>(saved.size())));
    const std::size_t had = saved.size();
    saved.resize(had + want);
    is.read(saved.data() + had, static_cast<std::streamsize>(want));
    if (static_cast<std::size_t>(is.gcount()) != want) {
      is.clear();
      if (start != std::streampos(-1))
        is.seekg(start);
      refused(name, "the file ends inside its sym value");
      return false;
    }
  }
  return rebuilt(saved, name);
}

bool octave_sym::rebuilt(const std::string &saved, const std::string &name) {
  try {
    const octave_value v = kuloct::sym::loadText(saved);
    data_ = kuloct::symOf(v).shared();
    return true;
  } catch (const HostError &e) {
    refused(name, e.what());
    return false;
  }
}

void octave_sym::refused(const std::string &name, const std::string &why) {
  warning_with_id("kulsympy:load",
                  "load: '%s' is not a sym value this package wrote (%s): it loads as an empty sym",
                  name.c_str(), why.c_str());
  data_ = std::make_shared<SymData>();
}

namespace {

// The last 64 KiB of the file before the stream's place (none where the
// stream cannot tell its place); the place stays.
std::string bytesBefore(std::istream &is) {
  const std::streampos here = is.tellg();
  if (here == std::streampos(-1))
    return "";
  const std::streamoff back = std::min<std::streamoff>(here, 1 << 16);
  std::string before(static_cast<size_t>(back), '\0');
  is.seekg(here - back);
  is.read(before.data(), back);
  is.clear();
  is.seekg(here);
  return before;
}

// The name a text file gives the value: the "# name: NAME" header before it,
// looked for in the text just before it; for an element of a cell, the cell's
// name. "a sym value" where none is found.
std::string textName(std::istream &is) {
  const std::string before = bytesBefore(is);
  for (size_t at = before.rfind("# name: "); at != std::string::npos;
       at = at == 0 ? std::string::npos : before.rfind("# name: ", at - 1)) {
    const size_t end = before.find('\n', at);
    const std::string name =
        before.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
    if (name != "<cell-element>")
      return name;
  }
  return "a sym value";
}

// The name a binary file gives the value, read back from the header Octave
// wrote before it: the name's length (4 bytes) and the name, the help text's
// length and the help text, a global flag, 255, the type name's length and
// "sym". For an element of a cell, the cell's name (the header before the
// type name "cell").
std::string binaryName(std::istream &is, bool swap) {
  const std::string before = bytesBefore(is);
  auto int32At = [&](size_t at) {
    uint32_t n;
    std::memcpy(&n, before.data() + at, 4);
    return static_cast<int64_t>(swap ? __builtin_bswap32(n) : n);
  };
  // The name of the header whose type name ends at end, or "".
  auto nameOfHeader = [&](size_t end, const std::string &type) -> std::string {
    if (end < type.size() + 14)
      return "";
    size_t at = end - type.size() - 6; // the global flag
    for (size_t doc = 0; doc + 8 <= at && doc < 4096; ++doc) {
      if (int32At(at - doc - 4) != static_cast<int64_t>(doc))
        continue;
      const size_t nameEnd = at - doc - 4;
      for (size_t n = 1; n + 4 <= nameEnd && n < 256; ++n)
        if (int32At(nameEnd - n - 4) == static_cast<int64_t>(n))
          return before.substr(nameEnd - n, n);
    }
    return "";
  };
  std::string name = nameOfHeader(before.size(), "sym");
  if (name == "<cell-element>") {
    const std::string tag = swap ? std::string("\xff\0\0\0\x04", 5) + "cell"
                                 : std::string("\xff\x04\0\0\0", 5) + "cell";
    const size_t cell = before.rfind(tag);
    if (cell != std::string::npos) {
      const std::string outer = nameOfHeader(cell + 9, "cell");
      if (!outer.empty())
        name = outer;
    }
  }
  return name.empty() ? "a sym value" : name;
}

// After a sym value whose length is not what the binary file holds: the
// stream is put at the next header of a variable (or of a cell's element)
// found in the rest of the file, so that what follows still loads; at the
// end of the file where there is none. A header is the name's length (1 to
// 255) and the name, the help text's length and text, a flag (0 or 1), 255,
// and the type name's length (1 to 64) and lower-case name.
void nextBinaryHeader(std::istream &is, bool swap) {
  const std::streampos start = is.tellg();
  std::string rest;
  char piece[1 << 16];
  while (is.read(piece, sizeof piece) || is.gcount() > 0)
    rest.append(piece, static_cast<size_t>(is.gcount()));
  is.clear();
  auto int32At = [&](size_t at) -> int64_t {
    if (at + 4 > rest.size())
      return -1;
    uint32_t n;
    std::memcpy(&n, rest.data() + at, 4);
    return static_cast<int64_t>(swap ? __builtin_bswap32(n) : n);
  };
  auto isName = [](const std::string &name) {
    if (name == "<cell-element>")
      return true;
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
      return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
  };
  for (size_t at = 0; at + 4 < rest.size(); ++at) {
    const int64_t n = int32At(at);
    if (n < 1 || n > 255 || !isName(rest.substr(at + 4, static_cast<size_t>(n))))
      continue;
    const size_t docAt = at + 4 + static_cast<size_t>(n);
    const int64_t doc = int32At(docAt);
    if (doc < 0 || docAt + 4 + static_cast<size_t>(doc) + 6 > rest.size())
      continue;
    const size_t flag = docAt + 4 + static_cast<size_t>(doc);
    const int64_t typeLength = int32At(flag + 2);
    if (static_cast<unsigned char>(rest[flag]) > 1 ||
        static_cast<unsigned char>(rest[flag + 1]) != 255 || typeLength < 1 || typeLength > 64 ||
        flag + 6 + static_cast<size_t>(typeLength) > rest.size())
      continue;
    const std::string type = rest.substr(flag + 6, static_cast<size_t>(typeLength));
    if (std::all_of(type.begin(), type.end(),
                    [](char c) { return (c >= 'a' && c <= 'z') || c == ' ' || c == '_'; })) {
      is.seekg(start + static_cast<std::streamoff>(at));
      return;
    }
  }
  is.seekg(0, std::ios::end);
}

// The variable an HDF5 group belongs to: the first part of its path. HDF5's
// H5Iget_name is Octave's (weak: none where Octave has no HDF5).
std::string hdf5Name(octave_hdf5_id loc_id) {
  if (H5Iget_name == nullptr)
    return "a sym value";
  char path[512] = {0};
  if (H5Iget_name(loc_id, path, sizeof path) <= 1)
    return "a sym value";
  std::string name(path + 1);
  return name.substr(0, name.find('/'));
}

} // namespace

namespace kuloct {

octave_value makeSym(std::shared_ptr<const SymData> data) {
  return octave_value(new octave_sym(std::move(data)));
}

void requireTwoDimensions(const dim_vector &dv) {
  dim_vector chopped = dv;
  chopped.chop_trailing_singletons();
  if (chopped.ndims() > 2)
    throw HostError("a " + chopped.str() +
                    " array cannot be a sym value: sym arrays have two dimensions");
}

std::shared_ptr<SymData> symData(SymElements elements) {
  requireTwoDimensions(elements.dims());
  auto data = std::make_shared<SymData>();
  data->elements = std::move(elements);
  return data;
}

} // namespace kuloct
