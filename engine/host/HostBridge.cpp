#include "engine/host/HostBridge.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::unique_ptr<Host>& Installed() {
  static std::unique_ptr<Host> host;
  return host;
}

bool CallHost(std::string_view method, std::span<const std::string> args) {
  Host* host = Installed().get();
  if (!host) return false;
  try {
    return host->Call(method, args);
  } catch (...) {
    return false;  // the host's trouble is not the game's
  }
}

}  // namespace

bool HostBridge::Call(std::string_view method) { return CallHost(method, {}); }

bool HostBridge::Call(std::string_view method, std::string a, std::string b, std::string c) {
  const std::array<std::string, 3> args{std::move(a), std::move(b), std::move(c)};
  return CallHost(method, args);
}

std::unique_ptr<Host> HostBridge::SetHost(std::unique_ptr<Host> host) {
  std::swap(Installed(), host);
  return host;
}

Host* HostBridge::GetHost() { return Installed().get(); }

bool HostBridge::Deliver(std::string_view objectName, std::string_view method, std::string_view argument) {
  // The game's trouble is not the host's either: nothing thrown by a
  // handler goes back across the bridge.
  try {
    return Engine::HasCurrent() && Engine::Current().SendMessageTo(objectName, method, argument);
  } catch (...) {
    Log::Error("message " + std::string(method) + " to \"" + std::string(objectName) + "\" failed");
    return false;
  }
}

}  // namespace engine
