/*
 * Tests the name search and whole-file reading against real files in a temporary directory. The
 * fixture makes the directory before a test and removes it with its contents afterwards, so tests
 * share no files.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and different tests out of one
        // another's directories.
        dir = fs::temp_directory_path() / ("beamroll_files_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::optional<std::string> find(const std::string& name) { return findDosFile(name, dir.string()); }
    fs::path dir;
};

TEST_F(DosFiles, NamesMatchIgnoringLetterCase) {
    write("5.VEH", "x");
    write("Factor.Imp", "50,125,1.3");
    EXPECT_EQ(find("5.veh"), "5.VEH");
    EXPECT_EQ(find("5.Veh"), "5.VEH");
    EXPECT_EQ(find("FACTOR.IMP"), "Factor.Imp");
    EXPECT_EQ(find("factor.imp"), "Factor.Imp");
    EXPECT_EQ(find("6.veh"), std::nullopt);
    EXPECT_EQ(find("5.ve"), std::nullopt);  // whole names only
}

TEST_F(DosFiles, AnExactMatchIsPreferred) {
    // Both spellings must exist side by side, so this test needs a file system that distinguishes
    // case.
    write("5.VEH", "upper");
    write("5.veh", "lower");
    EXPECT_EQ(find("5.veh"), "5.veh");
    EXPECT_EQ(find("5.VEH"), "5.VEH");
    EXPECT_EQ(find("5.Veh"), "5.VEH");  // first in name order
}

TEST_F(DosFiles, DirectoriesAndSpecialFilesAreNotFound) {
    fs::create_directory(dir / "7.veh");
    // A FIFO without a writer would block a plain open for reading, so the search has to reject it
    // by its kind alone.
    ASSERT_EQ(::mkfifo((dir / "8.veh").c_str(), 0600), 0);
    EXPECT_EQ(find("7.veh"), std::nullopt);
    EXPECT_EQ(find("8.veh"), std::nullopt);
    EXPECT_EQ(readWholeFile((dir / "7.veh").string()), std::nullopt);
}

TEST_F(DosFiles, AMissingDirectoryFindsNothing) {
    EXPECT_EQ(findDosFile("5.veh", (dir / "nowhere").string()), std::nullopt);
}

TEST_F(DosFiles, ReadWholeFileKeepsEveryByte) {
    // Carriage returns and the final 0x1A, the DOS end-of-file mark, must come back untouched,
    // without newline translation or an early stop.
    std::string bytes = "\"HS\",1\r\n0,8\r\n\x1a";
    write("1.veh", bytes);
    write("empty.veh", "");
    EXPECT_EQ(readWholeFile((dir / "1.veh").string()), bytes);
    // An empty file gives an empty string, which differs from the nullopt of a file that cannot be
    // read.
    EXPECT_EQ(readWholeFile((dir / "empty.veh").string()), "");
    EXPECT_EQ(readWholeFile((dir / "none.veh").string()), std::nullopt);
}

}  // namespace
}  // namespace platform
