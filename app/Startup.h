#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/Options.h"

namespace engine {
class Engine;
class FolderLock;
class Host;
class SqliteStore;
}  // namespace engine

// How one start of kesh-shop sets itself up. main and the tests that start
// the game as a player does go through here, so they cannot drift apart.
class LogFile;

namespace app {

// What --start-scene takes, in build order, and the scene each one loads.
struct StartName {
  std::string_view name;
  std::string_view scene;
};
std::span<const StartName> StartNames();
// The scene a --start-scene value names (any letter case), or nothing.
std::optional<std::string> SceneNamed(std::string_view startName);
// "splash, policy, home, loading, shop", for messages.
std::string StartNameList();

// The scene a start begins in: the one --start-scene names; otherwise the
// window starts at the splash, as a player's first screen, and a headless
// run, the bot and a screenshot start in the shop.
std::string StartScene(const Options& options);

// One start, in main's order: the catalog is read first (a bad one stops the
// start before the saved shop is opened); then the data folder, locked
// against a second copy before anything in it is touched, its log file
// (LogFile: every diagnostic line of the run) and its store (with --fresh
// the old store is set aside first), whose values the game could not use
// are put back to a new shop's; the seed; the host
// application (--host; the one before comes back when the launch ends);
// then an engine that keeps what it can use again in the data folder, with
// the build order and the first scene loaded. Platform errors
// (content::CatalogError, engine::StoreError) are thrown from here.
class Launch {
 public:
  explicit Launch(const Options& options);
  ~Launch();
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  engine::Engine& Engine() { return *engine_; }
  engine::SqliteStore& Store() { return *store_; }
  const std::filesystem::path& DataFolder() const { return dataDir_; }
  // Where this run's diagnostics are kept.
  std::filesystem::path LogPath() const;
  // True when the store held no shop before this start.
  bool FirstLaunch() const { return firstLaunch_; }
  // With --fresh: the old store's new name, or empty when there was none.
  const std::filesystem::path& SetAside() const { return setAside_; }
  // Ends the game's scenes, so what they write as they go is in the store;
  // the store and the folder stay held until the launch ends.
  void CloseScenes();

 private:
  struct Scope;
  std::filesystem::path dataDir_;
  std::filesystem::path setAside_;
  bool firstLaunch_ = false;
  std::unique_ptr<engine::Host> previousHost_;
  // Torn down in reverse: the scenes go before the store they write to, the
  // store before the lock that keeps other copies off it.
  std::unique_ptr<engine::FolderLock> lock_;
  std::unique_ptr<LogFile> log_;
  std::unique_ptr<engine::SqliteStore> store_;
  std::unique_ptr<Scope> scope_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
