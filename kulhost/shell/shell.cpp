// Running statements: control flow, names, calls, indexing and assignment.
#include "shell.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <utility>

namespace kulsh {

namespace {

// The indexes (:, k + 1) of column k.
std::vector<kul::Value> columnIndex(size_t k) {
  // The first entry stays a default-constructed, null value, which the index functions read as
  // ':'. So k = 0 gives (:, 1), the first column, since the shell counts from 1.
  std::vector<kul::Value> indexes(2);
  indexes[1] = kul::makeDouble(1, 1, {static_cast<double>(k + 1)});
  return indexes;
}

void report(const std::string &message) {
  // Normal output and errors go to two streams, so what was printed before the error is pushed out
  // first to keep the two in order.
  std::cout.flush();
  std::cerr << "error: " << message << std::endl;
}

// Counts one level of evaluation for as long as it lives.
class EvaluationDepth {
public:
  explicit EvaluationDepth(int &depth) : depth_(depth) {
    // The limit is 2000 levels, twice the deepest tree. The count is taken back before the throw
    // because a constructor that throws gets no destructor call; without that, depth_ would stay
    // one too high for the rest of the session.
    if (++depth_ > 2 * maxTreeDepth) {
      --depth_;
      throw ShellError("expressions nested too deeply to evaluate");
    }
  }
  ~EvaluationDepth() { --depth_; }
  EvaluationDepth(const EvaluationDepth &) = delete;
  EvaluationDepth &operator=(const EvaluationDepth &) = delete;

private:
  int &depth_;
};

// How errors name the value an index applies to.
std::string labelOf(const Expr &e) { return e.kind == Expr::Name ? e.text : "the value"; }

} // namespace

bool Shell::run(const std::string &text, bool keepGoing, bool numberLines) {
  preparePythonInterrupts();
  interrupted_ = false;
  std::unique_ptr<Parser> parser;
  try {
    // A ShellError thrown while the parser is constructed ends the run before anything executes,
    // whatever keepGoing says.
    parser = std::make_unique<Parser>(text);
  } catch (const ShellError &e) {
    report(e.what());
    return false;
  }
  bool allRan = true;
  while (!exitRequested_ && (allRan || keepGoing) && !interrupted_) {
    std::unique_ptr<Statement> statement;
    try {
      // Parsing and running alternate, so the statements before a syntax error have already taken
      // effect when it is reported.
      statement = parser->next();
    } catch (const ShellError &e) {
      report(e.what());
      allRan = false;
      parser->skipLine(); // the rest of the faulty line
      continue;
    }
    if (!statement)
      break;
    try {
      // A new statement starts outside any index, so 'end' can't refer to an array of the
      // statement before.
      ends_.clear();
      try {
        execute(*statement);
      } catch (const std::bad_alloc &) {
        // Turned into a ShellError so that running out of memory is reported like other run-time
        // errors and a keepGoing session carries on.
        throw ShellError("out of memory");
      }
    } catch (const ShellError &e) {
      const std::string message = e.what();
      // line_ is the line last entered by execute or condition, so an error inside a block names
      // the inner statement, not the line where the block opens.
      report(numberLines ? "line " + std::to_string(line_) + ": " + message : message);
      allRan = false;
      if (message == interruptMessage || interruptRequested != 0) {
        interrupted_ = true; // Ctrl-C ends the run, also with keepGoing
        // Without this the pending flag would make the first checkInterrupt of the next run fail
        // as well.
        clearInterrupt();
      }
    }
  }
  std::cout.flush();
  return allRan;
}

Shell::Flow Shell::executeBlock(const Block &block) {
  for (const auto &statement : block) {
    const Flow flow = execute(*statement);
    // Break and Continue travel up through enclosing if blocks unchanged until a loop takes them.
    if (flow != Flow::Next)
      return flow;
  }
  return Flow::Next;
}

Shell::Flow Shell::execute(const Statement &statement) {
  checkInterrupt();
  // Repeated for each statement, not just once in run, because an earlier statement may have
  // started the interpreter.
  preparePythonInterrupts();
  line_ = statement.line;
  switch (statement.kind) {
  case Statement::Break:
    return Flow::Break;
  case Statement::Continue:
    return Flow::Continue;
  case Statement::Assign:
    assign(statement);
    return Flow::Next;
  case Statement::If: {
    if (condition(*statement.expr))
      return executeBlock(statement.body);
    // Tests are evaluated in order until one holds, so later ones have no effects. The else branch
    // has a null test and is taken without evaluating anything.
    for (const auto &[test, body] : statement.branches) {
      if (!test || condition(*test))
        return executeBlock(body);
    }
    return Flow::Next;
  }
  case Statement::For: {
    // One column at a time (also of a Python object with a shape of more
    // than one row, as Octave's loop takes one), or the items of a Python
    // iterable as they come.
    const kul::Value range = value(*statement.expr);
    // A non-null iterator selects the item-by-item mode below; otherwise count gives the number of
    // passes, fixed before the first one. A Python object of 2 x 3 makes three passes over
    // columns, while one with a single row is iterated.
    PyRef iterator;
    size_t count = 0;
    bool pythonColumns = false;
    if (isPython(range.get())) {
      const auto [rows, cols] = pythonSize(range.get());
      pythonColumns = rows > 1;
      if (pythonColumns)
        count = cols;
      else
        iterator = pythonIterator(range.get());
    } else if (kul::kind(range.get()) == kul::Kind::CStruct) {
      count = 1;
    } else if (kul::rows(range.get()) * kul::cols(range.get()) != 0) {
      // The test on the product comes first because an empty array may still have columns: 0 x 3
      // gives no passes, not three.
      count = kul::cols(range.get());
    }
    for (size_t k = 0; iterator || k < count; ++k) {
      checkInterrupt();
      std::optional<kul::Value> item;
      if (iterator)
        item = pythonNext(iterator.get());
      else if (pythonColumns)
        item = pythonIndex(range.get(), columnIndex(k), statement.assignTo);
      else
        item = column(range.get(), k);
      // An exhausted Python iterator ends the loop here; the two column modes end through count.
      if (!item)
        break;
      kul::setVariable(statement.assignTo, std::move(*item));
      // Continue needs no case of its own: it has already cut the body short, and the loop goes on
      // to its next pass.
      if (executeBlock(statement.body) == Flow::Break)
        break;
    }
    return Flow::Next;
  }
  case Statement::While:
    for (;;) {
      // A loop with an empty body never reaches the check in execute, so without this one Ctrl-C
      // might not stop it.
      checkInterrupt();
      if (!condition(*statement.expr) || executeBlock(statement.body) == Flow::Break)
        break;
    }
    return Flow::Next;
  case Statement::Expression:
    break;
  }
  // With valueUsed false, a command that returns nothing is accepted here instead of being an
  // error.
  std::optional<kul::Value> result = evaluate(*statement.expr, false);
  if (!result)
    return Flow::Next; // a command with no value, called for its effect
  // A bare variable shows under its own name and leaves ans alone.
  const bool bareVariable =
      statement.expr->kind == Expr::Name && kul::variable(statement.expr->text);
  // Constants, builtins and commands are not variables, so a statement of just pi sets ans, while
  // one of just x, with x defined, leaves ans as it was.
  const std::string name = bareVariable ? statement.expr->text : "ans";
  if (statement.display)
    std::cout << display(name, result->get());
  // This comes after the display because the move empties result.
  kul::setVariable(name, std::move(*result));
  return Flow::Next;
}

// name = value, or name(indexes) = value: the variable changes only once the
// whole new value is made.
void Shell::assign(const Statement &statement) {
  const std::string &name = statement.assignTo;
  if (!statement.indexed) {
    kul::Value v = value(*statement.expr);
    if (statement.display)
      std::cout << display(name, v.get());
    kul::setVariable(name, std::move(v));
    return;
  }
  // The old value is needed before the indexes are evaluated, since 'end' is measured on it. An
  // undefined name counts as 0 x 0: in x(end + 1) = 5, 'end' is 0, so the position is 1.
  const HostArray *old = kul::variable(name);
  const kul::Value empty = kul::makeDouble(0, 0, {});
  std::vector<kul::Value> at = indexes(statement.indexes, old ? old : empty.get());
  const kul::Value x = value(*statement.expr);
  old = kul::variable(name); // the right side may have changed it
  if (old != nullptr && isPython(old)) {
    // A Python object is changed in place, so no setVariable follows.
    pythonAssignIndexed(old, at, x.get(), name);
    if (statement.display)
      std::cout << display(name, old);
    return;
  }
  // The result is a separate value, so an error thrown here or in the display leaves the variable
  // as it was.
  kul::Value updated = assignIndexed(old, at, x.get(), name);
  if (statement.display)
    std::cout << display(name, updated.get());
  kul::setVariable(name, std::move(updated));
}

bool Shell::condition(const Expr &e) {
  // A while condition runs again after its body has moved line_ on; setting it back makes an error
  // in the condition name the condition's own line.
  line_ = e.line;
  const kul::Value v = value(e);
  return truth(v.get(), "a condition");
}

kul::Value Shell::value(const Expr &e) {
  std::optional<kul::Value> v = evaluate(e, true);
  // The dereference relies on evaluate giving a value or throwing whenever valueUsed is true, as
  // callCommand does through noValue. A new case in evaluate must keep to this.
  return std::move(*v);
}

std::optional<kul::Value> Shell::evaluate(const Expr &e, bool valueUsed) {
  // Held until this call returns or throws, so depth_ follows the recursion through nested
  // operands, arguments and indexes.
  const EvaluationDepth level(depth_);
  switch (e.kind) {
  case Expr::Number:
    return kul::makeScalar(e.number);
  case Expr::Chars:
    return kul::makeCharRow(e.text);
  case Expr::String:
    return kul::makeStringScalar(e.text);
  case Expr::Name: {
    // The order of lookup is variable, constant, builtin, command. A variable named pi or e
    // therefore hides the constant, and a builtin hides a command of the same name.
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
    if (e.op == "~")
      return logicalNot(operand.get());
    if (e.op == "-")
      return negate(operand.get());
    // Unary plus is passed on for Python objects, which may define it; a host value comes back
    // unchanged.
    if (isPython(operand.get()))
      return pythonUnary("+", operand.get());
    return operand;
  }
  case Expr::Binary:
    if (e.op == "&&" || e.op == "||") { // the right side runs only when it decides
      const std::string what = "an operand of " + e.op;
      const kul::Value left = value(*e.args[0]);
      bool result = truth(left.get(), what);
      // The left side leaves the outcome open when it is true for && or false for ||. With a false
      // left side of &&, result is false and the comparison gives false == true, so the right side
      // is skipped and may even be undefined.
      if (result == (e.op == "&&")) {
        const kul::Value right = value(*e.args[1]);
        result = truth(right.get(), what);
      }
      return kul::makeLogical(1, 1, {result ? 1.0 : 0.0});
    } else {
      const kul::Value left = value(*e.args[0]);
      const kul::Value right = value(*e.args[1]);
      static constexpr std::string_view arithmeticOperators[] = {"+",  "-",  "*",  "/", "^",
                                                                 ".*", "./", ".^", "\\"};
      // Operators outside this table, including the element-wise & and |, go to comparison, so a
      // new arithmetic operator must be added to the table too.
      if (std::find(std::begin(arithmeticOperators), std::end(arithmeticOperators), e.op) !=
          std::end(arithmeticOperators))
        return arithmetic(e.op, left.get(), right.get());
      return comparison(e.op, left.get(), right.get());
    }
  case Expr::Transpose: {
    const kul::Value operand = value(*e.args[0]);
    return transpose(e.op, operand.get());
  }
  case Expr::Range: {
    std::vector<double> bounds;
    for (const auto &arg : e.args) {
      const kul::Value bound = value(*arg);
      bounds.push_back(scalarNumber(bound.get(), "a range"));
    }
    // With three parts the step is in the middle: 10:-2:4 becomes range(10, -2, 4). With two the
    // step is 1.
    return bounds.size() == 2 ? range(bounds[0], 1, bounds[1])
                              : range(bounds[0], bounds[1], bounds[2]);
  }
  case Expr::Matrix: {
    std::vector<std::vector<kul::Value>> rows;
    for (const auto &row : e.rows) {
      rows.emplace_back();
      for (const auto &element : row)
        rows.back().push_back(value(*element));
    }
    return concatenate(std::move(rows));
  }
  case Expr::List: {
    // A row or a column is a flat list; more rows and columns a list of rows
    // (of equal length, which the parser checks).
    const bool flat = e.rows.size() <= 1 || e.rows[0].size() == 1;
    // {1, 2, 3} and {1; 2; 3} both collect straight into elements, while {1, 2; 3, 4} fills row
    // and wraps it each time, giving [[1, 2], [3, 4]].
    std::vector<kul::Value> elements, row;
    for (const auto &r : e.rows) {
      for (const auto &element : r)
        (flat ? elements : row).push_back(value(*element));
      if (!flat)
        elements.push_back(pythonList(std::exchange(row, {})));
    }
    return pythonList(elements);
  }
  case Expr::Colon:
    // Reached when ':' is evaluated as a value; indexes handles a bare ':' itself and doesn't
    // evaluate it.
    throw ShellError("':' alone stands only in an index");
  case Expr::End:
    return endValue();
  case Expr::Keyword:
    throw ShellError("a keyword argument stands only in a call");
  }
  return std::nullopt;
}

kul::Value Shell::endValue() {
  if (ends_.empty())
    throw ShellError("'end' outside an index");
  // The last entry belongs to the innermost index: in x(y(end)), with y a variable, 'end' measures
  // y.
  const EndContext &at = ends_.back();
  if (isPython(at.object))
    return kul::makeScalar(static_cast<double>(pythonEnd(at.object, at.position, at.count)));
  const size_t rows = kul::rows(at.object), cols = kul::cols(at.object);
  // For a 3 x 4 array, A(end) is 12, A(end, 1) is 3 and A(1, end) is 4. From the third position
  // on, the extent is 1.
  const size_t extent = at.count == 1      ? rows * cols
                        : at.position == 0 ? rows
                        : at.position == 1 ? cols
                                           : 1;
  return kul::makeScalar(static_cast<double>(extent));
}

std::vector<kul::Value> Shell::arguments(const Expr &e, const std::string &callee) {
  std::vector<kul::Value> args;
  for (const auto &arg : e.args) {
    if (arg->kind == Expr::Keyword)
      throw ShellError("keyword argument '" + arg->text + "' given to " + callee +
                       ": only Python calls take keyword arguments");
    // No index context is pushed for arguments, so in x(f(end)), with f a builtin or command,
    // 'end' still means the end of x.
    args.push_back(value(*arg));
  }
  return args;
}

std::vector<kul::Value> Shell::indexes(const std::vector<std::unique_ptr<Expr>> &args,
                                       const HostArray *object) {
  // Checked over the whole list first, so a misplaced keyword is reported before any index
  // expression has run.
  for (const auto &arg : args)
    if (arg->kind == Expr::Keyword)
      throw ShellError("an index takes no keyword arguments");
  std::vector<kul::Value> out;
  for (size_t k = 0; k < args.size(); ++k) {
    if (args[k]->kind == Expr::Colon) {
      // The null value stands for ':' and keeps its place, so positions in out match those in
      // args.
      out.emplace_back();
      continue;
    }
    // object is borrowed and must stay alive while the index expression is evaluated. Position and
    // count let endValue tell x(end) from x(end, 1).
    ends_.push_back({object, k, args.size()});
    try {
      out.push_back(value(*args[k]));
    } catch (...) {
      // The entry is removed on errors too, so pushes and pops stay paired for an enclosing index.
      ends_.pop_back();
      throw;
    }
    ends_.pop_back();
  }
  return out;
}

std::optional<kul::Value> Shell::call(const Expr &e, bool valueUsed) {
  // A name that is not a variable can only be a builtin or command here. A variable of the same
  // name takes precedence, and the parentheses then index it or call the Python object it holds.
  if (e.target->kind == Expr::Name && !kul::variable(e.target->text)) {
    const std::string &name = e.target->text;
    if (isBuiltin(name)) {
      std::vector<kul::Value> args = arguments(e, name);
      return callBuiltin(name, args, valueUsed);
    }
    if (const kul::Command *command = kul::findCommand(name)) {
      std::vector<kul::Value> args = arguments(e, name);
      return callCommand(*command, args, valueUsed);
    }
    throw ShellError("'" + name + "' is undefined");
  }
  const kul::Value callee = value(*e.target);
  // A callable Python object is called rather than indexed, so its parentheses may hold keyword
  // arguments.
  if (pythonCallable(callee.get())) {
    std::vector<kul::Value> args;
    std::vector<std::string> keywords;
    for (const auto &arg : e.args) {
      const bool keyword = arg->kind == Expr::Keyword;
      // A keyword node carries its value in args[0]. Both vectors grow together, so that
      // keywords[k] belongs to args[k].
      args.push_back(value(keyword ? *arg->args[0] : *arg));
      keywords.push_back(keyword ? arg->text : "");
    }
    return pythonCall(pythonObject(callee.get()), args, keywords);
  }
  // callee stays alive to the end of this function, which keeps the pointer that 'end' uses valid.
  const std::vector<kul::Value> at = indexes(e.args, callee.get());
  if (isPython(callee.get()))
    return pythonIndex(callee.get(), at, labelOf(*e.target));
  return indexValue(callee.get(), at, labelOf(*e.target));
}

std::optional<kul::Value> Shell::callCommand(const kul::Command &command,
                                             std::vector<kul::Value> &args, bool valueUsed) {
  // These pointers are borrowed from args, which must stay unchanged until the command returns.
  std::vector<const HostArray *> inputs;
  inputs.reserve(args.size());
  for (const kul::Value &arg : args)
    inputs.push_back(arg.get());
  std::cout.flush(); // the command's console text comes after what came before
  kul::CallResult result = kul::callCommand(command.handler, valueUsed ? 1 : 0, inputs);
  // Text the command left in the C stdout buffer is written now, ahead of whatever the shell
  // prints next.
  std::fflush(stdout);
  if (result.error)
    throw ShellError(*result.error);
  // The first output is looked at even when none was requested, so a command run as a statement
  // can still give a value for ans.
  if (!result.outputs[0]) {
    if (valueUsed)
      noValue(command.name);
    return std::nullopt;
  }
  return std::move(result.outputs[0]);
}

} // namespace kulsh
