#pragma once

#include "engine/core/Component.h"

namespace engine {

// A soft round shadow on the floor under its object, drawn where the view
// casts no real shadows (the low render quality): fainter as the object
// rises from the floor.
class BlobShadow final : public Component {
  ENGINE_COMPONENT(BlobShadow)
 public:
  float radius = 0.4f;  // metres, on the floor
  float strength = 0.55f;  // darkening at the middle, 0..1

  BlobShadow() = default;
  explicit BlobShadow(float r) : radius(r) {}
};

}  // namespace engine
