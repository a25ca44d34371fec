// command_line.h - the conventions every program's command line follows:
// "--opt value" and "--opt=value" alike, a value that is missing or looks
// like another option is a usage error, -h/--help and --version, and the
// exit statuses.
#pragma once

#include <string>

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
  std::string error;  // the first usage error found
};

CommandLine commandLine(int argc, char** argv);
// Moves to the next argument; false when there is none.
bool nextArgument(CommandLine& line);
// The current argument is an option: it starts with '-', and is neither "-"
// nor a number.
bool isOption(const CommandLine& line);
bool isHelp(const CommandLine& line);
bool isVersion(const CommandLine& line);

// The current option's value: what follows '=', else the next argument. A
// missing value, or a next argument that looks like an option, sets error
// ("--opt needs WHAT") and returns false.
bool takeText(CommandLine& line, std::string& value, const char* what = "a file name");
bool takeNumber(CommandLine& line, double& value);
// A whole number from low to high.
bool takeWhole(CommandLine& line, long& value, long low, long high);
// An option that takes no value: "--opt=x" is an error.
bool takeFlag(CommandLine& line);
// Sets error to "unknown option ARG" or "unexpected argument ARG"; false.
bool unexpected(CommandLine& line);

// "PROGRAM VERSION", the project's version.
std::string versionLine(const char* program);
// Prints "PROGRAM: MESSAGE (try --help)" to stderr; returns exitUsageError.
int usageError(const char* program, const std::string& message);
