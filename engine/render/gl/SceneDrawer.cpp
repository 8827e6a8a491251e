#include "engine/render/gl/SceneDrawer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/PrimitiveMesh.h"

namespace engine::gl {

namespace {

constexpr int MaxPointLights = 4;
// Bounding radius on screen, in pixels, under which round shapes are drawn coarse.
constexpr float CoarseBelowPixels = 24;

constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
uniform float uOutline;   // outline width in pixels; 0 for the normal pass
uniform vec2 uViewport;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 linear = mat3(model);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse transpose of rotation × scale, without inverting a matrix.
  vec3 scale2 = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
  vNormal = linear * (aNormal / max(scale2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vec4 clip = uViewProj * world;
  if (uOutline > 0.0) {
    // Push the shell outwards from the centre by a fixed number of pixels;
    // every primitive is convex about its origin, so corners stay closed.
    vec2 away = (uViewProj * vec4(linear * aPosition, 0.0)).xy;
    if (dot(away, away) > 1e-12) clip.xy += normalize(away) * uOutline * 2.0 / uViewport * clip.w;
  }
  gl_Position = clip;
}
)";

constexpr const char* FragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec3 uPointColor[4];
uniform float uOutline;
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() {
  if (uOutline > 0.0) { fragColor = uOutlineColor; return; }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPos[i].xyz - vWorld;
    float d = length(toLight);
    float fall = clamp(1.0 - d / max(uPointPos[i].w, 1e-4), 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fall * fall;
  }
  fragColor = vec4(vColor.rgb * light + vEmission, vColor.a);
}
)";

float MaxColumnLength(const Mat4& m) {
  float a = m.Column(0).SqrMagnitude(), b = m.Column(1).SqrMagnitude(), c = m.Column(2).SqrMagnitude();
  return std::sqrt(std::max(a, std::max(b, c)));
}

void CopyColor(float* out, const Color& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

}  // namespace

struct SceneDrawer::Frame {
  Mat4 viewProj;
  std::array<std::array<float, 4>, 6> planes{};
  Vector3 cameraPosition;
  Vector3 cameraForward;
  // Screen pixels covered by one unit at a distance of one unit.
  float pixelsPerUnitAtOne = 1;
  bool haveDirectional = false;
  Vector3 lightDirection{0.3f, -0.8f, 0.5f};
  Color lightColor{0.75f, 0.75f, 0.72f, 1};
  std::vector<PointLight> points;

  bool Visible(const Vector3& centre, float radius) const {
    for (const auto& p : planes)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }
};

SceneDrawer::SceneDrawer() : program_(VertexShader, FragmentShader) {
  uViewProj_ = program_.Uniform("uViewProj");
  uLightDir_ = program_.Uniform("uLightDir");
  uLightColor_ = program_.Uniform("uLightColor");
  uAmbient_ = program_.Uniform("uAmbient");
  uPointCount_ = program_.Uniform("uPointCount");
  uPointPos_ = program_.Uniform("uPointPos");
  uPointColor_ = program_.Uniform("uPointColor");
  uOutline_ = program_.Uniform("uOutline");
  uOutlineColor_ = program_.Uniform("uOutlineColor");
  uViewport_ = program_.Uniform("uViewport");

  glGenBuffers(1, &instanceBuffer_);
  for (int k = 0; k < static_cast<int>(meshes_.size()); ++k) {
    const auto detail = k % 2 ? PrimitiveMesh::Detail::Coarse : PrimitiveMesh::Detail::Fine;
    PrimitiveMesh data = PrimitiveMesh::Build(static_cast<MeshKind>(k / 2), detail);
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint loc = 2; loc <= 7; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
  }
  glBindVertexArray(0);
}

SceneDrawer::~SceneDrawer() {
  for (GpuMesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  glDeleteBuffers(1, &instanceBuffer_);
}

void SceneDrawer::Visit(const GameObject& object, const Mat4& parent, Frame& frame) {
  if (!object.ActiveSelf()) return;
  const Transform& t = *object.GetTransform();
  const Mat4 world = parent * Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  for (const auto& owned : object.Components()) {
    const Component* c = owned.get();
    if (typeid(*c) == typeid(MeshRenderer)) {
      const auto& r = static_cast<const MeshRenderer&>(*c);
      if (!r.IsEnabled()) continue;
      ++stats_.renderers;
      const int fine = static_cast<int>(r.mesh) * 2;
      const Vector3 centre = world.Translation();
      const float radius = meshes_[static_cast<size_t>(fine)].boundingRadius * MaxColumnLength(world);
      if (!frame.Visible(centre, radius)) {
        ++stats_.culled;
        continue;
      }
      const float depth = Vector3::Dot(centre - frame.cameraPosition, frame.cameraForward);
      // Round shapes small on screen get the coarse version.
      const bool coarse = radius * frame.pixelsPerUnitAtOne < CoarseBelowPixels * std::max(depth, 1e-3f);
      const int meshIndex = fine + (coarse ? 1 : 0);
      const bool outlined = object.Layer() == OutlineLayer;
      for (const Material& material : r.Materials()) {
        Item item{meshIndex, depth, {}};
        std::copy(world.m.begin(), world.m.end(), item.instance.model);
        Color main = material.MainColor();
        if (!material.IsTransparent()) main.a = 1;
        CopyColor(item.instance.color, main);
        CopyColor(item.instance.emission, material.IsKeywordEnabled(Material::EmissionKeyword)
                                              ? material.GetColor(Material::EmissionColorProperty)
                                              : Color::Clear());
        (material.IsTransparent() ? transparent_ : opaque_).push_back(item);
        if (outlined) outline_.push_back(item);
      }
    } else if (typeid(*c) == typeid(Light)) {
      const auto& light = static_cast<const Light&>(*c);
      if (!light.IsEnabled()) continue;
      const Color color = light.color * light.intensity;
      if (light.type == Light::Type::Directional) {
        if (frame.haveDirectional) continue;
        frame.haveDirectional = true;
        frame.lightDirection = t.Forward();
        frame.lightColor = color;
      } else if (static_cast<int>(frame.points.size()) < MaxPointLights) {
        frame.points.push_back({world.Translation(), light.range, color});
      }
    }
  }
  for (int i = 0; i < object.ChildCount(); ++i) Visit(*object.ChildObject(i), world, frame);
}

void SceneDrawer::Upload(const std::vector<Item>& opaque, const std::vector<Item>& outline,
                         const std::vector<Item>& transparent) {
  staging_.clear();
  for (const auto* list : {&opaque, &outline, &transparent})
    for (const Item& item : *list) staging_.push_back(item.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = staging_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  // A fresh store each frame: the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
}

void SceneDrawer::DrawRuns(const std::vector<Item>& items, size_t firstInstance) {
  for (size_t begin = 0; begin < items.size();) {
    size_t end = begin + 1;
    while (end < items.size() && items[end].mesh == items[begin].mesh) ++end;
    const GpuMesh& mesh = meshes_[static_cast<size_t>(items[begin].mesh)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = (firstInstance + begin) * sizeof(Instance);
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + k * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, emission)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - begin));
    ++stats_.drawCalls;
    stats_.triangles += mesh.indexCount / 3 * static_cast<int>(end - begin);
    begin = end;
  }
}

void SceneDrawer::Draw(Engine& engine, const Camera* camera, int width, int height,
                       const std::function<void(const Mat4&)>& afterOpaque) {
  stats_ = {};
  glViewport(0, 0, width, height);
  const Color background = camera ? camera->backgroundColor : Color::Black();
  glClearColor(background.r, background.g, background.b, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera || width <= 0 || height <= 0) return;

  Frame frame;
  const Transform& ct = *camera->GetTransform();
  frame.cameraPosition = ct.Position();
  frame.cameraForward = ct.Forward();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  frame.pixelsPerUnitAtOne =
      static_cast<float>(height) * 0.5f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
  frame.viewProj = Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) *
                   Mat4::InverseRigid(frame.cameraPosition, ct.Rotation());
  // Planes of the view volume from the rows of the matrix; normalised so
  // that the test against a bounding sphere is a distance.
  const Mat4& vp = frame.viewProj;
  auto row = [&](int r) { return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
  const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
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
  const Mat4 identity;
  for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    for (GameObject* root : scene->Roots()) Visit(*root, identity, frame);

  auto byMeshThenNear = [](const Item& a, const Item& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
  };
  std::sort(opaque_.begin(), opaque_.end(), byMeshThenNear);
  std::sort(outline_.begin(), outline_.end(), byMeshThenNear);
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
  stats_.instances = static_cast<int>(opaque_.size() + transparent_.size());
  const auto submitStart = std::chrono::steady_clock::now();
  Upload(opaque_, outline_, transparent_);

  program_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, frame.viewProj.Data());
  const Vector3 dir = frame.lightDirection.Normalized();
  glUniform3f(uLightDir_, dir.x, dir.y, dir.z);
  glUniform3f(uLightColor_, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
  const Color ambient = RenderSettings::AmbientLight();
  glUniform3f(uAmbient_, ambient.r, ambient.g, ambient.b);
  float pointPos[MaxPointLights * 4] = {};
  float pointColor[MaxPointLights * 3] = {};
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
  glUniform1i(uPointCount_, static_cast<GLint>(frame.points.size()));
  glUniform4fv(uPointPos_, MaxPointLights, pointPos);
  glUniform3fv(uPointColor_, MaxPointLights, pointColor);
  glUniform2f(uViewport_, static_cast<float>(width), static_cast<float>(height));
  glUniform4f(uOutlineColor_, outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  glUniform1f(uOutline_, 0);
  DrawRuns(opaque_, 0);

  if (!outline_.empty()) {
    // The back faces of a slightly larger shell show around the object.
    glCullFace(GL_FRONT);
    glUniform1f(uOutline_, outlineWidthPixels);
    DrawRuns(outline_, opaque_.size());
    glCullFace(GL_BACK);
    glUniform1f(uOutline_, 0);
  }

  if (afterOpaque) {
    afterOpaque(frame.viewProj);
    program_.Use();
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
  }

  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(transparent_, opaque_.size() + outline_.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(0);
  const auto end = std::chrono::steady_clock::now();
  stats_.collectMs = std::chrono::duration<double, std::milli>(submitStart - collectStart).count();
  stats_.submitMs = std::chrono::duration<double, std::milli>(end - submitStart).count();
}

}  // namespace engine::gl
