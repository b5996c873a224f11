/*
 * Passes on the arguments after the program's name; POSIX streams need no preparing.
 */
#include "platform/console.h"

namespace dnt {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepareStandardStreams() {}

}  // namespace dnt
