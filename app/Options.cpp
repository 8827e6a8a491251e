/*
 * Turns the command line into an Options and holds the help text. ParseOptions walks the arguments
 * once: a branch either sets a flag or draws a value through a local lambda, checks it and stores
 * it. The first bad argument ends the parse with `error` filled and the half-built Options
 * dropped. Rules that join two options run after the loop, so the order of the arguments does not
 * matter to them.
 */
#include "app/Options.h"

#include "app/Startup.h"
#include "engine/core/NumberText.h"

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    // "--flag=value" is the same as "--flag value".
    std::string a = args[i];
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--report=a=b.png" gives the name "--report" and the value
    // "a=b.png". The name is cut in place, and the messages below show it without its value.
    if (const size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
    }
    // Tells an option that used its value from a plain flag that was handed one; the check at the
    // end of the loop body reads it.
    bool valueTaken = false;
    // Works on the loop's own index: for "--seed 7" at i = 0 it returns args[1] and leaves i at 1,
    // so the loop goes on at 2. The next argument is taken as it stands, even when it begins with
    // dashes.
    auto value = [&]() -> std::optional<std::string> {
      valueTaken = true;
      // An inline value wins even when empty: "--data-dir=" yields an empty string and does not
      // reach for the next argument.
      if (inlineValue) return inlineValue;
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
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fresh") {
      o.fresh = true;
    } else if (a == "--data-dir") {
      auto v = value();
      if (!v) return std::nullopt;
      // An empty dataDir stands for the default folder in Options, so an empty value is refused
      // here instead of quietly choosing that folder.
      if (v->empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else if (a == "--seed") {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = engine::NumberText::ParseInt32(*v);
      // The sign is checked before the cast, since -1 would turn into 4294967295. Parsing as a
      // signed 32-bit number makes 2147483647 the largest seed.
      if (!n || *n < 0) {
        error = "--seed needs a whole number of 0 or more, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<uint32_t>(*n);
    } else if (a == "--seconds") {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = engine::NumberText::ParseFloat(*v);
      // Zero is refused, and 1e7 is the largest number accepted.
      if (!n || *n <= 0 || *n > 1e7f) {
        error = "--seconds needs a positive number of seconds, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seconds = *n;
      // The number alone cannot show this, as a typed 60 equals the default.
      o.secondsGiven = true;
    } else if (a == "--catalog") {
      auto v = value();
      if (!v) return std::nullopt;
      // As with the data folder, empty already has a meaning in Options: the shipped catalog.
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
      // An empty report means that no chart was asked for, which the check after the loop relies
      // on.
      if (v->empty()) {
        error = "--report needs a PNG file";
        return std::nullopt;
      }
      o.report = *v;
    } else if (a == "--screenshot") {
      auto v = value();
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--host") {
      auto v = value();
      if (!v) return std::nullopt;
      // Compared letter for letter, so "Desktop" is refused; --start-scene is the one that ignores
      // case.
      if (*v != "none" && *v != "desktop") {
        error = "--host takes none or desktop, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.host = *v;
    } else if (a == "--quality") {
      auto v = value();
      if (!v) return std::nullopt;
      if (*v != "auto" && *v != "low" && *v != "high") {
        error = "--quality takes auto, low or high, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.quality = *v;
    } else if (a == "--start-scene") {
      auto v = value();
      if (!v) return std::nullopt;
      // Looked up here only to refuse a bad name early. The name is stored as typed, and
      // app::StartScene looks it up again.
      if (!app::SceneNamed(*v)) {
        error = "--start-scene takes one of " + app::StartNameList() + ", not \"" + *v + "\"";
        return std::nullopt;
      }
      o.startScene = *v;
    } else {
      error = "unknown argument \"" + a + "\" (see --help)";
      return std::nullopt;
    }
    // Catches "--fresh=yes": the text after '=' was split off, but the branch never asked for it.
    if (inlineValue && !valueTaken) {
      error = a + " takes no value";
      return std::nullopt;
    }
  }
  // Waits for the whole command line, so --report may come before --autoplay.
  if (!o.report.empty() && !o.autoplay) {
    error = "--report draws the day of --autoplay; add --autoplay";
    return std::nullopt;
  }
  // "--autoplay" alone runs 600 seconds, while "--autoplay --seconds 60" keeps its 60.
  if (o.autoplay && !o.secondsGiven) o.seconds = AutoplayDaySeconds;
  // The bot plays at the fixed frame time; a window would wait for a player.
  if (o.autoplay) o.headless = true;
  return o;
}

// The defaults in this text are typed by hand (60 and 600 seconds, seed 1), so a change to Options
// or AutoplayDaySeconds has to be repeated here.
std::string UsageText() {
  return "usage: kesh-shop [options]\n"
         "\n"
         "Runs the game in a window, from its splash screen. Without a display the\n"
         "player bot plays one simulated opening day headless (--headless --autoplay)\n"
         "and reports it.\n"
         "\n"
         "  --headless        run without a window, at a fixed frame time, as fast as possible\n"
         "  --seconds N       simulated seconds for a headless run (default 60; 600 with --autoplay)\n"
         "  --autoplay        the player bot plays headless: orders, stocks, prices, opens, serves;\n"
         "                    shows its progress and ends with a day report\n"
         "  --report FILE     with --autoplay: a PNG chart of balance and customers over the day\n"
         "  --seed N          seed of the random generator, so a run replays exactly (default 1)\n"
         "  --data-dir DIR    where the saved shop lives (default $XDG_DATA_HOME/kesh-shop,\n"
         "                    else ~/.local/share/kesh-shop)\n"
         "  --fresh           start a new shop; the old save is kept beside it, renamed\n"
         "  --catalog FILE    read the catalog from FILE instead of the shipped catalog.json\n"
         "  --screenshot FILE render the first scene after --seconds N simulated seconds\n"
         "                    (default 2) to a PNG file and exit\n"
         "  --start-scene NAME start at this scene: splash, policy, home, loading or shop\n"
         "                    (default: splash in the window, shop otherwise)\n"
         "  --host NAME       none (default): no advert network, so no advert offers are shown;\n"
         "                    desktop: an on-screen stand-in plays each advert for 2 s and\n"
         "                    pays its reward, as a phone's host application would\n"
         "  --quality NAME    how the 3D view is drawn: low (light per vertex, soft round shadows;\n"
         "                    smooth on a software renderer), high (light per pixel, the sun's\n"
         "                    shadows, finer surfaces) or auto (default: low without a graphics card)\n"
         "  --gles            draw with OpenGL ES 3.0, as a phone does (without it: desktop\n"
         "                    OpenGL 3.3, or ES where the driver offers nothing else)\n"
         "  --touch           show the on-screen stick and look area of a touch screen (they\n"
         "                    also come up when a finger touches the window)\n"
         "  --frame-stats     in the window, print draw calls and CPU time every two seconds\n"
         "  --verbose         print the engine's and the game's diagnostics on the console too;\n"
         "                    they are always kept in kesh-shop.log in the data folder\n"
         "  --version         print the version\n"
         "  --help            print this text\n";
}

