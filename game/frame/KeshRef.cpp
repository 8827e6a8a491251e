/*
 * Gives the storage keys their text. Saved data is filed under these exact strings, so changing
 * one leaves values saved under the old text unread.
 */
#include "game/frame/KeshRef.h"

const std::string KeshRef::NameStore = "storeName";
const std::string KeshRef::ValueResolution = "resolution";
const std::string KeshRef::ValueLookX = "LookXValue";
const std::string KeshRef::ValueLookY = "LookYValue";
const std::string KeshRef::ValueCashier = "CashierLook";
const std::string KeshRef::StoreLevel = "LevelStore";
const std::string KeshRef::CashValue = "CashValue";
const std::string KeshRef::ColorMode = "_Color";
const std::string KeshRef::ExpandBoxOne = "_BoxOne";
const std::string KeshRef::ExpandBoxTwo = "_BoxTwo";
// KeshController keeps all its world records in one string under this key.
const std::string KeshRef::ContainerGamePlay = "GamePlayContainers";
const std::string KeshRef::LevelPickedValue = "LevelPicker";
const std::string KeshRef::CashCents = "CashCents";
const std::string KeshRef::ShopBooks = "ShopBooks";
