// The output sequence and its targets: report-file names, the safe
// replacement of an earlier report, failures that leave it intact and give a
// message, and the print question with the printed copy.
#include "report/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/headless/headless.h"
#include "report/test_support.h"

namespace report {
namespace {

namespace fs = std::filesystem;
using testing::Case;
using testing::makeCase;

struct TempDir {
    TempDir() {
        char name[] = "/tmp/report_output_test.XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(path)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    fs::path path;
};

// Runs the sequence from inside a directory, as the program runs in its current one.
struct InDirectory {
    explicit InDirectory(const fs::path& dir) : saved(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(saved); }
    fs::path saved;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `fn` in a child process (for a lowered user or file-size limit) and returns its text.
std::string inChild(const std::function<std::string()>& fn) {
    int p[2];
    if (pipe(p) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        std::string text = fn();
        ssize_t ignored = write(p[1], text.data(), text.size());
        (void)ignored;
        _exit(0);
    }
    close(p[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(p[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

// The user of a read-only place: root may write anywhere, so it becomes nobody.
void becomeOrdinaryUser() {
    if (geteuid() == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    }
}

int screenRowStarting(const platform::HeadlessPc& h, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (h.row(r).compare(0, text.size(), text) == 0) return r;
    return 0;
}

TEST(ReportFileName, TypedNameToPath) {
    const std::pair<std::string, std::string> rows[] = {
        {"CASE1.OUT     ", "CASE1.OUT"},
        {"C:CASE1.OUT   ", "CASE1.OUT"},
        {"a:case1.out", "case1.out"},
        {"RUNS\\CASE1.OUT", "RUNS/CASE1.OUT"},
        {"c:\\RUNS\\A.OUT", "/RUNS/A.OUT"},
        {"runs/a.out    ", "runs/a.out"},
        {"MY CASE.OUT   ", "MY CASE.OUT"},
        {"              ", ""},
        {"1:X", "1:X"},  // not a drive letter
    };
    for (const auto& [typed, path] : rows) EXPECT_EQ(reportFilePath(typed), path) << typed;
}

TEST(ReportFileName, OnlyNulMeansNoFile) {
    EXPECT_TRUE(isNoFileName("NUL           "));
    EXPECT_TRUE(isNoFileName("NUL"));
    EXPECT_FALSE(isNoFileName("nul           "));
    EXPECT_FALSE(isNoFileName(" NUL          "));
    EXPECT_FALSE(isNoFileName("NUL.OUT       "));
}

TEST(SaveReportFile, CreatesAndReplacesWholeFiles) {
    TempDir dir;
    std::string path = dir.file("CASE1.OUT");
    ASSERT_TRUE(saveReportFile(path, "first report\r\n").ok);
    EXPECT_EQ(readAll(path), "first report\r\n");
    chmod(path.c_str(), 0640);
    SaveResult r = saveReportFile(path, "second\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readAll(path), "second\r\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"CASE1.OUT"}) << "no temporary file left";
}

TEST(SaveReportFile, ALinkedReportIsReplacedThroughTheLink) {
    TempDir dir;
    fs::create_directory(dir.path / "keep");
    writeFile(dir.file("keep/real.out"), "old");
    fs::create_symlink("keep/real.out", dir.path / "CASE1.OUT");
    ASSERT_TRUE(saveReportFile(dir.file("CASE1.OUT"), "new").ok);
    EXPECT_TRUE(fs::is_symlink(dir.path / "CASE1.OUT"));
    EXPECT_EQ(readAll(dir.file("keep/real.out")), "new");
}

TEST(SaveReportFile, FailuresGiveTheReasonAndKeepTheEarlierReport) {
    TempDir dir;
    fs::create_directory(dir.path / "RUNS");
    EXPECT_EQ(saveReportFile(dir.file("RUNS"), "x").error, "Is a directory");
    EXPECT_EQ(saveReportFile(dir.file("none/CASE1.OUT"), "x").error, "No such file or directory");
    EXPECT_EQ(saveReportFile("", "x").error, "no file name was given");
    SaveResult full = saveReportFile("/dev/full", std::string(10000, 'x'));
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.error, "No space left on device");
    EXPECT_TRUE(saveReportFile("/dev/null", "x").ok);
}

TEST(SaveReportFile, ReadOnlyDirectoryKeepsTheEarlierReport) {
    TempDir dir;
    std::string path = dir.file("CASE1.OUT");
    writeFile(path, "earlier report");
    chmod(path.c_str(), 0666);
    chmod(dir.path.c_str(), 0555);
    std::string error = inChild([&] {
        becomeOrdinaryUser();
        SaveResult replaced = saveReportFile(path, "new report");
        SaveResult created = saveReportFile(dir.file("NEW.OUT"), "new report");
        return replaced.error + "|" + created.error;
    });
    EXPECT_EQ(error, "Permission denied|Permission denied");
    EXPECT_EQ(readAll(path), "earlier report");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"CASE1.OUT"});
}

TEST(SaveReportFile, ReadOnlyReportIsNotReplaced) {
    TempDir dir;
    std::string path = dir.file("CASE1.OUT");
    writeFile(path, "earlier report");
    chmod(path.c_str(), 0444);
    chmod(dir.path.c_str(), 0777);
    std::string error = inChild([&] {
        becomeOrdinaryUser();
        return saveReportFile(path, "new report").error;
    });
    EXPECT_EQ(error, "Permission denied");
    EXPECT_EQ(readAll(path), "earlier report");
}

// A write that fails part way (as on a full disk): the file-size limit stops it.
TEST(SaveReportFile, AWriteFailingPartWayKeepsTheEarlierReport) {
    TempDir dir;
    std::string path = dir.file("CASE1.OUT");
    writeFile(path, "earlier report");
    std::string error = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        return saveReportFile(path, std::string(100000, 'x')).error;
    });
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(readAll(path), "earlier report");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"CASE1.OUT"}) << "no temporary file left";
}

struct Sequence {
    platform::HeadlessPc h;
    console::Console con{h.pc};
};

TEST(ReportResults, FileThenSummaryThenQuestionAnsweredNo) {
    TempDir dir;
    InDirectory in(dir.path);
    Case c = makeCase({0, 40});
    c.bridge.outputFileName = "C:CASE1.OUT   ";
    c.timing.reportFileName = c.bridge.outputFileName;
    Sequence s;
    s.h.backend.press("n");
    reportResults(s.con, c.inputs(), c.timing, {platform::PrinterTarget::Kind::File, dir.file("LPT1.PRN")});

    EXPECT_EQ(readAll(dir.file("CASE1.OUT")), writeReport(s.con, c.inputs(), c.timing));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"CASE1.OUT"});
    int took = screenRowStarting(s.h, "  Bridge analysis took less than    1 minute(s).");
    int question = screenRowStarting(s.h, "  Do you want output to be printed now? Y/N ");
    ASSERT_GT(took, 0);
    EXPECT_EQ(question, took + 10);  // 7 summary lines and 1 row, an empty line, the question
    EXPECT_EQ(s.h.pc.text.cursor.row, question + 1);
    EXPECT_EQ(c.timing.printerFlag, 0);
}

TEST(ReportResults, YesPrintsTheReportOnceIdenticalToTheFile) {
    TempDir dir;
    InDirectory in(dir.path);
    Case c = makeCase({0, 30});
    Sequence s;
    s.h.backend.typeAhead("y");  // typed before the question: discarded
    s.h.backend.press("q");      // not an answer: the bell
    s.h.backend.press("Y");
    reportResults(s.con, c.inputs(), c.timing, {platform::PrinterTarget::Kind::File, dir.file("LPT1.PRN")});

    std::string file = readAll(dir.file("CASE1.OUT"));
    EXPECT_EQ(readAll(dir.file("LPT1.PRN")), file);
    EXPECT_EQ(s.h.countSounds("bell"), 1);
    EXPECT_EQ(c.timing.printerFlag, 1);
    EXPECT_EQ(c.timing.reportFileName, "lpt1:");
    EXPECT_GT(screenRowStarting(s.h, "  The printed copy went to " + dir.file("LPT1.PRN") + "."), 0);
    EXPECT_TRUE(s.h.backend.keys.empty());
}

TEST(ReportResults, NulWritesNoFileButStillPrints) {
    TempDir dir;
    InDirectory in(dir.path);
    Case c = makeCase({0, 30});
    c.bridge.outputFileName = "NUL           ";
    c.timing.reportFileName = c.bridge.outputFileName;
    Sequence s;
    s.h.backend.press("y");
    reportResults(s.con, c.inputs(), c.timing, {platform::PrinterTarget::Kind::File, "LPT1.PRN"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"LPT1.PRN"});
    EXPECT_EQ(readAll(dir.file("LPT1.PRN")), writeReport(s.con, c.inputs(), c.timing));
    EXPECT_GT(screenRowStarting(s.h, "  Bridge analysis took less than"), 0);
}

TEST(ReportResults, FailuresAreShownAndTheSequenceGoesOn) {
    TempDir dir;
    InDirectory in(dir.path);
    fs::create_directory(dir.path / "RUNS");
    Case c = makeCase({0, 30});
    c.bridge.outputFileName = "RUNS          ";
    c.timing.reportFileName = c.bridge.outputFileName;
    Sequence s;
    s.h.backend.press("y");
    reportResults(s.con, c.inputs(), c.timing,
                  {platform::PrinterTarget::Kind::File, dir.file("offline/LPT1.PRN")});

    int message = screenRowStarting(s.h, "  Report file RUNS was not written: Is a directory");
    int took = screenRowStarting(s.h, "  Bridge analysis took less than");
    int question = screenRowStarting(s.h, "  Do you want output to be printed now? Y/N ");
    ASSERT_GT(message, 0);
    EXPECT_GT(took, message);
    EXPECT_GT(question, took);
    // The message is longer than a row here: it goes on in the next row.
    std::string printed = s.h.row(question + 1) + s.h.row(question + 2);
    EXPECT_EQ(printed.substr(0, printed.find_last_not_of(' ') + 1),
              "  The report could not be printed to " + dir.file("offline/LPT1.PRN") + ": No such file or directory");
    // Error lines stand out in reverse video.
    EXPECT_EQ(s.h.pc.text.at(message, 3).attr, platform::makeAttr(0, 7));
    EXPECT_EQ(s.con.foreground(), 7);
}

}  // namespace
}  // namespace report
