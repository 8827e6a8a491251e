/*
 * Passes one float to an animator as a parameter or as a playback speed, depending on the mode. An
 * animator that is null, inactive or disabled is only logged.
 */
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/customers/AnimationMode.h"
#include "game/frame/KeshBackend.h"

void KeshBackend::StartAnimation(engine::Animator* anim, std::string_view name, float value,
                                 Morvane::Enum::AnimationMode mode) {
  using Morvane::Enum::AnimationMode;
  // The null test must come first, as the later ones dereference anim.
  if (!anim || !anim->GetGameObject()->ActiveInHierarchy() || !anim->IsEnabled()) {
    std::string line = "Animator Is Disabled For: ";
    if (anim) line += anim->GetGameObject()->name;
    engine::Log::Info(line);
    return;
  }
  switch (mode) {
    case AnimationMode::setfloat: anim->SetFloat(name, value); break;
    // The cast drops the fraction: 2.9 becomes 2.
    case AnimationMode::setint: anim->SetInteger(name, static_cast<int32_t>(value)); break;
    // Only exactly 1 means true.
    case AnimationMode::setbool: anim->SetBool(name, value == 1.0f); break;
    case AnimationMode::normal:
      anim->speed = value;
      anim->Play(name, 0, 0);
      break;
  }
}
