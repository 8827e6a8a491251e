#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/DataDir.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "engine/storage/StoreError.h"

namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int RunHeadless(const Options& options) {
  engine::Engine engine;
  engine.SetBuildOrder({{"Shop", [](engine::Scene&) {}}});
  engine.LoadSceneNow(0);

  constexpr float frameTime = 1.0f / 60.0f;
  const auto started = std::chrono::steady_clock::now();
  const long frames = static_cast<long>(options.seconds / frameTime + 0.5f);
  for (long i = 0; i < frames; ++i) engine.Frame(frameTime);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("ran %ld frames (%.1f simulated seconds) in %.3f s of wall time\n", frames, options.seconds, wall);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "kesh-shop: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("kesh-shop %s\n", KESH_VERSION);
    return 0;
  }

  try {
    if (!options->headless) {
      if (!HasDisplay())
        std::puts("kesh-shop: no display found, running headless (see --help)");
      else
        std::puts("kesh-shop: the window build is not ready yet, running headless");
      options->headless = true;
    }

    const std::filesystem::path dir = options->dataDir.empty() ? engine::SqliteStore::DefaultDataDir()
                                                               : std::filesystem::path(options->dataDir);
    const std::filesystem::path storeFile = DataDir::StoreFile(dir);
    if (options->fresh) {
      if (auto old = DataDir::SetAside(storeFile); !old.empty())
        std::printf("kesh-shop: starting a new shop; the old one is kept as %s\n", old.c_str());
    }
    engine::SqliteStore store(storeFile);
    engine::Prefs::Scope useStore(store);
    engine::Random::Seed(options->seed);
    return RunHeadless(*options);
  } catch (const engine::StoreError& e) {
    std::fprintf(stderr, "kesh-shop: %s\n  (the file is left as it is; --fresh starts a new shop beside it)\n",
                 e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kesh-shop: %s\n", e.what());
    return 1;
  }
}
