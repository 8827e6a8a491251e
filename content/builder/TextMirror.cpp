/*
 * Rebuilds prefix plus source text at each late update and writes the label only when the result
 * differs.
 */
#include "content/builder/TextMirror.h"

#include "engine/core/GameObject.h"

namespace content {

void TextMirror::LateUpdate() {
  auto* label = GetComponent<engine::Text>();
  const engine::Text* from = source.Get();
  if (!label || !from) return;
  std::string shown = prefix + from->text;
  if (label->text != shown) label->text = std::move(shown);
}

}  // namespace content
