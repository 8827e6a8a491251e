/*
 * Exercises moving a furniture piece by means of a ghost, and the text record that keeps the piece
 * between sessions. A test builds a piece, calls SetPositionGhost once to create the ghost and
 * again to move it, then DropIt to bring the piece back at the ghost's pose. Frames run in between
 * let the piece register itself and notice a changed pose. Preferences go to a store that counts
 * writes, because an unwanted save of identical text would leave the stored value looking right.
 * The last test follows a registered shelf unit into reloading its levels.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/checkout/ItemInfo.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/player/KeshReference.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

using engine::BoxCollider;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float Frame = 1.0f / 60;
const Color Normal(0, 1, 0, 0.5f);
const Color Wrong(1, 0, 0, 0.5f);
// Differs from both verdict colours, so a ghost that has not been repainted yet can be recognised.
const Color TemplateColor(0.2f, 0.2f, 0.9f, 0.5f);

// Counts the writes of each string key, so a test can tell a save that
// happened from one that did not.
class CountingStore final : public engine::KeyValueStore {
 public:
  // The transparent comparator lets the map be searched with a string view or literal without
  // building a std::string first.
  std::map<std::string, int, std::less<>> stringWrites;

  void SetString(std::string_view key, std::string_view value) override {
    // Counts each write, even one that stores the same text again. A key seen for the first time
    // starts at zero.
    ++stringWrites[std::string(key)];
    inner_.SetString(key, value);
  }
  // Numbers pass through uncounted; the piece and slot records are strings.
  void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
  void SetInt(std::string_view key, int32_t value) override { inner_.SetInt(key, value); }
  std::optional<std::string> FindString(std::string_view key) const override { return inner_.FindString(key); }
  std::optional<float> FindFloat(std::string_view key) const override { return inner_.FindFloat(key); }
  std::optional<int32_t> FindInt(std::string_view key) const override { return inner_.FindInt(key); }

 private:
  engine::MemoryStore inner_;
};

// Only the name is filled in, as records refer to an icon by its name and hold no image.
engine::Sprite Icon(const char* name) {
  engine::Sprite s;
  s.name = name;
  return s;
}

// `at` is the centre of the box, so a block of height 2 placed at y = 1 stands on the floor.
GameObject* Block(const std::string& name, const Vector3& at, const Vector3& size, bool trigger = false) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetPosition(at);
  auto* box = go->AddComponent<BoxCollider>(size);
  box->SetIsTrigger(trigger);
  return go;
}

// A small shop: the game manager with its button table, the sound manager,
// a floor, and the things a ghost may or may not stand in.
class FurnitureTest : public ::testing::Test {
 protected:
  // Declared so that destruction runs the other way round: the engine and its components go first,
  // while the preference scope, the store behind it and the log capture still exist.
  engine::Log::Capture quiet_;
  CountingStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Engine engine_;
  KeshController* controller_ = nullptr;
  engine::Button* placeBtn_ = nullptr;
  engine::AudioSource* placingSound_ = nullptr;

  FurnitureTest() {
    GameObject* manager = GameObject::Create("GameManager");
    auto* linker = manager->AddComponent<KeshLinker>();
    placeBtn_ = GameObject::Create("PlaceBtn")->AddComponent<engine::Button>();
    // The button reaches the pieces through this table; a test never passes it to a piece, but
    // reads its state to learn the verdict.
    linker->PlaceBtn = placeBtn_;
    controller_ = manager->AddComponent<KeshController>();
    // The verdict colours live on the controller, shared by all pieces, while the template's
    // colour belongs to each ghost.
    controller_->NormalColor = Normal;
    controller_->WrongColor = Wrong;

    auto* audio = GameObject::Create("AudioManager")->AddComponent<KeshAudioManager>();
    placingSound_ = GameObject::Create("BigBoxSound")->AddComponent<engine::AudioSource>();
    placingSound_->clip = engine::AudioClip::Silent("thud", 0.2f);
    // DropIt plays from this list, so the play count of this one source tells whether a drop
    // really happened.
    audio->SoundBigBox.emplace_back(placingSound_);

    // Not marked static: no navigation mesh is needed here, and the ghost
    // must still find it in its overlap and let it be.
    Block("Floor", Vector3(0, -0.5f, 0), Vector3(120, 1, 120));
  }

  // A shelf unit and its ghost template, standing at `at` turned by `yaw`.
  KeshReference* Piece(const Vector3& at, float yaw, const char* name = "ShelfUnit") {
    GameObject* ghost = GameObject::Create(std::string(name) + " Ghost");
    // The centre is off by 0.3 and 0.2, unlike the piece's own box, so a test can see that only
    // the height of the centre is reset.
    auto* ghostBox = ghost->AddComponent<BoxCollider>(Vector3(1, 2, 0.5f), Vector3(0.3f, 1, 0.2f));
    // Off in the template; a placed ghost must have switched its own copy on.
    ghostBox->SetEnabled(false);
    GameObject* ghostBody = GameObject::Create("Body", ghost->GetTransform());
    // One renderer on a child and one on the root, so code that paints only the root, or only the
    // children, is caught.
    auto* paint = ghostBody->AddComponent<engine::MeshRenderer>();
    paint->GetMaterial()->SetMainColor(TemplateColor);
    ghost->AddComponent<engine::MeshRenderer>()->GetMaterial()->SetMainColor(TemplateColor);
    // The template stays inactive and out of the scene; what moves about is a separate ghost made
    // from it.
    ghost->SetActive(false);

    GameObject* piece = GameObject::Create(name);
    piece->SetLayer(11);
    piece->GetTransform()->SetPosition(at);
    piece->GetTransform()->SetEulerAngles(Vector3(0, yaw, 0));
    piece->AddComponent<BoxCollider>(Vector3(1, 2, 0.5f), Vector3(0, 1, 0));
    auto* reference = piece->AddComponent<KeshReference>();
    // Name, icon, count and used flag are left unset. A test about records must fill them in
    // before it runs enough frames for the piece to register.
    reference->Interactable = ghost;
    return reference;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame(Frame);
  }
  std::string Records() const { return store_.GetString(KeshRef::ContainerGamePlay); }
  int RecordWrites() const {
    auto it = store_.stringWrites.find(KeshRef::ContainerGamePlay);
    // A key that was never written has no entry, which counts as zero writes.
    return it == store_.stringWrites.end() ? 0 : it->second;
  }
  static Color GhostColor(const KeshReference* piece, size_t index) {
    // at() throws on a missing renderer, so a ghost without its parts fails the test instead of
    // reading past the end.
    return piece->Renders.at(index)->GetMaterial()->MainColor();
  }
};

// ---- the ghost ----------------------------------------------------------------------

TEST_F(FurnitureTest, FirstCallMakesTheGhostAtThePieceThenItFollowsTheAimOnTheFloor) {
  KeshReference* piece = Piece(Vector3(1, 0, 2), 90);
  // This frame lets the piece copy its heading into RotationTo and fit its obstacle, both of which
  // are checked before any ghost exists.
  Run(1);
  EXPECT_NEAR(piece->RotationTo.y, 90, 1e-3f) << "a move starts from the piece's heading";
  // Customers path around the piece, as big as its box.
  auto* obstacle = piece->GetComponent<engine::NavMeshObstacle>();
  ASSERT_NE(obstacle, nullptr);
  EXPECT_TRUE(obstacle->carving);
  EXPECT_EQ(obstacle->size, Vector3(1, 2, 0.5f));
  EXPECT_EQ(obstacle->center, Vector3(0, 1, 0));

  // The aim point is ignored on this call: the ghost appears at the piece's own position and
  // heading, and the piece stays visible. Callers therefore need a second call before the ghost is
  // where they aim.
  piece->SetPositionGhost(Vector3(5, 1.1f, -3), true);
  ASSERT_TRUE(piece->MovingGhost);
  engine::Transform* ghost = piece->MovingGhost.Get();
  EXPECT_EQ(ghost->Position(), Vector3(1, 0, 2));
  // Directions are compared instead of angles, since one heading can be written as several angles.
  EXPECT_EQ(ghost->Forward(), engine::Quaternion::Euler(0, 90, 0) * Vector3::Forward());
  EXPECT_EQ(piece->Renders.size(), 2u) << "the ghost's renderers, its parts included";
  EXPECT_TRUE(piece->GetGameObject()->ActiveSelf()) << "nothing else on the first call";

  // Aiming at a table top still puts the ghost on the floor.
  piece->SetPositionGhost(Vector3(5, 1.1f, -3), true);
  EXPECT_TRUE(ghost->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(piece->GetGameObject()->ActiveSelf());
  // x and z come from the aim, but its height of 1.1 is replaced by the fixed ghost height.
  EXPECT_EQ(ghost->Position(), Vector3(5, KeshReference::GhostHeight, -3));
  auto* collider = ghost->GetGameObject()->GetComponent<BoxCollider>();
  EXPECT_TRUE(collider->IsEnabled());
  EXPECT_EQ(collider->Center(), Vector3(0.3f, 0, 0.2f)) << "the collider's height is dropped, x and z stay";
  EXPECT_TRUE(piece->IsTranscripted);
  EXPECT_TRUE(placeBtn_->interactable);
  // The spot counted as free from the start, so no change of verdict has occurred and nothing has
  // been repainted.
  EXPECT_EQ(GhostColor(piece, 0), TemplateColor) << "colours change only with the verdict";
}

TEST_F(FurnitureTest, ForbiddenSpotsTurnTheGhostWrongAndLockThePlaceButton) {
  const Vector3 free(0, 0, -20);
  struct Spot {
    const char* name;
    bool trigger;
    bool blocks;
  };
  // The name decides, not the kind of collider: "TriggerTrash" blocks although it is a trigger,
  // and "CashierTrigger" does not. "WALL corner" shows that letter case and extra words make no
  // difference for a wall.
  const Spot spots[] = {
      {"Wall", false, true},          {"WALL corner", false, true},  {"DoorMain", false, true},
      {"Road", false, true},          {"TriggerTrash", true, true},  {"BoxDestroyer", true, true},
      {"ShelfUnit (2)", false, false}, {"Interactive Box", false, false}, {"BigBox", false, false},
      {"CashierTrigger", true, false},
  };
  std::vector<Vector3> where;
  // The ten spots stand 10 apart, from x = -40 to x = 50 at z = 20. With boxes 2 wide the ghost
  // touches one of them at a time, and the free spot at z = -20 is clear of them all.
  for (size_t i = 0; i < std::size(spots); ++i) {
    where.emplace_back(10.0f * static_cast<float>(i) - 40, 1, 20);
    Block(spots[i].name, where.back(), Vector3(2, 2, 2), spots[i].trigger);
  }
  // Has a capsule instead of a box and stands at z = 40, away from the row, so that the last check
  // meets the customer alone.
  GameObject* customer = GameObject::Create("Customer");
  customer->GetTransform()->SetPosition(Vector3(0, 1, 40));
  customer->AddComponent<engine::CapsuleCollider>();

  KeshReference* piece = Piece(Vector3(0, 0, 0), 0);
  Run(1);
  // The first call only creates the ghost; the second one places it and gives the verdict that is
  // asserted next.
  piece->SetPositionGhost(free, true);
  piece->SetPositionGhost(free, true);
  ASSERT_TRUE(piece->IsTranscripted);

  for (size_t i = 0; i < std::size(spots); ++i) {
    SCOPED_TRACE(spots[i].name);
    piece->SetPositionGhost(where[i], true);
    if (spots[i].blocks) {
      EXPECT_FALSE(piece->IsTranscripted);
      EXPECT_FALSE(placeBtn_->interactable);
      EXPECT_FALSE(placeBtn_->Click());
      EXPECT_EQ(GhostColor(piece, 0), Wrong);
      EXPECT_EQ(GhostColor(piece, 1), Wrong);
      // Returning to free ground after each blocked spot makes the next one start from a good
      // verdict. The colour is now the controller's normal one and not the template's, because the
      // verdict has changed at least once.
      piece->SetPositionGhost(free, true);
      EXPECT_TRUE(piece->IsTranscripted) << "moving clear restores the spot";
      EXPECT_TRUE(placeBtn_->interactable);
      EXPECT_EQ(GhostColor(piece, 0), Normal);
      EXPECT_EQ(GhostColor(piece, 1), Normal);
    } else {
      EXPECT_TRUE(piece->IsTranscripted);
      EXPECT_TRUE(placeBtn_->interactable);
    }
  }
  piece->SetPositionGhost(Vector3(0, 0, 40), true);
  EXPECT_TRUE(piece->IsTranscripted) << "customers do not block";
}

TEST_F(FurnitureTest, FourQuarterTurnsReturnTheGhostToItsFirstHeading) {
  KeshReference* piece = Piece(Vector3(0, 0, 0), 30);
  Run(1);
  piece->SetPositionGhost(Vector3(2, 0, 2), true);
  piece->SetPositionGhost(Vector3(2, 0, 2), true);
  // Taken after the second call, when the ghost has been placed with the starting heading of 30
  // degrees.
  const Vector3 first = piece->MovingGhost->Forward();
  for (int turn = 1; turn <= 4; ++turn) {
    // The heading runs through 120, 210, 300 and 390. Only 390 points the same way as 30, so the
    // directions may match on the fourth turn and on no earlier one.
    piece->RotationTo.y += 90;  // the turn-left action
    piece->SetPositionGhost(Vector3(2, 0, 2), true);
    Run(1);  // the hidden piece does not reset the turn
    const Vector3 now = piece->MovingGhost->Forward();
    EXPECT_EQ(now == first, turn == 4) << "turn " << turn;
  }
  EXPECT_NEAR(piece->RotationTo.y, 30 + 360, 1e-3f) << "angles accumulate";
}

TEST_F(FurnitureTest, DroppingPutsThePieceWhereTheGhostStood) {
  KeshReference* piece = Piece(Vector3(0, 0, 0), 0);
  Run(1);
  piece->DropIt();  // no ghost: nothing happens
  EXPECT_EQ(placingSound_->PlayCount(), 0);

  // This call creates the ghost at the origin with heading 0. The turn is applied in between, so
  // the next call both moves the ghost to (3, 0, 4) and turns it to -90.
  piece->SetPositionGhost(Vector3(3, 0, 4), true);
  piece->RotationTo.y -= 90;
  piece->SetPositionGhost(Vector3(3, 0, 4), true);
  // Taken before the drop, which clears MovingGhost. The Ref becomes empty once the object is
  // destroyed, so it can still be asked afterwards.
  engine::Ref<GameObject> ghost = piece->MovingGhost->GetGameObject();
  piece->DropIt();

  engine::Transform* t = piece->GetTransform();
  EXPECT_TRUE(piece->GetGameObject()->ActiveSelf());
  EXPECT_EQ(t->Position(), Vector3(3, KeshReference::GhostHeight, 4));
  EXPECT_EQ(t->Forward(), engine::Quaternion::Euler(0, -90, 0) * Vector3::Forward());
  EXPECT_FALSE(piece->MovingGhost);
  EXPECT_EQ(placingSound_->PlayCount(), 1);
  // The ghost goes away with this frame. The piece is active again, so the same frame also reads
  // its heading back, which turns the accumulated -90 into 270.
  Run(1);
  EXPECT_FALSE(ghost) << "the ghost is gone";
  EXPECT_NEAR(piece->RotationTo.y, 270, 1e-3f) << "the next move starts from the new heading";
}

// ---- the world record -------------------------------------------------------------

TEST_F(FurnitureTest, RegistersItsRecordAfterSettlingAndSavesOnlyWhenMoved) {
  KeshReference* piece = Piece(Vector3(1.25f, 0, -3.5f), 90);
  piece->ItemName = "货架";
  piece->IconItem = Icon("icon_shelf");
  piece->CountItems = 2;
  piece->IsUsed = 1;
  // Fields in order: object name, item name, icon name, used flag, item count, position, rotation.
  // The vectors are written with two decimals, so -3.5 becomes -3.50.
  const std::string line = "ShelfUnit/货架/icon_shelf/1/2/(1.25, 0.00, -3.50)/(0.00, 90.00, 0.00)";

  // Registration waits for the piece to settle: nothing may happen after 0.15 s, and it must be
  // done after 18 frames, 0.3 s.
  Run(9);  // 0.15 s
  EXPECT_FALSE(piece->IsAdded);
  EXPECT_EQ(RecordWrites(), 0);
  Run(9);
  ASSERT_TRUE(piece->IsAdded);
  EXPECT_EQ(piece->IDIInformation, line);
  EXPECT_EQ(Records(), line);

  Run(1);  // the first check after registering records the pose
  EXPECT_EQ(piece->PositionMe, Vector3(1.25f, 0, -3.5f));
  EXPECT_NEAR(piece->RotationMe.y, 90, 1e-3f);
  // Noting the pose for the first time may itself write, so the count is taken here and the checks
  // below look only at the difference.
  const int settled = RecordWrites();
  Run(30);
  EXPECT_EQ(RecordWrites(), settled) << "a piece standing still is not saved again";

  piece->GetTransform()->SetPosition(Vector3(-2, 0, 4.5f));
  // A single frame is enough for a move to be noticed and saved.
  Run(1);
  EXPECT_EQ(RecordWrites(), settled + 1);
  EXPECT_EQ(Records(), "ShelfUnit/货架/icon_shelf/1/2/(-2.00, 0.00, 4.50)/(0.00, 90.00, 0.00)");
  piece->GetTransform()->SetEulerAngles(Vector3(0, 180, 0));
  // Three frames but only one more write: the new pose is remembered after the first save, so the
  // later frames find nothing changed.
  Run(3);
  EXPECT_EQ(RecordWrites(), settled + 2);
  EXPECT_EQ(Records(), "ShelfUnit/货架/icon_shelf/1/2/(-2.00, 0.00, 4.50)/(0.00, 180.00, 0.00)");
  // Only the stored record follows the piece. The line in memory still holds the first position,
  // (1.25, 0.00, -3.50), so the current pose must not be read from it.
  EXPECT_EQ(piece->IDIInformation, line) << "the identity line stays as registered";
}

TEST_F(FurnitureTest, APieceWithoutIconIsNeverSaved) {
  KeshReference* piece = Piece(Vector3(1, 0, 1), 0);
  piece->ItemName = "货架";
  // A full second, well past the settling time the other tests rely on, so a missing registration
  // cannot be a matter of waiting longer.
  Run(60);
  piece->GetTransform()->SetPosition(Vector3(4, 0, 4));
  Run(5);
  EXPECT_FALSE(piece->IsAdded);
  EXPECT_EQ(RecordWrites(), 0);
  EXPECT_TRUE(piece->IDIInformation.empty());
}

TEST_F(FurnitureTest, NothingIsSavedDuringAMoveAndTheDropIsSavedAtOnce) {
  KeshReference* piece = Piece(Vector3(0, 0, 0), 0);
  piece->ItemName = "货架";
  piece->IconItem = Icon("icon_shelf");
  // Twenty frames cover the settling time and the first noting of the pose, which would otherwise
  // add a write to the count taken below.
  Run(20);
  ASSERT_TRUE(piece->IsAdded);
  const int before = RecordWrites();

  piece->SetPositionGhost(Vector3(6, 0, 6), true);
  for (int i = 0; i < 10; ++i) {
    // The aim walks from x = 6 to x = 15 with a frame after each step. The piece itself is hidden
    // meanwhile, and no step may reach the store.
    piece->SetPositionGhost(Vector3(6.0f + static_cast<float>(i), 0, 6), true);
    Run(1);
  }
  EXPECT_EQ(RecordWrites(), before);
  piece->DropIt();
  Run(1);
  EXPECT_EQ(RecordWrites(), before + 1);
  // The last aim, x = 6 + 9 = 15, at the ghost height of 0.24. Used flag and count were left unset
  // and are written as 0.
  EXPECT_EQ(Records(), "ShelfUnit/货架/icon_shelf/0/0/(15.00, 0.24, 6.00)/(0.00, 0.00, 0.00)");
}

TEST_F(FurnitureTest, ARestoredPieceKeepsItsRecordLine) {
  const std::string line = "ShelfUnit/货架/icon_shelf/1/3/(4.00, 0.24, 1.00)/(0.00, 270.00, 0.00)";
  // Records are separated by line breaks. Another object's record comes first, so the piece has to
  // find its own line among several.
  store_.SetString(KeshRef::ContainerGamePlay, "Interactive Box/牛奶/icon_milk/0/12/(1.00, 0.30, 1.00)/(0.00, 0.00, 0.00)\n" + line);
  KeshReference* piece = Piece(Vector3(4, 0.24f, 1), 270);
  // Set before the first frame, as for a piece rebuilt from its record. Pose, count and used flag
  // are made to agree with the line.
  piece->IDIInformation = line;
  piece->ItemName = "货架";
  piece->IconItem = Icon("icon_shelf");
  piece->CountItems = 3;
  piece->IsUsed = 1;
  Run(20);
  ASSERT_TRUE(piece->IsAdded);
  EXPECT_EQ(piece->IDIInformation, line);
  const std::string value = Records();
  EXPECT_EQ(value.find("ShelfUnit"), value.rfind("ShelfUnit")) << "registering again adds no second record";
}

// A shelf unit restored at start-up: two levels whose slots have records.
TEST_F(FurnitureTest, AShelfUnitReloadsEachLevelOnceWhenItRegisters) {
  GameObject* milk = GameObject::Create("Milk");
  // Serves as a template for the goods, so it is kept inactive like the ghost template.
  milk->SetActive(false);
  GameObject* computerObject = GameObject::Create("Computer");
  auto* computer = computerObject->AddComponent<ComputerController>();
  auto* page = GameObject::Create("Page")->AddComponent<ComputerButtons>();
  ShopItem entry;
  entry.NameItem = "牛奶";
  // The catalogue price is 2 while the slot records say 2.5, so the labels and goods show which of
  // the two was used.
  entry.PriceItem = 2;
  entry.OBJ = milk;
  entry.ImageIcon = Icon("icon_milk");
  page->Items.push_back(entry);
  computer->COMP.emplace_back(page);

  const std::string line = "ShelfUnit/货架/icon_shelf/0/1/(0.00, 0.24, 0.00)/(0.00, 0.00, 0.00)";
  // The record without its pose. Slot records are stored under this text plus the slot's name and
  // the unit's name, so their keys do not depend on where the unit stands.
  const std::string identity = "ShelfUnit/货架/icon_shelf/0/1";
  store_.SetString(KeshRef::ContainerGamePlay, line);
  // Slot name, icon, item, active state and price. The icon name must match a catalogue entry for
  // the goods to come back.
  store_.SetString(identity + "SlotA1" + "ShelfUnit", "SlotA1/icon_milk/牛奶/active/2.5");
  store_.SetString(identity + "SlotA2" + "ShelfUnit", "SlotA2/icon_milk/牛奶/active/2.5");
  // No catalogue entry has this icon, so the slot stays empty, yet its price of 4 still reaches
  // the level's label. SlotB2 has no record at all.
  store_.SetString(identity + "SlotB1" + "ShelfUnit", "SlotB1/icon_gone/旧货/active/4");

  KeshReference* piece = Piece(Vector3(0, 0.24f, 0), 0);
  GameObject* unit = piece->GetGameObject();
  piece->IDIInformation = line;
  piece->ItemName = "货架";
  piece->IconItem = Icon("icon_shelf");
  // Must agree with the record: the count is part of the slot keys, and another value would make
  // the stored slots impossible to find.
  piece->CountItems = 1;
  auto* shelf = unit->AddComponent<KeshShelf>();
  std::vector<engine::Text*> labels;
  std::vector<GameObject*> slots;
  for (const char* levelName : {"LevelA", "LevelB"}) {
    GameObject* levelObject = GameObject::Create(levelName, unit->GetTransform());
    auto* level = levelObject->AddComponent<TriggerShelf>();
    GameObject* priceBg = GameObject::Create("PriceBG", levelObject->GetTransform());
    auto* label = GameObject::Create("PriceText", priceBg->GetTransform())->AddComponent<engine::Text>();
    level->Prices.emplace_back(label);
    labels.push_back(label);
    for (int s = 1; s <= 2; ++s) {
      // Character 5 of "LevelA" is the letter after "Level", which gives SlotA1 and SlotA2, the
      // names used in the keys above.
      GameObject* slot = GameObject::Create(std::string("Slot") + levelName[5] + std::to_string(s),
                                            levelObject->GetTransform());
      level->SlotsMenu.emplace_back(slot);
      slots.push_back(slot);
    }
    shelf->Shelfs.emplace_back(level);
  }

  // The shelf waits for the same settling time as the piece: slots and labels are still empty at
  // 0.15 s and filled by 0.3 s.
  Run(9);
  EXPECT_EQ(slots[0]->ChildCount(), 0) << "nothing before the piece has settled";
  EXPECT_EQ(labels[0]->text, "");
  Run(9);
  ASSERT_TRUE(piece->IsAdded);
  EXPECT_EQ(slots[0]->ChildCount(), 1);
  EXPECT_EQ(slots[1]->ChildCount(), 1);
  EXPECT_EQ(slots[2]->ChildCount(), 0) << "an icon the catalog lost restores nothing";
  EXPECT_EQ(labels[0]->text, "2.5");
  EXPECT_EQ(labels[1]->text, "4");
  ASSERT_TRUE(slots[0]->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>());
  // The goods carry the stored price of 2.5, not the catalogue's 2.
  EXPECT_EQ(slots[0]->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem, 2.5f);
  // Two goods were restored, both on the first level; the slot with the lost icon is not counted.
  // The controller's shop-wide total has to grow by the same number.
  EXPECT_EQ(shelf->TotalItems, 2);
  EXPECT_EQ(controller_->TotalItems, 2);

  // Once only: a second load would put the stored price back on the labels.
  labels[1]->text = "9";
  // The move makes the piece notice a new pose, and the 30 frames exceed the settling time.
  // Neither may load the levels again: that would put 4 over the 9 or count the two goods twice.
  unit->GetTransform()->SetPosition(Vector3(3, 0.24f, 0));
  Run(30);
  EXPECT_EQ(labels[1]->text, "9");
  EXPECT_EQ(shelf->TotalItems, 2);
}

}  // namespace
