/*
 * Builds the GLSL of the 3D view as strings and makes no OpenGL call itself. The lit programs are
 * pasted together from a header of defines, shared blocks for light and surface patterns, and a
 * body whose #ifdef HIGH branches decide what passes between the stages. A program's vertex and
 * fragment source therefore have to be asked for with the same quality and pattern, or their
 * inputs and outputs do not match. The outline, shadow and blob sources are fixed texts without
 * variants.
 */
#include "engine/render/gl/SceneShaders.h"

namespace engine::gl::SceneShaders {

namespace {

// GLSL wants #version before anything but comments and blank space, and the defines must precede
// the blocks that test them. High quality with pattern 2 gives the version line, "#define HIGH 1"
// and "#define PATTERN 2". At low quality HIGH is left out altogether, because the shaders ask
// with #ifdef, which a value of 0 would also satisfy.
std::string Header(RenderQuality quality, int pattern) {
  return std::string("#version 330 core\n") + (quality == RenderQuality::High ? "#define HIGH 1\n" : "") +
         "#define PATTERN " + std::to_string(pattern) + "\n";
}

// Lights shared by every lit program. The sun's direction is the way its
// light travels.
constexpr const char* LightUniforms = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec3 uPointColor[4];
// Sky light comes more from above than from below.
vec3 Ambient(vec3 n) { return uAmbient * (0.82 + 0.18 * n.y); }
vec3 Lamps(vec3 n, vec3 world) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPos[i].xyz - world;
    float d = length(toLight);
    float fall = clamp(1.0 - d / max(uPointPos[i].w, 1e-4), 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fall * fall;
  }
  return light;
}
)";

// Surface patterns as a factor on the main colour, from the point's place on
// its face in metres. Each pattern is a program of its own: the software
// renderer works out every branch of a shader for every pixel.
constexpr const char* Surfaces = R"(
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
#if PATTERN == 8
uniform sampler2DArray uLabels;
#endif
vec3 SurfaceFactor(vec2 metres, float scale) {
#if PATTERN == 8
  // A label: `metres` are the face's own 0..1, `scale` its layer.
  return texture(uLabels, vec3(metres, scale)).rgb;
#else
  vec2 uv = metres / max(scale, 1e-3);
#endif
#if PATTERN == 1
  // Tiles of `scale` with grout between them.
  vec2 f = fract(uv);
  float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
  vec2 cell = floor(uv);
  float checker = mod(cell.x + cell.y, 2.0);
#ifdef HIGH
  float w = fwidth(uv.x) + fwidth(uv.y);
  float grout = smoothstep(0.012, 0.012 + w, edge);
  float tile = 0.96 + 0.05 * Hash(cell) - 0.035 * checker + 0.03 * (Noise(uv * 7.0) - 0.5);
  return vec3(mix(0.78, 1.0, grout) * tile);
#else
  return vec3((edge < 0.012 ? 0.8 : 1.0) * (1.0 - 0.04 * checker));
#endif
#elif PATTERN == 2
  // Boards of `scale` wide along u; their rings run along the board.
  float board = floor(uv.y);
  float along = uv.x + board * 1.7;
  float ring = sin((uv.y * 7.0 + sin(along * 0.8) * 0.3 + sin(along * 3.1) * 0.06 + board * 3.1) * 6.2832);
#ifdef HIGH
  ring += 0.6 * (Noise(vec2(along * 1.5, uv.y * 28.0)) - 0.5);
  float seam = smoothstep(0.0, 0.04, min(fract(uv.y), 1.0 - fract(uv.y)));
  return vec3(1.04, 1.0, 0.97) * (0.9 + 0.08 * ring + 0.06 * (Hash(vec2(board, 3.0)) - 0.5)) * mix(0.8, 1.0, seam);
#else
  return vec3(0.92 + 0.08 * ring);
#endif
#elif PATTERN == 3
  // Cardboard: fibres and the fluting inside.
  float fibre = Noise(vec2(uv.x * 3.0, uv.y * 60.0)) - 0.5;
  float flute = 0.5 + 0.5 * sin(uv.y * 260.0);
  return vec3(0.97 + 0.08 * fibre - 0.02 * flute);
#elif PATTERN == 4
  // Paint, rolled on.
  return vec3(0.98 + 0.06 * (Noise(uv * 9.0) - 0.5) + 0.03 * (Noise(uv * 50.0) - 0.5));
#elif PATTERN == 5
  // Asphalt: grit and lighter stones.
  return vec3(0.9 + 0.25 * (Noise(uv * 40.0) - 0.5) + 0.1 * step(0.93, Hash(floor(uv * 90.0))));
#elif PATTERN == 6
  // Grass: blades and patches.
  return vec3(0.85, 0.9, 0.85) + vec3(0.3, 0.35, 0.2) * (Noise(uv * 30.0) - 0.5) + 0.1 * Noise(uv * 3.0);
#elif PATTERN == 7
  // Brushed metal.
  return vec3(0.95 + 0.12 * (Noise(vec2(uv.x * 2.0, uv.y * 120.0)) - 0.5));
#else
  return vec3(1.0);
#endif
}
)";

}  // namespace

// The result is the PATTERN number to build a program with, and 0 reaches the last #else of
// SurfaceFactor, a factor of 1. Surface 5 stays 5 at high quality and becomes 0 at low; -1 and 9
// become 0 at both. StaticScenery::Upload sorts and splits its draws by this number, so surfaces
// that come out equal can share a draw.
int PatternFor(RenderQuality quality, int surface) {
  // A new pattern needs PatternCount raised along with its own branch in Surfaces, or it is drawn
  // plain from here.
  if (surface < 0 || surface >= PatternCount) return 0;
  if (quality == RenderQuality::High) return surface;
  return surface == 1 || surface == 2 || surface == LabelPattern ? surface : 0;
}

// The normal is divided by the squared length of each model column and then multiplied by the
// columns, which leaves one division by the scale. With a scale of (2, 1, 1), the normal (0.6,
// 0.8, 0) becomes (0.15, 0.8, 0), then (0.3, 0.8, 0) before normalizing. This holds only while the
// columns are at right angles, so not for sheared models. Low quality finishes the light here,
// with iSurface.w as the sun's only shadow; high quality passes the parts on for each pixel.
std::string InstancedVertex(RenderQuality quality, int pattern) {
  // The attribute locations are written as plain numbers and must agree with InstancedModel,
  // InstancedColor, InstancedEmission and InstancedSurface in the header. The scale travels flat
  // because for labels it is a texture layer, which must not be interpolated.
  return Header(quality, pattern) + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
layout(location = 8) in vec4 iSurface;
uniform mat4 uViewProj;
)" + LightUniforms + R"(
out vec2 vMetres;
flat out float vScale;
#ifdef HIGH
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
flat out float vSun;
#else
out vec4 vColor;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 linear = mat3(model);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse transpose of rotation × scale, without inverting a matrix.
  vec3 scale2 = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
  vec3 n = normalize(linear * (aNormal / max(scale2, vec3(1e-8))));
  // The face's own two axes, in metres, for the surface pattern.
  vec3 p = aPosition * sqrt(scale2);
  vec3 a = abs(aNormal);
  vMetres = a.x > 0.5 ? p.zy : (a.y > 0.5 ? p.xz : p.xy);
#if PATTERN == 8
  vMetres = aPosition.xy + 0.5;
#endif
  vScale = iSurface.y;
#ifdef HIGH
  vNormal = n;
  vWorld = world.xyz;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vSun = iSurface.w;
#else
  vec3 light = Ambient(n) + uSunColor * iSurface.w * max(dot(n, -uSunDir), 0.0) + Lamps(n, world.xyz);
  vColor = vec4(iColor.rgb * light + iEmission.rgb, iColor.a);
#endif
  gl_Position = uViewProj * world;
}
)";
}

// Sunlit averages four shadow lookups, 0.75 of a texel to either side in x and y: i = 0 gives (0 -
// 0.5) * 1.5 = -0.75. Points outside the map's square count as lit. There is no division by w, so
// the shadow matrix must be orthographic, as ShadowMap's is. The normal is turned round on back
// faces so that both sides of a thin shape take light, and the lookups are skipped where the face
// is turned from the sun.
std::string InstancedFragment(RenderQuality quality, int pattern) {
  // SurfaceFactor comes from Surfaces and must stand before main. For low quality tiles with scale
  // 0.5, the point (0.8, 0.2) has uv (1.6, 0.4) and lies in cell (1, 0), an odd one, so its factor
  // is 0.96. Grout takes 0.012 of a tile on each side, here 6 mm.
  return Header(quality, pattern) + LightUniforms + Surfaces + R"(
in vec2 vMetres;
flat in float vScale;
#ifdef HIGH
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
flat in float vSun;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
float Sunlit(vec3 world);
#else
in vec4 vColor;
#endif
out vec4 fragColor;
#ifdef HIGH
float Sunlit(vec3 world) {
  vec4 s = uShadowMatrix * vec4(world, 1.0);
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = (vec2(i % 2, i / 2) - 0.5) * 1.5 * texel;
    lit += texture(uShadowMap, vec3(s.xy + o, s.z));
  }
  return lit * 0.25;
}
#endif
void main() {
  vec3 surface = SurfaceFactor(vMetres, vScale);
#ifdef HIGH
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float sun = max(dot(n, -uSunDir), 0.0);
  if (sun > 0.0) sun *= Sunlit(vWorld) * vSun;
  vec3 light = Ambient(n) + uSunColor * sun + Lamps(n, vWorld);
  fragColor = vec4(vColor.rgb * surface * light + vEmission, vColor.a);
#else
  fragColor = vec4(vColor.rgb * surface, vColor.a);
#endif
}
)";
}

// Positions are already in the world, so there is no model matrix. At low quality a vertex has its
// light from one of two places, and the other adds nothing: textured box faces carry zero vertex
// light, while everything else points at the black texel in the light texture's corner. The flat
// colours suit box faces, where colour and normal are the same at every corner. Atlas positions
// come in texels and are divided by the texture's size, so 512 in a width of 1024 becomes 0.5.
std::string BakedVertex(RenderQuality quality, int pattern) {
  return Header(quality, pattern) + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aAlbedo;
layout(location = 3) in vec4 aLight;
layout(location = 4) in vec4 aSurface;
layout(location = 5) in vec2 aAtlas;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec2 vMetres;
flat out float vScale;
#ifdef HIGH
out vec3 vWorld;
out vec3 vAlbedo;
out vec3 vLight;
flat out vec3 vNormal;
#else
uniform sampler2D uLightTexture;
out vec3 vColor;
flat out vec3 vAlbedo;
flat out vec3 vSunAlbedo;
out vec2 vAtlas;
#endif
void main() {
  vMetres = aSurface.xy;
  vScale = aSurface.w;
#ifdef HIGH
  vWorld = aPosition;
  vAlbedo = aAlbedo.rgb;
  vLight = aLight.rgb;
  // The shadow map shades the sun here, moving things' shadows included.
  vNormal = aNormal;
#else
  // Light per vertex, or (box faces, their vertices' light zero) from the
  // light texture: its rgb times the colour, its sunlight times the sun.
  float facing = max(dot(aNormal, -uSunDir), 0.0);
  vColor = aAlbedo.rgb * (aLight.rgb + uSunColor * aLight.a * facing);
  vAlbedo = aAlbedo.rgb;
  vSunAlbedo = aAlbedo.rgb * uSunColor * facing;
  vAtlas = aAtlas / vec2(textureSize(uLightTexture, 0));
#endif
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";
}

// High quality adds the sun, through the shadow map, to the baked light and leaves the baked
// sunlight unread. Low quality sums vertex and texture light without a branch, as one of them is
// zero. On a textured face with albedo 0.5, texture light 0.4, sun colour term 0.3 and full
// sunlight, the colour is 0.5 * 0.4 + 0.3 * 1 = 0.5.
std::string BakedFragment(RenderQuality quality, int pattern) {
  // Only the sun's uniforms are needed, since ambient and lamp light are already in the baked
  // values.
  return Header(quality, pattern) + R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
)" + Surfaces + R"(
in vec2 vMetres;
flat in float vScale;
#ifdef HIGH
in vec3 vWorld;
in vec3 vAlbedo;
in vec3 vLight;
flat in vec3 vNormal;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
#else
uniform sampler2D uLightTexture;
in vec3 vColor;
flat in vec3 vAlbedo;
flat in vec3 vSunAlbedo;
in vec2 vAtlas;
#endif
out vec4 fragColor;
void main() {
  vec3 surface = SurfaceFactor(vMetres, vScale);
#ifdef HIGH
  float sun = max(dot(vNormal, -uSunDir), 0.0);
  if (sun > 0.0) {
    vec4 s = uShadowMatrix * vec4(vWorld, 1.0);
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0) {
      vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
      float lit = 0.0;
      for (int i = 0; i < 4; ++i) lit += texture(uShadowMap, vec3(s.xy + (vec2(i % 2, i / 2) - 0.5) * 1.5 * texel, s.z));
      sun *= lit * 0.25;
    }
  }
  fragColor = vec4(vAlbedo * surface * (vLight + uSunColor * sun), 1.0);
#else
  vec4 light = texture(uLightTexture, vAtlas);
  fragColor = vec4((vColor + vAlbedo * light.rgb + vSunAlbedo * light.a) * surface, 1.0);
#endif
}
)";
}

// Clip space spans 2 units across the viewport, hence the factor 2 / uViewport: 3 pixels at a
// width of 1200 are 0.005, and half the width times that is 3 again. Multiplying by clip.w cancels
// the later perspective division, so the width does not shrink with distance. A corner with no
// sideways direction on screen stays where it is, as normalizing a zero vector is undefined.
std::string OutlineVertex() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProj;
uniform float uOutline;   // pixels
uniform vec2 uViewport;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 clip = uViewProj * (model * vec4(aPosition, 1.0));
  // Push the shell outwards from the centre by a fixed number of pixels;
  // every primitive is convex about its origin, so corners stay closed.
  vec2 away = (uViewProj * vec4(mat3(model) * aPosition, 0.0)).xy;
  if (dot(away, away) > 1e-12) clip.xy += normalize(away) * uOutline * 2.0 / uViewport * clip.w;
  gl_Position = clip;
}
)";
}

// Reads nothing from the vertex stage, so it links with OutlineVertex, which writes only a
// position.
std::string FlatFragment() {
  return R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";
}

// The brackets make this two matrix-vector products instead of a full matrix product for each
// vertex.
std::string ShadowInstancedVertex() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";
}

// Reads only location 0, so the scenery's full vertex layout can stay bound while its casters are
// drawn.
std::string ShadowBakedVertex() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPosition, 1.0); }
)";
}

// No colour output is needed, because the depth is written without the shader's help.
std::string EmptyFragment() {
  return R"(#version 330 core
void main() {}
)";
}

// The quad spreads along x and z at one height: centre (2, 0, 3) with radius 0.5 puts corner (1,
// -1) at (2.5, 0, 2.5).
std::string BlobVertex() {
  return R"(#version 330 core
layout(location = 0) in vec2 aCorner;   // -1..1
layout(location = 1) in vec4 iBlob;     // centre x, y, z, radius
layout(location = 2) in float iStrength;
uniform mat4 uViewProj;
out vec2 vAt;
flat out float vStrength;
void main() {
  vAt = aCorner;
  vStrength = iStrength;
  gl_Position = uViewProj * vec4(iBlob.x + aCorner.x * iBlob.w, iBlob.y, iBlob.z + aCorner.y * iBlob.w, 1.0);
}
)";
}

// The shade is (1 - d²)² times the strength: all of it at the centre, 0.5625 at half the radius,
// none at the rim. The max matters in the quad's corners, where d² reaches 2 and the square of -1
// would be fully dark again. The result is black with the shade as alpha, so it needs blending to
// darken the floor.
std::string BlobFragment() {
  return R"(#version 330 core
in vec2 vAt;
flat in float vStrength;
out vec4 fragColor;
void main() {
  float r = max(1.0 - dot(vAt, vAt), 0.0);
  float shade = r * r * vStrength;
  fragColor = vec4(0.0, 0.0, 0.0, shade);
}
)";
}

}  // namespace engine::gl::SceneShaders
