/*
 * Answers whether Undo and Redo can be chosen and which text they show, from the record the
 * document gives for each direction. A null record and one of kind kUndoNone count alike as
 * nothing to apply.
 */
#include "app/undo_commands.h"

#include <cstdio>

namespace {

// The Edit menu formats its texts into a buffer of 100 characters.
constexpr size_t kMenuTextLength = 100;

std::string MenuText(const char* format, const CUndoRecord* record, const char* none)
{
    if (!record || record->kind == kUndoNone)
        return none;
    char text[kMenuTextLength];
    // "&Undo " takes 6 of the 99 usable characters, so snprintf cuts a name after 93.
    std::snprintf(text, sizeof text, format, record->Name());
    return text;
}

} // namespace

bool CanUndo(const CDoc& doc)
{
    const CUndoRecord* record = doc.UndoRecord();
    return record && record->kind != kUndoNone;
}

bool CanRedo(const CDoc& doc)
{
    const CUndoRecord* record = doc.RedoRecord();
    return record && record->kind != kUndoNone;
}

std::string UndoMenuText(const CDoc& doc)
{
    return MenuText("&Undo %s", doc.UndoRecord(), "Can't Undo");
}

std::string RedoMenuText(const CDoc& doc)
{
    return MenuText("&Redo %s", doc.RedoRecord(), "Can't Redo");
}
