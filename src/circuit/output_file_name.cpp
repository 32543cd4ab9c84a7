#include "circuit/output_file_name.h"

#include "platform/file_names.h"
#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"

#include <strings.h>

namespace {

const char* const kAnalysisLetters[] = {"T", "A", "D", "H", "I", "S", "DA", "DD"};

// The length of the path up to its extension's '.', or the whole length without one.
size_t ExtensionStart(const std::string& path)
{
    const size_t nameStart = GetFileFolder(path).size();
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > nameStart ? dot : path.size();
}

} // namespace

std::string FindCircuitFileName(const CCTDoc* document, const char* suffix, bool underscore,
                                const char* batchOutputName)
{
    const int kind = DynamicModeKind == kAnalysisKindDynamicAc || DynamicModeKind == kAnalysisKindDynamicDc
                         ? DynamicModeKind
                         : AnalysisKindOf(document ? document->GetThread() : nullptr);
    std::string extension = kind >= 0 && kind < 8 ? kAnalysisLetters[kind] : "";
    extension += suffix ? suffix : "";

    const bool batchName = batchOutputName && *batchOutputName && suffix && strcasecmp(suffix, "NO") == 0;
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
