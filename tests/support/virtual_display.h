#pragma once
// A virtual X server (Xvfb) for tests that need a real window where the machine has no display: it
// picks a free display number itself (-displayfd), so tests starting at once never collide, and is
// stopped when this object goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace leaprun::test_support {

class VirtualDisplay {
public:
    static bool available() { return std::filesystem::exists("/usr/bin/Xvfb"); }

    explicit VirtualDisplay(const char* screen = "1280x720x24") {
        int fds[2];
        if (!available() || pipe(fds) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            close(fds[0]);
            if (!freopen("/dev/null", "w", stderr)) _exit(127);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server could not be started.
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

}  // namespace leaprun::test_support
