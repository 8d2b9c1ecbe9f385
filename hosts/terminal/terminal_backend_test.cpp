#include "hosts/terminal/terminal_backend.h"

#include "os/settings.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace hosts {
namespace {

// Reads and drops what the child writes to the terminal for `ms` milliseconds.
void drain(int master, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            if (read(master, buf, sizeof buf) <= 0) return;
        }
    }
}

// A terminal that is not the program's controlling terminal sends no SIGHUP
// when its window closes; the program waiting for a key must still end, as
// on a hang-up, rather than wait on a terminal that is gone.
TEST(TerminalBackend, EndsWhenItsTerminalGoesAwayWithoutAHangUp) {
    int master = -1, slave = -1;
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);  // not the controlling terminal
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(slave);
        setenv("TERM", "xterm-256color", 1);
        setenv("BEAMROLL_PIXELS", "braille", 1);
        TerminalBackend terminal{os::Settings{}};
        pc::TextScreen screen;
        terminal.presentText(screen);
        terminal.waitKey();
        _exit(0);  // a key was read: the terminal was not gone
    }
    close(slave);
    drain(master, 500);
    close(master);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 300 && done == 0; ++i) {
        done = waitpid(child, &status, WNOHANG);
        if (done == 0) usleep(10000);
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "still waiting for a key 3 s after its terminal went away";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

}  // namespace
}  // namespace hosts
