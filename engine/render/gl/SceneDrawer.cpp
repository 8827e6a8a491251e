/*
 * Draws one frame in two halves that share a Frame record and the item lists. Prepare works out
 * the view, gathers lights, blob shadows and mesh renderers, sends solid static meshes to the
 * baked scenery, and turns the rest into sorted lists of instances. Submit copies those lists into
 * one buffer and issues the draws: shadow map (high quality), opaque instances, scenery, blob
 * shadows (low quality), outlines, the caller's callback, then transparent instances. The order of
 * the lists inside the buffer is a contract between Upload and each DrawRuns call. Submit relies
 * on the last Prepare, and both count into the same stats.
 */
#include "engine/render/gl/SceneDrawer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/LabelAtlas.h"
#include "engine/render/gl/PrimitiveMesh.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine::gl {

namespace {

// Bounding radius on screen, in pixels, under which round shapes are drawn
// coarse, and with fewer rings still (far).
constexpr float CoarseBelowPixels = 32;
constexpr float FarBelowPixels = 8;
constexpr int Details = PrimitiveMesh::DetailCount;

bool IsRound(MeshKind kind) { return kind == MeshKind::Cylinder || kind == MeshKind::Sphere || kind == MeshKind::Capsule; }
// Shadows are cast over a square this far around the middle of the view.
constexpr float ShadowHalfExtent = 16;
constexpr float ShadowAhead = 9;  // metres in front of the camera
// A round shadow fades out over this height above the floor.
constexpr float BlobFade = 2.2f;

// The largest scale along the three axes, used to grow a mesh's bounding radius. Squared lengths
// are compared so that only one root is taken: a scale of (1, 3, 2) gives 3.
float MaxColumnLength(const Mat4& m) {
  float a = m.Column(0).SqrMagnitude(), b = m.Column(1).SqrMagnitude(), c = m.Column(2).SqrMagnitude();
  return std::sqrt(std::max(a, std::max(b, c)));
}

// `out` must have room for four floats, as the colour fields of Instance do.
void CopyColor(float* out, const Color& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

struct PointLight {
  Vector3 position;
  float range;
  Color color;
  Vector3 half;  // of the fitting, for soft baked shadows
};

}  // namespace

// Shader programs, made when the drawer is built or when first needed. Making any of them needs
// the GL context to be current.
struct SceneDrawer::Programs {
  struct Pair {
    std::unique_ptr<ShaderProgram> instanced, baked;
  };
  // By quality and pattern, each compiled the first time it is drawn.
  std::array<std::array<Pair, SceneShaders::PatternCount>, 2> lit;
  // These two are plain members, so they are built together with Programs, while the lit and
  // shadow programs wait until they are asked for.
  ShaderProgram outline{SceneShaders::OutlineVertex(), SceneShaders::FlatFragment()};
  ShaderProgram blob{SceneShaders::BlobVertex(), SceneShaders::BlobFragment()};
  std::unique_ptr<ShaderProgram> shadowInstanced, shadowBaked;

  // The table has a fixed size, so the returned reference stays good while other pairs are being
  // made. `quality` and `pattern` index it unchecked and must be in range.
  Pair& For(RenderQuality quality, int pattern) {
    Pair& p = lit[static_cast<size_t>(quality)][static_cast<size_t>(pattern)];
    // Both programs of a pair are made together, so testing one answers for the other.
    if (!p.instanced) {
      p.instanced = std::make_unique<ShaderProgram>(SceneShaders::InstancedVertex(quality, pattern),
                                                    SceneShaders::InstancedFragment(quality, pattern));
      p.baked = std::make_unique<ShaderProgram>(SceneShaders::BakedVertex(quality, pattern),
                                                SceneShaders::BakedFragment(quality, pattern));
    }
    return p;
  }
  void MakeShadowPrograms() {
    if (shadowInstanced) return;
    shadowInstanced = std::make_unique<ShaderProgram>(SceneShaders::ShadowInstancedVertex(), SceneShaders::EmptyFragment());
    shadowBaked = std::make_unique<ShaderProgram>(SceneShaders::ShadowBakedVertex(), SceneShaders::EmptyFragment());
  }
};

// All that Submit needs to know about the view and the lights. Prepare resets it to these defaults
// first, so nothing carries over from the frame before.
struct SceneDrawer::Frame {
  int width = 0, height = 0;
  Color background = Color::Black();
  bool drawn = false;  // a camera and a size: more than the cleared background
  Mat4 viewProj;
  // Each plane is (normal, offset) with the normal pointing into the view, so a point inside gives
  // zero or more for all six.
  std::array<std::array<float, 4>, 6> planes{};
  Vector3 cameraPosition;
  Vector3 cameraForward;
  // Screen pixels covered by one unit at a distance of one unit.
  float pixelsPerUnitAtOne = 1;
  bool haveDirectional = false;
  // The direction the light travels, not the direction towards the sun. This and the colour below
  // stay in use when the scene has no directional light.
  Vector3 lightDirection{0.3f, -0.8f, 0.5f};
  Color lightColor{0.75f, 0.75f, 0.72f, 1};
  std::vector<PointLight> points;
  struct BlobRequest {
    Vector3 at;
    float radius, strength;
  };
  // Only where a shadow is wanted: the floor under it is looked up in DrawBlobs, once the scenery
  // is up to date.
  std::vector<BlobRequest> blobs;
  bool high = false;

  // A sphere is rejected only when it lies wholly behind one plane. With a signed distance of -2,
  // radius 3 passes and radius 1 fails. A sphere just outside a corner of the view can still pass,
  // which costs a draw but loses nothing.
  bool Visible(const Vector3& centre, float radius) const {
    for (const auto& p : planes)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }
};

SceneDrawer::SceneDrawer() : programs_(std::make_unique<Programs>()), frame_(std::make_unique<Frame>()) {
  // Makes the plain low-quality pair up front, so that the first frame using it does not stop to
  // compile.
  programs_->For(RenderQuality::Low, 0);
  glGenBuffers(1, &instanceBuffer_);
  // The index packs kind and detail the same way AddRenderer unpacks it: with three details, 7 is
  // kind 2, detail 1.
  for (int k = 0; k < static_cast<int>(meshes_.size()); ++k) {
    const auto detail = static_cast<PrimitiveMesh::Detail>(k % Details);
    PrimitiveMesh data = PrimitiveMesh::Build(static_cast<MeshKind>(k / Details), detail);
    GpuMesh& m = meshes_[static_cast<size_t>(k)];
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.boundingRadius = data.boundingRadius;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &m.indices);
    // The vertex array records this binding, so DrawRuns only has to bind the array to get the
    // right indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Only the switches and the step of one per instance are set here. The pointers depend on
    // where a run starts in the buffer, so DrawRuns sets them before each draw.
    for (GLuint loc = SceneShaders::InstancedModel; loc <= SceneShaders::InstancedSurface; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
  }

  // Round shadows: one quad, drawn once per shadow.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &blobVao_);
  glBindVertexArray(blobVao_);
  glGenBuffers(1, &blobCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, blobCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &blobBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
  glEnableVertexAttribArray(1);
  // Unlike the mesh instances, blobs start at offset 0 each time, so these pointers are set once
  // and stay valid when DrawBlobs refills the same buffer.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), reinterpret_cast<void*>(offsetof(Blob, centre)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Blob), reinterpret_cast<void*>(offsetof(Blob, strength)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

SceneDrawer::~SceneDrawer() {
  for (GpuMesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteVertexArrays(1, &blobVao_);
  glDeleteBuffers(1, &blobCorners_);
  glDeleteBuffers(1, &blobBuffer_);
}

// The result refers into path_ and is good only until the next call, which may cut or grow that
// vector. Cached placements are not checked for change, so transforms must hold still between the
// path_.clear() in Prepare and the end of its walk.
const Mat4& SceneDrawer::WorldOf(const Transform& t) {
  // Objects come in the order of a walk through the hierarchy, so the next
  // one mostly shares the last one's ancestors: only the rest is multiplied,
  // in the same order as a walk from the roots down.
  chain_.clear();
  // chain_ runs from the object up to its root while path_ runs from the root down, hence the
  // reversed index below.
  for (const Transform* at = &t; at; at = at->Parent()) chain_.push_back(at);
  size_t kept = 0;
  while (kept < path_.size() && kept < chain_.size() && path_[kept].transform == chain_[chain_.size() - 1 - kept])
    ++kept;
  // After A/B/C, asking for A/B/D keeps two steps and multiplies only D. Asking for B instead
  // keeps both of its steps and multiplies nothing. The chain holds at least `t` itself, so
  // path_.back() below exists.
  path_.resize(kept);
  static const Mat4 identity;
  for (size_t depth = kept; depth < chain_.size(); ++depth) {
    const Transform& at = *chain_[chain_.size() - 1 - depth];
    const Mat4& parent = depth == 0 ? identity : path_[depth - 1].world;
    // The product is complete before push_back can move the vector, so `parent` may point into
    // path_.
    path_.push_back({&at, parent * Mat4::TRS(at.LocalPosition(), at.LocalRotation(), at.LocalScale())});
  }
  return path_.back().world;
}

// Makes one item per material, so a mesh with two materials is drawn twice. `world` refers into
// path_, which holds here because WorldOf is not called again before the end.
void SceneDrawer::AddRenderer(const MeshRenderer& r, Frame& frame) {
  const GameObject& object = *r.GetGameObject();
  const Mat4& world = WorldOf(*object.GetTransform());
  ++stats_.renderers;
  // Index of the finest version of this kind; coarser ones follow it directly.
  const int fine = static_cast<int>(r.mesh) * Details;
  const Vector3 centre = world.Translation();
  const float radius = meshes_[static_cast<size_t>(fine)].boundingRadius * MaxColumnLength(world);
  const bool visible = frame.Visible(centre, radius);
  // Distance along the view direction, not in a straight line, and negative behind the camera.
  const float depth = Vector3::Dot(centre - frame.cameraPosition, frame.cameraForward);
  // Round shapes small on screen get fewer segments (flat ones have
  // one version, so they share runs).
  const float pixels = radius * frame.pixelsPerUnitAtOne / std::max(depth, 1e-3f);
  const bool round = IsRound(r.mesh);
  // With 935 pixels per unit at distance one, a sphere of radius 0.5 covers about 47 pixels at
  // depth 10 (fine), 23 at depth 20 (coarse) and 5 at depth 100 (far). Depth is held above 0.001,
  // so a shape level with or behind the camera counts as huge and stays fine.
  const int meshIndex = fine + (!round ? 0 : pixels < FarBelowPixels ? 2 : pixels < CoarseBelowPixels ? 1 : 0);
  const bool outlined = object.Layer() == OutlineLayer;
  bool drawn = false;
  for (const Material& material : r.Materials()) {
    const bool transparent = material.IsTransparent();
    const bool label = material.surface == Material::Surface::Label;
    // Static parts go to the scenery before any view test, because the bake must not depend on
    // where the camera looks. Transparent ones stay instances, as they have to be sorted by depth
    // each frame.
    if (object.isStatic && !transparent) {
      scenery_.Add({&r, r.mesh, world, material.MainColor(), label ? Material::Surface::Plain : material.surface,
                    material.surfaceScale, r.castShadows, r.scaleInLightmap});
      continue;
    }
    // The empty braces zero the whole instance, so surface[2], which is not set below, is 0.
    Item item{SceneShaders::PatternFor(quality_, static_cast<int>(material.surface)), meshIndex, depth, {}};
    // Column by column, so elements 12 to 14 are the position; Prepare reads them back for the
    // sunlight lookup.
    std::copy(world.m.begin(), world.m.end(), item.instance.model);
    Color main = material.MainColor();
    float scale = material.surfaceScale;
    // A label not painted yet shows its colour until it is.
    if (label) {
      // -1 when there is no atlas, the object is out of view, or the label has no layer yet.
      // Labels out of view are not asked for at all.
      const int layer = labels_ && visible ? labels_->Layer(material.label, material.labelIcon, main) : -1;
      item.pattern = layer >= 0 ? SceneShaders::LabelPattern : 0;
      if (layer >= 0) {
        // The main colour has been handed to Layer(), so the instance tint becomes white. The
        // layer number travels in the slot that otherwise holds the pattern's scale.
        main = Color::White();
        scale = static_cast<float>(layer);
      }
    }
    if (!transparent) main.a = 1;
    CopyColor(item.instance.color, main);
    CopyColor(item.instance.emission, material.IsKeywordEnabled(Material::EmissionKeyword)
                                          ? material.GetColor(Material::EmissionColorProperty)
                                          : Color::Clear());
    item.instance.surface[0] = static_cast<float>(material.surface);
    item.instance.surface[1] = scale;
    // Full sunlight to begin with. In low quality Prepare replaces it with what the scenery
    // reports at the object's position.
    item.instance.surface[3] = 1;
    // What is out of view still casts its shadow into it.
    if (frame.high && !transparent && r.castShadows &&
        Vector3::Distance(centre, frame.cameraPosition) < ShadowHalfExtent + ShadowAhead + radius) {
      Item caster = item;
      // Casters use one fixed detail whatever their distance, so all casters of a kind fall into a
      // single run.
      caster.mesh = fine + (round ? 1 : 0);
      casters_.push_back(caster);
    }
    // This has to come after the caster step above, or shadows would vanish as soon as their
    // object left the view.
    if (!visible) continue;
    drawn = true;
    (transparent ? transparent_ : opaque_).push_back(item);
    // A second copy: the object itself is drawn from its own list and the shell around it from
    // this one.
    if (outlined) outline_.push_back(item);
  }
  // Counted once per renderer, however many materials it has; static objects are left out.
  if (!drawn && !visible && !object.isStatic) ++stats_.culled;
}

void SceneDrawer::AddLight(const Light& light, Frame& frame) {
  const Color color = light.color * light.intensity;
  if (light.type == Light::Type::Directional) {
    // The first directional light found is the sun, and later ones are ignored. Point lights past
    // MaxPointLights are dropped too, in the order they are found.
    if (frame.haveDirectional) return;
    frame.haveDirectional = true;
    frame.lightDirection = light.GetTransform()->Forward();
    frame.lightColor = color;
  } else if (static_cast<int>(frame.points.size()) < SceneShaders::MaxPointLights) {
    // The fitting's size (its object's scale) softens what it casts.
    const Mat4& world = WorldOf(*light.GetTransform());
    // Half the object's scale on x and z, at most 1: a scale of 0.6 gives 0.3, a scale of 3 gives
    // 1. The height is taken as zero, a flat fitting.
    const Vector3 half{std::min(world.Column(0).Magnitude() * 0.5f, 1.0f), 0,
                       std::min(world.Column(2).Magnitude() * 0.5f, 1.0f)};
    frame.points.push_back({world.Translation(), light.range, color, half});
  }
}

// Lays the lists end to end as opaque, outline, transparent, casters. The firstInstance passed to
// DrawRuns is the summed size of the lists before, so a change of order here must be made in
// Submit and DrawShadowMap as well. The lists must already be sorted.
void SceneDrawer::Upload() {
  staging_.clear();
  for (const auto* list : {&opaque_, &outline_, &transparent_, &casters_})
    for (const Item& item : *list) staging_.push_back(item.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = staging_.size() * sizeof(Instance);
  // Grows to at least double and does not shrink: with room for 100 instances, needing 110 makes
  // room for 200.
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  // A fresh store each frame: the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
}

// The items should be sorted so that equal meshes (and patterns) are neighbours; unsorted ones
// still draw, but in more calls. `firstInstance` is where this list starts in the instance buffer.
// Without `use`, the caller's program stays bound and patterns do not split runs.
void SceneDrawer::DrawRuns(const std::vector<Item>& items, size_t firstInstance, const std::function<void(int)>& use) {
  // No item has this pattern, so the first run calls `use`.
  int pattern = -1;
  for (size_t begin = 0; begin < items.size();) {
    size_t end = begin + 1;
    while (end < items.size() && items[end].mesh == items[begin].mesh &&
           (!use || items[end].pattern == items[begin].pattern))
      ++end;
    if (use && items[begin].pattern != pattern) use(pattern = items[begin].pattern);
    const GpuMesh& mesh = meshes_[static_cast<size_t>(items[begin].mesh)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // OpenGL 3.3 has no draw call that starts at a later instance, so the attribute pointers are
    // moved to the run's first one instead. At 112 bytes an instance, a list starting at 10 and a
    // run at 5 give byte 1680.
    const size_t base = (firstInstance + begin) * sizeof(Instance);
    // A 4×4 matrix attribute takes four locations in a row, one per column.
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(SceneShaders::InstancedModel + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + k * 4 * sizeof(float)));
    glVertexAttribPointer(SceneShaders::InstancedColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(SceneShaders::InstancedEmission, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, emission)));
    glVertexAttribPointer(SceneShaders::InstancedSurface, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, surface)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - begin));
    ++stats_.drawCalls;
    stats_.triangles += mesh.indexCount / 3 * static_cast<int>(end - begin);
    begin = end;
  }
}

void SceneDrawer::SetLights(const ShaderProgram& program, const Frame& frame) const {
  // glUniform calls act on the program in use, so this must come first.
  program.Use();
  glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, frame.viewProj.Data());
  const Vector3 dir = frame.lightDirection.Normalized();
  glUniform3f(program.Uniform("uSunDir"), dir.x, dir.y, dir.z);
  glUniform3f(program.Uniform("uSunColor"), frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
  const Color ambient = RenderSettings::AmbientLight();
  glUniform3f(program.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
  // Sized for the maximum and zeroed. AddLight stops at MaxPointLights, which keeps the loop below
  // within both arrays, and unused entries are sent as zeros.
  float pointPos[SceneShaders::MaxPointLights * 4] = {};
  float pointColor[SceneShaders::MaxPointLights * 3] = {};
  for (size_t i = 0; i < frame.points.size(); ++i) {
    const PointLight& p = frame.points[i];
    pointPos[i * 4] = p.position.x;
    pointPos[i * 4 + 1] = p.position.y;
    pointPos[i * 4 + 2] = p.position.z;
    pointPos[i * 4 + 3] = p.range;
    pointColor[i * 3] = p.color.r;
    pointColor[i * 3 + 1] = p.color.g;
    pointColor[i * 3 + 2] = p.color.b;
  }
  glUniform1i(program.Uniform("uPointCount"), static_cast<GLint>(frame.points.size()));
  glUniform4fv(program.Uniform("uPointPos"), SceneShaders::MaxPointLights, pointPos);
  glUniform3fv(program.Uniform("uPointColor"), SceneShaders::MaxPointLights, pointColor);
  // A location of -1 means this program has no such uniform, and the binding is skipped. The
  // active unit goes back to 0 afterwards, so that later texture binds do not replace the atlas.
  if (const GLint labels = program.Uniform("uLabels"); labels >= 0 && labels_) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, labels_->Texture());
    glUniform1i(labels, 1);
    glActiveTexture(GL_TEXTURE0);
  }
  if (const GLint light = program.Uniform("uLightTexture"); light >= 0)
    glUniform1i(light, SceneShaders::LightTextureUnit);
  // The map is kept after a switch back to low quality, so its existence alone does not mean that
  // it is current.
  if (frame.high && shadowMap_) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->Texture());
    glUniform1i(program.Uniform("uShadowMap"), 0);
    glUniformMatrix4fv(program.Uniform("uShadowMatrix"), 1, GL_FALSE, shadowMap_->Lookup().Data());
  }
}

// Draws the depth of scenery and casters as seen from the sun. Upload must have run, since the
// casters are read from the shared instance buffer. Submit then rebinds its own framebuffer and
// resets the viewport.
void SceneDrawer::DrawShadowMap(const Frame& frame) {
  if (!shadowMap_) shadowMap_ = std::make_unique<ShadowMap>();
  programs_->MakeShadowPrograms();
  // Centred ahead of the camera rather than on it, so that less of the square is spent on what
  // lies behind.
  const Vector3 centre = frame.cameraPosition + frame.cameraForward * ShadowAhead;
  const Mat4 sunView = shadowMap_->Begin(frame.lightDirection, centre, ShadowHalfExtent);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Both sides of each face are drawn, so a surface casts a shadow whichever way it faces the sun.
  glDisable(GL_CULL_FACE);
  // Pushed back a little, so lit faces do not shade themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  programs_->shadowBaked->Use();
  glUniformMatrix4fv(programs_->shadowBaked->Uniform("uViewProj"), 1, GL_FALSE, sunView.Data());
  if (!scenery_.Empty()) {
    scenery_.DrawCasters();
    ++stats_.drawCalls;
  }
  programs_->shadowInstanced->Use();
  glUniformMatrix4fv(programs_->shadowInstanced->Uniform("uViewProj"), 1, GL_FALSE, sunView.Data());
  const int triangles = stats_.triangles;
  // Casters come last in the buffer, after the three other lists.
  DrawRuns(casters_, opaque_.size() + outline_.size() + transparent_.size());
  stats_.triangles = triangles;  // the count is of what the view shows
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneDrawer::DrawBlobs(const Frame& frame) {
  blobs_.clear();
  for (const Frame::BlobRequest& b : frame.blobs) {
    float floor = 0;
    // The search starts 0.3 above the point, so an object resting on the floor or sunk slightly
    // into it still finds it. Without a floor there is no shadow.
    if (!scenery_.FloorBelow(b.at + Vector3{0, 0.3f, 0}, 3.0f, floor)) continue;
    const float height = std::max(0.0f, b.at.y - floor);
    // At 0.55 above the floor the fade is 0.75: the shadow has three quarters of its strength and,
    // below, 1.075 times its radius. From 2.2 up it is gone.
    const float fade = 1.0f - std::min(height / BlobFade, 1.0f);
    // 1.3 times the radius is the widest a shadow can grow, so the test holds for every height.
    if (fade <= 0 || !frame.Visible({b.at.x, floor, b.at.z}, b.radius * 1.3f)) continue;
    // Lifted slightly off the floor, as two surfaces at the same depth would flicker.
    blobs_.push_back({{b.at.x, floor + 0.012f, b.at.z, b.radius * (1.0f + 0.3f * (1.0f - fade))}, b.strength * fade});
  }
  stats_.blobShadows = static_cast<int>(blobs_.size());
  if (blobs_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs_.size() * sizeof(Blob)), blobs_.data(), GL_STREAM_DRAW);
  programs_->blob.Use();
  glUniformMatrix4fv(programs_->blob.Uniform("uViewProj"), 1, GL_FALSE, frame.viewProj.Data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Shadows are tested against depth but do not write it, so overlapping ones blend instead of
  // cutting each other off.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(blobVao_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(blobs_.size()));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The outline pass that follows depends on culling being on.
  glEnable(GL_CULL_FACE);
}

void SceneDrawer::Draw(Engine& engine, const Camera* camera, int width, int height,
                       const std::function<void(const Mat4&)>& afterOpaque) {
  Prepare(engine, camera, width, height);
  Submit(afterOpaque);
}

// Must run before each Submit that should show a changed scene. The camera and planes come first,
// because every renderer is tested against them as it is collected.
void SceneDrawer::Prepare(Engine& engine, const Camera* camera, int width, int height) {
  stats_ = {};
  stats_.quality = quality_;
  *frame_ = {};
  Frame& frame = *frame_;
  frame.width = width;
  frame.height = height;
  frame.background = camera ? camera->backgroundColor : Color::Black();
  frame.drawn = camera && width > 0 && height > 0;
  // The lists still hold the previous frame's items here, but Submit also stops on `drawn` and
  // does not touch them.
  if (!frame.drawn) return;

  frame.high = quality_ == RenderQuality::High;
  const Transform& ct = *camera->GetTransform();
  frame.cameraPosition = ct.Position();
  frame.cameraForward = ct.Forward();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Half the height divided by the tangent of half the vertical field of view: 1080 pixels and 60
  // degrees give about 935.
  frame.pixelsPerUnitAtOne =
      static_cast<float>(height) * 0.5f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
  // Only the camera's position and rotation go in; a scale on its object does not change the view.
  frame.viewProj = Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) *
                   Mat4::InverseRigid(frame.cameraPosition, ct.Rotation());
  // Planes of the view volume from the rows of the matrix; normalised so
  // that the test against a bounding sphere is a distance.
  const Mat4& vp = frame.viewProj;
  auto row = [&](int r) { return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
  const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is in view when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
  // minus another row: left, right, bottom, top, near, far. For the left one, w + x >= 0.
  for (int i = 0; i < 6; ++i) {
    const auto& other = i < 2 ? r0 : i < 4 ? r1 : r2;
    const float sign = i % 2 == 0 ? 1.0f : -1.0f;
    std::array<float, 4> p{};
    for (int k = 0; k < 4; ++k) p[k] = r3[k] + sign * other[k];
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length > 0)
      for (float& v : p) v /= length;
    frame.planes[static_cast<size_t>(i)] = p;
  }

  const auto collectStart = std::chrono::steady_clock::now();
  opaque_.clear();
  outline_.clear();
  transparent_.clear();
  casters_.clear();
  scenery_.Begin();
  // Cached ancestors from the last frame may have moved or been destroyed, so they must not be
  // matched again.
  path_.clear();
  for (Component* c : engine.FindComponents(KindOf<Light>(), false))
    if (c->IsEnabled()) AddLight(static_cast<const Light&>(*c), frame);
  for (Component* c : engine.FindComponents(KindOf<BlobShadow>(), false))
    if (c->IsEnabled()) frame.blobs.push_back({WorldOf(*c->GetTransform()).Translation(),
                                                static_cast<const BlobShadow*>(c)->radius,
                                                static_cast<const BlobShadow*>(c)->strength});
  for (Component* c : engine.FindComponents(KindOf<MeshRenderer>(), false))
    if (c->IsEnabled()) AddRenderer(static_cast<const MeshRenderer&>(*c), frame);

  StaticScenery::Lights lights;
  lights.ambient = RenderSettings::AmbientLight();
  lights.sunTravel = frame.lightDirection;
  for (const PointLight& p : frame.points) lights.lamps.push_back({p.position, p.half, p.range, p.color});
  scenery_.SetLightTolerance(sceneryLightTolerance);
  // Runs once all static parts and lights are gathered. SunAt below and FloorBelow in DrawBlobs
  // are asked only after it.
  scenery_.Update(lights);
  stats_.sceneryTriangles = scenery_.Triangles(quality_, sceneryVertexLight);
  // Without a shadow map, how much sun a moving thing gets is read at its middle.
  if (!frame.high)
    for (auto* list : {&opaque_, &transparent_})
      for (Item& item : *list)
        item.instance.surface[3] =
            scenery_.SunAt({item.instance.model[12], item.instance.model[13], item.instance.model[14]});

  // Outlines share one program, so the pattern plays no part in their order.
  auto byMeshThenNear = [](const Item& a, const Item& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
  };
  // Pattern comes first to keep program changes few, then mesh to make long runs. Near to far
  // therefore holds only within a run, not over the whole list.
  auto byPatternMeshThenNear = [](const Item& a, const Item& b) {
    if (a.pattern != b.pattern) return a.pattern < b.pattern;
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
  };
  std::sort(opaque_.begin(), opaque_.end(), byPatternMeshThenNear);
  std::sort(outline_.begin(), outline_.end(), byMeshThenNear);
  // Depth here is measured from the camera, which says nothing about order as seen from the sun,
  // so only the mesh counts.
  std::sort(casters_.begin(), casters_.end(), [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
  // Far to near, as blending needs. The stable sort keeps items of equal depth, such as two
  // materials of one object, in the same order from frame to frame.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
  stats_.instances = static_cast<int>(opaque_.size() + transparent_.size());
  stats_.collectMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - collectStart).count();
}

void SceneDrawer::Submit(const std::function<void(const Mat4&)>& afterOpaque) {
  const Frame& frame = *frame_;
  const int width = frame.width, height = frame.height;
  GLint target = 0;
  // Remembered because the shadow pass binds a framebuffer of its own; the scene must end up in
  // the one the caller bound.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  auto clear = [&] {
    glViewport(0, 0, width, height);
    glClearColor(frame.background.r, frame.background.g, frame.background.b, 1);
    // glClear leaves depth untouched while depth writes are off, so they are switched on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  if (!frame.drawn) {
    clear();
    return;
  }
  const auto submitStart = std::chrono::steady_clock::now();
  // Before the shadow pass, which already draws from this buffer.
  Upload();

  // Must be finished before the lit passes, which read the map through SetLights.
  if (frame.high) DrawShadowMap(frame);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  clear();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  // What moves is mostly in front of the scenery: drawn first, it hides
  // the scenery's pixels behind it before they are shaded.
  auto instanced = [&](int pattern) { SetLights(*programs_->For(quality_, pattern).instanced, frame); };
  DrawRuns(opaque_, 0, instanced);
  if (!scenery_.Empty()) {
    // Returns the number of draw calls and writes the triangles drawn into the last argument. Null
    // planes mean that no chunk is culled.
    stats_.drawCalls += scenery_.Draw(
        quality_, sceneryVertexLight, cullScenery ? &frame.planes : nullptr,
        [&](int pattern) { SetLights(*programs_->For(quality_, pattern).baked, frame); }, stats_.sceneryDrawn);
    stats_.triangles += stats_.sceneryDrawn;
  }
  if (!frame.high) DrawBlobs(frame);

  if (!outline_.empty()) {
    // The back faces of a slightly larger shell show around the object.
    programs_->outline.Use();
    glUniformMatrix4fv(programs_->outline.Uniform("uViewProj"), 1, GL_FALSE, frame.viewProj.Data());
    glUniform1f(programs_->outline.Uniform("uOutline"), outlineWidthPixels);
    glUniform2f(programs_->outline.Uniform("uViewport"), static_cast<float>(width), static_cast<float>(height));
    glUniform4f(programs_->outline.Uniform("uColor"), outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a);
    glCullFace(GL_FRONT);
    // Outline instances follow the opaque ones in the buffer.
    DrawRuns(outline_, opaque_.size());
    glCullFace(GL_BACK);
  }

  if (afterOpaque) {
    afterOpaque(frame.viewProj);
    // The callback may have changed these two states, and the transparent pass needs both.
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
  }

  // No `use` is passed to DrawRuns here, so runs split only where the mesh changes and the depth
  // order is kept.
  if (!transparent_.empty()) {
    // Back to front whatever their patterns: drawn plain.
    SetLights(*programs_->For(quality_, 0).instanced, frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is tested but not written, so one see-through surface does not remove another.
    glDepthMask(GL_FALSE);
    DrawRuns(transparent_, opaque_.size() + outline_.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Leaves no vertex array or program bound, and culling and depth testing off, for whatever draws
  // next.
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(0);
  // Time the processor spent issuing the commands; the graphics card may still be working on them.
  stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - submitStart).count();
}

}  // namespace engine::gl
