#pragma once

#include <string>

#include "engine/render/RenderSettings.h"

namespace engine::gl {

// The GLSL of the 3D view. Two shapes of vertex data come in: primitives
// drawn in instances (a model matrix, colours and a surface per instance)
// and the fixed scenery, baked into one mesh in world space with its light
// per vertex. Low quality lights per vertex and hands one colour to the
// pixels, which under Mesa's software renderer cost in proportion to what
// they interpolate (the scenery's box faces read their light from one
// texture instead); high quality lights every pixel and reads the sun's
// shadow map.
namespace SceneShaders {

// Attribute locations of instanced primitives.
constexpr unsigned InstancedModel = 2;     // four columns, 2..5
constexpr unsigned InstancedColor = 6;
constexpr unsigned InstancedEmission = 7;
constexpr unsigned InstancedSurface = 8;   // pattern, scale, (unused), sunlight 0..1
// Attribute locations of the baked scenery.
constexpr unsigned BakedAlbedo = 2;
constexpr unsigned BakedLight = 3;         // rgb, sunlight 0..1
constexpr unsigned BakedSurface = 4;       // u, v (metres), pattern, scale
constexpr unsigned BakedAtlas = 5;         // texels into the light texture (low)
constexpr int LightTextureUnit = 2;

constexpr int MaxPointLights = 4;

// Surface patterns (Material::Surface) each have their own program.
constexpr int PatternCount = 9;
constexpr int LabelPattern = 8;
// The pattern a quality draws for a surface: low keeps tiles, wood grain
// and labels only, which read from afar, and draws the rest plain.
int PatternFor(RenderQuality quality, int surface);

std::string InstancedVertex(RenderQuality quality, int pattern);
std::string InstancedFragment(RenderQuality quality, int pattern);
std::string BakedVertex(RenderQuality quality, int pattern);
std::string BakedFragment(RenderQuality quality, int pattern);
// The outline shell: instanced primitives pushed out by a number of pixels.
std::string OutlineVertex();
std::string FlatFragment();  // uColor
// Depth only, for the sun's shadow map: instanced and baked.
std::string ShadowInstancedVertex();
std::string ShadowBakedVertex();
std::string EmptyFragment();
// Round soft shadows on the floor: instanced quads lying flat.
std::string BlobVertex();
std::string BlobFragment();

}  // namespace SceneShaders

}  // namespace engine::gl
