/*
 * Puts the whole shop scene together in code. Build first makes the roots and the hidden
 * templates, then has the room, the HUD and the computer screen built, each of which returns a
 * struct of the parts it made. Small wiring functions then store those parts in the fields of the
 * game's components and attach the button listeners. The order follows from this: a part has to
 * exist before the step that hands it on, and the player is set up before the checkout and the aim
 * hints, which both point at it.
 */
#include "content/ShopScene.h"

#include <string>
#include <vector>

#include "content/art/CustomerModels.h"
#include "content/art/FurnitureModels.h"
#include "content/art/GoodsModels.h"
#include "content/art/Icons.h"
#include "content/art/Sounds.h"
#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/shop/BoxTemplates.h"
#include "content/shop/ComputerScreen.h"
#include "content/shop/Hud.h"
#include "content/shop/PlayerRig.h"
#include "content/shop/Room.h"
#include "content/shop/ShellPanels.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "game/checkout/CashRegister.h"
#include "game/customers/KeshNPC.h"
#include "game/customize/KeshCustomize.h"
#include "game/customize/KeshCustomColor.h"
#include "game/customize/KeshMods.h"
#include "game/customize/SliderMods.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/player/AimHint.h"
#include "game/player/KeshCharacter.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/ComputerController.h"
#include "game/stock/Dumpset.h"

namespace content {

using engine::Ref;
using engine::Vector3;

namespace {

// Picks the icon drawing from the model's shape. The furniture shape counts only when isFurniture
// is set; otherwise the goods shape decides. Neither switch has a default, so a compiler that
// warns about unhandled enum values can point here when a shape is added. A value that matches no
// case ends up as the box glyph.
IconGlyph GlyphOf(const CatalogModel& model) {
  if (model.isFurniture) {
    switch (model.furniture) {
      case FurnitureShape::Shelf: return IconGlyph::Shelf;
      case FurnitureShape::Rack: return IconGlyph::Rack;
      case FurnitureShape::Fridge:
      case FurnitureShape::BigFridge: return IconGlyph::Fridge;
      case FurnitureShape::Freezer: return IconGlyph::Freezer;
      case FurnitureShape::Plant: return IconGlyph::Plant;
      case FurnitureShape::Cashier: return IconGlyph::Hand;
    }
  }
  switch (model.goods) {
    case GoodsShape::Bag: return IconGlyph::Bag;
    case GoodsShape::Box: return IconGlyph::Box;
    case GoodsShape::Can: return IconGlyph::Can;
    case GoodsShape::Bottle: return IconGlyph::Bottle;
    case GoodsShape::Carton: return IconGlyph::Carton;
    case GoodsShape::Jar: return IconGlyph::Jar;
    case GoodsShape::Fruit: return IconGlyph::Fruit;
    case GoodsShape::Bread: return IconGlyph::Bread;
    case GoodsShape::Cup: return IconGlyph::Cup;
    case GoodsShape::Tube: return IconGlyph::Tube;
  }
  return IconGlyph::Box;
}

// Every catalog entry as the computer holds it, with its model and icon.
std::vector<ScreenPage> CatalogPages(const CatalogData& catalog, const Node& templates) {
  std::vector<ScreenPage> pages;
  // Goods and furniture models are kept under separate parents, both below the templates root, so
  // they are inactive from the start.
  Node goods = templates.Child("Goods");
  Node furniture = templates.Child("Furniture");
  for (const auto& page : catalog.pages) {
    ScreenPage screenPage;
    screenPage.name = page.name;
    for (const auto& entry : page.entries) {
      ShopItem item;
      item.NameItem = entry.name;
      item.DescriptionItem = entry.description;
      item.PriceItem = entry.price;
      item.Level = entry.level;
      // The glyph comes from the shape and the colours from the entry's own model, so two bags of
      // different colours share a drawing but not an icon.
      item.ImageIcon = Icons::Make(entry.icon, {GlyphOf(entry.model), Palette::CardLight, entry.model.color, entry.model.accent});
      // The item points at the template object built here, so the templates root has to stay in
      // the scene as long as the computer offers its items.
      item.OBJ = entry.model.isFurniture ? FurnitureModels::Build(furniture, entry).piece.Get()
                                         : GoodsModels::Build(goods, entry).Get();
      item.AddToBasket = entry.addToBasket;
      // The delivery kind becomes two flags: BigBox gives true and false, InsideRoom gives false
      // and true, and a kind that is neither leaves both false. They can't both be true.
      item.IsBigBox = entry.delivery == Delivery::BigBox;
      item.ShouldPlaceInside = entry.delivery == Delivery::InsideRoom;
      screenPage.items.push_back(std::move(item));
    }
    pages.push_back(std::move(screenPage));
  }
  return pages;
}

// Adds a child object with this name and one audio source on it. The returned source belongs to
// that object, so callers only point at it and must not delete it. It does not start the sound or
// set it to loop.
engine::AudioSource* Sound(const Node& parent, std::string name, engine::AudioClipPtr clip, float volume = 1) {
  Node object = parent.Child(std::move(name));
  auto* source = object.Add<engine::AudioSource>();
  source->clip = std::move(clip);
  source->SetVolume(volume);
  return source;
}

// The sounds other parts play by their object's name.
void SoundObjects(const Node& sounds) {
  // These names are lookup keys, odd spellings included. Renaming one here without changing the
  // code that plays it breaks the link between them.
  Sound(sounds, "WinsoundNextLevel", Sounds::LevelUp());
  Sound(sounds, "BoxOpenSound", Sounds::BoxOpen());
  Sound(sounds, "StoneImpactFround", Sounds::Thud());
  Sound(sounds, "openDoorSound", Sounds::DoorOpen());
  Sound(sounds, "doorCloseSound", Sounds::DoorClose());
  Sound(sounds, "Crafting Metallic item 5", Sounds::MetalLid());
  Sound(sounds, "SoundEnterdNPC", Sounds::Bell(), 0.8f);
  Sound(sounds, "etfx_explosion_scan", Sounds::ScanBeep());
}

// These sources are reached through the manager's lists and fields, not by name. The register clip
// is used twice, as Cash_1 and as Earn_2, with a source for each, so the two can be set or played
// apart.
void AudioManager(const Node& manager) {
  auto* audio = manager.Add<KeshAudioManager>();
  audio->SoundCash.emplace_back(Sound(manager, "Cash_1", Sounds::Register()));
  audio->SoundEarn.emplace_back(Sound(manager, "Earn_1", Sounds::Coins()));
  audio->SoundEarn.emplace_back(Sound(manager, "Earn_2", Sounds::Register()));
  audio->SoundItemPut.emplace_back(Sound(manager, "ItemPut_1", Sounds::ItemPut(), 0.7f));
  audio->SoundItemPut.emplace_back(Sound(manager, "ItemPut_2", Sounds::ItemPutSoft(), 0.7f));
  audio->SoundBigBox.emplace_back(Sound(manager, "BigBox_1", Sounds::BigBox()));
  audio->ClickSound = Sound(manager, "Click", Sounds::Click(), 0.6f);
}

// TurnOff, Shop and Customization come from the computer screen and the rest from the HUD, so both
// have to be built before this runs.
void WireLinker(KeshLinker* linker, const HudParts& hud, const ComputerParts& computer) {
  linker->BtnInteract = hud.btnInteract;
  linker->TurnOff = computer.turnOff;
  linker->Shop = computer.shop;
  linker->Customization = computer.customization;
  linker->LeaveCash = hud.leaveCash;
  linker->SettingBtn = hud.settingBtn;
  linker->TutorialBtn = hud.tutorialBtn;
  linker->ActiveEraser = hud.activeEraser;
  linker->EmptyHand = hud.emptyHand;
  linker->SoundBtn = hud.soundBtn;
  linker->PickUp = hud.pickUp;
  linker->DataPrompt = hud.dataPrompt;
  linker->DropBtn = hud.dropBtn;
  linker->UnpackItem = hud.unpackItem;
  linker->RotateLeft = hud.rotateLeft;
  linker->RotateRight = hud.rotateRight;
  linker->PlaceBtn = hud.placeBtn;
  linker->MoveBtn = hud.moveBtn;
  linker->FillShelfBtn = hud.fillShelfBtn;
  linker->ChangePriceBtn = hud.changePriceBtn;
}

// PanelComputer is the same panel the computer screen is built into. Whether it is active in the
// hierarchy is what the look tour takes as the computer being open.
void WireUi(KeshUI* ui, const HudParts& hud) {
  ui->PanelLoginName = hud.panelLoginName.Get();
  ui->PanelComputer = hud.panelComputer.Get();
  ui->PanelSettings = hud.panelSettings.Get();
  ui->PanelTutorial0 = hud.panelTutorial0.Get();
  ui->PanelTutorial1 = hud.panelTutorial1.Get();
  ui->PanelGhost = hud.panelGhost.Get();
  ui->PanelColorize = hud.panelColorize.Get();
  ui->PanelPrices = hud.panelPrices.Get();
  ui->PanelController = hud.panelController.Get();
  ui->PanelJoystick = hud.panelJoystick.Get();
  ui->carPrice = hud.carPrice.Get();
  ui->carPrice2 = hud.carPrice2.Get();
}

// Passes on transforms of marker objects in the room, keeping the room's order within each list.
// The lists are appended to, so a second call on the same component would double every drop point.
void WireAnchors(KeshTransform* anchors, const RoomParts& room) {
  anchors->TargetOutCash = room.targetOutCash.T();
  for (const auto& n : room.bigBoxDrops) anchors->ListBigBox.emplace_back(n.T());
  for (const auto& n : room.smallBoxDrops) anchors->ListSmallBox.emplace_back(n.T());
  for (const auto& n : room.insideDrops) anchors->ListInsideRoom.emplace_back(n.T());
}

// Fills the game manager's own fields, as opposed to those of its companion components. It runs
// after the room and the HUD are built, since it takes objects from both.
void WireController(KeshController* controller, const HudParts& hud, const RoomParts& room) {
  controller->NameStore = hud.nameStore;
  controller->CashValue = hud.cashValue;
  controller->StoreLevel = hud.storeLevel;
  controller->LevelValueFill = hud.levelFill;
  controller->NotificationPref = hud.notificationTemplate.Get();
  controller->BoxOne = room.boxOne.Get();
  controller->BoxTwo = room.boxTwo.Get();
  for (const auto& n : hud.outline) controller->OutlineCOMPO.emplace_back(n.Get());
  controller->NormalColor = Palette::GhostFree;
  controller->WrongColor = Palette::GhostBlocked;
  controller->loadImag = hud.loadImage.Get();

  // The price keypad types into the price panel's field through the game manager.
  const Ref<KeshController> target(controller);
  // The key's text goes into the listener as its own value, num, because the click comes long
  // after this loop and its bindings are gone.
  for (const auto& [key, text] : hud.priceKeys)
    key->onClick.AddAuthoredListener(target, [num = text](KeshController& c) { c.AddNumber(num); });
  // The clear key is optional here: a HUD without one just gets no listener.
  if (hud.priceClear) hud.priceClear->onClick.AddAuthoredListener(target, [](KeshController& c) { c.ResetCardTotal(); });
}

// The colour component sits on the colour panel itself and gets its sliders, the panels it works
// with and the renderers it may tint. WorkCustomizePanel is read through the computer's
// controller, so the computer screen must be built first.
void WireColors(const HudParts& hud, const RoomParts& room, const ComputerParts& computer) {
  auto* colors = hud.panelColorize.Add<KeshCustomColor>();
  colors->ValueR = hud.colorR;
  colors->ValueG = hud.colorG;
  colors->ValueB = hud.colorB;
  colors->PlayerPanel = hud.panelController.Get();
  colors->ComputePanel = hud.panelComputer.Get();
  colors->WorkCustomizePanel = computer.controller->PanelCustomize;
  for (auto* renderer : room.tintable) colors->Renders.emplace_back(renderer);
  hud.colorBack->onClick.AddAuthoredListener(Ref<KeshCustomColor>(colors), [](KeshCustomColor& c) { c.BackOriginal(); });

  // Each slider gets a SliderMods on its own object, told by the mode paired with it in the HUD's
  // list which setting it stands for.
  for (const auto& [slider, mode] : hud.sliders) Ui::Of(slider).Add<SliderMods>()->Manager = mode;
}

// The card terminal's keypad types into its amount field through the player.
void WireTerminal(const HudParts& hud, KeshCharacter* player) {
  // The player has AddNumber and ResetCardTotal just as the game manager does. The terminal must
  // target the player and the price keypad the game manager, or digits typed on one would go to
  // the other's handler.
  const Ref<KeshCharacter> target(player);
  for (const auto& [key, text] : hud.terminalKeys)
    key->onClick.AddAuthoredListener(target, [num = text](KeshCharacter& p) { p.AddNumber(num); });
  // Not checked for null, unlike the price panel's clear key: the HUD has to supply this one.
  hud.terminalClear->onClick.AddAuthoredListener(target, [](KeshCharacter& p) { p.ResetCardTotal(); });
}

// Puts the cash register on the room's counter object and joins it to the markers in the room, the
// receipt and card field in the HUD, and the player. The receipt must have been built by then, and
// the player must be the finished character from PlayerRig.
void Checkout(const RoomParts& room, const HudParts& hud, KeshCharacter* player) {
  auto* counter = room.counter.Add<CashRegister>();
  counter->FlyOut = room.flyOut.T();
  counter->FacePosition = room.facePosition.T();
  counter->CameraReference = room.cameraReference.T();
  counter->ContainerItems = hud.receiptList.Get();
  counter->PriceTotal = hud.receiptTotal;
  counter->BankInput = hud.bankInput.Get();
  for (const auto& slot : room.counterSlots) counter->Slots.emplace_back(slot.T());
  for (const auto& slot : room.endSlots) counter->EndSlots.emplace_back(slot.T());
  counter->CharacterManager = player;
  WireTerminal(hud, player);
}

// Gives the spawner its spawn points, waypoints and customer models. The models are built under
// the hidden templates root, and each is also switched off itself, a setting that does not depend
// on its parent being inactive.
void Customers(const Node& spawner, const Node& templates, const RoomParts& room) {
  auto* npc = spawner.Add<KeshNPC>();
  for (const auto& p : room.spawnPoints) npc->PointSpawn.emplace_back(p.T());
  for (const auto& p : room.waypoints) npc->TargetWayPoint.emplace_back(p.T());
  npc->LookAtIdle = room.lookAtIdle.T();
  npc->PayingZone = room.payingZone.T();
  for (const auto& model : CustomerModels::Build(templates)) {
    model.Active(false);
    npc->LISTNPC.emplace_back(model.Get());
  }
}

}  // namespace

void ShopScene::Build(engine::Scene& /*scene*/, const CatalogData& catalog) {
  // The goods of a carried box hang in front of the player; let them pass.
  engine::Physics::IgnoreLayerCollision(Layers::Player, Layers::Goods);
  // Customers step round the player; the player walks through a crowded
  // doorway or queue rather than being shut in by it.
  engine::Physics::IgnoreLayerCollision(Layers::Player, Layers::Customers);

  // The single instances everyone looks up by type come first: lookups walk
  // the scene from its first object, and every box and shelf level made at
  // run time looks for the game manager.
  Node manager = Node::Root("GameManager");
  // Only the root is made now, to hold its early place in the scene. PlayerRig fills it in further
  // down, once the room's start point and the game manager exist.
  Node player = Node::Root("Player");
  Node audio = Node::Root("AudioManager");
  Node sounds = Node::Root("Sounds");
  Node spawner = Node::Root("CustomerSpawner");

  // Templates live under one hidden root: nothing in them runs.
  Node templates = Node::Root("Templates");
  // Switched off before anything is built under it, so no template is active even for a moment.
  templates.Active(false);
  std::vector<ScreenPage> pages = CatalogPages(catalog, templates);
  BoxTemplateSet boxes = BoxTemplates::Build(templates);

  // The room and the HUD come first because the later builders work inside them: the computer
  // screen goes into a HUD panel and shows the catalog pages, and the receipt needs the room's
  // anchor as well as the HUD.
  RoomParts room = Room::Build();
  HudParts hud = Hud::Build();
  ComputerParts computer = ComputerScreen::Build(hud.panelComputer, pages, hud.panelController);
  Hud::BuildReceipt(hud, room.receiptAnchor);
  SoundObjects(sounds);
  AudioManager(audio);

  // The game manager and its companion tables share one object; its first
  // child plays the music.
  Node music = manager.Child("Music");
  // Music has to stay the first child made under the manager, so add any other child after it.
  auto* musicSource = music.Add<engine::AudioSource>();
  musicSource->clip = Sounds::Music();
  musicSource->loop = true;
  musicSource->playOnAwake = true;
  musicSource->SetVolume(0.5f);
  // Added here but filled in by WireController below. The pointer is kept because the shell panels
  // and the player rig take it too.
  auto* controller = manager.Add<KeshController>();
  WireUi(manager.Add<KeshUI>(), hud);
  WireLinker(manager.Add<KeshLinker>(), hud, computer);
  WireAnchors(manager.Add<KeshTransform>(), room);
  auto* mods = manager.Add<KeshMods>();
  // Both point at templates under the hidden root, not at boxes standing in the shop.
  mods->BoxSmall = boxes.small.Get();
  mods->BoxLarg = boxes.big.Get();
  WireController(controller, hud, room);
  WireColors(hud, room, computer);
  ShellPanels::Wire(hud, controller);

  auto* dumpster = room.dumpster.Add<Dumpset>();
  for (const auto& lid : room.dumpsterLids) dumpster->BodyCap.emplace_back(lid.Get());

  // Needs the game manager and the room's start point, and returns the character that the hints
  // and the checkout refer to, so it stands between them.
  KeshCharacter* character = PlayerRig::Build(player, room.playerStart, controller);
  auto* hints = player.Add<AimHint>();
  hints->Player = character;
  hints->AimLine = hud.aimHint;
  hints->GoalLine = hud.goalHint;
  Checkout(room, hud, character);
  Customers(spawner, templates, room);
  // Kept as the last step, so that nothing added to the HUD before it ends up in front of the
  // loading picture.
  Hud::BringLoadingToFront(hud);
}

}  // namespace content
