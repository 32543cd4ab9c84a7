#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string& RootFolderStorage()
{
    static std::string root = [] {
        const std::string home = EnvOr("HOME", "/tmp");
        return EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/ondrix";
    }();
    return root;
}

} // namespace

const std::string& ProgramFolder()
{
    static const std::string folder = [] {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || exe.empty())
            exe = std::filesystem::current_path(ec) / "ondrix";
        return exe.parent_path().string();
    }();
    return folder;
}

const std::string& RootFolder()
{
    return RootFolderStorage();
}

void SetRootFolder(const std::string& folder)
{
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    RootFolderStorage() = f;
}

std::string MakeRootPath(const std::string& name)
{
    return RootFolder() + "/" + name;
}

const std::string& TempFolder()
{
    // One folder per user: a folder shared by every user of the machine would be made by the first
    // one and refused to the others (and another user could prepare its files).
    static const std::string temp = EnvOr("TMPDIR", "/tmp") + "/ondrix-" + std::to_string(getuid());
    return temp;
}

std::string CacheFolder()
{
    return EnvOr("XDG_CACHE_HOME", EnvOr("HOME", "/tmp") + "/.cache") + "/ondrix";
}

bool EnsureTempFolder()
{
    const std::string& folder = TempFolder();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ec);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // A folder of that name that another user made (or a link to one) is not ours to use.
    struct stat info{};
    if (lstat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        errno = S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode) ? EACCES : ENOTDIR;
        return false;
    }
    return true;
}

bool EnsureFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}
