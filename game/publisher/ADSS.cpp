#include "game/publisher/ADSS.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/host/HostBridge.h"

ADSS* ADSS::Ins() {
  if (ADSS* found = engine::FindObjectOfType<ADSS>()) return found;
  // The host addresses its answers to this object by name.
  engine::GameObject* object = engine::GameObject::Create("ADSS");
  ADSS* bridge = object->AddComponent<ADSS>();
  engine::DontDestroyOnLoad(object);
  return bridge;
}

void ADSS::ShowCustomAd() { ShowAD("ShowAD_YS"); }
void ADSS::ShowAD_JL() { ShowAD("ShowAD_JL"); }
void ADSS::ShowRewardVideoAd() { ShowAD_JL(); }
void ADSS::GameExit() { ShowAD("GameExit"); }
void ADSS::CleanPackageData() { ShowAD("CleanPackageData"); }
void ADSS::ShowAD_Panel() { ShowAD("ShowAD_Panel"); }
void ADSS::ShowJLVideo() { ShowAD("ShowJLVideo"); }
void ADSS::StartGame() { ShowAD("StartGame"); }
void ADSS::DebugName(std::string_view) {}
void ADSS::EditorCallBack(std::function<void()>) {}

void ADSS::ShowAD(std::string_view adName) {
  // Fire-and-forget: the bridge drops a missing host or a failing call.
  engine::HostBridge::Call(adName);
}

void ADSS::RVCallBack() {
  if (!rewardCallback) return;
  // One advert pays once, however often the host answers: the reward is
  // taken out before it runs (which also lets it store the next one).
  std::function<void()> reward = std::move(rewardCallback);
  rewardCallback = nullptr;
  reward();
}

bool ADSS::OnMessage(std::string_view method, std::string_view) {
  if (method != "RVCallBack") return false;
  RVCallBack();
  return true;
}
