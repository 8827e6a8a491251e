/*
 * Plays through a payment at the counter the player serves, from stepping up to it until the sale
 * is booked and the camera is back. The fixture builds the scene by hand; Arrive() then queues a
 * customer, ServeToTerminal() locks the player in, scans the goods and opens the terminal, and
 * Type() presses the keypad buttons before a test clicks `confirm`. Progress is followed through
 * the shared flags in w.flags, which the waits poll, and the results are read from the in-memory
 * store, the counter's lists and the visibility of the panels. Time passes only when a test runs
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/frame/Balance.h"
#include "game/frame/Books.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/frame/StringsManager.h"
#include "game/player/KeshCharacter.h"
#include "game/shell/KeshAudioManager.h"
#include "tests/game/customers/CustomerWorld.h"

using namespace customers_test;

namespace {

// Returns its argument so that an object can be created, hidden and stored in one expression.
GameObject* Hidden(GameObject* go) {
  go->SetActive(false);
  return go;
}

engine::Button* ButtonNamed(const std::string& name, engine::Transform* parent) {
  return GameObject::Create(name, parent)->AddComponent<engine::Button>();
}

// The counter with the player at it: the panels and buttons the payment
// shows and hides, the card terminal with its keypad, the camera anchor of
// the terminal view, the way out, and a customer with its goods at the
// queue spot.
class PaymentTest : public ::testing::Test {
 protected:
  // Declared before `c` because members are built in order and Counter::Build() creates its
  // objects in this world's engine. With `false` the world makes no flags, so w.flags stays null
  // until SetUp() takes them from the player.
  World w{1, false};
  Counter c = Counter::Build();
  KeshCharacter* player = nullptr;
  engine::Transform* camera = nullptr;
  KeshLinker* linker = nullptr;
  KeshUI* ui = nullptr;
  GameObject* out = nullptr;
  GameObject* cameraAnchor = nullptr;
  engine::Button* confirm = nullptr;
  engine::InputField* amount = nullptr;
  GameObject* panel = nullptr;
  GameObject* glow = nullptr;
  GameObject* arrow = nullptr;
  engine::AudioSource* earn = nullptr;
  std::vector<engine::Button*> keys;  // "0".."9", "."
  engine::Button* clear = nullptr;

  void SetUp() override {
    GameObject* manager = w.controller->GetGameObject();
    linker = manager->AddComponent<KeshLinker>();
    ui = manager->AddComponent<KeshUI>();
    auto* anchors = manager->AddComponent<KeshTransform>();
    out = AnchorAt("TargetOutCash", {4, 0, 5});
    anchors->TargetOutCash = out->GetTransform();

    GameObject* canvas = GameObject::Create("Hud");
    engine::Transform* hud = canvas->GetTransform();
    linker->BtnInteract = ButtonNamed("BtnInteract", hud);
    linker->LeaveCash = ButtonNamed("LeaveCash", hud);
    Hidden(linker->LeaveCash->GetGameObject());
    ui->PanelController = GameObject::Create("PanelController", hud);
    ui->PanelJoystick = GameObject::Create("PanelJoystick", hud);
    ui->carPrice = GameObject::Create("carPrice", hud);
    ui->carPrice2 = Hidden(GameObject::Create("carPrice2", hud));
    confirm = ButtonNamed("Conferm", ui->carPrice2->GetTransform());
    Hidden(confirm->GetGameObject());

    // The terminal, found by position: glow, then the panel two levels down.
    GameObject* bank = GameObject::Create("BankInput", hud);
    glow = Hidden(GameObject::Create("PlayGlow", bank->GetTransform()));
    GameObject* device = GameObject::Create("Device", bank->GetTransform());
    // Creation order is child order: Frame takes index 0 of the device and Display index 1, with
    // the panel as the display's first child. Inside the panel the order is arrow, label, amount,
    // keypad. Adding or swapping a creation here shifts what a lookup by position finds.
    GameObject::Create("Frame", device->GetTransform());
    GameObject* display = GameObject::Create("Display", device->GetTransform());
    panel = Hidden(GameObject::Create("PanelContainer", display->GetTransform()));
    arrow = Hidden(GameObject::Create("ArrowGlow", panel->GetTransform()));
    GameObject::Create("Label", panel->GetTransform());
    amount = GameObject::Create("Amount", panel->GetTransform())->AddComponent<engine::InputField>();
    amount->contentType = engine::InputField::ContentType::DecimalNumber;
    GameObject* keypad = GameObject::Create("Keypad", panel->GetTransform());

    GameObject* body = GameObject::Create("Player");
    body->GetTransform()->SetPosition({-1.5f, 0, 3});
    auto* character = body->AddComponent<engine::CharacterBody>();
    camera = GameObject::Create("Main Camera", body->GetTransform())->GetTransform();
    camera->SetLocalPosition({0, 1.6f, 0});
    GameObject* eraser = Hidden(GameObject::Create("Eraser", camera));
    player = body->AddComponent<KeshCharacter>();
    player->_Controller = character;
    player->_KeshController = w.controller;
    player->CameraTransform = camera;
    player->Eraser = eraser->GetTransform();
    const Ref<KeshCharacter> target(player);
    for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."}) {
      keys.push_back(ButtonNamed(std::string("Key_") + key, keypad->GetTransform()));
      // Each listener keeps its own copy of the key's text, so "7" passes "7" to AddNumber()
      // however long after this loop it is pressed.
      keys.back()->onClick.AddAuthoredListener(target, [num = std::string(key)](KeshCharacter& p) { p.AddNumber(num); });
    }
    clear = ButtonNamed("Key_Clear", keypad->GetTransform());
    clear->onClick.AddAuthoredListener(target, [](KeshCharacter& p) { p.ResetCardTotal(); });

    cameraAnchor = AnchorAt("CameraReference", {-1, 1.4f, 1}, {30, 140, 0});
    c.counter->CameraReference = cameraAnchor->GetTransform();
    c.counter->BankInput = bank;
    c.counter->CharacterManager = player;

    auto* audio = GameObject::Create("AudioManager")->AddComponent<KeshAudioManager>();
    earn = GameObject::Create("Earn")->AddComponent<engine::AudioSource>();
    earn->clip = engine::AudioClip::Silent("earn", 0.3f);
    audio->SoundEarn.emplace_back(earn);

    // The starting points for the sums the tests expect: a balance of 100 and a level progress of
    // 10, so a sale of 10.5 must leave 110.5.
    w.store.SetFloat(KeshRef::CashValue, 100);
    w.store.SetFloat(KeshRef::LevelPickedValue, 10);
    w.store.SetFloat(KeshRef::ValueCashier, 0.5f);
    // The flags are fetched from the player only after one frame, when the start-ups have run. The
    // two settings below then go to the same flags object that the tests poll.
    w.Frames(1);
    w.flags = player->BOOL.Get();
    w.flags->IsClosed = false;
    w.flags->IsStoreStart = true;
  }

  // Input is static and outlives the fixture. A test that stops at a failed ASSERT could leave an
  // axis pushed, which would turn or move the player in the next test.
  void TearDown() override { engine::Input::Reset(); }

  // A customer at the queue spot with these goods, assigned to the counter.
  NPC* Arrive(const std::vector<float>& prices, ModePayement mode) {
    const Vector3 spot = c.payingZone->GetTransform()->Position();
    // Start and target are the same spot, so the customer has no way to walk. Settled() also runs
    // one frame, which lets its start-up finish before the traits below are overwritten.
    NPC* customer = w.Settled(spot, spot, 1, mode);
    customer->Mode = mode;
    customer->LastStep = true;
    // With the agent off, navigation no longer moves the customer away from the spot during the
    // test.
    customer->Agent->SetEnabled(false);
    for (size_t i = 0; i < prices.size(); ++i) {
      ItemInfo* good = World::Good(prices[i]);
      good->GetTransform()->SetParent(customer->ShoppingBasket->GetTransform(), false);
      customer->Items.emplace_back(good);
    }
    c.counter->Clients.emplace_back(customer->GetTransform());
    // The count is kept by hand next to the list, so both must change together; after a sale the
    // tests expect zero here and an empty list.
    c.counter->TotalClients += 1;
    c.payingZone->AddComponent<CashPositionIndex>()->ListNPC.emplace_back(customer->GetGameObject());
    // No frame has run since the goods and the queue entries were added, so the counter first
    // meets this customer with its list complete.
    customer->IsArrivedCashier = true;
    return customer;
  }

  // Locks the player at the counter, scans every good and takes the payment.
  NPC* ServeToTerminal(const std::vector<float>& prices, ModePayement mode = ModePayement::MasterCard) {
    NPC* customer = Arrive(prices, mode);
    player->EnterCounter();
    // The waits use EXPECT because ASSERT needs a function returning void. A wait that times out
    // therefore marks the test as failed but still goes on to the scans and the payment.
    EXPECT_TRUE(w.RunUntil([&] { return w.flags->IsBusyWithItems; }, 8));
    for (const auto& good : customer->Items) {
      player->ScanItem(good);
      // One frame per scan, so the goods are handled one after another and not all in the same
      // frame.
      w.Frames(1);
    }
    EXPECT_TRUE(w.RunUntil([&] { return w.flags->IsCheckingMethode; }, 4));
    player->TakePayment();
    return customer;
  }

  void Type(const std::string& text) {
    // Keys are matched by object name, so "10.5" clicks Key_1, Key_0, Key_. and Key_5 in turn. A
    // character without a key presses nothing and reports nothing; a key that is hidden or refuses
    // the click fails the test.
    for (char ch : text)
      for (engine::Button* key : keys)
        if (key->GetGameObject()->name == std::string("Key_") + ch) {
          EXPECT_TRUE(key->Click()) << ch;
        }
  }
};

TEST_F(PaymentTest, EnteringTheCounterLocksThePlayerAndHidesTheEraserLeavingUndoesIt) {
  // Carrying a box, the counter area does nothing.
  w.flags->IsHoldingBox = true;
  player->EnterCounter();
  EXPECT_FALSE(c.counter->IsLocked);
  EXPECT_FALSE(linker->LeaveCash->GetGameObject()->ActiveSelf());
  w.flags->IsHoldingBox = false;

  // The eraser is out before the counter is entered, so that entering has something to hide and
  // leaving has something to bring back.
  player->SetEraser(true);
  ASSERT_TRUE(player->Eraser->GetGameObject()->ActiveSelf());
  player->EnterCounter();
  EXPECT_TRUE(c.counter->IsLocked);
  EXPECT_TRUE(w.flags->IsLocked);
  EXPECT_FALSE(w.flags->IsEraser);
  EXPECT_FALSE(player->Eraser->GetGameObject()->ActiveSelf());
  EXPECT_EQ(player->STINGCONTROLLER->ModeActiveErased, "true") << "remembered for leaving";
  EXPECT_TRUE(linker->LeaveCash->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(ui->PanelJoystick->ActiveSelf());
  // Orientations are compared by the angle between them, not by Euler values, since one turn has
  // several spellings: a yaw of -60.583 equals 299.417.
  EXPECT_LT(engine::Quaternion::Angle(camera->Rotation(), engine::Quaternion::Euler(7.937f, -60.583f, 0)), 0.01f);
  player->SetEraser(true);
  EXPECT_FALSE(w.flags->IsEraser) << "no eraser at the counter";

  engine::Input::SetAxis("Horizontal", 1);
  // Ten frames are 0.2 s of pushed stick, enough for a free player to move visibly away from the
  // counter.
  w.Frames(10);
  engine::Input::SetAxis("Horizontal", 0);
  const Vector3 held = player->GetTransform()->Position();
  EXPECT_LT(Vector3::Distance(held, c.counter->FlyOut->Position()), 1e-4f) << "held at the counter";
  EXPECT_FALSE(player->_Controller->IsEnabled());

  // A scan or payment binding made at the counter stays behind when the player leaves.
  int stalePresses = 0;
  // The button is made live by hand with a counting listener. After leaving, Click() must fail
  // because the button is hidden, while Invoke() runs the action regardless of that. Only a zero
  // count after Invoke() shows that the listener itself was removed.
  linker->BtnInteract->onClick.AddListener([&] { ++stalePresses; });
  linker->BtnInteract->interactable = true;
  linker->BtnInteract->GetGameObject()->SetActive(true);

  ASSERT_TRUE(linker->LeaveCash->Click());
  EXPECT_FALSE(linker->BtnInteract->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(linker->BtnInteract->Click());
  linker->BtnInteract->Invoke();
  EXPECT_EQ(stalePresses, 0) << "the counter's action is gone";
  EXPECT_FALSE(c.counter->IsLocked);
  EXPECT_FALSE(w.flags->IsLocked);
  const Vector3 at = player->GetTransform()->Position();
  EXPECT_FLOAT_EQ(at.x, 4);
  EXPECT_FLOAT_EQ(at.z, 5);
  EXPECT_FLOAT_EQ(at.y, held.y) << "the height stays";
  EXPECT_TRUE(player->Eraser->GetGameObject()->ActiveSelf()) << "the eraser comes back";
  EXPECT_TRUE(w.flags->IsEraser);
  EXPECT_TRUE(player->_Controller->IsEnabled());
  EXPECT_TRUE(ui->PanelJoystick->ActiveSelf());
  EXPECT_TRUE(ui->PanelController->ActiveSelf());
  EXPECT_FALSE(linker->LeaveCash->GetGameObject()->ActiveSelf());
  EXPECT_LT(engine::Quaternion::Angle(camera->Rotation(), engine::Quaternion::Euler(21.88f, 71.944f, 0)), 0.01f);
}

TEST_F(PaymentTest, TheRightAmountBooksTheSaleAndFreesTheCounter) {
  NPC* customer = ServeToTerminal({1, 2, 3, 4, 0.5f});
  // Weak references to the customer and the goods are taken while they still exist. They turn
  // false when their object is destroyed, which a raw pointer could not tell, and the customer's
  // own list may not outlast the sale.
  const Ref<NPC> served(customer);
  std::vector<Ref<GameObject>> goods;
  for (const auto& good : customer->Items) goods.emplace_back(good->GetGameObject());
  EXPECT_FALSE(customer->Bankcard->ActiveSelf()) << "the card is taken";
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(arrow->ActiveSelf());
  EXPECT_TRUE(ui->carPrice2->ActiveSelf());
  EXPECT_FALSE(linker->LeaveCash->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(confirm->GetGameObject()->ActiveSelf()) << "shown once something is typed";

  Type("10.5");
  EXPECT_EQ(amount->GetText(), "10.5");
  EXPECT_TRUE(glow->ActiveSelf());
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_FALSE(ui->carPrice->ActiveSelf());
  w.Frames(2);
  ASSERT_TRUE(confirm->Click());

  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 110.5f);
  // Progress grows by the number of goods minus one: 10 + (5 - 1) = 14.
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::LevelPickedValue), 14) << "five goods raise the progress by four";
  EXPECT_TRUE(customer->ShouldGo);
  EXPECT_TRUE(customer->FinishShopping);
  EXPECT_EQ(earn->PlayCount(), 1);
  EXPECT_TRUE(c.counter->CashItems.empty());
  EXPECT_EQ(c.counter->TotalClients, 0);
  EXPECT_TRUE(c.counter->Clients.empty());
  EXPECT_FALSE(c.counter->UsingCharacter);
  EXPECT_FALSE(c.counter->IsBussy);
  EXPECT_EQ(c.total->text, "0$");
  EXPECT_TRUE(c.payingZone->GetComponent<CashPositionIndex>()->ListNPC.empty());
  EXPECT_EQ(amount->GetText(), "");
  // Get() turns the reference into a plain pointer, because the elements of a braced list must
  // share one type.
  for (GameObject* hidden : {panel, glow, arrow, ui->carPrice2.Get(), confirm->GetGameObject()})
    EXPECT_FALSE(hidden->ActiveSelf()) << hidden->name;
  EXPECT_TRUE(ui->PanelController->ActiveSelf());
  EXPECT_TRUE(linker->LeaveCash->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(c.counter->IsLocked) << "the player stays at the counter";

  // Destroyed goods go away during the next frame, so the references are tested only after it.
  w.Frames(1);
  for (const auto& good : goods) EXPECT_FALSE(good) << "the scanned goods are gone";
  ASSERT_TRUE(served);
  EXPECT_TRUE(served->Anim->IsInState("HipWaitNoMirror"));
  EXPECT_EQ(c.Rows().size(), 0u);
  // The sale is booked at once, but the camera still travels home, and the flags are cleared only
  // when it arrives.
  ASSERT_TRUE(w.RunUntil([&] { return !w.flags->IsMoveCameraForPay; }, 3));
  EXPECT_FALSE(w.flags->IsCheckingMethode);
}

TEST_F(PaymentTest, ASingleGoodRaisesNoProgress) {
  ServeToTerminal({7.25f}, ModePayement::Cash);
  Type("7.25");
  ASSERT_TRUE(confirm->Click());
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 107.25f);
  // One good gives 1 - 1 = 0 steps, so the progress stays at its starting 10.
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::LevelPickedValue), 10);
}

TEST_F(PaymentTest, WrongOrEmptyAmountsAreRefusedAndTheTerminalStaysOpen) {
  NPC* customer = ServeToTerminal({2.5f, 4});
  struct Case {
    const char* typed;
    const char* message;
  };
  // The total is 2.5 + 4 = 6.5. The entries are nothing at all, a little under, one over, an extra
  // leading digit, the point left out, and a point without digits.
  const Case cases[] = {{"", KeshCharacter::EmptyAmountMessage},  {"6.4", KeshCharacter::WrongAmountMessage},
                        {"7.5", KeshCharacter::WrongAmountMessage}, {"16.5", KeshCharacter::WrongAmountMessage},
                        {"65", KeshCharacter::WrongAmountMessage},  {".", KeshCharacter::WrongAmountMessage}};
  for (const Case& k : cases) {
    // A refused entry stays in the field, so without clearing, "7.5" would be typed behind "6.4"
    // and read "6.47.5".
    ASSERT_TRUE(clear->Click());
    Type(k.typed);
    // The count is taken before the attempt and compared after 20 frames, or 0.4 s, so a missing
    // banner and a doubled one both fail.
    const size_t before = w.banners.size();
    confirm->Invoke();  // hidden while nothing is typed; its action still refuses
    w.Frames(20);
    ASSERT_EQ(w.banners.size(), before + 1) << "\"" << k.typed << "\"";
    EXPECT_EQ(w.banners.back(), k.message) << "\"" << k.typed << "\"";
    EXPECT_EQ(amount->GetText(), k.typed) << "the entry stays";
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(customer->FinishShopping);
    EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 100);
    EXPECT_EQ(c.counter->TotalClients, 1);
  }
  // After six refusals the same customer can still pay, so a refusal must leave the sale
  // untouched.
  ASSERT_TRUE(clear->Click());
  Type("6.5");
  ASSERT_TRUE(confirm->Click());
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 106.5f);
  EXPECT_TRUE(customer->FinishShopping);
}

// Totals a float cannot hold exactly: the receipt shows them to the cent,
// and the amount typed as the receipt shows it (or without its trailing
// zeros) pays them, booked to the cent; an amount finer than a cent or a
// cent off is refused.
TEST_F(PaymentTest, TotalsThatAreNotExactInBinaryArePaidByTypingTheReceiptsTotal) {
  struct Case {
    std::vector<float> prices;
    const char* receipt;
    std::vector<const char*> refused;
    const char* typed;
    int64_t cents;
  };
  // For example, 2.675f is stored as about 2.67499995, so the receipt reads 2.67, 267 cents are
  // booked and 2.68 is refused. Three times 4.8f comes to slightly more than 14.4, yet 14.400001
  // must not pay. The six goods at 1.15 fill the counter's six slots exactly.
  const Case cases[] = {
      {{4.8f, 4.8f, 4.8f}, "14.40$", {"14.400001", "14.39", "14.41", "14.404"}, "14.40", 1440},
      {{4.8f, 4.8f, 4.8f}, "14.40$", {}, "14.4", 1440},
      {{0.1f, 0.1f, 0.1f}, "0.30$", {"0.30000001"}, "0.3", 30},
      {{1.15f, 1.15f, 1.15f, 1.15f, 1.15f, 1.15f}, "6.90$", {"6.8999996"}, "6.90", 690},
      {{2.675f}, "2.67$", {"2.68"}, "2.67", 267},
      {{0.7f, 0.1f}, "0.80$", {}, ".8", 80},
      {{19.99f, 0.01f}, "20.00$", {"20.001"}, "20", 2000},
  };
  // The player enters once and stays for all the cases, so each customer also shows that the
  // previous sale left the counter usable.
  player->EnterCounter();
  // A running sum over the cases, as the books are never reset: 1440, 2880, 2910, 3600 and so on
  // up to 5947 cents. The balance is instead compared with its value just before each sale.
  int64_t booked = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    NPC* customer = Arrive(k.prices, ModePayement::MasterCard);
    // True once each good hangs under one of the counter's slots. Until then a good still has
    // another parent, such as the basket it arrived in, and must not be scanned.
    const auto onCounter = [&] {
      for (const auto& good : customer->Items) {
        engine::Transform* at = good->GetTransform()->Parent();
        if (std::none_of(c.counter->Slots.begin(), c.counter->Slots.end(), [&](const auto& s) { return s.Get() == at; }))
          return false;
      }
      return true;
    };
    ASSERT_TRUE(w.RunUntil(onCounter, 8));
    for (const auto& good : customer->Items) {
      player->ScanItem(good);
      w.Frames(1);
    }
    // The size is checked along with the flag, so the total is read only when each good of this
    // case has been counted in.
    ASSERT_TRUE(w.RunUntil([&] { return w.flags->IsCheckingMethode && c.counter->CashItems.size() == k.prices.size(); }, 4));
    EXPECT_EQ(c.total->text, k.receipt);
    player->TakePayment();
    const int64_t before = Balance::Cents(w.store);
    for (const char* wrong : k.refused) {
      ASSERT_TRUE(clear->Click());
      Type(wrong);
      ASSERT_TRUE(confirm->Click());
      EXPECT_FALSE(customer->FinishShopping) << wrong << " paid";
    }
    ASSERT_TRUE(clear->Click());
    Type(k.typed);
    ASSERT_TRUE(confirm->Click());
    EXPECT_TRUE(customer->FinishShopping);
    // Whole cents are compared exactly, where a float balance would need a tolerance.
    EXPECT_EQ(Balance::Cents(w.store), before + k.cents);
    booked += k.cents;
    EXPECT_EQ(Books::Read(w.store).centsIn, booked);
    // The next customer may come only when the camera is home and the payment check is over;
    // otherwise the wait above could pass on this sale's flag.
    ASSERT_TRUE(w.RunUntil([&] { return !w.flags->IsMoveCameraForPay && !w.flags->IsCheckingMethode; }, 3));
  }
}

TEST_F(PaymentTest, TheCameraMovesBlockLookingAndTheWayOutUntilPaid) {
  // Taken before the payment starts, since the move to the terminal changes the camera's local
  // position.
  const Vector3 homePosition = camera->LocalPosition();
  NPC* customer = ServeToTerminal({3});
  (void)customer;
  const engine::Quaternion home = engine::Quaternion::Euler(player->RotationCamera);
  EXPECT_LT(Vector3::Distance(player->PositionCamera, homePosition), 1e-5f);
  EXPECT_TRUE(w.flags->IsMoveCameraForPay);
  // Dragging to look and pushing the stick change nothing during the move.
  engine::Input::SetAxis("RotationX", 1);
  engine::Input::SetAxis("RotationY", 1);
  // 110 frames are 2.2 s, long enough for the camera to reach the anchor. The look axes are held
  // throughout, so any look let through would show as an offset from it.
  w.Frames(110);
  EXPECT_LT(Vector3::Distance(camera->Position(), cameraAnchor->GetTransform()->Position()), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(camera->Rotation(), cameraAnchor->GetTransform()->Rotation()), 0.01f);
  EXPECT_FALSE(linker->LeaveCash->Click()) << "no way out before the payment";

  // On the way back the camera keeps to the turn from the terminal view
  // home: a look on top of it would leave that path.
  const engine::Quaternion from = camera->LocalRotation();
  Type("3");
  ASSERT_TRUE(confirm->Click());
  // The return eases in and settles well before its two seconds.
  w.Frames(15);
  ASSERT_TRUE(w.flags->IsMoveCameraForPay);
  const engine::Quaternion midway = camera->LocalRotation();
  // The two legs by way of `midway` minus the direct turn. On the shortest path this is zero, as
  // with 20 + 60 - 80 degrees; a camera turned aside makes the legs longer. The 1 degree check
  // below rules out a camera that has not started, which would also give zero.
  const float detour = engine::Quaternion::Angle(from, midway) + engine::Quaternion::Angle(midway, home) -
                       engine::Quaternion::Angle(from, home);
  EXPECT_GT(engine::Quaternion::Angle(from, midway), 1.0f) << "on its way";
  EXPECT_LT(detour, 0.05f);
  // Released before the camera arrives, because looking works again from then on and would turn it
  // away from `home` before the comparison.
  engine::Input::SetAxis("RotationX", 0);
  engine::Input::SetAxis("RotationY", 0);
  ASSERT_TRUE(w.RunUntil([&] { return !w.flags->IsMoveCameraForPay; }, 3));
  EXPECT_FALSE(w.flags->IsCheckingMethode);
  EXPECT_LT(Vector3::Distance(camera->LocalPosition(), homePosition), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(camera->LocalRotation(), home), 0.01f);
  // Once back, looking works again.
  engine::Input::SetAxis("RotationX", 1);
  w.Frames(2);
  EXPECT_GT(engine::Quaternion::Angle(camera->LocalRotation(), home), 1.0f);
  engine::Input::SetAxis("RotationX", 0);
  EXPECT_TRUE(linker->LeaveCash->Click());
}

}  // namespace
