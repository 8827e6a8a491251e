#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// Light on the scenery that never moves, worked out once for each of its
// vertices: how much of the sky's ambient light reaches it (corners and
// the floor under a counter get less), the soft light of the lamps with the
// shadows the scenery casts, and whether the sun reaches it. Boxes stand for
// every shape; rays find them through a small bounding volume tree.
class LightBake {
 public:
  struct Box {
    Vector3 centre;
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit length
    Vector3 half{0.5f, 0.5f, 0.5f};
    bool castsShadows = true;  // false: it still darkens corners, but sun and lamps pass it
  };
  // A light fitting: its light leaves from a rectangle of half size `half`
  // (along x and z) around `position`, which softens its shadows.
  struct Lamp {
    Vector3 position;
    Vector3 half;
    float range = 10;
    Color color = Color::White();
  };
  struct Settings {
    Color ambient{0.3f, 0.3f, 0.3f, 1};
    Vector3 sunTravel{0.3f, -0.8f, 0.5f};  // the way sunlight travels
    int occlusionRays = 16;
    float occlusionReach = 0.9f;  // metres
    int lampSamples = 4;          // per lamp and vertex
  };
  struct Result {
    Color light;      // ambient (occluded) and lamps
    float sun = 1;    // 0 (in shadow) .. 1 (in the sun)
  };

  LightBake(std::vector<Box> boxes, std::vector<Lamp> lamps, Settings settings);

  Result At(const Vector3& position, const Vector3& normal) const;
  // Whether sunlight reaches a point, whatever way it faces.
  float SunAt(const Vector3& position) const;
  // How a lamp's light fades out to its range; the drawing of moving
  // objects uses the same curve.
  static float Falloff(float distance, float range);

  // Whether a ray meets a box within `reach` (shadow casters only when
  // `castersOnly`), and how far off the nearest is (`reach` when none).
  bool Hits(const Vector3& from, const Vector3& direction, float reach, bool castersOnly) const;
  float Nearest(const Vector3& from, const Vector3& direction, float reach) const;

 private:
  struct Node {
    Vector3 min, max;
    int left = -1, right = -1;  // children; -1 in a leaf
    int first = 0, count = 0;   // boxes of a leaf, in order_
  };
  int Build(int first, int count);
  // The distance to the first box along the ray, or `reach`; with `any`
  // the first box found ends the search.
  float Trace(const Vector3& from, const Vector3& direction, float reach, bool castersOnly, bool any) const;
  static float Enter(const Box& box, const Vector3& from, const Vector3& direction, float reach);

  std::vector<Box> boxes_;
  std::vector<Lamp> lamps_;
  Settings settings_;
  std::vector<Vector3> boxMin_, boxMax_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
  std::vector<Vector3> hemisphere_;  // cosine-weighted directions about +Y
};

}  // namespace engine
