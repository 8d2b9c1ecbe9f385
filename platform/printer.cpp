/*
 * Sends print data either to a file or to a shell command, and reports where it went and what went
 * wrong. The target comes from a setting or, without one, from a look for a usable lp command.
 * Commands run in a child process with pipes for input and output, under one deadline that covers
 * both the data exchange and the wait for the exit. A child that overruns is killed together with
 * its process group.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kDefaultPrinterFile[] = "LPT1.PRN";
constexpr size_t kOutputKept = 4096;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The comparison includes the end so that a trailing empty entry counts: "/bin:" gives "/bin"
    // and then "", which means the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool lpHasDefaultDestination() {
    // A destination named in the environment settles the question without starting lpstat.
    for (const char* name : {"LPDEST", "PRINTER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    if (!onPath("lpstat")) return false;
    // The answer is matched as text: asked in the C locale so that a
    // translated lpstat still names its default destination in these words.
    CommandResult r = runCommand("LC_ALL=C lpstat -d", "", 5);
    return r.exitStatus == 0 && r.output.find("system default destination:") != std::string::npos;
}

std::string firstLine(const std::string& text) {
    // Leading blank lines are skipped: "\n lp: no paper\nmore" gives "lp: no paper".
    size_t start = text.find_first_not_of("\r\n \t");
    if (start == std::string::npos) return "";
    size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Ignores SIGPIPE while alive, so that a command that stops reading gives a
// write error instead of ending the program.
class IgnoreBrokenPipe {
public:
    IgnoreBrokenPipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &saved_);
    }
    ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

[[noreturn]] void execInChild(const std::string& command, int in, int out) {
    // A process group of its own lets a timeout stop the shell and what it started with one
    // signal.
    setpgid(0, 0);
    // The pipe ends are close-on-exec, but copies made by dup2 are not, so the command keeps just
    // its three standard streams.
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // An ignored signal stays ignored across exec, so the parent's SIGPIPE setting has to be
    // undone for the command.
    signal(SIGPIPE, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit leaves the parent's buffered streams and exit handlers,
    // copied by fork, untouched.
    _exit(127);
}

// Feeds the input and collects the output until both are done or time is up.
bool exchange(int toChild, int fromChild, std::string_view input, std::string& output,
              Clock::time_point deadline) {
    size_t sent = 0;
    // Closing at once gives the command end of file; otherwise one that reads its input would wait
    // until the deadline.
    if (input.empty()) {
        close(toChild);
        toChild = -1;
    }
    char buffer[4096];
    while (fromChild >= 0 || toChild >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd fds[2];
        int n = 0;
        if (fromChild >= 0) fds[n++] = {fromChild, POLLIN, 0};
        if (toChild >= 0) fds[n++] = {toChild, POLLOUT, 0};
        if (poll(fds, nfds_t(n), int(std::min<long long>(left, 1000))) < 0 && errno != EINTR) break;
        for (int k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == fromChild) {
                ssize_t got = read(fromChild, buffer, sizeof buffer);
                if (got > 0) {
                    // Output beyond the limit is still read and dropped, since a full pipe would
                    // stall the command. The size is checked before appending, so the text can
                    // exceed 4096 bytes by most of one buffer.
                    if (output.size() < kOutputKept) output.append(buffer, size_t(got));
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    close(fromChild);
                    fromChild = -1;
                }
            } else {
                ssize_t put = write(toChild, input.data() + sent, input.size() - sent);
                if (put > 0) sent += size_t(put);
                // A command that closes its input early ends only the sending; its output is still
                // collected.
                if ((put < 0 && errno != EINTR && errno != EAGAIN) || sent == input.size()) {
                    close(toChild);
                    toChild = -1;
                }
            }
        }
    }
    if (toChild >= 0) close(toChild);
    if (fromChild >= 0) close(fromChild);
    return Clock::now() < deadline;
}

bool waitUntil(pid_t pid, int& status, Clock::time_point deadline) {
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return true;
        if (Clock::now() >= deadline) return false;
        // Checks again every 10 ms, because waitpid itself has no time limit.
        usleep(10000);
    }
}

PrintResult printToFile(const std::string& path, std::string_view bytes) {
    PrintResult result;
    result.where = path;
    // Non-blocking open: a FIFO without a reader fails at once instead of waiting.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    // Only the open was to be non-blocking; the writes should wait for a slow reader.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool written = writeAllBytes(fd, bytes);
    // Saved before close, which can overwrite errno.
    int writeErrno = errno;
    bool closed = close(fd) == 0;
    if (!written || !closed) {
        result.error = std::strerror(written ? errno : writeErrno);
        return result;
    }
    result.ok = true;
    return result;
}

PrintResult printToCommand(const std::string& command, std::string_view bytes, int timeoutSeconds) {
    PrintResult result;
    result.where = "the print command " + command;
    CommandResult r = runCommand(command, bytes, timeoutSeconds);
    if (!r.started) {
        result.error = r.error;
    } else if (r.timedOut) {
        result.error = "it did not finish within " + std::to_string(timeoutSeconds) + " s and was stopped";
    } else if (r.exitStatus != 0) {
        // The command's own first line of output explains more than a number, so the status is
        // used only when it said nothing.
        std::string said = firstLine(r.output);
        result.error = said.empty() ? "it ended with status " + std::to_string(r.exitStatus) : said;
    } else {
        result.ok = true;
    }
    return result;
}

}  // namespace

// Continues after partial writes and interruptions. On false, errno holds the reason, which
// printToFile turns into its message.
bool writeAllBytes(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller; looping on
            // could go on forever.
            errno = EIO;
            return false;
        }
        done += size_t(put);
    }
    return true;
}

CommandResult runCommand(const std::string& command, std::string_view input, int timeoutSeconds) {
    CommandResult result;
    IgnoreBrokenPipe guard;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return result;
    }
    pid_t pid = fork();
    if (pid < 0) {
        result.error = std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return result;
    }
    if (pid == 0) execInChild(command, in[0], out[1]);
    // Parent and child both set the group, as either may run first and the group must exist before
    // a kill is sent to it.
    setpgid(pid, pid);
    close(in[0]);
    // While the parent held this end, reading the output would never reach end of file.
    close(out[1]);
    // Without this, a large write to a command that is slow to read could block past the deadline.
    fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
    result.started = true;
    auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool inTime = exchange(in[1], out[0], input, result.output, deadline);
    int status = 0;
    if (!inTime || !waitUntil(pid, status, deadline)) {
        result.timedOut = true;
        // The negative id addresses the whole group. The wait that follows collects the killed
        // child so that it does not remain as a zombie.
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        return result;
    }
    // Follows the shell's convention: exit 3 gives 3, and death by signal 9 gives 128 + 9 = 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

PrinterTarget defaultPrinter() {
    if (onPath("lp") && lpHasDefaultDestination()) return {PrinterTarget::Kind::Command, "lp"};
    return {PrinterTarget::Kind::File, kDefaultPrinterFile};
}

PrinterTarget printerFromSetting(const char* setting) {
    if (!setting || !*setting) return defaultPrinter();
    // "|lp -s" runs the command "lp -s", while "OUT.PRN" names a file to append to.
    if (setting[0] == '|') return {PrinterTarget::Kind::Command, std::string(setting + 1)};
    return {PrinterTarget::Kind::File, std::string(setting)};
}

PrinterTarget printerFromEnvironment() { return printerFromSetting(std::getenv("BEAMROLL_PRINTER")); }

PrintResult sendToPrinter(const PrinterTarget& target, std::string_view bytes, int timeoutSeconds) {
    if (target.kind == PrinterTarget::Kind::Command) {
        // A setting of "|" alone arrives here as an empty command. The shell would accept it and
        // report success with nothing printed.
        if (target.text.find_first_not_of(' ') == std::string::npos)
            return {false, "the print command", "the setting names no command"};
        return printToCommand(target.text, bytes, timeoutSeconds);
    }
    return printToFile(target.text, bytes);
}

}  // namespace platform
