// kulsh: a host shell in which a user loads plug-ins and runs their commands.
#include "shell.hpp"

#include "kulpython_test.hpp" // kulpy::evaluate, and the host services

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Parses the command line, loads the plug-ins and runs one source of statements: the -e code, a
// script file, a terminal or piped standard input. Plug-ins are loaded before the shell is
// created, and once they are loaded, each way out of main goes through kul::shutdown with
// kulpy::finalize. The exit status is 0 for success, 1 for a failed run, 2 for bad options, a
// plug-in that fails to load or an unreadable script, and 130 for an interrupted run.
constexpr const char usage[] =
    "usage: kulsh [--plugin PATH]... [--keep-going] [-e CODE | SCRIPT]\n"
    "\n"
    "Loads each plug-in (by default the main.so beside kulsh, else the one in\n"
    "../lib/kulsympy/ from kulsh's own directory) and runs CODE, the file\n"
    "SCRIPT, or what standard input gives: at a prompt when it is a terminal.\n"
    "Statements end at a newline, ',' or ';' (which hides the result); 'help'\n"
    "lists the commands and builtins.\n"
    "\n"
    "  --plugin PATH   load this plug-in (may be given more than once)\n"
    "  --keep-going    report each error and go on with the next statement\n"
    "  -e CODE         run CODE\n"
    "  --help          show this text\n"
    "  --version       show the versions of kulsh, Python and SymPy\n";

// A path without a slash means the current directory. For "/kulsh" the result is empty, which
// still works once "/main.so" is appended.
std::string directoryOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The main.so beside kulsh (the build tree), else the installed one in
// ../lib/kulsympy/ from kulsh's real path.
std::string defaultPlugin(const char *argv0) {
  char self[4096];
  // readlink does not terminate the string, so its return value supplies the length. If it fails,
  // argv0 is used instead.
  const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string directory =
      directoryOf(size > 0 ? std::string(self, static_cast<size_t>(size)) : argv0);
  std::string beside = directory + "/main.so";
  if (access(beside.c_str(), F_OK) == 0)
    return beside;
  const std::string installed = directory + "/../lib/kulsympy/main.so";
  // With neither file present the path beside kulsh is returned, and the failure surfaces when
  // main loads it.
  return access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

// "kulsh 0.1.0, Python 3.11.7, SymPy 1.14.0", the versions found at run time.
std::string versionText() {
  std::string text = "kulsh " KULSH_VERSION;
  // A Python that cannot start becomes part of the text, so --version still prints kulsh's own
  // version.
  try {
    InitializePyRoot();
  } catch (const kul::HostError &e) {
    return text + ", Python cannot start (" + e.what() + ")";
  }
  PyObject *version = kulpy::evaluate("__import__('platform').python_version()");
  text += ", Python " + (version ? kulpy::str(version) : std::string("(unknown)"));
  PyObject *sympy = kulpy::evaluate("__import__('sympy').__version__");
  if (sympy != nullptr)
    text += ", SymPy " + kulpy::str(sympy);
  else
    text += ", SymPy cannot be imported (" + kulpy::takeError() + ")";
  // Drops an error still pending, such as one from a failed query of Python's version.
  kulpy::takeError();
  // The results of evaluate are owned here and have to be released; a failed query left a null.
  for (PyObject *o : {version, sympy})
    if (o != nullptr)
      py_dec_ref(o);
  return text;
}

// Reads to the end before returning, so piped input is complete before its first statement runs.
// An empty stream gives an empty string.
std::string readAll(std::istream &in) {
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> plugins;
  // At most one of the two is set: -e is refused after a script, and a script after -e. Of several
  // -e options the last one counts.
  std::optional<std::string> code, script;
  bool keepGoing = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    }
    // Answered at once, before any plug-in is loaded, so only Python has to be finalized.
    if (arg == "--version") {
      std::cout << versionText() << "\n";
      kulpy::finalize();
      return 0;
    }
    if (arg == "--keep-going") {
      keepGoing = true;
    } else if (arg == "--plugin" && i + 1 < argc) {
      plugins.emplace_back(argv[++i]);
    } else if (arg == "-e" && i + 1 < argc && !script) {
      code = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && !script && !code) {
      script = arg;
    } else {
      // Also reached by --plugin or -e as the last argument, where no value follows, and by an
      // empty argument.
      std::cerr << "kulsh: unknown or incomplete option '" << arg << "'\n" << usage;
      return 2;
    }
  }
  // Naming any plug-in replaces the default one rather than adding to it.
  if (plugins.empty())
    plugins.push_back(defaultPlugin(argv[0]));

  try {
    for (const std::string &plugin : plugins)
      kul::loadPlugin(plugin);
  } catch (const kul::HostError &e) {
    std::cerr << "kulsh: " << e.what() << "\n";
    return 2;
  }

  kulsh::installInterruptHandler();
  kulsh::Shell shell;
  // Stays true for an interactive session, which therefore ends with 0 unless it was interrupted.
  bool ok = true;
  if (code) {
    ok = shell.run(*code, keepGoing);
  } else if (script) {
    std::ifstream file(*script);
    if (!file) {
      std::cerr << "kulsh: cannot read " << *script << ": " << std::strerror(errno) << "\n";
      // The plug-ins are loaded by now, so this early return has to shut down as the normal end
      // does.
      kul::shutdown(kulpy::finalize);
      return 2;
    }
    ok = shell.run(readAll(file), keepGoing, true);
  } else if (isatty(STDIN_FILENO)) {
    kulsh::interactive(shell);
  } else {
    ok = shell.run(readAll(std::cin), keepGoing, true);
  }
  std::signal(SIGINT, SIG_DFL); // no interrupt for an interpreter that is ending
  kul::shutdown(kulpy::finalize);
  // A run stopped by Ctrl-C ends as a process killed by SIGINT would.
  return shell.interrupted() ? 130 : ok ? 0 : 1;
}
