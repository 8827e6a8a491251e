/*
 * Keeps a material's colours, floats and keywords as short lists searched by exact name. Setters
 * overwrite a match before they append, so a name occurs once in its list. Reads use the block
 * that copied materials share, while writes go through Own(), which first gives this material its
 * own copy if others hold it.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace {
template <class V>
auto FindProperty(V& list, std::string_view property) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == property; });
}
}  // namespace

Material::Material() : Material("Default-Material") {}

Material::Material(std::string materialName, const Color& mainColor) : name(std::move(materialName)) {
  // Materials compare their lists element by element, so the same properties added in another
  // order make two materials unequal.
  auto& colors = props_.Own().colors;
  colors.emplace_back(std::string(MainColorProperty), mainColor);
  colors.emplace_back(std::string(EmissionColorProperty), Color::Black());
}

void Material::SetColor(std::string_view property, const Color& c) {
  // Own() has to come before the search: it may swap in a copied block, and an iterator into the
  // old one would not belong to it.
  auto& colors = props_.Own().colors;
  auto it = FindProperty(colors, property);
  if (it != colors.end())
    it->second = c;
  else
    colors.emplace_back(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
  auto it = FindProperty(props_->colors, property);
  return it != props_->colors.end() ? it->second : Color(0, 0, 0, 0);
}

void Material::SetFloat(std::string_view property, float value) {
  auto& floats = props_.Own().floats;
  auto it = FindProperty(floats, property);
  if (it != floats.end())
    it->second = value;
  else
    floats.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  auto it = FindProperty(props_->floats, property);
  return it != props_->floats.end() ? it->second : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
  return FindProperty(props_->colors, property) != props_->colors.end() ||
         FindProperty(props_->floats, property) != props_->floats.end();
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) props_.Own().keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  // Asking first spares a shared block from being copied when there is nothing to remove.
  if (IsKeywordEnabled(keyword))
    std::erase_if(props_.Own().keywords, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  const auto& keywords = props_->keywords;
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

}  // namespace engine
