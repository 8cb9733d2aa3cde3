/*
 * Marks the files a run writes with an extended attribute and reads such marks back.
 * startMarkingWrittenFiles has to come first: it sets up the record in the current run context,
 * and without a record noteWrittenFile returns without doing anything. From then on
 * noteWrittenFile compares the folder of each path with the stored one and sets the mark the first
 * time a file name turns up. readWrittenMark needs no run state; it takes the mark from the file
 * alone and rejects a malformed one.
 */
#include "base/WrittenRecord.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "base/ErrorChannel.h"
#include "base/RunContext.h"

namespace fs = std::filesystem;

// The run's marking: the folder whose files it marks (lexically normal),
// the mark, and the files marked so far; ends with the run's context.
struct OpenWrittenRecord {
    fs::path folder;
    std::string mark;
    std::unordered_set<std::string> marked;
    bool told = false;  // that the file system keeps no marks
};

namespace {
// Cuts a trailing slash, which lexically_normal keeps: "/r/out/" becomes "/r/out", the form that
// parent_path gives for a file in the folder.
fs::path folderOf(const std::string& folder) {
    fs::path normal = fs::path(folder).lexically_normal();
    if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
}

// A part of a mark: not empty, without tab, line end or zero byte.
bool plainPart(const std::string& text) {
    // The length 4 is needed: without it the set would end at the zero byte and not contain it.
    return !text.empty() && text.find_first_of(std::string("\t\n\r\0", 4)) == std::string::npos;
}
}  // namespace

std::optional<WrittenMark> readWrittenMark(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    char value[1024];
    const ssize_t size = ::lgetxattr(path.c_str(), kWrittenMark, value, sizeof value);
    if (size <= 0) return std::nullopt;
    const std::string text(value, static_cast<std::size_t>(size));
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    WrittenMark mark{text.substr(0, tab), text.substr(tab + 1)};
    if (!plainPart(mark.stub) || !plainPart(mark.date)) return std::nullopt;
    return mark;
}

void startMarkingWrittenFiles(const std::string& folder, const std::string& stub, const std::string& date) {
    OpenWrittenRecord& record = currentRunContext().writtenRecord.made();
    record.folder = folderOf(folder);
    record.mark = stub + "\t" + date;
    record.marked.clear();
}

void noteWrittenFile(const std::string& path, int fd) {
    const RunContext* context = findCurrentRunContext();
    OpenWrittenRecord* record = context != nullptr ? context->writtenRecord.get() : nullptr;
    if (record == nullptr) return;
    const fs::path file = fs::path(path).lexically_normal();
    // The name is recorded before the attribute is set, so a file whose marking failed is not
    // tried again.
    if (file.parent_path() != record->folder || !record->marked.insert(file.filename().string()).second) return;
    const int result = fd >= 0 ? ::fsetxattr(fd, kWrittenMark, record->mark.data(), record->mark.size(), 0)
                               : ::setxattr(path.c_str(), kWrittenMark, record->mark.data(), record->mark.size(), 0);
    if (result == 0 || record->told) return;
    record->told = true;
    // Saved before warn is called, as later library calls may overwrite errno.
    const int reason = errno;
    warn(
        "Warning: %s could not be marked as written by this run (%s): a later run of scenario %s into this folder "
        "will not remove it, nor any other of this run's files that could not be marked\n",
        path.c_str(), std::strerror(reason), record->mark.substr(0, record->mark.find('\t')).c_str());
}
