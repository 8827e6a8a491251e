/*
 * Keeps a shared, unordered list of canvases, each from its OnEnable until OnDisable or
 * destruction.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

std::vector<Canvas*>& ShownCanvases() {
  static std::vector<Canvas*> shown;
  return shown;
}

void Forget(Canvas* canvas) {
  auto& shown = ShownCanvases();
  // The last entry fills the gap: [A, B, C] without A becomes [C, B].
  if (auto it = std::find(shown.begin(), shown.end(), canvas); it != shown.end()) {
    *it = shown.back();
    shown.pop_back();
  }
}

}  // namespace

Canvas* Canvas::Of(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

const std::vector<Canvas*>& Canvas::Shown() { return ShownCanvases(); }

Canvas::~Canvas() { Forget(this); }

void Canvas::OnEnable() {
  // Keeps a repeated enable from listing it twice.
  Forget(this);
  ShownCanvases().push_back(this);
}

void Canvas::OnDisable() { Forget(this); }

}  // namespace engine
