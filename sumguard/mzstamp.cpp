// mzstamp FILE...: build tool that writes the header checksum stamp into MZ
// program files, so that sumguard reports them unchanged.
//
// Each file must be a regular, non-hidden file of at least 20 bytes that
// begins with the MZ signature; any other file is left untouched, named in a
// message on standard error and makes the exit code 1. Every stamp is read
// back and verified. Exit code: 0 all stamped, 1 a file failed, 2 no file named.
#include <optional>
#include <string>

#include "sumguard/checksum.h"
#include "sumguard/dos_find.h"
#include "sumguard/system.h"

namespace {

using namespace sumguard;

constexpr size_t kBufferLength = 8192;

std::string whyNotFound(const std::string& name) {
    const sys::Entry entry = sys::entryAt(name);
    if (entry.hidden)
#ifdef _WIN32
        return "hidden file (hidden or system attribute), not stamped";
#else
        return "hidden file (its name begins with \".\"), not stamped";
#endif
    if (entry.kind != sys::Kind::Missing) return "not a regular file";
    return "no such file";
}

// Why a file cannot carry a stamp, or nothing when it can.
std::optional<std::string> unstampableReason(const std::string& name) {
    const std::optional<std::string> path = findProgramFile(name);
    if (!path) return whyNotFound(name);
    sys::File file;
    uint8_t header[kMinStampedSize] = {};
    const std::optional<size_t> got = file.open(*path, false) ? file.readAt(header, sizeof header, 0) : std::nullopt;
    if (!got || *got != sizeof header) return "shorter than an MZ header's first 20 bytes, or unreadable";
    const std::string signature(reinterpret_cast<const char*>(header), 2);
    if (signature != "MZ" && signature != "ZM") return "not an MZ program file";
    return std::nullopt;
}

std::optional<std::string> stamp(const std::string& name) {
    if (std::optional<std::string> reason = unstampableReason(name)) return reason;
    static uint8_t buffer[kBufferLength];
    if (writeHeaderChecksum(name.c_str(), sizeof buffer, buffer) == 0) return "cannot write the stamp";
    if (verifyHeaderChecksum(name.c_str(), sizeof buffer, buffer) == 0) return "the stamp does not verify";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = sys::arguments(argc, argv);
    const std::string eol(sys::kLineEnd);
    if (args.size() < 2) {
        sys::writeStandardError("usage: mzstamp FILE..." + eol);
        return 2;
    }
    int code = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        if (const std::optional<std::string> failure = stamp(args[i])) {
            sys::writeStandardError("mzstamp: " + args[i] + ": " + *failure + eol);
            code = 1;
        }
    }
    return code;
}
