// What the Edit menu's Undo and Redo items show and whether they can be chosen, from a document's
// undo history (CDoc, support/document.h).
#pragma once
#include "support/document.h"

#include <string>

// Whether Undo (Redo) has a record to apply: one of a kind other than kUndoNone.
bool CanUndo(const CDoc& doc);
bool CanRedo(const CDoc& doc);
// "&Undo name" / "&Redo name" for a record that can be applied, "Can't Undo" / "Can't Redo"
// otherwise (at most 99 characters).
std::string UndoMenuText(const CDoc& doc);
std::string RedoMenuText(const CDoc& doc);
