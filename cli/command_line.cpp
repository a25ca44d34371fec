#include "cli/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "cli/version.h"

namespace {

bool parseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(value);
}

bool looksLikeOption(const std::string& text) {
  double ignored = 0;
  return text.size() > 1 && text[0] == '-' && !parseNumber(text, ignored);
}

// The value of the current option, whatever it looks like; false when the
// next argument is an option or there is none.
bool rawValue(CommandLine& line, std::string& value, bool numeric) {
  if (line.hasAttached) {  // "--opt=value" gives its first value only
    value = line.attached;
    line.hasAttached = false;
    return true;
  }
  if (line.next >= line.argc) return false;
  const std::string candidate = line.argv[line.next];
  double ignored = 0;
  if (looksLikeOption(candidate) && !(numeric && parseNumber(candidate, ignored))) return false;
  value = candidate;
  ++line.next;
  return true;
}

bool fail(CommandLine& line, const std::string& message) {
  if (line.error.empty()) line.error = message;
  return false;
}

}  // namespace

CommandLine commandLine(int argc, char** argv) {
  CommandLine line;
  line.argc = argc;
  line.argv = argv;
  return line;
}

bool nextArgument(CommandLine& line) {
  if (line.next >= line.argc) return false;
  line.arg = line.argv[line.next++];
  line.hasAttached = false;
  line.attached.clear();
  const size_t equals = line.arg.find('=');
  if (line.arg.rfind("--", 0) == 0 && equals != std::string::npos) {
    line.attached = line.arg.substr(equals + 1);
    line.arg.resize(equals);
    line.hasAttached = true;
  }
  return true;
}

bool isOption(const CommandLine& line) {
  return looksLikeOption(line.arg);
}

bool isHelp(const CommandLine& line) {
  return line.arg == "-h" || line.arg == "--help";
}

bool isVersion(const CommandLine& line) {
  return line.arg == "--version";
}

bool takeText(CommandLine& line, std::string& value, const char* what) {
  if (!rawValue(line, value, false) || value.empty())
    return fail(line, line.arg + " needs " + what);
  return true;
}

bool takeNumber(CommandLine& line, double& value) {
  std::string text;
  if (!rawValue(line, text, true) || !parseNumber(text, value))
    return fail(line, line.arg + " needs a number");
  return true;
}

bool takeWhole(CommandLine& line, long& value, long low, long high) {
  double number = 0;
  const std::string range = high == std::numeric_limits<long>::max()
                                ? "of at least " + std::to_string(low)
                                : "from " + std::to_string(low) + " to " + std::to_string(high);
  if (!takeNumber(line, number) || number != std::floor(number) ||
      number < static_cast<double>(low) || number > static_cast<double>(high)) {
    line.error.clear();
    return fail(line, line.arg + " needs a whole number " + range);
  }
  value = static_cast<long>(number);
  return true;
}

bool takeFlag(CommandLine& line) {
  if (line.hasAttached) return fail(line, line.arg + " takes no value");
  return true;
}

bool unexpected(CommandLine& line) {
  return fail(line, (isOption(line) ? "unknown option " : "unexpected argument ") + line.arg);
}

std::string versionLine(const char* program) {
  return std::string(program) + " " + larkVersion;
}

int usageError(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s (try --help)\n", program, message.c_str());
  return exitUsageError;
}

Parsed plainArguments(int argc, char** argv, size_t count, std::vector<std::string>& arguments,
                      std::string& error) {
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    if (isOption(line)) return unexpected(line), error = line.error, Parsed::wrong;
    arguments.push_back(line.arg);
  }
  if (arguments.size() > count)
    return error = "unexpected argument " + arguments[count], Parsed::wrong;
  if (arguments.size() < count) return error = "missing arguments", Parsed::wrong;
  return Parsed::run;
}

int parsedOutcome(Parsed parsed, const char* program, const char* help, const std::string& error) {
  switch (parsed) {
    case Parsed::help:
      std::fputs(help, stdout);
      return 0;
    case Parsed::version:
      std::puts(versionLine(program).c_str());
      return 0;
    case Parsed::wrong:
      return usageError(program, error);
    case Parsed::run:
      break;
  }
  return -1;
}
