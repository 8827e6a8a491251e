#pragma once

#include "engine/core/Component.h"

// The shop's shared status flags. The player adds the one instance to its own
// object when it wakes; everyone else finds it by type.
class BooleanManager : public engine::Component {
  ENGINE_COMPONENT(BooleanManager)
 public:
  bool IsLocked = false;
  bool IsEraser = false;
  bool IsHoldingBox = false;
  bool IsClosed = true;
  bool IsHoldingBigBox = false;
  bool IsMovingObject = false;
  bool IsStoreStart = false;
  bool IsCharacterBlocked = false;
  bool IsBusyWithItems = false;
  bool IsCheckingMethode = false;
  bool IsMoveCameraForPay = false;
};
