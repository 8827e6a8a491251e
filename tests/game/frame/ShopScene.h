/*
 * Builds the whole scene in code, so the frame tests need no asset files. Build creates the
 * objects, wires them into the manager's components and keeps handles to those the tests look at
 * later. The free helpers make single objects with one component, and CountingStore serves as the
 * fixture's store, so tests can read what was saved and how often. Tests then act through the
 * controller and check the handles, the saved records or the visible banners. Content for a single
 * test goes in through extraContent, which runs at the end of Build.
 */
#pragma once

// A small shop scene for the game manager's tests: the manager object with
// its tables, the panels and buttons it wires, a player, a two-entry-kind
// catalog, the box templates and the sound objects it plays by name.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/customize/KeshCustomColor.h"
#include "game/customize/KeshMods.h"
#include "game/customize/SliderMods.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"
#include "game/stock/TriggerShelf.h"
#include "support/SceneFixture.h"

namespace frame_test {

using engine::GameObject;
using engine::Ref;

constexpr float Dt = 1.0f / 60;
// Room in a small box. The delivery tests order at most five goods a box, so they stay below it.
constexpr int SmallBoxSlots = 6;

// Only the name is filled in, because the tests tell icons apart by sprite name and never look at
// pixels.
inline engine::Sprite Icon(const std::string& name) {
  engine::Sprite sprite;
  sprite.name = name;
  return sprite;
}

// A scene object with a sound that records its plays.
inline engine::AudioSource* SoundObject(const std::string& name, engine::Transform* parent = nullptr) {
  // Without a parent the object stands on its own in the scene instead of under another transform.
  GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  auto* source = go->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Silent(name, 0.1f);
  return source;
}

// Visibility is set before the Button is added, so a button made with shown = false is never
// active with its component on it.
inline engine::Button* ButtonObject(const std::string& name, engine::Transform* parent, bool shown = true) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(shown);
  return go->AddComponent<engine::Button>();
}

inline engine::Text* TextObject(const std::string& name, engine::Transform* parent) {
  return GameObject::Create(name, parent)->AddComponent<engine::Text>();
}

// An in-memory store that counts the string writes under each key.
class CountingStore final : public engine::KeyValueStore {
 public:
  void SetString(std::string_view key, std::string_view value) override {
    // Counted before it is passed on and without comparing values, so writing the same text again
    // counts as another write. That lets a test notice needless saves.
    ++stringWrites_[std::string(key)];
    inner_.SetString(key, value);
  }
  // Float and int writes go straight through and are not counted.
  void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
  void SetInt(std::string_view key, int32_t value) override { inner_.SetInt(key, value); }
  std::optional<std::string> FindString(std::string_view key) const override { return inner_.FindString(key); }
  std::optional<float> FindFloat(std::string_view key) const override { return inner_.FindFloat(key); }
  std::optional<int32_t> FindInt(std::string_view key) const override { return inner_.FindInt(key); }

  int StringWrites(const std::string& key) const {
    // Looked up with find because the method is const and operator[] would insert an entry; a key
    // that was never written reports 0.
    auto found = stringWrites_.find(key);
    return found == stringWrites_.end() ? 0 : found->second;
  }

 private:
  engine::MemoryStore inner_;
  // Counts only grow; there is no reset, so a test interested in one step has to compare the count
  // before and after it.
  std::map<std::string, int> stringWrites_;
};

// Fixture base for tests that need a running shop. The members below are empty until Build has
// run, so a derived fixture must launch the scene before using them.
class ShopScene : public testing_support::SceneFixture<CountingStore> {
 protected:

  // Filled while the scene is built.
  Ref<KeshController> controller;
  Ref<KeshUI> ui;
  Ref<KeshLinker> linker;
  Ref<KeshTransform> anchors;
  Ref<KeshMods> mods;
  Ref<KeshCharacter> player;
  Ref<engine::AudioSource> music;
  Ref<engine::AudioSource> boxOpenSound;
  Ref<engine::AudioSource> levelUpSound;
  Ref<engine::AudioSource> itemPutSound;
  // Parent of the notification template and of the banners that Banners() reads.
  Ref<GameObject> notificationParent;
  // This renderer and the next cover both tint cases: one material, and several.
  Ref<engine::MeshRenderer> oneMaterial;
  Ref<engine::MeshRenderer> threeMaterials;
  // Sits directly on the canvas, while hiddenSlider hangs under the inactive settings panel.
  // Together they give a slider that is visible at start and one that is not.
  Ref<engine::Slider> shownSlider;
  Ref<engine::Slider> hiddenSlider;
  // The three models are inactive templates, one for each way of delivery: goods in a small box, a
  // piece in a big box and a piece put straight into the room.
  Ref<GameObject> colaModel;
  Ref<GameObject> shelfModel;
  Ref<GameObject> plantModel;
  Ref<engine::InputField> priceInput;
  Ref<engine::Button> priceConfirm;
  Ref<engine::Text> marketPriceText;
  Ref<engine::Text> currentPriceText;
  Ref<engine::Image> itemImage;

  // Runs after the standard content is built, before the scene wakes.
  std::function<void()> extraContent;

  // One catalog row. The two flags choose how the item arrives: neither means a small box, bigBox
  // a big box, and inside a piece placed in the room with no box.
  static ShopItem Entry(const std::string& name, float price, const Ref<GameObject>& model, const std::string& icon,
                        bool bigBox, bool inside) {
    ShopItem item;
    item.NameItem = name;
    item.PriceItem = price;
    item.OBJ = model;
    item.ImageIcon = Icon(icon);
    item.IsBigBox = bigBox;
    item.ShouldPlaceInside = inside;
    return item;
  }

  // The order of the sections matters. The canvas comes first because most UI objects are its
  // children, the panels come before the sliders because one slider hangs under PanelSettings, and
  // the models come before the catalog rows that refer to them.
  void Build() override {
    GameObject* canvas = GameObject::Create("Canvas");
    engine::Transform* c = canvas->GetTransform();

    // ---- manager and tables
    GameObject* manager = GameObject::Create("GameManager");
    GameObject* musicObject = GameObject::Create("Music", manager->GetTransform());
    music = musicObject->AddComponent<engine::AudioSource>();
    auto* k = manager->AddComponent<KeshController>();
    controller = k;
    ui = manager->AddComponent<KeshUI>();
    linker = manager->AddComponent<KeshLinker>();
    anchors = manager->AddComponent<KeshTransform>();
    mods = manager->AddComponent<KeshMods>();

    k->NameStore = TextObject("NameStore", c);
    k->CashValue = TextObject("CashValue", c);
    k->StoreLevel = TextObject("StoreLevel", c);
    k->LevelValueFill = GameObject::Create("LevelFill", c)->AddComponent<engine::Image>();
    notificationParent = GameObject::Create("Notifications", c);
    GameObject* banner = GameObject::Create("Banner", notificationParent->GetTransform());
    banner->GetTransform()->SetLocalScale(engine::Vector3(0.5f, 0.5f, 0.5f));
    TextObject("Label", banner->GetTransform());
    // The template stays inactive under the same parent as the real banners, which is why
    // Banners() has to leave it out.
    banner->SetActive(false);
    k->NotificationPref = banner;
    k->BoxOne = GameObject::Create("BoxOne");
    k->BoxTwo = GameObject::Create("BoxTwo");
    k->loadImag = GameObject::Create("Loading", c);
    for (int i = 0; i < 2; ++i) k->OutlineCOMPO.emplace_back(GameObject::Create("Outline" + std::to_string(i)));

    // ---- panels
    auto panel = [&](const std::string& name) {
      // Panels start hidden, so a test that finds one active knows it was opened after Build.
      GameObject* go = GameObject::Create(name, c);
      go->SetActive(false);
      return go;
    };
    ui->PanelLoginName = panel("PanelLoginName");
    ButtonObject("Confirm", ui->PanelLoginName->GetTransform(), false);
    ui->PanelComputer = panel("PanelComputer");
    ui->PanelSettings = panel("PanelSettings");
    ui->PanelTutorial0 = panel("PanelTutorial0");
    ui->PanelTutorial1 = panel("PanelTutorial1");
    ui->carPrice = panel("carPrice");
    GameObject* prices = panel("PanelPrices");
    ui->PanelPrices = prices;
    // The order of creation fixes the child indexes: Header is child 0 of Frame and Info child 1,
    // and Info holds the market price, the current price and the image in that order. Keep it when
    // adding objects.
    GameObject* frame = GameObject::Create("Frame", prices->GetTransform());
    GameObject::Create("Header", frame->GetTransform());
    GameObject* info = GameObject::Create("Info", frame->GetTransform());
    marketPriceText = TextObject("Market Price", info->GetTransform());
    currentPriceText = TextObject("Current Price", info->GetTransform());
    itemImage = GameObject::Create("Item Image", info->GetTransform())->AddComponent<engine::Image>();
    auto* input = GameObject::Create("Input", prices->GetTransform())->AddComponent<engine::InputField>();
    input->contentType = engine::InputField::ContentType::Standard;  // the tests type what they like
    priceInput = input;
    priceConfirm = ButtonObject("ConfirmPrice", prices->GetTransform(), false);

    // ---- buttons
    linker->TurnOff = ButtonObject("TurnOff", c);
    linker->SettingBtn = ButtonObject("SettingBtn", c);
    linker->TutorialBtn = ButtonObject("TutorialBtn", c);
    linker->ActiveEraser = ButtonObject("ActiveEraser", c);
    linker->EmptyHand = ButtonObject("EmptyHand", c);
    linker->SoundBtn = ButtonObject("SoundBtn", c);
    // Starts hidden along with the prompt and the drop button. A shown pick-up button keeps the
    // box it was first bound to, so the first offer has to find it hidden.
    linker->PickUp = ButtonObject("PickUp", c, false);
    engine::Button* prompt = ButtonObject("DataPrompt", c, false);
    // The prompt test reads these by index: Name is child 0, IconHolder child 1, and the Image
    // sits on the holder's child 0.
    TextObject("Name", prompt->GetTransform());
    GameObject* iconHolder = GameObject::Create("IconHolder", prompt->GetTransform());
    GameObject::Create("Icon", iconHolder->GetTransform())->AddComponent<engine::Image>();
    linker->DataPrompt = prompt;
    linker->DropBtn = ButtonObject("DropBtn", c, false);

    // ---- player
    GameObject* playerObject = GameObject::Create("Player");
    auto* character = playerObject->AddComponent<KeshCharacter>();
    GameObject* eraser = GameObject::Create("Eraser", playerObject->GetTransform());
    // Put away at the start, because boxes are not offered for pick-up while the eraser is out.
    eraser->SetActive(false);
    character->Eraser = eraser->GetTransform();
    // A picked-up box becomes a child of this transform.
    character->HolderBox = GameObject::Create("HolderBox", playerObject->GetTransform())->GetTransform();
    character->_KeshController = k;
    player = character;

    // ---- tint targets and sliders
    GameObject* colorPanel = GameObject::Create("PanelColorize", c);
    auto* tint = colorPanel->AddComponent<KeshCustomColor>();
    // KeshCustomColor repaints while its panel is shown, so with the panel hidden both renderers
    // keep their own colours at first.
    colorPanel->SetActive(false);
    ui->PanelColorize = colorPanel;
    auto* single = GameObject::Create("Wall")->AddComponent<engine::MeshRenderer>();
    oneMaterial = single;
    auto* triple = GameObject::Create("Floor")->AddComponent<engine::MeshRenderer>();
    triple->SetMaterials({engine::Material("a"), engine::Material("b"), engine::Material("c")});
    threeMaterials = triple;
    tint->Renders = {oneMaterial, threeMaterials};
    auto slider = [&](const std::string& name, Morvane::Enum::Mode mode, engine::Transform* parent) {
      // The mode is set here, before the scene wakes, so a slider already knows its key when it
      // starts.
      GameObject* go = GameObject::Create(name, parent);
      auto* s = go->AddComponent<engine::Slider>();
      go->AddComponent<SliderMods>()->Manager = mode;
      return s;
    };
    shownSlider = slider("Resolution", Morvane::Enum::Mode::Resolution, c);
    hiddenSlider = slider("LookX", Morvane::Enum::Mode::LookSensX, ui->PanelSettings->GetTransform());

    // ---- catalog and templates
    auto model = [](const std::string& name) {
      // Templates are hidden; deliveries make objects of their own from them and place those at an
      // anchor or in a box.
      GameObject* go = GameObject::Create(name);
      go->SetActive(false);
      return go;
    };
    colaModel = model("Cola");
    shelfModel = model("Shelf");
    // The shelf and the plant are pieces that stand in the shop and carry a KeshReference. The
    // cola is goods and has none.
    shelfModel->AddComponent<KeshReference>();
    plantModel = model("Plant");
    plantModel->AddComponent<KeshReference>();
    GameObject* computerObject = GameObject::Create("Computer");
    auto* computer = computerObject->AddComponent<ComputerController>();
    auto* page = GameObject::Create("Page", computerObject->GetTransform())->AddComponent<ComputerButtons>();
    // Names, prices and icons here are repeated by Line() in the delivery tests; change both
    // together.
    page->Items = {Entry("可乐", 10, colaModel, "icon_cola", false, false),
                   Entry("货架", 120, shelfModel, "icon_shelf", true, false),
                   Entry("植物", 35, plantModel, "icon_plant", false, true)};
    computer->COMP = {page};

    // Delivered boxes keep this name, and the saved records use it too, so the tests compare
    // against the literal "Interactive Box".
    GameObject* smallBox = GameObject::Create("Interactive Box");
    auto* small = smallBox->AddComponent<KeshBox>();
    for (int i = 0; i < SmallBoxSlots; ++i)
      small->Slots.emplace_back(GameObject::Create("Slot" + std::to_string(i), smallBox->GetTransform()));
    smallBox->SetActive(false);
    mods->BoxSmall = smallBox;
    GameObject* bigBox = GameObject::Create("BigBox");
    bigBox->AddComponent<KeshBox>();
    // The delivered box shows its content's icon on the first child of Canvas, so Icon has to stay
    // the first child.
    GameObject* boxCanvas = GameObject::Create("Canvas", bigBox->GetTransform());
    GameObject::Create("Icon", boxCanvas->GetTransform())->AddComponent<engine::Image>();
    bigBox->SetActive(false);
    mods->BoxLarg = bigBox;

    // ---- anchors
    auto anchor = [](const std::string& name, const engine::Vector3& at) {
      GameObject* go = GameObject::Create(name);
      go->GetTransform()->SetPosition(at);
      return Ref<engine::Transform>(go->GetTransform());
    };
    // Each anchor gets a position of its own: small boxes at x 10 to 14 with z 0, big ones at x 20
    // to 24 with z 5. BoxAt in the delivery tests finds a box by exact position, so no two anchors
    // may coincide.
    for (int i = 0; i < 5; ++i) {
      anchors->ListSmallBox.push_back(anchor("Small" + std::to_string(i), {10.0f + i, 0, 0}));
      anchors->ListBigBox.push_back(anchor("Big" + std::to_string(i), {20.0f + i, 0, 5}));
    }
    // Two places for pieces that go straight into the room. Either may be chosen for a piece, so
    // tests accept both.
    anchors->ListInsideRoom = {anchor("Room0", {0, 0, 30}), anchor("Room1", {3, 0, 30})};

    // ---- sounds
    boxOpenSound = SoundObject("BoxOpenSound");
    levelUpSound = SoundObject("WinsoundNextLevel");
    auto* audio = GameObject::Create("Audio")->AddComponent<KeshAudioManager>();
    itemPutSound = SoundObject("ItemPut", audio->GetTransform());
    // A list of one, so whichever entry is picked, its play count is the number of goods put down.
    audio->SoundItemPut = {itemPutSound};

    // Tested first because calling an empty std::function throws. A test has to assign it before
    // the scene is built.
    if (extraContent) extraContent();
  }



  // The saved text of all boxes and pieces in the world, to be read with WorldRecord.
  std::string Records() const { return store.GetString("GamePlayContainers"); }

  // Banners currently alive under the notification parent (the template excluded).
  std::vector<std::string> Banners() const {
    // Texts come out in child order, so the last one belongs to the last child.
    std::vector<std::string> out;
    for (engine::Transform* child : notificationParent->GetTransform()->Children()) {
      GameObject* go = child->GetGameObject();
      // Destroyed objects can stay in the child list for a while, so those marked for destruction
      // are skipped along with the template and inactive banners.
      if (go == controller->NotificationPref.Get() || !go->ActiveSelf() || go->IsDestroyPending()) continue;
      if (auto* label = go->GetComponentInChildren<engine::Text>(true)) out.push_back(label->text);
    }
    return out;
  }

  template <class T>
  std::vector<T*> All() const {
    // The raw pointers are a snapshot: fetch them again after a step that creates or destroys
    // objects.
    return engine::FindObjectsOfType<T>(false);
  }
};

}  // namespace frame_test
