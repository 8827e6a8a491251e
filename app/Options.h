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
  std::string dataDir;  // empty: the default location
  uint32_t seed = 1;
  float seconds = 60.0f;
  std::string screenshot;
  std::string catalog;  // empty: the shipped catalog
};

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
