/*
 * Text takes one path into the field: the setters and key handlers build a candidate string,
 * Filter reduces it to what the content type and limit allow, and Assign stores it, updates the
 * label and notifies. Type and Backspace pass the whole resulting text through the filter again,
 * so the limit and the position of a minus or point are judged on the full string. Focus and
 * selection are flags kept beside the text.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes,
// so broken text still moves forward).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string InputField::Filter(std::string_view text) const {
  std::string out;
  size_t characters = 0;
  bool hasPoint = false;
  for (size_t i = 0; i < text.size();) {
    // A lead byte that promises more bytes than remain is cut to the end of the text.
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    std::string_view ch = text.substr(i, n);
    i += n;
    // Counts kept characters, since rejected ones skip the counter below.
    if (characterLimit > 0 && characters >= static_cast<size_t>(characterLimit)) break;
    if (contentType != ContentType::Standard) {
      // Multi-byte characters become '\0', which no number rule accepts.
      char c = ch.size() == 1 ? ch[0] : '\0';
      // The rules look at what was kept so far: as a decimal "a-1.2.3" gives "-1.23".
      bool accepted = (c >= '0' && c <= '9') || (c == '-' && out.empty()) ||
                      (c == '.' && contentType == ContentType::DecimalNumber && !hasPoint);
      if (!accepted) continue;
      hasPoint = hasPoint || c == '.';
    } else if (ch == "\n" || ch == "\r" || ch == "\t") {
      continue;  // one line only
    }
    out.append(ch);
    ++characters;
  }
  return out;
}

void InputField::Assign(std::string filtered, bool notify) {
  // An equal result also leaves the selection alone, which is why Type and Backspace clear it
  // themselves.
  if (filtered == text_) return;
  selected_ = false;
  text_ = std::move(filtered);
  if (Text* label = textComponent.Get()) label->text = text_;
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) { Assign(Filter(text), true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Assign(Filter(text), false); }

void InputField::Type(std::string_view typed) {
  std::string joined = selected_ ? std::string() : text_;
  selected_ = false;
  joined.append(typed);
  SetText(joined);
}

void InputField::Backspace() {
  if (selected_) {
    selected_ = false;
    SetText("");
    return;
  }
  if (text_.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a multi-byte character goes
  // as a whole.
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  SetText(std::string_view(text_).substr(0, end));
}

bool InputField::Focus(bool selectAll) {
  if (!interactable || !IsActiveAndEnabled()) return false;
  focused_ = true;
  selected_ = selectAll && !text_.empty();
  return true;
}

void InputField::EndEdit() {
  focused_ = selected_ = false;
  onEndEdit.Invoke(text_);
}

}  // namespace engine
