#include "sumguard/dos_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace sumguard {
namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

enum class Kind { directory, regularFile };

bool hasKind(const std::string& path, Kind kind) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;  // follows links, like opening would
    return kind == Kind::directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// `prefix` is "" for the current directory, else a path ending in "/".
std::optional<std::string> findEntry(const std::string& prefix, const std::string& part, Kind kind) {
    if (hasKind(prefix + part, kind)) return prefix + part;
    DirHandle dir(opendir(prefix.empty() ? "." : prefix.c_str()));
    if (!dir) return std::nullopt;
    while (const dirent* e = readdir(dir.get())) {
        const std::string entry = e->d_name;
        if (entry != part && sameDosName(entry, part) && hasKind(prefix + entry, kind))
            return prefix + entry;
    }
    return std::nullopt;
}

std::vector<std::string> splitPath(const std::string& name) {
    std::vector<std::string> parts(1);
    for (char c : name) {
        if (isSeparator(c))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool endsWithExe(std::string_view name) {
    return name.size() >= 4 && sameDosName(name.substr(name.size() - 4), ".EXE");
}

}  // namespace

bool sameDosName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::optional<std::string> findProgramFile(const std::string& name) {
    const std::vector<std::string> parts = splitPath(name);
    const std::string& fileName = parts.back();
    if (fileName.empty() || isHiddenName(fileName)) return std::nullopt;

    std::string prefix = (!name.empty() && isSeparator(name.front())) ? "/" : "";
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) continue;  // leading or doubled separator
        if (part == "." || part == "..") {
            prefix += part + "/";
            continue;
        }
        std::optional<std::string> dir = findEntry(prefix, part, Kind::directory);
        if (!dir) return std::nullopt;
        prefix = *dir + "/";
    }
    return findEntry(prefix, fileName, Kind::regularFile);
}

std::optional<std::vector<std::string>> listProgramFiles(const std::string& dir) {
    DirHandle handle(opendir(dir.c_str()));
    if (!handle) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = readdir(handle.get())) {
        const std::string entry = e->d_name;
        if (endsWithExe(entry) && !hasKind(dir + "/" + entry, Kind::directory)) names.push_back(entry);
    }
    return names;
}

}  // namespace sumguard
