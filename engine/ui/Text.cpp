#include "engine/ui/Text.h"

#include "engine/input/Input.h"

namespace engine {

std::string_view Text::Shown() const {
  const std::string_view all(text);
  // Once the game writes another text the prefix may no longer be there.
  if (!keyPrefix.empty() && Input::TouchControls() && all.substr(0, keyPrefix.size()) == keyPrefix)
    return all.substr(keyPrefix.size());
  return all;
}

}  // namespace engine
