#include "sumguard/checksum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "sumguard/dos_find.h"

namespace sumguard {
namespace {

constexpr uint64_t kPadUnit = 128;

// The low byte of a mode is the access code the file is opened with.
enum class ChecksumMode : uint16_t { verify = 256, stamp = 258, compute = 512 };
constexpr uint8_t kAccessReadWrite = 2;

int openFlags(ChecksumMode mode) {
    const bool readWrite = (uint16_t(mode) & 0xFF) == kAccessReadWrite;
    // O_NONBLOCK: should the name have become a FIFO since the lookup, the
    // open returns at once and the type check below refuses it.
    return (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    // Closes now and tells whether the close succeeded (a write may fail late).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens the named regular file; its size comes from the open file itself.
std::optional<uint64_t> openProgramFile(const char* fileName, ChecksumMode mode, std::optional<OpenFile>& file) {
    if (fileName == nullptr) return std::nullopt;
    const std::optional<std::string> path = findProgramFile(fileName);
    if (!path) return std::nullopt;
    file.emplace(::open(path->c_str(), openFlags(mode)));
    struct stat st {};
    if (file->fd() < 0 || fstat(file->fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return uint64_t(st.st_size);
}

// Reads up to n bytes at offset; fewer only at the end of the file.
std::optional<size_t> readAt(int fd, uint8_t* data, size_t n, uint64_t offset) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = pread(fd, data + got, n - got, off_t(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;
        got += size_t(r);
    }
    return got;
}

std::optional<uint16_t> readStoredWord(int fd) {
    uint8_t word[2];
    const std::optional<size_t> got = readAt(fd, word, 2, kStampOffset);
    if (!got || *got != 2) return std::nullopt;
    return uint16_t(word[0] | (word[1] << 8));
}

// The file size's low 16 bits stand in for the stored word in the sum.
void substituteSize(uint8_t* block, uint64_t blockOffset, size_t dataLength, uint64_t size) {
    const uint8_t sizeBytes[2] = {uint8_t(size & 0xFF), uint8_t((size >> 8) & 0xFF)};
    for (size_t k = 0; k < 2; ++k) {
        const uint64_t at = kStampOffset + k;
        if (at >= blockOffset && at < blockOffset + dataLength) block[at - blockOffset] = sizeBytes[k];
    }
}

// The checksum over the file's bytes and the zero fill to the padded length,
// read in blocks of the buffer's length.
std::optional<uint16_t> sumFile(int fd, uint64_t size, size_t bufferLength, uint8_t* buffer) {
    const uint64_t paddedLength = (size + kPadUnit - 1) & ~(kPadUnit - 1);
    uint16_t c = kChecksumStart;
    for (uint64_t offset = 0; offset < paddedLength;) {
        const size_t blockLength = size_t(std::min<uint64_t>(bufferLength, paddedLength - offset));
        const size_t wanted = size_t(std::min<uint64_t>(blockLength, offset < size ? size - offset : 0));
        const std::optional<size_t> got = readAt(fd, buffer, wanted, offset);
        if (!got) return std::nullopt;
        substituteSize(buffer, offset, *got, size);
        std::memset(buffer + *got, 0, blockLength - *got);
        c = checksumExtend(c, buffer, blockLength);
        offset += blockLength;
    }
    return c;
}

bool writeStoredWord(int fd, uint16_t c) {
    const uint8_t word[2] = {uint8_t(c & 0xFF), uint8_t(c >> 8)};
    ssize_t r;
    do {
        r = pwrite(fd, word, 2, off_t(kStampOffset));
    } while (r < 0 && errno == EINTR);
    return r == 2;
}

// The one routine behind the three entries; its result is the entry's result
// as a 16-bit pattern (-1 is 0xFFFF).
uint16_t checksumRoutine(const char* fileName, ChecksumMode mode, size_t bufferLength, uint8_t* buffer) {
    constexpr uint16_t kFalse = 0, kTrue = 0xFFFF;
    if (buffer == nullptr || bufferLength == 0) return kFalse;
    std::optional<OpenFile> file;
    const std::optional<uint64_t> size = openProgramFile(fileName, mode, file);
    if (!size) return kFalse;
    const bool hasStamp = *size >= kMinStampedSize;
    if (mode != ChecksumMode::compute && !hasStamp) return kFalse;

    std::optional<uint16_t> stored;
    if (mode == ChecksumMode::verify && !(stored = readStoredWord(file->fd()))) return kFalse;
    const std::optional<uint16_t> c = sumFile(file->fd(), *size, bufferLength, buffer);
    if (!c) return kFalse;

    switch (mode) {
        case ChecksumMode::verify:
            return *c == *stored ? kTrue : kFalse;
        case ChecksumMode::stamp: {
            const bool written = writeStoredWord(file->fd(), *c);
            return (file->close() && written) ? kTrue : kFalse;
        }
        case ChecksumMode::compute:
            return *c;
    }
    return kFalse;
}

}  // namespace

uint16_t checksumExtend(uint16_t c, const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const bool carryOut = (c & 0x8000) != 0;
        c = uint16_t(c << 1);
        c = uint16_t((c & 0xFF00) | ((c + data[i]) & 0x00FF));
        if (carryOut) c ^= kChecksumFeedback;
    }
    return c;
}

int16_t verifyHeaderChecksum(const char* fileName, size_t bufferLength, uint8_t* buffer) {
    return int16_t(checksumRoutine(fileName, ChecksumMode::verify, bufferLength, buffer));
}

int16_t writeHeaderChecksum(const char* fileName, size_t bufferLength, uint8_t* buffer) {
    return int16_t(checksumRoutine(fileName, ChecksumMode::stamp, bufferLength, buffer));
}

uint16_t computeFileChecksum(const char* fileName, size_t bufferLength, uint8_t* buffer) {
    return checksumRoutine(fileName, ChecksumMode::compute, bufferLength, buffer);
}

}  // namespace sumguard
