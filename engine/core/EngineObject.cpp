/*
 * Ties each object to a shared handle block that weak references go through, and redirects those
 * references while objects are copied. A clone context makes itself current for its thread; while
 * it lives, copy construction takes its block from the context's original-to-copy pairs, and
 * remapping a reference searches the same pairs.
 */
#include "engine/core/EngineObject.h"

#include <algorithm>
#include <atomic>

#include "engine/core/CloneContext.h"

namespace engine {

namespace {
thread_local CloneContext* current = nullptr;
std::atomic<uint64_t> lastSerial{0};
}  // namespace

EngineObject::EngineObject() : handle_(std::make_shared<HandleBlock>()), serial_(++lastSerial) {
  handle_->target = this;
}

// Only the block and the serial are set from the copy; destroyPending_ starts false even when the
// original is already marked.
EngineObject::EngineObject(const EngineObject& other)
    : handle_(CloneContext::BlockForCopyOf(other.handle_)), serial_(++lastSerial) {
  handle_->target = this;
}

EngineObject::~EngineObject() {
  // Handles share ownership of the block, so it can outlive the object and must be emptied here.
  if (handle_ && handle_->target == this) handle_->target = nullptr;
}

// Contexts nest like a stack, so they must end in reverse order on the thread that began them.
CloneContext::CloneContext() : previous_(current) { current = this; }
CloneContext::~CloneContext() { current = previous_; }

bool CloneContext::Active() { return current != nullptr; }

const std::shared_ptr<HandleBlock>* CloneContext::Find(const HandleBlock* original) {
  if (!sorted_) {
    std::sort(map_.begin(), map_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted_ = true;
  }
  auto it = std::lower_bound(map_.begin(), map_.end(), original,
                             [](const auto& entry, const HandleBlock* key) { return entry.first < key; });
  return it != map_.end() && it->first == original ? &it->second : nullptr;
}

std::shared_ptr<HandleBlock> CloneContext::Remap(const std::shared_ptr<HandleBlock>& block) {
  // A block with no copy comes back unchanged, so references leaving the copied hierarchy still
  // reach the original.
  if (!current || !block) return block;
  const std::shared_ptr<HandleBlock>* copy = current->Find(block.get());
  return copy ? *copy : block;
}

std::shared_ptr<HandleBlock> CloneContext::BlockForCopyOf(const std::shared_ptr<HandleBlock>& original) {
  if (current && original)
    if (const std::shared_ptr<HandleBlock>* copy = current->Find(original.get())) return *copy;
  return std::make_shared<HandleBlock>();
}

}  // namespace engine
