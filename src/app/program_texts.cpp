/*
 * Locates the program's text files and example circuits by trying a list of folders in order, and
 * reads help texts from the file found. The program's own folder comes first, and the build macros
 * decide which others follow. DemoExamplePath builds on ProgramExamplePath and falls back to its
 * result whenever a working copy cannot be made.
 */
#include "app/program_texts.h"

#include "platform/folders.h"
#include "support/packed_texts.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace program_texts {
namespace {

// The first folder's file of that name that exists; empty when none has it.
std::string FirstFileIn(const std::vector<std::string>& folders, const std::string& name)
{
    // With an error code the check does not throw, so a folder that cannot be reached counts as
    // one without the file.
    std::error_code error;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return "";
}

} // namespace
} // namespace program_texts

std::string ProgramTextsPath(const char* name)
{
    std::vector<std::string> folders{ProgramFolder()};
#ifdef ONDRIX_INSTALL_DATA_DIR
    folders.push_back(ONDRIX_INSTALL_DATA_DIR);
#endif
#ifdef ONDRIX_BUILD_TREE
    folders.push_back(ONDRIX_BUILD_TREE);
#endif
    const std::string found = program_texts::FirstFileIn(folders, name);
    // front() is valid because the program's folder is always in the list. The path returned may
    // name a file that does not exist.
    return found.empty() ? folders.front() + "/" + name : found;
}

std::string ProgramExamplePath(const std::string& name)
{
    std::vector<std::string> folders{ProgramFolder() + "/examples"};
#ifdef ONDRIX_INSTALL_DATA_DIR
    folders.push_back(ONDRIX_INSTALL_DATA_DIR "/examples");
#endif
#ifdef ONDRIX_SOURCE_EXAMPLES_DIR
    folders.push_back(ONDRIX_SOURCE_EXAMPLES_DIR);
#endif
    const std::string found = program_texts::FirstFileIn(folders, name);
    return found.empty() ? name : found;
}

std::string DemoExamplePath(const std::string& name)
{
    namespace fs = std::filesystem;
    const std::string shipped = ProgramExamplePath(name);
    std::error_code ec;
    if (!fs::is_regular_file(shipped, ec))
        return shipped;
    // Only the file name is kept, so an example named with a subfolder still lands directly in
    // "demo".
    const std::string copy = CacheFolder() + "/demo/" + fs::path(shipped).filename().string();
    if (!EnsureFolderOf(copy))
        return shipped;
    // What an earlier demonstration wrote of the example (its run's outputs, a translated library)
    // goes, so that this one starts as the first did.
    const std::string stem = fs::path(copy).stem().string();
    // For "amp.cir" this removes "amp.cir" and "amp.out" but leaves "amp2.cir", since the whole
    // stem must match.
    for (fs::directory_iterator it(fs::path(copy).parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().stem().string() == stem)
            fs::remove(it->path(), ec);
    ec.clear();
    if (!fs::copy_file(shipped, copy, fs::copy_options::overwrite_existing, ec))
        return shipped;
    return copy;
}

std::optional<std::string> LoadHelpText(int messageId)
{
    // Ids must be positive before the cast: -1 would otherwise turn into 4294967295 and be looked
    // up as an id.
    if (messageId <= 0)
        return std::nullopt;
    return LoadPackedText(ProgramTextsPath(kHelpTextsFile), static_cast<uint32_t>(messageId));
}

bool HelpTextExists(int messageId)
{
    return messageId > 0 && PackedTextExists(ProgramTextsPath(kHelpTextsFile), static_cast<uint32_t>(messageId));
}
