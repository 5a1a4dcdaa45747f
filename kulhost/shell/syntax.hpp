// The shell's language: tokens, the syntax tree, and the parser that makes
// one statement at a time from a script's text.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kulsh {

// An error of the shell itself (syntax, unknown names, wrong kinds); its
// message is shown as "error: MESSAGE".
class ShellError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Throws the ShellError of a syntax error at that place.
[[noreturn]] void syntaxError(int line, int column, const std::string &message);

struct Token {
  enum Kind { Number, Identifier, Chars, String, Operator, Newline, Error, End } kind = End;
  std::string text; // the operator's characters, the name, or the quoted text
  double number = 0;
  bool spaceBefore = false; // blanks stand between this token and the one before
  int line = 1;
  int column = 1;
};

// Splits text into tokens; '%' starts a comment to the end of the line. A
// lexical error becomes an Error token (its text the message) in its place,
// so that the statements before it still run.
std::vector<Token> tokenize(const std::string &text);

struct Expr {
  enum Kind { Number, Chars, String, Name, Call, Attribute, Unary, Binary, Matrix } kind = Number;
  double number = 0;
  std::string text;                        // Chars, String, Name, Attribute: the text or name
  char op = 0;                             // Unary, Binary
  std::unique_ptr<Expr> target;            // Call: the callee; Attribute: the object
  std::vector<std::unique_ptr<Expr>> args; // Call: arguments; Unary, Binary: operands
  std::vector<std::vector<std::unique_ptr<Expr>>> rows; // Matrix
  int line = 0;
  int column = 0;
};

struct Statement {
  std::string assignTo; // empty: a bare expression, whose value becomes ans
  std::unique_ptr<Expr> expr;
  bool display = true; // false when the statement ends in ';'
  int line = 0;
};

// Reads statements one at a time, so that a script runs up to its first
// error. A syntax error throws ShellError naming line and column; skip() then
// moves past the rest of the faulty line.
class Parser {
public:
  explicit Parser(const std::string &text);
  // The next statement, or null at the end of the text.
  std::unique_ptr<Statement> next();
  void skipLine();

private:
  const Token &peek(size_t ahead = 0) const;
  const Token &take();
  bool isOperator(const char *op, size_t ahead = 0) const;
  void expect(const char *op);
  [[noreturn]] void fail(const Token &at, const std::string &message) const;
  bool commandSyntax() const;
  std::unique_ptr<Expr> expression();
  std::unique_ptr<Expr> additive();
  std::unique_ptr<Expr> multiplicative();
  std::unique_ptr<Expr> unary();
  std::unique_ptr<Expr> power();
  std::unique_ptr<Expr> postfix();
  std::unique_ptr<Expr> primary();
  std::unique_ptr<Expr> matrix();
  bool elementEnds() const;

  std::vector<Token> tokens_;
  size_t position_ = 0;
  int bracketDepth_ = 0; // inside [ ]: blanks separate elements
  int parenDepth_ = 0;
};

} // namespace kulsh
