// Opening an input file: devices (but the null device, an empty file) and
// files beyond the bound are refused, a pipe is taken in whole, a UTF-16 text
// is refused naming its encoding.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"

namespace {

[[noreturn]] void refuseLargerThan(const std::string& path, long long maxBytes) {
    fail("Error: the input file %s is larger than %lld bytes, the most the program reads from it\n", path.c_str(),
         maxBytes);
}

// The whole content of a pipe, copied into an anonymous file in memory (a
// temporary file when there is none): the readers then see a file whose size
// is known and whose read position can be set back, as with a regular file.
// More than maxBytes bytes stop the run.
FileHandle copyOfPipe(std::FILE* pipe, const std::string& path, long long maxBytes) {
    std::FILE* copy = nullptr;
    const int fd = memfd_create("tevra-input", MFD_CLOEXEC);
    if (fd >= 0) {
        copy = fdopen(fd, "w+");
        if (copy == nullptr) close(fd);
    }
    if (copy == nullptr) copy = std::tmpfile();
    if (copy == nullptr) fail("Error: the pipe %s cannot be taken in: no room for a copy of it\n", path.c_str());
    FileHandle held(copy);
    std::array<char, 65536> chunk{};
    long long total = 0;
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        total += static_cast<long long>(n);
        if (total > maxBytes) refuseLargerThan(path, maxBytes);
        if (std::fwrite(chunk.data(), 1, n, copy) != n)
            fail("Error: the pipe %s cannot be taken in: its copy cannot be written\n", path.c_str());
    }
    if (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0)
        fail("Error: the pipe %s cannot be taken in: its copy cannot be written\n", path.c_str());
    return held;
}

// Whether the file is the null device, which reads as an empty file (given
// as "no options" or "no data"): the device of the same number as /dev/null.
bool isNullDevice(const struct stat& st) {
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           st.st_rdev == null.st_rdev;
}

// Looks at the first four bytes and puts the read position back.
void refuseUtf16(std::FILE* file, const std::string& path, InputKind kind) {
    std::array<unsigned char, 4> b{};
    const std::size_t n = std::fread(b.data(), 1, b.size(), file);
    std::rewind(file);
    const char* sign = utf16Sign(b.data(), n);
    // Only the byte-order mark begins with a byte above the ASCII range.
    const bool marked = sign != nullptr && b[0] >= 0x80;
    if (sign == nullptr || (kind == InputKind::Text && !marked)) return;
    fail("Error: the input file %s is UTF-16 text (%s): save it as plain text (ASCII or UTF-8).\n", path.c_str(), sign);
}

}  // namespace

// A text in UTF-16 begins with its byte-order mark, or, without one, holds a
// 0 byte beside every character of the ASCII range; no text input begins
// with a 0 byte otherwise.
const char* utf16Sign(const unsigned char* b, std::size_t n) {
    const auto ascii = [](unsigned char c) { return c != 0 && c < 0x80; };
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
        return "it begins with a UTF-16 byte-order mark";
    if (n >= 4 && ((ascii(b[0]) && b[1] == 0 && ascii(b[2]) && b[3] == 0) ||
                   (b[0] == 0 && ascii(b[1]) && b[2] == 0 && ascii(b[3]))))
        return "every other byte is 0";
    return nullptr;
}

FileHandle openInputFile(const std::string& path, long long maxBytes, InputKind kind) {
    FileHandle file(std::fopen(path.c_str(), "r"));
    if (!file) return file;
    struct stat st {};
    if (::fstat(::fileno(file.get()), &st) == 0) {
        if ((S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) && !isNullDevice(st)) {
            fail(
                "Error: %s is a device, not a file: an input file must be a regular file or a pipe of at most %lld "
                "bytes\n",
                path.c_str(), maxBytes);
        }
        if (S_ISREG(st.st_mode) && st.st_size > maxBytes) refuseLargerThan(path, maxBytes);
        // The null device is taken in as a pipe is: an empty file in memory.
        if (S_ISFIFO(st.st_mode) || isNullDevice(st)) file = copyOfPipe(file.get(), path, maxBytes);
        if (kind != InputKind::Binary && !S_ISDIR(st.st_mode)) refuseUtf16(file.get(), path, kind);
    }
    registerInputFile(file.get(), path);
    return file;
}
