// The interactive prompt: line editing with readline where it is built in,
// continuation lines for unfinished statements, Ctrl-C abandoning the line
// being typed, and tab completion of names and Python attributes.
#include "shell.hpp"

#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>

#ifdef KULSH_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace kulsh {

namespace {

constexpr const char *firstPrompt = ">> ";
constexpr const char *continuationPrompt = "   ";

// Whether text ends inside an open bracket or block, so that the prompt
// reads another line before running it.
bool unfinished(const std::string &text) {
  try {
    Parser parser(text);
    while (parser.next()) {
    }
  } catch (const IncompleteInput &) {
    return true;
  } catch (const ShellError &) {
  }
  return false;
}

#ifdef KULSH_READLINE

// ---- completion ---------------------------------------------------------------

std::vector<std::string> candidates;
size_t nextCandidate = 0;

bool startsWith(const std::string &s, const std::string &prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// "obj.pa": the attributes of the variable obj; anything else: the names of
// variables, builtins, commands and keywords. Only obj's value is looked at.
std::vector<std::string> completions(const std::string &text) {
  std::vector<std::string> out;
  const size_t dot = text.rfind('.');
  if (dot != std::string::npos) {
    const std::string object = text.substr(0, dot), partial = text.substr(dot + 1);
    const HostArray *v = kul::variable(object);
    if (v == nullptr || !isPython(v))
      return out;
    for (const std::string &name : pythonNames(pythonObject(v)))
      if (startsWith(name, partial) && (name[0] != '_' || startsWith(partial, "_")))
        out.push_back(std::string(object).append(".").append(name));
    return out;
  }
  std::vector<std::string> names = kul::variableNames();
  names.insert(names.end(), builtinNames().begin(), builtinNames().end());
  for (const kul::Command &command : kul::commands())
    names.push_back(command.name);
  for (const char *word : {"if", "elseif", "else", "end", "for", "while", "break", "continue",
                           "true", "false", "pi", "Inf", "NaN"})
    names.emplace_back(word);
  for (const std::string &name : names)
    if (startsWith(name, text))
      out.push_back(name);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

char *nextCompletion(const char *text, int state) {
  if (state == 0) {
    candidates = completions(text);
    nextCandidate = 0;
  }
  if (nextCandidate == candidates.size())
    return nullptr;
  return strdup(candidates[nextCandidate++].c_str()); // readline frees it
}

char **complete(const char *text, int, int) {
  rl_attempted_completion_over = 1; // no file names
  rl_completion_append_character = '\0';
  return rl_completion_matches(text, nextCompletion);
}

// ---- the line loop ---------------------------------------------------------------

std::string lineRead;
bool lineDone = false;
bool inputEnded = false; // Ctrl-D on an empty line

// Readline's line handler. Removing itself here keeps readline from showing
// a fresh prompt before the statement has run.
void onLine(char *text) {
  rl_callback_handler_remove();
  lineDone = true;
  inputEnded = text == nullptr;
  lineRead = text != nullptr ? text : "";
  std::free(text);
}

void promptFor(const std::string &pending) {
  rl_callback_handler_install(pending.empty() ? firstPrompt : continuationPrompt, onLine);
}

// Waits until a key comes or a signal (Ctrl-C) does. SIGINT is held back
// from the check of the flag until pselect waits, so a Ctrl-C that comes just
// before the wait (right after the prompt shows) ends the wait instead of
// waiting with it for the next key.
enum class Waited { Input, Signal, Failed };
Waited waitForInput() {
  sigset_t interrupt, others;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &others);
  int ready = -1;
  int error = EINTR;
  if (interruptRequested == 0) {
    fd_set input;
    FD_ZERO(&input);
    FD_SET(STDIN_FILENO, &input);
    ready = pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &others);
    error = errno;
  }
  sigprocmask(SIG_SETMASK, &others, nullptr);
  if (ready > 0)
    return Waited::Input;
  return error == EINTR ? Waited::Signal : Waited::Failed;
}

#endif

} // namespace

#ifdef KULSH_READLINE

void interactive(Shell &shell) {
  rl_catch_signals = 0; // SIGINT comes to the shell's handler
  rl_attempted_completion_function = complete;
  static char breaks[] = " \t\n\"'`@$><=;|&{}()[],:+-*/^~";
  rl_completer_word_break_characters = breaks; // not '.': obj.name is one word
  std::string pending;                         // the lines of an unfinished statement
  promptFor(pending);
  while (!shell.exitRequested()) {
    const Waited waited = waitForInput();
    if (waited == Waited::Failed)
      break;
    if (interruptRequested != 0) { // Ctrl-C: abandon what is typed
      clearInterrupt();
      rl_free_line_state();
      rl_callback_sigcleanup();
      rl_replace_line("", 0);
      rl_callback_handler_remove();
      std::cout << "\n" << std::flush;
      pending.clear();
      promptFor(pending);
      continue;
    }
    if (waited == Waited::Signal)
      continue;
    rl_callback_read_char();
    if (!lineDone)
      continue;
    lineDone = false; // the handler is removed: the terminal is as it was
    if (inputEnded)   // Ctrl-D; readline has ended the line
      break;
    if (!lineRead.empty())
      add_history(lineRead.c_str());
    pending += (pending.empty() ? "" : "\n") + lineRead;
    if (!unfinished(pending)) {
      clearInterrupt();
      shell.run(pending, true);
      pending.clear();
    }
    if (!shell.exitRequested())
      promptFor(pending);
  }
  rl_callback_handler_remove();
  std::cout.flush();
}

#else

void interactive(Shell &shell) {
  std::string pending, line;
  while (!shell.exitRequested()) {
    std::cout << (pending.empty() ? firstPrompt : continuationPrompt) << std::flush;
    if (!std::getline(std::cin, line))
      break;
    pending += (pending.empty() ? "" : "\n") + line;
    if (!unfinished(pending)) {
      clearInterrupt();
      shell.run(pending, true);
      pending.clear();
    }
  }
}

#endif

} // namespace kulsh
