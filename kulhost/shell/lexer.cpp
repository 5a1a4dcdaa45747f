// The shell's tokens.
#include "syntax.hpp"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace kulsh {

// Splits the shell's source text into tokens in one pass, each with its position and whether a
// blank came before it. What a character means can depend on what precedes it: a quote is a
// transpose or opens a text according to the last token, the blank and the innermost open bracket.
// Errors raised through syntaxError inside tokenize are caught there and stored as an Error token,
// so the statements on earlier lines can still be parsed. The list ends with an End token, which
// the parser relies on.
void syntaxError(int line, int column, const std::string &message) {
  throw ShellError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                   message);
}

namespace {

// The cast matters: passing a negative char to the cctype functions is undefined.
bool identifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether a quote after this token transposes rather than opens a text.
bool endsValue(const Token &t) {
  if (t.kind == Token::Number || t.kind == Token::Chars || t.kind == Token::String)
    return true;
  // 'end' is the exception because it is a value inside an index, as in v(end)'.
  if (t.kind == Token::Identifier) // a keyword ends no value: "while 'x'" is a text
    return t.text == "end" || !isKeywordName(t.text);
  // The transposes are listed too, so a'' transposes twice.
  return t.kind == Token::Operator &&
         (t.text == ")" || t.text == "]" || t.text == "}" || t.text == "'" || t.text == ".'");
}

} // namespace

std::vector<Token> tokenize(const std::string &text) {
  std::vector<Token> tokens;
  std::vector<char> brackets; // the open ( [ { in order: blanks separate elements in [ ] and { }
  int line = 1;
  // Offset of the current line's first character; columns are counted from it, starting at 1.
  size_t lineStart = 0;
  // Carries a blank over to the next token, where the parser uses it to tell [1 -2] from [1 - 2].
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
      // Taking '\r' as a blank lets lines that end in CR LF through.
      if (c == ' ' || c == '\t' || c == '\r') {
        space = true;
        ++i;
        continue;
      }
      // Stops in front of the newline, so a comment still leaves the Newline token that ends its
      // statement.
      if (c == '%') {
        while (i < text.size() && text[i] != '\n')
          ++i;
        continue;
      }
      if (c == '.' && text.compare(i, 3, "...") == 0) { // continues the statement on the next line
        while (i < text.size() && text[i] != '\n')
          ++i;
        // At the end of the text there is no newline to step over.
        if (i < text.size()) {
          ++line;
          lineStart = ++i;
        }
        space = true;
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
        // A dot joins the number unless it begins an operator or a continuation: "2.*x" gives 2,
        // .* and x, while "2.5" stays whole.
        size_t end = i;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) ||
                (text[end] == '.' && text.compare(end, 2, ".'") != 0 &&
                 text.compare(end, 3, "...") != 0 &&
                 (end + 1 >= text.size() ||
                  std::string_view("*/^").find(text[end + 1]) == std::string_view::npos))))
          ++end;
        // An 'e' belongs to the number only if digits follow it, after an optional sign: "1e-3" is
        // one token, "2e" is 2 and the name e.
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
        // The scan accepts several dots, so "1.2.3" arrives here whole; strtod stops after "1.2"
        // and the mismatch exposes it.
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
        // Keywords come out as identifiers as well; the parser tells them apart by their text.
        token.kind = Token::Identifier;
        token.text = text.substr(i, end - i);
        tokens.push_back(token);
        i = end;
        continue;
      }
      const bool inList = !brackets.empty() && brackets.back() != '(';
      // "disp 'text'": a blank between a statement's first name and a quote
      // opens a text, as it does between the elements of a list.
      const bool commandWord =
          token.spaceBefore && tokens.back().kind == Token::Identifier &&
          (tokens.size() == 1 || tokens[tokens.size() - 2].kind == Token::Newline ||
           (tokens[tokens.size() - 2].kind == Token::Operator &&
            (tokens[tokens.size() - 2].text == "," || tokens[tokens.size() - 2].text == ";")));
      // So a' transposes, [a 'b'] is two elements, and in "y = a '" the quote still transposes, as
      // a is not the statement's first name.
      if (c == '\'' && !tokens.empty() && endsValue(tokens.back()) &&
          !(token.spaceBefore && inList) && !commandWord) {
        token.kind = Token::Operator;
        token.text = "'";
        tokens.push_back(token);
        ++i;
        continue;
      }
      if (c == '\'' || c == '"') {
        // A doubled quote stands for the quote itself.
        std::string value;
        size_t j = i + 1;
        for (;; ++j) {
          // A text cannot run over a line end, so a forgotten quote spoils its own line only.
          if (j >= text.size() || text[j] == '\n')
            syntaxError(line, column, "unterminated text");
          // 'it''s' yields it's: the first of the two quotes adds one to the value, and ++j skips
          // the second.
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
      static constexpr std::string_view pairs[] = {"==", "~=", "!=", "<=", ">=", "&&",
                                                   "||", ".'", ".*", "./", ".^"};
      std::string op(1, c);
      // Pairs go before single characters, or "<=" would come out as "<" and "=".
      for (std::string_view pair : pairs)
        if (text.compare(i, 2, pair) == 0)
          op = pair;
      // Both spellings become one, so the parser need only know ~= and ~.
      if (op == "!=")
        op = "~=";
      if (op.size() == 2 ||
          std::string_view("+-*/\\^()[]{},;=.:<>~&|!").find(c) != std::string_view::npos) {
        if (op == "!")
          op = "~";
        // A closer removes the innermost opener whatever its kind; a mismatch is left for the
        // parser to report.
        if (op == "(" || op == "[" || op == "{")
          brackets.push_back(c);
        else if ((op == ")" || op == "]" || op == "}") && !brackets.empty())
          brackets.pop_back();
        token.kind = Token::Operator;
        token.text = op;
        tokens.push_back(token);
        // The respellings above keep the length, so op.size() still counts the characters read.
        i += op.size();
        continue;
      }
      syntaxError(line, column, std::string("unexpected character '") + c + "'");
    } catch (const ShellError &e) {
      // The message already contains the position. Parser::fail throws it unchanged once parsing
      // reaches this token.
      Token error;
      error.kind = Token::Error;
      error.text = e.what();
      tokens.push_back(error);
      // Stops at the newline, which then becomes a token where Parser::skipLine can halt.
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

} // namespace kulsh
