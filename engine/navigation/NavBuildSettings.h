#pragma once

#include <cstdint>

namespace engine {

// How the navigation mesh is cut from the scene. The agent values describe the
// walker the mesh is eroded for; every agent walks on this one mesh.
struct NavBuildSettings {
  float agentRadius = 0.5f;   // [0.05, 5] m: the mesh keeps this far from walls
  float agentHeight = 2.0f;   // [0.2, 10] m: lower gaps are not walkable
  float maxClimb = 0.4f;      // [0, agentHeight] m: steps up to this are walked over
  float maxSlope = 45.0f;     // [0, 89] degrees
  float cellSize = 0.1f;      // [0.02, 1] m across; the radius should be a whole number of cells
  float cellHeight = 0.05f;   // [0.01, 1] m up
  int32_t tileSize = 48;      // [16, 128] cells per tile side; tileSize + 2 * border <= 255
  int32_t maxObstacles = 2048;  // [1, 65535] carving obstacles at once
  int32_t maxAgents = 256;      // [1, 4096] agents in the crowd at once
};

}  // namespace engine
