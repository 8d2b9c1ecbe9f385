// Printing on Windows: the file LPT1.PRN (a device name, written as a file
// all the same) and the spooler's answer for a printer that is not there.
// (No printer is installed under wine in CI: a real print job is left to a
// Windows machine.)
#include "platform/win32/printer_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/win32/os_win32.h"

namespace platform {
namespace {

std::string readLiteral(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(missing)";
    std::string bytes;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0) bytes.append(chunk, n);
    CloseHandle(h);
    return bytes;
}

class Win32PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH + 1];
        const DWORD n = GetTempPathW(MAX_PATH + 1, base);
        folder = win32::narrow(std::wstring(base, n)) + "printer-test-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryW(win32::widen(folder).c_str(), nullptr);
    }
    void TearDown() override {
        DeleteFileW(literalFilePath(folder, "LPT1.PRN").c_str());
        RemoveDirectoryW(win32::widen(folder).c_str());
    }
    std::string folder;
};

const std::string kReport = std::string("  BEAMROLL report\r\n\f\r\nline\r\n\x1A", 33);

TEST_F(Win32PrinterTest, LptFileGetsEachPrintoutAppendedByteForByte) {
    RawPrintResult r = appendToPrinterFile(folder, "LPT1.PRN", kReport);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.where, "LPT1.PRN");
    r = appendToPrinterFile(folder, "LPT1.PRN", "second");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readLiteral(literalFilePath(folder, "LPT1.PRN")), kReport + "second");
    EXPECT_EQ(literalFilePath(folder, "LPT1.PRN").rfind(L"\\\\?\\", 0), 0u);
}

TEST_F(Win32PrinterTest, UnwritableFolderIsReportedInWords) {
    const RawPrintResult r = appendToPrinterFile(folder + "\\no\\such\\folder", "LPT1.PRN", kReport);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(Win32PrinterTest, MissingPrinterIsReportedInWords) {
    const RawPrintResult r = printRawToPrinter("No Such Printer 4711", kReport);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.where, "the printer No Such Printer 4711");
    EXPECT_FALSE(r.error.empty());
}

TEST_F(Win32PrinterTest, WithoutADefaultPrinterTheCopyGoesToLptFileHere) {
    if (defaultPrinterName()) GTEST_SKIP() << "this machine has a default printer: " << *defaultPrinterName();
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(win32::widen(folder));
    const RawPrintResult r = printRawToDefaultPrinter(kReport);
    std::filesystem::current_path(back);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.where, "LPT1.PRN");
    EXPECT_EQ(readLiteral(literalFilePath(folder, "LPT1.PRN")), kReport);
}

}  // namespace
}  // namespace platform
