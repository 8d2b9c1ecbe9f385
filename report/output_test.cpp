// The output sequence and its targets: report-file names, the safe
// replacement of an earlier report, failures that leave it intact and give a
// message, and the print question with the printed copy.
#include "report/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "report/test_support.h"

namespace report {
namespace {

using testing::Case;
using testing::makeCase;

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

using Op = platform::MemoryOs::Op;
using platform::Fault;

// The report file on the in-memory twin: a new or replaced report is whole,
// and every failure names its reason and leaves the earlier report as it was.
TEST(SaveReportFile, WholeFilesOrTheReason) {
    platform::MemoryOs os;
    ASSERT_TRUE(saveReportFile(os, "CASE1.OUT", "first report\r\n").ok());
    ASSERT_TRUE(saveReportFile(os, "CASE1.OUT", "second\r\n").ok());
    EXPECT_EQ(os.contents("CASE1.OUT"), "second\r\n");
    os.addDirectory("RUNS");
    EXPECT_EQ(saveReportFile(os, "RUNS", "x").message, "Is a directory");
    EXPECT_EQ(saveReportFile(os, "none/CASE1.OUT", "x").message, "No such file or directory");
    EXPECT_EQ(saveReportFile(os, "", "x").message, "no file name was given");
    os.addFile("RO.OUT", "earlier report", false);
    EXPECT_EQ(saveReportFile(os, "RO.OUT", "new").message, "Permission denied");
    EXPECT_EQ(os.contents("RO.OUT"), "earlier report");
    EXPECT_EQ(os.paths(), (std::vector<std::string>{".", "CASE1.OUT", "RO.OUT", "RUNS"}));
}

struct Sequence {
    platform::HeadlessPc h;
    console::Console con{h.pc};
};

// Every way the report file can fail, at every step of writing it: the
// message names the file and the reason, the earlier report stays byte for
// byte, no temporary is left, and the summary and the print question follow.
TEST(ReportResults, EveryReportFileFailureIsShownAndTheSequenceGoesOn) {
    struct Row {
        const char* what;
        Op op;
        Fault fault;
        int nth;
        const char* reason;
    } rows[] = {
        {"no space to create", Op::Open, Fault::NoSpace, 1, "No space left on device"},
        {"not permitted to create", Op::Open, Fault::PermissionDenied, 1, "Permission denied"},
        {"first write", Op::Write, Fault::NoSpace, 1, "No space left on device"},
        {"first write refused", Op::Write, Fault::PermissionDenied, 1, "Permission denied"},
        {"flush", Op::Flush, Fault::NoSpace, 1, "No space left on device"},
        {"close", Op::Close, Fault::Io, 1, "Input/output error"},
        {"rename", Op::Rename, Fault::PermissionDenied, 1, "Permission denied"},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.what);
        Case rc = makeCase({0, 30});
        Sequence s;
        s.h.os.addFile("CASE1.OUT", "earlier report\r\n");
        s.h.os.inject(c.op, c.op == Op::Rename ? "CASE1.OUT" : ".tmp", c.fault, c.nth);
        s.h.backend.press("n");
        reportResults(s.con, s.h.os, platform::PrinterTarget{platform::PrinterTarget::Kind::File, "LPT1.PRN"},
                      rc.inputs(), rc.timing);
        const std::string message = std::string("  Report file CASE1.OUT was not written: ") + c.reason;
        int shown = screenRowStarting(s.h, message);
        ASSERT_GT(shown, 0);
        EXPECT_EQ(s.h.pc.text().at(shown, 3).attr, platform::makeAttr(0, 7));
        EXPECT_GT(screenRowStarting(s.h, "  Bridge analysis took less than"), shown);
        EXPECT_GT(screenRowStarting(s.h, "  Do you want output to be printed now? Y/N "), shown);
        EXPECT_EQ(s.h.os.contents("CASE1.OUT"), "earlier report\r\n");
        EXPECT_EQ(s.h.os.paths(), (std::vector<std::string>{".", "CASE1.OUT"}));
    }
}

TEST(ReportResults, AShortWriteIsShownAndLeavesTheEarlierReport) {
    Case rc = makeCase({0, 30});
    Sequence s;
    s.h.os.addFile("CASE1.OUT", "earlier report\r\n");
    s.h.os.injectShortWrite(".tmp", 200);
    s.h.backend.press("n");
    reportResults(s.con, s.h.os, platform::PrinterTarget{platform::PrinterTarget::Kind::File, "LPT1.PRN"},
                  rc.inputs(), rc.timing);
    EXPECT_GT(screenRowStarting(s.h, "  Report file CASE1.OUT was not written: No space left on device"), 0);
    EXPECT_EQ(s.h.os.contents("CASE1.OUT"), "earlier report\r\n");
    EXPECT_EQ(s.h.os.paths().size(), 2u);
}


const platform::PrinterTarget kLpt1{platform::PrinterTarget::Kind::File, "LPT1.PRN"};

TEST(ReportResults, FileThenSummaryThenQuestionAnsweredNo) {
    Case c = makeCase({0, 40});
    c.bridge.outputFileName = "C:CASE1.OUT   ";
    c.timing.reportFileName = c.bridge.outputFileName;
    Sequence s;
    s.h.backend.press("n");
    reportResults(s.con, s.h.os, kLpt1, c.inputs(), c.timing);

    EXPECT_EQ(s.h.os.contents("CASE1.OUT"), writeReport(s.con, c.inputs(), c.timing));
    EXPECT_EQ(s.h.os.paths(), (std::vector<std::string>{".", "CASE1.OUT"}));
    int took = screenRowStarting(s.h, "  Bridge analysis took less than    1 minute(s).");
    int question = screenRowStarting(s.h, "  Do you want output to be printed now? Y/N ");
    ASSERT_GT(took, 0);
    EXPECT_EQ(question, took + 10);  // 7 summary lines and 1 row, an empty line, the question
    EXPECT_EQ(s.h.pc.text().cursor().row, question + 1);
    EXPECT_EQ(c.timing.reportFileName, "C:CASE1.OUT   ");
}

TEST(ReportResults, YesPrintsTheReportOnceIdenticalToTheFile) {
    Case c = makeCase({0, 30});
    Sequence s;
    s.h.os.addFile("LPT1.PRN", "");
    s.h.backend.typeAhead("y");  // typed before the question: discarded
    s.h.backend.press("q");      // not an answer: the bell
    s.h.backend.press("Y");
    reportResults(s.con, s.h.os, kLpt1, c.inputs(), c.timing);

    std::string file = s.h.os.contents("CASE1.OUT");
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(s.h.os.contents("LPT1.PRN") == file);
    EXPECT_EQ(s.h.countSounds("bell"), 1);
    EXPECT_EQ(c.timing.reportFileName, "lpt1:");
    EXPECT_GT(screenRowStarting(s.h, "  The printed copy went to LPT1.PRN."), 0);
    EXPECT_TRUE(s.h.backend.keys.empty());
}

TEST(ReportResults, NulWritesNoFileButStillPrints) {
    Case c = makeCase({0, 30});
    c.bridge.outputFileName = "NUL           ";
    c.timing.reportFileName = c.bridge.outputFileName;
    Sequence s;
    s.h.backend.press("y");
    reportResults(s.con, s.h.os, kLpt1, c.inputs(), c.timing);
    EXPECT_EQ(s.h.os.paths(), (std::vector<std::string>{".", "LPT1.PRN"}));
    EXPECT_TRUE(s.h.os.contents("LPT1.PRN") == writeReport(s.con, c.inputs(), c.timing));
    EXPECT_GT(screenRowStarting(s.h, "  Bridge analysis took less than"), 0);
}

TEST(ReportResults, FailuresAreShownAndTheSequenceGoesOn) {
    Case c = makeCase({0, 30});
    c.bridge.outputFileName = "RUNS          ";
    c.timing.reportFileName = c.bridge.outputFileName;
    Sequence s;
    s.h.os.addDirectory("RUNS");
    s.h.backend.press("y");
    const std::string printer = "/var/spool/offline/LPT1.PRN";
    reportResults(s.con, s.h.os, platform::PrinterTarget{platform::PrinterTarget::Kind::File, printer}, c.inputs(),
                  c.timing);

    int message = screenRowStarting(s.h, "  Report file RUNS was not written: Is a directory");
    int took = screenRowStarting(s.h, "  Bridge analysis took less than");
    int question = screenRowStarting(s.h, "  Do you want output to be printed now? Y/N ");
    ASSERT_GT(message, 0);
    EXPECT_GT(took, message);
    EXPECT_GT(question, took);
    // The message is longer than a row here: it goes on in the next row.
    std::string printed = s.h.row(question + 1) + s.h.row(question + 2);
    EXPECT_EQ(printed.substr(0, printed.find_last_not_of(' ') + 1),
              "  The report could not be printed to " + printer + ": No such file or directory");
    // Error lines stand out in reverse video.
    EXPECT_EQ(s.h.pc.text().at(message, 3).attr, platform::makeAttr(0, 7));
    EXPECT_EQ(s.con.foreground(), 7);
}

}  // namespace
}  // namespace report
