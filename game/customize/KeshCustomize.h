#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ComputerController;

// One offer of the computer's customize page: an expansion (one or two),
// the colour tint, or a plain offer that only records its purchase. It
// has a buy button and an apply button; its purchase is stored under its
// own object's name.
class KeshCustomize : public engine::Component {
  ENGINE_COMPONENT(KeshCustomize)
 public:
  // Hidden while the colour panel is open.
  engine::Ref<::ComputerController> ComputerController;
  int32_t LevelTarget = 1;
  // 0 or less: free, applied without buying.
  int32_t Price = 0;
  engine::Ref<engine::GameObject> BtnShop;
  engine::Ref<engine::GameObject> BtnDone;
  engine::Ref<engine::GameObject> CustomizePage;
  engine::Ref<engine::GameObject> PlayerContainer;
  bool IsColorize = false;
  bool ExpandOne = false;
  bool ExpandTwo = false;

  static constexpr const char* NotEnoughMoneyMessage = "没有足够的金币";
  static constexpr const char* DoneMark = "done";

  // The buy button: pays and records the purchase, or reports the lack of money.
  void TakeActionShop();
  // The apply button.
  void TakeAction();

  // Where the purchase is recorded: the offer object's own name.
  std::string BoughtKey() const;
  // The level gate found the store level too low when the offer was set up.
  bool IsLocked() const { return locked_; }

 protected:
  void Start() override;

 private:
  bool locked_ = false;
};
