#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Enabled cameras on active objects: Main looks through these, and walks
// the scenes for their order only when there is more than one.
std::vector<Camera*>& ShownCameras() {
  static std::vector<Camera*> shown;
  return shown;
}

void Forget(Camera* camera) {
  auto& shown = ShownCameras();
  if (auto it = std::find(shown.begin(), shown.end(), camera); it != shown.end()) {
    *it = shown.back();
    shown.pop_back();
  }
}

}  // namespace

Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
  Forget(this);
  ShownCameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera* Camera::Main() {
  Engine& engine = Engine::Current();
  Camera* only = nullptr;
  int shown = 0;
  for (Camera* c : ShownCameras()) {
    const GameObject* go = c->GetGameObject();
    if (!go || !go->ActiveInHierarchy() || !c->IsEnabled()) continue;
    if (go->GetScene() != &engine.ActiveScene() && go->GetScene() != &engine.PersistentScene()) continue;
    only = c;
    ++shown;
  }
  if (shown <= 1) return only;
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  Engine::Current().ForEachObject([&](GameObject* go) {
    if (tagged || !go->ActiveInHierarchy()) return;
    for (Camera* c : go->GetComponents<Camera>()) {
      if (!c->IsEnabled()) continue;
      if (!first) first = c;
      if (go->tag == "MainCamera") {
        tagged = c;
        return;
      }
    }
  });
  return tagged ? tagged : first;
}

Camera::Ray Camera::ViewportPointToRay(const Vector2& viewportPoint) const {
  float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  Vector3 local{(viewportPoint.x * 2 - 1) * tanHalf * aspect, (viewportPoint.y * 2 - 1) * tanHalf, 1};
  const Transform& t = *GetTransform();
  Vector3 direction = t.TransformDirection(local);
  return {t.Position() + direction * nearClipPlane, direction.Normalized()};
}

Camera::Ray Camera::ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const {
  Vector2 viewport{screenSize.x != 0 ? screenPoint.x / screenSize.x : 0.5f,
                   screenSize.y != 0 ? screenPoint.y / screenSize.y : 0.5f};
  return ViewportPointToRay(viewport);
}

}  // namespace engine
