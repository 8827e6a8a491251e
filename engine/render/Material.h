#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// Surface settings of a renderer: named colour and float properties and
// shader keywords. The main colour is the "_Color" property. Every new
// material has "_Color" (white) and "_EmissionColor" (black); emission shows
// only with the "_EMISSION" keyword enabled.
class Material {
 public:
  enum class RenderMode { Opaque, Transparent };
  // How emission feeds global illumination; the drawing ignores it.
  enum class GlobalIllumination { None, Realtime, Baked, EmissiveIsBlack };

  // A pattern drawn over the main colour, worked out where it is drawn (no
  // pictures are stored): `surfaceScale` metres make one repeat (a tile, a
  // board's width). A Label is printed on the face that looks along -Z:
  // the main colour behind `labelIcon` (a sprite) and `label` (its text).
  enum class Surface : uint8_t { Plain, Tiles, Wood, Cardboard, Paint, Asphalt, Grass, Metal, Label };

  std::string name;
  Surface surface = Surface::Plain;
  float surfaceScale = 1;
  std::string label;
  std::string labelIcon;
  RenderMode renderMode = RenderMode::Opaque;  // Transparent: blended by the main colour's alpha
  GlobalIllumination globalIlluminationFlags = GlobalIllumination::Realtime;

  Material();
  explicit Material(std::string materialName, const Color& mainColor = Color::White());

  Color MainColor() const { return GetColor(MainColorProperty); }
  void SetMainColor(const Color& c) { SetColor(MainColorProperty, c); }

  // Setting a property adds it if needed.
  void SetColor(std::string_view property, const Color& c);
  // (0, 0, 0, 0) for a property the material does not have.
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;  // 0 when missing
  bool HasProperty(std::string_view property) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& Keywords() const { return props_->keywords; }

  bool IsTransparent() const { return renderMode == RenderMode::Transparent; }

  static constexpr std::string_view MainColorProperty = "_Color";
  static constexpr std::string_view EmissionColorProperty = "_EmissionColor";
  static constexpr std::string_view EmissionKeyword = "_EMISSION";

  // Same settings (for batching draws).
  bool operator==(const Material& other) const = default;

 private:
  struct Properties {
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::string> keywords;
    bool operator==(const Properties& other) const = default;
  };
  // Shared by copies until one of them changes its own: every box of goods
  // copies the renderers of its template.
  class SharedProperties {
   public:
    const Properties* operator->() const { return p_.get(); }
    Properties& Own() {
      if (p_.use_count() > 1) p_ = std::make_shared<Properties>(*p_);
      return *p_;
    }
    bool operator==(const SharedProperties& other) const { return p_ == other.p_ || *p_ == *other.p_; }

   private:
    std::shared_ptr<Properties> p_ = std::make_shared<Properties>();
  };
  SharedProperties props_;
};

}  // namespace engine
