// A scratch folder for one test, removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// Makes a uniquely named scratch folder when constructed and deletes it when destroyed, with
// helpers beside it that write, read and list files by full path. Copying is deleted because two
// owners would each remove the same folder.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ondrix-test-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the six X characters in place, so the buffer
        // must be writable and holds the real name only afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~TempDir()
    {
        // With an error_code, remove_all reports a failure instead of throwing, which inside a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the entries of a folder (without the folder).
inline std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline std::string DataFile(const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/" + name;
}
