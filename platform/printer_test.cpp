// The "lpt1:" stand-in: the setting, file and command targets, the bytes
// exactly as given, and failures that give a message instead of a hang.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        char name[] = "/tmp/printer_test.XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Report-like bytes: CR LF, a form feed, and bytes above 127.
const std::string kBytes = std::string("  title \r\n \r\n\f\r\n\xB3 row\r\n", 20) + std::string(70000, 'x');

TEST(PrinterSetting, FileOrCommand) {
    struct Row {
        const char* setting;
        PrinterTarget::Kind kind;
        std::string text;
    };
    const Row rows[] = {
        {"|lp", PrinterTarget::Kind::Command, "lp"},
        {"|lp -d office", PrinterTarget::Kind::Command, "lp -d office"},
        {"/tmp/printout.prn", PrinterTarget::Kind::File, "/tmp/printout.prn"},
        {"LPT1.PRN", PrinterTarget::Kind::File, "LPT1.PRN"},
    };
    for (const auto& row : rows) {
        PrinterTarget t = printerFromSetting(row.setting);
        EXPECT_EQ(t.kind, row.kind) << row.setting;
        EXPECT_EQ(t.text, row.text) << row.setting;
    }
}

TEST(PrinterSetting, UnsetOrEmptyIsTheDefault) {
    PrinterTarget d = defaultPrinter();
    for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
        PrinterTarget t = printerFromSetting(setting);
        EXPECT_EQ(t.kind, d.kind);
        EXPECT_EQ(t.text, d.text);
    }
    // Without a print system the default is the file in the current directory.
    if (system("command -v lp >/dev/null 2>&1") != 0) {
        EXPECT_EQ(d.kind, PrinterTarget::Kind::File);
        EXPECT_EQ(d.text, "LPT1.PRN");
    }
}

// A stand-in print system on PATH: lp, and an lpstat that answers in
// another language unless it is asked in the C locale.
struct FakePrintSystem {
    FakePrintSystem(const std::string& defaultAnswer, const std::string& translatedAnswer) {
        script("lp", "cat >/dev/null");
        script("lpstat", "if [ \"$LC_ALL\" = C ]; then echo '" + defaultAnswer + "'; else echo '" +
                             translatedAnswer + "'; fi");
        for (const char* name : {"PATH", "LPDEST", "PRINTER", "LC_ALL"}) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("PATH", (dir.path.string() + ":/usr/bin:/bin").c_str(), 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        setenv("LC_ALL", "de_DE.UTF-8", 1);
    }
    ~FakePrintSystem() {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void script(const std::string& name, const std::string& body) {
        std::ofstream(dir.file(name)) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(dir.file(name), fs::perms::owner_all);
    }
    TempDir dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(PrinterSetting, DefaultIsLpOnlyWhenThePrintSystemHasADefaultDestination) {
    struct Row {
        std::string answer;  // lpstat -d in the C locale
        PrinterTarget::Kind kind;
        std::string text;
    };
    const Row rows[] = {
        {"system default destination: office", PrinterTarget::Kind::Command, "lp"},
        {"no system default destination", PrinterTarget::Kind::File, "LPT1.PRN"},
    };
    for (const auto& row : rows) {
        FakePrintSystem cups(row.answer, "Standardziel des Systems: office");
        PrinterTarget t = defaultPrinter();
        EXPECT_EQ(t.kind, row.kind) << row.answer;
        EXPECT_EQ(t.text, row.text) << row.answer;
    }
}

TEST(PrinterFile, EachPrintoutIsAppendedByteForByte) {
    TempDir dir;
    PrinterTarget t{PrinterTarget::Kind::File, dir.file("LPT1.PRN")};
    PrintResult first = sendToPrinter(t, kBytes);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.where, t.text);
    ASSERT_TRUE(sendToPrinter(t, "second\r\n").ok);
    EXPECT_EQ(readAll(t.text), kBytes + "second\r\n");
}

TEST(PrinterFile, UnwritablePlacesGiveAReason) {
    TempDir dir;
    struct Row {
        std::string path, reason;
    };
    const Row rows[] = {
        {dir.file("missing/LPT1.PRN"), "No such file or directory"},
        {dir.path.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& row : rows) {
        PrintResult r = sendToPrinter({PrinterTarget::Kind::File, row.path}, kBytes);
        EXPECT_FALSE(r.ok) << row.path;
        EXPECT_EQ(r.error, row.reason) << row.path;
        EXPECT_EQ(r.where, row.path);
    }
}

TEST(PrinterFile, FifoWithoutReaderFailsAtOnce) {
    TempDir dir;
    std::string fifo = dir.file("lpt1");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PrintResult r = sendToPrinter({PrinterTarget::Kind::File, fifo}, kBytes);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST(PrinterCommand, BytesReachTheCommandExactly) {
    TempDir dir;
    std::string out = dir.file("piped.prn");
    PrintResult r = sendToPrinter({PrinterTarget::Kind::Command, "cat > '" + out + "'"}, kBytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.where, "the print command cat > '" + out + "'");
    EXPECT_EQ(readAll(out), kBytes);
}

TEST(PrinterCommand, FailuresAreReportedInWords) {
    struct Row {
        std::string command, error;
    };
    const Row rows[] = {
        {"exit 3", "it ended with status 3"},
        {"cat >/dev/null; echo 'lp: printer is offline' >&2; exit 1", "lp: printer is offline"},
        {"no-such-print-command-here", "sh: 1: no-such-print-command-here: not found"},
        {"   ", "the setting names no command"},
    };
    for (const auto& row : rows) {
        PrintResult r = sendToPrinter({PrinterTarget::Kind::Command, row.command}, kBytes);
        EXPECT_FALSE(r.ok) << row.command;
        EXPECT_EQ(r.error, row.error) << row.command;
    }
}

TEST(PrinterCommand, ACommandThatStopsReadingDoesNotEndTheProgram) {
    // The command leaves at once; writing to its closed pipe must not raise SIGPIPE.
    PrintResult r = sendToPrinter({PrinterTarget::Kind::Command, "exit 0"}, std::string(1 << 20, 'x'));
    EXPECT_TRUE(r.ok) << r.error;
}

TEST(PrinterCommand, AHangingCommandIsStopped) {
    auto start = std::chrono::steady_clock::now();
    PrintResult r = sendToPrinter({PrinterTarget::Kind::Command, "sleep 30 & sleep 30"}, kBytes, 1);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "it did not finish within 1 s and was stopped");
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace platform
