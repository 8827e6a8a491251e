#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// The store's policy start. With index 0 it opens the "Policy" scene two
// seconds after it starts; the policy screen's buttons call Agree and Refuse.
class VivoStart : public engine::Component {
  ENGINE_COMPONENT(VivoStart)
 public:
  static constexpr float PolicyDelay = 2;
  // The build index Agree moves on to.
  static constexpr int32_t MenuBuildIndex = 2;

  int32_t m_index = 0;

  void OpenPolicy();
  void Agree();
  void Refuse();

 protected:
  void Start() override;
};
