#pragma once
// A real, small filesystem for tests of a disk that runs full: a tmpfs of a given size, mounted in a
// user and mount namespace of the test's own, so that it needs no privilege (as root or as anyone
// else) and nothing outside the test sees it. The test runs itself again inside the namespace (the
// same program, that test only), where smallFilesystemDir() names the mount point:
//
//   if (smallFilesystemDir().empty()) return runOnSmallFilesystem(256);  // reports, or skips with why
//   ... the test itself, on files under smallFilesystemDir()
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace leaprun::test_support {

inline std::string smallFilesystemDir() {
    const char* dir = std::getenv("LEAPRUN_SMALL_FS");
    if (!dir) return "";
    // Tells the outer run that this test did run in there (a filter that matched nothing passes too).
    if (const char* ran = std::getenv("LEAPRUN_SMALL_FS_RAN")) close(open(ran, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return dir;
}

namespace detail {

inline bool writeProcFile(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In the forked child: the namespace, the mount, then the test again. Returns only with a reason.
inline std::string enterSmallFilesystem(const std::string& mountPoint, const std::string& ranMarker, unsigned kilobytes,
                                        const std::string& filter) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        writeProcFile("/proc/self/setgroups", "deny");  // absent on old kernels; needed before gid_map
        if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string("cannot map the user into its namespace: ") + std::strerror(errno);
    } else if (uid != 0 || unshare(CLONE_NEWNS) != 0) {
        return std::string("this machine allows no user and mount namespace (unshare): ") + std::strerror(errno);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs in the namespace: ") + std::strerror(errno);
    setenv("LEAPRUN_SMALL_FS", mountPoint.c_str(), 1);
    setenv("LEAPRUN_SMALL_FS_RAN", ranMarker.c_str(), 1);
    execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
    return std::string("cannot run the test again: ") + std::strerror(errno);
}

}  // namespace detail

// Runs the current test again on a tmpfs of `kilobytes`. The test fails when that run fails, and is
// skipped, saying why, when the machine cannot make the filesystem.
inline void runOnSmallFilesystem(unsigned kilobytes) {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const fs::path mountPoint =
        fs::temp_directory_path() / ("leaprun-small-fs-" + std::to_string(getpid()) + "-" + std::to_string(kilobytes));
    const fs::path ranMarker = mountPoint.string() + ".ran";
    fs::create_directories(mountPoint);
    fs::remove(ranMarker);
    int reasons[2];
    ASSERT_EQ(pipe2(reasons, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reasons[0]);
        const std::string why = detail::enterSmallFilesystem(mountPoint.string(), ranMarker.string(), kilobytes, filter);
        [[maybe_unused]] ssize_t n = write(reasons[1], why.data(), why.size());
        _exit(77);
    }
    close(reasons[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = read(reasons[0], buffer, sizeof buffer)) > 0;) why.append(buffer, static_cast<size_t>(n));
    close(reasons[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ec;
    fs::remove(mountPoint, ec);
    const bool ran = fs::remove(ranMarker, ec);
    if (!why.empty()) GTEST_SKIP() << "no small filesystem: " << why;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the test failed on a " << kilobytes << " KB filesystem (its output is above)";
    ASSERT_TRUE(ran) << "the test did not run on the " << kilobytes << " KB filesystem";
}

}  // namespace leaprun::test_support
