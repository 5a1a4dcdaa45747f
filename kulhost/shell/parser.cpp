// Statements of the shell's language, parsed one at a time.
#include "syntax.hpp"

namespace kulsh {

namespace {

std::unique_ptr<Expr> node(Expr::Kind kind) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  return e;
}

} // namespace

Parser::Parser(const std::string &text) : tokens_(tokenize(text)) {}

const Token &Parser::peek(size_t ahead) const {
  return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
}

const Token &Parser::take() {
  const Token &token = peek();
  if (position_ < tokens_.size() - 1)
    ++position_;
  return token;
}

bool Parser::isOperator(const char *op, size_t ahead) const {
  return peek(ahead).kind == Token::Operator && peek(ahead).text == op;
}

void Parser::expect(const char *op) {
  if (!isOperator(op))
    fail(peek(), std::string("expected '") + op + "'");
  take();
}

void Parser::fail(const Token &at, const std::string &message) const {
  if (at.kind == Token::Error)
    throw ShellError(at.text);
  std::string found;
  switch (at.kind) {
  case Token::End:
    found = " at the end of the input";
    break;
  case Token::Newline:
    found = " at the end of the line";
    break;
  default:
    found = " before '" + (at.kind == Token::Chars ? "'" + at.text + "'" : at.text) + "'";
  }
  syntaxError(at.line, at.column, message + found);
}

void Parser::skipLine() {
  bracketDepth_ = parenDepth_ = 0;
  while (peek().kind != Token::Newline && peek().kind != Token::End)
    take();
}

// "help sympy__pprint": a name followed on its line by a bare word is a call
// with that word as a text.
bool Parser::commandSyntax() const {
  const Token &word = peek(1);
  return peek().kind == Token::Identifier && word.spaceBefore && word.kind == Token::Identifier &&
         (peek().text == "help" || peek().text == "clear");
}

std::unique_ptr<Statement> Parser::next() {
  while (peek().kind == Token::Newline || isOperator(",") || isOperator(";"))
    take();
  if (peek().kind == Token::End)
    return nullptr;
  auto statement = std::make_unique<Statement>();
  statement->line = peek().line;
  if (commandSyntax()) {
    auto call = node(Expr::Call);
    const Token &name = take();
    call->line = name.line;
    call->column = name.column;
    call->target = node(Expr::Name);
    call->target->text = name.text;
    while (peek().kind == Token::Identifier) {
      auto word = node(Expr::Chars);
      word->text = take().text;
      call->args.push_back(std::move(word));
    }
    statement->expr = std::move(call);
  } else {
    if (peek().kind == Token::Identifier && isOperator("=", 1)) {
      statement->assignTo = take().text;
      take();
    }
    statement->expr = expression();
  }
  if (isOperator(";")) {
    statement->display = false;
    take();
  } else if (isOperator(",")) {
    take();
  } else if (peek().kind == Token::Newline) {
    take();
  } else if (peek().kind != Token::End) {
    fail(peek(), "expected the end of the statement");
  }
  return statement;
}

std::unique_ptr<Expr> Parser::expression() { return additive(); }

// Inside [ ], "1 -2" is two elements while "1 - 2" and "1-2" are one.
bool Parser::elementEnds() const {
  return bracketDepth_ > 0 && parenDepth_ == 0 && peek().spaceBefore && !peek(1).spaceBefore &&
         (isOperator("+") || isOperator("-"));
}

namespace {
std::unique_ptr<Expr> binary(char op, std::unique_ptr<Expr> left, std::unique_ptr<Expr> right,
                             const Token &at) {
  auto e = node(Expr::Binary);
  e->op = op;
  e->line = at.line;
  e->column = at.column;
  e->args.push_back(std::move(left));
  e->args.push_back(std::move(right));
  return e;
}
} // namespace

std::unique_ptr<Expr> Parser::additive() {
  auto left = multiplicative();
  while ((isOperator("+") || isOperator("-")) && !elementEnds()) {
    const Token &op = take();
    left = binary(op.text[0], std::move(left), multiplicative(), op);
  }
  return left;
}

std::unique_ptr<Expr> Parser::multiplicative() {
  auto left = unary();
  while (isOperator("*") || isOperator("/")) {
    const Token &op = take();
    left = binary(op.text[0], std::move(left), unary(), op);
  }
  return left;
}

// Unary minus binds looser than ^, as in -2^2 = -4.
std::unique_ptr<Expr> Parser::unary() {
  if (isOperator("-") || isOperator("+")) {
    const Token &op = take();
    auto e = node(Expr::Unary);
    e->op = op.text[0];
    e->line = op.line;
    e->column = op.column;
    e->args.push_back(unary());
    return e;
  }
  return power();
}

// ^ groups to the left, as in the host's language: 2^3^2 = 64.
std::unique_ptr<Expr> Parser::power() {
  auto left = postfix();
  while (isOperator("^")) {
    const Token &op = take();
    std::unique_ptr<Expr> right;
    if (isOperator("-") || isOperator("+")) {
      const Token &sign = take();
      right = node(Expr::Unary);
      right->op = sign.text[0];
      right->line = sign.line;
      right->column = sign.column;
      right->args.push_back(postfix());
    } else {
      right = postfix();
    }
    left = binary('^', std::move(left), std::move(right), op);
  }
  return left;
}

std::unique_ptr<Expr> Parser::postfix() {
  auto e = primary();
  for (;;) {
    if (isOperator("(") && !(bracketDepth_ > 0 && parenDepth_ == 0 && peek().spaceBefore)) {
      const Token &open = take();
      auto call = node(Expr::Call);
      call->line = open.line;
      call->column = open.column;
      call->target = std::move(e);
      ++parenDepth_;
      if (!isOperator(")")) {
        for (;;) {
          call->args.push_back(expression());
          if (!isOperator(","))
            break;
          take();
        }
      }
      expect(")");
      --parenDepth_;
      e = std::move(call);
    } else if (isOperator(".") && peek(1).kind == Token::Identifier && !peek().spaceBefore) {
      take();
      const Token &name = take();
      auto attribute = node(Expr::Attribute);
      attribute->line = name.line;
      attribute->column = name.column;
      attribute->text = name.text;
      attribute->target = std::move(e);
      e = std::move(attribute);
    } else {
      return e;
    }
  }
}

std::unique_ptr<Expr> Parser::primary() {
  const Token &token = peek();
  auto e = node(Expr::Number);
  e->line = token.line;
  e->column = token.column;
  switch (token.kind) {
  case Token::Number:
    e->number = take().number;
    return e;
  case Token::Identifier:
    e->kind = Expr::Name;
    e->text = take().text;
    return e;
  case Token::Chars:
  case Token::String:
    e->kind = token.kind == Token::Chars ? Expr::Chars : Expr::String;
    e->text = take().text;
    return e;
  default:
    break;
  }
  if (isOperator("(")) {
    take();
    ++parenDepth_;
    const int depth = bracketDepth_;
    bracketDepth_ = 0; // blanks inside ( ) separate nothing
    auto inner = expression();
    bracketDepth_ = depth;
    expect(")");
    --parenDepth_;
    return inner;
  }
  if (isOperator("["))
    return matrix();
  fail(token, "expected a value");
}

std::unique_ptr<Expr> Parser::matrix() {
  const Token &open = take();
  auto e = node(Expr::Matrix);
  e->line = open.line;
  e->column = open.column;
  const int parens = parenDepth_;
  parenDepth_ = 0;
  ++bracketDepth_;
  std::vector<std::unique_ptr<Expr>> row;
  const auto endRow = [&] {
    if (!row.empty())
      e->rows.push_back(std::move(row));
    row.clear();
  };
  for (;;) {
    if (isOperator("]")) {
      take();
      break;
    }
    if (peek().kind == Token::End)
      fail(peek(), "expected ']'");
    if (isOperator(";") || peek().kind == Token::Newline) {
      take();
      endRow();
      continue;
    }
    if (isOperator(",")) {
      take();
      continue;
    }
    row.push_back(expression());
  }
  endRow();
  --bracketDepth_;
  parenDepth_ = parens;
  return e;
}

} // namespace kulsh
