#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A regular file, following a symbolic link to what it names.
bool isOrdinaryFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::optional<std::string> findDosFile(const std::string& name, const std::string& dir) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return std::nullopt;
    std::optional<std::string> found;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::string candidate = it->path().filename().string();
        if (!sameIgnoringCase(candidate, name) || !isOrdinaryFile(it->path())) continue;
        if (candidate == name) return candidate;
        if (!found || candidate < *found) found = candidate;
    }
    return found;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    if (!isOrdinaryFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

}  // namespace platform
