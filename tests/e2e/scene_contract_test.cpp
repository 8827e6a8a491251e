// What the game's components expect of the shop scene, checked on the real
// one: the objects they find by name, the layers they recognise targets by,
// the templates they copy, and the geometry the look ray has to find.

#include <gtest/gtest.h>

#include <set>

#include "content/builder/Layers.h"
#include "content/shop/Room.h"
#include "e2e/ShopPlay.h"
#include "e2e/ShopSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshTransform.h"
#include "game/customize/KeshMods.h"
#include "game/stock/SetPrice.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using engine::Vector3;

// Checks the built shop scene against what the game code takes for granted about it: names,
// layers, child order, templates and collider geometry. Each test gets its own session on its own
// temporary database, already run for a moment so that start-up work is done. The first four tests
// only look, while the later ones order a box, place a shelf or cast rays to see how the pieces
// behave together. A failure here usually means that the scene was rearranged without changing the
// code that looks things up in it.
class SceneContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop_ = std::make_unique<ShopSession>(dir_ / "shop.db");
    shop_->Run(0.3f);
  }
  // Declared before the session, so it is destroyed after it and the database is closed by the
  // time its folder is removed.
  testing_support::TempDir dir_;
  std::unique_ptr<ShopSession> shop_;
};

TEST_F(SceneContractTest, ObjectsFoundByNameAtTheMomentOfUse) {
  for (const char* name : {"CashierTrigger", "TriggerTrash", "BoxDestroyer", "ScanTrigger", "Basket Pick"}) {
    SCOPED_TRACE(name);
    engine::GameObject* volume = engine::FindObject(name);
    ASSERT_NE(volume, nullptr);
    auto* collider = volume->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    // These volumes have to report overlaps without blocking movement; a solid collider of the
    // same name would pass the checks above but stand in the way.
    EXPECT_TRUE(collider->IsTrigger());
  }
  for (const char* name : {"WinsoundNextLevel", "BoxOpenSound", "StoneImpactFround", "openDoorSound", "doorCloseSound",
                           "Crafting Metallic item 5", "SoundEnterdNPC", "etfx_explosion_scan"}) {
    SCOPED_TRACE(name);
    engine::GameObject* sound = engine::FindObject(name);
    ASSERT_NE(sound, nullptr);
    auto* source = sound->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    // A source with no clip, or with a clip of zero length, would be found by name and still play
    // nothing.
    EXPECT_TRUE(source->clip && source->clip->Length() > 0);
  }
  engine::GameObject* canvas = engine::FindObject("Canvas");
  ASSERT_NE(canvas, nullptr);
  // Other objects may be called "Canvas" too, such as the label on the big box, so the lookup has
  // to arrive at the one without a parent.
  EXPECT_EQ(canvas->ParentObject(), nullptr) << "\"Canvas\" is the screen's root canvas";
}

TEST_F(SceneContractTest, TargetsCarryTheirLayers) {
  engine::GameObject* door = shop_->Named("DoorMain");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->Layer(), content::Layers::Interactable);
  EXPECT_NE(door->GetComponent<engine::Collider>(), nullptr);
  engine::GameObject* computer = shop_->Named("InteractComputer");
  ASSERT_NE(computer, nullptr);
  EXPECT_EQ(computer->Layer(), content::Layers::Interactable);
  EXPECT_NE(computer->GetComponent<engine::Collider>(), nullptr);

  KeshMods& mods = *shop_->Controller().ModsController;
  struct Box {
    engine::GameObject* object;
    const char* name;
    int layer;
  };
  // The same conditions hold for both box templates; they differ in name and layer, and the layer
  // is what tells a small box from a big one when aiming.
  for (const Box& box : {Box{mods.BoxSmall.Get(), "Interactive Box", content::Layers::SmallBox},
                         Box{mods.BoxLarg.Get(), "BigBox", content::Layers::BigBox}}) {
    SCOPED_TRACE(box.name);
    ASSERT_NE(box.object, nullptr);
    EXPECT_EQ(box.object->name, box.name);
    EXPECT_EQ(box.object->Layer(), box.layer);
    EXPECT_FALSE(box.object->ActiveSelf()) << "a copy must be filled before it shows";
    EXPECT_NE(box.object->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(box.object->GetComponent<engine::Collider>(), nullptr);
  }
  EXPECT_GE(mods.BoxSmall->GetComponent<KeshBox>()->Slots.size(), 12u) << "an order line holds up to 12 units";
  engine::Transform* label = mods.BoxLarg->GetTransform()->Find("Canvas");
  ASSERT_NE(label, nullptr);
  // Must hold before GetChild(0) is used. The image is reached by position and not by name, so
  // putting another child in front of it would break the label.
  ASSERT_GT(label->ChildCount(), 0);
  EXPECT_NE(label->GetChild(0)->GetGameObject()->GetComponent<engine::Image>(), nullptr);

  KeshTransform& anchors = *shop_->Controller().TransformController;
  // These are lower limits, so adding anchors is fine while removing them below the limit fails.
  EXPECT_GE(anchors.ListSmallBox.size(), 5u);
  EXPECT_GE(anchors.ListBigBox.size(), 5u);
  EXPECT_GE(anchors.ListInsideRoom.size(), 2u);
  EXPECT_TRUE(anchors.TargetOutCash);
}

TEST_F(SceneContractTest, EveryCatalogEntryHasItsTemplates) {
  const ComputerController* computer = shop_->Controller().ComputerController.Get();
  ASSERT_NE(computer, nullptr);
  ASSERT_FALSE(computer->COMP.empty());
  // Both sets live outside the page loop, so a name used on one page may not return on another.
  // The insert reports false for a name already present, which is what the checks below read.
  std::set<std::string> icons, models;
  for (const auto& page : computer->COMP) {
    for (const ShopItem& item : page->Items) {
      SCOPED_TRACE(item.NameItem);
      EXPECT_TRUE(icons.insert(item.ImageIcon.name).second) << "icon names tell the saved items apart";
      ASSERT_TRUE(item.OBJ);
      EXPECT_TRUE(models.insert(item.OBJ->name).second);
      EXPECT_FALSE(item.OBJ->ActiveInHierarchy()) << "templates do not run";
      EXPECT_NE(item.OBJ->GetComponent<engine::Collider>(), nullptr) << "the aim finds a unit by its own collider";
      // Entries that are neither delivered in a big box nor placed inside are done here; the rest
      // of the loop body applies to furniture alone.
      if (!item.IsBigBox && !item.ShouldPlaceInside) continue;

      EXPECT_EQ(item.OBJ->Layer(), content::Layers::Furniture);
      auto* reference = item.OBJ->GetComponent<KeshReference>();
      ASSERT_NE(reference, nullptr);
      ASSERT_TRUE(reference->Interactable);
      EXPECT_NE(reference->Interactable->GetComponent<engine::BoxCollider>(), nullptr) << "the ghost tests its spot";
      EXPECT_TRUE(reference->IconItem.name.empty()) << "a template piece must never save itself";
      auto* unit = item.OBJ->GetComponent<KeshShelf>();
      // Furniture without shelves, such as a plant pot, has no levels to check.
      if (!unit) continue;
      EXPECT_TRUE(unit->PointTarget);
      ASSERT_FALSE(unit->Shelfs.empty());
      // Made anew for each unit but shared by its levels. Two units may use the same slot names,
      // while two levels of one unit may not, or their records would be mixed up.
      std::set<std::string> slotNames;
      for (const auto& level : unit->Shelfs) {
        ASSERT_TRUE(level);
        EXPECT_NE(level->GetTransform()->Find("PriceBG"), nullptr);
        EXPECT_GE(level->Prices.size(), 2u);
        ASSERT_TRUE(level->ToggleShelf);
        // The toggle object starts hidden on each level, so a freshly placed unit shows no level
        // as chosen.
        EXPECT_FALSE(level->ToggleShelf->ActiveSelf());
        ASSERT_FALSE(level->SlotsMenu.empty());
        for (const auto& slot : level->SlotsMenu)
          EXPECT_TRUE(slotNames.insert(slot->name).second) << "slot names key the shelf records: " << slot->name;
      }
    }
  }
}

TEST_F(SceneContractTest, TheScreenHasWhatTheCodeLooksFor) {
  KeshController& manager = shop_->Controller();
  engine::GameObject* prices = manager.UIController->PanelPrices.Get();
  ASSERT_NE(prices, nullptr);
  // Takes the first Button in the hierarchy, hidden ones included. A button placed ahead of
  // "Confirm" would be picked in its place.
  auto* confirm = prices->GetComponentInChildren<engine::Button>(true);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->GetGameObject()->name, "Confirm") << "the first button of the price panel confirms";
  EXPECT_NE(prices->GetComponentInChildren<engine::InputField>(true), nullptr);
  // A fixed path: the panel's first child, then that child's second child. The three names are
  // looked up from there, so they must stay under it even if the layout around them changes.
  engine::Transform* info = prices->GetTransform()->GetChild(0)->GetChild(1);
  for (const char* name : {"Market Price", "Current Price", "Item Image"}) EXPECT_NE(info->Find(name), nullptr) << name;

  KeshLinker& linker = *manager.LinkerController;
  engine::Transform* prompt = linker.DataPrompt->GetTransform();
  // The prompt is read by position: its first child holds the text, and the first child of its
  // second child holds the image. Each count is asserted before the index that depends on it.
  ASSERT_GE(prompt->ChildCount(), 2);
  EXPECT_NE(prompt->GetChild(0)->GetGameObject()->GetComponent<engine::Text>(), nullptr);
  ASSERT_GE(prompt->GetChild(1)->ChildCount(), 1);
  EXPECT_NE(prompt->GetChild(1)->GetChild(0)->GetGameObject()->GetComponent<engine::Image>(), nullptr);

  // The action buttons start hidden; the menu buttons start shown.
  for (const auto* button : {&linker.BtnInteract, &linker.PickUp, &linker.DataPrompt, &linker.DropBtn,
                             &linker.UnpackItem, &linker.RotateLeft, &linker.RotateRight, &linker.PlaceBtn,
                             &linker.MoveBtn, &linker.FillShelfBtn, &linker.ChangePriceBtn, &linker.LeaveCash}) {
    // Stops on an unset link, since the next line goes through it to reach the object.
    ASSERT_TRUE(*button);
    EXPECT_FALSE((*button)->GetGameObject()->ActiveSelf()) << (*button)->GetGameObject()->name;
  }
  for (const auto* button : {&linker.SettingBtn, &linker.TutorialBtn, &linker.ActiveEraser, &linker.EmptyHand,
                             &linker.SoundBtn, &linker.TurnOff, &linker.Shop, &linker.Customization}) {
    ASSERT_TRUE(*button);
    EXPECT_TRUE((*button)->GetGameObject()->ActiveSelf()) << (*button)->GetGameObject()->name;
  }

  const ComputerController& computer = *manager.ComputerController;
  // The controller sits on the panel itself, so showing or hiding the panel switches the
  // controller's object too.
  EXPECT_EQ(computer.GetGameObject(), manager.UIController->PanelComputer.Get());
  for (const auto& page : computer.COMP) {
    // The first child of each page's container is the hidden pattern for an entry, so it must
    // remain first and inactive.
    engine::Transform* entry = page->ContentContainer->GetTransform()->GetChild(0);
    EXPECT_FALSE(entry->GetGameObject()->ActiveSelf());
    for (const char* name : {"ItemName", "ItemDescription", "Price", "ItemImage", "Adding"})
      EXPECT_NE(entry->Find(name), nullptr) << name;
    engine::Transform* adding = entry->Find("Adding");
    // The basket button is reached as child number 2, the third one. The names inside the entry
    // can be searched for, but the order under "Adding" is part of the contract.
    ASSERT_GE(adding->ChildCount(), 4);
    EXPECT_NE(adding->GetChild(2)->GetGameObject()->GetComponent<engine::Button>(), nullptr) << "the basket button";
    EXPECT_NE(page->GetComponent<engine::Button>(), nullptr);
  }
  EXPECT_EQ(computer.LockPanel->name, "LevelLock");
}

// The look ray has to find a level before its unit, and a price tag
// before its level; goods on a level are skipped while a box is carried.
TEST_F(SceneContractTest, TheAimFindsTagsLevelsAndUnits) {
  const ShopItem& shelfItem = Entry(*shop_, "木货架");
  engine::GameObject* unitObject =
      engine::Instantiate(shelfItem.OBJ.Get(), Vector3{0, content::Room::Ground, 2.0f}, engine::Quaternion::Identity());
  unitObject->GetTransform()->SetLocalScale({1.4f, 1.38f, 1.35f});
  // Gives the new unit two frames before its levels are used and rays are cast at it.
  shop_->Frames(2);
  KeshShelf* unit = unitObject->GetComponent<KeshShelf>();
  TriggerShelf* level = unit->Shelfs[1].Get();

  // Looks from a height of 1.6, straight in front of the target and 1.6 nearer in z: a target at z
  // 2.0 is seen from z 0.4. The ray reaches 6 units and gives null when it meets nothing. The skip
  // argument is a mask of layers to ignore and is inverted for the raycast, so 0 ignores none.
  auto aim = [](const Vector3& target, int32_t skip) -> engine::GameObject* {
    const Vector3 eye{target.x, 1.6f, target.z - 1.6f};
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eye, (target - eye).Normalized(), hit, 6, ~skip)) return nullptr;
    return hit.HitObject();
  };
  // Moved sideways and up from the level's origin so that the ray meets the open level and not the
  // price tag, which is tested on its own below.
  const Vector3 levelMiddle = level->GetTransform()->Position() + Vector3{0.3f, 0.15f, 0};
  engine::GameObject* hit = aim(levelMiddle, 0);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetComponent<TriggerShelf>(), level) << hit->name;

  engine::Transform* tag = level->GetTransform()->Find("PriceBG");
  hit = aim(tag->Position(), 0);
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(hit->GetComponent<SetPrice>(), nullptr) << hit->name;
  // The tag must also lead back to this very level, or a price typed at it would land on another
  // one.
  EXPECT_EQ(hit->GetComponent<SetPrice>()->Shelf.Get(), level);

  hit = aim(unitObject->GetTransform()->Position() + Vector3{0.97f, 1.0f, 0}, 0);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit, unitObject) << "beside the levels the unit itself is hit: " << hit->name;

  // With goods on the level, the carrying ray still finds the level.
  engine::GameObject* goods = engine::Instantiate(Entry(*shop_, "薯片").OBJ.Get(), level->SlotsMenu[3]->GetTransform());
  goods->GetTransform()->SetLocalScale({0.8f, 0.8f, 0.8f});
  // Templates are inactive, so the copy has to be switched on before its collider can stand in the
  // ray's way; otherwise the check would pass without testing the skipped layers.
  goods->SetActive(true);
  const Vector3 atGoods = goods->GetTransform()->Position() + Vector3{0, 0.1f, 0};
  hit = aim(atGoods, content::Layers::CarryingRaySkips);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetComponent<TriggerShelf>(), level) << hit->name;
}

TEST_F(SceneContractTest, GhostsAreRefusedByWallsDoorsAndTheTrashOnly) {
  Order(*shop_, {Line(Entry(*shop_, "冰箱"), 1)});
  shop_->Run(0.5f);
  KeshBox* box = LiveBox(*shop_, "冰箱");
  ASSERT_NE(box, nullptr);
  struct Spot {
    const char* what;
    Vector3 point;
    bool free;
  };
  // The free spot by the counter comes after three refused ones, which shows that a refusal does
  // not stick once the box is moved on.
  const Spot spots[] = {
      {"the middle of the room", {0, 0, 1.5f}, true},
      {"against the closed expansion", {0, 0, 5.9f}, false},
      {"in the doorway", {0, 0, -6.0f}, false},
      {"by the dumpster", {5.0f, 0, -7.3f}, false},
      {"next to the counter", {-2.6f, 0, -3.0f}, true},
      {"on the street", {0, 0, -12.0f}, false},
  };
  // The box is marked as in use before it is held over the spots, as it would be in a player's
  // hands.
  box->BoxInUse = true;
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    // The same point is offered three times with a frame after each, so that the answer read below
    // belongs to this spot and is not left over from the previous one.
    for (int i = 0; i < 3; ++i) {
      box->StartHoldBoxBig(spot.point, true);
      shop_->Frames(1);
    }
    EXPECT_EQ(box->IsTranscripted, spot.free);
  }
}

TEST_F(SceneContractTest, TheShopWindowsAreGlassOntoAStreetInNobodysWay) {
  const float g = content::Room::Ground;
  // Towards the street: the room lies at larger z than the front wall, and the rays run in the
  // direction of falling z.
  const Vector3 out{0, 0, -1};
  // Names the first object hit within 30 units, or gives an empty string when the way is clear.
  auto first = [&](const Vector3& from) -> std::string {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, out, hit, 30)) return "";
    return hit.HitObject()->name;
  };
  // One window on each side of the door, at mirrored x. From z -5.0 the ray starts inside the
  // shop; at 1.7 above the ground it meets the glass and at 0.5 the wall beneath it.
  for (float x : {-4.0f, 4.0f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(first({x, g + 1.7f, -5.0f}), "Window") << "glass keeps what is thrown inside";
    EXPECT_NE(first({x, g + 0.5f, -5.0f}).find("Wall_Front"), std::string::npos) << "a wall below the window";
    // The houses, trees and cars across the road are only to look at.
    EXPECT_EQ(first({x, g + 1.7f, -6.3f}), "");
  }
}

}  // namespace
