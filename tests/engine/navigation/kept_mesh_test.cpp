// The navigation mesh kept in the engine's keep folder: read back only for
// exactly the scenery and settings it was cut from, the same mesh as one cut
// anew, and a damaged or foreign file is cut again and replaced.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::GameObject;
using engine::NavigationWorld;
using engine::Vector3;

constexpr const char* KeptFile = "navigation-mesh.kept";

GameObject* StaticBox(const char* name, const Vector3& center, const Vector3& size, float yaw = 0) {
  GameObject* go = GameObject::Create(name);
  go->isStatic = true;
  go->GetTransform()->SetPosition(center);
  go->GetTransform()->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
  go->AddComponent<engine::BoxCollider>(size);
  return go;
}

// Several tiles of floor, walls, a turned block, a raised step and two
// carved crates; `wallX` moves one wall.
void Scenery(float wallX = 0) {
  StaticBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
  StaticBox("Wall", {wallX, 1.5f, 0}, {12, 3, 0.4f});
  StaticBox("Side wall", {-5, 1.5f, 5}, {0.4f, 3, 6});
  StaticBox("Block", {5, 0.5f, -5}, {2, 1, 1}, 30);
  StaticBox("Step", {-5, 0.15f, -6}, {3, 0.3f, 3});
  for (const Vector3& at : {Vector3(3, 0.4f, 4), Vector3(-2, 0.4f, -3)}) {
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform()->SetPosition(at);
    crate->AddComponent<engine::BoxCollider>(Vector3(1, 0.8f, 1));
    crate->AddComponent<engine::NavMeshObstacle>();
  }
}

// What a build shows of its mesh: every tile's polygons and bounds with the
// crates cut, and a path across the walls corner by corner.
struct Built {
  std::string dump;
  std::vector<Vector3> corners;
  int32_t kept = 0;
};

Built Build(const fs::path& keep, float wallX = 0) {
  Engine engine;
  engine.SetKeepFolder(keep);
  Scenery(wallX);
  NavigationWorld& world = engine.GetSubsystem<NavigationWorld>();
  engine.RunFor(0.5f);
  return {world.DebugDump(), world.CalculatePath({-8, 0, 8}, {8, 0, -8}).corners, world.KeptBuildCount()};
}

void ExpectSameMesh(const Built& a, const Built& b) {
  EXPECT_EQ(a.dump, b.dump);
  ASSERT_EQ(a.corners.size(), b.corners.size());
  for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_TRUE(engine::ExactlyEqual(a.corners[i], b.corners[i])) << i;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The file's closing checksum made to match what it now holds, as if a
// faulty build had written it.
void Reseal(std::string& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i + 8 < bytes.size(); ++i)
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  std::memcpy(bytes.data() + bytes.size() - 8, &hash, 8);
}

// Where the first layer's bytes begin: after the mark, the key and the
// layer count and size.
size_t FirstLayer(const std::string& bytes) {
  uint32_t keyBytes = 0;
  std::memcpy(&keyBytes, bytes.data() + 8, 4);
  return 8 + 4 + keyBytes + 4 + 4;
}

}  // namespace

TEST(NavigationKeptMesh, IsReadBackOnlyForTheSameSceneryAndIsTheMeshCutAnew) {
  testing_support::TempDir dir;
  const Built cut = Build({});
  ASSERT_NE(cut.dump.find("polygons"), std::string::npos) << cut.dump;
  ASSERT_GE(cut.corners.size(), 3u) << "the path turns around the walls";

  const Built first = Build(dir.Path());
  EXPECT_EQ(first.kept, 0);
  ASSERT_TRUE(fs::exists(dir / KeptFile));
  ExpectSameMesh(cut, first);

  const Built again = Build(dir.Path());
  EXPECT_EQ(again.kept, 1);
  ExpectSameMesh(cut, again);

  // A wall 1 cm over is other scenery: cut anew, and kept in place of the old.
  const Built moved = Build(dir.Path(), 0.01f);
  EXPECT_EQ(moved.kept, 0);
  ExpectSameMesh(Build({}, 0.01f), moved);
  EXPECT_EQ(Build(dir.Path(), 0.01f).kept, 1);
  EXPECT_EQ(Build(dir.Path()).kept, 0);
}

TEST(NavigationKeptMesh, ADamagedFileIsCutAgainAndReplacedWithAWholeOne) {
  testing_support::TempDir dir;
  const Built cut = Build(dir.Path());
  const std::string whole = ReadAll(dir / KeptFile);
  ASSERT_GT(whole.size(), 1000u);
  const size_t layer = FirstLayer(whole);

  struct Damage {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  const std::vector<Damage> damages = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
      {"one byte of a tile flipped", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
      {"one byte of the key flipped", [](std::string& b) { b[20] ^= 0x01; }},
      {"the checksum flipped", [](std::string& b) { b.back() ^= 0x01; }},
      {"noise", [](std::string& b) {
         for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 131 + 7);
       }},
      {"a tile off the grid, resealed", [layer](std::string& b) {
         b[layer + 8] = 0x7f;  // the layer's tile x
         Reseal(b);
       }},
      {"a connection out of a tile's grid, resealed", [](std::string& b) {
         // The last layer's top right cell, just before the checksum, points right.
         b[b.size() - 9] |= 0x04;
         Reseal(b);
       }},
      {"one layer more than the file holds, resealed", [layer](std::string& b) {
         uint32_t count = 0;
         std::memcpy(&count, b.data() + layer - 8, 4);
         ++count;
         std::memcpy(b.data() + layer - 8, &count, 4);
         Reseal(b);
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::string spoilt = whole;
    damage.spoil(spoilt);
    WriteAll(dir / KeptFile, spoilt);
    const Built built = Build(dir.Path());
    EXPECT_EQ(built.kept, 0);
    ExpectSameMesh(cut, built);
    EXPECT_TRUE(ReadAll(dir / KeptFile) == whole) << "replaced by the mesh cut again";
  }

  // Far too long to be a mesh: not even read in.
  WriteAll(dir / KeptFile, "");
  fs::resize_file(dir / KeptFile, 100u << 20);
  EXPECT_EQ(Build(dir.Path()).kept, 0);
  EXPECT_TRUE(ReadAll(dir / KeptFile) == whole);
}

TEST(NavigationKeptMesh, AFolderThatCannotKeepItStillGetsItsMesh) {
  testing_support::TempDir dir;
  const Built cut = Build({});
  // The kept file's place is taken by a folder, and the keep folder is a file.
  fs::create_directories(dir / "a" / KeptFile);
  WriteAll(dir / "b", "not a folder");
  for (const fs::path& keep : {dir / "a", dir / "b", dir / "missing" / "deeper"}) {
    SCOPED_TRACE(keep.string());
    const Built built = Build(keep);
    EXPECT_EQ(built.kept, 0);
    ExpectSameMesh(cut, built);
    EXPECT_EQ(Build(keep).kept, 0);
  }
  EXPECT_TRUE(fs::is_directory(dir / "a" / KeptFile));
  EXPECT_EQ(ReadAll(dir / "b"), "not a folder");
}
