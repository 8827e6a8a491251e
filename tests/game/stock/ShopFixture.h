/*
 * Assembles a minimal shop for tests that already have an engine running, and supplies a store
 * that tells how often each key was written. Shop::Build creates and links the objects, AddEntry
 * then fills the single catalog page, and RunFrames moves time forward. Results are read through
 * Banners or the store. The Shop holds plain pointers to objects it does not own, so it must not
 * be used after the engine that holds them is gone.
 */
#pragma once

// Small shop scenes for the stock tests: a game manager with its button
// table and a banner template, a player with its box holder, and the shop
// computer with a catalog. Everything is built in the running engine's
// active scene; the store is whatever engine::Prefs points at.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/player/KeshCharacter.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"

namespace stock_test {

// A store that counts the writes under each key.
class CountingStore final : public engine::KeyValueStore {
 public:
  // The count rises on every call, even when the value is unchanged, so a test can detect
  // redundant saves. The three setters share one counter per key, whatever the type.
  void SetString(std::string_view key, std::string_view value) override {
    ++writes_[std::string(key)];
    inner_.SetString(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    ++writes_[std::string(key)];
    inner_.SetFloat(key, value);
  }
  void SetInt(std::string_view key, int32_t value) override {
    ++writes_[std::string(key)];
    inner_.SetInt(key, value);
  }
  // Reads are passed through uncounted, so checking a value never disturbs the write counts.
  std::optional<std::string> FindString(std::string_view key) const override { return inner_.FindString(key); }
  std::optional<float> FindFloat(std::string_view key) const override { return inner_.FindFloat(key); }
  std::optional<int32_t> FindInt(std::string_view key) const override { return inner_.FindInt(key); }

  // Uses find and not operator[], which would insert an entry and could not be called in a const
  // method. A key never written gives 0.
  int Writes(std::string_view key) const {
    auto it = writes_.find(std::string(key));
    return it == writes_.end() ? 0 : it->second;
  }
  // Returns the raw saved text under this key, so a test can check the stored form itself.
  std::string Records() const { return GetString(KeshRef::ContainerGamePlay); }

 private:
  engine::MemoryStore inner_;
  std::map<std::string, int> writes_;
};

// Copying a Shop copies just the pointers, so all copies refer to the same scene.
struct Shop {
  engine::GameObject* manager = nullptr;
  KeshController* controller = nullptr;
  KeshLinker* linker = nullptr;
  engine::Button* placeBtn = nullptr;
  engine::GameObject* canvas = nullptr;
  KeshCharacter* player = nullptr;
  engine::Transform* holder = nullptr;
  ComputerController* computer = nullptr;
  ComputerButtons* page = nullptr;

  // The two colors differ in red and green but share the same alpha, so a test can tell from the
  // color which one was applied.
  static constexpr engine::Color Normal{0, 1, 0, 0.5f};
  static constexpr engine::Color Wrong{1, 0, 0, 0.5f};

  // Needs an engine to be running, since each object is created in its active scene. The returned
  // catalog page is empty.
  static Shop Build() {
    Shop shop;
    shop.canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* banner = engine::GameObject::Create("Notification", shop.canvas->GetTransform());
    banner->AddComponent<engine::Text>();
    // Hidden so that it works as a template and does not turn up in Banners.
    banner->SetActive(false);

    engine::GameObject* place = engine::GameObject::Create("PlaceBtn", shop.canvas->GetTransform());
    shop.placeBtn = place->AddComponent<engine::Button>();

    shop.manager = engine::GameObject::Create("GameManager");
    shop.linker = shop.manager->AddComponent<KeshLinker>();
    // The button is created earlier because the linker takes a pointer to it here.
    shop.linker->PlaceBtn = shop.placeBtn;
    shop.controller = shop.manager->AddComponent<KeshController>();
    shop.controller->NotificationPref = banner;
    shop.controller->NormalColor = Normal;
    shop.controller->WrongColor = Wrong;

    engine::GameObject* player = engine::GameObject::Create("Player");
    shop.player = player->AddComponent<KeshCharacter>();
    shop.holder = engine::GameObject::Create("HolderBox", player->GetTransform())->GetTransform();
    // The offset is local, so the holder moves and turns with the player.
    shop.holder->SetLocalPosition({0, 1.5f, 1});
    shop.player->HolderBox = shop.holder;

    shop.computer = engine::GameObject::Create("Computer")->AddComponent<ComputerController>();
    shop.page = engine::GameObject::Create("Page0")->AddComponent<ComputerButtons>();
    shop.page->ControllerCOMP = shop.computer;
    // The catalog has exactly one page, the one AddEntry fills, and the page is linked back to the
    // same computer.
    shop.computer->COMP = {shop.page};
    return shop;
  }

  // An inactive template object.
  static engine::GameObject* Template(std::string name) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name));
    go->SetActive(false);
    return go;
  }

  // Entries keep the order of the calls. Appending may move the vector's storage, so pointers to
  // earlier items should be taken after the last AddEntry.
  void AddEntry(std::string name, std::string icon, engine::GameObject* model, float price) {
    ShopItem item;
    item.NameItem = std::move(name);
    item.ImageIcon.name = std::move(icon);
    item.OBJ = model;
    item.PriceItem = price;
    page->Items.push_back(std::move(item));
  }

  // Texts of the banners showing now.
  std::vector<std::string> Banners() const {
    // Being active and having a Text is what counts as a banner. The place button is active too
    // but is given no Text, so it is left out.
    std::vector<std::string> out;
    for (engine::Transform* child : canvas->GetTransform()->Children())
      if (child->GetGameObject()->ActiveSelf())
        if (auto* text = child->GetGameObject()->GetComponent<engine::Text>()) out.push_back(text->text);
    return out;
  }
};

// The default step makes 60 frames about one second of game time; a count of zero or less runs
// nothing.
inline void RunFrames(engine::Engine& engine, int frames, float dt = 1.0f / 60) {
  for (int i = 0; i < frames; ++i) engine.Frame(dt);
}

}  // namespace stock_test
