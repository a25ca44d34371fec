// options.cpp - the card's command line: the simulated machine's options and
// the live window's.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/startup.h"

namespace {

// Accepts text only when strtod consumes all of it: "1.5" passes, while "" and "1.5x" fail. The
// test value == value fails only for NaN, which would slip through later range checks. value is
// overwritten even on failure, so callers read into a scratch variable first.
bool readNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value == value;
}

}  // namespace

// withSound must be the same here as in parsePlatformOptions, which refuses --no-sound, --no-fm
// and --wav without it; otherwise the help would list options the parser rejects.
std::string platformUsage(const char* program, bool withSound) {
  std::string usage = std::string("usage: ") + program + " [options]\n" +
                      "Shows the greeting card from image.pal, screenh.dat and screenl.dat" +
                      (withSound ? " and plays adlib.s3m" : "") +
                      " (in the current folder, else the installed ones). Any key ends it.\n"
                      "  --scale N            window scale (default: fit the desktop)\n"
                      "  --fullscreen         fill the screen\n"
                      "  --trace FILE         write every platform operation to FILE\n";
  if (withSound) usage += "  --no-sound           run silent\n";
  usage +=
      "simulated machine (no window, virtual time):\n"
      "  --sim                run simulated\n"
      "  --sim-start S        virtual seconds since midnight at start (1000)\n"
      "  --sim-step D         virtual time per clock read (1/1024)\n"
      "  --sim-coarse         clock readings on the PC timer grid\n"
      "  --key-at T           a key T seconds after the start (repeatable; default 60)\n"
      "  --trace-window A B   trace only from A to B seconds after the start (repeatable)\n"
      "  --screenshot-at T F  the screen at T seconds as PNG file F (repeatable)\n";
  if (withSound)
    usage +=
        "  --no-fm              no synthesiser at the FM ports\n"
        "  --wav FILE           write the run's audio to FILE\n";
  return usage;
}

// Returns false both for an error and for --help, so the caller must look at helpShown to tell
// them apart; error is left alone for help. Options before the failing one have already been
// stored.
bool parsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error,
                          bool& helpShown, bool withSound) {
  helpShown = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double number = 0;
    // Stores the number only once it has been read, so a bad value leaves target as it was.
    // Stepping i over the value makes the loop go on with the next option. The word is taken
    // whatever it looks like: "--sim-start -5" gives -5.
    auto numberArg = [&](double& target) {
      if (!hasValue || !readNumber(argv[i + 1], number)) {
        error = arg + " needs a number";
        return false;
      }
      target = number;
      ++i;
      return true;
    };
    auto textArg = [&](std::string& target) {
      if (!hasValue) {
        error = arg + " needs a file name";
        return false;
      }
      target = argv[++i];
      return true;
    };
    SimOptions& sim = options.sim;
    if (arg == "--help" || arg == "-h") {
      helpShown = true;
      return false;
    } else if (arg == "--sim") {
      // The other options of the simulated machine set this too, so --sim itself is needed only
      // for a run with default settings.
      options.simulated = true;
    } else if (arg == "--sim-start") {
      if (!numberArg(sim.start)) return false;
      options.simulated = true;
    } else if (arg == "--sim-step") {
      if (!numberArg(sim.step)) return false;
      // Virtual time moves by this step at each clock read, so 0 would leave it standing. The
      // comma expression sets error and yields false.
      if (sim.step <= 0) return error = "--sim-step must be above 0", false;
      options.simulated = true;
    } else if (arg == "--sim-coarse") {
      options.simulated = sim.coarse = true;
    } else if (arg == "--key-at") {
      double at = 0;
      if (!numberArg(at)) return false;
      // Times are kept in command line order, not sorted.
      sim.keyTimes.push_back(at);
      options.simulated = true;
    } else if (arg == "--screenshot-at") {
      double at = 0;
      if (!numberArg(at)) return false;
      std::string path;
      if (!textArg(path)) return false;
      sim.screenshots.emplace_back(at, path);
      options.simulated = true;
    } else if (arg == "--no-fm" && withSound) {
      options.simulated = sim.noFm = true;
    } else if (arg == "--wav" && withSound) {
      if (!textArg(sim.wavPath)) return false;
      options.simulated = true;
    } else if (arg == "--trace-window") {
      std::pair<double, double> window;
      // Both numbers must follow: with i = 1, argc must be at least 4. They are read into a local
      // pair, so a failure adds no window.
      if (i + 2 >= argc || !readNumber(argv[i + 1], window.first) ||
          !readNumber(argv[i + 2], window.second))
        return error = "--trace-window needs two numbers", false;
      i += 2;
      sim.traceWindows.push_back(window);
      options.simulated = true;
    } else if (arg == "--trace") {
      if (!textArg(options.live.tracePath)) return false;
      // Both settings get the name because --sim may still follow, and --trace alone does not
      // choose the simulated machine.
      sim.tracePath = options.live.tracePath;
    } else if (arg == "--scale") {
      double scale = 0;
      if (!numberArg(scale)) return false;
      // The range is checked before the cast drops the fraction: 2.7 becomes 2, 0.5 is refused
      // instead of becoming 0, and so is 16.5.
      if (scale < 1 || scale > 16) return error = "--scale must be 1 to 16", false;
      options.live.scale = static_cast<int>(scale);
    } else if (arg == "--fullscreen") {
      options.live.fullscreen = true;
    } else if (arg == "--no-sound" && withSound) {
      options.live.noSound = true;
    } else {
      // Words that are not options land here too, as do the sound options when withSound is false.
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}
