/*
 * Turns activations and button presses into ADSS advert calls, and pays cash into the saved total
 * when a rewarded advert is reported as earned.
 */
#include "game/publisher/ShowAD.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/publisher/ADSS.h"

const std::string ShowAD::TotalCashKey = "Total_Cash";
// Shared by all instances, so the alternation carries on from one object to the next.
int32_t ShowAD::ADtpeyNum = 0;

void ShowAD::OnEnable() {
  if (isEnableShow) ADSS::Ins()->ShowCustomAd();
  if (isJLShow) ADSS::Ins()->ShowJLVideo();
  if (isDiffrentAD) ShowDiffrentTypeAD();
}

void ShowAD::ShowDiffrentTypeAD() {
  // Even gives the custom advert, odd the video; -1 % 2 is -1, which also counts as odd.
  if (ADtpeyNum % 2 != 0)
    ADSS::Ins()->ShowJLVideo();
  else
    ADSS::Ins()->ShowCustomAd();
  // Kept to 0 and 1 even if something set it negative.
  ADtpeyNum = (ADtpeyNum % 2 == 0) ? 1 : 0;
}

void ShowAD::ShowYS() { ADSS::Ins()->ShowCustomAd(); }
void ShowAD::ShowCustomAd() { ADSS::Ins()->ShowCustomAd(); }

void ShowAD::Show_JL() {
  ADSS* bridge = ADSS::Ins();
  // Stored before the request, so it is in place when the host answers.
  bridge->rewardCallback = [] {
    auto& store = engine::Prefs::Get();
    // Added in 64 bits and capped at 2147483647, so a large balance cannot wrap negative.
    const int64_t total = static_cast<int64_t>(store.GetInt(TotalCashKey)) + RewardCash;
    store.SetInt(TotalCashKey, static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
  };
  bridge->ShowAD_JL();
}

void ShowAD::首页() { engine::Engine::Current().LoadScene("Home"); }
void ShowAD::CleanPackageData() { ADSS::Ins()->CleanPackageData(); }
void ShowAD::StartGame() { ADSS::Ins()->StartGame(); }
void ShowAD::AddToDesk() {}
