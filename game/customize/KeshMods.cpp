/*
 * Blends the emission colour of an object's materials towards a target, one step per SetHigh call.
 * Update calls it with `up` false for the remembered objects, so a glow lasts only while a caller
 * keeps asking for it.
 */
#include "game/customize/KeshMods.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

void KeshMods::SetHigh(engine::GameObject* model, bool up) {
  if (!model) return;
  // Listed once only: a second entry would fade the object twice per frame.
  if (std::none_of(modsHighDone.begin(), modsHighDone.end(),
                   [model](const engine::Ref<engine::GameObject>& known) { return known == model; }))
    modsHighDone.emplace_back(model);

  engine::Color target = GlowOff;
  if (up) {
    engine::GameObject* first = model->ChildCount() > 0 ? model->ChildObject(0) : nullptr;
    target = first && first->name == "CloseStatus" ? GlowRed : GlowGrey;
  }

  for (engine::MeshRenderer* renderer : model->GetComponentsInChildren<engine::MeshRenderer>()) {
    for (engine::Material& material : renderer->Materials()) {
      const engine::Color current = material.GetColor(engine::Material::EmissionColorProperty);
      material.EnableKeyword(engine::Material::EmissionKeyword);
      // The glow lights nothing else.
      material.globalIlluminationFlags = engine::Material::GlobalIllumination::EmissiveIsBlack;
      // Steps go by call, not by elapsed time: red rising from 0 reads 0.3, then 0.51, then 0.657.
      material.SetColor(engine::Material::EmissionColorProperty, current + (target - current) * GlowStep);
    }
  }
}

void KeshMods::Update() {
  // Everything fades; the dispatcher keeps only the aimed object lit.
  for (size_t i = 0; i < modsHighDone.size(); ++i)
    if (engine::GameObject* object = modsHighDone[i].Get()) SetHigh(object, false);
}
