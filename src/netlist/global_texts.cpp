#include "netlist/global_texts.h"

#include "netlist/path_groups.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <sys/stat.h>

#include <fstream>

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the statements of the file at level 0; the level and the include stack are given back.
int ReadLevelZeroFile(CThread& run, const std::string& path)
{
    if (!IsRegularFile(path))
        return kStatusOk;
    const int savedLevel = run.currentLevel;
    run.includeStack.CloseAll();
    run.currentLevel = 0;
    int status = run.PushIncludeFile(path.c_str());   // reports a file it cannot open
    if (status == kStatusOk) {
        run.NoteIncludedFile(run.includeStack.Current()->sourceIndex);
        status = run.ReadOpenStatements(0);
    }
    run.includeStack.CloseAll();
    run.currentLevel = savedLevel;
    return status;
}

// The first element line of the text outside .SUBCKT blocks (comments, continuations and dot lines
// are none); empty when there is none.
std::string FirstElementLine(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    int depth = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string text = TrimmedCopy(line);
        if (text.empty() || text[0] == '*' || text[0] == ';' || text[0] == '+')
            continue;
        if (text[0] == '.') {
            if (strncasecmp(text.c_str(), ".SUBCKT", 7) == 0)
                ++depth;
            else if (strncasecmp(text.c_str(), ".ENDS", 5) == 0 && depth > 0)
                --depth;
            else if (strncasecmp(text.c_str(), ".END", 4) == 0 && (text.size() == 4 || text[4] == ' '))
                break;
            continue;
        }
        if (depth == 0)
            return text;
    }
    return {};
}

} // namespace

std::string GlobalIncludePath()
{
    const std::string folder = GetFirstExistingPath(kPathKindData, &PathSettings().data);
    if (folder.empty())
        return {};
    return ResolvePath((folder + "/" + kGlobalIncludeName).c_str());
}

int ReadGlobalInclude(CThread& run)
{
    const std::string path = GlobalIncludePath();
    // Parts in the global include file would join every circuit: not built yet, so refused rather
    // than passed over.
    if (IsRegularFile(path)) {
        if (const std::string element = FirstElementLine(path); !element.empty()) {
            MessagePrintf(&run, 0, "%%EThe element lines of the global include file '%s' cannot be run yet: '%s'.",
                          path.c_str(), element.c_str());
            return kStatusAlreadyReported;
        }
    }
    return ReadLevelZeroFile(run, path);
}

int ReadMeasureLibrary(CThread& run)
{
    std::string path;
    run.MeasureLibName(path);
    return ReadLevelZeroFile(run, path);
}
