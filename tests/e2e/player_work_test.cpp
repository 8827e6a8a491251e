// The player's work in the real shop through the stick, the look area and
// the action buttons: what the aim offers for each kind of target, filling
// shelf levels from a carried box, placing a big box and moving furniture,
// the eraser, and the dumpster lids at the trash area. Stock arrives by the
// game manager's own delivery, as an order on the computer makes it.

#include <gtest/gtest.h>

#include "e2e/PlayerShopTest.h"
#include "engine/animation/Animator.h"
#include "engine/core/NumberText.h"
#include "game/checkout/ItemInfo.h"
#include "game/frame/StringsManager.h"
#include "game/stock/Dumpset.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using engine::Vector3;

using PlayerWorkTest = PlayerShopTest;

TEST_F(PlayerWorkTest, EachKindOfTargetOffersItsButton) {
  ASSERT_FALSE(HasFatalFailure());
  // The plant is looked up as a live piece right after the delivery, while the shelf unit and the
  // chips are looked up as boxes.
  Deliver({{"木货架", 1}, {"薯片", 3}, {"绿植", 1}});
  KeshReference* plant = LivePiece(*shop_, "PlantPot");
  ASSERT_NE(plant, nullptr);

  bot_->AimAt({0, 20, -3.6f});
  // Offers names what is shown as one string, and the whole string is compared, so an extra button
  // fails the test as surely as a missing one.
  EXPECT_EQ(Offers(), "") << "nothing under the aim";

  bot_->WalkPath({{0, -1.5f}, {3.8f, -1.5f}});
  bot_->GoAndAim(3.8f, -2.2f, PlayerBot::Middle(Box("薯片")->GetGameObject()));
  EXPECT_EQ(Offers(), "PickUp DataPrompt") << "a small box";
  // The prompt's first child holds the caption, which must be the item's name.
  EXPECT_EQ(Links().DataPrompt->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::Text>()->text, "薯片");

  bot_->AimAt(PlayerBot::Middle(Box("木货架")->GetGameObject()));
  EXPECT_EQ(Offers(), "Unpack") << "a big box";

  const Vector3 p = plant->GetTransform()->Position();
  bot_->WalkPath({{3.8f, -1.5f}, {p.x, p.z - 1.5f}});
  bot_->AimAt(PlayerBot::Middle(plant->GetGameObject()));
  EXPECT_EQ(Offers(), "Move") << "a piece of furniture";

  bot_->WalkPath({{0, -1.5f}, {0, -4.6f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("DoorMain")));
  EXPECT_EQ(Offers(), "Interact") << "a door";

  bot_->WalkPath({{-2.0f, 0}, {-4.6f, 3.5f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
  EXPECT_EQ(Offers(), "Interact") << "the computer";
  bot_->Press(Links().BtnInteract, "BtnInteract");
  EXPECT_TRUE(bot_->Panels().PanelComputer->ActiveSelf());
  // The computer is switched off again so that the last check is made with its panel put away.
  bot_->Press(Links().TurnOff, "TurnOff");

  bot_->AimAt({-4.6f, -20, 3.6f});
  EXPECT_EQ(Offers(), "") << "the floor offers nothing to empty hands";
}

TEST_F(PlayerWorkTest, FillingALevelMovesWhatFitsAndRefusesWhatDoesNot) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}, {"薯片", 2}});
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr);
  // Two levels of the same unit are used: the lower one is stocked and priced, the upper one has
  // to stay empty.
  TriggerShelf& low = *unit->Shelfs[1];
  TriggerShelf& high = *unit->Shelfs[2];

  // Two units onto an empty level, then the first price at the market price.
  PickUp(Box("薯片"));
  bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
  Fill(low);
  ASSERT_EQ(Goods(low), 2);
  ASSERT_TRUE(bot_->Panels().PanelPrices->ActiveSelf()) << "a fresh level asks for its price";
  TypePrice(*shop_, "2.5");
  EXPECT_EQ(PlayerMessages(), std::vector<std::string>{"价格设置完成"});
  EXPECT_EQ(low.Prices[0]->text, "2.5");
  KeshBox* emptied = Box("薯片");
  ASSERT_NE(emptied, nullptr);
  // The box outlives its goods: it can still be found by its item name with nothing left inside.
  EXPECT_EQ(Goods(*emptied), 0);

  // The empty box stays in the hands: filling another level with it moves nothing.
  std::vector<std::string> told = Fill(high);
  // Two messages arrive for one press: the box is empty, and the level still has to be filled
  // before it can get a price.
  EXPECT_EQ(told, (std::vector<std::string>{"空箱子", "摆满货架以确定价格"}));
  EXPECT_EQ(Goods(high), 0);

  // Set it down and fetch a box of six: four fit beside the two.
  bot_->AimAt({FrontX - 1.0f, Floor, FrontZ - 1.0f});
  bot_->Press(Links().DropBtn, "DropBtn");
  shop_->Run(1.5f);
  // The hands must be free before the next box can be picked up.
  ASSERT_FALSE(bot_->Flags().IsHoldingBox);
  Deliver({{"薯片", 6}, {"可乐", 2}});
  KeshBox* six = nullptr;
  // Two boxes of chips exist by now, the emptied one and the new one, so the name is not enough
  // and the count of six decides.
  for (KeshBox* box : shop_->Live<KeshBox>())
    if (box->ItemName == "薯片" && Goods(*box) == 6) six = box;
  ASSERT_NE(six, nullptr);
  PickUp(six);
  bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
  told = Fill(low);
  // The level has room for six: 2 + 4 = 6, and 6 - 4 = 2 units stay in the box.
  EXPECT_EQ(Goods(low), 6);
  EXPECT_EQ(Goods(*six), 2);
  EXPECT_EQ(six->CountItems, 2) << "the box's record counts what is left";
  EXPECT_FALSE(bot_->Panels().PanelPrices->ActiveSelf()) << "a priced level asks for no price";
  EXPECT_EQ(told, std::vector<std::string>{"放置物品完成"});
  // The four added units must carry the level's price as well, although no price was typed for
  // them.
  for (const auto& slot : low.SlotsMenu)
    EXPECT_EQ(slot->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem, 2.5f);

  // A good a customer took (here: carried off to a basket that stays) keeps
  // its slot until it is paid for; then the next fill uses the slot.
  engine::GameObject* basket = engine::GameObject::Create("Basket");
  engine::Transform* good = low.SlotsMenu[2]->GetTransform()->GetChild(0);
  // Changing the parent empties the slot as far as its children go, but TakeItem is what records
  // that a customer has the good.
  good->SetParent(basket->GetTransform(), true);
  const engine::Ref<ItemInfo> taken(good->GetGameObject()->GetComponent<ItemInfo>());
  low.TakeItem(low.SlotsMenu[2].Get(), taken.Get());
  ASSERT_EQ(Goods(low), 5);
  // Five goods stand on the level, yet the fill is refused: a slot counts as free only when it has
  // no good and no customer's claim on it.
  told = Fill(low);
  EXPECT_EQ(told, std::vector<std::string>{"货架已满"}) << "the slot is the customer's until the sale";
  EXPECT_EQ(Goods(*six), 2);
  // The sale reports one good settled and frees its slot, so the next fill moves one unit: the
  // level goes from 5 to 6 and the box from 2 to 1.
  EXPECT_EQ(TriggerShelf::Sold({taken}), 1);
  Fill(low);
  EXPECT_EQ(Goods(low), 6);
  EXPECT_EQ(Goods(*six), 1);

  // The full level takes no more.
  told = Fill(low);
  EXPECT_EQ(told, std::vector<std::string>{"货架已满"});
  EXPECT_EQ(Goods(*six), 1);

  // Another item does not go onto a level of chips.
  bot_->AimAt({FrontX - 1.0f, Floor, FrontZ - 1.0f});
  bot_->Press(Links().DropBtn, "DropBtn");
  shop_->Run(1.5f);
  // The cola goes to the level while it is full of chips; the message shows that the mismatch is
  // reported, not the lack of room.
  PickUp(Box("可乐"));
  bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
  told = Fill(low);
  EXPECT_EQ(told, std::vector<std::string>{"需要相同的项目"});
  EXPECT_EQ(low.TypeShelf, "薯片");
  // A refused fill leaves both sides as they were: the level keeps its item type and the box its
  // two units.
  EXPECT_EQ(Goods(*Box("可乐")), 2);
}

TEST_F(PlayerWorkTest, ABigBoxIsTakenTurnedAndPlacedOnlyWhereItMayStand) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}});
  KeshBox* box = Box("木货架");
  ASSERT_NE(box, nullptr);
  const Vector3 at = box->GetTransform()->Position();
  // The player stands 1.8 units from the box and looks at its middle, which is near enough for the
  // offer to appear.
  bot_->GoAndAim(at.x, at.z + 1.8f, PlayerBot::Middle(box->GetGameObject()));
  ASSERT_EQ(Offers(), "Unpack");
  bot_->Press(Links().UnpackItem, "UnpackItem");
  EXPECT_TRUE(bot_->Flags().IsHoldingBigBox);
  EXPECT_TRUE(bot_->Panels().PanelGhost->ActiveSelf());

  bot_->WalkPath({{FrontX, FrontZ}});
  bot_->AimAt({ShelfX, Floor, ShelfZ});
  // The ghost and its buttons follow the aim as frames pass, so they are read only after two of
  // them.
  shop_->Frames(2);
  EXPECT_EQ(Offers(), "Place RotateLeft RotateRight");
  engine::Transform* ghost = box->GhostOBJ->GetTransform();
  // The ghost's heading is kept as a value, since the ghost itself is turned by the presses below.
  const engine::Quaternion heading = ghost->Rotation();

  // Four turns one way bring it back to where it started.
  for (int i = 0; i < 4; ++i) {
    bot_->Press(Links().RotateLeft, "RotateLeft");
    shop_->Frames(1);
    if (i == 0) {
      EXPECT_FALSE(ghost->Rotation() == heading) << "one turn turns it";
    }
  }
  // The stored angle adds up and is not wrapped: four presses of 90 give 360, not 0, although the
  // ghost faces the way it did at first.
  EXPECT_EQ(box->RotationAxis.y, 360.0f);
  EXPECT_TRUE(ghost->Rotation() == heading);

  // Up against the closed expansion wall it may not stand.
  bot_->WalkPath({{ShelfX, 4.2f}});
  bot_->AimAt({ShelfX, Floor, 5.75f});
  shop_->Frames(2);
  ASSERT_TRUE(Shown(Links().PlaceBtn));
  // Being shown and being usable are separate: the button is visible here, but its click reports
  // false and the box stays in the hands.
  EXPECT_FALSE(Links().PlaceBtn->Click()) << "the place button refuses a spot by a wall";
  EXPECT_TRUE(bot_->Flags().IsHoldingBigBox);

  // Looking up at nothing keeps the turn buttons.
  bot_->AimAt({ShelfX, 30, 4.2f});
  EXPECT_TRUE(Shown(Links().RotateLeft));
  EXPECT_TRUE(Shown(Links().RotateRight));
  EXPECT_FALSE(Links().PlaceBtn->interactable);

  bot_->WalkPath({{FrontX, FrontZ}});
  bot_->AimAt({ShelfX, Floor, ShelfZ});
  shop_->Frames(2);
  bot_->Press(Links().PlaceBtn, "PlaceBtn");
  shop_->Run(0.5f);
  EXPECT_FALSE(bot_->Flags().IsHoldingBigBox);
  EXPECT_EQ(Offers(), "") << "placing puts the buttons away";
  EXPECT_FALSE(bot_->Panels().PanelGhost->ActiveSelf());
  // Placing swaps the box for a piece of furniture, so the unit is looked up anew among the live
  // pieces, and the box must no longer be found.
  KeshShelf* unit = LivePiece<KeshShelf>(*shop_, "ShelfWood");
  ASSERT_NE(unit, nullptr);
  const Vector3 placed = unit->GetTransform()->Position();
  EXPECT_NEAR(placed.x, ShelfX, 0.1f);
  EXPECT_NEAR(placed.z, ShelfZ, 0.1f);
  EXPECT_EQ(Box("木货架"), nullptr) << "the box is gone";
}

TEST_F(PlayerWorkTest, FurnitureIsMovedTurnedAndPutDownOnlyWhereItMayStand) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"绿植", 1}});
  KeshReference* plant = LivePiece(*shop_, "PlantPot");
  ASSERT_NE(plant, nullptr);
  const Vector3 p = plant->GetTransform()->Position();
  bot_->WalkPath({{p.x, p.z - 1.5f}});
  bot_->AimAt(PlayerBot::Middle(plant->GetGameObject()));
  ASSERT_EQ(Offers(), "Move");
  bot_->Press(Links().MoveBtn, "MoveBtn");
  EXPECT_TRUE(bot_->Flags().IsMovingObject);
  EXPECT_EQ(Offers(), "Place RotateLeft RotateRight");

  bot_->WalkPath({{0, -1.0f}});
  bot_->AimAt({0, Floor, 0.5f});
  shop_->Frames(2);
  ASSERT_TRUE(plant->MovingGhost);
  EXPECT_FALSE(plant->GetGameObject()->ActiveSelf()) << "the piece hides while its ghost is out";
  engine::Transform* ghost = plant->MovingGhost.Get();
  EXPECT_NEAR(ghost->Position().x, 0, 0.05f);
  EXPECT_NEAR(ghost->Position().z, 0.5f, 0.05f);
  const engine::Quaternion heading = ghost->Rotation();
  // The piece may start at any angle, so the turns are measured from it. RotateRight takes 90 off
  // each time, the opposite of RotateLeft on the box above.
  const float startY = plant->RotationTo.y;
  for (int i = 0; i < 4; ++i) {
    bot_->Press(Links().RotateRight, "RotateRight");
    shop_->Frames(1);
  }
  EXPECT_EQ(plant->RotationTo.y, startY - 360);
  EXPECT_TRUE(ghost->Rotation() == heading);

  // In the doorway it may not stand.
  bot_->AimAt({0, Floor, -5.9f});
  shop_->Frames(2);
  // A refused spot does not end the move: the piece stays in hand and can be tried elsewhere.
  EXPECT_FALSE(Links().PlaceBtn->Click());
  EXPECT_TRUE(bot_->Flags().IsMovingObject);

  bot_->AimAt({-1.0f, Floor, 0.8f});
  shop_->Frames(2);
  bot_->Press(Links().PlaceBtn, "PlaceBtn");
  shop_->Frames(2);
  EXPECT_FALSE(bot_->Flags().IsMovingObject);
  EXPECT_TRUE(plant->GetGameObject()->ActiveSelf());
  // Putting the piece down undoes all three signs of a move: the flag is cleared, the piece is
  // active again and its ghost is gone.
  EXPECT_FALSE(plant->MovingGhost);
  EXPECT_NEAR(plant->GetTransform()->Position().x, -1.0f, 0.05f);
  EXPECT_NEAR(plant->GetTransform()->Position().z, 0.8f, 0.05f);
  EXPECT_EQ(Offers(), "Move") << "the piece stands under the aim again, free to move";
}

TEST_F(PlayerWorkTest, TheEraserHidesTheOffersAndCannotBeTakenWithABoxInHand) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}, {"薯片", 3}, {"绿植", 1}});
  KeshCharacter& player = bot_->Character();

  bot_->Press(Links().ActiveEraser, "ActiveEraser");
  // The eraser's state lives in three places that must agree: the object in the hand, the flag,
  // and a stored choice kept as the text "true" or "false".
  EXPECT_TRUE(player.Eraser->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(bot_->Flags().IsEraser);
  EXPECT_EQ(player.STINGCONTROLLER->ModeActiveErased, "true");

  bot_->WalkPath({{0, -1.5f}, {3.8f, -1.5f}});
  bot_->GoAndAim(3.8f, -2.2f, PlayerBot::Middle(Box("薯片")->GetGameObject()));
  // This target and the two after it each offer a button to a player without the eraser, so the
  // empty result is the eraser's doing.
  EXPECT_EQ(Offers(), "") << "no pick-up with the eraser out";
  bot_->AimAt(PlayerBot::Middle(Box("木货架")->GetGameObject()));
  EXPECT_EQ(Offers(), "") << "no unpacking with the eraser out";
  KeshReference* plant = LivePiece(*shop_, "PlantPot");
  const Vector3 p = plant->GetTransform()->Position();
  bot_->WalkPath({{3.8f, -1.5f}, {p.x, p.z - 1.5f}});
  bot_->AimAt(PlayerBot::Middle(plant->GetGameObject()));
  EXPECT_EQ(Offers(), "") << "no moving with the eraser out";

  bot_->Press(Links().EmptyHand, "EmptyHand");
  shop_->Frames(2);
  EXPECT_FALSE(player.Eraser->GetGameObject()->ActiveSelf());
  EXPECT_EQ(player.STINGCONTROLLER->ModeActiveErased, "false");
  // The aim has not moved since the plant was checked, so putting the eraser away is enough to
  // bring the offer back.
  EXPECT_EQ(Offers(), "Move");

  // With a box in the hands the eraser stays away, remembered choice included.
  bot_->WalkPath({{3.8f, -1.5f}});
  PickUp(Box("薯片"));
  bot_->Press(Links().ActiveEraser, "ActiveEraser");
  EXPECT_FALSE(player.Eraser->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(bot_->Flags().IsEraser);
  // The stored choice is checked as well as the object and the flag, so a press made with full
  // hands cannot bring the eraser out later.
  EXPECT_EQ(player.STINGCONTROLLER->ModeActiveErased, "false");
}

TEST_F(PlayerWorkTest, TheTrashAreaOpensTheLidsAndLeavingItClosesThem) {
  ASSERT_FALSE(HasFatalFailure());
  Dumpset* dumpster = engine::FindObjectOfType<Dumpset>();
  ASSERT_NE(dumpster, nullptr);
  auto lidsIn = [&](const char* state) {
    // True only when all lids are in the state, so a false result means that at least one lid is
    // not.
    for (const auto& lid : dumpster->BodyCap)
      if (!lid->GetComponent<engine::Animator>()->IsInState(state)) return false;
    return true;
  };
  // Out through the door with empty hands.
  bot_->WalkPath({{0, -4.6f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("DoorMain")));
  bot_->Press(Links().BtnInteract, "BtnInteract");
  shop_->Run(1.0f);
  // The walk stops at x = 3.0, outside the trash area, so that the lids can be checked before the
  // player steps in at 4.6.
  bot_->WalkPath({{-0.5f, -5.0f}, {-0.5f, -7.2f}, {3.0f, -7.3f}});
  EXPECT_FALSE(lidsIn("OpenLid"));
  bot_->WalkTo(4.6f, -7.3f);
  // The lids need a few frames to change state after the player has arrived.
  shop_->Frames(3);
  EXPECT_TRUE(lidsIn("OpenLid")) << "standing in the trash area opens the lids";
  bot_->WalkTo(1.5f, -7.3f);
  shop_->Frames(3);
  EXPECT_TRUE(lidsIn("CloseLid01")) << "walking away closes them";
}

// From the trash area the dumpster's near rim stands in the way of the
// bottom: a box let go over the rim lands outside, one let go above the
// inside of the far wall falls in and is taken away.
TEST_F(PlayerWorkTest, ABoxDroppedIntoTheDumpsterFromTheTrashAreaIsTakenAway) {
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkPath({{0, -4.6f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("DoorMain")));
  bot_->Press(Links().BtnInteract, "BtnInteract");
  shop_->Run(1.0f);
  // One attempt: where along the front the player stands, the point aimed at, and whether the box
  // must be gone afterwards.
  struct Throw {
    float x;
    Vector3 aim;
    bool takenAway;
  };
  // The first aim is low and meets the near rim; the others go 0.45 higher and slightly deeper, at
  // three places along the dumpster.
  const Throw throws[] = {{5.0f, {5.0f, 0.6f, -9.0f}, false},
                          {4.8f, {4.8f, 1.05f, -9.09f}, true},
                          {5.0f, {5.0f, 1.05f, -9.09f}, true},
                          {5.2f, {5.2f, 1.05f, -9.09f}, true}};
  for (const Throw& t : throws) {
    SCOPED_TRACE("aimed at (" + std::to_string(t.aim.x) + ", " + std::to_string(t.aim.y) + ", " + std::to_string(t.aim.z) + ")");
    Deliver({{"薯片", 1}});
    PickUp(Box("薯片"));
    ASSERT_FALSE(HasFatalFailure());
    // The reference turns empty when its box is destroyed, which is how the check below learns
    // that the box was taken away.
    engine::Ref<KeshBox> held(bot_->Character().BoxHolding.Get());
    bot_->WalkPath({{0, -4.0f}, {0, -7.3f}, {3.0f, -7.3f}, {t.x, -7.4f}});
    shop_->Run(1.0f);
    bot_->AimAt(t.aim);
    shop_->Frames(2);
    bot_->Press(Links().DropBtn, "DropBtn");
    shop_->Run(2.0f);
    EXPECT_EQ(!held, t.takenAway);
    // A box left outside is removed here, so that the next round finds its own new box by the same
    // name.
    if (held) engine::Destroy(held->GetGameObject());
    // Each round begins at the delivery inside, so the player goes back in through the door that
    // was opened before the loop.
    bot_->WalkPath({{3.0f, -7.3f}, {0, -7.3f}, {0, -4.0f}});
  }
}

TEST_F(PlayerWorkTest, PressingFillAgainWhileTheGoodsStillGlideMovesNothingTwice) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}, {"薯片", 5}});
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr);
  TriggerShelf& level = *unit->Shelfs[1];
  KeshBox* box = Box("薯片");
  bot_->WalkPath({{3.8f, -1.5f}});
  PickUp(box);
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
  bot_->AimAt(LevelMiddle(level));
  bot_->Press(Links().FillShelfBtn, "FillShelfBtn");
  // The button comes back at once while the first units are on their way.
  for (int i = 0; i < 3; ++i) {
    shop_->Frames(4);
    // The button may be away at this moment, so it is pressed again only when it is shown.
    if (Shown(Links().FillShelfBtn)) bot_->Press(Links().FillShelfBtn, "FillShelfBtn again");
  }
  shop_->Run(2.5f);
  // The two counts must add up to the five delivered; a unit moved twice or lost on the way would
  // break the sum.
  EXPECT_EQ(Goods(level), 5);
  EXPECT_EQ(Goods(*box), 0);
  EXPECT_EQ(box->CountItems, 0) << "each unit is counted out of the box once";
  EXPECT_EQ(level.TotalItems, 0) << "not yet priced, not yet counted";
  TypePrice(*shop_, "2.5");
  shop_->Frames(2);
  // The price brings the goods into the counts: the level's total goes from 0 to 5, and the shop's
  // total with it.
  EXPECT_EQ(level.TotalItems, 5);
  EXPECT_EQ(shop_->Controller().TotalItems, 5);
}

TEST_F(PlayerWorkTest, TheUnpackOfferTakesTheBoxItWasShownFor) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}, {"冰箱", 1}});
  KeshBox* shelfBox = Box("木货架");
  KeshBox* fridgeBox = Box("冰箱");
  ASSERT_NE(shelfBox, nullptr);
  ASSERT_NE(fridgeBox, nullptr);
  // Both boxes can be aimed at from this one spot, so the view can pass from one to the other
  // without a step between.
  bot_->WalkTo(3.1f, -1.3f);
  bot_->AimAt(PlayerBot::Middle(shelfBox->GetGameObject()));
  ASSERT_EQ(Offers(), "Unpack");
  // On to the neighbouring box: the offer stays shown, and bound.
  bot_->AimAt(PlayerBot::Middle(fridgeBox->GetGameObject()));
  ASSERT_EQ(Offers(), "Unpack");
  bot_->Press(Links().UnpackItem, "UnpackItem");
  shop_->Frames(2);
  // The button was bound when it first appeared for the shelf's box, so that box is taken although
  // the aim is on the fridge's.
  EXPECT_EQ(bot_->Character().BoxHolding.Get(), shelfBox);
  EXPECT_TRUE(shelfBox->GhostOBJ) << "the shelf's ghost follows the aim";
  EXPECT_FALSE(fridgeBox->GhostOBJ);
  EXPECT_FALSE(fridgeBox->BoxInUse);
}

TEST_F(PlayerWorkTest, WhileServingAtTheCounterOnlyTheCountersThingsAreOffered) {
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkTo(0, -4.4f);
  engine::GameObject* door = shop_->Named("DoorMain");
  bot_->AimAt(PlayerBot::Middle(door));
  ASSERT_EQ(Offers(), "Interact");
  // An offer can stay up while the aim passes from one target to another, so the aim rests on the
  // floor before the door is tried again.
  bot_->AimAt({0, Floor, -3.0f});

  // Goods have been laid out on the counter and the player is locked there.
  bot_->Flags().IsLocked = true;
  // The flags are set by hand in place of a real customer, which leaves the door as the only thing
  // under test.
  bot_->Flags().IsBusyWithItems = true;
  bot_->AimAt(PlayerBot::Middle(door));
  EXPECT_EQ(Offers(), "") << "a door offers nothing at the counter";
  // Only the lock is lifted and the other flag stays set, so it is the lock that kept the door's
  // offer away.
  bot_->Flags().IsLocked = false;
  shop_->Frames(1);
  EXPECT_EQ(Offers(), "Interact");
}

}  // namespace
