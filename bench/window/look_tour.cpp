// The shop's look, at the same five places every time: the player bot plays
// a new shop for an hour (the seed makes every run the same day) and the
// tour draws a picture of each place the first time the day gets there.
// Drawing only then leaves the day as a headless run plays it. With
// --window-stats the live shop is then played on in a window for that many
// seconds as `kesh-shop --frame-stats` does, with the wide view of the shop.
// With --resume the tour skips the day: it opens a copy of a shop saved
// before (a previous tour's OUT_DIR/shop-data), plays it headless for
// --seconds (60 unless given) so customers come in, then opens the window.
//
//   kesh_look_tour OUT_DIR [--seconds 3620] [--window-stats 20] [--quality low|high] [--gles] [--resume DATA_DIR]
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <chrono>
#include <memory>
#include <vector>

#include <SDL.h>

#include "app/DataDir.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/DrawHook.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/ui/RectTransform.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/SideCashier.h"
#include "game/customers/Door.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshUI.h"

using engine::Vector3;

namespace {

constexpr int Width = 1280, Height = 720;

struct View {
  Vector3 eye, target;
};

// A place of the tour: its file name, when the day is there, and where the
// view stands (none: the player's own view).
struct Place {
  const char* file;
  std::function<bool(const autoplay::DaySample&)> reached;
  std::optional<View> view;
  bool taken = false;
};

const View WideView{{5.6f, 2.75f, -5.4f}, {-2.0f, 0.5f, 1.8f}};

bool ComputerOpen() {
  auto* controller = engine::FindObjectOfType<KeshController>();
  engine::GameObject* panel = controller && controller->UIController ? controller->UIController->PanelComputer.Get() : nullptr;
  return panel && panel->ActiveInHierarchy();
}

bool CustomerPaying() {
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  auto* counter = engine::FindObjectOfType<CashRegister>();
  if (!flags || !flags->IsCheckingMethode || !counter || !counter->UsingCharacter) return false;
  auto* customer = counter->UsingCharacter->GetComponent<NPC>();
  if (!customer) return false;
  for (engine::GameObject* prop : {customer->Bankcard.Get(), customer->CashHandy.Get()})
    if (prop && prop->ActiveInHierarchy()) return true;
  return false;
}

bool CustomerAtTheDoor() {
  for (NPC* npc : engine::FindObjectsOfType<NPC>()) {
    const Vector3 p = npc->GetTransform()->Position();
    if (p.z > -9.5f && p.z < -5.0f && p.x > -3.5f && p.x < 3.5f) return true;
  }
  return false;
}

// Points the main camera at a view for one drawing and puts it back after.
// What hangs from the camera (the box in the player's hands) stays where
// the player holds it.
class ViewOverride {
 public:
  explicit ViewOverride(const std::optional<View>& view) {
    engine::Camera* camera = engine::Camera::Main();
    if (!view || !camera) return;
    t_ = camera->GetTransform();
    position_ = t_->LocalPosition();
    rotation_ = t_->LocalRotation();
    for (int i = 0; i < t_->ChildCount(); ++i) {
      engine::Transform* child = t_->GetChild(i);
      held_.push_back({child, child->Position(), child->Rotation(), child->LocalPosition(), child->LocalRotation()});
    }
    t_->SetPosition(view->eye);
    t_->SetRotation(engine::Quaternion::LookRotation(view->target - view->eye));
    for (const Held& h : held_) {
      h.t->SetPosition(h.position);
      h.t->SetRotation(h.rotation);
    }
  }
  ~ViewOverride() {
    if (!t_) return;
    t_->SetLocalPosition(position_);
    t_->SetLocalRotation(rotation_);
    for (const Held& h : held_) {
      h.t->SetLocalPosition(h.localPosition);
      h.t->SetLocalRotation(h.localRotation);
    }
  }
  ViewOverride(const ViewOverride&) = delete;
  ViewOverride& operator=(const ViewOverride&) = delete;

 private:
  struct Held {
    engine::Transform* t;
    Vector3 position;
    engine::Quaternion rotation;
    Vector3 localPosition;
    engine::Quaternion localRotation;
  };
  engine::Transform* t_ = nullptr;
  Vector3 position_;
  engine::Quaternion rotation_;
  std::vector<Held> held_;
};

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The live shop in the game's own window with its frame figures.
int WindowStats(engine::Engine& engine, float seconds, Options asked) {
  asked.frameStats = true;
  engine::platform::WindowOptions options = GameWindowOptions(asked);
  options.sound = false;
  options.pauseOnFocusLoss = false;
  options.maxFramesPerSecond = 0;
  options.window.vsync = false;
  engine::platform::GameWindow window(engine, options);
  auto& hook = engine.GetSubsystem<engine::gl::DrawHook>();
  std::function<void()> draw = hook.draw;
  hook.draw = [&] {
    ViewOverride view(WideView);
    draw();
  };
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  // After the first seconds (shaders compiled, the view settled): frames,
  // and CPU time of the whole process and of the game's thread.
  constexpr float Settle = 2;
  std::optional<Clock::time_point> measuredFrom;
  double processFrom = 0, threadFrom = 0;
  long frames = 0;
  while (std::chrono::duration<float>(Clock::now() - start).count() < seconds) {
    const auto now = Clock::now();
    if (!measuredFrom && std::chrono::duration<float>(now - start).count() >= Settle) {
      measuredFrom = now;
      processFrom = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
      threadFrom = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    }
    if (!window.Step(std::chrono::duration<float>(now - last).count())) break;
    last = now;
    if (measuredFrom) ++frames;
  }
  if (measuredFrom && frames > 0) {
    const double wall = std::chrono::duration<double>(Clock::now() - *measuredFrom).count();
    const double process = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processFrom, thread = CpuMs(CLOCK_THREAD_CPUTIME_ID) - threadFrom;
    // Only a real window's figures count: SDL's offscreen driver presents nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::printf(
        "window: %ld frames in %.1f s, %.1f fps; CPU a frame: %.2f ms in all, %.2f ms on the game's thread (%s)\n",
        frames, wall, static_cast<double>(frames) / wall, process / static_cast<double>(frames),
        thread / static_cast<double>(frames), driver ? driver : "no video driver");
  }
  hook.draw = draw;
  return 0;
}

constexpr const char* Usage =
    "usage: kesh_look_tour OUT_DIR [--seconds S] [--window-stats S] [--quality low|high] [--gles] [--resume DATA_DIR]\n"
    "  --seconds S        simulated seconds of the bot's day (3620), or of play after --resume (60)\n"
    "  --window-stats S   then S seconds of the live window's frame figures, in the wide view\n"
    "  --resume DATA_DIR  no day and no pictures: a copy of the shop saved in DATA_DIR (a previous\n"
    "                     tour's OUT_DIR/shop-data) is played; DATA_DIR itself is left as it is\n";

// Opens the shop's door as the player's press does, so customers come in.
void OpenTheShop() {
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  engine::GameObject* door = engine::FindObject("DoorMain");
  if (!flags || !flags->IsClosed || !door) return;
  using Morvane::Helper::Door;
  Door* d = door->GetComponent<Door>();
  (d ? d : door->AddComponent<Door>())->CheckDoor();
}

// Copies the saved shop of `from` (the store and its journal files) into a
// new `to`, so playing it never changes the original.
void CopyShop(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path store = from / DataDir::StoreFile(from).filename();
  if (!std::filesystem::is_regular_file(store)) throw std::runtime_error("no saved shop in " + from.string());
  std::filesystem::remove_all(to);
  std::filesystem::create_directories(to);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::filesystem::path file = store.string() + suffix;
    if (std::filesystem::exists(file)) std::filesystem::copy_file(file, to / file.filename());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fputs(Usage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::filesystem::path out = argv[1];
  std::optional<float> secondsGiven;
  float windowSeconds = 0;
  std::filesystem::path resume;
  std::vector<std::string> extra;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--seconds" || a == "--window-stats") && i + 1 < argc) {
      const float v = engine::NumberText::ParseFloat(argv[++i]).value_or(0);
      (a == "--seconds" ? secondsGiven.emplace() : windowSeconds) = v;
    } else if (a == "--resume" && i + 1 < argc) {
      resume = argv[++i];
    } else {
      extra.push_back(a);
      if (i + 1 < argc && argv[i + 1][0] != '-') extra.push_back(argv[++i]);
    }
  }
  const float seconds = secondsGiven.value_or(resume.empty() ? 3620.0f : 60.0f);
  std::filesystem::create_directories(out);
  const std::filesystem::path data = out / (resume.empty() ? "shop-data" : "resumed-shop-data");
  std::vector<std::string> args = {"--data-dir", data.string(), "--seconds", engine::NumberText::ShortestFloat(seconds)};
  for (const char* a : resume.empty() ? std::vector<const char*>{"--autoplay", "--fresh"} : std::vector<const char*>{"--headless"})
    args.emplace_back(a);
  args.insert(args.end(), extra.begin(), extra.end());
  std::string error;
  std::optional<Options> options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "kesh_look_tour: %s\n", error.c_str());
    return 2;
  }

  try {
    if (!resume.empty()) {
      CopyShop(resume, data);
      app::Launch launch(*options);
      launch.Engine().RunFor(1.0f);
      OpenTheShop();
      launch.Engine().RunFor(seconds);
      if (windowSeconds > 0) WindowStats(launch.Engine(), windowSeconds, *options);
      launch.CloseScenes();
      return 0;
    }
    app::Launch launch(*options);
    engine::Engine& engine = launch.Engine();
    std::vector<Place> places;
    places.push_back({"1-entrance.png",
                      [](const autoplay::DaySample& s) { return s.storeOpen && CustomerAtTheDoor(); },
                      View{{2.8f, 1.65f, -10.6f}, {0, 1.3f, -5.5f}}});
    places.push_back({"2-shelves-stocked.png", [](const autoplay::DaySample& s) { return s.onShelves >= 40; },
                      View{{1.15f, 1.5f, 0.4f}, {1.15f, 0.85f, 2.6f}}});
    places.push_back({"3-counter-paying.png", [](const autoplay::DaySample&) { return CustomerPaying(); },
                      View{{-2.7f, 1.85f, -5.6f}, {-5.05f, 1.0f, -2.75f}}});
    places.push_back({"4-computer-open.png", [](const autoplay::DaySample&) { return ComputerOpen(); }, std::nullopt});
    places.push_back({"5-hour-cashier.png",
                      [seconds](const autoplay::DaySample& s) {
                        return s.time >= std::min(3600.0f, seconds - 5) &&
                               !engine::FindObjectsOfType<SideCashier>().empty();
                      },
                      WideView});
    // Not one of the five: the street through the shop window.
    places.push_back({"6-street.png",
                      [](const autoplay::DaySample& s) { return s.storeOpen && s.time > 120; },
                      View{{-1.9f, 1.6f, -3.9f}, {-4.5f, 2.3f, -20.0f}}});

    engine::platform::SdlWindow::Settings settings;
    settings.width = Width;
    settings.height = Height;
    settings.hidden = true;
    settings.allowOffscreen = true;
    settings.vsync = false;
    settings.api = GameWindowOptions(*options).window.api;
    auto window = std::make_unique<engine::platform::SdlWindow>(settings);
    auto renderer = std::make_unique<engine::gl::FrameRenderer>();
    renderer->SetSpriteSource(GameWindowOptions().sprites);
    engine::gl::RenderTarget target;
    target.Resize(Width, Height);
    Place* due = nullptr;
    float dueTime = 0;
    {
      engine::gl::DrawHook::Scope draw(engine, [&] {
        if (!due) return;
        ViewOverride view(due->view);
        renderer->Render(engine, target.Framebuffer(), Width, Height);
        const std::string path = (out / due->file).string();
        engine::gl::WritePng(path, Width, Height, target.ReadPixels());
        std::printf("%s at %s\n", path.c_str(), autoplay::Clock(dueTime).c_str());
        std::fflush(stdout);
        due = nullptr;
      });
      autoplay::AutoplayBot bot(engine, seconds, [&](const autoplay::DaySample& s) {
        if (due) return;
        for (Place& place : places)
          if (!place.taken && place.reached(s)) {
            place.taken = true;
            due = &place;
            dueTime = s.time;
            return;
          }
      });
      const autoplay::DayReport report = bot.Play();
      std::printf("day: served %d at the counter, %d by hired cashiers, balance %.2f$, level %d\n", report.served,
                  report.servedByCashiers, report.balance, report.level);
    }
    for (const Place& place : places)
      if (!place.taken) std::printf("%s: the day never got there\n", place.file);
    renderer.reset();
    window.reset();
    if (windowSeconds > 0) WindowStats(engine, windowSeconds, *options);
    launch.CloseScenes();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kesh_look_tour: %s\n", e.what());
    return 1;
  }
}
