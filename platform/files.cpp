#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace platform {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes, flushes and closes an open file; the first failure is the result,
// and the file is closed whatever happens.
Status writeFlushClose(WritableFile& file, std::string_view bytes, bool flush) {
    Status s = file.append(bytes);
    if (s.ok() && flush) s = file.flush();
    Status closed = file.close();
    return s.ok() ? closed : s;
}

Status createTemporaryBeside(Os& os, const std::string& target, std::optional<uint32_t> permissions,
                             std::string& tempPath, std::unique_ptr<WritableFile>& file) {
    const std::string stem = pathIn(directoryOf(target), "." + baseNameOf(target) + ".");
    Status s;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(os.processId()) + "-" + std::to_string(attempt) + ".tmp";
        s = os.openForWriting(tempPath, WriteMode::CreateNew, permissions, file);
        if (s.ok() || os.pathInfo(tempPath).kind == PathKind::Missing) return s;
    }
    return s;
}

// Complete new file first, then one rename: a failure leaves the old file as it was.
Status replaceByRename(Os& os, const std::string& target, std::optional<uint32_t> permissions,
                       std::string_view bytes) {
    std::string temp;
    std::unique_ptr<WritableFile> file;
    Status s = createTemporaryBeside(os, target, permissions, temp, file);
    if (!s.ok()) return s;
    s = writeFlushClose(*file, bytes, true);
    if (s.ok()) s = os.rename(temp, target);
    if (!s.ok()) os.remove(temp);
    return s;
}

}  // namespace

std::string pathIn(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::optional<std::string> findDosFile(Os& os, const std::string& name, const std::string& dir) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    if (!os.listDirectory(dir, entries).ok()) return std::nullopt;
    std::optional<std::string> found;
    for (const DirectoryEntry& e : entries) {
        if (e.kind != PathKind::Regular || !sameIgnoringCase(e.name, name)) continue;
        if (e.name == name) return e.name;
        if (!found || e.name < *found) found = e.name;
    }
    return found;
}

std::optional<DirectoryEntry> findDosEntry(Os& os, const std::string& name, const std::string& dir) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    if (!os.listDirectory(dir, entries).ok()) return std::nullopt;
    std::optional<DirectoryEntry> found;
    for (const DirectoryEntry& e : entries) {
        if (!sameIgnoringCase(e.name, name)) continue;
        if (e.name == name) return e;
        if (!found || e.name < found->name) found = e;
    }
    return found;
}

Status readWholeFile(Os& os, const std::string& path, size_t limit, std::string& contents) {
    return os.readFile(path, limit, contents);
}

Status replaceFile(Os& os, const std::string& path, std::string_view bytes) {
    if (path.empty()) return Status::failure(Fault::NotFound, "no file name was given");
    const std::string target = os.resolveLinks(path);
    const PathInfo info = os.pathInfo(target);
    switch (info.kind) {
    case PathKind::Missing: return replaceByRename(os, target, std::nullopt, bytes);
    case PathKind::Directory: return Status::failure(Fault::IsDirectory, "Is a directory");
    case PathKind::Regular:
        // A file the user has made read-only stays as it is.
        if (!info.writable) return Status::failure(Fault::PermissionDenied, "Permission denied");
        return replaceByRename(os, target, info.permissions, bytes);
    default: {
        std::unique_ptr<WritableFile> file;
        Status s = os.openForWriting(target, WriteMode::Existing, std::nullopt, file);
        return s.ok() ? writeFlushClose(*file, bytes, false) : s;
    }
    }
}

Status appendToFile(Os& os, const std::string& path, std::string_view bytes) {
    std::unique_ptr<WritableFile> file;
    Status s = os.openForWriting(path, WriteMode::Append, std::nullopt, file);
    return s.ok() ? writeFlushClose(*file, bytes, false) : s;
}

}  // namespace platform
