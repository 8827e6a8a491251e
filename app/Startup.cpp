/*
 * Maps start names to scenes and builds and takes down one run of the game. Launch's constructor
 * goes from the catalog through the folder, lock, log and store to the engine, each step resting
 * on those before it, and loads the first scene last. The destructor goes back the other way.
 * Several steps set state shared by the whole program, such as the preferences, the random seed
 * and the host.
 */
#include "app/Startup.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/DataDir.h"
#include "app/LogFile.h"
#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "content/publisher/PublisherScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/host/HostBridge.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/SetAside.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/SavedValues.h"
#include "game/publisher/DesktopHost.h"

namespace app {

namespace {

constexpr StartName Names[] = {
    {"splash", content::PublisherScenes::SplashName}, {"policy", content::PublisherScenes::PolicyName},
    {"home", content::PublisherScenes::HomeName},     {"loading", content::Scenes::LoadingName},
    {"shop", content::ShopScene::Name},
};

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::span<const StartName> StartNames() { return Names; }

std::optional<std::string> SceneNamed(std::string_view startName) {
  for (const StartName& n : Names)
    if (SameLetters(n.name, startName)) return std::string(n.scene);
  return std::nullopt;
}

std::string StartNameList() {
  std::string list;
  for (const StartName& n : Names) list += (list.empty() ? "" : ", ") + std::string(n.name);
  return list;
}

std::string StartScene(const Options& options) {
  if (!options.startScene.empty())
    if (auto scene = SceneNamed(options.startScene)) return *scene;
  // A screenshot counts as windowless even without --headless, so it starts in the shop.
  const bool window = !options.headless && options.screenshot.empty();
  return window ? content::PublisherScenes::SplashName : content::ShopScene::Name;
}

// Defined here so the header needs no preferences code.
struct Launch::Scope {
  explicit Scope(engine::KeyValueStore& store) : prefs(store) {}
  engine::Prefs::Scope prefs;
};

Launch::Launch(const Options& options) {
  auto buildOrder = content::Scenes::BuildOrder(options.catalog);

  dataDir_ = options.dataDir.empty() ? engine::SqliteStore::DefaultDataDir() : std::filesystem::path(options.dataDir);
  const std::filesystem::path storeFile = DataDir::StoreFile(dataDir_);
  // The folder has to exist by now; StoreFile has just created it.
  lock_ = std::make_unique<engine::FolderLock>(dataDir_);
  // Comes after the lock because LogFile renames the log it finds, which could belong to a running
  // copy.
  log_ = std::make_unique<LogFile>(dataDir_, options.verbose);
  // A start that was setting an old shop aside when it stopped is finished first.
  engine::FinishSettingAside(storeFile);
  if (options.fresh) setAside_ = DataDir::SetAside(storeFile);
  store_ = std::make_unique<engine::SqliteStore>(storeFile);
  SavedValues::Repair(*store_);
  scope_ = std::make_unique<Scope>(*store_);
  // Reads through the preferences, so it needs the scope above and must come before the first
  // scene can write.
  firstLaunch_ = engine::Prefs::Get().GetString(KeshBackend::ModeGameLauncher).empty();
  engine::Random::Seed(options.seed);
  previousHost_ = engine::HostBridge::SetHost(options.host == "desktop" ? std::make_unique<DesktopHost>() : nullptr);

  engine_ = std::make_unique<engine::Engine>();
  engine_->SetKeepFolder(dataDir_);
  engine::Input::SetTouchControls(options.touch);
  engine_->SetBuildOrder(std::move(buildOrder));
  if (options.quality != "auto")
    engine::RenderSettings::SetQuality(options.quality == "high" ? engine::RenderQuality::High
                                                                 : engine::RenderQuality::Low);
  engine_->LoadSceneNow(StartScene(options));
}

Launch::~Launch() {
  CloseScenes();
  // The scenes are gone by now, so none of them sees the host change.
  engine::HostBridge::SetHost(std::move(previousHost_));
  scope_.reset();
  store_.reset();
  log_.reset();
  lock_.reset();
}

std::filesystem::path Launch::LogPath() const { return log_->Path(); }

// Safe to repeat, as the destructor does, but Engine() must not be used afterwards.
void Launch::CloseScenes() { engine_.reset(); }

}  // namespace app
