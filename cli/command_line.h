// command_line.h - the conventions every program's command line follows:
// "--opt value" and "--opt=value" alike, a value that is missing or looks
// like another option is a usage error, "--" ends the options, numbers are
// decimal, -h/--help and --version (whose output must reach its reader),
// and the exit statuses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int exitRuntimeError = 1;   // the program ran and failed
constexpr int exitUsageError = 2;     // the command line was wrong
constexpr int exitInterrupted = 130;  // ended by SIGINT or SIGTERM

struct CommandLine {
  int argc = 0;
  char** argv = nullptr;
  int next = 1;          // the argument read by the next nextArgument
  std::string arg;       // the current argument; for "--opt=value" only "--opt"
  std::string attached;  // the value after '=' in "--opt=value"
  bool hasAttached = false;
  bool optionsEnded = false;  // "--" was passed: every later argument is plain
  std::string error;          // the first usage error found
};

CommandLine commandLine(int argc, char** argv);
// Moves to the next argument; false when there is none. A first "--" is
// passed over and ends the options.
bool nextArgument(CommandLine& line);
// The current argument is an option: it comes before any "--", starts with
// '-', and is neither "-" nor a number.
bool isOption(const CommandLine& line);
// -h or --help, and --version. Given a value ("--help=1") they are not: the
// error says the option takes none, and the program's unexpected keeps it.
bool isHelp(CommandLine& line);
bool isVersion(CommandLine& line);

// The current option's value: what follows '=', else the next argument. A
// missing value, or a next argument that looks like an option, sets error
// ("--opt needs WHAT") and returns false.
bool takeText(CommandLine& line, std::string& value, const char* what = "a file name");
// A decimal number: an optional sign, digits and an optional fraction
// ("0x1", "1e3", "inf" and " 5" are not numbers), read the same in every
// locale.
bool takeNumber(CommandLine& line, double& value);
// A whole number from low to high.
bool takeWhole(CommandLine& line, long& value, long low, long high);
// An option that takes no value: "--opt=x" is an error.
bool takeFlag(CommandLine& line);
// Sets error to "unknown option ARG" or "unexpected argument ARG"; false.
bool unexpected(CommandLine& line);
// An option given without the one it only works with: "OPTION needs
// NEEDED" (as "--fps needs --record"); false.
bool needsAnother(CommandLine& line, const char* option, const char* needed);

// What a program's command line asks for.
enum class Parsed { run, help, version, wrong };
// The command line of a tool with only plain arguments, -h/--help and
// --version: wrong (with error) unless there are exactly count of them.
Parsed plainArguments(int argc, char** argv, size_t count, std::vector<std::string>& arguments,
                      std::string& error);
// Prints what a parse gave: help to stdout, the version, or a usage error;
// returns the exit status, or -1 when the program should run.
int parsedOutcome(Parsed parsed, const char* program, const char* help, const std::string& error);
// Writes the help or the version line to stdout: 0, or 1 with one line on
// stderr when it could not be written whole (a full disk, a device that takes nothing).
int printHelp(const char* program, const std::string& help);
int printVersion(const char* program);

// "PROGRAM VERSION", the project's version.
std::string versionLine(const char* program);
// Prints "PROGRAM: MESSAGE (try --help)" to stderr; returns exitUsageError.
int usageError(const char* program, const std::string& message);
