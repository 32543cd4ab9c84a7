#include "platform/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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
    static const std::string temp = EnvOr("TMPDIR", "/tmp") + "/ondrix";
    return temp;
}

std::string CacheFolder()
{
    return EnvOr("XDG_CACHE_HOME", EnvOr("HOME", "/tmp") + "/.cache") + "/ondrix";
}

bool EnsureTempFolder()
{
    std::error_code ec;
    std::filesystem::create_directories(TempFolder(), ec);
    return std::filesystem::is_directory(TempFolder(), ec);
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
