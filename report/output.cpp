#include "report/output.h"

#include <cctype>

#include "platform/text.h"
#include "platform/files.h"

namespace report {

namespace {

using console::Console;

using platform::withoutTrailingBlanks;

void putErrorLine(Console& con, const std::string& text) {
    con.setColor(0, 7);
    con.putText(text);
    con.setColor(7, 0);
    con.putText("", true);
}

void writeReportFile(Console& con, platform::Os& os, const ReportInputs& in, const analysis::Timing& timing,
                     const std::string& typedName) {
    std::string bytes = writeReport(con, in, timing);
    platform::Status saved = saveReportFile(os, reportFilePath(typedName), bytes);
    if (saved.ok()) return;
    con.putText("", true);
    putErrorLine(con, "  Report file " + std::string(withoutTrailingBlanks(typedName)) + " was not written: " + saved.message);
}

void printCopy(Console& con, platform::Os& os, const ReportInputs& in, analysis::Timing& timing,
               const platform::PrinterTarget& printer) {
    timing.reportFileName = "lpt1:";
    std::string bytes = writeReport(con, in, timing);
    platform::PrintResult printed = platform::sendToPrinter(os, printer, bytes);
    if (printed.ok) {
        con.putText("  The printed copy went to " + printed.where + ".", true);
    } else {
        putErrorLine(con, "  The report could not be printed to " + printed.where + ": " + printed.error);
    }
}

}  // namespace

std::string reportFilePath(std::string_view typedName) {
    std::string name(withoutTrailingBlanks(typedName));
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        name.erase(0, 2);
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

bool isNoFileName(std::string_view typedName) { return withoutTrailingBlanks(typedName) == "NUL"; }

platform::Status saveReportFile(platform::Os& os, const std::string& path, std::string_view bytes) {
    return platform::replaceFile(os, path, bytes);
}

namespace {

// The printer is looked up only when a copy is asked for: the default needs a
// question to the print system.
void runSequence(Console& con, platform::Os& os, const ReportInputs& in, analysis::Timing& timing,
                 const platform::PrinterTarget* printer, const platform::Settings* settings) {
    const std::string typedName = timing.reportFileName;
    if (!isNoFileName(typedName)) writeReportFile(con, os, in, timing, typedName);
    showSummary(con, in, timing);
    con.putText("", true);
    con.putText("  Do you want output to be printed now? Y/N ", true);
    if (!con.askYesNo()) return;
    printCopy(con, os, in, timing, printer ? *printer : platform::printerFromSettings(os, *settings));
}

}  // namespace

void reportResults(Console& con, platform::Os& os, const platform::Settings& settings, const ReportInputs& in,
                   analysis::Timing& timing) {
    runSequence(con, os, in, timing, nullptr, &settings);
}

void reportResults(Console& con, platform::Os& os, const platform::PrinterTarget& printer, const ReportInputs& in,
                   analysis::Timing& timing) {
    runSequence(con, os, in, timing, &printer, nullptr);
}

}  // namespace report
