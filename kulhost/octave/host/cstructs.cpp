// C-struct types and payloads, and the command frame that owns the values a
// command makes until Octave takes them.
#include "octave_host.hpp"

#include "kulhost.hpp" // kul::registerCStructType, which the Python bridge calls

#include <algorithm>

namespace {

struct CStructType {
  std::string name;
  kul::ReleaseFunction release;
};

std::vector<CStructType> &cstructTypes() {
  static std::vector<CStructType> types;
  return types;
}

size_t liveCount = 0;
kuloct::CommandFrame *innermostFrame = nullptr;

} // namespace

namespace kul {

int32_t registerCStructType(const char *name, ReleaseFunction release) {
  cstructTypes().push_back({name, release});
  return static_cast<int32_t>(cstructTypes().size()); // ids start at 1
}

} // namespace kul

namespace kuloct {

void releasePointer(int32_t typeId, void *p) {
  const auto &types = cstructTypes();
  if (typeId >= 1 && static_cast<size_t>(typeId) <= types.size())
    if (kul::ReleaseFunction release = types[static_cast<size_t>(typeId) - 1].release)
      release(p);
}

CStruct::CStruct(int32_t typeId, void *pointer) : typeId_(typeId), pointer_(pointer) {
  ++liveCount;
}

CStruct::~CStruct() {
  --liveCount;
  releasePointer(typeId_, pointer_);
}

size_t liveCStructs() { return liveCount; }

CommandFrame::CommandFrame() : outer_(innermostFrame) { innermostFrame = this; }

CommandFrame::~CommandFrame() {
  innermostFrame = outer_;
  while (!pending_.empty()) { // newest first
    delete pending_.back();
    pending_.pop_back();
  }
}

octave_value CommandFrame::claim(HostArray *v) {
  auto it = std::find(pending_.begin(), pending_.end(), v);
  if (it == pending_.end())
    throw HostError("host: a command handed over a value that is not its own");
  pending_.erase(it);
  octave_value value = v->value;
  delete v;
  return value;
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
