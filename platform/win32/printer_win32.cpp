#include "platform/win32/printer_win32.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "platform/win32/os_win32.h"

namespace platform {

namespace {

constexpr char kPrinterFile[] = "LPT1.PRN";

std::string lastError() { return win32::errorMessage(GetLastError()); }

}  // namespace

std::optional<std::string> defaultPrinterName() {
    DWORD n = 0;
    GetDefaultPrinterW(nullptr, &n);
    if (n == 0) return std::nullopt;
    std::wstring name(n, L'\0');
    if (!GetDefaultPrinterW(name.data(), &n)) return std::nullopt;
    name.resize(wcsnlen(name.c_str(), name.size()));
    if (name.empty()) return std::nullopt;
    return win32::narrow(name);
}

RawPrintResult printRawToPrinter(const std::string& printer, std::string_view bytes) {
    RawPrintResult result;
    result.where = "the printer " + printer;
    std::wstring name = win32::widen(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) {
        result.error = lastError();
        return result;
    }
    wchar_t document[] = L"BEAMROLL report", datatype[] = L"RAW";
    DOC_INFO_1W doc{document, nullptr, datatype};
    bool ok = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
    if (ok) {
        ok = StartPagePrinter(h) != 0;
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
            ok = WritePrinter(h, const_cast<char*>(bytes.data() + done), chunk, &written) && written > 0;
            done += written;
        }
        if (!ok) result.error = lastError();
        EndPagePrinter(h);
        if (!EndDocPrinter(h) && ok) {
            ok = false;
            result.error = lastError();
        }
    } else {
        result.error = lastError();
    }
    ClosePrinter(h);
    result.ok = ok;
    return result;
}

std::wstring literalFilePath(const std::string& folder, const std::string& name) {
    const std::wstring base = win32::widen(folder.empty() ? "." : folder);
    std::vector<wchar_t> full(32768);
    const DWORD n = GetFullPathNameW(base.c_str(), DWORD(full.size()), full.data(), nullptr);
    std::wstring path(full.data(), n);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    if (path.rfind(L"\\\\?\\", 0) == 0) return path + win32::widen(name);
    if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2) + win32::widen(name);
    return L"\\\\?\\" + path + win32::widen(name);
}

RawPrintResult appendToPrinterFile(const std::string& folder, const std::string& name, std::string_view bytes) {
    RawPrintResult result;
    result.where = name;
    HANDLE h = CreateFileW(literalFilePath(folder, name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        result.error = lastError();
        return result;
    }
    SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END);
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    if (!ok) result.error = lastError();
    if (!CloseHandle(h) && ok) {
        ok = false;
        result.error = lastError();
    }
    result.ok = ok;
    return result;
}

RawPrintResult printRawToDefaultPrinter(std::string_view bytes) {
    if (const std::optional<std::string> printer = defaultPrinterName()) return printRawToPrinter(*printer, bytes);
    return appendToPrinterFile("", kPrinterFile, bytes);
}

}  // namespace platform
