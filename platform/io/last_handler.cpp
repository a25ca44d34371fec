#include "platform/io/last_handler.h"

#include <cstdio>
#include <exception>
#include <new>

#include "platform/io/write_file.h"

namespace {

int failed(const char* program, const char* what) {
  outputRemoveTemporaries();
  std::fprintf(stderr, "%s: %s\n", program, what);
  return 1;
}

}  // namespace

int runMain(const char* program, int (*body)(int argc, char** argv), int argc, char** argv) {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    return failed(program, "out of memory");
  } catch (const std::exception& error) {
    return failed(program, error.what());
  } catch (...) {
    return failed(program, "stopped by an unexpected error");
  }
}
