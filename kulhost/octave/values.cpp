// The host's value interface over Octave's arrays. A double or character
// matrix reaches the plug-in row by row, as the host's storage order is; a
// row, a column or a scalar is the same in both orders and is lent directly.
#include "octave_host.hpp"

#include <memory>
#include <string_view>

namespace {

// A full (not sparse) double array; logical, integer, single, cell, struct
// and sparse values are no double arrays.
bool isFullDouble(const HostArray *v) {
  return v->array != nullptr && mxIsDouble(v->array) && !mxIsSparse(v->array);
}

bool needsRowOrder(const mxArray *a) { return mxGetM(a) > 1 && mxGetN(a) > 1; }

// Octave's column-major elements of a rows x cols matrix, row by row.
template <typename Element, typename Out>
void transpose(const Element *columnMajor, size_t rows, size_t cols, Out &rowMajor) {
  rowMajor.resize(rows * cols);
  for (size_t j = 0; j < cols; ++j)
    for (size_t i = 0; i < rows; ++i)
      rowMajor[i * cols + j] = columnMajor[j * rows + i];
}

// The elements of v row by row: Octave's own storage for a row, a column or a
// scalar, else a copy made on the first request and kept with v.
template <typename Element, typename Buffer>
const Element *rowOrder(const HostArray *v, const Element *columnMajor, Buffer &copy) {
  if (!needsRowOrder(v->array))
    return columnMajor;
  if (!v->rowOrderReady) {
    transpose(columnMajor, mxGetM(v->array), mxGetN(v->array), copy);
    v->rowOrderReady = true;
  }
  return copy.data();
}

} // namespace

extern "C" {

bool klIsRealDouble(const HostArray *v) { return isFullDouble(v) && !mxIsComplex(v->array); }
bool klIsDouble(const HostArray *v) { return isFullDouble(v); }
bool klIsChar(const HostArray *v) { return v->array != nullptr && mxIsChar(v->array); }
// Octave has no string arrays.
bool klIsString(const HostArray * /*v*/) { return false; }

size_t klGetNumberOfElements(const HostArray *v) {
  return v->array != nullptr ? mxGetNumberOfElements(v->array) : 1;
}
size_t klGetM(const HostArray *v) { return v->array != nullptr ? mxGetM(v->array) : 1; }
// For an array of more than two dimensions, the product of all but the first.
size_t klGetN(const HostArray *v) { return v->array != nullptr ? mxGetN(v->array) : 1; }

const double *klGetDoublesRO(const HostArray *v) {
  if (!isFullDouble(v))
    return nullptr;
  return rowOrder(v, mxGetPr(v->array), v->rowOrderDoubles);
}

const char *klGetCharsRO(const HostArray *v) {
  if (!klIsChar(v))
    return nullptr;
  return rowOrder(v, mxGetChars(v->array), v->rowOrderChars); // Octave's characters are bytes
}

const char *klGetString(const HostArray * /*v*/, size_t /*index*/) { return nullptr; }

// The payload table owns p from the first line: should the value not be made
// (no command running, no memory), p is released before the error passes on.
HostArray *klCreateCStruct(int32_t typeId, void *p) {
  const uint64_t key = kuloct::addPayload(typeId, p);
  try {
    kuloct::CommandFrame &frame = kuloct::currentFrame();
    auto v = std::make_unique<HostArray>();
    v->key = key;
    frame.track(v.get());
    return v.release();
  } catch (...) {
    kuloct::releasePayload(key);
    throw;
  }
}

void *klGetCStruct(int32_t typeId, const HostArray *v) {
  const kuloct::Payload *payload = v->key != 0 ? kuloct::findPayload(v->key) : nullptr;
  return payload != nullptr && payload->typeId == typeId ? payload->pointer : nullptr;
}

} // extern "C"
