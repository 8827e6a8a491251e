#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

// The application the game runs inside (on a phone, the activity that shows
// adverts and store screens). A platform port implements it.
class Host {
 public:
  virtual ~Host() = default;
  // Calls the host's method by name; false when the host has no such method
  // or the call failed.
  virtual bool Call(std::string_view method, std::span<const std::string> args) = 0;
};

}  // namespace engine
