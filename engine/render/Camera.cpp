/*
 * Chooses the main camera and casts world rays through points of the view, with pixel positions
 * first scaled down to viewport coordinates.
 */
#include "engine/render/Camera.h"

#include "engine/core/Find.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->IsEnabled()) continue;
    if (c->GetGameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

Camera::Ray Camera::ViewportPointToRay(const Vector2& viewportPoint) const {
  float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // At depth 1 the view's half height is tanHalf: 60 degrees gives about 0.577, so viewport y = 1
  // becomes 0.577.
  Vector3 local{(viewportPoint.x * 2 - 1) * tanHalf * aspect, (viewportPoint.y * 2 - 1) * tanHalf, 1};
  const Transform& t = *GetTransform();
  Vector3 direction = t.TransformDirection(local);
  // Scaled before normalizing, while its local depth is 1, so off-centre origins also land on the
  // near plane.
  return {t.Position() + direction * nearClipPlane, direction.Normalized()};
}

Camera::Ray Camera::ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const {
  // A zero-sized side falls back to the middle of the view, avoiding a division by zero.
  Vector2 viewport{screenSize.x != 0 ? screenPoint.x / screenSize.x : 0.5f,
                   screenSize.y != 0 ? screenPoint.y / screenSize.y : 0.5f};
  return ViewportPointToRay(viewport);
}

}  // namespace engine
