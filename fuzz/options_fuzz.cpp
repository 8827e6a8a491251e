// The command line: any arguments either give options the game can run
// with or stop with a reason (which main prints as plain text).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Startup.h"
#include "fuzz/ZeroSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = SplitAtZeros(data, size);
  if (args.size() == 1 && args[0].empty()) args.clear();
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!(options->seconds > 0 && options->seconds <= 1e7f) || !std::isfinite(options->seconds)) std::abort();
  if (!options->report.empty() && !options->autoplay) std::abort();
  // Every start has a scene to begin in.
  if (app::StartScene(*options).empty()) std::abort();
  return 0;
}
