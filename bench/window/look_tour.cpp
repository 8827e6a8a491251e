// The shop's look, at the same five places every time: the player bot plays
// a new shop for an hour (the seed makes every run the same day) and the
// tour draws a picture of each place the first time the day gets there.
// Drawing only then leaves the day as a headless run plays it. With
// --window-stats the live shop is then played on in a window for that many
// seconds as `kesh-shop --frame-stats` does, with the wide view of the shop.
//
//   kesh_look_tour OUT_DIR [--seconds 3620] [--window-stats 20] [--quality low|high] [--gles]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <chrono>
#include <memory>
#include <vector>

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
  while (std::chrono::duration<float>(Clock::now() - start).count() < seconds) {
    const auto now = Clock::now();
    if (!window.Step(std::chrono::duration<float>(now - last).count())) break;
    last = now;
  }
  hook.draw = draw;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kesh_look_tour OUT_DIR [--seconds S] [--window-stats S] [--quality low|high] [--gles]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  float seconds = 3620, windowSeconds = 0;
  std::vector<std::string> extra;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--seconds" || a == "--window-stats") && i + 1 < argc) {
      const float v = engine::NumberText::ParseFloat(argv[++i]).value_or(0);
      (a == "--seconds" ? seconds : windowSeconds) = v;
    } else {
      extra.push_back(a);
      if (i + 1 < argc && argv[i + 1][0] != '-') extra.push_back(argv[++i]);
    }
  }
  std::filesystem::create_directories(out);
  const std::filesystem::path data = out / "shop-data";
  std::vector<std::string> args = {"--autoplay", "--fresh", "--data-dir", data.string(), "--seconds",
                                   engine::NumberText::ShortestFloat(seconds)};
  args.insert(args.end(), extra.begin(), extra.end());
  std::string error;
  std::optional<Options> options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "kesh_look_tour: %s\n", error.c_str());
    return 2;
  }

  try {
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
