#pragma once
// Starting one of the build's own programs from a test.
#include <string>
#include <vector>

namespace leaprun::test_support {

// The words that start `program`, one of this build's executables: in a cross build the build's
// emulator comes first (it may be a bare name, to be found on the PATH).
std::vector<std::string> programCommand(const std::string& program);

// How many times longer the build's programs take than on this machine: an emulated processor starts
// and plays far slower, so waits on a program's progress are stretched by this.
double programSlowdown();

// Replaces the calling (child) process with the program argv[0] of this build (argv ends with a null).
// Exits with 127 when it cannot be started.
[[noreturn]] void execProgram(char** argv);

}  // namespace leaprun::test_support
