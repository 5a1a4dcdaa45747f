// Octave's functions on sym values: each row of kulsym's function table is
// installed as an Octave function of that name. Where Octave has a function
// of the name (diff, sum, sin, ...), the installed one answers a call with a
// sym argument and hands every other call to Octave's own, so that numbers
// work as before; it is a command-line function, which Octave looks up
// before its own functions, locked so that clear leaves it.
#include "sym_functions.hpp"

#include "save_guard.hpp"
#include "sym_python.hpp"
#include "sym_table.hpp"
#include "sym_value.hpp"

#include <octave/interpreter.h>
#include <octave/load-path.h>
#include <octave/ov-builtin.h>
#include <octave/ov-fcn-handle.h>
#include <octave/ov-usr-fcn.h>
#include <octave/pt-eval.h>
#include <octave/pt-misc.h>
#include <octave/symtab.h>
#include <octave/utils.h>

#include <map>
#include <set>

namespace kuloct {

namespace {

struct Installed {
  bool hasOriginal = false; // Octave has a function of the name
  octave_value original;    // that function, found on its first use
  octave_value ours;
  bool numeric = false; // on plain numbers it answers with numbers
};
std::map<std::string, Installed> installed;

// Octave's own function of an installed name, as Octave would find it were
// ours not there: a function file on the path before a built-in one.
const octave_value &original(octave::interpreter &interp, const std::string &name,
                             Installed &entry) {
  if (entry.original.is_undefined()) {
    octave::symbol_table &table = interp.get_symbol_table();
    entry.original = table.find_user_function(name);
    if (entry.original.is_undefined())
      entry.original = table.find_built_in_function(name);
  }
  return entry.original;
}

// Whether a call goes to the sym function: a sym argument, or for the
// functions that make arrays of a class, the class name 'sym' as the last
// (zeros(2, 'sym')).
bool takesSym(const std::string &name, const octave_value_list &args) {
  for (octave_idx_type k = 0; k < args.length(); ++k)
    if (isSym(args(k)))
      return true;
  static const std::set<std::string> makers = {"zeros", "ones", "eye"};
  if (args.length() == 0 || makers.count(name) == 0)
    return false;
  const octave_value &last = args(args.length() - 1);
  return last.is_string() && last.rows() == 1 && last.string_value() == "sym";
}

// sym(@(x, y) body): the body evaluated on the symbolic variables x, y.
octave_value symOfHandle(octave::interpreter &interp, const octave_value &v) {
  octave_fcn_handle *handle = v.fcn_handle_value();
  octave_user_function *f = handle->user_function_value();
  if (f == nullptr || !handle->is_anonymous())
    throw HostError("sym: a function handle must be anonymous, @(x) ...");
  octave_value_list vars;
  for (const std::string &name : f->parameter_list()->variable_names())
    vars.append(sym::call("sym", octave_value_list{octave_value(name)}, 1)(0));
  const octave_value_list made = interp.feval(v, vars, 1);
  if (made.length() == 0)
    throw HostError("sym: the function handle returned nothing");
  if (isSym(made(0)))
    return made(0);
  if (!made(0).is_double_type())
    throw HostError("sym: the function handle returned a value of class " + made(0).class_name());
  return sym::fromDoubles(made(0), 'r');
}

// sym(doubles, flag) and sym(@(x, y) ...), which kulsym's row cannot take
// from their converted arguments, and sym(doubles) and sym(s) at once;
// false when the call is another form.
bool symSpecial(octave::interpreter &interp, const octave_value_list &args,
                octave_value_list &result) {
  if (args.length() == 1 && (args(0).is_double_type() || isSym(args(0)))) {
    result = octave_value_list(isSym(args(0)) ? args(0) : sym::fromDoubles(args(0), 'r'));
    return true;
  }
  if (args.length() == 2 && (args(0).is_double_type() || args(0).is_single_type()) &&
      args(1).is_string()) {
    const std::string flag = args(1).string_value();
    if (flag == "r" || flag == "d" || flag == "e" || flag == "f") {
      result = octave_value_list(sym::fromDoubles(args(0), flag[0]));
      return true;
    }
  }
  // sym(text) of an expression reads it as str2sym does, so that
  // sym(char(s)) gives s back; a name or a number is the table's sym.
  if (args.length() == 1 && args(0).is_string() && args(0).rows() == 1 &&
      !octave::valid_identifier(args(0).string_value())) {
    result = sym::call("str2sym", args, 1);
    return true;
  }
  if (args.length() == 1 && args(0).is_function_handle()) {
    result = octave_value_list(symOfHandle(interp, args(0)));
    return true;
  }
  return false;
}

// Each function handle among a sym function's arguments as sym(handle)
// (diff(@(x) x.^2, x)); one that cannot be made so is an error naming it.
void handlesMadeSym(octave::interpreter &interp, const std::string &name, octave_value_list &args) {
  for (octave_idx_type k = 0; k < args.length(); ++k) {
    if (!args(k).is_function_handle())
      continue;
    std::string why;
    try {
      args(k) = symOfHandle(interp, args(k));
      continue;
    } catch (const HostError &e) {
      why = e.what();
    } catch (const octave::execution_exception &e) {
      why = e.message();
    }
    if (why.rfind("sym: ", 0) == 0)
      why.erase(0, 5);
    throw HostError(name + ": argument " + std::to_string(k + 1) +
                    " is a function handle that cannot be made sym: " + why);
  }
}

// syms alone lists the workspace's sym variables (or returns their names).
bool symsSpecial(octave::interpreter &interp, const octave_value_list &args, int nargout,
                 octave_value_list &result) {
  if (args.length() != 0)
    return false;
  string_vector names;
  for (const std::string &name : interp.variable_names())
    if (isSym(interp.varval(name)))
      names.append(name);
  if (nargout > 0) {
    Cell cell(names.numel(), 1);
    for (octave_idx_type k = 0; k < names.numel(); ++k)
      cell(k) = octave_value(names(k));
    result = octave_value_list(octave_value(cell));
  } else if (names.numel() > 0) {
    octave_stdout << "Symbolic variables in the workspace:\n\n";
    for (octave_idx_type k = 0; k < names.numel(); ++k)
      octave_stdout << "  " << names(k) << '\n';
    octave_stdout << '\n';
  }
  return true;
}

// subs(s) alone: each variable of s that names a variable of the caller's
// workspace replaced by its value there.
bool subsSpecial(octave::interpreter &interp, const octave_value_list &args,
                 octave_value_list &result) {
  if (args.length() != 1)
    return false;
  octave_value names = sym::call("symvar", args, 1)(0);
  Cell olds(1, 0), news(1, 0);
  for (octave_idx_type k = 0; k < names.numel(); ++k) {
    const octave_value variable = names.index_op(octave_value_list(octave_value(double(k + 1))));
    const std::string name = variable.string_value(); // char(x) of a sym is its text
    if (!interp.is_variable(name))
      continue;
    olds.resize(dim_vector(1, olds.numel() + 1), variable);
    news.resize(dim_vector(1, news.numel() + 1), interp.varval(name));
  }
  octave_value_list full(args(0));
  full.append(octave_value(olds));
  full.append(octave_value(news));
  result = sym::call("subs", full, 1);
  return true;
}

// The installed function Octave is running.
std::map<std::string, Installed>::iterator running(octave::interpreter &interp) {
  const octave_function *current = interp.get_evaluator().current_function();
  auto it = installed.find(current != nullptr ? current->name() : "");
  if (it == installed.end())
    raiseHostError("host: no sym function " + (current != nullptr ? current->name() : ""));
  return it;
}

octave_value_list symFunction(octave::interpreter &interp, const octave_value_list &args,
                              int nargout) {
  const auto it = running(interp);
  const std::string &name = it->first;
  if (it->second.hasOriginal && !takesSym(name, args))
    return interp.feval(original(interp, name, it->second), args, nargout);
  return answered([&] {
    octave_value_list result;
    if ((name == "sym" && symSpecial(interp, args, result)) ||
        (name == "syms" && symsSpecial(interp, args, nargout, result)) ||
        (name == "subs" && subsSpecial(interp, args, result)))
      return result;
    octave_value_list made = args;
    handlesMadeSym(interp, name, made);
    result = sym::call(name, made, nargout);
    if (it->second.numeric && !takesSym(name, args)) {
      // as Octave's numeric functions: single in gives single out
      bool single = false;
      for (octave_idx_type k = 0; k < args.length(); ++k)
        single = single || args(k).is_single_type();
      for (octave_idx_type k = 0; k < result.length(); ++k) {
        if (isSym(result(k)))
          result(k) = result(k).as_double();
        if (single && result(k).is_double_type())
          result(k) = result(k).as_single();
      }
    }
    if (name == "pretty" && nargout == 0 && result.length() == 1 && result(0).is_string()) {
      octave_stdout << result(0).string_value() << '\n';
      return octave_value_list();
    }
    return result;
  });
}

// Octave's functions that take numbers, for plotting and conversion: a sym
// argument whose elements are all numbers reaches Octave's own function as
// its doubles, as MATLAB's plot takes sym arrays. The value type itself stays
// symbolic (isnumeric is false, arithmetic gives sym values): only these
// functions read the numbers, and what they keep (a line's YData) is double.
const std::set<std::string> numericFunctions = {
    "plot", "plot3",   "semilogx", "semilogy", "loglog", "stem", "stairs", "bar",   "barh",
    "area", "scatter", "scatter3", "errorbar", "polar",  "fill", "line",   "patch", "surf",
    "mesh", "contour", "xlim",     "ylim",     "zlim",   "axis", "set",    "cast",  "num2str"};

// The doubles of argument k (from 1) of name; an element that is not a
// number is an error naming the argument and the element.
octave_value numbersOf(const std::string &name, octave_idx_type k, const octave_value &v) {
  try {
    return v.as_double();
  } catch (const octave::execution_exception &e) {
    std::string why = e.message();
    if (why.rfind("double: ", 0) == 0)
      why.erase(0, 8);
    throw HostError(name + ": argument " + std::to_string(k) +
                    " is a sym value that is not all numbers: " + why);
  }
}

// Octave's eval of a sym value evaluates its text, char(s), as Octave code in
// the caller's workspace: no Python reads it. A value with a name that is not
// Octave's own (from a file or a SymPy object) is refused: its text is not the
// expression's.
octave_value textOf(const octave_value &v) {
  return octave_value(sym::evalText(*sym::dataOf(v)), '\'');
}

octave_value_list forwardedFunction(octave::interpreter &interp, const octave_value_list &args,
                                    int nargout) {
  const auto it = running(interp);
  const std::string &name = it->first;
  octave_value_list plain = args;
  answered([&] {
    for (octave_idx_type k = 0; k < args.length(); ++k)
      if (isSym(args(k)))
        plain(k) = name == "eval" ? textOf(args(k)) : numbersOf(name, k + 1, args(k));
  });
  return interp.feval(original(interp, name, it->second), plain, nargout);
}

// The help of a forwarded function: what a sym argument does, then Octave's
// own help of the name, read when asked for.
class forwarding_builtin : public octave_builtin {
public:
  using octave_builtin::octave_builtin;
  std::string doc_string(const std::string &method = "") const override {
    std::string text = octave_builtin::doc_string(method);
    const octave_value &own =
        original(*octave::interpreter::the_interpreter(), name(), installed[name()]);
    if (own.is_defined() && own.is_function())
      text += "\n\n" + own.function_value()->doc_string();
    return text;
  }
};

// isa(f, 'sym') is true for a symbolic function too, whose class is symfun.
octave_value_list isaFunction(octave::interpreter &interp, const octave_value_list &args,
                              int nargout) {
  if (args.length() == 2 && isSym(args(0)) && args(1).is_string() &&
      args(1).string_value() == "sym")
    return octave_value(true);
  return interp.feval(original(interp, "isa", installed["isa"]), args, nargout);
}

// save, checked first: a value the file cannot keep is refused before the
// file is opened.
octave_value_list saveFunction(octave::interpreter &interp, const octave_value_list &args,
                               int nargout) {
  refuseUnsavedValues(interp, args);
  return interp.feval(original(interp, "save", installed["save"]), args, nargout);
}

std::string helpText(const std::string &name, const std::string &help, bool hasOriginal) {
  std::string text = help.empty() ? name + " on sym values has no help text" : help;
  if (hasOriginal)
    text += "\n\nCalls without a sym argument go to Octave's own " + name + ".";
  return text;
}

// Whether Octave has a function of the name, asked of its tables (not of
// the disk: find_function would look at the path's folders for each name).
template <typename Builtin = octave_builtin>
void install(octave::interpreter &interp, const std::string &name, octave_builtin::meth function,
             const std::string &help) {
  Installed &entry = installed[name];
  if (entry.ours.is_defined())
    return;
  octave::symbol_table &table = interp.get_symbol_table();
  entry.hasOriginal = table.find_built_in_function(name).is_defined() ||
                      !interp.get_load_path().find_fcn(name).empty();
  auto *builtin = new Builtin(function, name, "kulsympy", helpText(name, help, entry.hasOriginal));
  builtin->lock();
  entry.ours = octave_value(builtin);
  table.install_cmdline_function(name, entry.ours);
}

} // namespace

void installSymFunctions(octave::interpreter &interp) {
  // Octave's own disp, display and char reach the value type's print and
  // text (display calls disp), so they stay Octave's.
  const std::set<std::string> answeredByTheType = {"disp", "display", "char"};
  for (const sym::TableRow *row = sym::tableRows; row->name != nullptr; ++row)
    if (answeredByTheType.count(row->name) == 0) {
      install(interp, row->name, symFunction, row->help);
      installed[row->name].numeric = row->numeric;
    }
  for (const std::string &name : numericFunctions)
    install<forwarding_builtin>(
        interp, name, forwardedFunction,
        "-- " + name + " (..., S, ...)\nA sym argument S whose elements are all numbers goes to " +
            "Octave's own " + name + " as its doubles (double (S)); an element that is not a " +
            "number is an error naming the argument.");
  install<forwarding_builtin>(
      interp, "eval", forwardedFunction,
      "-- eval (S)\nA sym argument S is evaluated as its text, char (S): Octave code, run in the "
      "caller's workspace (eval (x^2) with x = 3 there is 9).");
  install(interp, "isa", isaFunction,
          "-- isa (F, 'sym')\nTrue for a sym value and for a symbolic function (class symfun).");
  const octave_value save = interp.get_symbol_table().find_built_in_function("save");
  install(interp, "save", saveFunction,
          (save.is_defined() ? save.function_value()->doc_string() + "\n" : std::string()) +
              "With kulsympy loaded, a variable holding a Python object, or a sym value where\n"
              "the format cannot keep it (-v7, -v6, -v4, -ascii), is refused by name before\n"
              "the file is opened; -text, -binary and -hdf5 files keep sym values.");
}

void uninstallSymFunctions(octave::interpreter &interp) {
  octave::symbol_table &table = interp.get_symbol_table();
  for (auto &[name, entry] : installed) {
    if (!entry.ours.is_defined())
      continue;
    entry.ours.function_value()->unlock();
    table.clear_user_function(name);
    entry = Installed();
  }
}

} // namespace kuloct
