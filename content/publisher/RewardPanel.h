#pragma once

#include <cstdint>

class AdMore;

namespace content {

// The daily reward panel of the home screen, laid out the way AdMore looks
// its parts up: a root overlay (it survives scene loads) whose first child
// holds the home bar, the sign-in calendar, the lucky wheel, the stamina
// panel and the not-enough-coins view.
class RewardPanel {
 public:
  RewardPanel() = delete;

  static constexpr int32_t SortingOrder = 10;

  static AdMore* Build();
};

}  // namespace content
