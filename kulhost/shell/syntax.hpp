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
  enum Kind {
    Number,
    Chars,
    String,
    Name,
    Call,      // target(args): a call or an index
    Attribute, // target.text
    Unary,     // op args[0]: - + ~
    Binary,    // args[0] op args[1]
    Transpose, // args[0] op, op ' or .'
    Range,     // args[0]:args[1] or args[0]:args[1]:args[2]
    Matrix,    // [ rows ]
    List,      // { rows[0] }
    Colon,     // a bare ':' in an index: the whole dimension
    End,       // 'end' in an index: the last position
    Keyword    // text=args[0] among a call's arguments
  } kind = Number;
  double number = 0;
  std::string text;                                     // Chars, String, Name, Attribute, Keyword
  std::string op;                                       // Unary, Binary, Transpose
  std::unique_ptr<Expr> target;                         // Call: the callee; Attribute: the object
  std::vector<std::unique_ptr<Expr>> args;              // Call: arguments; others: operands
  std::vector<std::vector<std::unique_ptr<Expr>>> rows; // Matrix, List
  int depth = 1;                                        // of the tree below and including this node
  int line = 0;
  int column = 0;
};

struct Statement;
using Block = std::vector<std::unique_ptr<Statement>>;

struct Statement {
  enum Kind { Expression, Assign, If, For, While, Break, Continue } kind = Expression;
  std::string assignTo;                       // Assign, For: the variable
  bool indexed = false;                       // Assign: name(indexes) = expr
  std::vector<std::unique_ptr<Expr>> indexes; // Assign when indexed
  std::unique_ptr<Expr> expr; // the value; If, While: the first condition; For: the range
  Block body;                 // If: the first branch; For, While: the loop
  // If: the elseif branches, then the else branch with a null condition.
  std::vector<std::pair<std::unique_ptr<Expr>, Block>> branches;
  bool display = true; // false when the statement ends in ';'
  int line = 0;
};

// Thrown for text that ends before its statement does (an open bracket or
// block): the prompt reads more lines.
class IncompleteInput : public ShellError {
public:
  using ShellError::ShellError;
};

// The deepest nesting of brackets, operators and blocks the parser takes:
// deeper text is an error instead of an exhausted stack.
inline constexpr int maxNesting = 200;
// The deepest syntax tree, as a long chain like 1+1+...+1 makes it.
inline constexpr int maxTreeDepth = 1000;

// Reads statements one at a time, so that a script runs up to its first
// error. A syntax error throws ShellError naming line and column; skipLine()
// then moves past the rest of the faulty line.
class Parser {
public:
  explicit Parser(const std::string &text);
  // The next statement (a whole block for if, for and while), or null at the
  // end of the text.
  std::unique_ptr<Statement> next();
  void skipLine();

private:
  const Token &peek(size_t ahead = 0) const;
  const Token &take();
  bool isOperator(const char *op, size_t ahead = 0) const;
  bool isKeyword(const char *word) const;
  void expect(const char *op);
  [[noreturn]] static void fail(const Token &at, const std::string &message);
  bool commandSyntax() const;
  bool indexedAssignment() const;
  std::unique_ptr<Statement> statement();
  void endStatement(Statement &s);
  [[noreturn]] static void unclosed(const Token &opener, const std::string &closer);
  Block block(const Token &opener, std::initializer_list<const char *> closers);
  std::unique_ptr<Statement> ifStatement();
  std::unique_ptr<Statement> loop();
  std::vector<std::unique_ptr<Expr>> arguments(const char *close);
  std::unique_ptr<Expr> expression();
  std::unique_ptr<Expr> logical(size_t level); // || && | & and comparisons
  std::unique_ptr<Expr> range();
  std::unique_ptr<Expr> additive();
  std::unique_ptr<Expr> multiplicative();
  std::unique_ptr<Expr> unary();
  std::unique_ptr<Expr> power();
  std::unique_ptr<Expr> postfix();
  std::unique_ptr<Expr> primary();
  std::unique_ptr<Expr> matrix(Expr::Kind kind, const char *close);
  bool elementEnds() const;

  // Counts one level of nesting for as long as it lives.
  class Nesting {
  public:
    Nesting(Parser &parser, const Token &at);
    ~Nesting() { --parser_.nesting_; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

  private:
    Parser &parser_;
  };

  std::vector<Token> tokens_;
  size_t position_ = 0;
  int bracketDepth_ = 0; // inside [ ] or { }: blanks separate elements
  int parenDepth_ = 0;
  int indexDepth_ = 0; // inside the ( ) of a call or index: 'end' is a value
  int loopDepth_ = 0;
  int nesting_ = 0;
};

// Whether word is one of the language's keywords, which name no variable.
bool isKeywordName(const std::string &word);

} // namespace kulsh
