/*
 * Checks, names, keeps and lists files through POSIX calls and std::filesystem. Two kinds of
 * hidden file carry the process id in their names: temporary files made from a template, and a
 * kept link or copy of an existing file. The clean-up reads that id back and deletes such files
 * once their process is gone, so the code that makes the names and the code that parses them must
 * change together. The wildcard search gathers and sorts its matches at the start and then hands
 * them out one by one.
 */
#include "support/file_utils.h"

#include "platform/file_names.h"
#include "platform/path_resolve.h"
#include "support/bounded_text.h"
#include "support/message_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fnmatch.h>
#include <strings.h>
#include <fcntl.h>
#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int IsFileWritable(const char* path)
{
    if (!path || !*path)
        return 0;
    const std::string file = NativePath(path);
    std::string folder = GetFileFolder(file);
    if (folder.empty())
        folder = ".";
    if (access(folder.c_str(), W_OK) != 0)
        return 0;
    // A folder without any write permission is read-only to every user alike, as a file is below.
    struct stat folderStat {};
    if (stat(folder.c_str(), &folderStat) == 0 && (folderStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return 0;

    struct stat st {};
    // A missing file counts as writable, since its folder has already passed; any other failure to
    // look at it gives 0.
    if (stat(file.c_str(), &st) != 0)
        return errno == ENOENT ? 1 : 0;

    // A directory cannot be opened for writing, so it skips this trial and is judged by its mode
    // bits and access alone.
    if (!S_ISDIR(st.st_mode)) {
        // Open for writing only: no O_TRUNC, no O_CREAT, and O_NONBLOCK so that a FIFO cannot hang us.
        const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return 0;
        close(fd);
    }
    // A file without any write permission is read-only to us even where the super-user could write
    // it, so that saving over it is refused for every user alike.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return 0;
    return access(file.c_str(), W_OK) == 0 ? 1 : 0;
}

std::string KeepFileAside(const char* path, int* status)
{
    *status = 0;
    const std::string file = NativePath(path ? path : "");
    struct stat st {};
    // An empty result with status 0 means that nothing was found to keep; with another status it
    // means that the keeping failed.
    if (file.empty() || stat(file.c_str(), &st) != 0)
        return "";
    const std::string folder = GetFileFolder(file);   // with its separator
    const std::string name = file.substr(folder.size());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string aside = folder + "." + name + ".keep." + std::to_string(getpid()) + "_" + std::to_string(attempt);
        // The link shares its data with the file, so it preserves the old contents when the path
        // is later replaced or removed, but not when the file is rewritten in place.
        // AT_SYMLINK_FOLLOW links the target of a symbolic link, not the link itself.
        if (linkat(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // A file system without hard links (or a file that takes no more names): a copy, made
        // under a name nobody else holds.
        if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != EOPNOTSUPP && errno != ENOSYS) {
            *status = ErrnoToCode(errno);
            return "";
        }
        std::error_code error;
        const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *status = ErrnoToCode(errno);
            return "";
        }
        close(fd);
        // The empty file made above claims the name, so the copy needs overwrite_existing to write
        // to a target that already exists.
        std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            unlink(aside.c_str());
            *status = ErrnoToCode(error.value());
            return "";
        }
        return aside;
    }
    *status = ErrnoToCode(EEXIST);
    return "";
}

std::string TemporaryFileTemplate(const std::string& folder, const std::string& name)
{
    // With folder '/d/', name 'a.txt' and process 42 this gives '/d/.a.txt.part.42.XXXXXX'. The
    // folder must bring its own separator.
    return folder + "." + name + ".part." + std::to_string(getpid()) + ".XXXXXX";
}

namespace {

// The process id of a name made by TemporaryFileTemplate or KeepFileAside, 0 for any other name.
long TemporaryFileOwner(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.')
        return 0;
    for (const char* marker : {".part.", ".keep."}) {
        // The last marker counts, because the file's own name may contain one.
        const size_t at = name.rfind(marker);
        if (at == std::string::npos || at == 0)
            continue;
        const size_t digits = at + std::strlen(marker);
        size_t end = digits;
        // Ten digits at most keep the number within a 64-bit long for stol; an eleventh stays in
        // rest, and the name no longer fits.
        while (end < name.size() && end - digits < 10 && name[end] >= '0' && name[end] <= '9')
            ++end;
        if (end == digits || end == name.size())
            continue;
        // ".part.<pid>." and six characters of mkostemp; ".keep.<pid>_" and the attempt's number.
        const std::string rest = name.substr(end);
        const bool part = marker[1] == 'p';
        const bool fits = part ? rest.size() == 7 && rest[0] == '.'
                               : rest.size() > 1 && rest[0] == '_' &&
                                     rest.find_first_not_of("0123456789", 1) == std::string::npos;
        if (fits)
            return std::stol(name.substr(digits, end - digits));
    }
    return 0;
}

} // namespace

void RemoveStaleTemporaryFiles(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? std::string(".") : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const long owner = TemporaryFileOwner(name);
        // 0 stands for a name of another form, and the upper bound keeps the cast to pid_t below
        // from changing the number.
        if (owner <= 0 || owner == getpid() || owner > INT_MAX)
            continue;
        // Only a regular file of ours, of a process that is gone: a live program keeps its files.
        struct stat st {};
        if (lstat(entries->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. Success, or a refusal
        // such as EPERM, means that it does, so the file goes only on ESRCH.
        if (kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH)
            continue;
        unlink(entries->path().c_str());
    }
}

int64_t FileLength(std::FILE* stream)
{
    struct stat st {};
    // Data still in the stream's own buffer is not counted, so a writer must flush first. A null
    // stream or a failure gives 0, just like an empty file.
    if (!stream || fstat(fileno(stream), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_size);
}

int64_t FileModTime(const char* path)
{
    struct stat st {};
    if (!path || stat(ResolvePath(path).c_str(), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtime);
}

int MakeDir(const char* path)
{
    // Creates one level only: a missing parent or a folder that already exists is a failure.
    if (!path || mkdir(NativePath(path).c_str(), 0777) != 0)
        return ErrnoToCode(path ? errno : EINVAL);
    return 0;
}

int SetFileMode(int fd, int mode, int* status)
{
    if (status)
        *status = 0;
    return 0;
}

int CheckAccess(const char* path, int mode)
{
    if (!path)
        return -1;
    return access(ResolvePath(path).c_str(), mode == 2 ? W_OK : F_OK) == 0 ? 0 : -1;
}

void GetTrueFilePath(char* path)
{
    if (!path || std::strpbrk(path, "*?"))
        return;
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::path(ResolvePath(path));
    if (!std::filesystem::exists(resolved, ec))
        return;
    // Any '..' is resolved in the text alone, without following symbolic links. The result is
    // written over the argument, which must have room for 260 bytes.
    const std::string full = std::filesystem::absolute(resolved, ec).lexically_normal().string();
    if (!ec)
        str_ncpy(path, 260, full.c_str());
}

int IsForeignFileType(const char* path)
{
    static constexpr const char* kForeign[] = {"zip", "rar", "tar", "cur", "xls", "exe",
                                               "com", "dll", "pdf", "mp3", "mp4"};
    if (!path)
        return 0;
    const std::string name = NativePath(path);
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder, so '/a.b/c' has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return 0;
    const char* extension = name.c_str() + dot + 1;
    for (const char* kind : kForeign)
        if (strcasecmp(extension, kind) == 0)
            return 1;
    return 0;
}

const char* CFindFile::FindFirst(const char* pattern)
{
    matches_.clear();
    next_ = 0;
    name_.clear();
    if (!pattern)
        return name_.c_str();
    const std::string native = NativePath(pattern);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? native : native.substr(slash + 1);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ResolvePath(folder.c_str()), ec)) {
        const std::string name = entry.path().filename().string();
        // FNM_PERIOD lets a leading dot match only a dot in the pattern, so '*' passes over hidden
        // files, among them the temporary and kept ones.
        if (fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
            matches_.push_back(name);
    }
    std::sort(matches_.begin(), matches_.end());
    // Steps to the first match without copying it out. The pointer returned next is into name_, so
    // it holds only until the following search call.
    FindNext(nullptr);
    return name_.c_str();
}

void CFindFile::FindNext(char* buffer)
{
    // Past the last match the name is empty on each further call, which is how a caller sees the
    // end.
    name_ = next_ < matches_.size() ? matches_[next_++] : std::string();
    if (buffer)
        str_ncpy(buffer, 260, name_.c_str());
}
