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
  colors_.emplace_back(std::string(MainColorProperty), mainColor);
  colors_.emplace_back(std::string(EmissionColorProperty), Color::Black());
}

void Material::SetColor(std::string_view property, const Color& c) {
  auto it = FindProperty(colors_, property);
  if (it != colors_.end())
    it->second = c;
  else
    colors_.emplace_back(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
  auto it = FindProperty(colors_, property);
  return it != colors_.end() ? it->second : Color(0, 0, 0, 0);
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = FindProperty(floats_, property);
  if (it != floats_.end())
    it->second = value;
  else
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  auto it = FindProperty(floats_, property);
  return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
  return FindProperty(colors_, property) != colors_.end() || FindProperty(floats_, property) != floats_.end();
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
