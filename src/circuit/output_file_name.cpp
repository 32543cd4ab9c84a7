#include "circuit/output_file_name.h"

#include "platform/file_names.h"
#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "plots/limits_data.h"
#include "support/workspace_state.h"

#include <strings.h>

namespace {

// The length of the path up to its extension's '.', or the whole length without one. A '.' in a
// folder name is no extension; a name that starts with '.' is all extension.
size_t ExtensionStart(const std::string& path)
{
    const size_t nameStart = GetFileFolder(path).size();
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= nameStart ? dot : path.size();
}

} // namespace

const char* AnalysisFileLetters(int kind)
{
    static constexpr const char* kLetters[] = {"T", "A", "D", "H", "I", "S", "DA", "DD"};
    return kind >= 0 && kind < 8 ? kLetters[kind] : "";
}

std::string FindCircuitFileName(const CCTDoc* document, int analysisKind, const char* suffix, bool underscore,
                                const std::string& batchOutputName)
{
    const int mode = WorkspaceState().dynamicMode.mode;
    const bool dynamic = mode == kDynamicAc || mode == kDynamicDc;
    const int kind = dynamic ? mode : analysisKind;
    std::string extension = AnalysisFileLetters(kind);
    extension += suffix ? suffix : "";

    const bool batchName = !batchOutputName.empty() && suffix && strcasecmp(suffix, "NO") == 0;
    std::string path = batchName ? batchOutputName : document ? document->path : std::string();
    if (underscore) {
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos && dot >= GetFileFolder(path).size())
            path[dot] = '_';
    }
    if (batchName && ExtensionStart(path) != path.size())
        return path;
    return path.substr(0, ExtensionStart(path)) + "." + extension;
}
