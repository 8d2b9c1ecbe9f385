// The printer on Windows: the report's bytes as raw data to the default
// Windows printer through the spooler (winspool, datatype RAW: the printer
// gets exactly the bytes, CR LF and form feeds included), or to the file
// LPT1.PRN in the current folder when there is no default printer. The
// printer module calls printRawToDefaultPrinter when BEAMROLL_PRINTER is
// unset; a set BEAMROLL_PRINTER (a file, or |command) means what it means
// on Linux and does not come here.
//
// LPT1.PRN is a device name on Windows (LPT1 with an extension), so the file
// is opened by its full \\?\ path, which names a file whatever its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct RawPrintResult {
    bool ok = false;
    std::string where;  // "the printer NAME", or "LPT1.PRN"
    std::string error;  // what failed, when not ok
};

// The default printer's name; nothing when none is set.
std::optional<std::string> defaultPrinterName();

RawPrintResult printRawToDefaultPrinter(std::string_view bytes);

// The two ways a printout goes, for tests: one print job of raw bytes to a
// named printer, and bytes appended to a file of that name in `folder`
// (empty: the current folder).
RawPrintResult printRawToPrinter(const std::string& printer, std::string_view bytes);
RawPrintResult appendToPrinterFile(const std::string& folder, const std::string& name, std::string_view bytes);

// The \\?\ form of a file name in `folder`, which no device name can take over.
std::wstring literalFilePath(const std::string& folder, const std::string& name);

}  // namespace platform
