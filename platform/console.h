// The command-line tool's side of the system: its arguments as UTF-8, and
// standard output and error that carry the tool's bytes unchanged, so that
// its output is the same file on every system ("\n" line ends, UTF-8).
#pragma once

#include <string>
#include <vector>

namespace dnt {

// The arguments after the program's name. Windows gives them as UTF-16 (so
// Chinese paths pass whatever the code page); POSIX systems as bytes.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Standard output and error in binary mode, and a console that shows UTF-8
// (nothing to do on POSIX systems).
void prepareStandardStreams();

}  // namespace dnt
