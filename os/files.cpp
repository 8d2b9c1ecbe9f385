#include "os/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <memory>
#include <vector>

namespace os {

namespace {

// What separates folders in a path: Windows takes "\" as well as "/".
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The temporary goes into the target's folder, named there by the target's
// own path up to its last separator, so that it is spelt as the target is
// (a Windows "\\?\" path takes no "/").
Status createTemporaryBeside(Os& os, const std::string& target, std::optional<uint32_t> permissions,
                             std::string& tempPath, int& noted, std::unique_ptr<WritableFile>& file) {
    const size_t slash = target.find_last_of(kSeparators);
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    Status s;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + temporaryName(os.processId(), os.nextTemporarySerial());
        // Noted before it exists: a signal in between removes nothing of another's.
        noted = os.noteTemporary(tempPath);
        s = os.openForWriting(tempPath, WriteMode::CreateNew, permissions, file);
        if (s.ok()) return s;
        os.forgetTemporary(noted);
        noted = -1;
        if (os.pathInfo(tempPath).kind == PathKind::Missing) break;
    }
    tempPath.clear();  // a name that was not ours to create is not ours to remove
    return s;
}

}  // namespace

// The host's serials: one count for the whole program, whichever thread asks.
int Os::nextTemporarySerial() {
    static std::atomic<unsigned> next{0};
    return int(next.fetch_add(1) % 1000000000u);
}

std::string temporaryName(int processId, int serial) {
    return std::string(kTemporaryPrefix) + std::to_string(processId) + "-" + std::to_string(serial) +
           kTemporarySuffix;
}

std::optional<int> temporaryOwner(std::string_view name) {
    const std::string_view prefix = kTemporaryPrefix, suffix = kTemporarySuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 10 && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1)))
        return std::nullopt;
    const long long pid = std::stoll(std::string(middle.substr(0, dash)));
    if (pid > std::numeric_limits<int>::max()) return std::nullopt;
    return int(pid);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string pathIn(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::optional<std::string> findDosFile(Os& os, const std::string& name, const std::string& dir) {
    if (name.empty() || name.find_first_of(kSeparators) != std::string::npos) return std::nullopt;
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
    if (name.empty() || name.find_first_of(kSeparators) != std::string::npos) return std::nullopt;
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
    ReplacingWriter writer(os, path);
    Status s = writer.begin();
    if (s.ok()) s = writer.append(bytes);
    return s.ok() ? writer.commit() : s;
}

ReplacingWriter::ReplacingWriter(Os& os, std::string path) : os_(os), path_(std::move(path)) {}

ReplacingWriter::~ReplacingWriter() {
    if (!committed_) abandon();
}

void ReplacingWriter::abandon() {
    if (file_) file_->close();
    file_.reset();
    if (!temporary_.empty()) os_.remove(temporary_);
    temporary_.clear();
    forgetTemporary();
}

// After the temporary is gone (removed or renamed into place): a signal
// before this would only try to remove it once more.
void ReplacingWriter::forgetTemporary() {
    if (noted_ >= 0) os_.forgetTemporary(noted_);
    noted_ = -1;
}

Status ReplacingWriter::begin() {
    if (path_.empty()) return status_ = Status::failure(Fault::NotFound, "no file name was given");
    target_ = os_.resolveLinks(path_);
    const PathInfo info = os_.pathInfo(target_);
    switch (info.kind) {
    case PathKind::Missing:
        return status_ = createTemporaryBeside(os_, target_, std::nullopt, temporary_, noted_, file_);
    case PathKind::Directory: return status_ = Status::failure(Fault::IsDirectory, "Is a directory");
    case PathKind::Regular:
        // A file the user has made read-only stays as it is.
        if (!info.writable) return status_ = Status::failure(Fault::PermissionDenied, "Permission denied");
        return status_ = createTemporaryBeside(os_, target_, info.permissions, temporary_, noted_, file_);
    default:
        // A device or pipe cannot be renamed over: the bytes go to it directly.
        return status_ = os_.openForWriting(target_, WriteMode::Existing, std::nullopt, file_);
    }
}

std::string replaceProblem(Os& os, const std::string& path) {
    if (path.empty()) return "no file name was given";
    // As ReplacingWriter::begin: through links to the file, a temporary
    // beside it in its folder.
    const std::string target = os.resolveLinks(path);
    const PathInfo info = os.pathInfo(target);
    switch (info.kind) {
    case PathKind::Directory: return "Is a directory";
    case PathKind::Regular:
        if (!info.writable) return "Permission denied";
        break;
    case PathKind::Missing: break;
    default: return "";  // written directly
    }
    const PathInfo dir = os.pathInfo(directoryOf(target));
    if (dir.kind == PathKind::Missing) return "No such file or directory";
    if (dir.kind != PathKind::Directory) return "Not a directory";
    if (!dir.writable) return "Permission denied";
    return "";
}

Status ReplacingWriter::append(std::string_view bytes) {
    if (status_.ok() && !file_) status_ = Status::failure(Fault::Io, "the file is not open");
    if (status_.ok()) status_ = file_->append(bytes);
    return status_;
}

// Complete new file first, then one rename: a failure leaves the old file as it was.
Status ReplacingWriter::commit() {
    if (status_.ok() && !file_) status_ = Status::failure(Fault::Io, "the file is not open");
    if (status_.ok() && !temporary_.empty()) status_ = file_->flush();
    if (file_) {
        Status closed = file_->close();
        if (status_.ok()) status_ = closed;
        file_.reset();
    }
    if (status_.ok() && !temporary_.empty()) status_ = os_.rename(temporary_, target_);
    if (!status_.ok()) {
        abandon();
        return status_;
    }
    temporary_.clear();
    forgetTemporary();
    committed_ = true;
    return status_;
}

// A regular file is flushed, so that a failure the disk reports late is
// still this append's, and a failed append is cut back to the length the
// file had, so that no cut-off copy stays in it for the next to follow.
Status appendToFile(Os& os, const std::string& path, std::string_view bytes) {
    std::unique_ptr<WritableFile> file;
    Status s = os.openForWriting(path, WriteMode::Append, std::nullopt, file);
    if (!s.ok()) return s;
    const std::optional<uint64_t> before = file->lengthAtOpen();
    s = file->append(bytes);
    if (s.ok() && before) s = file->flush();
    if (!s.ok() && before) {
        const Status cut = file->truncate(*before);
        if (!cut.ok()) s.message += "; what was written of it stays in the file, as it could not be cut back (" +
                                    cut.message + ")";
    }
    const Status closed = file->close();
    return s.ok() ? closed : s;
}

}  // namespace os
