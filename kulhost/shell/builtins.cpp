// The shell's builtins: sizes, text, printing, timing and the workspace.
#include "shell.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iostream>

namespace kulsh {

namespace {

// The result is borrowed from args, so it may be used only as long as args still holds that value.
const HostArray *only(std::vector<kul::Value> &args, const std::string &name) {
  if (args.size() != 1)
    throw ShellError(name + " takes one argument");
  return args[0].get();
}

// The kind is tested before the size, so kul::real is asked only of numeric values. An empty
// matrix fails as well, since its size is 0 and not 1.
double scalarArgument(const HostArray *v, const std::string &name) {
  if (!isNumeric(v) || kul::real(v).size() != 1)
    throw ShellError(name + " needs a numeric scalar");
  return kul::real(v)[0];
}

// A char value may have at most one row, so an empty text passes and gives "". A string array must
// hold exactly one string. Anything else fails with what as the description of the text that was
// needed.
std::string textArgument(const HostArray *v, const std::string &name, const char *what = "a name") {
  if (kul::kind(v) == kul::Kind::Char && kul::rows(v) <= 1)
    return std::string(kul::chars(v));
  if (kul::kind(v) == kul::Kind::String && kul::strings(v).size() == 1)
    return kul::strings(v)[0];
  throw ShellError(name + " needs " + what + " as text");
}

// Chooses one path for the whole array: if a single element needs a complex result, all of them go
// through the complex function. With negativeIsComplex, sqrt of [4 -9] therefore gives 2+0i and
// 0+3i, while [4 9] stays real. The output keeps the storage order of the input, so the shape can
// be passed on unchanged.
kul::Value elementwise(const HostArray *v, const std::string &name, double (*real)(double),
                       std::complex<double> (*complex)(const std::complex<double> &),
                       bool negativeIsComplex) {
  if (!isNumeric(v))
    throw ShellError(name + " needs numbers");
  const auto re = kul::real(v);
  bool anyComplex = kul::isComplex(v);
  // NaN < 0 is false, so a NaN alone does not turn a real array complex.
  for (double x : re)
    anyComplex = anyComplex || (negativeIsComplex && x < 0);
  if (!anyComplex) {
    std::vector<double> out(re.size());
    for (size_t k = 0; k < re.size(); ++k)
      out[k] = real(re[k]);
    return kul::makeDouble(kul::rows(v), kul::cols(v), std::move(out));
  }
  std::vector<double> outRe(re.size()), outIm(re.size());
  for (size_t k = 0; k < re.size(); ++k) {
    // Real input that came here because of a negative element has no imaginary part to read, so
    // 0.0 stands in: the root of (-9, 0) is (0, 3).
    const auto z = complex({re[k], kul::isComplex(v) ? kul::imag(v)[k] : 0.0});
    outRe[k] = z.real();
    outIm[k] = z.imag();
  }
  return kul::makeComplex(kul::rows(v), kul::cols(v), std::move(outRe), std::move(outIm));
}

// floor, round, abs of real numbers.
kul::Value realElementwise(const HostArray *v, const std::string &name, double (*f)(double)) {
  if (!isNumeric(v) || kul::isComplex(v))
    throw ShellError(name + " needs real numbers");
  // Works on a copy, because v belongs to the caller and must keep its values.
  std::vector<double> out(kul::real(v).begin(), kul::real(v).end());
  for (double &x : out)
    x = f(x);
  return kul::makeDouble(kul::rows(v), kul::cols(v), std::move(out));
}

// Shared by zeros, ones, true and false. One size n gives a square n by n matrix, two give m by n,
// and a size of 0 is allowed and gives an empty matrix.
kul::Value filled(std::vector<kul::Value> &args, const std::string &name, double value) {
  if (args.empty() || args.size() > 2)
    throw ShellError(name + " takes one or two sizes");
  const double m = scalarArgument(args[0].get(), name);
  const double n = args.size() == 2 ? scalarArgument(args[1].get(), name) : m;
  // The comparison is written negated so that NaN fails here: NaN >= 0 is false. Infinity equals
  // its own rounding and passes this test, and the upper bound below then stops it.
  if (!(m >= 0 && n >= 0) || std::nearbyint(m) != m || std::nearbyint(n) != n)
    throw ShellError(name + " needs sizes that are whole numbers from 0 up");
  // Each side is bounded too, so that a 0 x 1e20 size converts safely.
  if (m > maxElements || n > maxElements || m * n > maxElements)
    throw ShellError(name + " makes at most 1e8 elements, none of its sizes above 1e8");
  // These casts are exact only because both sizes are known by now to be whole, not negative and
  // bounded. An unchecked double could lie outside the range of size_t, where the conversion is
  // undefined.
  const auto rows = static_cast<size_t>(m), cols = static_cast<size_t>(n);
  return kul::makeDouble(rows, cols, std::vector<double>(rows * cols, value));
}

// Rows and columns of v; a Python object's by its shape or len.
std::pair<size_t, size_t> sizeOf(const HostArray *v) {
  if (isPython(v))
    return pythonSize(v);
  return {kul::rows(v), kul::cols(v)};
}

// A steady clock never runs backwards when the system time is changed. Its starting point is
// arbitrary, so only the difference of two readings means anything, which is how tic and toc use
// it.
double seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- num2str, sprintf -----------------------------------------------------------

// A number as num2str shows it: whole numbers as such, others with four
// digits more than their integer part (pi is 3.1416).
std::string numberText(double x, int digits) {
  // These go first because log10 of an infinity or NaN has no int to be cast to further down.
  if (std::isnan(x) || std::isinf(x))
    return formatDouble(x);
  char text[64];
  // digits 0 means that no precision was asked for. Below 1e15 a whole number is written out in
  // full, so 100000 does not become 1e+05.
  if (digits == 0 && std::nearbyint(x) == x && std::fabs(x) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", x);
    // Minus zero equals 0 too and would print as "-0". Returning here for zero also keeps it away
    // from the log10 below.
    return x == 0 ? "0" : text;
  }
  // floor(log10) + 1 is the count of integer digits, and four more are added: 123.456 gives 2 + 5
  // = 7 significant digits. Small numbers are raised to 5, as 0.01234567 gives -2 + 5 = 3 and then
  // shows as 0.012346. Whole numbers from 1e15 up also arrive here and are held at 16.
  if (digits == 0)
    digits = std::clamp(static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 5, 5, 16);
  std::snprintf(text, sizeof text, "%.*g", digits, x);
  return text;
}

// The sign is written by hand and the size taken by fabs, so (1, -2) gives "1-2i" and not "1+-2i".
// An imaginary part of zero is left out, even for a cell of a complex matrix.
std::string complexText(double re, double im, int digits) {
  if (im == 0)
    return numberText(re, digits);
  return numberText(re, digits) + (im < 0 ? "-" : "+") + numberText(std::fabs(im), digits) + "i";
}

// Converts by kind: text is copied, a Python object gives its own text, and numbers are laid out
// in cells. A given precision is checked first, whatever the kind, but only numbers make use of
// it.
kul::Value num2str(std::vector<kul::Value> &args) {
  if (args.empty() || args.size() > 2)
    throw ShellError("num2str takes a value and an optional precision");
  const HostArray *v = args[0].get();
  int digits = 0;
  if (args.size() == 2) {
    const double d = scalarArgument(args[1].get(), "num2str");
    // Precision 0 is refused because numberText takes 0 to mean the default. The negated range
    // test also catches NaN.
    if (!(d >= 1 && d <= 17) || std::nearbyint(d) != d)
      throw ShellError("num2str needs a precision from 1 to 17");
    digits = static_cast<int>(d);
  }
  if (kul::kind(v) == kul::Kind::Char)
    return kul::copy(v);
  if (isPython(v))
    return kul::makeCharRow(pythonText(pythonObject(v)));
  if (!isNumeric(v))
    throw ShellError("num2str needs numbers, text or a Python object");
  const size_t rows = kul::rows(v), cols = kul::cols(v);
  std::vector<std::string> cells;
  size_t width = 0;
  for (size_t k = 0; k < rows * cols; ++k) {
    // k runs in storage order, which is row by row; the index i * cols + j below relies on that.
    cells.push_back(
        complexText(kul::real(v)[k], kul::isComplex(v) ? kul::imag(v)[k] : 0.0, digits));
    // One width serves all columns, the longest cell of the whole matrix. It is never below a
    // cell's size, so the unsigned padding below cannot wrap around.
    width = std::max(width, cells.back().size());
  }
  if (cells.size() == 1)
    return kul::makeCharRow(cells[0]);
  // A matrix: one text row per row, columns right-aligned two blanks apart.
  std::string text;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j) {
      const std::string &cell = cells[i * cols + j];
      // For [1 10; 100 2] the width is 3. The first row is "  1" and then three blanks and "10",
      // the second "100" and then four blanks and "2", so both have 8 characters.
      text.append((j == 0 ? 0 : 2) + width - cell.size(), ' ').append(cell);
    }
  // Each row adds the same number of characters, so the division is exact: 16 characters in 2 rows
  // give 8. The test for no rows avoids dividing by zero.
  const size_t lineWidth = rows == 0 ? 0 : text.size() / rows;
  return kul::makeChars(rows, lineWidth, std::move(text));
}

// One argument of sprintf: a number, or a text; a Python object has its
// str() as text, and its number too where it is a real one.
struct FormatItem {
  double number = 0;
  std::string text;
  // Set when there is no number to use, so that any conversion, %d included, prints the text
  // instead.
  bool isText = false;
  // Tells whether text is filled in. A Python number has this set and isText clear: %s then shows
  // Python's own text while %d and %f use the number.
  bool hasText = false;
};

// Flattens the arguments into the list that the conversions use up one by one. It starts at 1
// because args[0] is the format. A char value is one item, while a string array or matrix gives
// one item per element, so an empty matrix adds none.
std::vector<FormatItem> formatItems(std::vector<kul::Value> &args) {
  std::vector<FormatItem> items;
  for (size_t a = 1; a < args.size(); ++a) {
    const HostArray *v = args[a].get();
    if (isPython(v)) {
      // Starts out as text and becomes a number only if the conversion below yields a single real
      // value. A failed conversion is no error here, and a list of several numbers stays one text.
      FormatItem item{0, pythonText(pythonObject(v)), true, true};
      try {
        const kul::Value number = pythonToDouble(v);
        if (kul::real(number.get()).size() == 1 && !kul::isComplex(number.get()))
          item = {kul::real(number.get())[0], item.text, false, true};
      } catch (const ShellError &) { // not a number: its text
      }
      items.push_back(item);
    } else if (kul::kind(v) == kul::Kind::Char) {
      items.push_back({0, std::string(kul::chars(v)), true, true});
    } else if (kul::kind(v) == kul::Kind::String) {
      for (const std::string &s : kul::strings(v))
        items.push_back({0, s, true, true});
    } else if (isNumeric(v)) {
      const size_t rows = kul::rows(v), cols = kul::cols(v);
      // The data lie row by row but are used column by column, and offset translates between the
      // two: [1 2; 3 4] gives 1, 3, 2, 4.
      for (size_t k = 0; k < rows * cols; ++k) // down the columns
        items.push_back({kul::real(v)[offset(k, rows, cols)], "", false, false});
    } else {
      throw ShellError("sprintf cannot format this value");
    }
  }
  return items;
}

// Only the format goes through here. Texts given as arguments keep their backslashes.
std::string unescaped(const std::string &format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A backslash at the very end has no character after it and is kept, which also keeps the ++i
    // below within the string.
    if (format[i] != '\\' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    switch (format[++i]) {
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case '\\':
      out += '\\';
      break;
    default:
      // An unknown escape stays whole, backslash included, so \d remains \d.
      out += '\\';
      out += format[i];
    }
  }
  return out;
}

// snprintf of one conversion into a string of the length it needs.
template <typename Argument> std::string printed(const std::string &conversion, Argument x) {
  // The first call writes nothing and only measures. The type of x must match the conversion
  // letter, since snprintf cannot check it; formatted builds each conversion to fit the argument
  // it passes.
  const int length = std::snprintf(nullptr, 0, conversion.c_str(), x);
  // A width in the format can ask for any length, as %999999999d does, so the length is bounded
  // before memory is taken. A negative length is snprintf's sign of failure.
  if (length < 0 || length > 1000000)
    throw ShellError("the conversion '" + conversion + "' makes too long a text");
  // One character more than the text, for the terminating null that snprintf writes; pop_back
  // removes it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), conversion.c_str(), x);
  text.pop_back();
  return text;
}

// One conversion: flags holds what stands between '%' and the letter.
std::string formatted(const std::string &flags, char conversion, const FormatItem &item) {
  // The tests run from special to general. 65 with %c gives A, but 65.5 or 200 is no such code and
  // falls through to be shown as text.
  if (conversion == 'c' && !item.isText && item.number >= 0 && item.number < 128 &&
      std::nearbyint(item.number) == item.number) // %c of a character code is that character
    return printed("%" + flags + "c", static_cast<int>(item.number));
  if (conversion == 's' || conversion == 'c' || item.isText) {
    // A plain number has no text of its own, so %s shows it by formatDouble.
    const std::string s = item.hasText ? item.text : formatDouble(item.number);
    return printed("%" + flags + "s", s.c_str());
  }
  // The letter becomes s, and for s a precision is a maximum length that would cut the word short.
  // Flags are therefore kept only up to the point: %8.2f becomes %8s.
  if (std::isnan(item.number) || std::isinf(item.number))
    return printed("%" + flags.substr(0, flags.find('.')) + "s", formatDouble(item.number).c_str());
  if (conversion == 'd' || conversion == 'i' || conversion == 'x') {
    // The bound lies just under the largest long long, about 9.22e18, so the cast is defined. The
    // ll goes in before the letter to match the argument: %5d becomes %5lld.
    if (std::nearbyint(item.number) == item.number && std::fabs(item.number) < 9.2e18)
      return printed("%" + flags + "ll" + conversion, static_cast<long long>(item.number));
    // Whole numbers too large for long long take this way too. 2.5 with %d prints as 2.500000e+00.
    conversion = 'e'; // a fraction is not hidden by %d
  }
  // Only e, f and g are left here, and they take the double as it is.
  return printed("%" + flags + conversion, item.number);
}

// The host's sprintf: the format is used again while arguments remain.
std::string sprintfText(std::vector<kul::Value> &args, const std::string &name) {
  // Each turn of the outer loop is one pass over the format, and next counts the items used across
  // the passes. '%d, %d; ' with 1, 2, 3 gives "1, 2; 3, ": the second pass stops at the conversion
  // that finds no item, after the plain text before it has been written.
  if (args.empty())
    throw ShellError(name + " needs a format");
  const std::string format = unescaped(textArgument(args[0].get(), name, "a format"));
  const std::vector<FormatItem> items = formatItems(args);
  std::string out;
  size_t next = 0;
  for (bool firstPass = true;; firstPass = false) {
    // A pass without a conversion uses no items, so repeating it would never end. This flag lets
    // the loop stop after that pass.
    bool anyConversion = false;
    for (size_t i = 0; i < format.size(); ++i) {
      if (format[i] != '%') {
        out += format[i];
        continue;
      }
      // Must come before the scan for a conversion, which would reject the second percent sign as
      // an unknown letter.
      if (i + 1 < format.size() && format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      // end moves over flags, width and precision to the conversion letter. A format that ends
      // before any letter is an error, like an unknown letter.
      size_t end = i + 1;
      while (end < format.size() &&
             std::string_view("-+ #0123456789.").find(format[end]) != std::string_view::npos)
        ++end;
      if (end == format.size() ||
          std::string_view("dicsfgex").find(format[end]) == std::string_view::npos)
        throw ShellError(name + ": unknown conversion '" + format.substr(i, end + 1 - i) + "'");
      anyConversion = true;
      if (next == items.size()) {
        // With no items at all, conversions are dropped and the plain text is still written:
        // 'a%db' alone gives "ab". An empty matrix as the only argument acts the same.
        if (!firstPass || !items.empty())
          return out; // the arguments are used up
        i = end;
        continue;
      }
      out += formatted(format.substr(i + 1, end - i - 1), format[end], items[next++]);
      // The repeated passes can multiply a short format, so the total is checked after each
      // conversion and not just once at the end.
      if (static_cast<double>(out.size()) > maxElements)
        throw ShellError(name + " makes a text of more than 1e8 characters");
      // Leaves i on the conversion letter; the loop's own ++i then steps past it.
      i = end;
    }
    // Stopping as soon as the items are used up avoids another pass, which would add the format's
    // leading plain text once more.
    if (!anyConversion || next == items.size())
      return out;
  }
}

std::string docOf(const std::string &topic) {
  // sp.solve: a variable holding a Python object, then attributes.
  const size_t dot = topic.find('.');
  // Without a dot, dot is npos and the whole topic is the variable's name.
  const HostArray *v = kul::variable(topic.substr(0, dot));
  if (v == nullptr || !isPython(v))
    throw ShellError("'" + topic + "' is undefined");
  // object owns the value reached so far, and each step replaces it with one of its attributes.
  // The variable itself is not changed.
  kul::Value object = kul::copy(v);
  for (size_t at = dot; at != std::string::npos;) {
    // For 'a.b.c' the first turn takes b, between the dots at 1 and 3. On the last turn nextDot is
    // npos, the length becomes huge, and substr stops at the end of the text, giving c.
    const size_t nextDot = topic.find('.', at + 1);
    object = pythonAttribute(object.get(), topic.substr(at + 1, nextDot - at - 1));
    at = nextDot;
  }
  return pythonHelp(pythonObject(object.get()));
}

} // namespace

namespace {

// One row of the table that isBuiltin, builtinNames and help all read. A new row also needs its
// own branch in callBuiltin, because a name without one runs through to the end and is treated as
// exit.
struct Builtin {
  const char *name;
  bool givesValue; // false for those run only for their effect
  const char *help;
};

// Every builtin with its help text, ending in a sentinel row.
constexpr Builtin builtins[] = {
    {"disp", false, "disp(x): shows x without its name; text as it is"},
    {"size", true, "size(x): [rows cols] of x (a Python object's shape, or 1 by its len)"},
    {"numel", true,
     "numel(x): the number of elements of x (of a Python object by its shape or len)"},
    {"length", true, "length(x): the longer side of x, 0 when it is empty"},
    {"isempty", true, "isempty(x): whether x has no elements"},
    {"class", true, "class(x): the kind of x, 'double', 'logical', 'char', 'string' or py.TYPE"},
    {"sqrt", true, "sqrt(x): square roots, element by element (complex below 0)"},
    {"exp", true, "exp(x): e to the power x, element by element"},
    {"abs", true, "abs(x): absolute values of real numbers"},
    {"floor", true, "floor(x): rounds real numbers down"},
    {"round", true, "round(x): rounds real numbers to the nearest whole, halves away from 0"},
    {"zeros", true, "zeros(n), zeros(m, n): a matrix of zeros"},
    {"ones", true, "ones(n), ones(m, n): a matrix of ones"},
    {"true", true, "true, true(n), true(m, n): logical ones"},
    {"false", true, "false, false(n), false(m, n): logical zeros"},
    {"double", true,
     "double(x): x as doubles (a Python number by float(), a list of numbers as a row, a SymPy "
     "matrix)"},
    {"pyargs", true,
     "pyargs('name', value, ...): keyword arguments for a Python call, among its arguments"},
    {"logical", true, "logical(x): true where x is not zero"},
    {"complex", true, "complex(re, im): a complex scalar"},
    {"num2str", true, "num2str(x), num2str(x, digits): numbers as text"},
    {"sprintf", true, "sprintf(format, args...): text by %d %i %g %f %e %x %s %c, \\n and \\t"},
    {"fprintf", false, "fprintf(format, args...): prints what sprintf makes"},
    {"tic", false, "tic: starts the stopwatch"},
    {"toc", true, "toc: the seconds since tic, shown or returned"},
    {"who", false, "who: the names of the variables"},
    {"clear", false, "clear, clear name...: removes all or the named variables"},
    {"help", false, "help, help name: lists the commands and builtins, or shows one's help"},
    {"exit", false, "exit: ends kulsh"},
    {"quit", false, "quit: ends kulsh"},
    {nullptr, false, nullptr},
};

// The row of name, or null for a name that is no builtin.
const Builtin *findBuiltin(const std::string &name) {
  // The null name of the last row ends the search, so that row must stay last.
  for (const Builtin *b = builtins; b->name != nullptr; ++b)
    if (name == b->name)
      return b;
  return nullptr;
}

// Null means that name is no builtin. isBuiltin relies on this, so every row before the sentinel
// needs a help text.
const char *builtinHelp(const std::string &name) {
  const Builtin *b = findBuiltin(name);
  return b != nullptr ? b->help : nullptr;
}

} // namespace

// The list is built on the first call, in table order, and the reference stays valid until the
// program ends.
const std::vector<std::string> &builtinNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Builtin *b = builtins; b->name != nullptr; ++b)
      all.emplace_back(b->name);
    return all;
  }();
  return names;
}

bool isBuiltin(const std::string &name) { return builtinHelp(name) != nullptr; }

namespace {

// A Python object is asked for its own help. A text is looked up as a command first, then as a
// builtin, and last as a variable with attributes, so a command hides a builtin or variable of the
// same name.
void help(std::vector<kul::Value> &args) {
  if (args.empty()) {
    std::cout << "Commands:\n";
    for (const kul::Command &command : kul::commands())
      std::cout << "  " << command.name << "\n";
    std::cout << "Builtins:\n ";
    for (const std::string &builtin : builtinNames())
      std::cout << " " << builtin;
    std::cout << "\n";
    return;
  }
  const HostArray *subject = only(args, "help");
  std::string doc, topic;
  if (isPython(subject)) {
    doc = pythonHelp(pythonObject(subject));
    topic = pythonTypeName(subject);
  } else {
    topic = textArgument(subject, "help");
    const kul::Command *command = kul::findCommand(topic);
    if (command != nullptr)
      doc = command->help;
    else if (const char *usage = builtinHelp(topic))
      doc = usage;
    else
      doc = docOf(topic);
  }
  // An unknown topic has already thrown in docOf, so an empty doc means that the subject exists
  // but has no documentation.
  if (doc.empty())
    std::cout << topic << " has no help text\n";
  else
    std::cout << doc << "\n";
}

} // namespace

// name must be one that isBuiltin accepts, since its table row is read without a null test. An
// empty optional means that the builtin gave no value. valueUsed tells whether the caller wants
// one, which also decides if toc returns or prints.
std::optional<kul::Value> Shell::callBuiltin(const std::string &name, std::vector<kul::Value> &args,
                                             bool valueUsed) {
  // One run for its effect fails before it acts where its value is wanted:
  // x = clear keeps the workspace.
  if (valueUsed && !findBuiltin(name)->givesValue)
    noValue(name);
  if (name == "disp") {
    const HostArray *v = only(args, name);
    // A single string prints bare. An empty numeric matrix prints nothing, and everything else
    // goes through display with an empty name.
    if (kul::kind(v) == kul::Kind::String && kul::strings(v).size() == 1)
      std::cout << kul::strings(v)[0] << "\n";
    else if (!isNumeric(v) || kul::rows(v) * kul::cols(v) != 0)
      std::cout << display("", v);
    return std::nullopt;
  }
  if (name == "size" || name == "numel" || name == "length" || name == "isempty") {
    const auto [rows, cols] = sizeOf(only(args, name));
    if (name == "size")
      return kul::makeDouble(1, 2, {static_cast<double>(rows), static_cast<double>(cols)});
    if (name == "isempty")
      return kul::makeLogical(1, 1, {rows * cols == 0 ? 1.0 : 0.0});
    // length needs its own test for empty: a 0 by 5 matrix has a longer side of 5, yet its length
    // is 0.
    const size_t count = name == "numel"    ? rows * cols
                         : rows * cols == 0 ? 0
                                            : std::max(rows, cols);
    return kul::makeScalar(static_cast<double>(count));
  }
  if (name == "pyargs")
    return pythonKeywordArguments(args);
  if (name == "class") {
    const HostArray *v = only(args, name);
    switch (kul::kind(v)) {
    case kul::Kind::Double:
      return kul::makeCharRow("double");
    case kul::Kind::Logical:
      return kul::makeCharRow("logical");
    case kul::Kind::Char:
      return kul::makeCharRow("char");
    case kul::Kind::String:
      return kul::makeCharRow("string");
    case kul::Kind::CStruct:
      // Python objects share this kind with other structs, so isPython has to tell them apart.
      return kul::makeCharRow(isPython(v) ? pythonTypeName(v) : "cstruct");
    }
  }
  // The final true sends negative numbers down the complex path. exp passes false, because its
  // result for a negative real is real.
  if (name == "sqrt")
    return elementwise(
        only(args, name), name, std::sqrt,
        [](const std::complex<double> &z) { return std::sqrt(z); }, true);
  if (name == "exp")
    return elementwise(
        only(args, name), name, std::exp, [](const std::complex<double> &z) { return std::exp(z); },
        false);
  // The standard functions are overloaded, so the casts choose the double versions and give both
  // sides of the conditional one type.
  if (name == "abs" || name == "floor" || name == "round")
    return realElementwise(only(args, name), name,
                           name == "abs"     ? static_cast<double (*)(double)>(std::fabs)
                           : name == "floor" ? static_cast<double (*)(double)>(std::floor)
                                             : static_cast<double (*)(double)>(std::round));
  if (name == "zeros" || name == "ones")
    return filled(args, name, name == "ones" ? 1.0 : 0.0);
  if (name == "true" || name == "false") {
    if (args.empty())
      return kul::makeLogical(1, 1, {name == "true" ? 1.0 : 0.0});
    // filled checks the sizes and makes doubles, whose values are then copied into a logical of
    // the same shape.
    const kul::Value numbers = filled(args, name, name == "true" ? 1.0 : 0.0);
    return kul::makeLogical(
        kul::rows(numbers.get()), kul::cols(numbers.get()),
        std::vector<double>(kul::real(numbers.get()).begin(), kul::real(numbers.get()).end()));
  }
  if (name == "complex") {
    if (args.size() != 2)
      throw ShellError("complex takes a real and an imaginary part");
    const double re = scalarArgument(args[0].get(), name);
    const double im = scalarArgument(args[1].get(), name);
    return kul::makeComplex(1, 1, {re}, {im});
  }
  if (name == "double") {
    const HostArray *v = only(args, name);
    if (isPython(v))
      return pythonToDouble(v);
    // A double is copied whole, so a complex one keeps its imaginary part. The branch below passes
    // on the real values only.
    if (kul::kind(v) == kul::Kind::Double)
      return kul::copy(v);
    if (isNumeric(v))
      return kul::makeDouble(kul::rows(v), kul::cols(v),
                             std::vector<double>(kul::real(v).begin(), kul::real(v).end()));
    throw ShellError("double needs a number or a Python number");
  }
  if (name == "logical") {
    const HostArray *v = only(args, name);
    if (!isNumeric(v) || kul::isComplex(v))
      throw ShellError("logical needs real numbers");
    // Looks at every element before the result is made, so one NaN anywhere fails the whole
    // conversion.
    for (double x : kul::real(v))
      if (std::isnan(x))
        throw ShellError("logical of NaN: NaN is neither true nor false");
    return kul::makeLogical(kul::rows(v), kul::cols(v),
                            std::vector<double>(kul::real(v).begin(), kul::real(v).end()));
  }
  if (name == "num2str")
    return num2str(args);
  if (name == "sprintf")
    return kul::makeCharRow(sprintfText(args, name));
  if (name == "fprintf") {
    // The whole text is made before any of it is written, so a bad format prints nothing. The
    // flush shows text that does not end in a newline at once.
    std::cout << sprintfText(args, name) << std::flush;
    return std::nullopt;
  }
  if ((name == "tic" || name == "toc") && !args.empty())
    throw ShellError(name + " takes no arguments");
  if (name == "tic") {
    tic_ = seconds();
    return std::nullopt;
  }
  if (name == "toc") {
    // A negative tic_ marks a stopwatch that was not started. toc leaves tic_ alone, so several
    // calls in a row all measure from the same tic.
    if (tic_ < 0)
      throw ShellError("toc needs a tic first");
    const double elapsed = seconds() - tic_;
    if (valueUsed)
      return kul::makeScalar(elapsed);
    char text[64];
    std::snprintf(text, sizeof text, "Elapsed time is %.6f seconds.\n", elapsed);
    std::cout << text;
    return std::nullopt;
  }
  if (name == "who") {
    for (const std::string &variable : kul::variableNames())
      std::cout << variable << "\n";
    return std::nullopt;
  }
  if (name == "clear") {
    // With no arguments the loop below has nothing to do, so only clearWorkspace acts.
    if (args.empty())
      kul::clearWorkspace();
    for (const kul::Value &arg : args)
      kul::removeVariable(textArgument(arg.get(), name));
    return std::nullopt;
  }
  if (name == "help") {
    help(args);
    return std::nullopt;
  }
  // exit, quit
  exitRequested_ = true;
  // Nothing ends here: the flag is set and the call returns normally, without a value.
  return std::nullopt;
}

} // namespace kulsh
