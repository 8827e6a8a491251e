#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/host/Host.h"

// Stands in for the phone's host application on desktop, so the publisher
// screens can be tried: it hides the deregistration and more-games widgets,
// keeps the policy link and the support address, plays a short on-screen
// stand-in for each advert and, for a rewarded one, then reports the reward
// to "ADSS" as the phone's host would. Answers arrive on a later frame,
// never inside the call that asked. Data-wiping and exit calls do nothing.
class DesktopHost : public engine::Host {
 public:
  static constexpr float AdvertSeconds = 2;
  // The support mailbox it answers with; the domain is EmailManager's setting.
  static constexpr std::string_view Mailbox = "kefu";

  bool Call(std::string_view method, std::span<const std::string> args) override;
};

// Makes a DesktopHost the game's host (what kesh-shop --host=desktop does).
void InstallDesktopHost();
