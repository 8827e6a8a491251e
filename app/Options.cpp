#include "app/Options.h"

#include "engine/core/NumberText.h"

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frame-stats") {
      o.frameStats = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fresh") {
      o.fresh = true;
    } else if (a == "--data-dir") {
      auto v = value();
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else if (a == "--seed") {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = engine::NumberText::ParseInt32(*v);
      if (!n || *n < 0) {
        error = "--seed needs a whole number of 0 or more, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<uint32_t>(*n);
    } else if (a == "--seconds") {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = engine::NumberText::ParseFloat(*v);
      if (!n || *n <= 0 || *n > 1e7f) {
        error = "--seconds needs a positive number of seconds, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seconds = *n;
      o.secondsGiven = true;
    } else if (a == "--catalog") {
      auto v = value();
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--catalog needs a file";
        return std::nullopt;
      }
      o.catalog = *v;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--report") {
      auto v = value();
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--report needs a PNG file";
        return std::nullopt;
      }
      o.report = *v;
    } else if (a == "--screenshot") {
      auto v = value();
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else {
      error = "unknown argument \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  if (!o.report.empty() && !o.autoplay) {
    error = "--report draws the day of --autoplay; add --autoplay";
    return std::nullopt;
  }
  if (o.autoplay && !o.secondsGiven) o.seconds = AutoplayDaySeconds;
  return o;
}

std::string UsageText() {
  return "usage: kesh-shop [options]\n"
         "\n"
         "Runs the shop in a window. Without a display the player bot plays one\n"
         "simulated opening day headless (--headless --autoplay) and reports it.\n"
         "\n"
         "  --headless        run without a window, at a fixed frame time, as fast as possible\n"
         "  --seconds N       simulated seconds for a headless run (default 60; 600 with --autoplay)\n"
         "  --autoplay        the player bot plays: orders, stocks, prices, opens, serves;\n"
         "                    shows its progress and ends with a day report\n"
         "  --report FILE     with --autoplay: a PNG chart of balance and customers over the day\n"
         "  --seed N          seed of the random generator, so a run replays exactly (default 1)\n"
         "  --data-dir DIR    where the saved shop lives (default $XDG_DATA_HOME/kesh-shop,\n"
         "                    else ~/.local/share/kesh-shop)\n"
         "  --fresh           start a new shop; the old save is kept beside it, renamed\n"
         "  --catalog FILE    read the catalog from FILE instead of the shipped catalog.json\n"
         "  --screenshot FILE render the shop after --seconds N simulated seconds (default 2)\n"
         "                    to a PNG file and exit\n"
         "  --frame-stats     in the window, print draw calls and CPU time every two seconds\n"
         "  --version         print the version\n"
         "  --help            print this text\n";
}

