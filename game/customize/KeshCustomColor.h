#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Slider;
}  // namespace engine

// The colour tint panel: the shop's tintable surfaces and the three
// sliders that tint them live while the panel is shown.
class KeshCustomColor : public engine::Component {
  ENGINE_COMPONENT(KeshCustomColor)
 public:
  engine::Ref<engine::Slider> ValueR;
  engine::Ref<engine::Slider> ValueG;
  engine::Ref<engine::Slider> ValueB;
  engine::Ref<engine::GameObject> PlayerPanel;
  engine::Ref<engine::GameObject> ComputePanel;
  engine::Ref<engine::GameObject> WorkCustomizePanel;
  // The tintable surfaces of the shop.
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;

  // Repaints the tintable surfaces from the three sliders.
  void SetModeColor();
  // Leaves the colour panel for the computer screen.
  void BackOriginal();

  // Tints every renderer the way the shop is tinted: its second material
  // when it has two or more, else its first.
  static void PaintTint(const std::vector<engine::Ref<engine::MeshRenderer>>& renders, const engine::Color& tint);

 protected:
  void LateUpdate() override;
};
