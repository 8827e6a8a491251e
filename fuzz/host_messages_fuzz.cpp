// What the host application says to the game: answers to its calls (true,
// false, a throw, or a message sent back before the call returns) and
// messages of any name, to any object, with any text, into the real scenes
// (splash, policy, home, shop). Nothing may escape to the host, every hook
// must hold, and one rewarded advert pays at most once.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/catalog/CatalogLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/publisher/ADSS.h"
#include "game/publisher/ShowAD.h"
#include "game/stock/ComputerController.h"

namespace {

// The methods the game answers to, and a few it does not.
const std::vector<std::string> Methods = {"RVCallBack", "setEmail", "setZhuXiao", "setMoreGame", "setPolicy",
                                          "RVCallback", "", "OnMessage", "Start"};

std::vector<std::string> ObjectNames(engine::Engine& engine) {
  std::vector<std::string> names = {"ADSS", ""};
  engine.ForEachObject([&](engine::GameObject* go) { names.push_back(go->name); });
  return names;
}

class FuzzedHost final : public engine::Host {
 public:
  explicit FuzzedHost(FuzzedDataProvider& in) : in_(in) {}
  bool Call(std::string_view method, std::span<const std::string> args) override {
    switch (in_.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: return false;
      case 1: throw std::runtime_error("the host failed");
      case 2: throw 7;
      case 3:
        // Answers at once, while the game is still in its call.
        if (!args.empty() && depth_ < 3) {
          ++depth_;
          engine::HostBridge::Deliver(args[0], args.size() > 1 ? args[1] : std::string(method),
                                      in_.ConsumeRandomLengthString(64));
          if (in_.ConsumeBool()) engine::HostBridge::Deliver("ADSS", "RVCallBack");
          --depth_;
        }
        return true;
      default: return true;
    }
  }

 private:
  FuzzedDataProvider& in_;
  int depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEnabled(false), true);
  (void)quiet;
  static const auto catalog = std::make_shared<const content::CatalogData>(
      content::CatalogLoader::LoadFile(content::CatalogLoader::DefaultPath()));
  FuzzedDataProvider in(data, size);

  engine::MemoryStore store;
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  engine::Prefs::Scope useStore(store);
  auto previous = engine::HostBridge::SetHost(std::make_unique<FuzzedHost>(in));
  int hookErrors = 0;
  {
    engine::Engine engine;
    engine.SetBuildOrder(content::Scenes::BuildOrder(catalog));
    engine.LoadSceneNow(in.ConsumeIntegralInRange<int>(content::Scenes::SplashIndex, content::Scenes::ShopIndex));
    engine.Frame(1.0f / 60.0f);
    std::vector<std::string> names = ObjectNames(engine);
    int rewardsAsked = 0;
    const float startBalance = store.GetFloat(KeshRef::CashValue);
    while (in.remaining_bytes() > 0) {
      switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {
          const std::string& object = names[in.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
          const std::string method = in.ConsumeBool() ? Methods[in.ConsumeIntegralInRange<size_t>(0, Methods.size() - 1)]
                                                      : in.ConsumeRandomLengthString(32);
          engine::HostBridge::Deliver(object, method, in.ConsumeRandomLengthString(256));
          break;
        }
        case 1:
          engine::HostBridge::Deliver("ADSS", "RVCallBack");
          break;
        case 2:
          // A rewarded advert asked for, as the shop computer asks for one.
          if (auto* computer = engine::FindObjectOfType<ComputerController>(true)) {
            computer->GetRewardValue();
            ++rewardsAsked;
          }
          break;
        case 3:
          ADSS::Ins()->ShowAD(in.ConsumeRandomLengthString(32));
          break;
        case 4:
          for (int i = in.ConsumeIntegralInRange<int>(1, 30); i > 0; --i) engine.Frame(1.0f / 60.0f);
          names = ObjectNames(engine);
          break;
        default:
          engine.LoadScene(in.ConsumeIntegralInRange<int>(content::Scenes::SplashIndex, content::Scenes::ShopIndex));
          engine.Frame(1.0f / 60.0f);
          names = ObjectNames(engine);
          break;
      }
    }
    // Each reward asked for pays at most once; nothing else pays into the balance.
    const float balance = store.GetFloat(KeshRef::CashValue);
    if (!std::isfinite(balance) || balance > startBalance + 200.0f * static_cast<float>(rewardsAsked) + 0.01f)
      std::abort();
    hookErrors = engine.HookErrors();
  }
  engine::HostBridge::SetHost(std::move(previous));
  if (hookErrors > 0) std::abort();
  return 0;
}
