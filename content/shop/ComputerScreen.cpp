/*
 * Builds the shop computer's whole interface under one panel and connects it to a
 * ComputerController added to that panel. Helpers make the templates and panels; the widgets are
 * stored in the controller, which works with them, or in ComputerParts, which Build uses for the
 * click bindings and returns. The bindings come last because they need the buttons and panels
 * filled in before them. The catalog, basket, customize and reward panels start hidden, so the
 * menu and the welcome text show first. Catalog entries, basket lines and the lock are hidden
 * templates meant for copying.
 */
#include "content/shop/ComputerScreen.h"

#include "content/art/Icons.h"
#include "content/builder/ListLayout.h"
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/shop/ActionKeys.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/customize/KeshCustomize.h"
#include "game/publisher/NeedsHost.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"

namespace content {

using engine::TextAnchor;
using engine::Vector2;

namespace {

// Two columns fill a page's view: 2 * 540 + 20 between them + 10 at either side = 1120, within its
// width of 1130.
constexpr Vector2 EntrySize{540, 330};
// Four offers with gaps of 14 take 642; starting 100 below the top, they end at 742 on a page 800
// high.
constexpr Vector2 OfferSize{1200, 150};

// The template every catalog entry is copied from.
void EntryTemplate(const Node& content) {
  // Pivoted at its middle: the lock overlay is put at the entry's origin.
  Node entry = Ui::Panel(content, "Entry", UiRect::Center({0, 0}, EntrySize), Palette::Card);
  Ui::Picture(entry, "ItemImage", {}, UiRect::Center({-150, 30}, {160, 160}));
  Ui::Label(entry, "ItemName", "", UiRect::Center({110, 125}, {300, 56}), 38, TextAnchor::MiddleLeft);
  Ui::Label(entry, "Price", "", UiRect::Center({110, 75}, {300, 44}), 34, TextAnchor::MiddleLeft, Palette::Gold);
  Ui::Label(entry, "ItemDescription", "", UiRect::Center({110, 0}, {300, 100}), 24, TextAnchor::UpperLeft,
            Palette::TextSoft);

  // Quantity controls; the basket button is child 2 and sits 260 below the group.
  Node adding = Ui::Element(entry, "Adding", UiRect::Center({100, 120}, {320, 40}));
  // Creation order sets the child indices: "-" is 0, "+" is 1, the basket button 2 and the
  // quantity field 3. A control added ahead of the basket button would move it off index 2.
  Ui::Button(adding, "-", "-", UiRect::Center({-110, -200}, {70, 56}), Palette::ButtonQuiet, 40);
  Ui::Button(adding, "+", "+", UiRect::Center({110, -200}, {70, 56}), Palette::ButtonQuiet, 40);
  // Measured from the group at 120, this centre is 140 below the entry's middle; with a height of
  // 50 the button ends at 165, the entry's bottom edge.
  auto* basket = Ui::Button(adding, "Basket", "加入购物车", UiRect::Center({0, -260}, {300, 50}), Palette::ButtonGo, 30);
  // Hidden to match the starting quantity of 0.
  basket->GetGameObject()->SetActive(false);
  auto* quantity = Ui::Input(adding, "Quantity", UiRect::Center({0, -200}, {130, 56}),
                             engine::InputField::ContentType::IntegerNumber, "0", 2, 36);
  quantity->SetTextWithoutNotify("0");
  // Quantities come from the buttons only: a typed 99 would not fit a box.
  quantity->interactable = false;
  entry.Active(false);
}

// The overlay a locked entry wears; its first text shows the level needed.
Node LockTemplate(const Node& parent) {
  // Covers the whole entry; the alpha of 0.8 leaves the goods faintly visible beneath.
  Node lock = Ui::Panel(parent, "LevelLock", UiRect::Center({0, 0}, EntrySize), engine::Color(0.05f, 0.06f, 0.08f, 0.8f));
  Ui::Label(lock, "Text", "", UiRect::Center({0, -60}, {400, 60}), 40, TextAnchor::MiddleCenter, Palette::Gold);
  Ui::Picture(lock, "Icon", Icons::Make("ui_lock", {IconGlyph::Lock, {0, 0, 0, 0}, Palette::Gold, Palette::DarkMetal}),
              UiRect::Center({0, 40}, {120, 120}));
  lock.Active(false);
  return lock;
}

// Fills in both the controller's basket fields and the basket buttons in `parts`, which Build
// binds afterwards. The panel begins 580 from the window's right edge and the catalog's first
// column ends at 610, so 30 units stay clear between them.
Node BasketPanel(const Node& window, ComputerController* controller, ComputerParts& parts) {
  // Over the catalog's second column only: the first stays whole to use.
  Node basket = Ui::Panel(window, "PanelBasket", UiRect::Right({-20, -40}, {560, 780}), Palette::Card);
  Ui::Label(basket, "Title", "购物车", UiRect::Top({0, -16}, {520, 60}), 42, TextAnchor::MiddleCenter, Palette::Gold);
  Node lines = Ui::Element(basket, "Lines", UiRect::Top({0, -90}, {520, 0}));
  auto* layout = lines.Add<ListLayout>();
  layout->cell = {520, 64};
  layout->spacing = {0, 8};
  layout->padding = 0;
  // A line: its name (child 0) and its cost (child 2).
  Node line = Ui::Panel(lines, "BasketLine", UiRect::Top({0, 0}, {520, 64}), Palette::Window);
  Ui::Label(line, "Name", "", UiRect::Left({16, 0}, {320, 60}), 32, TextAnchor::MiddleLeft);
  // Besides dividing the line, the rule takes child index 1, which is what puts the cost at index
  // 2.
  Ui::Panel(line, "Rule", UiRect::Center({85, 0}, {2, 40}), Palette::Track);
  Ui::Label(line, "Cost", "", UiRect::Right({-16, 0}, {150, 60}), 32, TextAnchor::MiddleRight, Palette::Gold);
  line.Active(false);
  controller->BasketSall = line.Get();

  Ui::Label(basket, "ItemsCaption", "项目:", UiRect::BottomLeft({20, 200}, {100, 50}), 32, TextAnchor::MiddleLeft);
  controller->TotalItems = Ui::Label(basket, "TotalItems", "0", UiRect::BottomLeft({120, 200}, {100, 50}), 32,
                                     TextAnchor::MiddleLeft);
  Ui::Label(basket, "PriceCaption", "总计:", UiRect::BottomLeft({240, 200}, {100, 50}), 32, TextAnchor::MiddleLeft);
  controller->TotalPrice = Ui::Label(basket, "TotalPrice", "0<color=#14EE00>$</color>",
                                     UiRect::BottomLeft({340, 200}, {200, 50}), 32, TextAnchor::MiddleLeft);
  parts.clearBasket = Ui::Button(basket, "ClearBasket", "清空", UiRect::BottomLeft({20, 100}, {250, 84}), Palette::ButtonStop);
  parts.order =
      WithKey(Ui::Button(basket, "OrderBtn", "订购", UiRect::BottomRight({-20, 100}, {250, 84}), Palette::ButtonGo),
              ConfirmKeyLabel);
  // The basket starts empty, so there is nothing to clear or order yet.
  parts.clearBasket->GetGameObject()->SetActive(false);
  parts.order->GetGameObject()->SetActive(false);
  controller->ClearBasket = parts.clearBasket->GetGameObject();
  controller->OrderBtn = parts.order->GetGameObject();
  parts.closeBasket =
      WithKey(Ui::Button(basket, "CloseBasket", "关闭", UiRect::Bottom({0, 12}, {260, 76}), Palette::ButtonQuiet),
              CloseKeyLabel);
  // The same pair whose captions carry the labels: Enter orders and Esc closes the basket.
  Ui::Keys(basket, parts.order, parts.closeBasket);
  basket.Active(false);
  return basket;
}

// Makes one offer card and returns it with its price, level and buttons; the KeshCustomize that
// uses them is added later by CustomizePanel. The expansion and colour flags stay false unless the
// caller sets them.
OfferCard Offer(const Node& list, std::string name, std::string title, std::string text, int32_t price, int32_t level,
                IconGlyph glyph) {
  OfferCard card;
  card.root = Ui::Panel(list, std::move(name), UiRect::Top({0, 0}, OfferSize), Palette::Card);
  card.price = price;
  card.level = level;
  // The name is read back from the object because the parameter was moved away above. It gives
  // each offer's icon a distinct name.
  Ui::Picture(card.root, "Icon", Icons::Make("ui_offer_" + card.root->name, {glyph, Palette::CardLight, Palette::Button, Palette::Gold}),
              UiRect::Left({20, 0}, {130, 130}));
  Ui::Label(card.root, "Title", std::move(title), UiRect::Left({170, 35}, {640, 56}), 38, TextAnchor::MiddleLeft);
  Ui::Label(card.root, "Text", std::move(text) + "  (需要等级 " + std::to_string(level) + ")",
            UiRect::Left({170, -30}, {700, 50}), 26, TextAnchor::MiddleLeft, Palette::TextSoft);
  // Both buttons occupy the same rectangle, so at most one of them may be shown at a time.
  card.btnShop = Ui::Of(Ui::Button(card.root, "BtnShop", "购买 " + std::to_string(price) + "$",
                                   UiRect::Right({-20, 0}, {250, 84}), Palette::Gold));
  card.btnDone = Ui::Of(Ui::Button(card.root, "BtnDone", "应用", UiRect::Right({-20, 0}, {250, 84}), Palette::ButtonGo));
  // The offer shows the button its state needs when it first shows; a
  // locked one keeps both hidden, its level in its text.
  card.btnShop.Active(false);
  card.btnDone.Active(false);
  return card;
}

using ComputerAction = void (*)(ComputerController&);

// Runs an operation on the controller when the button is clicked. The action is a plain function
// pointer, so lambdas passed here can't capture anything and get the controller as their argument
// instead.
void Binds(engine::Button* button, ComputerController* controller, ComputerAction action) {
  button->onClick.AddAuthoredListener(engine::Ref<ComputerController>(controller),
                                      [action](ComputerController& c) { action(c); });
}

// Adds a click listener that hides the panel. Listeners add up on a button, so this can be
// combined with Binds, as the customization button does.
void Hides(engine::Button* button, const engine::Ref<engine::GameObject>& panel) {
  button->onClick.AddAuthoredListener(panel, [](engine::GameObject& p) { p.SetActive(false); });
}

// Builds the page and its four offers, then attaches a KeshCustomize to each. The components are
// added in one loop after the cards exist, so every offer gets the same wiring.
Node CustomizePanel(const Node& window, ComputerParts& parts, ComputerController* controller,
                    const Node& playerContainer) {
  Node page = Ui::Panel(window, "PanelCustomize", UiRect::Right({-20, -40}, {1340, 800}), Palette::WindowSolid);
  Ui::Label(page, "Title", "装修店铺", UiRect::Top({0, -16}, {1000, 60}), 44, TextAnchor::MiddleCenter, Palette::Gold);
  Node list = Ui::Element(page, "Offers", UiRect::Top({0, -100}, {1200, 0}));
  auto* layout = list.Add<ListLayout>();
  layout->cell = OfferSize;
  layout->spacing = {0, 14};
  layout->padding = 0;
  OfferCard one = Offer(list, "OfferExpansionOne", "扩建：东侧仓储区", "拆掉东墙，店铺面积增加", 1500, 2, IconGlyph::Arrow);
  one.expandOne = true;
  OfferCard two = Offer(list, "OfferExpansionTwo", "扩建：北侧大厅", "拆掉北墙，店铺面积再增加", 3000, 4, IconGlyph::Arrow);
  two.expandTwo = true;
  OfferCard color = Offer(list, "OfferColor", "店铺颜色", "给墙边、柜台和招牌换个颜色", 200, 1, IconGlyph::Gear);
  color.isColorize = true;
  // A plain offer: the purchase is recorded, applying repaints this screen.
  OfferCard theme = Offer(list, "OfferScreenTheme", "电脑主题：夜空蓝", "给这台电脑换一身深蓝色外观", 80, 1,
                          IconGlyph::Book);
  theme.btnDone->GetComponent<engine::Button>()->onClick.AddAuthoredListener(
      engine::Ref<engine::GameObject>(window.Get()), [](engine::GameObject& screen) {
        if (auto* image = screen.GetComponent<engine::Image>()) image->color = engine::Color(0.06f, 0.12f, 0.26f, 0.97f);
      });
  // The cards are copied here, so their flags have to be set before this line.
  parts.offers = {one, two, color, theme};
  // By reference, so that the stored card keeps its offer pointer for the caller.
  for (OfferCard& card : parts.offers) {
    auto* offer = card.root.Add<KeshCustomize>();
    offer->ComputerController = controller;
    offer->LevelTarget = card.level;
    offer->Price = card.price;
    offer->BtnShop = card.btnShop.Get();
    offer->BtnDone = card.btnDone.Get();
    offer->CustomizePage = page.Get();
    offer->PlayerContainer = playerContainer.Get();
    offer->IsColorize = card.isColorize;
    offer->ExpandOne = card.expandOne;
    offer->ExpandTwo = card.expandTwo;
    card.offer = offer;
  }
  parts.closeCustomize = WithKey(
      Ui::Button(page, "Back", "返回", UiRect::TopRight({-20, -16}, {220, 70}), Palette::ButtonQuiet), CloseKeyLabel);
  Ui::Keys(page, nullptr, parts.closeCustomize);
  page.Active(false);
  return page;
}

// The watch button ends up with two listeners: the one added here hides the panel, and Build adds
// the one that asks the controller for the reward.
Node RewardPanel(const Node& window, ComputerParts& parts) {
  Node reward = Ui::Panel(window, "RewardHelper", UiRect::BottomLeft({20, 20}, {300, 300}), Palette::Card);
  reward.Add<NeedsHost>();  // an advert offer: not shown where no host plays adverts
  Ui::Picture(reward, "Coin", Icons::Make("ui_reward", {IconGlyph::Coin, {0, 0, 0, 0}, Palette::Gold, Palette::DarkWood}),
              UiRect::Top({0, -20}, {100, 100}));
  Ui::Label(reward, "Text", "看广告领取 200$", UiRect::Center({0, 0}, {280, 60}), 30);
  parts.watchAdvert = Ui::Button(reward, "WatchBtn", "观看", UiRect::Bottom({-60, 20}, {150, 70}), Palette::ButtonGo, 30);
  // Asked once per showing: the panel steps aside while the advert plays.
  Hides(parts.watchAdvert, engine::Ref<engine::GameObject>(reward.Get()));
  auto* close =
      WithKey(Ui::Button(reward, "CloseBtn", "关闭", UiRect::Bottom({80, 20}, {130, 70}), Palette::ButtonQuiet, 26),
              CloseKeyLabel);
  close->onClick.AddAuthoredListener(engine::Ref<engine::GameObject>(reward.Get()),
                                     [](engine::GameObject& panel) { panel.SetActive(false); });
  Ui::Keys(reward, nullptr, close);
  reward.Active(false);
  return reward;
}

}  // namespace

ComputerParts ComputerScreen::Build(const Node& panelComputer, const std::vector<ScreenPage>& pages,
                                    const Node& playerContainer) {
  ComputerParts parts;
  auto* controller = panelComputer.Add<ComputerController>();
  parts.controller = controller;
  controller->LockLevel = Icons::Make("ui_locked_entry", {IconGlyph::Lock, Palette::Card, Palette::Track, Palette::Track});

  Node window = Ui::Panel(panelComputer, "Screen", UiRect::Center({0, 0}, {1760, 960}), Palette::Window);
  Ui::Label(window, "Title", "超市电脑", UiRect::TopLeft({30, -20}, {400, 70}), 46, TextAnchor::MiddleLeft, Palette::Gold);
  controller->PriceCash = Ui::Label(window, "PriceCash", "", UiRect::Top({0, -20}, {600, 70}), 40);
  parts.turnOff =
      WithKey(Ui::Button(window, "TurnOff", "关闭", UiRect::TopRight({-20, -20}, {220, 76}), Palette::ButtonStop),
              CloseKeyLabel);
  Ui::Keys(panelComputer, nullptr, parts.turnOff);

  // The menu down the left.
  parts.shop = Ui::Button(window, "Shop", "进货", UiRect::TopLeft({30, -140}, {300, 100}), Palette::Button, 40);
  parts.customization =
      Ui::Button(window, "Customization", "装修", UiRect::TopLeft({30, -260}, {300, 100}), Palette::Button, 40);
  Ui::Label(window, "Welcome", "欢迎使用超市电脑。\n点击「进货」订购商品和货架，\n点击「装修」扩建和装饰店铺。",
            UiRect::Center({170, 0}, {1200, 300}), 40);

  // The catalog: page buttons on its left, one list view per page.
  Node shopPanel = Ui::Panel(window, "PanelShop", UiRect::Right({-20, -40}, {1380, 800}), Palette::WindowSolid);
  controller->PanelShop = shopPanel.Get();
  // Page buttons are 90 high and 105 apart, starting at -20, -125, -230 and so on. The fifth ends
  // 530 down, above the basket button that begins at 616; a sixth would end at 635 and overlap it.
  float y = -20;
  int32_t index = 0;
  for (const auto& page : pages) {
    ++index;
    Node holder = Ui::Element(shopPanel, "Page_" + std::to_string(index), UiRect::TopLeft({10, y}, {220, 90}));
    auto* pageButton = Ui::Button(holder, "PageButton", page.name, UiRect::Center({0, 0}, {220, 90}), Palette::ButtonQuiet, 36);
    auto* buttons = Ui::Of(pageButton).Add<ComputerButtons>();
    buttons->ControllerCOMP = controller;
    buttons->Items = page.items;

    // Filled in by Ui::Scroll below; the layout and the entry template go into it, not into the
    // view.
    Node content;
    auto* view = Ui::Scroll(shopPanel, "View_" + std::to_string(index), UiRect::TopRight({-10, -10}, {1130, 690}), content);
    auto* layout = content.Add<ListLayout>();
    layout->columns = 2;
    layout->cell = EntrySize;
    layout->spacing = {20, 20};
    layout->padding = 10;
    EntryTemplate(content);
    // The lists of all pages lie in the same rectangle, so no more than one should be shown.
    Ui::Of(view).Active(false);
    buttons->ScroolView = view->GetGameObject();
    buttons->ContentContainer = content.Get();
    controller->COMP.emplace_back(buttons);
    y -= 105;
  }
  parts.openBasket = Ui::Button(shopPanel, "OpenBasket", "购物车", UiRect::BottomLeft({10, 100}, {220, 84}), Palette::ButtonGo);
  parts.closeShop =
      WithKey(Ui::Button(shopPanel, "CloseShop", "返回", UiRect::BottomLeft({10, 10}, {220, 80}), Palette::ButtonQuiet),
              CloseKeyLabel);
  Ui::Keys(shopPanel, nullptr, parts.closeShop);
  // One lock template serves all pages. It hangs in the panel and not in a list, so no ListLayout
  // gives it a cell.
  controller->LockPanel = LockTemplate(shopPanel).Get();
  shopPanel.Active(false);

  controller->PanelBasket = BasketPanel(window, controller, parts).Get();
  controller->PanelCustomize = CustomizePanel(window, parts, controller, playerContainer).Get();
  controller->RewardHelper = RewardPanel(window, parts).Get();

  // The menu switches between the catalog and the customize page; leaving
  // the catalog for the customize page keeps the basket.
  Binds(parts.shop, controller, [](ComputerController& c) {
    // Closes the customize page before the catalog opens, as the two take up the same space.
    c.OpenCustomize(false);
    c.OpenShop(true);
  });
  // These need the panel fields assigned above. They hide the panels directly, while the catalog's
  // return button goes through OpenShop(false).
  Hides(parts.customization, controller->PanelShop);
  Hides(parts.customization, controller->PanelBasket);
  Binds(parts.customization, controller, [](ComputerController& c) { c.OpenCustomize(true); });
  Binds(parts.closeShop, controller, [](ComputerController& c) { c.OpenShop(false); });
  // Opening and closing call the same operation, which takes no argument and so has to decide
  // itself which of the two to do.
  Binds(parts.openBasket, controller, [](ComputerController& c) { c.OpenBasket(); });
  Binds(parts.closeBasket, controller, [](ComputerController& c) { c.OpenBasket(); });
  Binds(parts.clearBasket, controller, [](ComputerController& c) { c.ClearAllBasket(); });
  Binds(parts.order, controller, [](ComputerController& c) { c.OrderBasket(); });
  Binds(parts.closeCustomize, controller, [](ComputerController& c) { c.OpenCustomize(false); });
  Binds(parts.watchAdvert, controller, [](ComputerController& c) { c.GetRewardValue(); });
  // Nothing is bound to turnOff here; the caller receives it in `parts`, along with the offers.
  return parts;
}

}  // namespace content
