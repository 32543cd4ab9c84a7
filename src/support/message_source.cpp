#include "support/message_source.h"

#include "support/source_files.h"

namespace {
SourceFileNameRoutine g_sourceFileName = nullptr;
} // namespace

void SetSourceFileNameRoutine(SourceFileNameRoutine routine)
{
    g_sourceFileName = routine;
}

const char* MessageSourceFileName(int index)
{
    if (index < 0)
        return "";
    const char* name = g_sourceFileName ? g_sourceFileName(index) : SourceFileName(index);
    return name ? name : "";
}
