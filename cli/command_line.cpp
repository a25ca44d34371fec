#include "cli/command_line.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "cli/version.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In the browser, the checked text is read by the script engine, which
// rounds to the nearest double as strtod does and knows no locale; the C
// library's strtod would bring its long double arithmetic into the page
// (18 KB of wasm), and the C++ library's streams their locale machinery.
// clang-format off
EM_JS(double, browserNumber, (const char* text), {
  return Number(UTF8ToString(text));
});
// clang-format on
#endif

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// [+-] digits [. digits], or [+-] . digits: plain decimal notation only.
bool isDecimal(const std::string& text) {
  size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && isDigit(text[i]); ++i) ++digits;
  return digits > 0 && i == text.size();
}

#ifdef __EMSCRIPTEN__
double readDecimal(const std::string& text) {
  return browserNumber(text.c_str());
}
#else
// strtod rounds to the nearest double at any length; it takes the
// locale's decimal point, so the point becomes that one first and the text
// is read alike in every locale.
double readDecimal(const std::string& text) {
  std::string local = text;
  const size_t point = local.find('.');
  if (point != std::string::npos) local.replace(point, 1, std::localeconv()->decimal_point);
  return std::strtod(local.c_str(), nullptr);
}
#endif

// Only plain decimal text is read: no exponent, hexadecimal, infinity or
// spaces, which strtod would take. A sum of digits divided by a power of
// ten is off past 15 digits and fails on a long fraction.
bool parseNumber(const std::string& text, double& value) {
  if (!isDecimal(text)) return false;
  value = readDecimal(text);
  return std::isfinite(value);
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
  if (!line.optionsEnded && line.next < line.argc && std::strcmp(line.argv[line.next], "--") == 0)
    line.optionsEnded = true, ++line.next;
  if (line.next >= line.argc) return false;
  line.arg = line.argv[line.next++];
  line.hasAttached = false;
  line.attached.clear();
  const size_t equals = line.arg.find('=');
  if (!line.optionsEnded && line.arg.rfind("--", 0) == 0 && equals != std::string::npos) {
    line.attached = line.arg.substr(equals + 1);
    line.arg.resize(equals);
    line.hasAttached = true;
  }
  return true;
}

bool isOption(const CommandLine& line) {
  return !line.optionsEnded && looksLikeOption(line.arg);
}

bool isHelp(CommandLine& line) {
  if (line.optionsEnded || (line.arg != "-h" && line.arg != "--help")) return false;
  return !line.hasAttached || fail(line, line.arg + " takes no value");
}

bool isVersion(CommandLine& line) {
  if (line.optionsEnded || line.arg != "--version") return false;
  return !line.hasAttached || fail(line, line.arg + " takes no value");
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

bool needsAnother(CommandLine& line, const char* option, const char* needed) {
  return fail(line, std::string(option) + " needs " + needed);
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

// A full disk shows only when the buffer is flushed, so the text is flushed
// here rather than at exit, where the fault would be lost.
static int printed(const char* program, const std::string& text, const char* what) {
  errno = 0;
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written) return 0;
  std::fprintf(stderr, "%s: cannot write the %s: %s\n", program, what,
               errno ? std::strerror(errno) : "output error");
  return exitRuntimeError;
}

int printHelp(const char* program, const std::string& help) {
  return printed(program, help, "help");
}

int printVersion(const char* program) {
  return printed(program, versionLine(program) + "\n", "version");
}

int parsedOutcome(Parsed parsed, const char* program, const char* help, const std::string& error) {
  switch (parsed) {
    case Parsed::help:
      return printHelp(program, help);
    case Parsed::version:
      return printVersion(program);
    case Parsed::wrong:
      return usageError(program, error);
    case Parsed::run:
      break;
  }
  return -1;
}
