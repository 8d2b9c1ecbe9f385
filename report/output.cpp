#include "report/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace report {

namespace {

using console::Console;

std::string withoutTrailingBlanks(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string errorText(int error) { return std::strerror(error); }

// Where the bytes really go: a symbolic link is followed, so the file it
// names is replaced and the link stays.
std::string resolveLinks(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;  // a dangling link: replaced by the report itself
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A device or pipe cannot be replaced by renaming: the bytes go to it directly.
SaveResult writeDirectly(const std::string& path, std::string_view bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {false, errorText(errno)};
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool written = platform::writeAllBytes(fd, bytes);
    int writeErrno = errno;
    if (close(fd) != 0 && written) return {false, errorText(errno)};
    if (!written) return {false, errorText(writeErrno)};
    return {true, ""};
}

int createTemporaryBeside(const std::string& target, std::string& tempPath) {
    std::string stem = directoryOf(target) + "/." + baseNameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Complete new file first, then one rename: a failure leaves the old report as it was.
SaveResult replaceFile(const std::string& target, const struct stat* existing, std::string_view bytes) {
    std::string temp;
    int fd = createTemporaryBeside(target, temp);
    if (fd < 0) return {false, errorText(errno)};
    if (existing) fchmod(fd, existing->st_mode & 07777);
    bool ok = platform::writeAllBytes(fd, bytes) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return {false, errorText(error)};
    }
    return {true, ""};
}

void putErrorLine(Console& con, const std::string& text) {
    con.setColor(0, 7);
    con.putText(text);
    con.setColor(7, 0);
    con.putText("", true);
}

void writeReportFile(Console& con, const ReportInputs& in, const analysis::Timing& timing,
                     const std::string& typedName) {
    std::string bytes = writeReport(con, in, timing);
    SaveResult saved = saveReportFile(reportFilePath(typedName), bytes);
    if (saved.ok) return;
    con.putText("", true);
    putErrorLine(con, "  Report file " + withoutTrailingBlanks(typedName) + " was not written: " + saved.error);
}

void printCopy(Console& con, const ReportInputs& in, analysis::Timing& timing,
               const platform::PrinterTarget& printer) {
    timing.printerFlag = 1;
    timing.reportFileName = "lpt1:";
    std::string bytes = writeReport(con, in, timing);
    platform::PrintResult printed = platform::sendToPrinter(printer, bytes);
    if (printed.ok) {
        con.putText("  The printed copy went to " + printed.where + ".", true);
    } else {
        putErrorLine(con, "  The report could not be printed to " + printed.where + ": " + printed.error);
    }
}

}  // namespace

std::string reportFilePath(std::string_view typedName) {
    std::string name = withoutTrailingBlanks(typedName);
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        name.erase(0, 2);
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

bool isNoFileName(std::string_view typedName) { return withoutTrailingBlanks(typedName) == "NUL"; }

SaveResult saveReportFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {false, "no file name was given"};
    std::string target = resolveLinks(path);
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return {false, errorText(errno)};
        return replaceFile(target, nullptr, bytes);
    }
    if (S_ISDIR(st.st_mode)) return {false, errorText(EISDIR)};
    if (!S_ISREG(st.st_mode)) return writeDirectly(target, bytes);
    // A report the user has made read-only stays as it is.
    if (access(target.c_str(), W_OK) != 0) return {false, errorText(errno)};
    return replaceFile(target, &st, bytes);
}

namespace {

// The printer is looked up only when a copy is asked for: the default needs a
// question to the print system.
void runSequence(Console& con, const ReportInputs& in, analysis::Timing& timing,
                 const platform::PrinterTarget* printer) {
    timing.printerFlag = 0;
    std::string typedName = timing.reportFileName.empty() ? in.bridge.outputFileName : timing.reportFileName;
    if (!isNoFileName(typedName)) writeReportFile(con, in, timing, typedName);
    showSummary(con, in, timing);
    con.putText("", true);
    con.putText("  Do you want output to be printed now? Y/N ", true);
    if (!con.askYesNo()) return;
    printCopy(con, in, timing, printer ? *printer : platform::printerFromEnvironment());
}

}  // namespace

void reportResults(Console& con, const ReportInputs& in, analysis::Timing& timing,
                   const platform::PrinterTarget& printer) {
    runSequence(con, in, timing, &printer);
}

void reportResults(Console& con, const ReportInputs& in, analysis::Timing& timing) {
    runSequence(con, in, timing, nullptr);
}

}  // namespace report
