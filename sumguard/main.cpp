// sumguard: verifies the header checksum stamp of program files.
//
//   sumguard NAME.EXE   checks one file: writes the name as typed, a blank and
//                       the verdict mark, then a line end
//   sumguard            checks every *.EXE file of the current directory (at
//                       most 20): one line per file, name in 12 columns, the
//                       zero character, the mark
// Marks: 251 (unchanged) and 168 (changed or not found) of code page 437,
// written as those bytes when SUMGUARD_CP437=1, else as UTF-8.
// Exit code: 0 all unchanged, 1 any changed or not found, 2 nothing checked.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "sumguard/checksum.h"
#include "sumguard/dos_find.h"

namespace {

using namespace sumguard;

constexpr size_t kBufferLength = 8192;
constexpr size_t kFileLimit = 20;
constexpr size_t kNameColumns = 12;
constexpr size_t kMaxDirectoryArgument = 4;  // longer arguments name one file

enum ExitCode { kAllUnchanged = 0, kChangedOrMissing = 1, kNothingChecked = 2 };

// How the three code page 437 characters of the output reach the terminal.
struct Glyphs {
    const char* unchanged;  // 251
    const char* changed;    // 168
    std::string zero;       // the zero character between name and mark
};

Glyphs glyphsForOutput() {
    const char* setting = std::getenv("SUMGUARD_CP437");
    if (setting != nullptr && std::strcmp(setting, "1") == 0) return {"\xFB", "\xA8", std::string(1, '\0')};
    return {"\u221A", "\u00BF", " "};
}

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Control characters in a file name would act on the terminal; show them as "?".
std::string printable(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name;
}

// The DOS command tail: what followed the program name, blanks and tabs skipped.
std::string commandTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail.substr(std::min(tail.size(), tail.find_first_not_of(" \t")));
}

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

bool verify(const std::string& name) {
    static uint8_t buffer[kBufferLength];
    return verifyHeaderChecksum(name.c_str(), sizeof buffer, buffer) != 0;
}

int checkOneFile(const std::string& typed, std::string argument, const Glyphs& glyphs) {
    if (argument.find(".EXE") == std::string::npos) {
        write("Need 'sumguard filename.exe' at DOS prompt! \n");
        return kNothingChecked;
    }
    if (argument.front() == '/') argument.erase(0, 1);  // the DOS switch character
    const bool unchanged = verify(argument);
    write(printable(typed) + " " + (unchanged ? glyphs.unchanged : glyphs.changed) + "\n");
    return unchanged ? kAllUnchanged : kChangedOrMissing;
}

std::string nameEntry(const std::string& name) {
    std::string entry = printable(name);
    if (entry.size() < kNameColumns) entry.resize(kNameColumns, ' ');
    return entry;
}

int checkDirectory(const Glyphs& glyphs) {
    const std::optional<std::vector<std::string>> names = listProgramFiles(".");
    if (!names) {
        std::fprintf(stderr, "sumguard: cannot read the current directory: %s\n", std::strerror(errno));
        return kNothingChecked;
    }
    if (names->empty()) {
        write("Directory has no *.EXE files!\n\n");
        return kNothingChecked;
    }
    if (names->size() > kFileLimit) {
        write("\nDirectory has more than " + std::to_string(kFileLimit) + " " + " *.EXE files!\n");
        return kNothingChecked;
    }
    write("\n");
    bool allUnchanged = true;
    for (const std::string& name : *names) {
        const bool unchanged = verify(name);
        allUnchanged = allUnchanged && unchanged;
        write(nameEntry(name) + glyphs.zero + (unchanged ? glyphs.unchanged : glyphs.changed) + "\n");
    }
    write("\n");
    return allUnchanged ? kAllUnchanged : kChangedOrMissing;
}

}  // namespace

int main(int argc, char** argv) {
    const Glyphs glyphs = glyphsForOutput();
    const std::string typed = commandTail(argc, argv);
    const std::string argument = upperCase(typed);
    const int code = argument.size() > kMaxDirectoryArgument ? checkOneFile(typed, argument, glyphs)
                                                             : checkDirectory(glyphs);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sumguard: cannot write the output\n");
        return kNothingChecked;
    }
    return code;
}
