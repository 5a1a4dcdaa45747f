// C-struct types and payloads, and the command frame that owns the values a
// command makes until Octave takes them.
#include "octave_host.hpp"

#include "kulhost.hpp" // kul::registerCStructType, which the Python bridge calls

#include <algorithm>
#include <map>

namespace {

struct CStructType {
  std::string name;
  kul::ReleaseFunction release;
};

std::vector<CStructType> &cstructTypes() {
  static std::vector<CStructType> types;
  return types;
}

// Keys only grow, so a key an old object holds never names a newer payload,
// also after a shutdown of the gateway and a reload.
uint64_t lastKey = 0;

std::map<uint64_t, kuloct::Payload> &payloads() {
  static std::map<uint64_t, kuloct::Payload> table;
  return table;
}

kuloct::CommandFrame *innermostFrame = nullptr;

void runRelease(const kuloct::Payload &payload) {
  const auto &types = cstructTypes();
  if (payload.typeId >= 1 && static_cast<size_t>(payload.typeId) <= types.size())
    if (kul::ReleaseFunction release = types[static_cast<size_t>(payload.typeId) - 1].release)
      release(payload.pointer);
}

} // namespace

namespace kul {

int32_t registerCStructType(const char *name, ReleaseFunction release) {
  cstructTypes().push_back({name, release});
  return static_cast<int32_t>(cstructTypes().size()); // ids start at 1
}

} // namespace kul

namespace kuloct {

uint64_t addPayload(int32_t typeId, void *pointer) {
  payloads().emplace(++lastKey, Payload{typeId, pointer});
  return lastKey;
}

const Payload *findPayload(uint64_t key) {
  auto it = payloads().find(key);
  return it == payloads().end() ? nullptr : &it->second;
}

void releasePayload(uint64_t key) {
  auto it = payloads().find(key);
  if (it == payloads().end())
    return;
  const Payload payload = it->second;
  payloads().erase(it); // first: a release that reaches back finds it gone
  runRelease(payload);
}

void releaseAllPayloads() {
  while (!payloads().empty())
    releasePayload(std::prev(payloads().end())->first);
}

size_t livePayloads() { return payloads().size(); }

CommandFrame::CommandFrame() : outer_(innermostFrame) { innermostFrame = this; }

CommandFrame::~CommandFrame() {
  innermostFrame = outer_;
  while (!pending_.empty()) { // newest first
    HostArray *v = pending_.back();
    pending_.pop_back();
    releasePayload(v->key);
    delete v;
  }
}

uint64_t CommandFrame::claim(HostArray *v) {
  auto it = std::find(pending_.begin(), pending_.end(), v);
  if (it == pending_.end())
    throw HostError("host: a command handed over a value that is not its own");
  pending_.erase(it);
  const uint64_t key = v->key;
  delete v;
  return key;
}

void CommandFrame::declare(const char *name, HostArray *v) {
  // A later declaration of the same name replaces the earlier one, whose
  // value stays pending and is dropped with the frame.
  auto same = std::find_if(declared_.begin(), declared_.end(),
                           [&](const Declared &d) { return d.name == name; });
  if (same != declared_.end())
    declared_.erase(same);
  declared_.push_back({name, v});
}

CommandFrame &currentFrame() {
  if (innermostFrame == nullptr)
    throw HostError("host: a plug-in made a value outside a command");
  return *innermostFrame;
}

} // namespace kuloct
