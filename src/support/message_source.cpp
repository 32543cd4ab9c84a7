/*
 * Wraps the source-file lookup so that callers never receive a null name.
 */
#include "support/message_source.h"

#include "support/source_files.h"

const char* MessageSourceFileName(int index)
{
    if (index < 0)
        return "";
    const char* name = SourceFileName(index);
    return name ? name : "";
}
