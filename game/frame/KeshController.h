#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/WorldRecord.h"

class KeshUI;
class KeshLinker;
class KeshTransform;
class KeshMods;
class KeshCharacter;
class KeshCustomColor;
class ComputerController;
class KeshBox;
class TriggerShelf;
struct Books;
struct ManagerSpawning;

namespace engine {
class AudioSource;
class Button;
class InputField;
}  // namespace engine

// The shop scene's game manager: start-up and the fixed buttons, the saved
// world records of boxes and furniture, store level, balance display and
// notifications, deliveries and unpacking onto shelves. There is exactly
// one per shop scene; everyone finds it by type.
class KeshController : public engine::Component {
  ENGINE_COMPONENT(KeshController)
 public:
  // ---- companions (found in Init) -----------------------------------------
  engine::Ref<KeshUI> UIController;
  engine::Ref<KeshLinker> LinkerController;
  engine::Ref<KeshTransform> TransformController;
  engine::Ref<KeshMods> ModsController;
  engine::Ref<KeshCharacter> CharacterController;
  engine::Ref<KeshCustomColor> ColorManagement;
  engine::Ref<::ComputerController> ComputerController;

  // ---- authored -------------------------------------------------------------
  engine::Ref<engine::Text> NameStore;
  engine::Ref<engine::Text> CashValue;
  engine::Ref<engine::Text> StoreLevel;
  engine::Ref<engine::Image> LevelValueFill;
  // Banner template: inactive, with a Text on itself or below it.
  engine::Ref<engine::GameObject> NotificationPref;
  engine::Ref<engine::GameObject> BoxOne;
  engine::Ref<engine::GameObject> BoxTwo;
  std::vector<engine::Ref<engine::GameObject>> OutlineCOMPO;
  engine::Color NormalColor = engine::Color::Green();
  engine::Color WrongColor = engine::Color::Red();

  // ---- run time -------------------------------------------------------------
  bool BlockTutorial = false;
  bool IsStartGame = false;
  bool IsEmptyShop = true;
  int32_t TotalItems = 0;
  float UpdatedItems = 200;

  engine::Ref<engine::GameObject> loadImag;

  // ---- start-up and wiring ----------------------------------------------------
  void Init();
  void UpdateBoxsRoom();
  void InitColor();
  void SetMusicMode();
  void SetNameChange();
  void closeImg();

  // ---- world records ----------------------------------------------------------
  // `owner` is the placed object the record is for: each object keeps its
  // own line, also beside like ones (the same goods and count).
  void AddDataObject(std::string_view id, const engine::GameObject* owner = nullptr);
  void SaveDataObject(engine::GameObject* modelObject, std::string_view nameIcon, std::string_view itemTitle,
                      int32_t totalItems, std::string_view idInstance, const engine::Vector3& newPos,
                      const engine::Vector3& newRot, bool stMode);
  // The same with the pose already in vector text (a box's record line has it).
  void SaveDataObject(engine::GameObject* modelObject, std::string_view nameIcon, std::string_view itemTitle,
                      int32_t totalItems, const WorldRecord::PoseText& pose);
  void UpdateDataObject(std::string_view id, int32_t removed, KeshBox* box);
  void RemoveObject(std::string_view id, const engine::GameObject* owner = nullptr);
  void LoadAllData();

  // ---- store level, balance, notifications -----------------------------------
  void LevelInformations();
  // Shows the lines as banners over the next frames. With items (an order),
  // also creates every line's delivery before returning; the caller may
  // clear its list right afterwards.
  void SpawnNotification(std::vector<std::string> information, const std::vector<ManagerSpawning>* items = nullptr);
  void AddNumber(std::string_view num);
  void ResetCardTotal();

  // ---- boxes and unpacking ------------------------------------------------------
  void ActivateInventory(KeshBox* box, bool status);
  void SetOutline(bool status);
  // `items`: the box's goods in slot order; `solts`: the level's free slots
  // in order. They are paired by index.
  void SetSmoothTransform(std::vector<engine::Ref<engine::GameObject>> items,
                          std::vector<engine::Ref<engine::GameObject>> solts, KeshBox* box, TriggerShelf* shelf);
  engine::Task LoadingPosition(std::vector<engine::Ref<engine::GameObject>> items,
                               std::vector<engine::Ref<engine::GameObject>> solts, int32_t elementsToProcess,
                               engine::Ref<KeshBox> box, engine::Ref<TriggerShelf> shelf);

  // The balance of a new shop, 700$.
  static constexpr int64_t FirstLaunchCents = 70000;

  // The notice when a typed first price does not read as a number.
  static constexpr const char* NotANumberMessage = "请输入有效的价格";
  // The notice when the disk refuses the saves; the game keeps every change.
  static constexpr const char* SaveRefusedMessage = "无法保存进度：磁盘已满或无法写入，游戏会继续尝试保存";
  static constexpr double SaveRetrySeconds = 5.0;

 protected:
  void Wake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task BannerSequence(std::vector<std::string> information);
  void ShowBanner(const std::string& text);

  void DeliverInsideRoom(const ManagerSpawning& line, Books& arrived);
  void DeliverBigBox(const ManagerSpawning& line, size_t index, Books& arrived);
  void DeliverSmallBox(const ManagerSpawning& line, size_t index, Books& arrived);

  void PickUpBox(engine::Ref<KeshBox> box);
  void ConfirmFirstPrice(float marketPrice, engine::Ref<TriggerShelf> shelf);
  void ClosePriceDialog();

  engine::InputField* PriceInput() const;
  engine::Button* PriceConfirm() const;
  // The saved world records, parsed once and re-read from the store at most
  // once a frame: within a frame only this component writes them.
  WorldRecord::Table& RecordTable();
  void KeepInReach(WorldRecord::Record& record) const;
  void SaveRecordTable();
  // Every moving box saves its pose every frame, and each store of the
  // records writes them all: pose saves reach the store once, at the end of
  // the frame. Adding, lowering and removing records store at once.
  engine::Task StorePosesAtEndOfFrame();
  void StorePendingPoses();
  void PosesSaved();  // after a pose save: the store at the frame's end, if it changed anything

  engine::AudioSource* MusicSource() const;
  void WatchSaving();
  void AttachLoginPanel(engine::GameObject* panel);

  WorldRecord::Table records_;
  uint64_t recordsFrame_ = 0;
  bool recordsRead_ = false;
  bool posesPending_ = false;
  static constexpr uint64_t NoFrame = ~uint64_t{0};
  uint64_t posesTaskFrame_ = NoFrame;  // when the waiting store task was started
  bool savingRefused_ = false;
  double nextSaveTry_ = 0;
};
