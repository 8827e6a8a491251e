/*
 * Runs the shop's start-up, then keeps its balance text, store level, banners and price keypad
 * current. Wake and Start each do half of the first-launch work, both testing the ModeGameLauncher
 * value; Start sets it, so Wake has to run before that. Start calls Init first because the later
 * steps use the companions Init finds. Settings and progress pass through the key-value store,
 * which LateUpdate also watches for refused saves. An order enters through SpawnNotification,
 * which starts its banners as a task but creates its goods before returning.
 */
#include "game/frame/KeshController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/customize/KeshCustomColor.h"
#include "game/customize/KeshMods.h"
#include "game/customize/SliderMods.h"
#include "game/frame/Balance.h"
#include "game/frame/Books.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/shell/LoginPanel.h"
#include "game/stock/ComputerController.h"
#include "game/stock/ManagerSpawning.h"

using engine::Ref;

namespace {

constexpr const char* LevelLabelPrefix = "超市等级 ";
constexpr const char* ArrivalHeading = "订购的项目";
constexpr const char* ArrivalSuffix = " 到了";
constexpr float BannerStep = 0.3f;
constexpr float BannerLifeMin = 0.7f;
constexpr float BannerLifeMax = 1.7f;

// Sounds are found by object name, so renaming the scene object silences it and leaves only a
// warning.
void PlaySoundObject(std::string_view name) {
  engine::GameObject* object = engine::FindObject(name);
  engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
  if (source)
    source->Play();
  else
    engine::Log::Warning("no sound object named " + std::string(name));
}

void SetShown(const Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// ---- start-up ---------------------------------------------------------------

void KeshController::Wake() {
  // An empty marker means first launch. It is left unset here, or Start would skip its own
  // first-launch half.
  if (KeshBackend::GetValueFromString(KeshBackend::ModeGameLauncher).empty()) {
    Balance::Set(engine::Prefs::Get(), FirstLaunchCents);
    KeshBackend::SaveData(KeshRef::StoreLevel, "1", DataType::floatV);
    if (LevelValueFill) LevelValueFill->SetFillAmount(0);
  }
  // Comes after the first-launch writes because it prints the stored level.
  LevelInformations();
  Invoke([this] { closeImg(); }, 1.5f, "closeImg");
}

void KeshController::Start() {
  Init();

  // Still empty on a first launch, since Wake only reads it.
  if (KeshBackend::GetValueFromString(KeshBackend::ModeGameLauncher).empty()) {
    if (UIController && UIController->PanelLoginName) {
      engine::GameObject* panel = UIController->PanelLoginName.Get();
      panel->SetActive(true);
      AttachLoginPanel(panel);
    }
    // The default tint is red, (1, 0, 0); it must be stored before InitColor reads it back below.
    KeshBackend::SaveData(KeshRef::ColorMode + "r", "1", DataType::floatV);
    KeshBackend::SaveData(KeshRef::ColorMode + "g", "0", DataType::floatV);
    KeshBackend::SaveData(KeshRef::ColorMode + "b", "0", DataType::floatV);
    KeshBackend::SaveData(KeshRef::ColorMode + "a", "1", DataType::floatV);
    for (SliderMods* slider : engine::FindObjectsOfType<SliderMods>(true)) slider->Init();
    KeshBackend::SaveData(KeshBackend::MusicId, "on", DataType::stringV);
    // Stored last, so a start cut short before this line repeats the first-launch steps next time.
    KeshBackend::SaveData(KeshBackend::ModeGameLauncher, "done", DataType::stringV);
  } else {
    IsStartGame = true;
  }

  UpdateBoxsRoom();
  LoadAllData();
  InitColor();
  // The stored value is offset by 0.5: a stored 0.5 gives scale 1, a stored 0 gives 0.5.
  engine::RenderSettings::SetRenderScale(KeshBackend::GetValueFromFloat(KeshRef::ValueResolution) + 0.5f);
}

// Call once per scene. A second run would add every listener again, and the sound button would
// then toggle twice per press and cancel itself.
void KeshController::Init() {
  engine::GameObject* self = GetGameObject();
  UIController = self->GetComponent<KeshUI>();
  LinkerController = self->GetComponent<KeshLinker>();
  TransformController = self->GetComponent<KeshTransform>();
  ModsController = self->GetComponent<KeshMods>();
  ColorManagement = engine::FindObjectOfType<KeshCustomColor>(true);
  // The member of the same name hides the class inside this scope, hence the leading colons.
  ComputerController = engine::FindObjectOfType<::ComputerController>(true);
  CharacterController = engine::FindObjectOfType<KeshCharacter>(false);

  if (KeshLinker* linker = LinkerController.Get()) {
    // The listeners hold Refs and test them at the press, because a button may outlive what it
    // acts on.
    const Ref<KeshController> me(this);
    const Ref<KeshUI> ui = UIController;
    if (linker->TurnOff)
      linker->TurnOff->onClick.AddListener([ui] {
        if (ui) SetShown(ui->PanelComputer, false);
      });
    if (linker->SettingBtn)
      linker->SettingBtn->onClick.AddListener([ui] {
        if (ui) SetShown(ui->PanelSettings, true);
      });
    if (linker->TutorialBtn)
      linker->TutorialBtn->onClick.AddListener([ui] {
        if (ui) ui->SetTutorialFirstTime(false);
      });
    // The player is looked up at the press: it may be replaced meanwhile.
    if (linker->EmptyHand)
      linker->EmptyHand->onClick.AddListener([me] {
        if (me && me->CharacterController) me->CharacterController->SetEraser(false);
      });
    if (linker->ActiveEraser)
      linker->ActiveEraser->onClick.AddListener([me] {
        if (me && me->CharacterController) me->CharacterController->SetEraser(true);
      });
    if (linker->SoundBtn)
      linker->SoundBtn->onClick.AddListener([me] {
        if (me) me->SetMusicMode();
      });
  }

  // Only a stored "off" touches the volume; otherwise the source keeps its authored one.
  if (KeshBackend::GetValueFromString(KeshBackend::MusicId) == "off")
    if (engine::AudioSource* music = MusicSource()) music->SetVolume(0);

  if (NameStore) NameStore->text = KeshBackend::GetValueFromString(KeshRef::NameStore);
}

// Only ever hides the boxes, so it can be called again after each expansion.
void KeshController::UpdateBoxsRoom() {
  if (KeshBackend::GetValueFromString(KeshRef::ExpandBoxOne) == "done") SetShown(BoxOne, false);
  if (KeshBackend::GetValueFromString(KeshRef::ExpandBoxTwo) == "done") SetShown(BoxTwo, false);
}

void KeshController::InitColor() {
  if (!ColorManagement) return;
  const float r = KeshBackend::GetValueFromFloat(KeshRef::ColorMode + "r");
  const float g = KeshBackend::GetValueFromFloat(KeshRef::ColorMode + "g");
  const float b = KeshBackend::GetValueFromFloat(KeshRef::ColorMode + "b");
  // Alpha is fixed at 1 whatever is stored under "a".
  KeshCustomColor::PaintTint(ColorManagement->Renders, engine::Color(r, g, b, 1));
}

// Flips between "on" and "off" and saves the choice even when no music source exists. Any other
// stored value leaves both volume and setting alone.
void KeshController::SetMusicMode() {
  const std::string mode = KeshBackend::GetValueFromString(KeshBackend::MusicId);
  engine::AudioSource* music = MusicSource();
  if (mode == "on") {
    if (music) music->SetVolume(0);
    KeshBackend::SaveData(KeshBackend::MusicId, "off", DataType::stringV);
  } else if (mode == "off") {
    if (music) music->SetVolume(1);
    KeshBackend::SaveData(KeshBackend::MusicId, "on", DataType::stringV);
  }
}

void KeshController::SetNameChange() { BlockTutorial = true; }

void KeshController::closeImg() { SetShown(loadImag, false); }

engine::AudioSource* KeshController::MusicSource() const {
  engine::Transform* self = GetTransform();
  // The music source must sit on the first child; reordering the children would lose it.
  if (self->ChildCount() == 0) return nullptr;
  return self->GetChild(0)->GetGameObject()->GetComponent<engine::AudioSource>();
}

void KeshController::LateUpdate() {
  // Depends on whoever keeps TotalItems up to date; zero or less counts as empty.
  IsEmptyShop = TotalItems <= 0;
  if (CashValue) CashValue->text = engine::NumberText::CentsText(Balance::Cents(engine::Prefs::Get())) + "$";
  WatchSaving();
}

// The store keeps what the disk refused and writes it with the next change;
// the player hears of it once, and a shop left standing still tries again.
void KeshController::WatchSaving() {
  auto& store = engine::Prefs::Get();
  if (store.UnsavedReason().empty()) {
    // Clearing the flag lets a later refusal be announced again.
    savingRefused_ = false;
    return;
  }
  if (!savingRefused_) {
    savingRefused_ = true;
    // The first retry waits a full interval: a refusal noticed at 10 s is retried at 15 s, then at
    // 20 s.
    nextSaveTry_ = engine::Time::Now() + SaveRetrySeconds;
    SpawnNotification({SaveRefusedMessage});
  } else if (engine::Time::Now() >= nextSaveTry_) {
    // Moved on before the attempt, so a failing disk is tried once per interval and not every
    // frame.
    nextSaveTry_ = engine::Time::Now() + SaveRetrySeconds;
    store.SaveUnsaved();
  }
}

// ---- store level -----------------------------------------------------------------

void KeshController::LevelInformations() {
  auto& store = engine::Prefs::Get();
  const float progress = store.GetFloat(KeshRef::LevelPickedValue);
  // UpdatedItems is the points needed for a level and must not be zero. With 200, a progress of 50
  // fills a quarter of the bar.
  const float fraction = progress / UpdatedItems;
  if (LevelValueFill) LevelValueFill->SetFillAmount(fraction);
  // Points beyond the target are not carried over: 230 of 200 gives one level and restarts at 0.
  if (fraction >= 1) {
    PlaySoundObject("WinsoundNextLevel");
    store.SetFloat(KeshRef::StoreLevel, store.GetFloat(KeshRef::StoreLevel) + 1);
    // The bar keeps its full drawing until the next refresh.
    store.SetFloat(KeshRef::LevelPickedValue, 0);
  }
  // Read again after the possible raise, so the label shows the new level at once.
  if (StoreLevel)
    StoreLevel->text = LevelLabelPrefix + engine::NumberText::ShortestFloat(store.GetFloat(KeshRef::StoreLevel));
}

// ---- notifications -----------------------------------------------------------------

void KeshController::SpawnNotification(std::vector<std::string> information,
                                       const std::vector<ManagerSpawning>* items) {
  if (!information.empty()) StartTask(BannerSequence(std::move(information)));
  if (!items) return;
  // Every box and piece is saved at once, with the books, in the caller's
  // batch if it has one open (the order that pays for them).
  engine::KeyValueStore& store = engine::Prefs::Get();
  // Must stay open until Books::Record below, so the goods and the counts are stored together.
  engine::StoreBatch batch(store);
  Books arrived;
  // The index counts lines of the whole order, not per kind: a big box on the second line uses
  // ListBigBox[1] even if it is the only one.
  for (size_t k = 0; k < items->size(); ++k) {
    const ManagerSpawning& line = (*items)[k];
    // Placing inside wins over the big box flag when a line has both.
    if (line.ShouldPlaceInside)
      DeliverInsideRoom(line, arrived);
    else if (line.IsBigBox)
      DeliverBigBox(line, k, arrived);
    else
      DeliverSmallBox(line, k, arrived);
  }
  Books::Record(store, arrived);
}

// The list is taken by value because the task outlives the call. Two lines give the heading first,
// then a banner at 0.3 s and 0.6 s; a single line appears without heading or suffix after 0.3 s.
engine::Task KeshController::BannerSequence(std::vector<std::string> information) {
  const bool arrivals = information.size() >= 2;
  if (arrivals) ShowBanner(ArrivalHeading);
  for (const std::string& text : information) {
    co_await engine::Seconds{BannerStep};
    ShowBanner(arrivals ? text + ArrivalSuffix : text);
  }
}

void KeshController::ShowBanner(const std::string& text) {
  engine::GameObject* prefab = NotificationPref.Get();
  if (!prefab) {
    engine::Log::Warning("no notification template; dropped: " + text);
    return;
  }
  engine::Transform* place = prefab->GetTransform();
  engine::GameObject* banner = engine::Instantiate(prefab, place->Parent(), true);
  // Copied from the template so that parenting cannot leave the banner at another size.
  banner->GetTransform()->SetLocalScale(place->LocalScale());
  if (auto* label = banner->GetComponentInChildren<engine::Text>(true)) label->text = text;
  banner->SetActive(true);
  // Banners overlap: each lives at least 0.7 s, so the two before it are still up when the next
  // appears.
  engine::Destroy(banner, engine::Random::Range(BannerLifeMin, BannerLifeMax));
}

// ---- price keypad ----------------------------------------------------------------------

engine::InputField* KeshController::PriceInput() const {
  // Searched at each call, inactive objects included, because the panel may be hidden. Callers
  // must handle null.
  if (!UIController || !UIController->PanelPrices) return nullptr;
  return UIController->PanelPrices->GetComponentInChildren<engine::InputField>(true);
}

engine::Button* KeshController::PriceConfirm() const {
  if (!UIController || !UIController->PanelPrices) return nullptr;
  return UIController->PanelPrices->GetComponentInChildren<engine::Button>(true);
}

// Appends to what is there, including the market price the dialog fills in: "5" then key 2 gives
// "52". ConfirmFirstPrice checks the result.
void KeshController::AddNumber(std::string_view num) {
  if (engine::InputField* input = PriceInput()) input->SetText(input->GetText() + std::string(num));
}

void KeshController::ResetCardTotal() {
  // An empty input also makes the open dialog hide its confirm button.
  if (engine::InputField* input = PriceInput()) input->SetText("");
}

// Adds the component only if it is missing, so a repeated call does no harm.
void KeshController::AttachLoginPanel(engine::GameObject* panel) {
  if (!panel->GetComponent<LoginPanel>()) panel->AddComponent<LoginPanel>();
}
