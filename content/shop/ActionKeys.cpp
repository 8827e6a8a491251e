#include "content/shop/ActionKeys.h"

namespace content {

std::string WithKey(std::string_view keyLabel, std::string_view caption) {
  std::string text(keyLabel);
  text += ' ';
  text += caption;
  return text;
}

std::string KeyedCaption(std::string_view button, std::string_view caption) {
  for (const ActionKey& k : ActionKeys)
    if (button == k.button) return WithKey(k.label, caption);
  return std::string(caption);
}

}  // namespace content
