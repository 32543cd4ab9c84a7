#include "support/undo_record.h"

#include "support/allocation.h"

#include <algorithm>
#include <cstring>

void FreeUndoEntry(CLinkNode* node)
{
    auto* record = reinterpret_cast<CUndoRecord*>(node);
    MyFree(record->name);
    record->name = nullptr;
    record->object = nullptr;
}

char* CopyUndoText(const char* text, size_t length)
{
    auto* copy = static_cast<char*>(MyMalloc(length + 1));
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

int UndoDepthForObjects(int objects)
{
    const int depth = static_cast<int>(1000.0 / (std::max(objects, 0) + 1) * 100.0);
    return std::clamp(depth, 10, 200);
}
