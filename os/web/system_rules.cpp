// The browser's rules: its file system is POSIX-like and case-sensitive
// (emscripten's), it runs no commands, and the printed copy goes to the page
// (web_os.cpp), else to a file in the work folder.
#include "os/system_rules.h"

namespace os {

std::string_view pathSeparators() { return "/"; }

std::string fileNameKey(std::string name) { return name; }

const char* defaultPrinterFile() { return "LPT1.PRN"; }

// The manual pages are not in the page; the User's Guide is, beside it.
std::string manualPage(std::string_view program) { return std::string(program) + "(1)"; }

bool printCommandIsDefault(Os&, const Settings&) { return false; }

}  // namespace os
