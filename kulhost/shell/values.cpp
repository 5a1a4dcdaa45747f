// Arithmetic on the host's doubles and the shell's display of every value.
#include "shell.hpp"

#include <charconv>
#include <cmath>
#include <complex>

namespace kulsh {

namespace {

using Complex = std::complex<double>;

void requireNumbers(const HostArray *v) {
  if (kul::kind(v) != kul::Kind::Double)
    throw ShellError("arithmetic needs numbers");
}

Complex element(const HostArray *v, size_t k) {
  const size_t at = kul::real(v).size() == 1 ? 0 : k;
  return {kul::real(v)[at], kul::isComplex(v) ? kul::imag(v)[at] : 0.0};
}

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

std::string shape(const HostArray *v) {
  return std::to_string(kul::rows(v)) + "x" + std::to_string(kul::cols(v));
}

std::string formatComplex(double re, double im) {
  if (im == 0 && !std::signbit(im))
    return formatDouble(re);
  const std::string imag = formatDouble(std::fabs(im));
  return formatDouble(re) + (std::signbit(im) && !std::isnan(im) ? "-" : "+") + imag + "i";
}

// Lines of a matrix, columns right-aligned, two blanks before each.
std::string matrixLines(size_t rows, size_t cols, const std::vector<std::string> &cells) {
  std::vector<size_t> widths(cols, 0);
  for (size_t k = 0; k < cells.size(); ++k)
    widths[k % cols] = std::max(widths[k % cols], cells[k].size());
  std::string text;
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) {
      const std::string &cell = cells[i * cols + j];
      text.append(2 + widths[j] - cell.size(), ' ').append(cell);
    }
    text += '\n';
  }
  return text;
}

} // namespace

std::string formatDouble(double x) {
  if (std::isnan(x))
    return "NaN";
  if (std::isinf(x))
    return x < 0 ? "-Inf" : "Inf";
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr; // shortest round trip
  return std::string(digits, end);
}

kul::Value arithmetic(char op, const HostArray *a, const HostArray *b) {
  if (isPython(a) || isPython(b))
    return pythonArithmetic(op, a, b);
  requireNumbers(a);
  requireNumbers(b);
  const size_t na = kul::real(a).size(), nb = kul::real(b).size();
  const HostArray *shaped = na == 1 ? b : a;
  if (na != 1 && nb != 1 && (kul::rows(a) != kul::rows(b) || kul::cols(a) != kul::cols(b)))
    throw ShellError("sizes do not match: " + shape(a) + " and " + shape(b));
  const size_t count = kul::real(shaped).size();
  const bool complex =
      kul::isComplex(a) || kul::isComplex(b) ||
      (op == '^' && [&] { // a negative base with a fractional power leaves the reals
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

kul::Value negate(const HostArray *v) {
  if (isPython(v))
    return pythonNegate(v);
  requireNumbers(v);
  std::vector<double> real(kul::real(v).begin(), kul::real(v).end());
  for (double &x : real)
    x = -x;
  if (!kul::isComplex(v))
    return kul::makeDouble(kul::rows(v), kul::cols(v), std::move(real));
  std::vector<double> imag(kul::imag(v).begin(), kul::imag(v).end());
  for (double &x : imag)
    x = -x;
  return kul::makeComplex(kul::rows(v), kul::cols(v), std::move(real), std::move(imag));
}

std::string display(const std::string &name, const HostArray *v) {
  const std::string head = name.empty() ? "" : name + " =";
  const auto inLine = [&](const std::string &text) {
    return (head.empty() ? text : head + " " + text) + "\n";
  };
  const auto onLines = [&](const std::string &lines) {
    return (head.empty() ? "" : head + "\n") + lines;
  };
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  switch (kul::kind(v)) {
  case kul::Kind::Double: {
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
  if (!isPython(v))
    return inLine("<C-struct of type " + std::to_string(kul::cstructType(v)) + ">");
  const std::string text = pythonText(pythonObject(v));
  if (text.find('\n') == std::string::npos)
    return inLine(text);
  return onLines(text + "\n");
}

} // namespace kulsh
