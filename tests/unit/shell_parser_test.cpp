// The shell's parser: what it makes of statements, and its errors.
#include "syntax.hpp"

#include <gtest/gtest.h>

namespace {

using kulsh::Expr;
using kulsh::Statement;

// The syntax tree of the first statement, in a compact prefix form.
std::string tree(const Expr &e) {
  std::string out;
  switch (e.kind) {
  case Expr::Number: {
    // std::to_string writes six decimals, so 0.001 comes as "0.001000" and is cut to "0.001",
    // while 1 goes from "1.000000" through "1." to "1". The point stops the trimming, so 10 keeps
    // its own zero.
    std::string n = std::to_string(e.number);
    n.erase(n.find_last_not_of('0') + 1);
    if (n.back() == '.')
      n.pop_back();
    return n;
  }
  case Expr::Chars:
    // The text is printed as the parser stored it, with no quote doubled again: 'it''s' comes out
    // as 'it's'.
    return "'" + e.text + "'";
  case Expr::String:
    return "\"" + e.text + "\"";
  case Expr::Name:
    return e.text;
  case Expr::Attribute:
    return tree(*e.target) + "." + e.text;
  case Expr::Unary:
    return std::string("(") + e.op + tree(*e.args[0]) + ")";
  case Expr::Binary:
    // Each operation gets its own parentheses, so the string shows the grouping: 2^3^2 gives ((2 ^
    // 3) ^ 2), not (2 ^ (3 ^ 2)).
    return "(" + tree(*e.args[0]) + " " + e.op + " " + tree(*e.args[1]) + ")";
  case Expr::Call:
    out = tree(*e.target) + "(";
    for (size_t i = 0; i < e.args.size(); ++i)
      out += (i ? ", " : "") + tree(*e.args[i]);
    return out + ")";
  case Expr::Transpose:
    // The operator follows its operand here, unlike the unary case: a' gives (a').
    return "(" + tree(*e.args[0]) + e.op + ")";
  case Expr::Range:
    out = "(";
    // The parts are printed in source order, whether there are two, as in 1:3, or three, as in
    // 0:0.5:2.
    for (size_t i = 0; i < e.args.size(); ++i)
      out += (i ? ":" : "") + tree(*e.args[i]);
    return out + ")";
  case Expr::Colon:
    // A bare ':' used as an index, as in M(:, 2:end), is a node of its own and not a range without
    // parts.
    return ":";
  case Expr::End:
    return "end";
  case Expr::Keyword:
    // No parentheses, which keeps the argument positive=true apart from the comparison in f(a ==
    // b), printed as f((a == b)).
    return e.text + "=" + tree(*e.args[0]);
  case Expr::Matrix:
  case Expr::List:
    // Matrices and lists share the layout in rows and differ only in their brackets. Elements are
    // joined by a space even where the source had a comma: [1-2, 3] gives [(1 - 2) 3].
    out = e.kind == Expr::Matrix ? "[" : "{";
    for (size_t i = 0; i < e.rows.size(); ++i) {
      out += i ? "; " : "";
      for (size_t j = 0; j < e.rows[i].size(); ++j)
        out += (j ? " " : "") + tree(*e.rows[i][j]);
    }
    return out + (e.kind == Expr::Matrix ? "]" : "}");
  }
  // Reached only by a kind without a case above; no expected string holds a '?', so such a node
  // fails its row.
  return "?";
}

// Declared ahead because the statement form of tree and block call each other.
std::string block(const kulsh::Block &statements);

// A statement in the same compact form; blocks in braces.
std::string tree(const Statement &s) {
  std::string out;
  switch (s.kind) {
  case Statement::Expression:
    out = tree(*s.expr);
    break;
  case Statement::Assign:
    out = s.assignTo;
    // The flag decides on the parentheses, not the number of indexes, so an indexed assignment
    // with an empty list would still print "()".
    if (s.indexed) {
      out += "(";
      for (size_t i = 0; i < s.indexes.size(); ++i)
        out += (i ? ", " : "") + tree(*s.indexes[i]);
      out += ")";
    }
    out += " = " + tree(*s.expr);
    break;
  case Statement::If:
    out = "if " + tree(*s.expr) + " " + block(s.body);
    // A branch with a null test is the else; the others are elseif branches, printed in their
    // stored order.
    for (const auto &[test, body] : s.branches)
      out += (test ? " elseif " + tree(*test) + " " : " else ") + block(body);
    break;
  case Statement::For:
    // The loop variable sits in assignTo, the field that holds the target of an assignment.
    out = "for " + s.assignTo + " = " + tree(*s.expr) + " " + block(s.body);
    break;
  case Statement::While:
    out = "while " + tree(*s.expr) + " " + block(s.body);
    break;
  case Statement::Break:
    out = "break";
    break;
  case Statement::Continue:
    out = "continue";
    break;
  }
  // A missing display flag is shown as ';' on nested statements too: "s = s + k;" inside a for
  // prints as {s = (s + k);}.
  return out + (s.display ? "" : ";");
}

std::string block(const kulsh::Block &statements) {
  std::string out = "{";
  for (size_t i = 0; i < statements.size(); ++i)
    out += (i ? " " : "") + tree(*statements[i]);
  return out + "}";
}

std::string parsed(const std::string &text) {
  try {
    kulsh::Parser parser(text);
    // Only the first statement is read, so "disp 'a text'; x = 1" yields just the disp call.
    auto statement = parser.next();
    return tree(*statement);
  } catch (const kulsh::IncompleteInput &e) {
    // Handlers are tried in order, so this one has to stay ahead of the ShellError one in case its
    // type derives from that.
    return std::string("incomplete: ") + e.what();
  } catch (const kulsh::ShellError &e) {
    return std::string("error: ") + e.what();
  }
}

TEST(ShellParser, BuildsTheTreeTheHostsHabitsAskFor) {
  // Spacing matters inside brackets: [1 -2] has two elements but [1 - 2] has one, and [f (1)] is
  // two elements where [f(1)] is a call. Likewise a quote right after a value transposes it, while
  // one after a space inside brackets opens a text.
  const std::pair<const char *, const char *> cases[] = {
      {"x = 1 + 2 * 3", "x = (1 + (2 * 3))"},
      {"-2^2", "(-(2 ^ 2))"},
      {"2^3^2", "((2 ^ 3) ^ 2)"},
      {"2^-1", "(2 ^ (-1))"},
      {"[1 -2]", "[1 (-2)]"},
      {"[1 - 2]", "[(1 - 2)]"},
      {"[1-2, 3]", "[(1 - 2) 3]"},
      {"[1 2; 3 4]", "[1 2; 3 4]"},
      {"[1 2\n3 4]", "[1 2; 3 4]"},
      {"[]", "[]"},
      {"[f (1)]", "[f 1]"},
      {"[f(1)]", "[f(1)]"},
      {"a.b.c(1, 'x')", "a.b.c(1, 'x')"},
      {"'it''s'", "'it's'"},
      {R"("say ""hi""")", R"("say "hi"")"},
      {"x = 1e-3; % a comment", "x = 0.001;"},
      {"help sympy__pprint", "help('sympy__pprint')"},
      {"f()", "f()"},
      // ranges, comparisons and logicals, by the host's precedence
      {"1:3", "(1:3)"},
      {"0:0.5:2", "(0:0.5:2)"},
      {"a + 1:n - 1", "((a + 1):(n - 1))"},
      {"1:3 == 1:3", "((1:3) == (1:3))"},
      {"a < b & c ~= d | ~e", "(((a < b) & (c ~= d)) | (~e))"},
      {"a || b && c", "(a || (b && c))"},
      {"x != 1", "(x ~= 1)"},
      {"~a == b", "((~a) == b)"},
      // indexing, end, ':' and keyword arguments
      {"v(end - 1)", "v((end - 1))"},
      {"M(:, 2:end)", "M(:, (2:end))"},
      {"v([1 end])", "v([1 end])"},
      {"f(a, positive=true)", "f(a, positive=true)"},
      {"f(a == b)", "f((a == b))"},
      {"v(3) = 7", "v(3) = 7"},
      {"M(end + 1, :) = [1 2];", "M((end + 1), :) = [1 2];"},
      // transpose against text
      {"a'", "(a')"},
      {"a.' * b'", "((a.') * (b'))"},
      {"[a' 'b']", "[(a') 'b']"},
      {"[a 'b']", "[a 'b']"},
      // element-wise operators stay apart from the matrix ones; \ is left division
      {"x.^2 ./ y", "((x .^ 2) ./ y)"},
      {"a .* b * c", "((a .* b) * c)"},
      {"A \\ b + c", "((A \\ b) + c)"},
      {"-A \\ b.'", "((-A) \\ (b.'))"},
      // lists
      {"{}", "{}"},
      {"{1, 'a', {x y}}", "{1 'a' {x y}}"},
      // blocks, on one line or several
      {"if a, b, elseif c, d, else e, end", "if a {b} elseif c {d} else {e}"},
      {"for k = 1:3, s = s + k; end", "for k = (1:3) {s = (s + k);}"},
      {"for k = 1:3 disp(k) end", "for k = (1:3) {disp(k)}"},
      {"while k < 3\n  k = k + 1;\n  if k == 2, break, end\nend",
       "while (k < 3) {k = (k + 1); if (k == 2) {break}}"},
      {"for k = v, continue, end", "for k = v {continue}"},
      {"help sp.solve", "help('sp.solve')"},
      {"disp 'a text'; x = 1", "disp('a text');"},
      {"a' + b'", "((a') + (b'))"},
      {"x = 1 + ...\n 2", "x = (1 + 2)"},
      {"x = 1...\n + 2", "x = (1 + 2)"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the input is printed to tell which
  // row failed.
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(parsed(text), expected) << text;
}

TEST(ShellParser, ReportsErrorsWithLineAndColumn) {
  // Lines and columns count from 1. "x = (1 + 2" has 10 characters, so the missing ')' is reported
  // at column 11, just past the end. Unterminated text is reported at its opening quote, and
  // unequal list rows at the opening brace.
  const std::pair<const char *, const char *> cases[] = {
      {"x = (1 + 2", "error: line 1, column 11: expected ')' at the end of the input"},
      {"1 + * 2", "error: line 1, column 5: expected a value before '*'"},
      {"\n\n  x = 'open", "error: line 3, column 7: unterminated text"},
      {"x = 1 2", "error: line 1, column 7: expected the end of the statement before '2'"},
      {"x = #", "error: line 1, column 5: unexpected character '#'"},
      {"f(1,)", "error: line 1, column 5: expected a value before ')'"},
      {"= 3", "error: line 1, column 1: expected a value before '='"},
      {"x = end", "error: line 1, column 5: 'end' outside an index before 'end'"},
      {"end", "error: line 1, column 1: 'end' without an open block before 'end'"},
      {"else", "error: line 1, column 1: 'else' without an open block before 'else'"},
      {"break", "error: line 1, column 1: 'break' outside a loop before 'break'"},
      {"if x, break, end", "error: line 1, column 7: 'break' outside a loop before 'break'"},
      {"for 1 = 2, end", "error: line 1, column 5: expected the loop's variable before '1'"},
      {"for k 1:3, end", "error: line 1, column 7: expected '=' before '1'"},
      {"{1, 2; 3}", "error: line 1, column 1: the rows of a list differ in length: 2 and 1"},
      {"{1; 2, 3}", "error: line 1, column 1: the rows of a list differ in length: 1 and 2"},
      {"x = a(:", "error: line 1, column 7: expected a value before ':'"},
      {"function f", "error: line 1, column 1: 'function' is not supported before 'function'"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(parsed(text), expected) << text;
}

// Text that stops inside a block or a bracket asks the prompt for more; other
// errors do not.
TEST(ShellParser, TellsUnfinishedInputFromErrors) {
  // The position is that of the opening word or bracket. In the row with while and for, the single
  // end closes the inner for, so the while is reported. An open '(' stays a plain error, unlike
  // '[' and '{'.
  const std::pair<const char *, const char *> cases[] = {
      {"for k = 1:3", "incomplete: line 1, column 1: 'for' without its 'end'"},
      {"if a\n  b\nelse", "incomplete: line 1, column 1: 'if' without its 'end'"},
      {"while 1\n  for k = v, end", "incomplete: line 1, column 1: 'while' without its 'end'"},
      {"x = [1 2", "incomplete: line 1, column 5: '[' without its ']'"},
      {"x = {1,", "incomplete: line 1, column 5: '{' without its '}'"},
      {"x = (1 + 2", "error: line 1, column 11: expected ')' at the end of the input"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(parsed(text), expected) << text;
}

// Deep nesting is an error naming the limit, never an exhausted stack.
TEST(ShellParser, RefusesNestingDeeperThanItsLimit) {
  // Both limits are read from the parser's constants, so the expected messages follow when the
  // limits change.
  const std::string limit = std::to_string(kulsh::maxNesting);
  const std::string depth = std::to_string(kulsh::maxTreeDepth);
  // Brackets, signs and blocks nest in the text and meet the first limit. A chain such as 1+1+1 or
  // a''' nests nothing there, but each operator puts the tree so far under a new node, as in ((1 +
  // 1) + 1), and so meets the depth limit.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(100000, '(') + "1" + std::string(100000, ')'), "nesting deeper than " + limit},
      {std::string(100000, '[') + "1" + std::string(100000, ']'), "nesting deeper than " + limit},
      {std::string(100000, '{'), "nesting deeper than " + limit},
      {std::string(100000, '-') + "1", "nesting deeper than " + limit},
      {[] {
         // The string constructor repeats a single character only, so a longer piece is repeated
         // by a loop in a lambda called on the spot.
         std::string s;
         for (int k = 0; k < 100000; ++k)
           s += "if 1\n";
         return s;
       }(),
       "nesting deeper than " + limit},
      {"1" +
           [] {
             std::string s;
             for (int k = 0; k < 100000; ++k)
               s += "+1";
             return s;
           }(),
       "expression deeper than " + depth},
      {"a" + std::string(100000, '\''), "expression deeper than " + depth},
  };
  // The limit is searched for within the message, since the position before it varies by row. On
  // failure only 200 characters are printed, as an input wrongly accepted could give a huge tree.
  for (const auto &[text, expected] : cases)
    EXPECT_NE(parsed(text).find(expected), std::string::npos) << parsed(text).substr(0, 200);
  // Within the limits the same shapes parse.
  EXPECT_EQ(parsed(std::string(50, '(') + "1" + std::string(50, ')')), "1");
}

} // namespace
