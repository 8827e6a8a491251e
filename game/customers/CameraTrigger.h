#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace Morvane::Helper {

// Makes the camera take part in trigger contacts: a trigger sphere on a
// kinematic body, added when it starts. Remembers where it last touched.
class CameraTrigger : public engine::Component {
  ENGINE_COMPONENT(CameraTrigger)
 public:
  engine::Vector3 AvoidePoint;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 protected:
  void Start() override;
};

}  // namespace Morvane::Helper
