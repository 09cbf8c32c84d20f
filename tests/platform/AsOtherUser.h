// What a permission test needs when the tests run as root, as they do in CI: root may write any
// file and make files in any folder, so what a user without root rights meets is shown by a
// forked child that drops to the unprivileged user 65534 (nobody) and runs the step there. The
// child keeps one right of root's, to read any file and search any folder, and none to write:
// the build tree it loads packages from may sit in a folder only root can enter (a checkout in a
// private temporary folder), and what it may write is exactly what user 65534 may.
#pragma once

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace AsOtherUser {

constexpr uid_t Nobody = 65534;

// Whether this process can become another user; the tests that need it say so when it cannot.
inline bool CanDrop() { return ::geteuid() == 0; }

// Becomes user and group 65534 with only the right to read and search past permissions, also
// across an exec (as an ambient capability).
inline bool BecomeNobodyWhoMayRead() {
    if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0) return false;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    data[CAP_DAC_READ_SEARCH / 32].effective = data[CAP_DAC_READ_SEARCH / 32].permitted =
        data[CAP_DAC_READ_SEARCH / 32].inheritable = 1u << (CAP_DAC_READ_SEARCH % 32);
    if (::syscall(SYS_capset, &header, data) != 0) return false;
    return ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_DAC_READ_SEARCH, 0, 0) == 0;
}

// Runs Step in a child as user and group 65534 and hands back what it returned. A step that
// raises hands back "raised: " and the message; a child that could not drop its rights, or did
// not end well, fails the test. Only the child's text comes back, so the step must not use
// gtest's assertions.
inline String AsNobody(const std::function<String()>& Step) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        String result;
        int code = 0;
        if (!BecomeNobodyWhoMayRead()) {
            result = String("cannot become user 65534: ") + std::strerror(errno);
            code = 3;
        } else {
            try {
                result = Step();
            } catch (const Exception& e) {
                result = "raised: " + e.Message();
            } catch (const std::exception& e) {
                result = String("raised: ") + e.what();
            }
        }
        for (size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(pipe[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Straight out: the parent's exit handlers and gtest's are the parent's business.
        ::_exit(code);
    }
    ::close(pipe[1]);
    String result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child as user 65534 did not end well (status " << status << "): " << result;
    return result;
}

} // namespace AsOtherUser
