#include "batch/out_dir.h"

#include <vector>

#include "platform/files.h"

namespace batch {

namespace {

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

std::string withoutTrailingSeparators(std::string p) {
    while (p.size() > 1 && isSeparator(p.back())) p.pop_back();
    return p;
}

}  // namespace

platform::Status makeFolders(platform::Os& os, const std::string& dir, bool& made) {
    made = false;
    // The missing folders, from `dir` up to the first that is there.
    std::vector<std::string> missing;
    std::string p = withoutTrailingSeparators(dir);
    platform::PathKind kind = os.pathInfo(p).kind;
    while (kind == platform::PathKind::Missing) {
        missing.push_back(p);
        const std::string parent = platform::directoryOf(p);
        if (parent == p || parent == "." || parent.empty()) break;
        p = withoutTrailingSeparators(parent);
        kind = os.pathInfo(p).kind;
    }
    if (kind != platform::PathKind::Missing && kind != platform::PathKind::Directory)
        return platform::Status::failure(platform::Fault::Io, p + " is not a folder");
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        platform::Status s = os.makeDirectory(*it);
        if (!s.ok()) return s;
        made = true;
    }
    return platform::Status::success();
}

}  // namespace batch
