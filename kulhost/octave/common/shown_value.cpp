// The display the value types share (shown_value.hpp).
#include "shown_value.hpp"

#include "octave_host.hpp"

#include <octave/pr-output.h>

using kuloct::answered;

namespace {
// An empty text counts as one line; a single line ending in a newline does not, and is laid out as
// a block.
bool oneLine(const std::string &text) { return text.find('\n') == std::string::npos; }
} // namespace

bool shown_value::print_as_scalar() const {
  return answered([&] { return oneLine(shown()); });
}

void shown_value::print(std::ostream &os, bool pr_as_read_syntax) {
  print_raw(os, pr_as_read_syntax);
  newline(os);
}

void shown_value::print_raw(std::ostream &os, bool /*pr_as_read_syntax*/) const {
  printLines(os, answered([&] { return shown(); }));
}

bool shown_value::print_name_tag(std::ostream &os, const std::string &name) const {
  return printNameTag(os, answered([&] { return shownName(name); }), print_as_scalar());
}

// Both texts are fetched before the first write, so a failing Python call leaves no tag without
// its value.
void shown_value::print_with_name(std::ostream &os, const std::string &name, bool print_padding) {
  std::string tag, text;
  answered([&] {
    tag = shownName(name);
    text = shown();
  });
  const bool padAfter = printNameTag(os, tag, oneLine(text));
  printLines(os, text);
  newline(os);
  if (print_padding && padAfter && !Vcompact_format)
    newline(os);
}

// A HostError is caught here, not left to answered(), so the summary falls back to the
// placeholder.
void shown_value::short_disp(std::ostream &os) const {
  try {
    const std::string text = shown();
    os << text.substr(0, text.find('\n'));
  } catch (const kuloct::HostError &) {
    os << placeholder();
  }
}

// Returns true for the block layout, which print_with_name needs to decide on a blank line after
// the value.
bool shown_value::printNameTag(std::ostream &os, const std::string &tag, bool scalar) const {
  indent(os);
  if (scalar) {
    os << tag << " = ";
    return false;
  }
  os << tag << " =";
  newline(os);
  if (!Vcompact_format)
    newline(os);
  return true;
}

// Each line indented as the surrounding display is, a block's by its margin
// more.
void shown_value::printLines(std::ostream &os, const std::string &text) const {
  const char *margin = oneLine(text) ? "" : blockMargin();
  // With <= an empty text still gets its indent written once. For "a\nb" start runs 0, 2, 4: two
  // lines, the newline only between them.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    indent(os);
    os << margin;
    os.write(text.data() + start, static_cast<std::streamsize>(end - start));
    if (end < text.size())
      newline(os);
    start = end + 1;
  }
}

const void *shown_value::mex_get_data() const {
  // At least one element, so an empty value still gives a readable zero. The value owns the
  // buffer, so the pointer must not outlive it.
  mexData_.assign(static_cast<size_t>(std::max<octave_idx_type>(numel(), 1)), 0.0);
  return mexData_.data();
}
