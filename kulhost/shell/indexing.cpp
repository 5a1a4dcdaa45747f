// Indexing of host arrays, 1-based and counting down the columns, and
// indexed assignment, which grows an array where the index reaches past it.
#include "shell.hpp"

#include <algorithm>
#include <cmath>

namespace kulsh {

namespace {

// Reads elements out of host arrays by index and builds new arrays with some elements replaced.
// select turns one index value into zero-based positions; indexValue maps them to storage offsets
// and lets gather copy the elements, while assignIndexed turns them into target cells, works out
// the new size and fills it. Positions count down the columns but storage runs row by row, so
// offset converts where the two meet. Results are new arrays, and an unusable index or an
// oversized result ends in a ShellError.
std::string subscriptName(size_t position, size_t count) {
  if (count == 1)
    return "index";
  if (position < 2)
    return position == 0 ? "row index" : "column index";
  return "dimension-" + std::to_string(position + 1) + " index";
}

// The zero-based positions an index selects, in the order it lists them.
struct Selection {
  // Repeated positions stay repeated. For a mask this is shorter than rows * cols whenever an
  // element is false.
  std::vector<size_t> at;
  size_t rows = 0, cols = 0; // the index's own shape
  bool colon = false, mask = false;
};

// What index selects in a dimension of length extent; a null index is ':'.
// Past the extent is an error unless growing. In errors which names the
// index, label the value indexed, and of is that value (for its size).
Selection select(const HostArray *index, size_t extent, bool growing, const std::string &which,
                 const std::string &label, const HostArray *of) {
  Selection s;
  if (index == nullptr) {
    s.colon = true;
    for (size_t k = 0; k < extent; ++k)
      s.at.push_back(k);
    // Giving ':' the shape of a column is what makes v(:) a column.
    s.rows = extent;
    s.cols = 1;
    return s;
  }
  // Owns the converted array that index points to from here on, so it has to live until the loops
  // below have read it.
  kul::Value converted;
  if (isPython(index))
    index = (converted = pythonToDouble(index)).get();
  if (!isNumeric(index) || kul::isComplex(index))
    throw ShellError("an index must be real numbers, logicals or ':'");
  s.rows = kul::rows(index);
  s.cols = kul::cols(index);
  const size_t count = s.rows * s.cols;
  const auto values = kul::real(index);
  if (kul::kind(index) == kul::Kind::Logical) {
    s.mask = true;
    // The mask is read down its columns: [1 0; 1 1] selects positions 0, 1 and 3.
    for (size_t k = 0; k < count; ++k)
      if (values[offset(k, s.rows, s.cols)] != 0) {
        // Only a true element past the extent is an error, so a mask longer than the dimension
        // passes when its excess is all false.
        if (k >= extent && !growing)
          throw ShellError("a logical index of " + std::to_string(count) +
                           " elements is out of range for " + label + ", of size " + shape(of));
        s.at.push_back(k);
      }
    return s;
  }
  for (size_t k = 0; k < count; ++k) {
    const double x = values[offset(k, s.rows, s.cols)];
    // Must come before the cast below: converting a NaN, a negative or a huge double to size_t is
    // undefined.
    requirePosition(x, which, " (" + label + " is " + shape(of) + ")");
    if (x > static_cast<double>(extent) && !growing)
      throw ShellError(std::string(which)
                           .append(" ")
                           .append(formatDouble(x))
                           .append(" is out of range for " + label + ", of size " + shape(of)));
    // From 1-based to zero-based. When growing, the position may lie past the extent, and the
    // caller must enlarge the array before using it.
    s.at.push_back(static_cast<size_t>(x) - 1);
  }
  return s;
}

// A new array of v's kind: rows x cols elements taken from v's storage at the
// offsets from, listed row by row.
kul::Value gather(const HostArray *v, size_t rows, size_t cols, const std::vector<size_t> &from) {
  // The offsets are not checked here, and from must hold rows * cols of them; the callers build it
  // that way from positions select has accepted.
  switch (kul::kind(v)) {
  case kul::Kind::Double:
  case kul::Kind::Logical: {
    std::vector<double> re, im;
    for (size_t k : from) {
      re.push_back(kul::real(v)[k]);
      if (kul::isComplex(v))
        im.push_back(kul::imag(v)[k]);
    }
    if (kul::kind(v) == kul::Kind::Logical)
      return kul::makeLogical(rows, cols, std::move(re));
    if (kul::isComplex(v))
      return kul::makeComplex(rows, cols, std::move(re), std::move(im));
    return kul::makeDouble(rows, cols, std::move(re));
  }
  case kul::Kind::Char: {
    std::string bytes;
    for (size_t k : from)
      bytes += kul::chars(v)[k];
    return kul::makeChars(rows, cols, std::move(bytes));
  }
  case kul::Kind::String: {
    std::vector<std::string> strings;
    strings.reserve(from.size());
    for (size_t k : from)
      strings.push_back(kul::strings(v)[k]);
    return kul::makeStrings(rows, cols, std::move(strings));
  }
  case kul::Kind::CStruct:
    break;
  }
  // from is not read for a C-struct: selecting its one element copies the whole value.
  if (rows * cols != 1)
    throw ShellError("a C-struct is a single value");
  return kul::copy(v);
}

// The trailing subscripts past the second must each be 1 (or ':').
void requireTrailingOnes(const std::vector<kul::Value> &indexes, const std::string &label,
                         const HostArray *of) {
  // Called for its errors alone, so the selection is dropped. With an extent of 1, a subscript of
  // 2 is out of range.
  for (size_t k = 2; k < indexes.size(); ++k)
    select(indexes[k].get(), 1, false, subscriptName(k, indexes.size()), label, of);
}

// An index pair selects every row with every column: the product of the two
// keeps to the bound on array sizes.
void requireSelectable(const Selection &i, const Selection &j, const std::string &label) {
  // Multiplied as doubles, since a product of two size_t counts could wrap round and slip under
  // the bound.
  if (static_cast<double>(i.at.size()) * static_cast<double>(j.at.size()) > maxElements)
    throw ShellError(label + "(i, j) selects " + std::to_string(i.at.size()) + "x" +
                     std::to_string(j.at.size()) + ", more than 1e8 elements");
}

} // namespace

void requirePosition(double x, const std::string &which, const std::string &context) {
  // Written as !(x >= 1) so that NaN, which fails every comparison, is refused too. Infinity
  // equals its own rounding and is caught by the next test.
  if (!(x >= 1) || std::nearbyint(x) != x)
    throw ShellError(which + " " + formatDouble(x) + " is not a whole number from 1 up" + context);
  // Below 2^53, about 9.007e15, a double holds each whole number exactly, so positions that pass
  // convert without rounding.
  if (x > 9e15)
    throw ShellError(which + " " + formatDouble(x) + " is too large" + context);
}

kul::Value indexValue(const HostArray *v, const std::vector<kul::Value> &indexes,
                      const std::string &label) {
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  if (indexes.empty())
    return kul::copy(v);
  std::vector<size_t> from;
  if (indexes.size() == 1) {
    const Selection s = select(indexes[0].get(), rows * cols, false, "index", label, v);
    size_t resultRows = s.rows, resultCols = s.cols;
    // A single element does not count as a vector, so indexing it with a 2x3 array of ones gives a
    // 2x3 result.
    const bool sourceVector = (rows == 1 || cols == 1) && rows * cols != 1;
    // Indexing a 1x4 row with a 3x1 column gives 1x3. A mask comes here for a matrix as well,
    // where rows is not 1 and the result is a column.
    if (s.mask || (!s.colon && sourceVector && (s.rows == 1 || s.cols == 1))) {
      // A vector indexed by a vector keeps its orientation; v(:) is a column.
      const bool row = rows == 1;
      resultRows = row ? 1 : s.at.size();
      resultCols = row ? s.at.size() : 1;
    }
    // gather wants offsets in the result's storage order, while s.at runs down the columns, so
    // both sides are converted. With a 2x3 source and the index [1 2; 3 4], k = 1 is the index
    // element 3: it belongs at result offset 2 and comes from source offset 1.
    std::vector<size_t> ordered(s.at.size());
    for (size_t k = 0; k < s.at.size(); ++k)
      ordered[offset(k, resultRows, resultCols)] = offset(s.at[k], rows, cols);
    return gather(v, resultRows, resultCols, ordered);
  }
  const Selection i = select(indexes[0].get(), rows, false, "row index", label, v);
  const Selection j = select(indexes[1].get(), cols, false, "column index", label, v);
  requireTrailingOnes(indexes, label, v);
  // Has to precede the loops, which would otherwise fill memory with one offset for each selected
  // pair.
  requireSelectable(i, j, label);
  // Rows on the outside give storage order directly, so no reordering is needed: in an array of 4
  // columns, row 1 and column 2 give offset 6.
  for (size_t a : i.at)
    for (size_t b : j.at)
      from.push_back(a * cols + b);
  return gather(v, i.at.size(), j.at.size(), from);
}

kul::Value assignIndexed(const HostArray *v, const std::vector<kul::Value> &indexes,
                         const HostArray *x, const std::string &label) {
  // Stands in for an array that does not exist yet. It is held for the whole call because v may
  // point to it.
  const kul::Value empty = kul::makeDouble(0, 0, {});
  if (v == nullptr)
    v = empty.get();
  if (!isNumeric(v))
    throw ShellError("indexed assignment needs numbers: " + label + " holds another kind");
  if (!isNumeric(x))
    throw ShellError(label + "(...) = x needs numbers for x");
  if (indexes.empty())
    throw ShellError(label + "() = x needs an index");
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  const size_t xCount = kul::rows(x) * kul::cols(x);
  // The target positions as (row, column) pairs, and the new size.
  std::vector<std::pair<size_t, size_t>> targets;
  size_t newRows = rows, newCols = cols;
  if (indexes.size() == 1) {
    const Selection s = select(indexes[0].get(), rows * cols, true, "index", label, v);
    // The number of elements the array needs to hold the furthest position named.
    size_t reach = rows * cols;
    for (size_t k : s.at)
      reach = std::max(reach, k + 1);
    if (reach > rows * cols) {
      // A matrix gives no hint which dimension a single position should extend; a vector or an
      // empty array has an obvious one.
      if (rows * cols != 0 && rows != 1 && cols != 1)
        throw ShellError(label + "(k) = x cannot grow a " + shape(v) + " matrix; use " + label +
                         "(i, j) = x");
      // A single element or an empty array grows into a row: assigning position 3 of a 0x0 array
      // makes it 1x3.
      const bool column = cols == 1 && rows > 1;
      newRows = column ? reach : 1;
      newCols = column ? 1 : reach;
    }
    // Uses the grown size. newRows cannot be 0 here when there are positions, since any position
    // in an empty array makes it grow.
    for (size_t k : s.at)
      targets.emplace_back(k % newRows, k / newRows);
  } else {
    // ':' over an empty dimension takes x's size there.
    const auto colonExtent = [&](size_t extent, size_t xExtent) {
      // With A empty at 0x0 and x of 3x1, A(:, 1) = x selects 3 rows; a single-element x selects
      // 1.
      return extent != 0 ? extent : (xCount == 1 ? 1 : xExtent);
    };
    const HostArray *first = indexes[0].get(), *second = indexes[1].get();
    const Selection i =
        select(first, first ? rows : colonExtent(rows, kul::rows(x)), true, "row index", label, v);
    const Selection j = select(second, second ? cols : colonExtent(cols, kul::cols(x)), true,
                               "column index", label, v);
    requireTrailingOnes(indexes, label, v);
    requireSelectable(i, j, label);
    for (size_t a : i.at)
      newRows = std::max(newRows, a + 1);
    for (size_t b : j.at)
      newCols = std::max(newCols, b + 1);
    // Only the number of elements has to match, not the shape: a 1x4 x assigned to rows 1:2 and
    // columns 1:2 fills the first column, then the second.
    for (size_t b : j.at) // down the columns, as x's elements are taken
      for (size_t a : i.at)
        targets.emplace_back(a, b);
  }
  // Checked before the buffers below are allocated, as a single large index can ask for a vast
  // array.
  if (static_cast<double>(newRows) * static_cast<double>(newCols) > maxElements)
    throw ShellError(label + " would grow to " + std::to_string(newRows) + "x" +
                     std::to_string(newCols) + ", more than 1e8 elements");
  // An x of one element is spread over all targets. An empty x is accepted only when the index
  // selects nothing.
  if (xCount != 1 && xCount != targets.size())
    throw ShellError(label + "(...) = x: the index selects " + std::to_string(targets.size()) +
                     " elements but x has " + std::to_string(xCount));
  const bool complex = kul::isComplex(v) || kul::isComplex(x);
  // Zeros fill the gap that growth leaves: [7 8] with 1 assigned to position 5 becomes [7 8 0 0
  // 1].
  std::vector<double> re(newRows * newCols, 0.0), im(complex ? newRows * newCols : 0, 0.0);
  for (size_t a = 0; a < rows; ++a)
    for (size_t b = 0; b < cols; ++b) {
      // A wider array shifts the storage offsets, so elements are placed anew: going from 2x2 to
      // 2x3, row 1, column 0 moves from offset 2 to 3.
      re[a * newCols + b] = kul::real(v)[a * cols + b];
      if (kul::isComplex(v))
        im[a * newCols + b] = kul::imag(v)[a * cols + b];
    }
  // Targets are written in order, so where the index repeats a position the last value stays.
  for (size_t k = 0; k < targets.size(); ++k) {
    const size_t from = xCount == 1 ? 0 : offset(k, kul::rows(x), kul::cols(x));
    const size_t to = targets[k].first * newCols + targets[k].second;
    re[to] = kul::real(x)[from];
    // A real x stored into a complex array must also clear the old imaginary part.
    if (complex)
      im[to] = kul::isComplex(x) ? kul::imag(x)[from] : 0.0;
  }
  if (complex)
    return kul::makeComplex(newRows, newCols, std::move(re), std::move(im));
  // The result stays logical only when nothing but logicals went into it; storing a logical into a
  // double array leaves it double.
  const bool logical = kul::kind(x) == kul::Kind::Logical &&
                       (kul::kind(v) == kul::Kind::Logical || rows * cols == 0);
  if (logical)
    return kul::makeLogical(newRows, newCols, std::move(re));
  return kul::makeDouble(newRows, newCols, std::move(re));
}

// j is zero-based and must be below the number of columns, as it is not checked here. A C-struct
// ignores it and is copied whole.
kul::Value column(const HostArray *v, size_t j) {
  if (kul::kind(v) == kul::Kind::CStruct)
    return kul::copy(v);
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  std::vector<size_t> from;
  for (size_t i = 0; i < rows; ++i)
    from.push_back(i * cols + j);
  return gather(v, rows, 1, from);
}

} // namespace kulsh
