/*
 * Paints the listed surfaces again every frame from the three sliders, so a slider move shows
 * without any change listener.
 */
#include "game/customize/KeshCustomColor.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Slider.h"

void KeshCustomColor::PaintTint(const std::vector<engine::Ref<engine::MeshRenderer>>& renders,
                                const engine::Color& tint) {
  for (const auto& ref : renders) {
    engine::MeshRenderer* renderer = ref.Get();
    // A null reference or a renderer without materials is skipped, because index 0 below needs at
    // least one material.
    if (!renderer || renderer->MaterialCount() == 0) continue;
    engine::Material& material = renderer->Materials()[renderer->MaterialCount() >= 2 ? 1 : 0];
    material.SetColor(engine::Material::MainColorProperty, tint);
    material.SetMainColor(tint);
  }
}

void KeshCustomColor::SetModeColor() {
  // A missing slider reads as 0 and only darkens its channel.
  const auto channel = [](const engine::Ref<engine::Slider>& slider) { return slider ? slider->Value() : 0.0f; };
  PaintTint(Renders, engine::Color(channel(ValueR), channel(ValueG), channel(ValueB), 1));
}

void KeshCustomColor::BackOriginal() {
  if (PlayerPanel) PlayerPanel->SetActive(true);
  if (ComputePanel) ComputePanel->SetActive(true);
  if (WorkCustomizePanel) WorkCustomizePanel->SetActive(true);
  // Deactivating its own object also ends the LateUpdate repaints.
  GetGameObject()->SetActive(false);
}

void KeshCustomColor::LateUpdate() { SetModeColor(); }
