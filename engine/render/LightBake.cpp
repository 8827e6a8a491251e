#include "engine/render/LightBake.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// Rays start this far off the surface, so a face does not shadow itself.
constexpr float Lift = 0.02f;
// The share of a lamp's light that comes back off the room.
constexpr float Bounce = 0.22f;

// Any unit vector not parallel to n, made perpendicular to it.
Vector3 Perpendicular(const Vector3& n) {
  const Vector3 other = std::fabs(n.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
  return Vector3::Cross(n, other).Normalized();
}

}  // namespace

LightBake::LightBake(std::vector<Box> boxes, std::vector<Lamp> lamps, Settings settings)
    : boxes_(std::move(boxes)), lamps_(std::move(lamps)), settings_(settings) {
  for (const Box& b : boxes_) {
    Vector3 extent;
    for (int k = 0; k < 3; ++k)
      extent[k] = std::fabs(b.axes[0][k]) * b.half.x + std::fabs(b.axes[1][k]) * b.half.y +
                  std::fabs(b.axes[2][k]) * b.half.z;
    boxMin_.push_back(b.centre - extent);
    boxMax_.push_back(b.centre + extent);
  }
  order_.resize(boxes_.size());
  std::iota(order_.begin(), order_.end(), 0);
  if (!boxes_.empty()) Build(0, static_cast<int>(boxes_.size()));
  settings_.sunTravel = settings_.sunTravel.Normalized();

  // A fixed spiral of directions over the hemisphere, denser towards its
  // top, as light from the sky falls (every bake the same).
  const int n = std::max(1, settings_.occlusionRays);
  for (int i = 0; i < n; ++i) {
    const float r = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
    const float a = static_cast<float>(i) * 2.39996323f;
    hemisphere_.push_back({r * std::cos(a), std::sqrt(std::max(0.0f, 1 - r * r)), r * std::sin(a)});
  }
}

int LightBake::Build(int first, int count) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({});
  auto boxOf = [&](int i) { return static_cast<size_t>(order_[static_cast<size_t>(i)]); };
  Vector3 lo = boxMin_[boxOf(first)], hi = boxMax_[boxOf(first)];
  for (int i = first; i < first + count; ++i) {
    lo = Vector3::Min(lo, boxMin_[boxOf(i)]);
    hi = Vector3::Max(hi, boxMax_[boxOf(i)]);
  }
  nodes_[static_cast<size_t>(index)].min = lo;
  nodes_[static_cast<size_t>(index)].max = hi;
  if (count <= 2) {
    nodes_[static_cast<size_t>(index)].first = first;
    nodes_[static_cast<size_t>(index)].count = count;
    return index;
  }
  // Split at the middle box along the longest side.
  const Vector3 size = hi - lo;
  const int axis = size.x > size.y && size.x > size.z ? 0 : size.y > size.z ? 1 : 2;
  auto mid = order_.begin() + first + count / 2;
  std::nth_element(order_.begin() + first, mid, order_.begin() + first + count, [&](int a, int b) {
    return boxMin_[static_cast<size_t>(a)][axis] + boxMax_[static_cast<size_t>(a)][axis] <
           boxMin_[static_cast<size_t>(b)][axis] + boxMax_[static_cast<size_t>(b)][axis];
  });
  const int left = Build(first, count / 2);
  const int right = Build(first + count / 2, count - count / 2);
  nodes_[static_cast<size_t>(index)].left = left;
  nodes_[static_cast<size_t>(index)].right = right;
  return index;
}

float LightBake::Enter(const Box& box, const Vector3& from, const Vector3& direction, float reach) {
  // The slab test in the box's own frame; a ray starting inside enters at 0.
  const Vector3 o = from - box.centre;
  float t0 = 0, t1 = reach;
  for (int k = 0; k < 3; ++k) {
    const float p = Vector3::Dot(o, box.axes[k]);
    const float d = Vector3::Dot(direction, box.axes[k]);
    const float h = box.half[k];
    if (std::fabs(d) < 1e-8f) {
      if (p < -h || p > h) return reach;
      continue;
    }
    float a = (-h - p) / d, b = (h - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return reach;
  }
  return t0;
}

float LightBake::Trace(const Vector3& from, const Vector3& direction, float reach, bool castersOnly, bool any) const {
  if (nodes_.empty()) return reach;
  float nearest = reach;
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[static_cast<size_t>(stack[--top])];
    // The ray against the node's bounds.
    float t0 = 0, t1 = nearest;
    bool miss = false;
    for (int k = 0; k < 3 && !miss; ++k) {
      const float d = direction[k];
      if (std::fabs(d) < 1e-8f) {
        miss = from[k] < node.min[k] || from[k] > node.max[k];
        continue;
      }
      float a = (node.min[k] - from[k]) / d, b = (node.max[k] - from[k]) / d;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      miss = t0 > t1;
    }
    if (miss) continue;
    if (node.left < 0) {
      for (int i = node.first; i < node.first + node.count; ++i) {
        const Box& box = boxes_[static_cast<size_t>(order_[static_cast<size_t>(i)])];
        if (castersOnly && !box.castsShadows) continue;
        const float t = Enter(box, from, direction, nearest);
        if (t < nearest) {
          nearest = t;
          if (any) return nearest;
        }
      }
    } else if (top + 2 <= 64) {
      stack[top++] = node.left;
      stack[top++] = node.right;
    }
  }
  return nearest;
}

bool LightBake::Hits(const Vector3& from, const Vector3& direction, float reach, bool castersOnly) const {
  return Trace(from, direction, reach, castersOnly, true) < reach;
}

float LightBake::Nearest(const Vector3& from, const Vector3& direction, float reach) const {
  return Trace(from, direction, reach, false, false);
}

float LightBake::Falloff(float distance, float range) {
  const float f = std::clamp(1.0f - distance / std::max(range, 1e-4f), 0.0f, 1.0f);
  return f * f;
}

float LightBake::SunAt(const Vector3& position) const {
  return Hits(position, settings_.sunTravel * -1.0f, 200.0f, true) ? 0.0f : 1.0f;
}

LightBake::Result LightBake::At(const Vector3& position, const Vector3& normal) const {
  const Vector3 n = normal.Normalized();
  const Vector3 from = position + n * Lift;
  Result r;

  // Sky light: the share of the hemisphere nothing near blocks.
  const Vector3 t = Perpendicular(n), b = Vector3::Cross(n, t);
  int open = 0;
  for (const Vector3& h : hemisphere_) {
    const Vector3 d = t * h.x + n * h.y + b * h.z;
    if (!Hits(from, d, settings_.occlusionReach, false)) ++open;
  }
  const float sky = static_cast<float>(open) / static_cast<float>(hemisphere_.size());
  // Fully enclosed corners keep a little light: it bounces.
  const float ambient = 0.25f + 0.75f * sky;
  r.light = Color(settings_.ambient.r * ambient, settings_.ambient.g * ambient, settings_.ambient.b * ambient, 1);

  // Lamps: several points of each fitting, each blocked or not.
  const int samples = std::max(1, settings_.lampSamples);
  for (const Lamp& lamp : lamps_) {
    if (Vector3::Distance(lamp.position, position) >= lamp.range) continue;
    float sum = 0;
    for (int s = 0; s < samples; ++s) {
      const float u = samples == 1 ? 0 : (static_cast<float>(s % 2) - 0.5f) * 1.5f;
      const float v = samples == 1 ? 0 : (static_cast<float>(s / 2 % 2) - 0.5f) * 1.5f;
      const Vector3 p = lamp.position + Vector3{lamp.half.x * u, 0, lamp.half.z * v};
      Vector3 to = p - from;
      const float d = to.Magnitude();
      if (d < 1e-4f) continue;
      to /= d;
      const float facing = Vector3::Dot(n, to);
      if (facing <= 0) continue;
      if (Hits(from, to, d - Lift, true)) continue;
      sum += facing * Falloff(d, lamp.range);
    }
    // Light thrown back by the floor and walls reaches what faces away
    // too (a ceiling, the underside of a counter): a share, unshadowed.
    const float bounce = Bounce * Falloff(Vector3::Distance(lamp.position, position), lamp.range);
    const float k = sum / static_cast<float>(samples) + bounce;
    r.light.r += lamp.color.r * k;
    r.light.g += lamp.color.g * k;
    r.light.b += lamp.color.b * k;
  }

  r.sun = Vector3::Dot(n, settings_.sunTravel) < 0 ? SunAt(from) : 0.0f;
  return r;
}

}  // namespace engine
