#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Command-line options of kesh-shop.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fresh = false;
  bool frameStats = false;
  bool touch = false;  // the on-screen stick and look area, as on a phone
  bool gles = false;   // draw with OpenGL ES 3.0, as a phone does
  bool verbose = false;  // every diagnostic line on the console too, not only in the log file  // window: print draw calls and CPU time every few seconds
  std::string dataDir;  // empty: the default location
  uint32_t seed = 1;
  float seconds = 60.0f;
  std::string screenshot;
  std::string catalog;  // empty: the shipped catalog
  bool autoplay = false;  // the player bot plays the shop
  bool secondsGiven = false;
  std::string report;  // autoplay: chart of the day as a PNG file
  std::string startScene;  // --start-scene as given (see app::StartNames); empty: the mode's own first scene
  // The host application adverts and store links go to: "none" (the
  // desktop has no advert network, so their offers are not shown) or
  // "desktop" (DesktopHost, an on-screen stand-in that plays and pays them).
  std::string host = "none";
  // How the 3D view is drawn: "auto" (low on a software renderer, high on a
  // graphics card), "low" or "high".
  std::string quality = "auto";
};

// Simulated seconds of the day the bot plays when no --seconds is given.
constexpr float AutoplayDaySeconds = 600.0f;

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
