// Host arrays: arithmetic, comparisons, transposes, ranges, joining in [ ],
// and the shell's display of every value.
#include "shell.hpp"

#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>

namespace kulsh {

namespace {

using Complex = std::complex<double>;

// Logical arrays pass, but text does not: 'a' + 1 ends here, although comparison accepts 'a' == 97
// by turning the text into codes first.
void requireNumbers(const HostArray *v) {
  if (!isNumeric(v))
    throw ShellError("arithmetic needs numbers");
}

// An array of one element answers every k with that element, which is how a scalar stretches over
// the other operand. For any other array k must be below its size. A real array gets a zero
// imaginary part.
Complex element(const HostArray *v, size_t k) {
  const size_t at = kul::real(v).size() == 1 ? 0 : k;
  return {kul::real(v)[at], kul::isComplex(v) ? kul::imag(v)[at] : 0.0};
}

// Instantiated for double and for Complex, so one switch serves both paths of arithmetic. Any
// operator other than the first four is taken as a power.
template <typename Number> Number operation(char op, Number x, Number y) {
  switch (op) {
  case '+':
    return x + y;
  case '-':
    return x - y;
  case '*':
    return x * y;
  case '/':
    return x / y;
  default:
    return std::pow(x, y);
  }
}

// Only an imaginary part of +0 is dropped. A -0 is kept visible, so 1 with imaginary part -0 reads
// "1-0i".
std::string formatComplex(double re, double im) {
  if (im == 0 && !std::signbit(im))
    return formatDouble(re);
  // The magnitude is formatted without its sign because the sign is written between the two parts.
  // A NaN gets "+" whatever its sign bit.
  const std::string imag = formatDouble(std::fabs(im));
  return formatDouble(re) + (std::signbit(im) && !std::isnan(im) ? "-" : "+") + imag + "i";
}

// Lines of a matrix, columns right-aligned, two blanks before each.
std::string matrixLines(size_t rows, size_t cols, const std::vector<std::string> &cells) {
  // Cells come row by row, so k % cols is the column of cell k. The cells 1, 10, 200, 3 in two
  // columns give widths 3 and 2, and the lines "    1  10" and "  200   3".
  std::vector<size_t> widths(cols, 0);
  for (size_t k = 0; k < cells.size(); ++k)
    widths[k % cols] = std::max(widths[k % cols], cells[k].size());
  std::string text;
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) {
      const std::string &cell = cells[i * cols + j];
      // The width is at least the size of each cell in its column, so this unsigned subtraction
      // cannot wrap.
      text.append(2 + widths[j] - cell.size(), ' ').append(cell);
    }
    text += '\n';
  }
  return text;
}

// The size both operands of an element-wise operation share (a scalar
// stretches to the other's size).
const HostArray *commonShape(const HostArray *a, const HostArray *b) {
  // Equal counts are not enough: 1x3 with 3x1 is an error. A scalar with an empty array takes the
  // empty shape, so the result is empty too.
  const size_t na = kul::real(a).size(), nb = kul::real(b).size();
  if (na != 1 && nb != 1 && (kul::rows(a) != kul::rows(b) || kul::cols(a) != kul::cols(b)))
    throw ShellError("sizes do not match: " + shape(a) + " and " + shape(b));
  return na == 1 ? b : a;
}

// Equality and the logical operators look at both parts of a complex number, the orderings at the
// real part alone. NaN is unequal to everything, itself included, and counts as true for & and |.
bool compare(const std::string &op, Complex x, Complex y) {
  if (op == "==")
    return x == y;
  if (op == "~=")
    return x != y;
  if (op == "<")
    return x.real() < y.real();
  if (op == "<=")
    return x.real() <= y.real();
  if (op == ">")
    return x.real() > y.real();
  if (op == ">=")
    return x.real() >= y.real();
  if (op == "&")
    return x != 0.0 && y != 0.0;
  return x != 0.0 || y != 0.0; // |
}

// A character array as its codes, so that text compares as numbers do.
kul::Value codes(const HostArray *v) {
  std::vector<double> out;
  // The cast keeps bytes above 127 positive (128 to 255) where char is signed; otherwise they
  // would sort below the ASCII characters.
  for (const char c : kul::chars(v))
    out.push_back(static_cast<unsigned char>(c));
  return kul::makeDouble(kul::rows(v), kul::cols(v), std::move(out));
}

} // namespace

// Complex arrays are of kind Double as well, so callers that need real values must also ask
// isComplex.
bool isNumeric(const HostArray *v) {
  return kul::kind(v) == kul::Kind::Double || kul::kind(v) == kul::Kind::Logical;
}

std::string shape(const HostArray *v) {
  return std::to_string(kul::rows(v)) + "x" + std::to_string(kul::cols(v));
}

std::string formatDouble(double x) {
  if (std::isnan(x))
    return "NaN";
  if (std::isinf(x))
    return x < 0 ? "-Inf" : "Inf";
  // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so 32
  // are enough. to_chars writes no terminating null, hence the string is built from both ends.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr; // shortest round trip
  return {digits, end};
}

kul::Value arithmetic(const std::string &name, const HostArray *a, const HostArray *b) {
  if (isPython(a) || isPython(b))
    return pythonBinary(name, a, b);
  if (name == "\\") // a \ b is b / a, element by element
    std::swap(a, b);
  const char op = name == "\\" ? '/' : name.back(); // .* is *, ./ is /, .^ is ^
  requireNumbers(a);
  requireNumbers(b);
  const HostArray *shaped = commonShape(a, b);
  const size_t count = kul::real(shaped).size();
  // Decided once for the whole result: a single element that needs it sends all of them through
  // complex arithmetic. With real doubles (-8)^0.5 would be NaN. The scan is skipped when an
  // operand is already complex or the operator is not a power.
  const bool complex =
      kul::isComplex(a) || kul::isComplex(b) ||
      (op == '^' && [&] { // a negative base with a fractional power leaves the reals
        // element stretches a scalar base or exponent here as it does in the main loop. A NaN
        // exponent counts as fractional, since NaN differs from itself.
        for (size_t k = 0; k < count; ++k)
          if (element(a, k).real() < 0 &&
              std::nearbyint(element(b, k).real()) != element(b, k).real())
            return true;
        return false;
      }());
  std::vector<double> real(count), imag(complex ? count : 0);
  for (size_t k = 0; k < count; ++k) {
    if (complex) {
      const Complex z = operation(op, element(a, k), element(b, k));
      real[k] = z.real();
      imag[k] = z.imag();
    } else {
      real[k] = operation(op, element(a, k).real(), element(b, k).real());
    }
  }
  if (complex)
    return kul::makeComplex(kul::rows(shaped), kul::cols(shaped), std::move(real), std::move(imag));
  return kul::makeDouble(kul::rows(shaped), kul::cols(shaped), std::move(real));
}

kul::Value comparison(const std::string &op, const HostArray *a, const HostArray *b) {
  if (isPython(a) || isPython(b))
    return pythonBinary(op, a, b);
  // These own the converted arrays that a and b may point to below, so they must live until the
  // result is built. 'abc' == 'b' compares 97, 98, 99 with 98 and gives 0 1 0, while 'abc' == 'ab'
  // fails on its sizes.
  kul::Value aCodes, bCodes; // text compares by its character codes
  if (kul::kind(a) == kul::Kind::Char)
    a = (aCodes = codes(a)).get();
  if (kul::kind(b) == kul::Kind::Char)
    b = (bCodes = codes(b)).get();
  // Only character arrays were converted, so arrays of kind String are refused here, even against
  // each other.
  if (!isNumeric(a) || !isNumeric(b))
    throw ShellError("'" + op + "' needs numbers, text or Python objects");
  const HostArray *shaped = commonShape(a, b);
  const size_t count = kul::real(shaped).size();
  std::vector<double> out(count);
  for (size_t k = 0; k < count; ++k)
    out[k] = compare(op, element(a, k), element(b, k)) ? 1.0 : 0.0;
  return kul::makeLogical(kul::rows(shaped), kul::cols(shaped), std::move(out));
}

kul::Value logicalNot(const HostArray *v) {
  if (isPython(v))
    return pythonUnary("~", v);
  requireNumbers(v);
  std::vector<double> out;
  // A complex element is zero only when both of its parts are. NaN is not equal to zero, so its
  // negation is 0.
  for (size_t k = 0; k < kul::real(v).size(); ++k)
    out.push_back(element(v, k) == 0.0 ? 1.0 : 0.0);
  return kul::makeLogical(kul::rows(v), kul::cols(v), std::move(out));
}

kul::Value transpose(const std::string &op, const HostArray *v) {
  if (isPython(v))
    return pythonUnary(op, v);
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  const size_t outRows = cols, outCols = rows;
  const bool conjugate = op == "'" && kul::isComplex(v);
  // Element (i, j) goes to (j, i); the stand-in stores row by row.
  const auto moved = [&](auto source) {
    // Starting from a copy gives the result its length for vectors and strings alike; every place
    // is then overwritten. In a 2x3 array, element (0, 2) moves from index 2 to 2 * 2 + 0 = 4.
    auto out = source;
    for (size_t i = 0; i < rows; ++i)
      for (size_t j = 0; j < cols; ++j)
        out[j * rows + i] = source[i * cols + j];
    return out;
  };
  switch (kul::kind(v)) {
  case kul::Kind::Double: {
    std::vector<double> re = moved(std::vector<double>(kul::real(v).begin(), kul::real(v).end()));
    if (!kul::isComplex(v))
      return kul::makeDouble(outRows, outCols, std::move(re));
    std::vector<double> im = moved(std::vector<double>(kul::imag(v).begin(), kul::imag(v).end()));
    // Plain negation would turn +0 into -0, which formatComplex shows as "-0i".
    if (conjugate)
      for (double &x : im)
        x = 0.0 - x; // a zero imaginary part stays +0
    return kul::makeComplex(outRows, outCols, std::move(re), std::move(im));
  }
  case kul::Kind::Logical:
    return kul::makeLogical(outRows, outCols,
                            moved(std::vector<double>(kul::real(v).begin(), kul::real(v).end())));
  case kul::Kind::Char:
    return kul::makeChars(outRows, outCols, moved(std::string(kul::chars(v))));
  case kul::Kind::String:
    return kul::makeStrings(outRows, outCols, moved(kul::strings(v)));
  case kul::Kind::CStruct:
    break;
  }
  return kul::copy(v); // a C-struct is a scalar
}

// Empty arrays are refused like larger ones, since their size is not 1 either; what names the
// tested value in the message.
bool truth(const HostArray *v, const std::string &what) {
  if (isPython(v))
    return pythonTruth(v);
  if (!isNumeric(v) || kul::real(v).size() != 1)
    throw ShellError(what + " must be a scalar number or logical, not " +
                     (isNumeric(v) ? "of size " + shape(v)
                                   : "a " + std::string(kul::kind(v) == kul::Kind::Char
                                                            ? "text"
                                                            : "value of another kind")));
  // Only a NaN real part is an error. Otherwise either part can make the value true, so 0+1i is
  // true.
  const Complex x = element(v, 0);
  if (std::isnan(x.real()))
    throw ShellError(what + " is NaN, neither true nor false");
  return x != 0.0;
}

double scalarNumber(const HostArray *v, const std::string &what) {
  // Holds the array made from a Python object, to which v then points, until its number has been
  // read. The checks below apply to that array as well.
  kul::Value converted;
  if (isPython(v))
    v = (converted = pythonToDouble(v)).get();
  if (!isNumeric(v) || kul::real(v).size() != 1 || kul::isComplex(v))
    throw ShellError(what + " needs a real scalar, not " +
                     (isNumeric(v) ? "one of size " + shape(v) : "this kind of value"));
  return kul::real(v)[0];
}

kul::Value range(double first, double step, double last) {
  // This test must come first: every comparison with NaN is false, so a NaN would slip through the
  // next two checks.
  if (std::isnan(first) || std::isnan(step) || std::isnan(last))
    throw ShellError("a range of NaN");
  // A zero step leaves here before it can become a divisor. Ranges that point away from their end
  // are empty even with an infinite bound, so 5:1:-Inf gives 1x0 and no error.
  if (step == 0 || (step > 0 && last < first) || (step < 0 && last > first))
    return kul::makeDouble(1, 0, {});
  if (std::isinf(first) || std::isinf(step) || std::isinf(last))
    throw ShellError("a range needs finite bounds");
  // As many steps as fit, allowing for the rounding of (last - first) / step.
  const double steps = (last - first) / step;
  // Measured in steps, not in units of the values. For 0:0.1:0.3 the quotient is
  // 2.9999999999999996, and a tolerance of about 2e-15 lifts it to 3, giving four elements instead
  // of three.
  const double tolerance = 3 * std::numeric_limits<double>::epsilon() *
                           std::max(std::fabs(first), std::fabs(last)) / std::fabs(step);
  // Kept as a double until the limit is checked, because converting a value too large for size_t
  // is undefined. The earlier tests leave steps at zero or more, so there is at least one element.
  const double count = std::floor(steps + tolerance) + 1;
  if (count > maxElements)
    throw ShellError("a range of " + formatDouble(count) + " elements is too long");
  const auto n = static_cast<size_t>(count);
  std::vector<double> out(n);
  // Each element is computed from first, not from its predecessor, so rounding errors do not pile
  // up along the range.
  for (size_t k = 0; k < n; ++k)
    out[k] = first + static_cast<double>(k) * step;
  // Multiplying by the step turns the tolerance back into units of the values. 1:2:6 ends at 5,
  // which is far from 6 and stays.
  if (std::fabs(out[n - 1] - last) <= tolerance * std::fabs(step))
    out[n - 1] = last; // 0:0.1:0.3 ends at 0.3 itself
  return kul::makeDouble(1, n, std::move(out));
}

kul::Value negate(const HostArray *v) {
  if (isPython(v))
    return pythonUnary("-", v);
  requireNumbers(v);
  std::vector<double> real(kul::real(v).begin(), kul::real(v).end());
  // This flips the sign bit, so 0 becomes -0 and is displayed that way. A logical array comes out
  // as double, so negating true gives -1.
  for (double &x : real)
    x = -x;
  if (!kul::isComplex(v))
    return kul::makeDouble(kul::rows(v), kul::cols(v), std::move(real));
  std::vector<double> imag(kul::imag(v).begin(), kul::imag(v).end());
  for (double &x : imag)
    x = -x;
  return kul::makeComplex(kul::rows(v), kul::cols(v), std::move(real), std::move(imag));
}

// An empty name asks for the value alone; otherwise the name heads the output, as in "x = 5".
// Single values and empty arrays stay on the head's line, matrices start below it.
std::string display(const std::string &name, const HostArray *v) {
  const std::string head = name.empty() ? "" : name + " =";
  const auto inLine = [&](const std::string &text) {
    return (head.empty() ? text : head + " " + text) + "\n";
  };
  // The lines passed in must already end in a newline, since none is added here.
  const auto onLines = [&](const std::string &lines) {
    return (head.empty() ? "" : head + "\n") + lines;
  };
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  switch (kul::kind(v)) {
  case kul::Kind::Logical:
  case kul::Kind::Double: {
    // An empty array has no cells to align, so it is shown by its size, as in "x = [](0x3)".
    if (rows * cols == 0)
      return inLine("[](" + shape(v) + ")");
    std::vector<std::string> cells;
    for (size_t k = 0; k < rows * cols; ++k)
      cells.push_back(formatComplex(kul::real(v)[k], kul::isComplex(v) ? kul::imag(v)[k] : 0.0));
    if (cells.size() == 1)
      return inLine(cells[0]);
    return onLines(matrixLines(rows, cols, cells));
  }
  case kul::Kind::Char: {
    const std::string_view bytes = kul::chars(v);
    if (name.empty()) // disp shows the text itself
      return rows == 0 ? "\n" : [&] {
        std::string lines;
        for (size_t i = 0; i < rows; ++i)
          lines += std::string(bytes.substr(i * cols, cols)) + "\n";
        return lines;
      }();
    // A text without rows has no bytes and shows as a pair of quotes. From two rows on, each row
    // is cut out of the row-by-row bytes and quoted on its own line.
    if (rows <= 1)
      return inLine("'" + std::string(bytes) + "'");
    std::string lines;
    for (size_t i = 0; i < rows; ++i)
      lines += "  '" + std::string(bytes.substr(i * cols, cols)) + "'\n";
    return onLines(lines);
  }
  case kul::Kind::String: {
    std::vector<std::string> cells;
    for (const std::string &s : kul::strings(v))
      cells.push_back("\"" + s + "\"");
    if (cells.size() == 1)
      return inLine(cells[0]);
    if (cells.empty())
      return inLine("[](" + shape(v) + ")");
    return onLines(matrixLines(rows, cols, cells));
  }
  case kul::Kind::CStruct:
    break;
  }
  // What gets here is a C-struct; one that does not wrap a Python object is shown by its type
  // number only.
  if (!isPython(v))
    return inLine("<C-struct of type " + std::to_string(kul::cstructType(v)) + ">");
  // Text of several lines starts below the head, so that its first line stays aligned with the
  // others.
  const std::string text = pythonText(pythonObject(v));
  if (text.find('\n') == std::string::npos)
    return inLine(text);
  return onLines(text + "\n");
}

namespace {

// The kind a [ ] of these elements makes: numbers (logical only when every
// element is), text, or strings; other mixtures are errors.
kul::Kind joinedKind(const std::vector<std::vector<kul::Value>> &rows) {
  // logicals starts true and is cleared by the first element of another numeric kind, so it means
  // something only together with numbers.
  bool numbers = false, logicals = true, chars = false, strings = false;
  for (const auto &row : rows)
    for (const kul::Value &v : row) {
      if (isPython(v.get()) || kul::kind(v.get()) == kul::Kind::CStruct)
        throw ShellError("[ ] holds numbers or text; use { } for a list of Python objects");
      // An empty number array does not set numbers, so ['abc' []] is still text. It does clear
      // logicals when it is a double, so [true []] becomes double. Empty text still counts as
      // text, and ['' 5] is an error.
      const bool empty = kul::rows(v.get()) * kul::cols(v.get()) == 0;
      switch (kul::kind(v.get())) {
      case kul::Kind::Char:
        chars = true;
        break;
      case kul::Kind::String:
        strings = true;
        break;
      default:
        numbers = numbers || !empty;
        logicals = logicals && kul::kind(v.get()) == kul::Kind::Logical;
      }
    }
  if ((chars || strings) && numbers)
    throw ShellError("text and numbers cannot be joined in [ ]");
  if (chars && strings)
    throw ShellError("character text and strings cannot be joined in [ ]");
  if (chars)
    return kul::Kind::Char;
  if (strings)
    return kul::Kind::String;
  // Without the test of numbers, a bare [ ] with no elements would come out logical, because
  // logicals was never cleared.
  return logicals && numbers ? kul::Kind::Logical : kul::Kind::Double;
}

} // namespace

kul::Value concatenate(std::vector<std::vector<kul::Value>> rows) {
  // Must run before the loop below, which moves the values out of rows.
  const kul::Kind kind = joinedKind(rows);
  // Each row is its elements side by side; the rows are stacked.
  size_t totalRows = 0, width = 0;
  bool complex = false;
  std::vector<std::vector<kul::Value>> kept;
  for (auto &row : rows) {
    std::vector<kul::Value> values;
    size_t rowHeight = 0, rowWidth = 0;
    for (kul::Value &v : row) {
      // Empty elements take no part in the size checks, whatever their shape, so [[] 1 2] is 1x2.
      // A rowHeight of 0 can therefore mean that nothing has been placed in this row yet.
      if (kul::rows(v.get()) * kul::cols(v.get()) == 0)
        continue;
      if (rowHeight != 0 && kul::rows(v.get()) != rowHeight)
        throw ShellError("the elements of a matrix row must have the same number of rows");
      rowHeight = kul::rows(v.get());
      rowWidth += kul::cols(v.get());
      complex = complex || kul::isComplex(v.get());
      values.push_back(std::move(v));
    }
    // A row of nothing but empty elements vanishes. Each row in kept thus has at least one value,
    // which the copying loop relies on when it reads values[0].
    if (values.empty())
      continue;
    if (width != 0 && rowWidth != width)
      throw ShellError(kind == kul::Kind::Char
                           ? "the rows of a character matrix differ in length: " +
                                 std::to_string(width) + " and " + std::to_string(rowWidth)
                           : "the rows of a matrix must have the same number of columns");
    width = rowWidth;
    totalRows += rowHeight;
    kept.push_back(std::move(values));
  }
  // The product is taken in doubles so that it cannot wrap around in size_t and pass the limit.
  if (static_cast<double>(totalRows) * static_cast<double>(width) > maxElements)
    throw ShellError("[ ] would make " + std::to_string(totalRows) + "x" + std::to_string(width) +
                     ", more than 1e8 elements");
  const size_t count = totalRows * width;
  // Only the buffer for the chosen kind gets its full length. imag starts as zeros, so real
  // elements beside complex ones need no writing: [1 2i] has real parts 1 0 and imaginary parts 0
  // 2.
  std::vector<double> real(kind == kul::Kind::Double || kind == kul::Kind::Logical ? count : 0);
  std::vector<double> imag(complex ? count : 0);
  std::string bytes(kind == kul::Kind::Char ? count : 0, ' ');
  std::vector<std::string> strings(kind == kul::Kind::String ? count : 0);
  size_t top = 0;
  for (const auto &values : kept) {
    size_t left = 0;
    for (const kul::Value &v : values) {
      const size_t r = kul::rows(v.get()), c = kul::cols(v.get());
      for (size_t i = 0; i < r; ++i)
        for (size_t j = 0; j < c; ++j) {
          // top and left are the corner of the current block in the result. With a 2x1 block
          // beside a 2x2 one, width is 3, and element (1, 0) of the second goes from index 2 to (0
          // + 1) * 3 + 1 + 0 = 4.
          const size_t to = (top + i) * width + left + j, from = i * c + j;
          if (kind == kul::Kind::Char)
            bytes[to] = kul::chars(v.get())[from];
          else if (kind == kul::Kind::String)
            strings[to] = kul::strings(v.get())[from];
          else
            real[to] = kul::real(v.get())[from];
          if (complex && kul::isComplex(v.get()))
            imag[to] = kul::imag(v.get())[from];
        }
      left += c;
    }
    // All values of a kept row have the same height, so the first one speaks for the row.
    top += kul::rows(values[0].get());
  }
  // If every element was empty, both sizes are 0 and the result is a 0x0 array of the chosen kind.
  switch (kind) {
  case kul::Kind::Char:
    return kul::makeChars(totalRows, width, std::move(bytes));
  case kul::Kind::String:
    return kul::makeStrings(totalRows, width, std::move(strings));
  case kul::Kind::Logical:
    return kul::makeLogical(totalRows, width, std::move(real));
  default:
    if (complex)
      return kul::makeComplex(totalRows, width, std::move(real), std::move(imag));
    return kul::makeDouble(totalRows, width, std::move(real));
  }
}

} // namespace kulsh
