// Statements of the shell's language, parsed one at a time.
#include "syntax.hpp"

#include <algorithm>
#include <string_view>

namespace kulsh {

namespace {

// Builds statement and expression trees from the token list by recursive descent, one statement
// for each call of next. Statements choose their form by looking ahead; expressions descend from
// the loosest operators to the tightest, one method per level. Counters for open brackets,
// parentheses, indexes and loops decide whether blanks separate elements and where 'end', 'break'
// and 'continue' are allowed. Errors are thrown as ShellError, except that text ending inside a
// block or a matrix or list throws IncompleteInput. After an error skipLine moves to the line's
// end and next starts with fresh counters.
std::unique_ptr<Expr> node(Expr::Kind kind, const Token &at) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->line = at.line;
  e->column = at.column;
  return e;
}

// args[0] is the left operand and args[1] the right. The node takes the operator's position, so
// errors point there.
std::unique_ptr<Expr> binary(std::string op, std::unique_ptr<Expr> left,
                             std::unique_ptr<Expr> right, const Token &at) {
  auto e = node(Expr::Binary, at);
  e->op = std::move(op);
  e->args.push_back(std::move(left));
  e->args.push_back(std::move(right));
  return e;
}

// Absent children count as 0; many nodes have no target.
int depthOf(const std::unique_ptr<Expr> &e) { return e ? e->depth : 0; }

// 'function' and 'return' are reserved although statement() refuses them, so they cannot become
// variable names.
constexpr std::string_view keywords[] = {"if",    "elseif", "else",     "end",      "for",
                                         "while", "break",  "continue", "function", "return"};

} // namespace

// The lexer asks this too, to decide whether a quote after a word opens a text.
bool isKeywordName(const std::string &word) {
  return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
}

Parser::Nesting::Nesting(Parser &parser, const Token &at) : parser_(parser) {
  if (++parser_.nesting_ > maxNesting) {
    // Undone by hand because a constructor that throws leaves no object whose destructor could do
    // it.
    --parser_.nesting_;
    Parser::fail(at, "nesting deeper than " + std::to_string(maxNesting) + " levels");
  }
}

namespace {

// Sets e's depth from its children; too deep a tree is an error at e.
std::unique_ptr<Expr> measured(std::unique_ptr<Expr> e) {
  // Looking at direct children is enough, since compound children were measured when they were
  // built. Nesting alone does not bound the tree: 1+1+1+... is read by a loop without recursion,
  // yet each operator makes the tree one level deeper.
  int below = depthOf(e->target);
  for (const auto &arg : e->args)
    below = std::max(below, depthOf(arg));
  for (const auto &row : e->rows)
    for (const auto &element : row)
      below = std::max(below, depthOf(element));
  e->depth = below + 1;
  if (e->depth > maxTreeDepth)
    syntaxError(e->line, e->column,
                "expression deeper than " + std::to_string(maxTreeDepth) + " levels");
  return e;
}

} // namespace

// The whole text is tokenized at once. A lexical error does not throw here but waits in the list
// as an Error token.
Parser::Parser(const std::string &text) : tokens_(tokenize(text)) {}

const Token &Parser::peek(size_t ahead) const {
  // Looking past the end yields the last token, which tokenize makes End, so callers may look
  // ahead any distance.
  return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
}

const Token &Parser::take() {
  const Token &token = peek();
  // End is never stepped over. The reference returned points into tokens_, so a block can keep its
  // opener while its body is parsed.
  if (position_ < tokens_.size() - 1)
    ++position_;
  return token;
}

bool Parser::isOperator(const char *op, size_t ahead) const {
  return peek(ahead).kind == Token::Operator && peek(ahead).text == op;
}

bool Parser::isKeyword(const char *word) const {
  // Compares text alone, so it tells which word this is, not whether a keyword is allowed here.
  return peek().kind == Token::Identifier && peek().text == word;
}

void Parser::expect(const char *op) {
  if (!isOperator(op))
    fail(peek(), std::string("expected '") + op + "'");
  take();
}

void Parser::fail(const Token &at, const std::string &message) {
  // An Error token overrides whatever the parser expected: the lexer's message names the real
  // cause and its position.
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
    // The lexer stripped the quotes from a text in single quotes, so they are put back for the
    // message.
    found = " before '" + (at.kind == Token::Chars ? "'" + at.text + "'" : at.text) + "'";
  }
  syntaxError(at.line, at.column, message + found);
}

void Parser::skipLine() {
  // An exception leaves these counters as they stood in the middle of the statement. Left raised,
  // they would make blanks separate elements or permit 'end' in later statements.
  bracketDepth_ = parenDepth_ = indexDepth_ = loopDepth_ = nesting_ = 0;
  while (peek().kind != Token::Newline && peek().kind != Token::End)
    take();
}

// "help sp.solve", "clear x y", "disp 'text'": a name followed on its line by
// bare words (after help and clear) or quoted texts is a call with those
// texts.
bool Parser::commandSyntax() const {
  // The blank is required: "disp 'x'" is a command, while disp('x') goes through expression() as
  // an ordinary call.
  const Token &word = peek(1);
  if (peek().kind != Token::Identifier || isKeywordName(peek().text) || !word.spaceBefore)
    return false;
  // Other names with a bare word after them are no command, so "foo bar" ends in the error of
  // endStatement.
  return word.kind == Token::Chars ||
         (word.kind == Token::Identifier && (peek().text == "help" || peek().text == "clear"));
}

// name(...) = value: the parenthesis after the name closes right before '='.
bool Parser::indexedAssignment() const {
  if (peek().kind != Token::Identifier || !isOperator("(", 1))
    return false;
  int depth = 0;
  // Looks ahead without taking tokens. In x(a(1), 2) = 3 the depth runs 1, 2, 1, 0 and '='
  // follows, so it is an assignment; in x(1) == 2 the next token is "==", so it is not.
  for (size_t ahead = 1;; ++ahead) {
    const Token &t = peek(ahead);
    // A newline ends the search too, so the target and its '=' must share a line unless "..."
    // joins them.
    if (t.kind == Token::End || t.kind == Token::Error || t.kind == Token::Newline)
      return false;
    if (t.kind != Token::Operator)
      continue;
    if (t.text == "(" || t.text == "[" || t.text == "{")
      ++depth;
    else if ((t.text == ")" || t.text == "]" || t.text == "}") && --depth == 0)
      return isOperator("=", ahead + 1);
  }
}

std::unique_ptr<Statement> Parser::next() {
  bracketDepth_ = parenDepth_ = indexDepth_ = loopDepth_ = nesting_ = 0;
  // Empty statements are skipped here, so null means the text is used up.
  while (peek().kind == Token::Newline || isOperator(",") || isOperator(";"))
    take();
  if (peek().kind == Token::End)
    return nullptr;
  return statement();
}

std::unique_ptr<Statement> Parser::statement() {
  const Token &first = peek();
  if (isKeyword("if"))
    return ifStatement();
  if (isKeyword("for") || isKeyword("while"))
    return loop();
  auto s = std::make_unique<Statement>();
  s->line = first.line;
  if (isKeyword("break") || isKeyword("continue")) {
    // Loops count only while their body is parsed, and an 'if' in between changes nothing, so
    // 'break' may sit inside one.
    if (loopDepth_ == 0)
      fail(first, "'" + first.text + "' outside a loop");
    s->kind = first.text == "break" ? Statement::Break : Statement::Continue;
    take();
  } else if (first.kind == Token::Identifier && isKeywordName(first.text) &&
             !(first.text == "end" && indexDepth_ > 0)) {
    // A closing keyword gets here only when no enclosing block accepts it, such as 'else' directly
    // inside a 'for'.
    fail(first, first.text == "function" || first.text == "return"
                    ? "'" + first.text + "' is not supported"
                    : "'" + first.text + "' without an open block");
  } else if (commandSyntax()) {
    const Token &name = take();
    auto call = node(Expr::Call, name);
    call->target = node(Expr::Name, name);
    call->target->text = name.text;
    // Each word becomes a text argument, so "clear x y" parses like clear('x', 'y'); names are not
    // looked up.
    while (peek().kind == Token::Identifier || peek().kind == Token::Chars) {
      auto word = node(Expr::Chars, peek());
      word->text = take().text;
      // Joins "sp.solve" into one word. A blank after the dot ends the word instead.
      while (isOperator(".") && peek(1).kind == Token::Identifier && !peek(1).spaceBefore) {
        take();
        word->text += "." + take().text;
      }
      call->args.push_back(std::move(word));
    }
    s->expr = std::move(call);
  } else if (first.kind == Token::Identifier && (isOperator("=", 1) || indexedAssignment())) {
    s->kind = Statement::Assign;
    s->assignTo = take().text;
    if (isOperator("(")) {
      take();
      // Keeps x() = 1, where indexes stays empty, apart from x = 1.
      s->indexed = true;
      s->indexes = arguments(")");
    }
    // Taken without a check: the look-ahead found the '=', and arguments() has read up to it.
    take(); // '='
    s->expr = expression();
  } else {
    s->expr = expression();
  }
  endStatement(*s);
  return s;
}

// A statement ends at ';' (which hides its value), ',', a newline, the end of
// the text, or the keyword that closes its block.
void Parser::endStatement(Statement &s) {
  // Only ';' hides the value. A closing keyword is left in place, so "if a, b end" needs no
  // separator before 'end'.
  if (isOperator(";")) {
    s.display = false;
    take();
  } else if (isOperator(",") || peek().kind == Token::Newline) {
    take();
  } else if (peek().kind != Token::End && !isKeyword("end") && !isKeyword("else") &&
             !isKeyword("elseif")) {
    fail(peek(), "expected the end of the statement");
  }
}

void Parser::unclosed(const Token &opener, const std::string &closer) {
  // A type of its own lets a caller tell text that stops too early from text that is wrong, and so
  // ask for more.
  throw IncompleteInput("line " + std::to_string(opener.line) + ", column " +
                        std::to_string(opener.column) + ": '" + opener.text + "' without its '" +
                        closer + "'");
}

// Statements up to one of the closing keywords, which is left for the caller;
// opener is the keyword that began the block.
Block Parser::block(const Token &opener, std::initializer_list<const char *> closers) {
  Block statements;
  for (;;) {
    // Separators are optional here, which also takes care of the comma or newline after a
    // condition.
    while (peek().kind == Token::Newline || isOperator(",") || isOperator(";"))
      take();
    if (peek().kind == Token::End)
      unclosed(opener, "end");
    // Tested before statement(), which would reject these words as having no open block.
    for (const char *closer : closers)
      if (isKeyword(closer))
        return statements;
    statements.push_back(statement());
  }
}

std::unique_ptr<Statement> Parser::ifStatement() {
  // Counts this block while its body is parsed, since blocks within blocks recurse through
  // statement().
  const Nesting level(*this, peek());
  auto s = std::make_unique<Statement>();
  s->kind = Statement::If;
  const Token &opener = take();
  s->line = opener.line;
  s->expr = expression();
  s->body = block(opener, {"elseif", "else", "end"});
  while (isKeyword("elseif")) {
    take();
    // Parsed into a variable first, because C++ does not fix the order of arguments: within the
    // call below, the block could be read before its condition.
    auto condition = expression();
    s->branches.emplace_back(std::move(condition), block(opener, {"elseif", "else", "end"}));
  }
  if (isKeyword("else")) {
    take();
    // A null condition marks the else branch. Only 'end' closes it, so a second 'else' or a late
    // 'elseif' is an error.
    s->branches.emplace_back(nullptr, block(opener, {"end"}));
  }
  // Needs no check: block() returns only at a closer it was given, and the others have been dealt
  // with.
  take(); // 'end'
  endStatement(*s);
  return s;
}

std::unique_ptr<Statement> Parser::loop() {
  const Nesting level(*this, peek());
  auto s = std::make_unique<Statement>();
  const Token &keyword = take();
  s->line = keyword.line;
  if (keyword.text == "for") {
    s->kind = Statement::For;
    // Keywords arrive as identifiers, so they have to be refused separately.
    if (peek().kind != Token::Identifier || isKeywordName(peek().text))
      fail(peek(), "expected the loop's variable");
    s->assignTo = take().text;
    expect("=");
  } else {
    s->kind = Statement::While;
  }
  s->expr = expression();
  // Raised after the header, so only the body counts as inside the loop.
  ++loopDepth_;
  s->body = block(keyword, {"end"});
  --loopDepth_;
  take(); // 'end'
  endStatement(*s);
  return s;
}

// The arguments of a call or index up to close: ':' alone is a whole
// dimension and name=value a keyword argument.
std::vector<std::unique_ptr<Expr>> Parser::arguments(const char *close) {
  std::vector<std::unique_ptr<Expr>> args;
  // The caller has already taken the opening parenthesis. The counters are put back at the end,
  // but not when an error is thrown; next() and skipLine() reset them then.
  ++parenDepth_;
  // Lets primary() read 'end' as a value, as in v(end).
  ++indexDepth_;
  const int brackets = bracketDepth_;
  bracketDepth_ = 0; // blanks inside ( ) separate nothing
  if (!isOperator(close)) {
    for (;;) {
      // ':' stands alone only if ',' or the closer comes straight after it. In 1:3 the first token
      // is a number, so expression() reads the range.
      if (isOperator(":") && (isOperator(",", 1) || isOperator(close, 1))) {
        args.push_back(node(Expr::Colon, take()));
      } else if (peek().kind == Token::Identifier && isOperator("=", 1) &&
                 !isKeywordName(peek().text)) {
        auto keyword = node(Expr::Keyword, peek());
        keyword->text = take().text;
        take();
        keyword->args.push_back(expression());
        args.push_back(measured(std::move(keyword)));
      } else {
        args.push_back(expression());
      }
      // After a comma another argument must follow: f(1,) fails with "expected a value".
      if (!isOperator(","))
        break;
      take();
    }
  }
  expect(close);
  bracketDepth_ = brackets;
  --indexDepth_;
  --parenDepth_;
  return args;
}

std::unique_ptr<Expr> Parser::expression() {
  // Parentheses, arguments and elements all come back through here, so this count bounds the
  // recursion on deeply nested input.
  const Nesting level(*this, peek());
  return logical(0);
}

// The operators looser than ':', loosest first; each level groups to the left.
constexpr std::string_view logicalLevels[][6] = {
    {"||"}, {"&&"}, {"|"}, {"&"}, {"==", "~=", "<", "<=", ">", ">="}};

std::unique_ptr<Expr> Parser::logical(size_t level) {
  if (level == std::size(logicalLevels))
    return range();
  // Operands are read one level tighter, so a || b && c groups as a || (b && c). The loop gathers
  // equal operators from the left: 1 < 2 < 3 is (1 < 2) < 3.
  auto left = logical(level + 1);
  for (;;) {
    const auto &ops = logicalLevels[level];
    if (peek().kind != Token::Operator ||
        std::find(std::begin(ops), std::end(ops), peek().text) == std::end(ops))
      return left;
    const Token &op = take();
    left = measured(binary(op.text, std::move(left), logical(level + 1), op));
  }
}

// a:b and a:step:b.
std::unique_ptr<Expr> Parser::range() {
  auto first = additive();
  if (!isOperator(":") || elementEnds())
    return first;
  const Token &colon = take();
  auto e = node(Expr::Range, colon);
  // Two arguments are start and end; with three the step is in the middle, so 1:2:9 gives 1, 2, 9.
  // The parts are sums, so 1:n+1 runs to n+1.
  e->args.push_back(std::move(first));
  e->args.push_back(additive());
  if (isOperator(":")) {
    take();
    e->args.push_back(additive());
  }
  return measured(std::move(e));
}

// Inside [ ], "1 -2" is two elements while "1 - 2" and "1-2" are one.
bool Parser::elementEnds() const {
  // In "1 -2" the sign has a blank before it and none after it, so the element ends. Within
  // parentheses parenDepth_ is above 0 and the rule is off: [(1 -2)] holds one element.
  return bracketDepth_ > 0 && parenDepth_ == 0 && peek().spaceBefore && !peek(1).spaceBefore &&
         (isOperator("+") || isOperator("-"));
}

std::unique_ptr<Expr> Parser::additive() {
  auto left = multiplicative();
  // On a sign that begins a new element the loop stops without taking it, and matrix() then reads
  // it as a unary sign.
  while ((isOperator("+") || isOperator("-")) && !elementEnds()) {
    const Token &op = take();
    left = measured(binary(op.text, std::move(left), multiplicative(), op));
  }
  return left;
}

std::unique_ptr<Expr> Parser::multiplicative() {
  // Operands are unary expressions, so 2*-3 needs no parentheses.
  auto left = unary();
  while (isOperator("*") || isOperator("/") || isOperator(".*") || isOperator("./") ||
         isOperator("\\")) {
    const Token &op = take();
    left = measured(binary(op.text, std::move(left), unary(), op));
  }
  return left;
}

// Unary minus binds looser than ^, as in -2^2 = -4.
std::unique_ptr<Expr> Parser::unary() {
  if (isOperator("-") || isOperator("+") || isOperator("~")) {
    // Needed because a run of signs such as - - -x recurses here without passing through
    // expression().
    const Nesting level(*this, peek());
    const Token &op = take();
    auto e = node(Expr::Unary, op);
    e->op = op.text;
    // Calls itself so that signs can be stacked. Being tighter than the comparisons, ~a == b means
    // (~a) == b.
    e->args.push_back(unary());
    return measured(std::move(e));
  }
  return power();
}

// ^ groups to the left, as in the host's language: 2^3^2 = 64.
std::unique_ptr<Expr> Parser::power() {
  auto left = postfix();
  while (isOperator("^") || isOperator(".^")) {
    const Token &op = take();
    std::unique_ptr<Expr> right;
    // Reads one sign for an exponent such as 2^-1. It applies to the postfix expression alone, so
    // 2^-3^2 is (2^-3)^2.
    if (isOperator("-") || isOperator("+") || isOperator("~")) {
      const Token &sign = take();
      right = node(Expr::Unary, sign);
      right->op = sign.text;
      right->args.push_back(postfix());
      right = measured(std::move(right));
    } else {
      right = postfix();
    }
    left = measured(binary(op.text, std::move(left), std::move(right), op));
  }
  return left;
}

std::unique_ptr<Expr> Parser::postfix() {
  auto e = primary();
  for (;;) {
    // Directly inside [ ] or { } a blank before '(' starts a new element: [a (1)] has two, [a(1)]
    // has one.
    if (isOperator("(") && !(bracketDepth_ > 0 && parenDepth_ == 0 && peek().spaceBefore)) {
      auto call = node(Expr::Call, take());
      call->target = std::move(e);
      call->args = arguments(")");
      // Each suffix wraps what has been read so far, so a.b(1)' transposes the result of the call
      // on a.b.
      e = measured(std::move(call));
    } else if (isOperator(".") && peek(1).kind == Token::Identifier && !peek().spaceBefore) {
      take();
      const Token &name = take();
      auto attribute = node(Expr::Attribute, name);
      attribute->text = name.text;
      attribute->target = std::move(e);
      e = measured(std::move(attribute));
    } else if (isOperator("'") || isOperator(".'")) {
      const Token &op = take();
      auto transpose = node(Expr::Transpose, op);
      transpose->op = op.text;
      transpose->args.push_back(std::move(e));
      e = measured(std::move(transpose));
    } else {
      return e;
    }
  }
}

std::unique_ptr<Expr> Parser::primary() {
  const Token &token = peek();
  // Made with a provisional kind, which the cases for names, texts and 'end' replace.
  auto e = node(Expr::Number, token);
  switch (token.kind) {
  case Token::Number:
    e->number = take().number;
    return e;
  case Token::Identifier:
    // indexDepth_ is not lowered inside brackets or parentheses, so v([1 end]) and v((end)) work.
    if (token.text == "end" && indexDepth_ > 0) {
      take();
      e->kind = Expr::End;
      return e;
    }
    if (token.text == "end")
      fail(token, "'end' outside an index");
    if (isKeywordName(token.text))
      fail(token, "expected a value");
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
    // Saved so that the blanks of an enclosing [ ] separate again after the ')'.
    const int depth = bracketDepth_;
    bracketDepth_ = 0; // blanks inside ( ) separate nothing
    auto inner = expression();
    bracketDepth_ = depth;
    expect(")");
    --parenDepth_;
    // No node records the parentheses; the shape of the tree already holds the grouping.
    return inner;
  }
  if (isOperator("["))
    return matrix(Expr::Matrix, "]");
  if (isOperator("{"))
    return matrix(Expr::List, "}");
  fail(token, "expected a value");
}

// [ ] and { }: elements apart by blanks or ',', rows by ';' or a newline.
std::unique_ptr<Expr> Parser::matrix(Expr::Kind kind, const char *close) {
  const Token &opener = take();
  auto e = node(kind, opener);
  const int parens = parenDepth_;
  // Brackets inside a call's parentheses must separate by blanks again: f([1 -2]) passes two
  // elements.
  parenDepth_ = 0;
  ++bracketDepth_;
  std::vector<std::unique_ptr<Expr>> row;
  const auto endRow = [&] {
    // Empty rows are dropped, so [1 2;;3 4] and a line break after ';' give two rows.
    if (!row.empty())
      e->rows.push_back(std::move(row));
    // Brings the moved-from vector back to a known empty state before it is filled again.
    row.clear();
  };
  for (;;) {
    if (isOperator(close)) {
      take();
      break;
    }
    if (peek().kind == Token::End)
      unclosed(opener, close);
    if (isOperator(";") || peek().kind == Token::Newline) {
      take();
      endRow();
      continue;
    }
    // A comma is simply passed over; what separates elements is that each expression stops where
    // no operator continues it.
    if (isOperator(",")) {
      take();
      continue;
    }
    row.push_back(expression());
  }
  // The last row has no ';' behind it, so it is stored here.
  endRow();
  --bracketDepth_;
  parenDepth_ = parens;
  // {a, b; c, d} is a list of rows, so its rows are alike; a column
  // {a; b} (rows of one element) is a flat list, as a row is.
  if (kind == Expr::List)
    for (const auto &r : e->rows)
      if (r.size() != e->rows[0].size())
        syntaxError(e->line, e->column,
                    "the rows of a list differ in length: " + std::to_string(e->rows[0].size()) +
                        " and " + std::to_string(r.size()));
  return measured(std::move(e));
}

} // namespace kulsh
