// Host values: making, reading and the C interface the plug-in reads them by.
#include "value.hpp"

namespace {

// Builds and reads host values through two interfaces: the kul functions for the host side and the
// C functions for plug-ins. The array makers check the element count against the shape before they
// move the data into a fresh HostArray. A C-struct takes its release function from a shared type
// table at the moment it is made, so its type must be registered by then. Values from
// klCreateCStruct start out as pending, while those from the kul makers are owned by the returned
// Value.
struct CStructType {
  std::string name;
  kul::ReleaseFunction release;
};

// Raised by klCreateCStruct alone: direct makeCStruct calls and copies leave it as it is.
uint64_t createdByPlugins = 0;

std::vector<CStructType> &cstructTypes() {
  static std::vector<CStructType> types;
  return types;
}

kul::Value make(kul::Kind kind, size_t rows, size_t cols) {
  kul::Value v(new HostArray);
  v->kind = kind;
  v->rows = rows;
  v->cols = cols;
  return v;
}

// A 2 x 3 shape needs exactly 6 elements, and 0 x 5 needs none.
void requireCount(size_t rows, size_t cols, size_t count) {
  if (rows * cols != count)
    throw std::invalid_argument("element count does not match rows x cols");
}

} // namespace

// A payload made under an unregistered type id has no release function, and its pointer is then
// left alone.
CStructPayload::~CStructPayload() {
  if (release != nullptr)
    release(pointer);
}

namespace kul {

void ValueDeleter::operator()(HostArray *v) const noexcept { delete v; }

Value makeDouble(size_t rows, size_t cols, std::vector<double> real) {
  requireCount(rows, cols, real.size());
  Value v = make(Kind::Double, rows, cols);
  v->real = std::move(real);
  return v;
}

Value makeComplex(size_t rows, size_t cols, std::vector<double> real, std::vector<double> imag) {
  requireCount(rows, cols, real.size());
  requireCount(rows, cols, imag.size());
  Value v = makeDouble(rows, cols, std::move(real));
  v->complex = true;
  v->imag = std::move(imag);
  return v;
}

Value makeScalar(double x) { return makeDouble(1, 1, {x}); }

// NaN becomes 1, because it compares unequal to zero.
Value makeLogical(size_t rows, size_t cols, std::vector<double> values) {
  requireCount(rows, cols, values.size());
  for (double &x : values)
    x = x != 0 ? 1.0 : 0.0;
  Value v = make(Kind::Logical, rows, cols);
  v->real = std::move(values);
  return v;
}

Value makeChars(size_t rows, size_t cols, std::string bytes) {
  requireCount(rows, cols, bytes.size());
  Value v = make(Kind::Char, rows, cols);
  v->bytes = std::move(bytes);
  return v;
}

// Columns count bytes, not characters: a UTF-8 "é" gives a 1 x 2 array.
Value makeCharRow(std::string_view text) { return makeChars(1, text.size(), std::string(text)); }

Value makeStrings(size_t rows, size_t cols, std::vector<std::string> elements) {
  requireCount(rows, cols, elements.size());
  Value v = make(Kind::String, rows, cols);
  v->strings = std::move(elements);
  return v;
}

Value makeStringScalar(std::string_view text) { return makeStrings(1, 1, {std::string(text)}); }

Value makeCStruct(int32_t typeId, void *p) {
  Value v = make(Kind::CStruct, 1, 1);
  // Built in place: a copied payload would release its pointer twice.
  v->object.reset(new CStructPayload{typeId, p, releaseFunctionOf(typeId)});
  return v;
}

// Element data is duplicated, but the payload's shared_ptr is only shared, so its pointer is
// released once, after both values have died. The copy is not pending; the returned Value owns it.
Value copy(const HostArray *v) { return Value(new HostArray(*v)); }

Value adopt(HostArray *v) {
  // Must come off the pending list first, or a later drop there would delete it a second time. A
  // value that was not pending is taken all the same.
  untrackPendingValue(v);
  return Value(v);
}

Kind kind(const HostArray *v) { return v->kind; }
bool isComplex(const HostArray *v) { return v->complex; }
size_t rows(const HostArray *v) { return v->rows; }
size_t cols(const HostArray *v) { return v->cols; }
std::span<const double> real(const HostArray *v) { return v->real; }
std::span<const double> imag(const HostArray *v) { return v->imag; }
std::string_view chars(const HostArray *v) { return v->bytes; }
const std::vector<std::string> &strings(const HostArray *v) { return v->strings; }
int32_t cstructType(const HostArray *v) { return v->object ? v->object->typeId : 0; }
void *cstructPointer(const HostArray *v) { return v->object ? v->object->pointer : nullptr; }

uint64_t cstructsCreated() { return createdByPlugins; }

int32_t registerCStructType(const char *name, ReleaseFunction release) {
  cstructTypes().push_back({name, release});
  // The size after the push is the id, so the first type gets 1 and 0 stays free to mean "no
  // C-struct" in cstructType.
  return static_cast<int32_t>(cstructTypes().size());
}

ReleaseFunction releaseFunctionOf(int32_t typeId) {
  const auto &types = cstructTypes();
  // With two types registered, ids 1 and 2 map to indexes 0 and 1, while 0, 3 and negative ids
  // give null.
  if (typeId < 1 || static_cast<size_t>(typeId) > types.size())
    return nullptr;
  return types[static_cast<size_t>(typeId) - 1].release;
}

} // namespace kul

// ---- the C interface ------------------------------------------------------

extern "C" {

// Logical arrays fail this test and klIsDouble, although their elements are stored in real too.
bool klIsRealDouble(const HostArray *v) { return v->kind == kul::Kind::Double && !v->complex; }
bool klIsDouble(const HostArray *v) { return v->kind == kul::Kind::Double; }
bool klIsChar(const HostArray *v) { return v->kind == kul::Kind::Char; }
bool klIsString(const HostArray *v) { return v->kind == kul::Kind::String; }

size_t klGetNumberOfElements(const HostArray *v) { return v->rows * v->cols; }
size_t klGetM(const HostArray *v) { return v->rows; }
size_t klGetN(const HostArray *v) { return v->cols; }

const double *klGetDoublesRO(const HostArray *v) {
  return v->kind == kul::Kind::Double ? v->real.data() : nullptr;
}

const char *klGetCharsRO(const HostArray *v) {
  return v->kind == kul::Kind::Char ? v->bytes.data() : nullptr;
}

const char *klGetString(const HostArray *v, size_t index) {
  if (v->kind != kul::Kind::String || index >= v->strings.size())
    return nullptr;
  // Points into the value's own string, so it lasts no longer than the value.
  return v->strings[index].c_str();
}

HostArray *klCreateCStruct(int32_t typeId, void *p) {
  ++createdByPlugins;
  // release() gives up the unique_ptr's ownership; from the next line the pending list keeps track
  // of the raw pointer.
  HostArray *v = kul::makeCStruct(typeId, p).release();
  kul::trackPendingValue(v);
  return v;
}

void *klGetCStruct(int32_t typeId, const HostArray *v) {
  // The kind is tested first because object is empty in other kinds and must not be dereferenced.
  if (v->kind != kul::Kind::CStruct || v->object->typeId != typeId)
    return nullptr;
  return v->object->pointer;
}

} // extern "C"
