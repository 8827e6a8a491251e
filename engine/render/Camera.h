#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// A perspective view from its object, looking along +Z of the transform.
class Camera final : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
  };

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
  // Width over height of the view; the window build keeps it up to date.
  float aspect = 16.0f / 9.0f;
  // Cameras with a higher depth draw later.
  float depth = 0;

  // The first enabled, active camera tagged "MainCamera", else the first
  // enabled, active camera; null when there is none.
  static Camera* Main();

  // The ray from the near plane through a point of the view: viewport
  // coordinates run 0..1 from the lower left; screen points are pixels of a
  // screen of the given size, also from the lower left.
  Ray ViewportPointToRay(const Vector2& viewportPoint) const;
  Ray ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const;
};

}  // namespace engine
