// The mzstamp build tool, run as the build runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sumguard/checksum.h"
#include "sumguard/test_support.h"

namespace sumguard {
namespace {

using test::Bytes;
using test::RunResult;
using test::TempDir;

RunResult stampFiles(const std::vector<std::string>& names, const TempDir& dir) {
    RunResult r = test::runProgram(MZSTAMP_PROGRAM, names, dir.path());
    EXPECT_FALSE(r.timedOut);
    return r;
}

bool verifies(const std::string& path) {
    uint8_t buffer[8192];
    return verifyHeaderChecksum(path.c_str(), sizeof buffer, buffer) == -1;
}

TEST(Mzstamp, StampsEveryNamedProgramFile) {
    TempDir dir;
    test::writeBytes(dir / "ONE.EXE", test::programBytes(5000, 1));
    test::writeBytes(dir / "two.exe", test::programBytes(20, 2));
    Bytes zm = test::programBytes(300, 3);
    zm[0] = 'Z', zm[1] = 'M';
    test::writeBytes(dir / "old.exe", zm);
    const RunResult r = stampFiles({"ONE.EXE", dir / "two.exe", "old.exe"}, dir);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* name : {"ONE.EXE", "two.exe", "old.exe"}) EXPECT_TRUE(verifies(dir / name)) << name;
}

TEST(Mzstamp, LeavesFilesItCannotStampUntouchedAndFails) {
    TempDir dir;
    const Bytes text = test::patternBytes(400, 4);
    const Bytes shortProgram = test::programBytes(19, 5);
    const Bytes hidden = test::programBytes(400, 6);
    test::writeBytes(dir / "text.exe", text);
    test::writeBytes(dir / "short.exe", shortProgram);
    test::writeBytes(dir / ".hidden.exe", hidden);
    test::writeBytes(dir / "good.exe", test::programBytes(400, 7));
    ASSERT_EQ(mkdir((dir / "dir.exe").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.exe").c_str(), 0644), 0);

    const RunResult r =
        stampFiles({"text.exe", "short.exe", ".hidden.exe", "dir.exe", "fifo.exe", "missing.exe", "good.exe"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    const struct {
        const char* name;
        const char* reason;
    } messages[] = {
        {"text.exe", "not an MZ program file"}, {"short.exe", "shorter than"}, {".hidden.exe", "hidden"},
        {"dir.exe", "not a regular file"},      {"fifo.exe", "not a regular file"}, {"missing.exe", "no such file"},
    };
    for (const auto& m : messages)
        EXPECT_NE(r.err.find(std::string("mzstamp: ") + m.name + ": " + m.reason), std::string::npos)
            << m.name << " in:\n" << r.err;
    EXPECT_EQ(r.err.find("good.exe"), std::string::npos);
    EXPECT_EQ(test::readBytes(dir / "text.exe"), text);
    EXPECT_EQ(test::readBytes(dir / "short.exe"), shortProgram);
    EXPECT_EQ(test::readBytes(dir / ".hidden.exe"), hidden);
    EXPECT_TRUE(verifies(dir / "good.exe")) << "a failure does not stop the other files";
}

TEST(Mzstamp, WithoutFilesGivesUsage) {
    TempDir dir;
    const RunResult r = stampFiles({}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "usage: mzstamp FILE...\n");
}

// --help and --version answer on standard output and stamp nothing, wherever
// they stand; any other word beginning with "-" is still a file name.
TEST(Mzstamp, HelpAndVersionAnswerOnStandardOutput) {
    const struct {
        std::vector<std::string> args;
        const char* out;  // how standard output begins
    } cases[] = {
        {{"--help"}, "usage: mzstamp FILE...\n"},
        {{"good.exe", "--help"}, "usage: mzstamp FILE...\n"},
        {{"--version"}, "mzstamp (BEAMROLL) "},
        {{"--version", "good.exe"}, "mzstamp (BEAMROLL) "},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const Bytes program = test::programBytes(400, 8);
        test::writeBytes(dir / "good.exe", program);
        const RunResult r = stampFiles(c.args, dir);
        EXPECT_EQ(r.exitCode, 0) << c.args.front();
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::readBytes(dir / "good.exe"), program) << "stamped although " << c.args.front();
    }
    TempDir dir;
    const RunResult version = stampFiles({"--version"}, dir);
    EXPECT_TRUE(version.out.find('\n') == version.out.size() - 1) << "one line: " << version.out;

    const RunResult other = stampFiles({"--frob"}, dir);
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(other.out, "");
    EXPECT_NE(other.err.find("mzstamp: --frob: no such file"), std::string::npos) << other.err;
}

}  // namespace
}  // namespace sumguard
