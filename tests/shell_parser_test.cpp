// The shell's parser: what it makes of statements, and its errors.
#include "syntax.hpp"

#include <gtest/gtest.h>

namespace {

using kulsh::Expr;

// The syntax tree of the first statement, in a compact prefix form.
std::string tree(const Expr &e) {
  std::string out;
  switch (e.kind) {
  case Expr::Number: {
    // to_string writes six decimals, so the padding comes off in two steps: 3 gives "3.000000",
    // then "3.", then "3", while 0.001 gives "0.001000" and then "0.001". The decimal point stops
    // the search, so the zeros of 10 stay.
    std::string n = std::to_string(e.number);
    n.erase(n.find_last_not_of('0') + 1);
    if (n.back() == '.')
      n.pop_back();
    return n;
  }
  case Expr::Chars:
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
    return "(" + tree(*e.args[0]) + " " + e.op + " " + tree(*e.args[1]) + ")";
  case Expr::Call:
    out = tree(*e.target) + "(";
    for (size_t i = 0; i < e.args.size(); ++i)
      out += (i ? ", " : "") + tree(*e.args[i]);
    return out + ")";
  case Expr::Matrix:
    out = "[";
    for (size_t i = 0; i < e.rows.size(); ++i) {
      out += i ? "; " : "";
      for (size_t j = 0; j < e.rows[i].size(); ++j)
        out += (j ? " " : "") + tree(*e.rows[i][j]);
    }
    return out + "]";
  }
  // Reached when the kind has no case above; the "?" then shows up as a mismatch in the expected
  // text.
  return "?";
}

std::string parsed(const std::string &text) {
  try {
    kulsh::Parser parser(text);
    auto statement = parser.next();
    std::string prefix = statement->assignTo.empty() ? "" : statement->assignTo + " = ";
    // A statement that ends in a semicolon has display off, and the mark is put back here, so "x =
    // 1e-3; % a comment" reads "x = 0.001;".
    return prefix + tree(*statement->expr) + (statement->display ? "" : ";");
  } catch (const kulsh::ShellError &e) {
    // Errors become text as well, so both tables below can compare plain strings.
    return std::string("error: ") + e.what();
  }
}

TEST(ShellParser, BuildsTheTreeTheHostsHabitsAskFor) {
  // Rows that pin precedence and spacing: the power binds tighter than a leading minus and groups
  // from the left. Inside brackets a blank before a minus but none after it starts a new element,
  // so "[1 -2]" has two elements and "[1 - 2]" has one.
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
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(parsed(text), expected) << text;
}

TEST(ShellParser, ReportsErrorsWithLineAndColumn) {
  // Lines and columns count from 1. An error at the end of the input points one past the last
  // character: "x = (1 + 2" has 10 characters, so it reports column 11.
  const std::pair<const char *, const char *> cases[] = {
      {"x = (1 + 2", "error: line 1, column 11: expected ')' at the end of the input"},
      {"1 + * 2", "error: line 1, column 5: expected a value before '*'"},
      {"\n\n  x = 'open", "error: line 3, column 7: unterminated text"},
      {"x = 1 2", "error: line 1, column 7: expected the end of the statement before '2'"},
      {"x = [1 2", "error: line 1, column 9: expected ']' at the end of the input"},
      {"x = #", "error: line 1, column 5: unexpected character '#'"},
      {"f(1,)", "error: line 1, column 5: expected a value before ')'"},
      {"= 3", "error: line 1, column 1: expected a value before '='"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(parsed(text), expected) << text;
}

} // namespace
