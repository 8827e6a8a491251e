#pragma once

// The player's work in the real shop, done through the game's own
// operations: ordering a catalog entry, placing furniture from its big box,
// filling a shelf level from a small box and pricing it on the keypad.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ShopSession.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshReference.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/ManagerSpawning.h"
#include "game/stock/TriggerShelf.h"

namespace e2e {

// The catalog entry the computer shows under this name.
inline const ShopItem& Entry(ShopSession& shop, const std::string& name) {
  const ComputerController* computer = shop.Controller().ComputerController.Get();
  if (computer)
    for (const auto& page : computer->COMP)
      for (const ShopItem& item : page->Items)
        if (item.NameItem == name) return item;
  throw std::runtime_error("no catalog entry named " + name);
}

inline ManagerSpawning Line(const ShopItem& item, int32_t units) {
  ManagerSpawning line;
  line.ModelKesh = item.OBJ;
  line.ItemsToSpawn = units;
  line.NameItem = item.NameItem;
  line.PriceValue = item.PriceItem;
  line.IsBigBox = item.IsBigBox;
  line.ShouldPlaceInside = item.ShouldPlaceInside;
  line.IconItem = item.ImageIcon;
  return line;
}

// Orders the lines on the shop computer: into its basket, five lines at a
// time, and paid with its order button's operation.
inline void Order(ShopSession& shop, const std::vector<ManagerSpawning>& lines) {
  ComputerController* computer = shop.Controller().ComputerController.Get();
  ASSERT_NE(computer, nullptr);
  for (size_t first = 0; first < lines.size(); first += ComputerController::MaxLines) {
    const size_t end = std::min(lines.size(), first + ComputerController::MaxLines);
    for (size_t i = first; i < end; ++i) computer->AddItemToBasket(lines[i]);
    ASSERT_EQ(computer->ModesData.size(), end - first);
    ASSERT_GE(KeshBackend::GetValueFromFloat(KeshRef::CashValue), computer->TotalPricePaid) << "not enough money";
    computer->OrderBasket();
    ASSERT_TRUE(computer->ModesData.empty()) << "the order was not taken";
  }
}

inline KeshBox* LiveBox(ShopSession& shop, const std::string& item) {
  for (KeshBox* box : shop.Live<KeshBox>())
    if (box->ItemName == item) return box;
  return nullptr;
}

template <class T = KeshReference>
T* LivePiece(ShopSession& shop, const std::string& templateName) {
  for (T* piece : shop.Live<T>())
    if (piece->GetGameObject()->name == templateName) return piece;
  return nullptr;
}

// Holds the big box's ghost over `point` for a few frames, then places it.
inline void PlaceBigBox(ShopSession& shop, KeshBox& box, const engine::Vector3& point) {
  box.BoxInUse = true;
  for (int i = 0; i < 4; ++i) {
    box.StartHoldBoxBig(point, true);
    shop.Frames(1);
  }
  ASSERT_TRUE(box.IsTranscripted) << "the ghost found its spot blocked";
  box.SpawnBigObject();
  shop.Frames(1);
}

// The goods of a small box, one per occupied slot, and the level's free slots.
inline void FillLevel(ShopSession& shop, KeshBox& box, TriggerShelf& level) {
  std::vector<engine::Ref<engine::GameObject>> items, slots;
  for (const auto& slot : box.Slots)
    if (slot && slot->GetTransform()->ChildCount() > 0) items.emplace_back(slot->GetTransform()->GetChild(0)->GetGameObject());
  for (const auto& slot : level.SlotsMenu)
    if (slot && slot->GetTransform()->ChildCount() == 0) slots.emplace_back(slot);
  shop.Controller().SetSmoothTransform(items, slots, &box, &level);
}

// Types `price` on the price panel's keypad and confirms it.
inline void TypePrice(ShopSession& shop, const std::string& price) {
  KeshUI& ui = *shop.Controller().UIController;
  engine::GameObject* panel = ui.PanelPrices.Get();
  ASSERT_TRUE(panel->ActiveSelf()) << "the price dialog is not open";
  auto key = [&](const std::string& name) {
    for (auto* button : panel->GetComponentsInChildren<engine::Button>(true))
      if (button->GetGameObject()->name == name) return button;
    throw std::runtime_error("the keypad has no key " + name);
  };
  ASSERT_TRUE(key("Key_Clear")->Click());
  for (char c : price) ASSERT_TRUE(key(std::string("Key_") + c)->Click());
  shop.Frames(1);  // the confirm button shows once the field holds text
  auto* confirm = panel->GetComponentInChildren<engine::Button>(true);
  ASSERT_TRUE(confirm->Click()) << "the confirm button cannot be pressed";
}

// The identities (first five fields) of the saved world records, sorted.
inline std::vector<std::string> RecordIdentities(engine::KeyValueStore& store) {
  std::vector<std::string> out;
  for (const auto& line : WorldRecord::SplitLines(store.GetString(KeshRef::ContainerGamePlay))) {
    auto record = WorldRecord::ParseLine(line);
    if (!record) {
      out.push_back("unreadable: " + line);
      continue;
    }
    out.push_back(record->name + "/" + record->title + "/" + record->icon + "/" + std::to_string(record->used) + "/" +
                  std::to_string(record->count));
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs kesh-shop as a separate process.
// `shell` runs before the program in the same shell (limits, traps).
inline ProgramRun RunShop(const std::filesystem::path& scratch, const std::string& arguments,
                          const std::string& shell = "") {
  const auto out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  const std::string command = shell + std::string("\"") + KESH_SHOP_BINARY + "\" " + arguments + " >\"" +
                              out.string() + "\" 2>\"" + err.string() + "\"";
  const int status = std::system(command.c_str());
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

}  // namespace e2e
