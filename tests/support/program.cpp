/*
 * Builds the command that starts a program, with the words of a configured emulator in front, and
 * replaces the calling process with it.
 */
#include "support/program.h"

#include <unistd.h>

namespace leaprun::test_support {

std::vector<std::string> programCommand(const std::string& program) {
    std::vector<std::string> words;
#ifdef LEAPRUN_TEST_EMULATOR
    // The emulator's command and its arguments, separated by '|'.
    const std::string list = LEAPRUN_TEST_EMULATOR;
    for (size_t start = 0;;) {
        size_t end = list.find('|', start);
        // For the last word end is npos, and substr cuts the huge count to what is left.
        words.push_back(list.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
#endif
    words.push_back(program);
    return words;
}

double programSlowdown() {
#ifdef LEAPRUN_TEST_EMULATOR
    return 10;
#else
    return 1;
#endif
}

void execProgram(char** argv) {
    std::vector<std::string> words = programCommand(argv[0]);
    std::vector<char*> command;
    // These pointers borrow from words, which must stay unchanged until execvp.
    for (std::string& w : words) command.push_back(w.data());
    for (char** a = argv + 1; *a; ++a) command.push_back(*a);
    command.push_back(nullptr);
    execvp(command[0], command.data());
    // Reached only when execvp fails; _exit skips the exit handlers and stream flushes inherited
    // from the parent.
    _exit(127);
}

}  // namespace leaprun::test_support
