// The record of the files a run writes into its results folder
// ("<output directory>/out"): every file the run opens for writing directly
// in the folder carries a mark, the extended attribute "user.tevra.written"
// holding "<stub>\t<date>" (the run's scenario stub and when it began), set
// when the run first opens the file. The mark belongs to the file itself: a
// file a user puts there later under the same name (also in a reused inode),
// a copy and a symbolic link carry none, and a file that another stub's run
// writes over carries that run's mark. A later run of the stub removes only
// files that carry its stub's mark: never a file that the program did not
// write.
#pragma once
#include <optional>
#include <string>

// The extended attribute that marks a file written by a run.
inline constexpr const char* kWrittenMark = "user.tevra.written";

// A mark as read back: the stub and the date of the run that wrote the file.
struct WrittenMark {
    std::string stub;
    std::string date;
};

// The mark of the regular file at path, not followed through a symbolic
// link: nullopt for anything else, for a file without a mark, and for a
// mark that is not "<stub>\t<date>" (a stub and a date without tab, line end
// or zero byte, neither empty).
std::optional<WrittenMark> readWrittenMark(const std::string& path);

// From now on the files this run opens for writing directly in folder are
// marked as the stub's, written by the run that began at date.
void startMarkingWrittenFiles(const std::string& folder, const std::string& stub, const std::string& date);

// Notes a file opened for writing at path; fd is its open descriptor (-1:
// not at hand, the path is used). Only files directly in the marked folder
// are marked, each once in a run. A file system that keeps no extended
// attributes is told once, as a warning: a later run of the stub will then
// remove none of this run's files.
void noteWrittenFile(const std::string& path, int fd);
