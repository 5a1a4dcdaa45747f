// Command frames, the error channel, the workspace and the console.
#include "value.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

// Values made by klCreateCStruct that no output slot or variable owns yet.
std::vector<HostArray *> &pendingValues() {
  static std::vector<HostArray *> values;
  return values;
}

std::map<std::string, kul::Value, std::less<>> &workspace() {
  static std::map<std::string, kul::Value, std::less<>> variables;
  return variables;
}

kul::AddVariableHook &addVariableHook() {
  static kul::AddVariableHook hook;
  return hook;
}

kul::ConsoleSink &consoleSink() {
  static kul::ConsoleSink sink;
  return sink;
}

// Drops the pending values made since mark, newest first.
void dropPendingSince(size_t mark) {
  auto &pending = pendingValues();
  while (pending.size() > mark) {
    HostArray *v = pending.back();
    pending.pop_back();
    delete v;
  }
}

} // namespace

namespace kul {

void trackPendingValue(HostArray *v) { pendingValues().push_back(v); }

// What the host reports when a command hands over a value it did not make
// (an input, or one value in two places): taking it would give it two owners.
constexpr const char *notItsOwnValue = "host: a command handed over a value that is not its own";

bool untrackPendingValue(HostArray *v) {
  auto &pending = pendingValues();
  auto it = std::find(pending.begin(), pending.end(), v);
  if (it == pending.end())
    return false;
  pending.erase(it);
  return true;
}

CallResult runCommand(int32_t numOutputs, const std::function<void(HostArray **outputs)> &body) {
  std::vector<HostArray *> slots(static_cast<size_t>(std::max(numOutputs, int32_t{1})), nullptr);
  const size_t mark = pendingValues().size();
  CallResult result;
  try {
    body(slots.data());
  } catch (const HostError &e) {
    result.error = e.what();
  } catch (const std::exception &e) {
    result.error = std::string("host: ") + e.what();
  }
  // Each value set must be one the command made, in one slot only.
  const auto &pending = pendingValues();
  for (auto slot = slots.begin(); slot != slots.end() && !result.error; ++slot) {
    const bool inEarlierSlot = std::find(slots.begin(), slot, *slot) != slot;
    const bool made = std::find(pending.begin(), pending.end(), *slot) != pending.end();
    if (*slot != nullptr && (inEarlierSlot || !made))
      result.error = notItsOwnValue;
  }
  for (HostArray *slot : slots) {
    if (slot == nullptr) {
      result.outputs.emplace_back();
      continue;
    }
    if (result.error) {
      result.outputSetBeforeError = true;
      result.outputs.emplace_back();
      continue; // still pending: dropped below
    }
    untrackPendingValue(slot);
    result.outputs.emplace_back(slot);
  }
  dropPendingSince(mark);
  return result;
}

CallResult callCommand(CommandHandler handler, int32_t numOutputs,
                       std::span<const HostArray *const> inputs) {
  std::vector<const HostArray *> arguments(inputs.begin(), inputs.end());
  return runCommand(numOutputs, [&](HostArray **outputs) {
    handler(numOutputs, outputs, static_cast<int32_t>(arguments.size()), arguments.data());
  });
}

void setVariable(const std::string &name, Value v) { workspace()[name] = std::move(v); }

const HostArray *variable(std::string_view name) {
  auto it = workspace().find(name);
  return it == workspace().end() ? nullptr : it->second.get();
}

std::vector<std::string> variableNames() {
  std::vector<std::string> names;
  for (const auto &entry : workspace())
    names.push_back(entry.first);
  return names;
}

bool removeVariable(std::string_view name) {
  auto it = workspace().find(name);
  if (it == workspace().end())
    return false;
  workspace().erase(it);
  return true;
}

void clearWorkspace() { workspace().clear(); }

void setAddVariableHook(AddVariableHook hook) { addVariableHook() = std::move(hook); }

void setConsoleSink(ConsoleSink sink) { consoleSink() = std::move(sink); }

ConsoleCapture::ConsoleCapture() {
  setConsoleSink([this](std::string_view text) { text_.append(text); });
}

ConsoleCapture::~ConsoleCapture() { setConsoleSink(nullptr); }

void dropAllValues() {
  clearWorkspace();
  dropPendingSince(0);
}

} // namespace kul

extern "C" {

int klAddVariable(const char *name, HostArray *v,
                  int /*flag: only the caller's workspace exists*/) {
  if (addVariableHook())
    addVariableHook()(name); // v stays pending if it throws
  if (!kul::untrackPendingValue(v))
    throw kul::HostError(kul::notItsOwnValue);
  kul::setVariable(name, kul::Value(v));
  return 0;
}

int klPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (size < 0) {
    va_end(again);
    return size;
  }
  std::string text(static_cast<size_t>(size), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  if (consoleSink())
    consoleSink()(text);
  else
    std::fwrite(text.data(), 1, text.size(), stdout);
  return size;
}

void klErrMsgTxt(const char *message) { throw kul::HostError(message); }

} // extern "C"
