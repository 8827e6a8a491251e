#pragma once

#include <cstdint>

#include "content/builder/Node.h"

namespace content {

struct BoxTemplateSet {
  Node small;  // "Interactive Box"
  Node big;    // "BigBox"
};

// The two delivery box templates. Both start hidden: the game manager
// fills a copy's goods before showing it, and a box takes stock of its
// contents when it first shows.
class BoxTemplates {
 public:
  BoxTemplates() = delete;

  // One unit per slot; an order line holds at most twelve.
  static constexpr int32_t SmallSlots = 12;

  static BoxTemplateSet Build(const Node& templates);
};

}  // namespace content
