#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/host/Host.h"

namespace engine {

// The game's way to its host application. Calls are fire-and-forget: with no
// host installed (the desktop build) every call does nothing and returns
// false, silently; a host's failure or exception is swallowed the same way.
// Answers come back as messages to scene objects by name (Deliver).
class HostBridge {
 public:
  HostBridge() = delete;

  static bool Call(std::string_view method);
  static bool Call(std::string_view method, std::string a, std::string b, std::string c);

  // Installs the host (empty: none) and returns the previous one.
  static std::unique_ptr<Host> SetHost(std::unique_ptr<Host> host);
  static Host* GetHost();

  // A message from the host to the first active object with this name;
  // true when some component there handled it. A handler that throws is
  // logged and counts as not handled. Main thread only.
  static bool Deliver(std::string_view objectName, std::string_view method, std::string_view argument = {});
};

}  // namespace engine
