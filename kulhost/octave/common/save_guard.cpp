// save with sym and Python values. Octave truncates the file and writes each
// variable's header before the value's own save is called, so a value that
// refuses there leaves a part-written file. Octave's save is therefore
// preceded by this check, which reads the options and the variable patterns
// as save does and refuses, before the file is opened, a Python object in any
// format and a sym value in a format that cannot keep it (the MAT-file and
// ASCII ones: only text, binary and HDF5 files carry a value type's own form).
#include "save_guard.hpp"

#include "octave_host.hpp"
#include "pyobject_value.hpp"
#include "sym_value.hpp"

#include <octave/glob-match.h>
#include <octave/interpreter.h>
#include <octave/load-save.h>
#include <octave/oct-map.h>
#include <octave/pt-eval.h>
#include <octave/syminfo.h>

#include <utility>
#include <vector>

namespace kuloct {

namespace {

using octave::load_save_system;

enum class Held { nothing, sym, python };

// What of ours a value holds, looked for through cells and structs; a Python
// object counts before a sym value.
Held heldIn(const octave_value &value) {
  Held found = Held::nothing;
  std::vector<octave_value> pending{value};
  while (!pending.empty()) {
    const octave_value v = std::move(pending.back());
    pending.pop_back();
    if (v.type_id() == octave_pyobject::static_type_id())
      return Held::python;
    if (isSym(v)) {
      found = Held::sym;
    } else if (v.iscell()) {
      const Cell items = v.cell_value();
      for (octave_idx_type k = 0; k < items.numel(); ++k)
        pending.push_back(items(k));
    } else if (v.isstruct()) {
      const octave_map fields = v.map_value();
      const string_vector keys = fields.fieldnames();
      for (octave_idx_type f = 0; f < keys.numel(); ++f) {
        const Cell items = fields.contents(keys[f]);
        for (octave_idx_type k = 0; k < items.numel(); ++k)
          pending.push_back(items(k));
      }
    }
  }
  return found;
}

// The variables (name, value) a save call with these arguments after its
// options writes, found as save finds them: a file name, then glob patterns
// of variable names (all when none), or -struct S and patterns of its fields.
// Empty where save itself will refuse the call.
std::vector<std::pair<std::string, octave_value>> savedValues(octave::interpreter &interp,
                                                              const string_vector &rest) {
  std::vector<std::pair<std::string, octave_value>> saved;
  const octave_idx_type count = rest.numel();
  if (count == 0)
    return saved;
  octave_idx_type i = 1; // after the file name (or "-")
  if (i < count && rest[i] == "-struct") {
    if (++i >= count || !interp.is_variable(rest[i]))
      return saved;
    const octave_value s = interp.varval(rest[i]);
    if (!s.isstruct() || s.numel() != 1)
      return saved;
    const std::string structName = rest[i++];
    const octave_scalar_map fields = s.scalar_map_value();
    string_vector patterns;
    for (; i < count; ++i)
      patterns.append(rest[i]);
    const glob_match match(patterns.numel() > 0 ? patterns : string_vector("*"));
    const string_vector keys = fields.fieldnames();
    for (octave_idx_type f = 0; f < keys.numel(); ++f)
      if (match.match(keys[f]))
        saved.emplace_back(structName + "." + keys[f], fields.getfield(keys[f]));
    return saved;
  }
  octave::tree_evaluator &evaluator = interp.get_evaluator();
  auto add = [&](const std::string &pattern) {
    for (const octave::symbol_info &variable : evaluator.glob_symbol_info(pattern))
      saved.emplace_back(variable.name(), variable.value());
  };
  if (i == count)
    add("*");
  for (; i < count; ++i)
    if (!rest[i].empty())
      add(rest[i]);
  return saved;
}

const char *formatName(load_save_system::format_type type) {
  switch (type) {
  case load_save_system::MAT_ASCII:
    return "-ascii";
  case load_save_system::MAT_BINARY:
    return "-v4";
  case load_save_system::MAT5_BINARY:
    return "-v6";
  case load_save_system::MAT7_BINARY:
    return "-v7";
  default:
    return nullptr; // text, binary and HDF5 files keep sym values
  }
}

} // namespace

void refuseUnsavedValues(octave::interpreter &interp, const octave_value_list &args) {
  string_vector words;
  for (octave_idx_type k = 0; k < args.length(); ++k) {
    if (!args(k).is_string() || args(k).rows() > 1)
      return; // save's own error
    words.append(args(k).string_value());
  }
  octave::load_save_format format(load_save_system::TEXT);
  bool append = false, floats = false, zip = false;
  string_vector rest;
  try {
    load_save_system &system = interp.get_load_save_system();
    load_save_system::parse_save_options(system.save_default_options(), format, append, floats,
                                         zip);
    rest = load_save_system::parse_save_options(words, format, append, floats, zip);
  } catch (const octave::execution_exception &) {
    interp.recover_from_exception();
    return; // an option save refuses itself
  }
  const char *unkept = formatName(format.type());
  for (const auto &[name, value] : savedValues(interp, rest)) {
    const Held held = heldIn(value);
    if (held == Held::python)
      raiseHostError("cannot save '" + name + "': Python objects cannot be saved");
    if (held == Held::sym && unkept != nullptr)
      raiseHostError("cannot save '" + name + "': a " + unkept +
                     " file cannot keep sym values; -text, -binary and -hdf5 files keep them "
                     "(nothing was written)");
  }
}

} // namespace kuloct
