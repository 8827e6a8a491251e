#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class EngineObject;

// Shared between an object and every weak handle to it; emptied when the
// object is really destroyed, so handles read as empty afterwards.
struct HandleBlock {
  EngineObject* target = nullptr;
};

// Base of scene objects and components: owns the handle block that weak
// references point at. Copying an object (template copies) gives the copy
// its own block, pre-made by the clone context so references into the
// copied hierarchy can be remapped.
class EngineObject {
 public:
  virtual ~EngineObject();
  EngineObject& operator=(const EngineObject&) = delete;

  const std::shared_ptr<HandleBlock>& Handle() const { return handle_; }
  // False once Destroy was called, even before the deferred destroy ran.
  bool IsDestroyPending() const { return destroyPending_; }
  // A number no other object of this run has had, copies included: unlike
  // an address, it is never handed to a later object.
  uint64_t Serial() const { return serial_; }

 protected:
  EngineObject();
  EngineObject(const EngineObject& other);

 private:
  friend class Engine;
  friend class GameObject;
  std::shared_ptr<HandleBlock> handle_;
  uint64_t serial_;
  bool destroyPending_ = false;
};

}  // namespace engine
