#pragma once
// Tests that drive the built programs from the outside: a folder of their own for each test's files, and
// a program run with its output going to files there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace leaprun::test_support {

// A fresh folder under the temporary one, named after `prefix`, the process and the running test.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs argv[0], one of this build's programs, with the arguments after it, its standard output and error going to the files given;
// returns the exit status (128 + the signal for a program that was killed).
inline int runProgram(std::vector<std::string> argv, const std::filesystem::path& out, const std::filesystem::path& err) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execProgram(args.data());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace leaprun::test_support
