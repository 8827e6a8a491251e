#include "engine/core/EngineObject.h"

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

EngineObject::EngineObject(const EngineObject& other)
    : handle_(CloneContext::BlockForCopyOf(other.handle_)), serial_(++lastSerial) {
  handle_->target = this;
}

EngineObject::~EngineObject() {
  if (handle_ && handle_->target == this) handle_->target = nullptr;
}

CloneContext::CloneContext() : previous_(current) { current = this; }
CloneContext::~CloneContext() { current = previous_; }

bool CloneContext::Active() { return current != nullptr; }

std::shared_ptr<HandleBlock> CloneContext::Remap(const std::shared_ptr<HandleBlock>& block) {
  if (!current || !block) return block;
  auto it = current->map_.find(block.get());
  return it == current->map_.end() ? block : it->second;
}

std::shared_ptr<HandleBlock> CloneContext::BlockForCopyOf(const std::shared_ptr<HandleBlock>& original) {
  if (current && original) {
    auto it = current->map_.find(original.get());
    if (it != current->map_.end()) return it->second;
  }
  return std::make_shared<HandleBlock>();
}

}  // namespace engine
