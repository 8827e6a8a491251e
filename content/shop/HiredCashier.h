#pragma once

#include "content/builder/Node.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace content {

// The hired cashier, sold as a piece of furniture: a desk with its clerk.
// The clerk serves the customers who queue in front of the desk, puts their
// goods on the desk's slots and pays the takings in.
class HiredCashier {
 public:
  HiredCashier() = delete;

  static constexpr int32_t DeskSlots = 6;
  // Where the queue starts: this far in front of the piece's centre.
  static constexpr float QueueDistance = 1.4f;

  // The desk, in metres with the floor at y = 0 and its front towards -z.
  static void DrawDesk(const Node& model, const engine::Color& color, const engine::Color& accent);
  // Makes the furniture template a working checkout: the clerk with its
  // animator ("Idle", "Scan"), the desk slots and the queue anchor.
  // `scale` is the piece's placing scale, made up for in its children.
  static void Equip(const Node& piece, const engine::Vector3& scale);
};

}  // namespace content
