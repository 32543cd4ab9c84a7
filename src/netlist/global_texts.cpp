#include "netlist/global_texts.h"

#include "netlist/path_groups.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"

#include <sys/stat.h>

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
    return ReadLevelZeroFile(run, GlobalIncludePath());
}

int ReadMeasureLibrary(CThread& run)
{
    std::string path;
    run.MeasureLibName(path);
    return ReadLevelZeroFile(run, path);
}
