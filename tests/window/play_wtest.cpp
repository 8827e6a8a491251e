// The whole first round of the game in its window, played with the
// keyboard and the mouse alone, and its first steps played by touch alone:
// every press is an SDL event in the window's queue. Set KESH_SHOTS to a
// folder to keep a screenshot of every step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/shop/Doors.h"
#include "content/shop/Room.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/GameWindow.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"
#include "engine/input/Input.h"
#include "engine/ui/Dialog.h"
#include "support/TempDir.h"
#include "window/support/ScreenCheck.h"
#include "window/support/WindowPlayer.h"

using namespace windowtest;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float Floor = content::Room::Ground;
// A clear stretch of floor for the shelf unit, and where to stand at it.
constexpr float ShelfX = 2.5f, ShelfZ = 2.5f;
constexpr float FrontX = ShelfX, FrontZ = ShelfZ - 1.9f;

std::filesystem::path ShotsDir() {
  const char* dir = std::getenv("KESH_SHOTS");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

class PlayTheWindow : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    window.reset();  // the game opens its own
  }

  void Start(uint32_t seed, const std::vector<std::string>& moreArgs = {}) {
    player = std::make_unique<WindowPlayer>(dir / "data", ShotsDir(), 1280, 720, seed, moreArgs);
  }

  WindowPlayer& P() { return *player; }
  KeshController& Controller() { return *engine::FindObjectOfType<KeshController>(true); }
  KeshLinker& Links() { return *Controller().LinkerController; }
  KeshUI& Panels() { return *Controller().UIController; }
  BooleanManager& Flags() { return *P().Character().BOOL; }
  float Balance() { return P().Store().GetFloat(KeshRef::CashValue); }

  static GameObject* Below(GameObject* root, const std::string& name) {
    GameObject* found = nullptr;
    root->ForEachInHierarchy([&](GameObject* go) {
      if (!found && go->name == name) found = go;
    });
    return found;
  }
  // Clicks a shown button by where it is drawn.
  void ClickOn(GameObject* root, const std::string& name) {
    GameObject* target = root ? Below(root, name) : nullptr;
    ASSERT_NE(target, nullptr) << name;
    P().Click(*target);
    P().Frames(1);
  }
  static Vector3 Middle(const GameObject* object) {
    if (auto* collider = object->GetComponent<engine::Collider>()) return collider->Bounds().center;
    return object->GetTransform()->Position();
  }
  KeshBox* Box(const std::string& item) {
    KeshBox* found = nullptr;
    for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
      if (box->ItemName == item) found = box;
    return found;
  }
  // The caption a button shows.
  static std::string Caption(const engine::Ref<engine::Button>& b) {
    return b ? b->GetGameObject()->GetComponentInChildren<engine::Text>(true)->text : "";
  }
  static bool Shown(const engine::Ref<engine::Button>& b) { return b && b->GetGameObject()->ActiveInHierarchy(); }
  // What the aim line under the crosshair says.
  std::string AimLine() {
    GameObject* aim = Below(Panels().PanelController->ParentObject(), "AimHint");
    return aim && aim->ActiveInHierarchy() ? aim->GetComponentInChildren<engine::Text>()->text : "";
  }
  // The catalog page button with this caption, and an entry of the open page.
  GameObject* Page(const std::string& caption) {
    for (const auto& page : Controller().ComputerController->COMP)
      if (page->GetGameObject()->GetComponentInChildren<engine::Text>()->text == caption) return page->GetGameObject();
    return nullptr;
  }
  GameObject* Entry(const std::string& name) {
    for (const auto& page : Controller().ComputerController->COMP) {
      if (!page->ScroolView->ActiveInHierarchy()) continue;
      engine::Transform* content = page->ContentContainer->GetTransform();
      for (int i = 1; i < content->ChildCount(); ++i) {
        GameObject* entry = content->GetChild(i)->GetGameObject();
        if (entry->GetTransform()->Find("ItemName")->GetGameObject()->GetComponent<engine::Text>()->text == name)
          return entry;
      }
    }
    return nullptr;
  }
  CashRegister& Counter() { return *engine::FindObjectOfType<CashRegister>(); }
  std::vector<ItemInfo*> OnCounter() {
    std::vector<ItemInfo*> goods;
    for (const auto& slot : Counter().Slots)
      for (engine::Transform* child : slot->Children())
        if (auto* item = child->GetGameObject()->GetComponent<ItemInfo>()) goods.push_back(item);
    return goods;
  }

  struct Sale {
    ModePayement mode = ModePayement::MasterCard;
    int goods = 0;
    float amount = 0;
  };
  // Serves the customer at the counter: scans every good, takes the card or
  // cash, types the total the terminal shows and confirms with Enter.
  Sale ServeOne(int number) {
    Sale sale;
    const std::string n = std::to_string(number);
    EXPECT_TRUE(P().Until([&] { return Flags().IsBusyWithItems && !OnCounter().empty() && Counter().UsingCharacter; }, 240,
                          0.05f))
        << "no customer laid goods out";
    P().Seconds(1.0f);
    NPC* customer = Counter().UsingCharacter ? Counter().UsingCharacter->GetComponent<NPC>() : nullptr;
    EXPECT_NE(customer, nullptr);
    if (!customer) return sale;
    const engine::Ref<NPC> served(customer);
    P().Shot("30-customer-" + n);
    for (int guard = 0; !OnCounter().empty() && guard < 10; ++guard) {
      ItemInfo* good = OnCounter().front();
      P().AimAt(Middle(good->GetGameObject()));
      if (guard == 0) {
        P().Shot("31-scan-" + n);
        EXPECT_NE(AimLine().find(Caption(Links().BtnInteract)), std::string::npos) << AimLine();
      }
      EXPECT_TRUE(Shown(Links().BtnInteract)) << "no scan offer at the good";
      P().Press(SDL_SCANCODE_E);
      ++sale.goods;
      const engine::Ref<ItemInfo> flying(good);
      P().Until([&] { return !flying || !flying->GetTransform()->Parent(); }, 3);
      P().Seconds(0.1f);
    }
    EXPECT_TRUE(P().Until([&] { return Flags().IsCheckingMethode; }, 3));
    const ModePayement mode = sale.mode = served->Mode;
    GameObject* held = mode == ModePayement::Cash ? served->CashHandy.Get() : served->Bankcard.Get();
    P().AimAt(Middle(held));
    P().Shot(std::string("32-") + (mode == ModePayement::Cash ? "cash-" : "card-") + n);
    EXPECT_TRUE(Shown(Links().BtnInteract)) << "no payment offer at the " << held->name;
    P().Press(SDL_SCANCODE_E);
    P().Seconds(2.3f);
    EXPECT_FALSE(P().PointerCaptured()) << "the terminal frees the pointer";

    // The total as the terminal's own screen shows it.
    GameObject* due = Below(Counter().BankInput.Get(), "Due");
    EXPECT_TRUE(due && due->ActiveInHierarchy());
    std::string shown = due ? due->GetComponentInChildren<engine::Text>()->text : "";
    ExpectScreenFits(P(), "33-terminal-" + n);
    const std::string prefix = "应付：";
    EXPECT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    std::string total = shown.substr(std::min(shown.size(), prefix.size()));
    if (!total.empty() && total.back() == '$') total.pop_back();
    const float before = Balance();
    P().Type(total);
    P().Shot("34-typed-" + n);
    P().Press(SDL_SCANCODE_RETURN);
    P().Frames(2);
    sale.amount = std::stof(total);
    EXPECT_FLOAT_EQ(Balance(), before + sale.amount) << "the typed total " << total << " was booked";
    EXPECT_TRUE(!served || served->ShouldGo);
    P().Seconds(2.3f);
    EXPECT_TRUE(P().PointerCaptured()) << "look mode is back after the terminal closes";
    return sale;
  }

  testing_support::TempDir dir;
  std::unique_ptr<WindowPlayer> player;
};

TEST_F(PlayTheWindow, AFirstRoundWithKeysAndMouseFromTheShopsNameToTwoSales) {
  // With this seed the first two customers pay by card and in cash.
  Start(3);
  P().Seconds(2.0f);
  ASSERT_TRUE(Panels().PanelLoginName->ActiveSelf()) << "a first launch greets with the shop-name panel";
  EXPECT_FALSE(P().PointerCaptured()) << "a dialog leaves the pointer free";
  P().Shot("01-name");

  // Enter names the shop; the tutorial follows; Esc closes it.
  P().Press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Panels().PanelLoginName->ActiveSelf());
  EXPECT_TRUE(Flags().IsStoreStart);
  P().Seconds(2.3f);
  ASSERT_TRUE(Panels().PanelTutorial1->ActiveSelf());
  P().Shot("02-tutorial");
  P().Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Panels().PanelTutorial1->ActiveSelf());
  EXPECT_TRUE(P().PointerCaptured()) << "with the dialogs gone the mouse looks around";
  P().Shot("03-first-view");

  // To the computer; E opens it and frees the pointer.
  P().WalkTo(-2.0f, 0);
  P().WalkTo(-4.6f, 3.5f);
  P().AimAt(Middle(P().Named("InteractComputer")));
  EXPECT_NE(AimLine().find("E "), std::string::npos) << "the aim line names the key: " << AimLine();
  P().Shot("04-at-the-computer");
  P().Press(SDL_SCANCODE_E);
  GameObject* screen = Controller().ComputerController->GetGameObject();
  ASSERT_TRUE(screen->ActiveInHierarchy());
  EXPECT_FALSE(P().PointerCaptured());

  // A shelf unit and six bags of chips, by mouse clicks; Enter orders.
  ClickOn(screen, "Shop");
  P().Click(*Page("家具"));
  P().Frames(1);
  GameObject* shelf = Entry("木货架");
  ASSERT_NE(shelf, nullptr);
  ClickOn(shelf, "Basket");
  P().Click(*Page("零食"));
  P().Frames(1);
  GameObject* chips = Entry("薯片");
  ASSERT_NE(chips, nullptr);
  for (int i = 0; i < 6; ++i) ClickOn(chips, "+");
  ClickOn(chips, "Basket");
  ClickOn(screen, "OpenBasket");
  P().Shot("05-basket");
  P().Press(SDL_SCANCODE_RETURN);
  EXPECT_FLOAT_EQ(Balance(), 700.0f - 150 - 6 * 2.5f) << "Enter ordered the basket";
  P().Seconds(0.5f);
  P().Shot("06-ordered");
  // Esc backs out page by page, then switches the computer off.
  for (int i = 0; i < 3 && screen->ActiveInHierarchy(); ++i) P().Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(screen->ActiveInHierarchy());
  EXPECT_FALSE(P().Window().ConfirmingQuit());
  EXPECT_TRUE(P().PointerCaptured());
  P().Seconds(1.0f);

  // The big box: E takes it up, Space puts the shelf unit down.
  KeshBox* big = Box("木货架");
  ASSERT_NE(big, nullptr) << "the shelf unit came in a big box";
  const Vector3 bigAt = big->GetTransform()->Position();
  P().WalkTo(-2.0f, 0);
  P().WalkTo(bigAt.x, bigAt.z + 1.8f);
  P().AimAt(Middle(big->GetGameObject()));
  P().Shot("07-big-box");
  EXPECT_TRUE(Shown(Links().UnpackItem));
  EXPECT_EQ(Caption(Links().UnpackItem), "E 拆箱");
  P().Press(SDL_SCANCODE_E);
  ASSERT_TRUE(Flags().IsHoldingBigBox);
  P().WalkTo(FrontX, FrontZ);
  P().AimAt({ShelfX, Floor, ShelfZ});
  P().Frames(3);
  P().Shot("08-placing");
  P().Press(SDL_SCANCODE_SPACE);
  P().Seconds(0.5f);
  KeshShelf* unit = nullptr;
  for (KeshShelf* s : engine::FindObjectsOfType<KeshShelf>(false)) unit = s;
  ASSERT_NE(unit, nullptr) << "Space placed the shelf unit";
  TriggerShelf& level = *unit->Shelfs[2];

  // The chips: the aim tells how many are in the box; E, then F at a level.
  KeshBox* box = Box("薯片");
  ASSERT_NE(box, nullptr);
  const Vector3 boxAt = box->GetTransform()->Position();
  P().WalkTo(3.8f, -1.5f);
  P().WalkTo(boxAt.x + 0.9f, boxAt.z + 1.3f);
  P().AimAt(Middle(box->GetGameObject()));
  P().Shot("09-goods-box");
  EXPECT_NE(AimLine().find("6 件"), std::string::npos) << "the units in the box: " << AimLine();
  P().Press(SDL_SCANCODE_E);
  ASSERT_TRUE(Flags().IsHoldingBox);
  P().WalkTo(3.8f, -1.5f);
  P().WalkTo(FrontX, FrontZ);
  P().AimAt(level.GetTransform()->Position() + Vector3{0.3f, 0.15f, 0});
  P().Shot("10-at-the-level");
  EXPECT_TRUE(Shown(Links().FillShelfBtn));
  P().Press(SDL_SCANCODE_F);
  ASSERT_TRUE(P().Until([&] { return Panels().PanelPrices->ActiveSelf(); }, 3)) << "a fresh level asks for its price";
  P().Frames(2);
  EXPECT_FALSE(P().PointerCaptured()) << "the price dialog frees the pointer";
  ExpectScreenFits(P(), "11-price-dialog");

  // The price typed on the keyboard replaces the suggested one; Enter sets it.
  P().Type("3.2");
  P().Shot("12-price-typed");
  P().Press(SDL_SCANCODE_RETURN);
  P().Frames(2);
  EXPECT_FALSE(Panels().PanelPrices->ActiveSelf());
  EXPECT_EQ(level.Prices[0]->text, "3.2");
  EXPECT_TRUE(P().PointerCaptured());
  P().Seconds(1.5f);
  P().Shot("13-stocked");

  // The empty box down on the floor with G.
  P().AimAt({FrontX - 1.2f, Floor, FrontZ - 0.8f});
  P().Frames(2);
  P().Press(SDL_SCANCODE_G);
  P().Seconds(1.0f);
  EXPECT_FALSE(Flags().IsHoldingBox);

  // The door: E opens the shop.
  P().WalkTo(3.8f, -1.5f);
  P().WalkTo(0, -4.4f);
  P().AimAt(Middle(P().Named(content::ShopDoors::LeftName)));
  P().Shot("14-door");
  P().Press(SDL_SCANCODE_E);
  P().Seconds(1.0f);
  ASSERT_FALSE(Flags().IsClosed) << "E opened the door";

  // Into the counter and serve until a card and a cash customer have paid.
  const Vector3 stand = Counter().FlyOut->Position();
  P().WalkTo(-2.4f, -2.6f);
  P().WalkTo(stand.x, stand.z, 0.15f);
  ASSERT_TRUE(Counter().IsLocked) << "the counter area did not take the player";
  P().Shot("20-counter");
  const float opened = Balance();
  bool card = false, cash = false;
  float paid = opened;
  int sold = 0;
  for (int served = 1; served <= 4 && !(card && cash) && !HasFatalFailure(); ++served) {
    const Sale sale = ServeOne(served);
    (sale.mode == ModePayement::Cash ? cash : card) = true;
    paid += sale.amount;
    sold += sale.goods;
  }
  EXPECT_TRUE(card) << "a card customer was served";
  EXPECT_TRUE(cash) << "a cash customer was served (one in three pays cash; if the game's random draws changed, "
                       "pick a seed whose first customers pay both ways)";

  // X leaves the counter; a step back does not lock the player in again.
  P().Shot("40-before-leaving");
  P().Press(SDL_SCANCODE_X);
  EXPECT_FALSE(Counter().IsLocked);
  P().KeyDown(SDL_SCANCODE_S);
  P().Seconds(0.3f);
  P().KeyUp(SDL_SCANCODE_S);
  P().Frames(2);
  EXPECT_FALSE(Counter().IsLocked) << "one step back locked the player in again";
  P().Shot("41-left-the-counter");

  // What the saved shop holds at the end: the order paid, every sale booked;
  // the goods not sold on the level and in its saved slots. A customer may
  // still be shopping: its goods are owed to the level until it pays, so
  // the saved slots still count them.
  EXPECT_FLOAT_EQ(opened, 700.0f - 150 - 6 * 2.5f);
  EXPECT_FLOAT_EQ(Balance(), paid);
  EXPECT_GE(sold, 2);
  int onLevel = 0, saved = 0;
  for (const auto& slot : level.SlotsMenu) {
    onLevel += slot->GetTransform()->ChildCount() > 0 ? 1 : 0;
    saved += P().Store().GetString(level.SlotKey(*slot)).find("/active/") != std::string::npos ? 1 : 0;
  }
  int owed = 0;
  for (const ItemInfo* good : engine::FindObjectsOfType<ItemInfo>(false)) owed += good->TakenFrom.Get() == &level ? 1 : 0;
  EXPECT_EQ(onLevel, Controller().TotalItems);
  EXPECT_EQ(saved, onLevel + owed) << "the saved slots say what the level holds and what is owed to it";
  EXPECT_EQ(saved, 6 - sold) << "only the goods paid for have left the saved shop";
  EXPECT_EQ(P().Engine().HookErrors(), 0);
}

// Counts the frames in which the player walks and turns at once.
class WalkAndTurn : public engine::Component {
  ENGINE_COMPONENT(WalkAndTurn)
 public:
  int frames = 0;
  void Update() override {
    const bool walking = engine::Input::GetAxis("Vertical") != 0 || engine::Input::GetAxis("Horizontal") != 0;
    const bool turning = engine::Input::GetAxis("RotationX") != 0 || engine::Input::GetAxis("RotationY") != 0;
    frames += walking && turning ? 1 : 0;
  }
};

// Probes for a context of the API it plays on: offscreen (no display), SDL
// cannot give an ES context in a process that has just closed a desktop one.
class PlayTheWindowOnEs : public PlayTheWindow {
 protected:
  void SetUp() override {
    api = engine::gl::GlApi::Es;
    PlayTheWindow::SetUp();
  }
};

TEST_F(PlayTheWindowOnEs, ByTouchAloneFromTheShopsNameToAPlacedShelfUnit) {
  // As on a phone: fingers only, drawn with OpenGL ES.
  Start(3, {"--touch", "--gles"});
  ASSERT_EQ(P().Window().Window().Api(), engine::gl::GlApi::Es);
  P().Seconds(2.0f);
  ASSERT_TRUE(Panels().PanelLoginName->ActiveSelf());
  auto* both = engine::GameObject::Create("Probe")->AddComponent<WalkAndTurn>();
  P().Shot("t01-name");
  P().Tap(*Panels().PanelLoginName->GetComponent<engine::Dialog>()->confirm->GetGameObject());
  EXPECT_FALSE(Panels().PanelLoginName->ActiveSelf()) << "a tap named the shop";
  EXPECT_TRUE(Flags().IsStoreStart);
  P().Seconds(2.3f);
  ASSERT_TRUE(Panels().PanelTutorial1->ActiveSelf());
  EXPECT_TRUE(P().TapClose());
  EXPECT_FALSE(Panels().PanelTutorial1->ActiveSelf());
  P().Shot("t02-touch-controls");

  // To the computer, one thumb on the stick and one turning; a tap on the
  // interact button opens it.
  P().TouchWalkTo(-2.0f, 0);
  P().TouchWalkTo(-4.6f, 3.5f);
  EXPECT_GT(both->frames, 20) << "the walks turned while they walked, two fingers down at once";
  P().LookAt(Middle(P().Named("InteractComputer")));
  ASSERT_TRUE(Shown(Links().BtnInteract));
  ExpectScreenFits(P(), "t03-at-the-computer");
  P().Tap(*Links().BtnInteract->GetGameObject());
  GameObject* screen = Controller().ComputerController->GetGameObject();
  ASSERT_TRUE(screen->ActiveInHierarchy()) << "a tap opened the computer";

  // The shelf unit into the basket and ordered, all by taps.
  P().Tap(*Below(screen, "Shop"));
  P().Tap(*Page("家具"));
  GameObject* shelf = Entry("木货架");
  ASSERT_NE(shelf, nullptr);
  P().Tap(*Below(shelf, "Basket"));
  P().Tap(*Below(screen, "OpenBasket"));
  P().Shot("t04-basket");
  GameObject* order = Below(screen, "OrderBtn");
  ASSERT_NE(order, nullptr);
  P().Tap(*order);
  EXPECT_FLOAT_EQ(Balance(), 700.0f - 150) << "a tap ordered the basket";
  P().Seconds(0.5f);
  for (int i = 0; i < 4 && screen->ActiveInHierarchy(); ++i) P().TapClose();
  EXPECT_FALSE(screen->ActiveInHierarchy()) << "taps on the close buttons switched the computer off";
  P().Seconds(1.0f);

  // The big box taken up and the shelf unit set down on a clear spot.
  KeshBox* big = Box("木货架");
  ASSERT_NE(big, nullptr);
  const Vector3 bigAt = big->GetTransform()->Position();
  P().TouchWalkTo(-2.0f, 0);
  P().TouchWalkTo(bigAt.x, bigAt.z + 1.8f);
  P().LookAt(Middle(big->GetGameObject()));
  ASSERT_TRUE(Shown(Links().UnpackItem));
  P().Tap(*Links().UnpackItem->GetGameObject());
  ASSERT_TRUE(Flags().IsHoldingBigBox) << "a tap took up the big box";
  P().TouchWalkTo(FrontX, FrontZ);
  P().LookAt({ShelfX, Floor, ShelfZ});
  P().Frames(3);
  ASSERT_TRUE(Shown(Links().PlaceBtn));
  P().Shot("t05-placing");
  P().Tap(*Links().PlaceBtn->GetGameObject());
  P().Seconds(0.5f);
  KeshShelf* unit = nullptr;
  for (KeshShelf* s : engine::FindObjectsOfType<KeshShelf>(false)) unit = s;
  ASSERT_NE(unit, nullptr) << "a tap placed the shelf unit";
  const Vector3 placed = unit->GetTransform()->Position();
  EXPECT_NEAR(placed.x, ShelfX, 0.6f);
  EXPECT_NEAR(placed.z, ShelfZ, 0.6f);
  P().Shot("t06-placed");

  // The saved shop has the shelf unit standing, and its box gone.
  const std::string records = P().Store().GetString(KeshRef::ContainerGamePlay);
  EXPECT_NE(records.find("/木货架/"), std::string::npos) << records;
  EXPECT_EQ(records.find("BigBox/木货架/"), std::string::npos) << records;
  EXPECT_EQ(P().Engine().HookErrors(), 0);
}

}  // namespace
