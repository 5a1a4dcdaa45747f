// Running statements: names, calls, commands, builtins and assignment.
#include "shell.hpp"

#include <cmath>
#include <complex>
#include <cstdio>
#include <iostream>
#include <numbers>

namespace kulsh {

namespace {

bool isDouble(const HostArray *v) { return kul::kind(v) == kul::Kind::Double; }

const HostArray *only(std::vector<kul::Value> &args, const std::string &name) {
  if (args.size() != 1)
    throw ShellError(name + " takes one argument");
  return args[0].get();
}

double scalarArgument(const HostArray *v, const std::string &name) {
  if (!isDouble(v) || kul::real(v).size() != 1)
    throw ShellError(name + " needs a numeric scalar");
  return kul::real(v)[0];
}

std::string textArgument(const HostArray *v, const std::string &name) {
  if (kul::kind(v) == kul::Kind::Char && kul::rows(v) <= 1)
    return std::string(kul::chars(v));
  if (kul::kind(v) == kul::Kind::String && kul::strings(v).size() == 1)
    return kul::strings(v)[0];
  throw ShellError(name + " needs a name as text");
}

kul::Value elementwise(const HostArray *v, const std::string &name, double (*real)(double),
                       std::complex<double> (*complex)(const std::complex<double> &),
                       bool negativeIsComplex) {
  if (!isDouble(v))
    throw ShellError(name + " needs numbers");
  const auto re = kul::real(v);
  bool anyComplex = kul::isComplex(v);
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
    const auto z = complex({re[k], kul::isComplex(v) ? kul::imag(v)[k] : 0.0});
    outRe[k] = z.real();
    outIm[k] = z.imag();
  }
  return kul::makeComplex(kul::rows(v), kul::cols(v), std::move(outRe), std::move(outIm));
}

kul::Value filled(std::vector<kul::Value> &args, const std::string &name, double value) {
  if (args.empty() || args.size() > 2)
    throw ShellError(name + " takes one or two sizes");
  const double m = scalarArgument(args[0].get(), name);
  const double n = args.size() == 2 ? scalarArgument(args[1].get(), name) : m;
  if (!(m >= 0 && n >= 0 && m * n <= 1e8) || std::nearbyint(m) != m || std::nearbyint(n) != n)
    throw ShellError(name + " needs sizes that are whole numbers from 0 up");
  const auto rows = static_cast<size_t>(m), cols = static_cast<size_t>(n);
  return kul::makeDouble(rows, cols, std::vector<double>(rows * cols, value));
}

constexpr const char *builtinNames[] = {"disp",  "size", "class",  "sqrt",   "exp",
                                        "zeros", "ones", "double", "who",    "clear",
                                        "help",  "exit", "quit",   "complex"};

bool isBuiltin(const std::string &name) {
  for (const char *builtin : builtinNames)
    if (name == builtin)
      return true;
  return false;
}

} // namespace

namespace {
void report(const ShellError &e) {
  std::cout.flush();
  std::cerr << "error: " << e.what() << std::endl;
}
} // namespace

bool Shell::run(const std::string &text, bool keepGoing) {
  std::unique_ptr<Parser> parser;
  try {
    parser = std::make_unique<Parser>(text);
  } catch (const ShellError &e) {
    report(e);
    return false;
  }
  bool allRan = true;
  while (!exitRequested_ && (allRan || keepGoing)) {
    std::unique_ptr<Statement> statement;
    try {
      statement = parser->next();
    } catch (const ShellError &e) {
      report(e);
      allRan = false;
      parser->skipLine(); // the rest of the faulty line
      continue;
    }
    if (!statement)
      break;
    try {
      execute(*statement);
    } catch (const ShellError &e) {
      report(e);
      allRan = false;
    }
  }
  std::cout.flush();
  return allRan;
}

void Shell::execute(const Statement &statement) {
  const bool assigns = !statement.assignTo.empty();
  std::optional<kul::Value> result = evaluate(*statement.expr, assigns);
  if (!result)
    return; // a command with no value, called for its effect
  // A bare variable shows under its own name and leaves ans alone.
  const bool bareVariable =
      statement.expr->kind == Expr::Name && kul::variable(statement.expr->text);
  const std::string name = assigns        ? statement.assignTo
                           : bareVariable ? statement.expr->text
                                          : "ans";
  if (statement.display)
    std::cout << display(name, result->get());
  kul::setVariable(name, std::move(*result));
}

kul::Value Shell::value(const Expr &e) {
  std::optional<kul::Value> v = evaluate(e, true);
  return std::move(*v);
}

std::optional<kul::Value> Shell::evaluate(const Expr &e, bool valueUsed) {
  switch (e.kind) {
  case Expr::Number:
    return kul::makeScalar(e.number);
  case Expr::Chars:
    return kul::makeCharRow(e.text);
  case Expr::String:
    return kul::makeStringScalar(e.text);
  case Expr::Name: {
    if (const HostArray *v = kul::variable(e.text))
      return kul::copy(v);
    static const std::pair<const char *, double> constants[] = {
        {"Inf", INFINITY}, {"NaN", NAN}, {"pi", std::numbers::pi}, {"e", std::numbers::e}};
    for (const auto &[name, x] : constants)
      if (e.text == name)
        return kul::makeScalar(x);
    std::vector<kul::Value> none;
    if (isBuiltin(e.text))
      return callBuiltin(e.text, none, valueUsed);
    if (const kul::Command *command = kul::findCommand(e.text))
      return callCommand(*command, none, valueUsed);
    throw ShellError("'" + e.text + "' is undefined");
  }
  case Expr::Call:
    return call(e, valueUsed);
  case Expr::Attribute: {
    const kul::Value object = value(*e.target);
    return pythonAttribute(object.get(), e.text);
  }
  case Expr::Unary: {
    kul::Value operand = value(*e.args[0]);
    if (e.op == '+')
      return operand;
    return negate(operand.get());
  }
  case Expr::Binary: {
    const kul::Value left = value(*e.args[0]);
    const kul::Value right = value(*e.args[1]);
    return arithmetic(e.op, left.get(), right.get());
  }
  case Expr::Matrix:
    return matrix(e);
  }
  return std::nullopt;
}

std::optional<kul::Value> Shell::call(const Expr &e, bool valueUsed) {
  const auto arguments = [&] {
    std::vector<kul::Value> args;
    for (const auto &arg : e.args)
      args.push_back(value(*arg));
    return args;
  };
  if (e.target->kind == Expr::Name && !kul::variable(e.target->text)) {
    const std::string &name = e.target->text;
    if (isBuiltin(name)) {
      std::vector<kul::Value> args = arguments();
      return callBuiltin(name, args, valueUsed);
    }
    if (const kul::Command *command = kul::findCommand(name)) {
      std::vector<kul::Value> args = arguments();
      return callCommand(*command, args, valueUsed);
    }
    throw ShellError("'" + name + "' is undefined");
  }
  const kul::Value callee = value(*e.target);
  PyObject *callable = pythonObject(callee.get());
  if (callable == nullptr)
    throw ShellError("only a Python object can be called; indexing is not supported");
  std::vector<kul::Value> args = arguments();
  return pythonCall(callable, args);
}

std::optional<kul::Value> Shell::callCommand(const kul::Command &command,
                                             std::vector<kul::Value> &args, bool valueUsed) {
  std::vector<const HostArray *> inputs;
  for (const kul::Value &arg : args)
    inputs.push_back(arg.get());
  std::cout.flush(); // the command's console text comes after what came before
  kul::CallResult result = kul::callCommand(command.handler, valueUsed ? 1 : 0, inputs);
  std::fflush(stdout);
  if (result.error)
    throw ShellError(*result.error);
  if (!result.outputs[0]) {
    if (valueUsed)
      throw ShellError(command.name + " returned no value");
    return std::nullopt;
  }
  return std::move(result.outputs[0]);
}

std::optional<kul::Value> Shell::callBuiltin(const std::string &name, std::vector<kul::Value> &args,
                                             bool valueUsed) {
  const auto noValue = [&]() -> std::optional<kul::Value> {
    if (valueUsed)
      throw ShellError(name + " returned no value");
    return std::nullopt;
  };
  if (name == "disp") {
    std::cout << display("", only(args, name));
    return noValue();
  }
  if (name == "size") {
    const HostArray *v = only(args, name);
    return kul::makeDouble(1, 2,
                           {static_cast<double>(kul::rows(v)), static_cast<double>(kul::cols(v))});
  }
  if (name == "class") {
    const HostArray *v = only(args, name);
    switch (kul::kind(v)) {
    case kul::Kind::Double:
      return kul::makeCharRow("double");
    case kul::Kind::Char:
      return kul::makeCharRow("char");
    case kul::Kind::String:
      return kul::makeCharRow("string");
    case kul::Kind::CStruct:
      return kul::makeCharRow(isPython(v) ? pythonTypeName(v) : "cstruct");
    }
  }
  if (name == "sqrt")
    return elementwise(
        only(args, name), name, std::sqrt,
        [](const std::complex<double> &z) { return std::sqrt(z); }, true);
  if (name == "exp")
    return elementwise(
        only(args, name), name, std::exp, [](const std::complex<double> &z) { return std::exp(z); },
        false);
  if (name == "zeros" || name == "ones")
    return filled(args, name, name == "ones" ? 1.0 : 0.0);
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
    if (isDouble(v))
      return kul::copy(v);
    throw ShellError("double needs a number or a Python number");
  }
  if (name == "who") {
    for (const std::string &variable : kul::variableNames())
      std::cout << variable << "\n";
    return noValue();
  }
  if (name == "clear") {
    if (args.empty())
      kul::clearWorkspace();
    for (const kul::Value &arg : args)
      kul::removeVariable(textArgument(arg.get(), name));
    return noValue();
  }
  if (name == "help") {
    if (args.empty()) {
      std::cout << "Commands:\n";
      for (const kul::Command &command : kul::commands())
        std::cout << "  " << command.name << "\n";
      std::cout << "Builtins:\n ";
      for (const char *builtin : builtinNames)
        std::cout << " " << builtin;
      std::cout << "\n";
      return noValue();
    }
    const std::string topic = textArgument(only(args, name), name);
    const kul::Command *command = kul::findCommand(topic);
    if (command == nullptr && !isBuiltin(topic))
      throw ShellError("'" + topic + "' is undefined");
    if (command != nullptr && !command->help.empty())
      std::cout << command->help << "\n";
    else
      std::cout << topic << " has no help text\n";
    return noValue();
  }
  // exit, quit
  exitRequested_ = true;
  return noValue();
}

kul::Value Shell::matrix(const Expr &e) {
  // Each row is the elements side by side; the rows are stacked.
  size_t totalRows = 0, width = 0;
  bool complex = false;
  std::vector<std::vector<kul::Value>> rows;
  for (const auto &row : e.rows) {
    std::vector<kul::Value> values;
    size_t rowHeight = 0, rowWidth = 0;
    for (const auto &element : row) {
      kul::Value v = value(*element);
      if (!isDouble(v.get()))
        throw ShellError("a matrix holds numbers only");
      if (kul::rows(v.get()) * kul::cols(v.get()) == 0)
        continue;
      if (rowHeight != 0 && kul::rows(v.get()) != rowHeight)
        throw ShellError("the elements of a matrix row must have the same number of rows");
      rowHeight = kul::rows(v.get());
      rowWidth += kul::cols(v.get());
      complex = complex || kul::isComplex(v.get());
      values.push_back(std::move(v));
    }
    if (values.empty())
      continue;
    if (width != 0 && rowWidth != width)
      throw ShellError("the rows of a matrix must have the same number of columns");
    width = rowWidth;
    totalRows += rowHeight;
    rows.push_back(std::move(values));
  }
  std::vector<double> real(totalRows * width), imag(complex ? totalRows * width : 0);
  size_t top = 0;
  for (const auto &values : rows) {
    size_t left = 0;
    for (const kul::Value &v : values) {
      const size_t r = kul::rows(v.get()), c = kul::cols(v.get());
      for (size_t i = 0; i < r; ++i)
        for (size_t j = 0; j < c; ++j) {
          real[(top + i) * width + left + j] = kul::real(v.get())[i * c + j];
          if (complex && kul::isComplex(v.get()))
            imag[(top + i) * width + left + j] = kul::imag(v.get())[i * c + j];
        }
      left += c;
    }
    top += kul::rows(values[0].get());
  }
  if (complex)
    return kul::makeComplex(totalRows, width, std::move(real), std::move(imag));
  return kul::makeDouble(totalRows, width, std::move(real));
}

} // namespace kulsh
