// Every action that moves goods or money, played in the real shop and the
// game killed before each store write the action makes (and once more when
// it is over): after every kill the saved shop holds what it held before the
// action or what it holds after it, never something in between, and the
// restarted shop shows just that.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/shop/Doors.h"
#include "e2e/PlayerShopTest.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/ItemInfo.h"
#include "game/checkout/SideCashier.h"
#include "game/customers/NPC.h"
#include "game/frame/KeshRef.h"
#include "game/stock/ComputerController.h"
#include "support/SavedShop.h"

namespace {

using namespace e2e;
using engine::GameObject;
using testing_support::Explain;
using testing_support::ReadSavedShop;
using testing_support::SavedShop;
using testing_support::Unexplained;
namespace fs = std::filesystem;

// Passes everything on to the store it wraps and kills the process just
// before the write (or end of a batch) it is armed for: the file then holds
// exactly what came before.
class KillingStore final : public engine::KeyValueStore {
 public:
  // The wrapped store is held by reference and must outlive this one. In the play it belongs to
  // the shop session, which is built before the killer.
  explicit KillingStore(engine::KeyValueStore& inner) : inner_(inner) {}
  // 0 counts only.
  void Arm(long killAt) {
    // Counting starts afresh, so writes made while the player was only getting to the starting
    // point do not shift the numbers of the action's own writes.
    writes_ = 0;
    killAt_ = killAt;
  }
  long Writes() const { return writes_; }

  // The three setters count before they pass the value on. A kill at a write therefore leaves that
  // write undone and every earlier one handed to the wrapped store.
  void SetString(std::string_view key, std::string_view value) override {
    Moment();
    inner_.SetString(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    Moment();
    inner_.SetFloat(key, value);
  }
  void SetInt(std::string_view key, int32_t value) override {
    Moment();
    inner_.SetInt(key, value);
  }
  std::optional<std::string> FindString(std::string_view key) const override { return inner_.FindString(key); }
  std::optional<float> FindFloat(std::string_view key) const override { return inner_.FindFloat(key); }
  std::optional<int32_t> FindInt(std::string_view key) const override { return inner_.FindInt(key); }
  // Opening a batch is not a moment of its own. The writes inside the batch are counted one by
  // one, and so is its end, so a kill can fall in the middle of a batch as well as just before it
  // is closed.
  void BeginBatch() override { inner_.BeginBatch(); }
  void EndBatch() override {
    Moment();
    inner_.EndBatch();
  }
  void AbandonBatch() override { inner_.AbandonBatch(); }
  std::string UnsavedReason() const override { return inner_.UnsavedReason(); }
  bool SaveUnsaved() override { return inner_.SaveUnsaved(); }

 private:
  void Moment() {
    // With Arm(3) two writes pass and the third raises the signal before it reaches the wrapped
    // store. The count is raised before it is compared, so it starts at 1 and an armed 0 never
    // matches. SIGKILL cannot be caught: no destructor or exit handler gets to tidy up or save.
    if (++writes_ == killAt_) ::raise(SIGKILL);
  }
  engine::KeyValueStore& inner_;
  long writes_ = 0;
  long killAt_ = 0;
};

// Action's functions take the fixture, and the fixture is parameterised by Action, so one of the
// two has to be declared ahead.
class StoppedActionTest;

// One row of the table is one test. `prepare` runs in the test's own process; `approach` and `act`
// run in a forked child, so whatever they change in memory is gone before the next run and only
// the files remain.
struct Action {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores only.
  const char* name;
  // Once, in the started shop: what there is before the action.
  std::function<void(StoppedActionTest&)> prepare;
  // In every run after the restart: the player gets to where the action starts.
  std::function<void(StoppedActionTest&)> approach;
  // The action, to its end.
  std::function<void(StoppedActionTest&)> act;
  // What the action, played to its end, has done to the saved shop.
  std::function<void(const SavedShop& before, const SavedShop& after)> check;
};

// Without this GoogleTest would print a failing parameter as the raw bytes of the struct.
void PrintTo(const Action& action, std::ostream* out) { *out << action.name; }

class StoppedActionTest : public PlayerShopTest, public ::testing::WithParamInterface<Action> {
 public:
  // The actions are plain lambdas and not members of the fixture, so what they use of it has to be
  // public here.
  ShopSession& Shop() { return *shop_; }
  PlayerBot& Bot() { return *bot_; }
  using PlayerShopTest::Box;
  using PlayerShopTest::Deliver;
  using PlayerShopTest::Fill;
  using PlayerShopTest::Links;
  using PlayerShopTest::PickUp;
  using PlayerShopTest::SetUpShelf;
  using PlayerShopTest::Stock;

  // ---- the steps the actions share -------------------------------------------------
  void Press(const engine::Ref<engine::Button>& button, const char* what) { bot_->Press(button, what); }

  // A wooden shelf unit standing in the shop with six bags of chips on its top level, priced 2.5.
  void StockedShelf() {
    Deliver({{"木货架", 1}, {"薯片", 6}});
    KeshShelf* unit = SetUpShelf(Box("木货架"));
    ASSERT_NE(unit, nullptr);
    Stock(Box("薯片"), *unit->Shelfs[2], "2.5");
  }
  KeshShelf& Unit() {
    KeshShelf* unit = LivePiece<KeshShelf>(*shop_, "ShelfWood");
    // The function returns a reference and ASSERT only works in functions returning void, so a
    // missing unit is reported by an exception.
    if (!unit) throw std::runtime_error("no shelf unit stands in the shop");
    return *unit;
  }
  KeshBox* BoxOf(const std::string& item, int32_t goods) {
    for (KeshBox* box : shop_->Live<KeshBox>())
      if (box->ItemName == item && Goods(*box) == goods) return box;
    return nullptr;
  }

  // Opens the shop, or closes it again: the door changes its name as it turns.
  void OpenDoor() {
    bot_->WalkTo(0, -4.4f);
    // A failed ASSERT leaves only the function it stands in. Callers have to ask for the failure
    // themselves, or they would play on from the wrong place.
    if (HasFatalFailure()) return;
    // Kept as a reference to the object, because CloseDoor could no longer find the turned door by
    // this name. CloseDoor therefore needs an OpenDoor before it in the same session.
    door_ = shop_->Named(content::ShopDoors::LeftName);
    bot_->AimAt(PlayerBot::Middle(door_.Get()));
    Press(Links().BtnInteract, "the interact button at the door");
    shop_->Run(1.0f);
  }
  void CloseDoor() {
    bot_->AimAt(PlayerBot::Middle(door_.Get()));
    Press(Links().BtnInteract, "the interact button at the door");
  }

  ComputerController& Computer() { return *shop_->Controller().ComputerController; }
  void OpenComputer() {
    bot_->WalkPath({{-2.0f, 0}, {-4.6f, 3.5f}});
    if (HasFatalFailure()) return;
    bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
    Press(Links().BtnInteract, "the interact button at the computer");
    shop_->Frames(1);
  }
  // Without `below` the button is looked for under the whole computer. Catalog entries each have a
  // "+" and a "Basket" of their own, so those clicks have to name the entry. The frame afterwards
  // lets the click take effect before the next one.
  void Click(const std::string& name, GameObject* below = nullptr) {
    bot_->Press(PlayerBot::ButtonBelow(below ? below : Computer().GetGameObject(), name), name.c_str());
    shop_->Frames(1);
  }
  GameObject* CatalogEntry(const std::string& name) {
    for (const auto& page : Computer().COMP) {
      engine::Transform* content = page->ContentContainer->GetTransform();
      // The first child of the page's container is passed over; the entries compared by their
      // shown name start at index 1.
      for (int i = 1; i < content->ChildCount(); ++i) {
        GameObject* entry = content->GetChild(i)->GetGameObject();
        if (entry->GetTransform()->Find("ItemName")->GetGameObject()->GetComponent<engine::Text>()->text == name)
          return entry;
      }
    }
    return nullptr;
  }
  void ShowPage(const std::string& caption) {
    for (const auto& page : Computer().COMP)
      if (page->GetGameObject()->GetComponentInChildren<engine::Text>()->text == caption)
        bot_->Press(page->GetGameObject()->GetComponent<engine::Button>(), caption.c_str());
    shop_->Frames(1);
  }

  // Runs the shop until `done`; a failure after `seconds`.
  void RunUntil(const std::function<bool()>& done, float seconds, const char* what) {
    // `done` is asked before each frame, so a condition that already holds costs no frame. Time is
    // counted in shop frames, not by the clock: 240 seconds are 240 / FrameTime frames, however
    // fast they are computed.
    for (float t = 0; t < seconds && !done(); t += FrameTime) shop_->Frames(1);
    // Asks once more, so `done` must bear being called again after it was true, and a condition
    // met by the very last frame still counts.
    ASSERT_TRUE(done()) << what;
  }

  // A customer in the middle of taking goods from the shelf unit.
  NPC* Shopper() {
    for (NPC* npc : shop_->Live<NPC>())
      if (npc->IsHoldWaiting && !npc->LastStep && !npc->Items.empty()) return npc;
    return nullptr;
  }

  CashRegister& Counter() { return *engine::FindObjectOfType<CashRegister>(); }
  std::vector<ItemInfo*> OnCounter() {
    std::vector<ItemInfo*> goods;
    // A slot may be empty or unset. Only its first child is looked at, and only if it carries an
    // ItemInfo.
    for (const auto& slot : Counter().Slots)
      if (slot && slot->ChildCount() > 0)
        if (auto* info = slot->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()) goods.push_back(info);
    return goods;
  }

  // The first customer to reach the counter: scanned, paid by the total typed on the terminal.
  void ServeOneAtTheCounter() {
    NPC* client = nullptr;
    RunUntil(
        [&] {
          for (const auto& c : Counter().Clients)
            if (c)
              if (NPC* npc = c->GetComponent<NPC>(); npc && npc->IsArrivedCashier) client = npc;
          return client != nullptr;
        },
        240, "nobody reached the counter");
    if (HasFatalFailure()) return;
    // The customer is held by a reference for the payment step below, many frames later, while
    // `client` is only a plain pointer set by the search.
    const engine::Ref<NPC> served(client);
    // The number of goods to expect on the counter. Scanning may only begin once all of them lie
    // there, or the loop below could find the counter empty between two goods and stop early.
    const size_t taken = client->Items.size();
    const engine::Vector3 stand = Counter().FlyOut->Position();
    bot_->WalkTo(-2.4f, -2.6f);
    bot_->WalkTo(stand.x, stand.z, 0.15f);
    RunUntil([&] { return bot_->Flags().IsBusyWithItems && OnCounter().size() == taken; }, 10, "no goods laid out");
    // Each round scans the good that is now in front. The limit of ten rounds ends the loop even
    // if a good never leaves the counter; the wait for the payment then reports the failure.
    for (int guard = 0; !OnCounter().empty() && guard < 10; ++guard) {
      ItemInfo* good = OnCounter().front();
      bot_->AimAt(PlayerBot::Middle(good->GetGameObject()));
      Press(Links().BtnInteract, "the scan button");
      const engine::Ref<ItemInfo> flying(good);
      // A scanned good counts as on its way once it is destroyed or has left its slot. Without
      // this wait OnCounter could return the same good again and it would be scanned twice.
      RunUntil([&] { return !flying || !flying->GetTransform()->Parent(); }, 3, "the good did not fly");
      shop_->Run(0.1f);
    }
    RunUntil([&] { return bot_->Flags().IsCheckingMethode; }, 3, "no card or cash held out");
    if (HasFatalFailure()) return;
    const std::string receipt = Counter().PriceTotal->text;
    // The last character of the shown total is the currency sign, for which the terminal has no
    // key to press. A receipt of "7.50$" gives "7.50", typed below as Key_7, Key_., Key_5 and
    // Key_0.
    const std::string total = receipt.substr(0, receipt.size() - 1);
    // Cash and card are different objects in the customer's hand, so the one to aim at follows
    // from the way this customer pays.
    GameObject* held = served->Mode == ModePayement::Cash ? served->CashHandy.Get() : served->Bankcard.Get();
    bot_->AimAt(PlayerBot::Middle(held));
    Press(Links().BtnInteract, "the take-payment button");
    shop_->Run(2.2f);
    GameObject* terminal = Counter().BankInput.Get();
    // Anything already entered is cleared first, so that the confirmed amount is exactly the
    // total.
    bot_->Press(PlayerBot::ButtonBelow(terminal, "Key_Clear"), "the clear key");
    for (char ch : total) bot_->Press(PlayerBot::ButtonBelow(terminal, std::string("Key_") + ch), "a keypad key");
    shop_->Frames(1);
    bot_->Press(PlayerBot::ButtonBelow(bot_->Panels().carPrice2.Get(), "Conferm"), "the confirm button");
    shop_->Run(0.5f);
  }

  // ---- the runs --------------------------------------------------------------------
  // When a run is killed: just before the action's nth store write (or end
  // of a batch of writes), or after its nth frame. Neither: the action plays
  // to its end, the shop is closed and the counts are left in the folder.
  struct Moment {
    // At most one of the two is set. Zero means that this kind of kill is off, so a default Moment
    // plays the action to its end.
    long write = 0;
    long frame = 0;
  };

  // Plays the action on a copy of the prepared shop in a child process.
  void PlayInChild(const fs::path& folder, Moment kill) {
    // Every run gets its own copy of the prepared shop, so the damage of one kill never carries
    // over to the next. The copy is only sound while no session has the prepared folder open.
    fs::copy(dir_.Path(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const bool killed = kill.write > 0 || kill.frame > 0;
    // Text still buffered here would be copied into the child by fork and could be printed twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The parent's failures came along; only new ones are the play's.
      const int failures = Failures();
      const auto failed = [&] { return Failures() > failures; };
      shop_ = std::make_unique<ShopSession>(folder / "shop.db");
      bot_ = std::make_unique<PlayerBot>(*shop_);
      // The session is opened on its own store first; the killer is then put in front of it for as
      // long as the scope lives. The scope is still in force when the session is closed below.
      KillingStore killer(shop_->Store());
      engine::Prefs::Scope useKiller(killer);
      shop_->Run(1.7f);
      // `before` was read ahead of this step. The approach may therefore change nothing that
      // SavedShop compares: a kill at the action's first write would otherwise match neither
      // `before` nor `after`.
      GetParam().approach(*this);
      if (failed()) ::_exit(2);
      // Armed only now, and the frame counter starts right after, so both numbers count from the
      // start of the action itself.
      killer.Arm(kill.write);
      long frames = 0;
      shop_->afterFrame = [&] {
        if (++frames == kill.frame) ::raise(SIGKILL);
      };
      GetParam().act(*this);
      if (failed()) ::_exit(2);
      // Reached when the armed write is one past the last: the action is over, but the session has
      // not been closed. This is the kill that shows whether a finished action is already saved
      // without an orderly exit.
      if (killed) ::raise(SIGKILL);
      shop_->afterFrame = nullptr;
      // The counts are taken before the session closes, so whatever closing writes is not among
      // the moments to kill at.
      std::ofstream(folder / "moments") << killer.Writes() << " " << frames;
      // The bot was built on the session and goes first. The session has to be destroyed by hand
      // because _exit runs no destructors, and the parent reads the store next.
      bot_.reset();
      shop_.reset();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (killed) {
      // A killed run must end by a signal. A normal exit means that a step failed before the
      // moment came, and such a run says nothing about the saved shop.
      ASSERT_TRUE(WIFSIGNALED(status)) << "the play ended by itself, status " << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the play failed, status " << status;
    }
  }

  static int Failures() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    // Counts fatal and non-fatal failures alike, so callers compare two counts to see whether
    // something new went wrong.
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
  }

  // Starts the shop again on what a kill left: what it shows is what it
  // saves. In a child as well, so every run starts from the same process.
  // (A box killed in mid-air falls on, into the dumpster if that is where it was let go.)
  void Restart(const fs::path& folder, const SavedShop& saved) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int failures = Failures();
      int64_t goods = 0;
      {
        // The inner block closes the session before the store is read again, so the comparison
        // sees what the restarted shop finally saved.
        ShopSession restarted(folder / "shop.db");
        restarted.Run(1.7f);
        for (TriggerShelf* level : restarted.Live<TriggerShelf>()) goods += Goods(*level);
        for (KeshBox* box : restarted.Live<KeshBox>()) goods += Goods(*box);
        EXPECT_EQ(restarted.Engine().HookErrors(), 0);
      }
      const SavedShop again = ReadSavedShop(folder / "shop.db");
      // Compared with the second reading and not with `saved`, because a box that falls into the
      // dumpster after the restart rightly takes its goods along.
      EXPECT_EQ(goods, again.Goods()) << "the restarted shop shows other goods than it saved";
      EXPECT_EQ(Explain(saved, again), Unexplained{}) << "the restart moved goods or money off the books";
      ::_exit(Failures() > failures ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restart went wrong, status " << status;
  }

 private:
  engine::Ref<GameObject> door_;
};

TEST_P(StoppedActionTest, KilledAnywhereTheShopIsAsBeforeOrAsAfter) {
  ASSERT_FALSE(HasFatalFailure()) << "the shop did not start";
  GetParam().prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  // The store is closed before it is read, copied and before any fork: an open SQLite connection
  // must not be carried into a child process.
  bot_.reset();
  shop_.reset();
  const SavedShop before = ReadSavedShop(dir_ / "shop.db");

  testing_support::TempDir played;
  // This uninterrupted play has to come first. It yields `after`, the state a kill may also leave,
  // and the counts from which the kills are laid out.
  ASSERT_NO_FATAL_FAILURE(PlayInChild(played.Path(), {}));
  const SavedShop after = ReadSavedShop(played / "shop.db");
  GetParam().check(before, after);
  EXPECT_EQ(Explain(before, after), Unexplained{}) << "the books do not account for the action";
  long writes = 0, frames = 0;
  std::ifstream(played / "moments") >> writes >> frames;

  // Before every write, after the last, and at moments spread over the frames.
  std::vector<Moment> kills;
  // With 12 writes this gives 13 kills: one before each write and one after the last.
  for (long n = 1; n <= writes + 1; ++n) kills.push_back({n, 0});
  // Seven more kills at eighths of the play: 80 frames give 10, 20 and so on up to 70. In a very
  // short play the division can yield 0, which would mean no kill at all, so it is raised to 1.
  // Several kills may then fall on the same frame.
  for (long k = 1; k < 8; ++k) kills.push_back({0, std::max(1L, frames * k / 8)});
  for (const Moment& kill : kills) {
    SCOPED_TRACE(kill.write > 0 ? "killed before write " + std::to_string(kill.write) + " of " + std::to_string(writes)
                                : "killed after frame " + std::to_string(kill.frame) + " of " + std::to_string(frames));
    testing_support::TempDir run;
    ASSERT_NO_FATAL_FAILURE(PlayInChild(run.Path(), kill));
    const SavedShop saved = ReadSavedShop(run / "shop.db");
    // The counts from the first play only fit if each run repeats it step by step, which is why
    // actions with customers seed the random numbers in their approach.
    EXPECT_TRUE(saved == before || saved == after) << "saved: " << saved << "\nbefore: " << before
                                                   << "\nafter:  " << after;
    // Checked besides the comparison above, so that a difference is also named by what the books
    // leave unexplained.
    EXPECT_EQ(Explain(before, saved), Unexplained{});
    Restart(run.Path(), saved);
  }
}

// ---- the actions -------------------------------------------------------------------

void SameGoodsAndMoney(const SavedShop& before, const SavedShop& after) {
  // Boxes and shelves are compared separately, so goods that merely changed places would show.
  // Shelf prices are left out, which lets SetPrice use this check too.
  EXPECT_EQ(after.goodsInBoxes, before.goodsInBoxes);
  EXPECT_EQ(after.goodsOnShelves, before.goodsOnShelves);
  EXPECT_EQ(after.pieces, before.pieces);
  EXPECT_EQ(after.cents, before.cents);
}

// Goods went from the shelves for money.
void Sold(const SavedShop& before, const SavedShop& after) {
  // How much is sold depends on the customer, so only the direction is checked here. Whether money
  // and goods fit together is left to Explain in the test.
  EXPECT_LT(after.goodsOnShelves, before.goodsOnShelves);
  EXPECT_EQ(after.goodsInBoxes, before.goodsInBoxes);
  EXPECT_GT(after.cents, before.cents);
}

const Action Actions[] = {
    {"Order",
     [](StoppedActionTest&) {},
     [](StoppedActionTest& t) {
       t.OpenComputer();
       t.Click("Shop");
       t.ShowPage("饮料");
       // Three presses of "+" make three cans, the 3 added to the goods in boxes below. The shelf
       // goes into the basket without a press.
       for (int i = 0; i < 3; ++i) t.Click("+", t.CatalogEntry("可乐"));
       t.Click("Basket", t.CatalogEntry("可乐"));
       t.ShowPage("家具");
       t.Click("Basket", t.CatalogEntry("木货架"));
       t.Click("+", t.CatalogEntry("绿植"));
       t.Click("Basket", t.CatalogEntry("绿植"));
       t.Click("OpenBasket");
     },
     [](StoppedActionTest& t) {
       t.Click("OrderBtn");
       t.Shop().Run(1.0f);
     },
     [](const SavedShop& before, const SavedShop& after) {
       EXPECT_EQ(after.goodsInBoxes, before.goodsInBoxes + 3);
       EXPECT_EQ(after.pieces, before.pieces + 2);
       // The three basket lines cost 600, 15000 and 3500 cents, 19100 together. Cents are whole
       // numbers, so they can be compared exactly.
       EXPECT_EQ(after.cents, before.cents - 600 - 15000 - 3500);
     }},

    {"PlaceBigBox",
     [](StoppedActionTest& t) { t.Deliver({{"木货架", 1}}); },
     [](StoppedActionTest& t) {
       KeshBox* box = t.Box("木货架");
       ASSERT_NE(box, nullptr);
       const Vector3 at = box->GetTransform()->Position();
       t.Bot().GoAndAim(at.x, at.z + 1.8f, PlayerBot::Middle(box->GetGameObject()));
       t.Press(t.Links().UnpackItem, "UnpackItem");
       t.Bot().WalkPath({{FrontX, FrontZ}});
       t.Bot().AimAt({ShelfX, Floor, ShelfZ});
       t.Shop().Frames(3);
     },
     [](StoppedActionTest& t) {
       t.Press(t.Links().PlaceBtn, "PlaceBtn");
       t.Shop().Run(1.0f);
       // A press that placed nothing would leave the shop as it was and pass SameGoodsAndMoney, so
       // the action itself has to show that the unit stands.
       ASSERT_NE(LivePiece<KeshShelf>(t.Shop(), "ShelfWood"), nullptr);
     },
     SameGoodsAndMoney},

    {"MoveFurniture",
     [](StoppedActionTest& t) { t.StockedShelf(); },
     [](StoppedActionTest& t) {
       // The levels cover the unit's front: it is taken by its side.
       t.Bot().WalkPath({{FrontX, FrontZ}, {4.2f, 2.5f}});
       t.Bot().AimAt(PlayerBot::Middle(t.Unit().GetGameObject()));
       t.Press(t.Links().MoveBtn, "MoveBtn");
       t.Bot().WalkPath({{0, -1.0f}});
       t.Bot().AimAt({-1.0f, Floor, 1.5f});
       t.Shop().Frames(3);
     },
     [](StoppedActionTest& t) {
       t.Press(t.Links().PlaceBtn, "PlaceBtn");
       t.Shop().Run(1.0f);
       // The saved facts compared here do not show the move, so the new position is checked in the
       // running shop.
       EXPECT_NEAR(t.Unit().GetTransform()->Position().x, -1.0f, 0.05f);
     },
     SameGoodsAndMoney},

    {"Fill",
     [](StoppedActionTest& t) {
       t.Deliver({{"木货架", 1}, {"薯片", 9}});
       ASSERT_NE(t.SetUpShelf(t.Box("木货架")), nullptr);
     },
     [](StoppedActionTest& t) {
       t.Bot().WalkPath({{3.8f, -1.5f}});
       t.PickUp(t.Box("薯片"));
       t.Bot().WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
     },
     [](StoppedActionTest& t) {
       // The goods glide in, then the first-price dialog waits as long as the player does.
       t.Fill(*t.Unit().Shelfs[1]);
       t.Shop().Run(3.0f);
       ASSERT_TRUE(t.Bot().Panels().PanelPrices->ActiveSelf());
       TypePrice(t.Shop(), "2.5");
       t.Shop().Run(0.5f);
     },
     [](const SavedShop& before, const SavedShop& after) {
       EXPECT_LT(after.goodsInBoxes, before.goodsInBoxes);
       // What left the box must be on the shelf. The number that fits on the level is left open;
       // the sum of both has to stay the same.
       EXPECT_EQ(after.Goods(), before.Goods());
       EXPECT_EQ(after.shelfPrices, std::set<std::string>{"2.5"});
     }},

    {"SetPrice",
     [](StoppedActionTest& t) { t.StockedShelf(); },
     [](StoppedActionTest& t) {
       t.Bot().WalkPath({{FrontX, FrontZ}});
       t.Bot().AimAt(t.Bot().Character().GetTransform()->Position());  // settle the view first
       t.Bot().AimAt(t.Unit().Shelfs[2]->GetTransform()->Find("PriceBG")->Position());
       // The price dialog is opened in the approach, so the action is only the typing and
       // confirming of the new price.
       t.Press(t.Links().ChangePriceBtn, "ChangePriceBtn");
       t.Shop().Frames(1);
     },
     [](StoppedActionTest& t) {
       TypePrice(t.Shop(), "3");
       t.Shop().Run(0.5f);
     },
     [](const SavedShop& before, const SavedShop& after) {
       SameGoodsAndMoney(before, after);
       EXPECT_EQ(before.shelfPrices, std::set<std::string>{"2.5"});
       EXPECT_EQ(after.shelfPrices, std::set<std::string>{"3"});
     }},

    {"CounterSale",
     [](StoppedActionTest& t) { t.StockedShelf(); },
     [](StoppedActionTest& t) {
       // Seeded in every run after the restart, so the same customers come and the nth write is
       // the same write each time.
       engine::Random::Seed(20260101);
       t.OpenDoor();
     },
     [](StoppedActionTest& t) { t.ServeOneAtTheCounter(); },
     Sold},

    {"CashierSale",
     [](StoppedActionTest& t) {
       t.Shop().Store().SetFloat(KeshRef::StoreLevel, 3);
       // Level and money are written straight to the store during `prepare`. They are part of
       // `before` and do not count as income in Sold.
       t.Shop().Store().SetFloat(KeshRef::CashValue, 2000);
       t.Deliver({{"收银员", 1}});
       t.StockedShelf();
     },
     [](StoppedActionTest& t) {
       engine::Random::Seed(7);
       t.OpenDoor();
     },
     [](StoppedActionTest& t) {
       const float start = t.Shop().Store().GetFloat(KeshRef::CashValue);
       // No player takes part in this sale; growing cash is the sign that it happened. The half
       // second after it leaves room for whatever the sale still does.
       t.RunUntil([&] { return t.Shop().Store().GetFloat(KeshRef::CashValue) > start; }, 400,
                  "the hired cashier sold nothing");
       t.Shop().Run(0.5f);
     },
     Sold},

    {"BuyOffer",
     [](StoppedActionTest&) {},
     [](StoppedActionTest& t) {
       t.OpenComputer();
       t.Click("Customization");
     },
     [](StoppedActionTest& t) {
       GameObject* offer = t.Computer().PanelCustomize->GetTransform()->Find("Offers/OfferColor")->GetGameObject();
       t.Click("BtnShop", offer);
       t.Shop().Run(0.5f);
     },
     [](const SavedShop& before, const SavedShop& after) {
       // The price of 20000 cents and the mark of the offer belong together: a kill may leave
       // neither or both, never the money gone without the mark.
       EXPECT_EQ(after.cents, before.cents - 20000);
       EXPECT_EQ(after.marks.count("OfferColor"), 1u);
       EXPECT_EQ(before.marks.count("OfferColor"), 0u);
     }},

    {"DiscardBox",
     [](StoppedActionTest& t) { t.Deliver({{"薯片", 3}}); },
     [](StoppedActionTest& t) {
       // The dumpster is outside, so the door has to be open before the player carries the box
       // out.
       t.OpenDoor();
       t.PickUp(t.Box("薯片"));
       t.Bot().WalkPath({{0, -4.0f}, {0, -7.3f}, {3.0f, -7.3f}, {4.8f, -7.4f}});
       t.Shop().Run(1.0f);
       t.Bot().AimAt({4.8f, 1.05f, -9.09f});
       t.Shop().Frames(2);
     },
     [](StoppedActionTest& t) {
       t.Press(t.Links().DropBtn, "DropBtn");
       t.RunUntil([&] { return t.Box("薯片") == nullptr; }, 5, "the box was not taken away");
       t.Shop().Run(0.5f);
     },
     [](const SavedShop& before, const SavedShop& after) {
       // The three bags go with the box and nothing is paid for them.
       EXPECT_EQ(after.goodsInBoxes, before.goodsInBoxes - 3);
       EXPECT_EQ(after.cents, before.cents);
     }},

    {"ShopClosedWhileACustomerShops",
     [](StoppedActionTest& t) { t.StockedShelf(); },
     [](StoppedActionTest& t) {
       engine::Random::Seed(20260101);
       t.OpenDoor();
       // The customer already holds goods when the action starts. They are unpaid, so the saved
       // shop must still count them as on the shelves, at every kill as well as at the end.
       t.RunUntil([&] { return t.Shopper() != nullptr; }, 240, "nobody started shopping");
     },
     [](StoppedActionTest& t) {
       const engine::Ref<NPC> shopper(t.Shopper());
       t.CloseDoor();
       t.Shop().Run(60);
       // The reference turns false once the customer is gone. After 60 seconds it has to be there
       // still, with its goods; otherwise unpaid goods would have left the shop.
       EXPECT_TRUE(shopper && !shopper->Items.empty()) << "a customer left with goods it had not paid for";
     },
     SameGoodsAndMoney},
};

INSTANTIATE_TEST_SUITE_P(Actions, StoppedActionTest, ::testing::ValuesIn(Actions),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
