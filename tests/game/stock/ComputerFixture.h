/*
 * Builds a complete ordering scene in code and gives tests helpers that press its controls and
 * read back what a player would see. Data starts in the store, which the constructor fills before
 * launch; Build then wires manager, computer, pages and basket, and Open shows the screen. From
 * there a test presses controls on a built entry, and the results are read from the basket lines,
 * the banners, the delivered boxes and the stored balance. Many helpers find objects by child
 * position, so the order in which Build creates children is part of the contract.
 */
#pragma once

// A small shop with the ordering computer's screen: a game manager that
// delivers small boxes and shows banners, and the computer panel with two
// catalog pages, the lock overlay, the basket panel and the reward panel,
// laid out as the computer expects. The computer opens by showing its
// panel, as the player's interaction does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/customize/KeshMods.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"
#include "game/stock/PendingLine.h"
#include "support/SceneFixture.h"

namespace computer_test {

using engine::GameObject;
using engine::Ref;

constexpr float Dt = 1.0f / 60;

// The size matters as well as the name: a picture is expected to take the size of its sprite, 400
// by 400 unless given.
inline engine::Sprite Icon(const std::string& name, engine::Vector2 size = {400, 400}) {
  engine::Sprite sprite;
  sprite.name = name;
  sprite.size = size;
  return sprite;
}

// Children are appended in call order, and several lookups here use the child index, so reordering
// calls can break them.
inline GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
  GameObject* go = GameObject::Create(name, parent->GetTransform());
  go->SetActive(active);
  return go;
}

inline engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text = "") {
  auto* label = Child(parent, name)->AddComponent<engine::Text>();
  label->text = text;
  return label;
}

// Returns the component; callers that need the object go through GetGameObject, as Build does for
// ClearBasket and OrderBtn.
inline engine::Button* ButtonObject(GameObject* parent, const std::string& name, bool active = true) {
  return Child(parent, name, active)->AddComponent<engine::Button>();
}

class ComputerFixture : public testing_support::SceneFixture<> {
 protected:

  // These handles are filled by Build and are empty until a test has called Launch.
  Ref<KeshController> manager;
  Ref<KeshUI> ui;
  Ref<GameObject> notifications;
  Ref<ComputerController> computer;
  Ref<GameObject> panelComputer;
  Ref<GameObject> snackModel;
  Ref<GameObject> shelfModel;

  ComputerFixture() {
    // A shop that has started before: the manager writes no first-launch values.
    store.SetString(KeshBackend::ModeGameLauncher, "done");
    store.SetFloat(KeshRef::CashValue, 700);
    // An item is open when its level is at most the stored level plus one. With 1 stored here,
    // levels 1 and 2 are open and level 3 is locked.
    store.SetFloat(KeshRef::StoreLevel, 1);
  }

  // addToBasket marks an item ordered one at a time, whose entry shows the basket button without
  // quantity controls. bigBox is carried along into the basket line.
  static ShopItem Item(const std::string& name, float price, int32_t level, const Ref<GameObject>& model,
                       const std::string& icon, bool addToBasket = false, bool bigBox = false) {
    ShopItem item;
    item.NameItem = name;
    item.DescriptionItem = name + "的介绍";
    item.PriceItem = price;
    item.Level = level;
    item.OBJ = model;
    item.ImageIcon = Icon(icon);
    item.AddToBasket = addToBasket;
    item.IsBigBox = bigBox;
    return item;
  }

  // The entry every page copies: background picture, texts, picture and
  // the quantity group ("-", "+", the basket button at index 2, the field).
  static GameObject* EntryTemplate(GameObject* content) {
    // The template is hidden and must stay the first child of the content, because Entries starts
    // counting at index 1.
    GameObject* entry = Child(content, "Entry", false);
    entry->AddComponent<engine::Image>();
    Label(entry, "ItemName");
    Label(entry, "ItemDescription");
    Label(entry, "Price");
    GameObject* picture = Child(entry, "ItemImage");
    picture->AddComponent<engine::RectTransform>();
    picture->AddComponent<engine::Image>();
    GameObject* adding = Child(entry, "Adding");
    ButtonObject(adding, "-");
    ButtonObject(adding, "+");
    // Must be the third child created here, since BasketButton fetches it by index and not by
    // name.
    GameObject* basket = Child(adding, "Basket", false);
    basket->AddComponent<engine::Button>();
    // Differs from the (35, -260, 0) expected on a one-piece entry in both y and z, so a test can
    // tell that the button was really moved.
    basket->GetTransform()->SetLocalPosition({35, -200, 4});
    auto* quantity = Child(adding, "Quantity")->AddComponent<engine::InputField>();
    quantity->SetTextWithoutNotify("0");
    return entry;
  }

  // Needs computer to be set already, as the page is linked to it and appended to its COMP list.
  // The order of calls therefore fixes the index that Page and ShowPage take.
  void AddPage(GameObject* panelShop, const std::string& holderName, std::vector<ShopItem> items) {
    // The name of this holder doubles as state: the computer appends "+" once the page is built
    // and removes it when the shop closes, so "Page_1" becomes "Page_1+" and back.
    GameObject* holder = Child(panelShop, holderName);
    GameObject* buttonObject = Child(holder, "PageButton");
    buttonObject->AddComponent<engine::Button>();
    auto* page = buttonObject->AddComponent<ComputerButtons>();
    page->ControllerCOMP = computer;
    page->Items = std::move(items);
    // The view is a sibling of the holder and starts hidden, so the page button stays clickable
    // while its list is not shown.
    GameObject* view = Child(panelShop, "View_" + holderName, false);
    view->AddComponent<engine::ScrollRect>();
    GameObject* content = Child(view, "Content");
    EntryTemplate(content);
    page->ScroolView = view;
    page->ContentContainer = content;
    computer->COMP.emplace_back(page);
  }

  void Build() override {
    GameObject* canvas = GameObject::Create("Canvas");

    // ---- the game manager: banners, small-box deliveries
    GameObject* managerObject = GameObject::Create("GameManager");
    auto* k = managerObject->AddComponent<KeshController>();
    manager = k;
    ui = managerObject->AddComponent<KeshUI>();
    managerObject->AddComponent<KeshLinker>();
    auto* anchors = managerObject->AddComponent<KeshTransform>();
    auto* mods = managerObject->AddComponent<KeshMods>();
    notifications = Child(canvas, "Notifications");
    // Serves as the template for banners. It is hidden, and Banners also skips it by identity.
    GameObject* banner = Child(notifications.Get(), "Banner", false);
    banner->AddComponent<engine::Text>();
    k->NotificationPref = banner;
    GameObject* box = GameObject::Create("Interactive Box");
    auto* boxComponent = box->AddComponent<KeshBox>();
    // One slot per unit up to the quantity cap, so even the largest line fits in a single box.
    for (int i = 0; i < ComputerController::MaxQuantity; ++i)
      boxComponent->Slots.emplace_back(Child(box, "Slot" + std::to_string(i)));
    // Being inactive keeps the template out of Boxes, which searches active objects; a test
    // without deliveries can then expect an empty list.
    box->SetActive(false);
    mods->BoxSmall = box;
    for (int i = 0; i < ComputerController::MaxLines; ++i) {
      GameObject* anchor = GameObject::Create("Drop" + std::to_string(i));
      anchor->GetTransform()->SetPosition({10.0f + static_cast<float>(i), 0, 0});
      anchors->ListSmallBox.emplace_back(anchor->GetTransform());
    }

    snackModel = GameObject::Create("Chips");
    snackModel->SetActive(false);
    shelfModel = GameObject::Create("ShelfWood");
    shelfModel->SetActive(false);

    // ---- the computer screen
    GameObject* panel = Child(canvas, "PanelComputer", false);
    panelComputer = panel;
    ui->PanelComputer = panel;
    auto* c = panel->AddComponent<ComputerController>();
    computer = c;
    c->LockLevel = Icon("ui_locked_entry");
    c->PriceCash = Label(panel, "PriceCash");
    GameObject* panelShop = Child(panel, "PanelShop", false);
    c->PanelShop = panelShop;
    // Levels 1, 2 and 3 in list order let a test derive the expected lock text from the index. The
    // prices are multiples of one half, which floats hold exactly, so totals can be compared with
    // plain equality.
    AddPage(panelShop, "Page_1", {Item("薯片", 2.5f, 1, snackModel, "icon_chips"),
                                  Item("糖果", 1.5f, 2, snackModel, "icon_candy"),
                                  Item("坚果", 4.5f, 3, snackModel, "icon_nuts")});
    AddPage(panelShop, "Page_2", {Item("木货架", 150, 1, shelfModel, "icon_shelf", true, true)});
    // A hidden original for the overlay; a built entry carries its own copy, found under the same
    // name LevelLock.
    GameObject* lock = Child(panelShop, "LevelLock", false);
    lock->AddComponent<engine::Image>();
    Label(lock, "Text");
    c->LockPanel = lock;

    GameObject* basket = Child(panel, "PanelBasket", false);
    c->PanelBasket = basket;
    GameObject* lines = Child(basket, "Lines");
    // Hidden template and first child of Lines. Its children must keep the order Name, Rule, Cost,
    // because BasketLines reads indexes 0 and 2.
    GameObject* line = Child(lines, "BasketLine", false);
    Label(line, "Name");
    Child(line, "Rule");
    Label(line, "Cost");
    c->BasketSall = line;
    c->TotalItems = Label(basket, "TotalItems", "0");
    c->TotalPrice = Label(basket, "TotalPrice", std::string("0") + ComputerController::TotalSuffix);
    c->ClearBasket = ButtonObject(basket, "ClearBasket", false)->GetGameObject();
    c->OrderBtn = ButtonObject(basket, "OrderBtn", false)->GetGameObject();
    // The screen's buttons are authored bindings to the computer.
    c->OrderBtn->GetComponent<engine::Button>()->onClick.AddAuthoredListener(
        computer, [](ComputerController& computerRef) { computerRef.OrderBasket(); });
    c->ClearBasket->GetComponent<engine::Button>()->onClick.AddAuthoredListener(
        computer, [](ComputerController& computerRef) { computerRef.ClearAllBasket(); });
    c->PanelCustomize = Child(panel, "PanelCustomize", false);
    c->RewardHelper = Child(panel, "RewardHelper", false);
  }



  // Opens the computer and its catalog, as the player and the menu do.
  void Open() {
    // The panel has to be active before the catalog is opened inside it. The frame at the end lets
    // updates and deferred work settle before a test looks.
    panelComputer->SetActive(true);
    computer->OpenShop(true);
    Frames(1);
  }
  // Hides the screen without calling OpenShop(false), so a test that wants the pages and basket
  // reset makes that call itself.
  void Close() {
    panelComputer->SetActive(false);
    Frames(1);
  }

  // at() throws on a bad index instead of reading past the list.
  ComputerButtons& Page(size_t index) { return *computer->COMP.at(index); }
  // Clicks the real page button, so the result also tells whether the click was accepted.
  bool ShowPage(size_t index) { return Page(index).GetComponent<engine::Button>()->Click(); }

  // The built entries of a page (its content's children after the template).
  std::vector<GameObject*> Entries(size_t page) {
    std::vector<GameObject*> out;
    // Destruction is deferred, so removed entries remain children for a while. Skipping the
    // pending ones lets a test see an empty page right after closing the shop, without running a
    // frame.
    GameObject* content = Page(page).ContentContainer.Get();
    for (int i = 1; i < content->ChildCount(); ++i)
      if (!content->ChildObject(i)->IsDestroyPending()) out.push_back(content->ChildObject(i));
    return out;
  }
  // Searches the built entries, so the page must have been shown first: the shelf on page 1 is
  // found only after ShowPage(1). A miss records a test failure and returns null, which the caller
  // must not use.
  GameObject* Entry(const std::string& name) {
    for (size_t p = 0; p < computer->COMP.size(); ++p)
      for (GameObject* entry : Entries(p))
        if (Find(entry, "ItemName")->GetComponent<engine::Text>()->text == name) return entry;
    ADD_FAILURE() << "no built entry " << name;
    return nullptr;
  }

  // Accepts a slash-separated path and also finds hidden children, such as an inactive LevelLock.
  // A missing path gives null here, but Control and Quantity dereference the result, so their
  // names must exist.
  static GameObject* Find(GameObject* entry, const std::string& path) {
    engine::Transform* t = entry->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
  }
  static engine::Button* Control(GameObject* entry, const std::string& name) {
    return Find(entry, "Adding/" + name)->GetComponent<engine::Button>();
  }
  static GameObject* BasketButton(GameObject* entry) { return Find(entry, "Adding")->ChildObject(2); }
  static engine::InputField* Quantity(GameObject* entry) {
    return Find(entry, "Adding/Quantity")->GetComponent<engine::InputField>();
  }
  // The word "basket" selects the button by position; other values are child names such as "+" or
  // "-". Returns false when the button refuses the click.
  static bool Press(GameObject* entry, const std::string& control) {
    if (control == "basket") return BasketButton(entry)->GetComponent<engine::Button>()->Click();
    return Control(entry, control)->Click();
  }

  // Texts of the basket lines shown now: name and cost.
  std::vector<std::string> BasketLines() {
    std::vector<std::string> out;
    GameObject* lines = computer->BasketSall->ParentObject();
    for (int i = 1; i < lines->ChildCount(); ++i) {
      GameObject* line = lines->ChildObject(i);
      if (line->IsDestroyPending() || !line->ActiveSelf()) continue;
      out.push_back(line->ChildObject(0)->GetComponent<engine::Text>()->text + " | " +
                    line->ChildObject(2)->GetComponent<engine::Text>()->text);
    }
    return out;
  }

  // Banners alive now (the template excluded).
  std::vector<std::string> Banners() {
    std::vector<std::string> out;
    for (engine::Transform* child : notifications->GetTransform()->Children()) {
      GameObject* go = child->GetGameObject();
      if (go == manager->NotificationPref.Get() || !go->ActiveSelf() || go->IsDestroyPending()) continue;
      out.push_back(go->GetComponent<engine::Text>()->text);
    }
    return out;
  }

  std::vector<KeshBox*> Boxes() { return engine::FindObjectsOfType<KeshBox>(false); }
  // Reads the stored value and not the PriceCash label, so payment checks do not wait for the
  // display to refresh.
  float Balance() const { return store.GetFloat(KeshRef::CashValue); }
};

}  // namespace computer_test
