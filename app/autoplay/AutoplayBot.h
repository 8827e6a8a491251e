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

namespace autoplay {

// The shop's state once a simulated second.
struct DaySample {
  float time = 0;
  float balance = 0;
  int32_t level = 0;
  int32_t served = 0;
  int32_t hookErrors = 0;
  bool storeOpen = false;
  int32_t onShelves = 0;
  int32_t placedObjects = 0;
  int32_t unrecordedObjects = 0;  // placed boxes and furniture without a saved record
};

struct DayReport {
  int32_t orders = 0;
  float orderSpent = 0;
  int32_t goodsOrdered = 0;
  int32_t goodsShelved = 0;
  int32_t goodsSold = 0;   // scanned and paid for
  int32_t goodsTaken = 0;  // taken from the shelves by customers
  float sales = 0;
  float startBalance = 0;
  float balance = 0;
  int32_t level = 0;
  int32_t served = 0;
  std::vector<std::string> why;     // what went wrong or could not be done, in order
  std::vector<std::string> steps;   // what the bot did, in order
  std::vector<DaySample> samples;
  std::string Text() const;
};

// Raised inside the bot's steps when the day's simulated time is used up.
struct DayOver : std::exception {};

class AutoplayBot {
 public:
  static constexpr float FrameTime = 1.0f / 60.0f;

  // `onSecond` is called once a simulated second with the newest sample.
  AutoplayBot(engine::Engine& engine, float seconds, std::function<void(const DaySample&)> onSecond = {});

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
  bool WalkTo(float x, float z, float tolerance = 0.15f);
  void Stop();
  static engine::Vector3 Middle(const engine::GameObject* object);

  // The day's steps.
  bool FirstLaunch();
  bool OpenComputer();
  bool CloseComputer();
  bool OrderStart();
  bool PlaceShelf();
  bool StockLevel(KeshBox* box, TriggerShelf& level, const std::string& price);
  bool OpenDoor();
  void Tend(float seconds);
  struct OrderLine {
    std::string item;
    int32_t units = 0;
  };
  bool Order(const std::vector<OrderLine>& lines, const std::string& what);
  KeshShelf* Unit();
  static bool InShop(const engine::Vector3& p);
  static engine::Vector3 StandBy(const engine::Vector3& at);
  float MarketPrice(const std::string& item);
  void LeaveCounter();
  void Restock(KeshShelf& shelf);
  KeshBox* FullestBoxOf(const std::string& item);
  void ClearEmptyBoxes();
  bool TrashHeldBox();
  void PutDownHeldBox();
  void Step(const std::string& what);
  bool AimAndPress(const std::function<engine::Vector3()>& target, engine::Button* button, const char* what);
  void Pay(CashRegister& counter);

  KeshBox* BoxOf(const std::string& item);
  float Balance() const;

  engine::Engine& engine_;
  float seconds_;
  std::function<void(const DaySample&)> onSecond_;
  float time_ = 0;
  float nextSample_ = 0;
  DayReport report_;
  int32_t shelvedAtStart_ = 0;  // goods a restored shop had on its shelves
  std::vector<std::string> stepTexts_;
  std::vector<int32_t> stepCounts_;
  engine::GameObject* shelfUnit_ = nullptr;  // only looked at while the scene runs
};

}  // namespace autoplay
