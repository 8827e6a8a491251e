#pragma once

// Plays the shop the way a person does: the movement stick and the look
// drag area (the joystick axes), clicks on buttons that are shown, and typing
// into shown input fields. It reads the scene only to know where things are;
// walks follow the navigation mesh.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/DayReport.h"
#include "app/autoplay/ShopAudit.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Transform;
}  // namespace engine
class KeshCharacter;
class KeshController;
class KeshBox;
class TriggerShelf;
class CashRegister;
class KeshShelf;
struct ShopItem;

namespace autoplay {

// Raised inside the bot's steps when the day's simulated time is used up.
struct DayOver : std::exception {};

class AutoplayBot {
 public:
  static constexpr float FrameTime = 1.0f / 60.0f;

  // `onSecond` is called once a simulated second with the newest sample.
  AutoplayBot(engine::Engine& engine, float seconds, std::function<void(const DaySample&)> onSecond = {});

  // Ends the day early, after the first sample for which `done` holds.
  void StopWhen(std::function<bool(const DaySample&)> done) { stopWhen_ = std::move(done); }

  // The day's first spare box goes down where customers stand to take a
  // unit's goods, as a careless player leaves it, instead of by the east wall.
  void LeaveABoxBeforeAUnit() { boxBeforeAUnit_ = true; }

  // Plays until the day's time is used up; returns the report.
  DayReport Play();

 private:
  void Frames(int count);
  void Run(float seconds);
  void Sample();
  void Fail(const std::string& why);

  KeshController& Controller();
  KeshCharacter& Character();
  engine::Transform& Camera();
  engine::Vector3 Feet();

  bool Press(engine::Button* button, const char* what);
  static bool Shown(const engine::Button* button);
  static engine::Button* ButtonBelow(engine::GameObject* root, const std::string& name);
  engine::GameObject* Named(const std::string& name);

  void Look(float yawDegrees, float pitchDegrees);
  void AimAt(const engine::Vector3& point);
  void FaceLevel(const engine::Vector3& d);
  void LookAway();
  bool WalkStraight(float x, float z, float tolerance);
  bool FollowPath(float x, float z, float tolerance);
  bool WalkTo(float x, float z, float tolerance = 0.15f);
  bool WalkToOnce(float x, float z, float tolerance);
  void Stop();
  static engine::Vector3 Middle(const engine::GameObject* object);

  // The day's steps.
  bool ReachShop();
  bool FirstLaunch();
  bool OpenComputer();
  bool CloseComputer();
  struct OrderLine {
    std::string item;
    int32_t units = 0;
  };
  bool Order(const std::vector<OrderLine>& lines, const std::string& what);
  bool OrderUnit(size_t plan);
  bool PlaceShelf(size_t plan);
  bool StockLevels(KeshBox* box, std::vector<engine::Ref<TriggerShelf>> levels, size_t plan);
  struct Shortage {
    std::string item;
    int32_t missing = 0;
    std::vector<engine::Ref<TriggerShelf>> levels;
  };
  std::vector<Shortage> Shortages(size_t plan);
  void OrderShortfall();
  void Restock(size_t plan);
  bool BuyOffer(const std::string& offer, int32_t minLevel);
  void BuyOffers();
  void HireCashier();
  bool OpenDoor();
  void Tend(float seconds);
  bool ShelvesRunLow();
  KeshShelf* UnitAt(size_t plan);
  static bool InShop(const engine::Vector3& p);
  // A box of `item` lying in the shop: stock the bot can take up. One that
  // left the shop (fell off the world) is not.
  static bool IsStock(const KeshBox& box, const std::string& item);
  static engine::Vector3 StandBy(const engine::Vector3& at);
  const ShopItem* CatalogEntry(const std::string& item);
  float MarketPrice(const std::string& item);
  void LeaveCounter();
  KeshBox* FullestBoxOf(const std::string& item);
  void ClearEmptyBoxes();
  bool TrashHeldBox();
  void PutDownHeldBox();
  bool PutDownBeforeAUnit();
  void Step(const std::string& what);
  bool AimAndPress(const std::function<engine::Vector3()>& target, engine::Button* button, const char* what);
  void Pay(CashRegister& counter);

  KeshBox* BoxOf(const std::string& item);
  float Balance() const;
  int32_t Level() const;

  engine::Engine& engine_;
  float seconds_;
  std::function<void(const DaySample&)> onSecond_;
  std::function<bool(const DaySample&)> stopWhen_;
  bool stopped_ = false;
  float time_ = 0;
  float shopSince_ = -1;  // when the bot reached the shop; the books are kept from then on
  float nextSample_ = 0;
  DayReport report_;
  ShopAudit audit_;
  bool booksOpen_ = false;
  bool boxBeforeAUnit_ = false;
  int32_t drops_ = 0;  // money or goods moved that the report has not caught up with
  struct Spending;
  std::vector<std::string> stepTexts_;
  std::vector<int32_t> stepCounts_;
};

}  // namespace autoplay
