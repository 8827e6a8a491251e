#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace content {

// Shows another label's text on this object's label, `prefix` first: the
// same number in a second place (the receipt's total on the terminal).
class TextMirror : public engine::Component {
  ENGINE_COMPONENT(TextMirror)
 public:
  engine::Ref<engine::Text> source;
  std::string prefix;

 protected:
  void LateUpdate() override;
};

}  // namespace content
