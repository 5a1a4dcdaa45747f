// Tokens and statements of the shell's language.
#include "syntax.hpp"

#include <cctype>
#include <cstdlib>

namespace kulsh {

namespace {

[[noreturn]] void syntaxError(int line, int column, const std::string &message) {
  throw ShellError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                   message);
}

std::unique_ptr<Expr> node(Expr::Kind kind) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  return e;
}

bool identifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

} // namespace

std::vector<Token> tokenize(const std::string &text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t lineStart = 0;
  bool space = false;
  for (size_t i = 0; i < text.size();) {
    try {
      const char c = text[i];
      const int column = static_cast<int>(i - lineStart) + 1;
      Token token;
      token.line = line;
      token.column = column;
      token.spaceBefore = space;
      space = false;
      if (c == ' ' || c == '\t' || c == '\r') {
        space = true;
        ++i;
        continue;
      }
      if (c == '%') {
        while (i < text.size() && text[i] != '\n')
          ++i;
        continue;
      }
      if (c == '\n') {
        token.kind = Token::Newline;
        tokens.push_back(token);
        ++line;
        lineStart = ++i;
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(c)) ||
          (c == '.' && i + 1 < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
        size_t end = i;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
          ++end;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
          size_t exponent = end + 1;
          if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
          if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            end = exponent;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
              ++end;
          }
        }
        token.kind = Token::Number;
        const std::string digits = text.substr(i, end - i);
        char *parsed = nullptr;
        token.number = std::strtod(digits.c_str(), &parsed); // overflow gives Inf
        if (parsed != digits.c_str() + digits.size())
          syntaxError(line, column, "malformed number '" + digits + "'");
        token.text = text.substr(i, end - i);
        tokens.push_back(token);
        i = end;
        continue;
      }
      if (identifierStart(c)) {
        size_t end = i;
        while (end < text.size() && identifierPart(text[end]))
          ++end;
        token.kind = Token::Identifier;
        token.text = text.substr(i, end - i);
        tokens.push_back(token);
        i = end;
        continue;
      }
      if (c == '\'' || c == '"') {
        // A doubled quote stands for the quote itself.
        std::string value;
        size_t j = i + 1;
        for (;; ++j) {
          if (j >= text.size() || text[j] == '\n')
            syntaxError(line, column, "unterminated text");
          if (text[j] == c) {
            if (j + 1 < text.size() && text[j + 1] == c) {
              value += c;
              ++j;
              continue;
            }
            break;
          }
          value += text[j];
        }
        token.kind = c == '\'' ? Token::Chars : Token::String;
        token.text = value;
        tokens.push_back(token);
        i = j + 1;
        continue;
      }
      if (std::string_view("+-*/^()[],;=.").find(c) != std::string_view::npos) {
        token.kind = Token::Operator;
        token.text = std::string(1, c);
        tokens.push_back(token);
        ++i;
        continue;
      }
      syntaxError(line, column, std::string("unexpected character '") + c + "'");
    } catch (const ShellError &e) {
      Token error;
      error.kind = Token::Error;
      error.text = e.what();
      tokens.push_back(error);
      while (i < text.size() && text[i] != '\n')
        ++i;
    }
  }
  Token end;
  end.kind = Token::End;
  end.line = line;
  end.column = static_cast<int>(text.size() - lineStart) + 1;
  tokens.push_back(end);
  return tokens;
}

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
