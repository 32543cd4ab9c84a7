#include "app/startup_switches.h"

#include "app/command_line.h"
#include "platform/folders.h"
#include "models/library_path.h"
#include "support/status_codes.h"

#include <filesystem>
#include <strings.h>
#include <system_error>

int BatchMode = kBatchModeNone;

CStartupState& Startup()
{
    static CStartupState state;
    return state;
}

namespace {

constexpr const char* kOwnRootFiles[] = {"ondx.dat", "tool.dat", "clipboardE.dat", "Verbose.Doc"};

// Takes "/ROOT:folder" out of the line (the folder was already taken by the trace-log start).
void RemoveRootSwitch(std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || strncasecmp(line.c_str() + i, "/ROOT:", 6) != 0)
            continue;
        size_t end = i + 6;
        if (end < line.size() && line[end] == '"') {
            const size_t close = line.find('"', end + 1);
            end = close == std::string::npos ? line.size() : close + 1;
        } else {
            while (end < line.size() && line[end] != ' ')
                ++end;
        }
        line.erase(i, end - i);
        return;
    }
}

// A batch file named without a folder is looked for in the working folder, where the user started
// the program from, before the program's folder.
std::string FullBatchPath(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path(name);
    if (path.is_relative() && !fs::exists(path, ec)) {
        const fs::path beside = fs::path(ProgramFolder()) / path;
        if (fs::exists(beside, ec))
            path = beside;
    }
    const fs::path full = fs::absolute(path, ec);
    return (ec ? path : full).lexically_normal().string();
}

bool ContainsUnquotedSlash(const std::string& line)
{
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == '/' && !quoted)
            return true;
    }
    return false;
}

std::string CanonicalOrSelf(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

} // namespace

int InitFromCommandLine(const std::string& commandLine, std::string* errorText)
{
    CStartupState& state = Startup();
    state = CStartupState{};
    std::string line = commandLine;
    BlankWhiteSpace(line);
    RemoveRootSwitch(line);

    BatchMode = kBatchModeNone;
    std::string first = SplitCommandLine(line);
    FindCommandLineSwitch(line, "/UseCurrentExe");
    if (!first.empty() && first[0] == '@') {
        state.probe = FindCommandLineSwitch(line, "/PROBE") >= 0;
        state.save = FindCommandLineSwitch(line, "/SAVE") >= 0;
        if (FindCommandLineSwitch(line, "/QUIET") >= 0)
            state.quiet = true;
        if (FindCommandLineSwitch(line, "/PC") >= 0)
            state.printCircuit = true;
        if (FindCommandLineSwitch(line, "/PA") >= 0)
            state.printAnalysis = true;
        if (FindLetterSwitch(line, 'P') >= 0)
            state.printCircuit = state.printAnalysis = true;
        // Only the first of the three is taken: a second one stays and is refused below.
        if (FindLetterSwitch(line, 'S') >= 0)
            BatchMode = kBatchModeSave;
        else if (FindCommandLineSwitch(line, "/SVI") >= 0)
            BatchMode = kBatchModeSaveVI;
        else if (FindLetterSwitch(line, 'R') >= 0)
            BatchMode = kBatchModeRetrieve;
        else
            BatchMode = kBatchModePlain;
        state.batchPath = FullBatchPath(first.substr(1));
        first.clear();
    } else {
        state.startupAnalysis = AnalysisFromSwitch(line);
    }
    FindCommandLineSwitch(line, "/DEBUG");
    FindCommandLineSwitch(line, "/DEBUGEND");
    if (FindCommandLineSwitch(line, "/NOLOGO") >= 0)
        state.noLogo = true;
    if (FindCommandLineSwitch(line, "/DEMO") >= 0)
        state.demoRequest = 1;
    // File names stand in quotes, so a '/' outside them is a switch that nothing took.
    if (ContainsUnquotedSlash(line)) {
        if (errorText)
            *errorText = line;
        BatchMode = kBatchModeNone;
        return kMsgCommandLineError;
    }

    state.settingsPath = MakeRootPath("ondx.dat");
    state.toolBarPath = MakeRootPath("tool.dat");
    state.clipboardListPath = MakeRootPath("clipboardE.dat");

    if (state.batchPath.empty()) {
        if (!first.empty())
            state.files.push_back(first);
        for (std::string name = SplitCommandLine(line); !name.empty(); name = SplitCommandLine(line))
            state.files.push_back(name);
    }
    return 0;
}

bool IsProgramOwnFile(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string target = CanonicalOrSelf(path);
    const fs::path targetPath(target);
    const std::string root = CanonicalOrSelf(RootFolder());
    if (targetPath.parent_path().string() == root) {
        const std::string name = targetPath.filename().string();
        for (const char* own : kOwnRootFiles)
            if (strcasecmp(name.c_str(), own) == 0)
                return true;
    }
    // The installed and the user's data and library folders hold the program's own files; a
    // library folder the settings name is the user's own and does not make its neighbours the
    // program's.
    for (const std::string& folder : DefaultLibraryFolderList()) {
        const std::string base = CanonicalOrSelf(fs::path(folder).parent_path().string());
        if (!base.empty() && base != "/" && target.size() > base.size() &&
            target.compare(0, base.size(), base) == 0 && target[base.size()] == '/')
            return true;
    }
    return false;
}
