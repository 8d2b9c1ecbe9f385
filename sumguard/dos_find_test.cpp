#include "sumguard/dos_find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "sumguard/test_support.h"

namespace sumguard {
namespace {

using test::TempDir;

TEST(SameDosName, IgnoresOnlyTheCaseOfAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"TEST.EXE", "test.exe", true},  {"Test.Exe", "TEST.EXE", true}, {"A1_-.EXE", "a1_-.exe", true},
        {"TEST.EXE", "TEST.EX", false},  {"TEST.EXE", "TEST.EXF", false}, {"@", "`", false},
        {"\xC3\x84.EXE", "\xC3\xA4.EXE", false},  // no case beyond ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(sameDosName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

class DosFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        touch("Test.Exe");
        touch(".hid.exe");
        ASSERT_EQ(mkdir((dir / "Sub").c_str(), 0755), 0);
        touch("Sub/inner.exe");
        ASSERT_EQ(mkfifo((dir / "pipe.exe").c_str(), 0644), 0);
        ASSERT_EQ(symlink("Test.Exe", (dir / "link.exe").c_str()), 0);
        ASSERT_EQ(symlink("gone.exe", (dir / "dangling.exe").c_str()), 0);
    }
    void touch(const std::string& name) { test::writeBytes(dir / name, test::patternBytes(30, 1)); }
    TempDir dir;
};

TEST_F(DosFindTest, FindsRegularNonHiddenFilesIgnoringCase) {
    struct Case {
        const char* name;
        const char* found;  // nullptr: not found
    };
    const Case cases[] = {
        {"TEST.EXE", "Test.Exe"},
        {"test.exe", "Test.Exe"},
        {"./TEST.EXE", "./Test.Exe"},
        {"SUB/INNER.EXE", "Sub/inner.exe"},
        {"SUB\\INNER.EXE", "Sub/inner.exe"},
        {"Sub//inner.exe", "Sub/inner.exe"},
        {"SUB/../TEST.EXE", "Sub/../Test.Exe"},
        {"LINK.EXE", "link.exe"},
        {".HID.EXE", nullptr},
        {".hid.exe", nullptr},
        {"PIPE.EXE", nullptr},
        {"SUB", nullptr},
        {"SUB/", nullptr},
        {"DANGLING.EXE", nullptr},
        {"MISSING.EXE", nullptr},
        {"TEST.EXE/INNER.EXE", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> found = findProgramFile(dir / c.name);
        if (c.found == nullptr)
            EXPECT_FALSE(found) << c.name << " found as " << found.value_or("");
        else
            EXPECT_EQ(found.value_or("(not found)"), dir / c.found) << c.name;
    }
}

TEST_F(DosFindTest, RelativeNamesStartInTheCurrentDirectory) {
    const std::string back = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::optional<std::string> found = findProgramFile("TEST.EXE");
    const std::optional<std::string> inner = findProgramFile("SUB\\INNER.EXE");
    ASSERT_EQ(chdir(back.c_str()), 0);
    EXPECT_EQ(found.value_or(""), "Test.Exe");
    EXPECT_EQ(inner.value_or(""), "Sub/inner.exe");
}

TEST(DosFind, ExactSpellingWinsThenTheFirstInDirectoryOrder) {
    TempDir dir;
    for (const char* name : {"a.exe", "A.EXE", "A.exe"}) test::writeBytes(dir / name, {});
    EXPECT_EQ(findProgramFile(dir / "a.exe").value_or(""), dir / "a.exe");
    EXPECT_EQ(findProgramFile(dir / "A.EXE").value_or(""), dir / "A.EXE");
    std::string first;
    for (const std::string& name : test::directoryOrder(dir.path()))
        if (sameDosName(name, "A.EXE") && first.empty()) first = name;
    EXPECT_EQ(findProgramFile(dir / "a.EXE").value_or(""), dir / first);
}

TEST_F(DosFindTest, ListingTakesHiddenNamesAndNonDirectoriesInDirectoryOrder) {
    touch("B.EXE");
    touch("c.com");
    touch("x.exe.bak");
    ASSERT_EQ(mkdir((dir / "D.EXE").c_str(), 0755), 0);
    const std::vector<std::string> wanted = {"Test.Exe", ".hid.exe", "pipe.exe", "link.exe", "dangling.exe", "B.EXE"};
    std::vector<std::string> expected;
    for (const std::string& name : test::directoryOrder(dir.path()))
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) expected.push_back(name);
    ASSERT_EQ(expected.size(), wanted.size());
    EXPECT_EQ(listProgramFiles(dir.path()).value_or(std::vector<std::string>{"(unreadable)"}), expected);
}

TEST(DosFind, ListingOfAMissingDirectoryIsNothing) {
    TempDir dir;
    EXPECT_FALSE(listProgramFiles(dir / "none"));
}

}  // namespace
}  // namespace sumguard
