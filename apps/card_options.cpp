// card_options.cpp - the card's command line: the simulated machine's
// options and the live window's.
#include "apps/card_options.h"

#include <algorithm>
#include <vector>

#include "cli/command_line.h"
#include "platform/sound/wav_writer.h"

std::string cardUsage(const char* program, bool withSound) {
  std::string usage = std::string("Usage: ") + program + " [OPTION]...\n";
  usage += withSound ? "Shows the greeting card from image.pal, screenh.dat and screenl.dat and\n"
                       "plays adlib.s3m with the sounds of effects.s3m, all from the current\n"
                       "folder (else the installed ones).\n"
                     : "Shows the greeting card from image.pal, screenh.dat and screenl.dat,\n"
                       "from the current folder (else the installed ones), silent.\n";
  usage +=
      "Any key or a click ends it; F11 or Alt+Enter switches fullscreen on and off.\n"
      "\n"
      "Options:\n"
      "  --scale N            window scale, a whole number 1 to 16 (default: fit the\n"
      "                       desktop)\n"
      "  --fullscreen         fill the screen\n"
      "  --integer-scale      whole scales only, on black, when the window is larger\n"
      "                       (default: fill the height, pixels kept sharp)\n"
      "  --trace FILE         write every platform operation to FILE\n";
  if (withSound) usage += "  --no-sound           run silent\n";
  usage +=
      "  -h, --help           this text\n"
      "  --version            the program's version\n"
      "\n"
      "Simulated machine (no window, virtual time):\n"
      "  --sim                run simulated\n"
      "  --sim-start S        virtual seconds since midnight at start, 0 to 86400\n"
      "                       (1000)\n"
      "  --sim-step D         virtual time per clock read, 0.000001 to 1 (1/1024)\n"
      "  --sim-coarse         clock readings on the PC timer grid\n"
      "  --key-at T           a key T seconds after the start, 0 to 86400 (repeatable;\n"
      "                       default 60)\n"
      "  --trace-window A B   trace only from A to B seconds in (repeatable)\n"
      "  --screenshot-at T F  the screen at T seconds as PNG file F (repeatable)\n";
  if (withSound)
    usage +=
        "  --no-fm              no synthesiser at the FM ports\n"
        "  --wav FILE           write the run's audio to FILE (its first key at most\n"
        "                       42900 s in: a WAV file holds 43000 s)\n";
  usage += "\nExit status: 0 done, 1 failed, 2 wrong command line, 130 interrupted.\n";
  return usage;
}

namespace {

// The simulated clock's ranges: a day of virtual time from any moment of a
// day, read in steps the float clock can follow (a reading near the end of
// two days is still exact to 1/64 s, so a 1e-6 step advances it every few
// thousand reads) and no coarser than the card's slowest interval.
constexpr double oneDay = 86400;
constexpr double smallestStep = 1e-6;
constexpr double largestStep = 1;
// With --wav the run must end before the WAV file is full: its first key
// leaves time for the fade-in, if still running, and the exit fade.
constexpr double lastWavKey = wavLongestSeconds - 100;

// A number from low to high; false with "OPT needs a number from RANGE"
// when it is out of range.
bool takeInRange(CommandLine& line, double& value, double low, double high, const char* range) {
  if (!takeNumber(line, value)) return false;  // not a number at all: the parser says so
  if (value >= low && value <= high) return true;
  line.error = line.arg + " needs a number from " + range;
  return false;
}

// One option of the card; false on a usage error.
bool takeOption(CommandLine& line, PlatformOptions& options, bool withSound) {
  SimOptions& sim = options.sim;
  const std::string& arg = line.arg;
  if (!isOption(line)) return unexpected(line);  // the card takes no plain arguments
  if (arg == "--sim") return options.simulated = true, takeFlag(line);
  if (arg == "--sim-start")
    return options.simulated = true, takeInRange(line, sim.start, 0, oneDay, "0 to 86400");
  if (arg == "--sim-step")
    return options.simulated = true,
           takeInRange(line, sim.step, smallestStep, largestStep, "0.000001 to 1");
  if (arg == "--sim-coarse") return options.simulated = sim.coarse = true, takeFlag(line);
  if (arg == "--key-at") {
    double at = 0;
    if (!takeInRange(line, at, 0, oneDay, "0 to 86400")) return false;
    sim.keyTimes.push_back(at);
    return options.simulated = true;
  }
  if (arg == "--screenshot-at") {
    double at = 0;
    std::string path;
    if (!takeNumber(line, at) || !takeText(line, path)) return false;
    sim.screenshots.emplace_back(at, path);
    return options.simulated = true;
  }
  if (arg == "--no-fm" && withSound) return options.simulated = sim.noFm = true, takeFlag(line);
  if (arg == "--wav" && withSound) return options.simulated = true, takeText(line, sim.wavPath);
  if (arg == "--trace-window") {
    std::pair<double, double> window;
    if (!takeNumber(line, window.first) || !takeNumber(line, window.second))
      return line.error = "--trace-window needs two numbers", false;
    sim.traceWindows.push_back(window);
    return options.simulated = true;
  }
  if (arg == "--trace") {
    if (!takeText(line, options.tracePath)) return false;
    sim.tracePath = options.tracePath;
    return true;
  }
  if (arg == "--scale") {
    long scale = 0;
    if (!takeWhole(line, scale, 1, 16)) return false;
    options.live.scale = static_cast<int>(scale);
    return true;
  }
  if (arg == "--fullscreen") return options.live.fullscreen = true, takeFlag(line);
  if (arg == "--integer-scale") return options.live.integerScale = true, takeFlag(line);
  if (arg == "--no-sound" && withSound) return options.live.noSound = true, takeFlag(line);
  return unexpected(line);
}

}  // namespace

bool parseCardOptions(int argc, char** argv, PlatformOptions& options, std::string& error,
                      OptionsShown& shown, bool withSound) {
  shown = OptionsShown::none;
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return shown = OptionsShown::help, false;
    if (isVersion(line)) return shown = OptionsShown::version, false;
    if (!takeOption(line, options, withSound)) {
      error = line.error;
      return false;
    }
  }
  // Trace windows choose which lines of the trace are written.
  if (!options.sim.traceWindows.empty() && options.sim.tracePath.empty())
    return needsAnother(line, "--trace-window", "--trace"), error = line.error, false;
  const std::vector<double>& keys = options.sim.keyTimes;
  const double firstKey = keys.empty() ? 60 : *std::min_element(keys.begin(), keys.end());
  if (!options.sim.wavPath.empty() && firstKey > lastWavKey) {
    error = "--wav needs the first --key-at at most 42900: a WAV file holds no more";
    return false;
  }
  return true;
}
