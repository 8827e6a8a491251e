/*
 * Answers host calls by method name: widget questions get a fixed reply from a table, adverts and
 * the policy page go to DesktopHostScreen, and other names return false. Replies are queued on the
 * screen, not delivered inside the call.
 */
#include "game/publisher/DesktopHost.h"

#include <memory>

#include "engine/host/HostBridge.h"
#include "game/publisher/DesktopHostScreen.h"

namespace {

struct WidgetAnswer {
  std::string_view question;
  std::string_view answer;
};

// "-1" hides a widget; anything else keeps it.
constexpr WidgetAnswer WidgetAnswers[] = {
    {"SetEmail", DesktopHost::Mailbox},
    {"SetPolicy", "1"},
    {"SetMoreGame", "-1"},
    {"SetZhuXiao", "-1"},
};

}  // namespace

bool DesktopHost::Call(std::string_view method, std::span<const std::string> args) {
  for (const WidgetAnswer& w : WidgetAnswers) {
    if (method != w.question) continue;
    // Object name, answer method and test value; the third is ignored, so the table alone decides
    // the reply.
    if (args.size() != 3) return false;
    DesktopHostScreen* screen = DesktopHostScreen::Get();
    if (!screen) return false;
    screen->QueueAnswer(args[0], args[1], std::string(w.answer));
    return true;
  }
  const bool rewarded = method == "ShowAD_JL";
  if (rewarded || method == "ShowJLVideo" || method == "ShowAD_YS" || method == "ShowAD_Panel") {
    DesktopHostScreen* screen = DesktopHostScreen::Get();
    if (!screen) return false;
    screen->QueueAdvert(rewarded, AdvertSeconds);
    return true;
  }
  if (method == "Policy") {
    DesktopHostScreen* screen = DesktopHostScreen::Get();
    if (!screen) return false;
    screen->ShowPolicy();
    return true;
  }
  // "CleanPackageData", "GameExit", "MoreGame", "StartGame": nothing to do here.
  return false;
}

void InstallDesktopHost() { engine::HostBridge::SetHost(std::make_unique<DesktopHost>()); }
