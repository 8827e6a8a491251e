#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/DayChart.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"
#include "content/catalog/CatalogLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PrintableText.h"
#include "engine/render/gl/PngFile.h"
#include "engine/core/NumberText.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "engine/storage/StoreError.h"
#include "game/frame/Balance.h"
#include "game/frame/KeshRef.h"

namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Saved world records: one line per placed box or piece of furniture.
size_t RecordCount() {
  const std::string records = engine::Prefs::Get().GetString(KeshRef::ContainerGamePlay);
  size_t lines = 0;
  bool inLine = false;
  for (char c : records) {
    const bool separator = c == '\n' || c == '\r';
    if (!separator && !inLine) ++lines;
    inLine = !separator;
  }
  return lines;
}

// The process's resident memory, 0 where the system does not tell.
long ResidentKilobytes() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The bot plays the day: a line of progress each simulated ten seconds, the
// resident memory each simulated minute, and every broken invariant as it
// is found.
int RunAutoplay(engine::Engine& engine, const Options& options, const std::filesystem::path& logPath) {
  std::printf("autoplay: the player bot plays %.0f simulated seconds\n", options.seconds);
  std::fflush(stdout);
  autoplay::AutoplayBot bot(engine, options.seconds, [](const autoplay::DaySample& s) {
    const int second = static_cast<int>(s.time + 0.5f);
    for (const std::string& what : s.violations) std::printf("[%3d:%02d] break: %s\n", second / 60, second % 60, what.c_str());
    if (second % 60 == 0)
      if (const long kb = ResidentKilobytes(); kb > 0) {
        char line[64];
        std::snprintf(line, sizeof line, "[%3d:%02d] memory %ld kB", second / 60, second % 60, kb);
        engine::Log::Info(line);
      }
    if (second % 10 == 0)
      std::printf("[%3d:%02d] balance %8.2f$  level %d  served %d  %s\n", second / 60, second % 60, s.balance,
                  s.level, s.served, s.storeOpen ? "open" : "closed");
    std::fflush(stdout);
  });
  const autoplay::DayReport report = bot.Play();
  std::fputs(report.Text().c_str(), stdout);
  std::printf("the game's diagnostics of this run: %s\n", logPath.c_str());
  if (!options.report.empty()) {
    const autoplay::RgbImage chart = autoplay::DrawDayChart(report.samples);
    std::vector<uint8_t> rgba;
    rgba.reserve(chart.rgb.size() / 3 * 4);
    for (size_t i = 0; i < chart.rgb.size(); i += 3)
      rgba.insert(rgba.end(), {chart.rgb[i], chart.rgb[i + 1], chart.rgb[i + 2], 255});
    engine::gl::WritePng(options.report, chart.width, chart.height, rgba);
    std::printf("chart of the day (balance green, customers served blue): %s\n", options.report.c_str());
  }
  if (engine.HookErrors() > 0) {
    std::fprintf(stderr, "kesh-shop: %d component errors during the run (see %s)\n", engine.HookErrors(),
                 logPath.c_str());
    return 1;
  }
  return 0;
}

// What helps, by what stands in the way: a new shop only where the old one
// cannot be read.
const char* StoreAdvice(engine::StoreError::Kind kind) {
  using Kind = engine::StoreError::Kind;
  switch (kind) {
    case Kind::Unreadable: return "  (the file is left as it is; --fresh starts a new shop beside it)\n";
    case Kind::Access:
      return "  (the file is left as it is; the data folder and the files in it must be yours and private to you)\n";
    case Kind::Full: return "  (the file is left as it is; free some space on the disk and start again)\n";
    case Kind::InUse: return "";
    case Kind::Other: return "  (the file is left as it is)\n";
  }
  return "";
}

int UnsavedAtExit(const engine::SqliteStore& store) {
  std::fprintf(stderr, "kesh-shop: %zu changes could not be saved (%s) and are lost%s\n", store.UnsavedCount(),
               store.UnsavedReason().c_str(),
               store.UnsavedKind() == engine::StoreError::Kind::Full ? "; free some space on the disk" : "");
  return 1;
}

// Plays the started game: in a window, for one screenshot, or headless at a
// fixed frame time with a short report at the end.
int Run(app::Launch& launch, const Options& options) {
  engine::Engine& engine = launch.Engine();
  // The shot of the shop shows it after the loading picture that covers its first moments.
  if (!options.screenshot.empty()) {
    engine.RunFor(options.secondsGiven ? options.seconds : 2.0f);
    return TakeScreenshot(engine, options.screenshot, options);
  }
  if (!options.headless) return ::RunWindow(engine, GameWindowOptions(options));
  const std::filesystem::path logPath = launch.LogPath();
  if (options.autoplay) return RunAutoplay(engine, options, logPath);

  constexpr float frameTime = 1.0f / 60.0f;
  const auto started = std::chrono::steady_clock::now();
  const long frames = static_cast<long>(options.seconds / frameTime + 0.5f);
  for (long i = 0; i < frames; ++i) engine.Frame(frameTime);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("ran %ld frames (%.1f simulated seconds) in %.3f s of wall time\n", frames, options.seconds, wall);
  std::printf("the game's diagnostics of this run: %s\n", logPath.c_str());

  if (engine.HookErrors() > 0) {
    std::fprintf(stderr, "kesh-shop: %d component errors during the run (see %s)\n", engine.HookErrors(),
                 logPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, error);
  if (!options) {
    // The reason quotes the argument, which may hold anything.
    std::fprintf(stderr, "kesh-shop: %s\n", engine::PrintableText(error).c_str());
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

  // The console has the player's lines, the errors and the notices; every other
  // diagnostic goes to the log file (app::Launch), and with --verbose it
  // prints them here too.
  engine::Log::SetSink([verbose = options->verbose](engine::Log::Level level, std::string_view line) {
    const bool forThePlayer = level == engine::Log::Level::Error || level == engine::Log::Level::Notice;
    if (!verbose && forThePlayer)
      std::fprintf(stderr, "%s%.*s\n", engine::Log::Prefix(level), static_cast<int>(line.size()), line.data());
  });

  try {
    if (!options->headless && options->screenshot.empty() && !HasDisplay()) {
      // Without a display the bot plays an opening day, unless told what else to run.
      std::puts("kesh-shop: no display found, running headless (see --help)");
      std::puts("kesh-shop: to play yourself, start kesh-shop on a desktop (X11 or Wayland): it opens a window;\n"
                "           walk with W/A/S/D, the mouse looks around (Tab frees the pointer), E to interact");
      options->headless = true;
      if (args.empty()) {
        options->autoplay = true;
        options->seconds = AutoplayDaySeconds;
      }
    }

    app::Launch launch(*options);
    if (!launch.SetAside().empty())
      std::printf("kesh-shop: starting a new shop; the old one is kept as %s\n", launch.SetAside().c_str());
    const int status = Run(launch, *options);
    // Once the scenes are gone, with the last they wrote: a shop is said to
    // be saved only when it is.
    launch.CloseScenes();
    engine::SqliteStore& store = launch.Store();
    if (!store.SaveUnsaved()) return UnsavedAtExit(store);
    if (options->headless && !options->autoplay && options->screenshot.empty())
      std::printf("%s: balance %s$, store level %.0f, %zu placed objects saved\n",
                  launch.FirstLaunch() ? "new shop" : "shop restored",
                  engine::NumberText::CentsText(Balance::Cents(store)).c_str(),
                  store.GetFloat(KeshRef::StoreLevel), RecordCount());
    return status;
  } catch (const content::CatalogError& e) {
    std::fprintf(stderr, "kesh-shop: bad catalog: %s\n", e.what());
    return 1;
  } catch (const engine::StoreError& e) {
    std::fprintf(stderr, "kesh-shop: %s\n%s", e.what(), StoreAdvice(e.kind()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kesh-shop: %s\n", e.what());
    return 1;
  }
}
