#include "netlist/message_source.h"

namespace {
SourceFileNameRoutine g_sourceFileName = nullptr;
} // namespace

void SetSourceFileNameRoutine(SourceFileNameRoutine routine)
{
    g_sourceFileName = routine;
}

const char* MessageSourceFileName(int index)
{
    if (index < 0 || !g_sourceFileName)
        return "";
    const char* name = g_sourceFileName(index);
    return name ? name : "";
}
