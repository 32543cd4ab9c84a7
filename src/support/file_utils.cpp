#include "support/file_utils.h"

#include "app/file_names.h"

#include <cerrno>
#include <fcntl.h>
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

    struct stat st {};
    if (stat(file.c_str(), &st) != 0)
        return errno == ENOENT ? 1 : 0;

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
