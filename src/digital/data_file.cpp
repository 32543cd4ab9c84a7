/*
 * Locates a part's data file through the search paths and loads its bytes unchanged into a string,
 * showing the message itself on failure so that callers only pass the status on.
 */
#include "digital/data_file.h"

#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "platform/file_names.h"
#include "platform/path_resolve.h"
#include "support/message_text.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace digital {

int ReadPartDataFile(CThread& run, CCirRecord& element, const std::string& name, const char* label, std::string& path,
                     std::string& text)
{
    std::string folder;
    // Beside the file the element was read from (a drawn part: its circuit file), then the data
    // folders.
    const int source = element.ReadFromFileIndex();
    // Without a known source file the folder stays empty and the search gets no folder of its own.
    const std::string from = source >= 0 && SourceFileName(source) ? SourceFileName(source) : "";
    if (!from.empty())
        folder = GetFileFolder(NativePath(from));
    std::vector<std::string> tried;
    // An empty name is reported as not found without any search, so the list of tried places is
    // empty.
    if (name.empty() || FindFileInPaths(path, name.c_str(), kPathKindData, folder.empty() ? nullptr : folder.c_str(),
                                        &tried) != kStatusOk) {
        const std::string searched = WriteFileSearchReport(tried);
        WaitDialog(&run, 0, "dNMME", nullptr, &element, label, name.c_str(), "Searched:", searched.c_str(),
                   kStatusFileNotFound, name.c_str());
        return kStatusAlreadyReported;
    }
    // Cleared so that an older error is not reported for this file; if the failure sets none, EIO
    // stands in.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    if (file)
        content << file.rdbuf();
    if (!file || file.bad()) {
        const int status = ErrnoToCode(errno ? errno : EIO);
        WaitDialog(&run, 0, "dNME", nullptr, &element, label, path.c_str(), status, path.c_str());
        return kStatusAlreadyReported;
    }
    // Assigned only on success, so a failed read leaves the caller's text as it was.
    text = content.str();
    return kStatusOk;
}

} // namespace digital
