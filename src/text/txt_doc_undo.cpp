// The undo history of a text circuit: its records save the text page (its text, and the editor's
// selection and first visible line); a step exchanges them with the live page.
#include "text/txt_doc.h"

#include "support/allocation.h"
#include "support/undo_record.h"

#include <new>
#include <utility>

namespace {

constexpr int kStatusOutOfMemory = 15002;

// The records of the text page (kinds 12 and 14).
struct CTextUndoRecord {
    CUndoRecord common;
    int32_t section;
    int32_t page;
    char* text;
    size_t length;
    CTextPageView view;
};

CTextUndoRecord& AsTextRecord(CUndoRecord& record)
{
    return reinterpret_cast<CTextUndoRecord&>(record);
}

void FreeTextUndoEntry(CLinkNode* node)
{
    auto* record = reinterpret_cast<CTextUndoRecord*>(node);
    MyFree(record->text);
    record->text = nullptr;
    FreeUndoEntry(node);
}

// Fills the record with the text; false when memory runs out.
bool StoreText(CTextUndoRecord& record, const std::string& text, const CTextPageView& view)
{
    char* copy = CopyUndoText(text.data(), text.size());
    if (!copy)
        return false;
    MyFree(record.text);
    record.text = copy;
    record.length = text.size();
    record.view = view;
    return true;
}

} // namespace

void CTxtDoc::InitTextUndoList()
{
    undoList.nodeSize = sizeof(CTextUndoRecord);
    undoList.destructor = &FreeTextUndoEntry;
}

void CTxtDoc::NotifyChanged()
{
    MarkChanged();
    CDoc::NotifyChanged();
}

void CTxtDoc::NewUndoRecord(int kind, const char* name)
{
    if (!CanRecordUndo())
        return;
    TrimUndoHistory(UndoDepthForObjects(0));
    CDoc::NewUndoRecord(kind, name);
}

int CTxtDoc::SaveUndo(const char* name)
{
    if (!CanRecordUndo())
        return 0;
    if (const int status = CDoc::SaveUndo(name))
        return status;
    CTextUndoRecord& record = AsTextRecord(*UndoRecord());
    record.section = 0;
    record.page = 0;
    if (!StoreText(record, GetText(), editor ? editor->EditorView() : CTextPageView{})) {
        PopUndoStep();
        return kStatusOutOfMemory;
    }
    return 0;
}

int CTxtDoc::SaveTextUndo(const char* name, const CTextPageView* before)
{
    if (!CanRecordUndo())
        return 0;
    NewUndoRecord(kUndoTextPage, name);
    CUndoRecord* common = UndoRecord();
    if (!common || common->kind != kUndoTextPage)
        return kStatusOutOfMemory;
    CTextUndoRecord& record = AsTextRecord(*common);
    record.section = 0;
    record.page = 0;
    const CTextPageView view = before ? *before : editor ? editor->EditorView() : CTextPageView{};
    if (!StoreText(record, GetText(), view)) {
        PopUndoStep();
        return kStatusOutOfMemory;
    }
    return 0;
}

void CTxtDoc::SwapTextPage(CUndoRecord& common)
{
    CTextUndoRecord& record = AsTextRecord(common);
    std::string saved(record.text ? record.text : "", record.text ? record.length : 0);
    const CTextPageView savedView = record.view;
    const std::string live = editor ? editor->EditorText() : GetText();
    // The record takes the live page before the page changes, so that a step that fails here
    // leaves both as they were.
    if (!StoreText(record, live, editor ? editor->EditorView() : CTextPageView{}))
        throw std::bad_alloc();
    SetText(saved);
    if (editor)
        editor->ShowText(saved, savedView);
}

void CTxtDoc::UndoRedoStep()
{
    if (CUndoRecord* record = UndoRecord())
        SwapTextPage(*record);
    CDoc::UndoRedoStep();
}

void CTxtDoc::ApplyUndoRecord(CUndoRecord& record)
{
    if (record.kind != kUndoTextPage)
        return;
    SwapTextPage(record);
    NotifyChanged();
    Notify(CDocChange::UndoStep(CRedrawFlags::kAfterUndo));
}
