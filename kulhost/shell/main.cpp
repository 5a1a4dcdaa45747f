// kulsh: a host shell in which a user loads plug-ins and runs their commands.
#include "shell.hpp"

#include "kulpython_test.hpp"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#ifdef KULSH_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace {

constexpr const char usage[] =
    "usage: kulsh [--plugin PATH]... [--keep-going] [-e CODE | SCRIPT]\n"
    "\n"
    "Loads each plug-in (by default the main.so built beside kulsh) and runs\n"
    "CODE, the file SCRIPT, or what standard input gives: at a prompt when it\n"
    "is a terminal. Statements end at a newline, ',' or ';' (which hides the\n"
    "result); 'help' lists the commands.\n"
    "\n"
    "  --plugin PATH   load this plug-in (may be given more than once)\n"
    "  --keep-going    report each error and go on with the next statement\n"
    "  -e CODE         run CODE\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

std::string defaultPlugin(const char *argv0) {
  char self[4096];
  const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = size > 0 ? std::string(self, static_cast<size_t>(size)) : argv0;
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/main.so";
}

// How many '[' are still open at the end of text (outside quotes and
// comments): a matrix goes on over lines at the prompt.
int openBrackets(const std::string &text) {
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote)
        quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '%') {
      while (i < text.size() && text[i] != '\n')
        ++i;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '\n') {
      quote = 0;
    }
  }
  return depth;
}

bool readLine(const char *prompt, std::string &line) {
#ifdef KULSH_READLINE
  char *text = readline(prompt);
  if (text == nullptr)
    return false;
  line = text;
  if (*text != '\0')
    add_history(text);
  std::free(text);
  return true;
#else
  std::cout << prompt << std::flush;
  return static_cast<bool>(std::getline(std::cin, line));
#endif
}

// The prompt: each error is shown, and the session goes on.
void interactive(kulsh::Shell &shell) {
  std::string line;
  while (!shell.exitRequested() && readLine(">> ", line)) {
    std::string statement = line;
    while (openBrackets(statement) > 0 && readLine("   ", line))
      statement += "\n" + line;
    shell.run(statement, true);
  }
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> plugins;
  std::optional<std::string> code, script;
  bool keepGoing = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "kulsh " KULSH_VERSION "\n";
      return 0;
    }
    if (arg == "--keep-going") {
      keepGoing = true;
    } else if (arg == "--plugin" && i + 1 < argc) {
      plugins.push_back(argv[++i]);
    } else if (arg == "-e" && i + 1 < argc && !script) {
      code = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && !script && !code) {
      script = arg;
    } else {
      std::cerr << "kulsh: unknown or incomplete option '" << arg << "'\n" << usage;
      return 2;
    }
  }
  if (plugins.empty())
    plugins.push_back(defaultPlugin(argv[0]));

  try {
    for (const std::string &plugin : plugins)
      kul::loadPlugin(plugin);
  } catch (const kul::HostError &e) {
    std::cerr << "kulsh: " << e.what() << "\n";
    return 2;
  }

  kulsh::Shell shell;
  bool ok = true;
  if (code) {
    ok = shell.run(*code, keepGoing);
  } else if (script) {
    std::ifstream file(*script);
    if (!file) {
      std::cerr << "kulsh: cannot read " << *script << ": " << std::strerror(errno) << "\n";
      kul::shutdown(kulpy::finalize);
      return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    ok = shell.run(text.str(), keepGoing);
  } else if (isatty(STDIN_FILENO)) {
    interactive(shell);
  } else {
    std::stringstream text;
    text << std::cin.rdbuf();
    ok = shell.run(text.str(), keepGoing);
  }
  kul::shutdown(kulpy::finalize);
  return ok ? 0 : 1;
}
