// The host's value interface over Octave's values. A double or character
// matrix reaches the plug-in row by row, as the host's storage order is; a
// row, a column or a scalar is the same in both orders and is lent directly.
#include "octave_host.hpp"

namespace {

// A full (not sparse) double array, ranges included; logical, integer,
// single, cell, struct and sparse values are no double arrays.
bool isFullDouble(const HostArray *v) { return v->value.is_double_type() && !v->value.issparse(); }

bool needsRowOrder(const octave_value &v) { return v.rows() > 1 && v.columns() > 1; }

// The host's values have two dimensions: an array of more than two is
// refused where the plug-in asks for its size or elements, never flattened.
const octave_value &matrixOf(const HostArray *v) {
  if (v->value.ndims() > 2)
    throw kuloct::HostError("a " + v->value.dims().str() +
                            " array has more than two dimensions, and the plug-in takes "
                            "matrices: reshape it first, as reshape(X, size(X, 1), [])");
  return v->value;
}

// The elements of v row by row: the column-major elements themselves for a
// row, a column or a scalar, else a copy made on the first request and kept
// with v.
template <typename Element, typename Buffer>
const Element *rowOrder(const HostArray *v, const Element *columnMajor, Buffer &copy) {
  if (!needsRowOrder(v->value))
    return columnMajor;
  if (!v->rowOrderReady) {
    const auto rows = static_cast<size_t>(v->value.rows());
    const auto cols = static_cast<size_t>(v->value.numel()) / rows;
    copy.resize(rows * cols);
    for (size_t j = 0; j < cols; ++j)
      for (size_t i = 0; i < rows; ++i)
        copy[i * cols + j] = columnMajor[j * rows + i];
    v->rowOrderReady = true;
  }
  return copy.data();
}

} // namespace

extern "C" {

bool klIsRealDouble(const HostArray *v) { return isFullDouble(v) && !v->value.iscomplex(); }
bool klIsDouble(const HostArray *v) { return isFullDouble(v); }
bool klIsChar(const HostArray *v) { return v->value.is_string(); }
// Octave has no string arrays.
bool klIsString(const HostArray * /*v*/) { return false; }

size_t klGetNumberOfElements(const HostArray *v) {
  return kuloct::cstructOf(v->value) != nullptr ? 1 : static_cast<size_t>(matrixOf(v).numel());
}
size_t klGetM(const HostArray *v) {
  return kuloct::cstructOf(v->value) != nullptr ? 1 : static_cast<size_t>(matrixOf(v).rows());
}
size_t klGetN(const HostArray *v) {
  return kuloct::cstructOf(v->value) != nullptr ? 1 : static_cast<size_t>(matrixOf(v).columns());
}

// The real parts; a complex array's are a copy. The array is held with v, so
// the pointer stays valid for the whole command.
const double *klGetDoublesRO(const HostArray *v) {
  if (!isFullDouble(v))
    return nullptr;
  matrixOf(v);
  if (v->value.is_real_scalar()) {
    v->scalar = v->value.double_value();
    return &v->scalar;
  }
  if (v->doubles.isempty() && v->value.numel() > 0)
    v->doubles = v->value.iscomplex() ? NDArray(real(v->value.complex_array_value()))
                                      : v->value.array_value();
  return rowOrder(v, v->doubles.data(), v->rowOrderDoubles);
}

// Octave's characters are bytes, so UTF-8 text goes over unchanged.
const char *klGetCharsRO(const HostArray *v) {
  if (!klIsChar(v))
    return nullptr;
  matrixOf(v);
  if (v->chars.isempty() && v->value.numel() > 0)
    v->chars = v->value.char_array_value();
  return rowOrder(v, v->chars.data(), v->rowOrderChars);
}

const char *klGetString(const HostArray * /*v*/, size_t /*index*/) { return nullptr; }

// The C-struct owns p from the first line: should the value not be made (no
// command running, no memory), p is released before the error passes on.
HostArray *klCreateCStruct(int32_t typeId, void *p) {
  std::shared_ptr<kuloct::CStruct> payload;
  try {
    payload = std::make_shared<kuloct::CStruct>(typeId, p);
  } catch (...) {
    kuloct::releasePointer(typeId, p);
    throw;
  }
  kuloct::CommandFrame &frame = kuloct::currentFrame();
  auto v = std::make_unique<HostArray>();
  v->value = kuloct::makeCStructValue(std::move(payload));
  frame.track(v.get());
  return v.release();
}

void *klGetCStruct(int32_t typeId, const HostArray *v) {
  const kuloct::CStruct *payload = kuloct::cstructOf(v->value);
  return payload != nullptr && payload->typeId() == typeId ? payload->pointer() : nullptr;
}

} // extern "C"
