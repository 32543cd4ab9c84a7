// The undo history of a text circuit: its records save the text page (its text, and the editor's
// selection and first visible line); a step exchanges them with the live page.
#include "text/txt_doc.h"

#include "support/status_codes.h"
#include "support/undo_record.h"
#include "text/txt_edit_text.h"

#include <new>
#include <utility>

namespace {

CTextPageUndoRecord& AsTextRecord(CUndoRecord& record)
{
    return static_cast<CTextPageUndoRecord&>(record);
}

} // namespace

std::unique_ptr<CUndoRecord> CTxtDoc::MakeUndoRecord(int kind, const char* name)
{
    if (kind == kUndoTyping)
        return std::unique_ptr<CUndoRecord>(new (std::nothrow) CTxtChangeRecord(name));
    if (kind != kUndoSnapshot && kind != kUndoTextPage)
        return CDoc::MakeUndoRecord(kind, name);
    return std::unique_ptr<CUndoRecord>(new (std::nothrow) CTextPageUndoRecord(kind, name ? name : ""));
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
    CTextPageUndoRecord& record = AsTextRecord(*UndoRecord());
    record.section = 0;
    record.page = 0;
    if (!record.Store(GetText(), editor ? editor->EditorView() : CTextPageView{})) {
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
    CTextPageUndoRecord& record = AsTextRecord(*common);
    record.section = 0;
    record.page = 0;
    const CTextPageView view = before ? *before : editor ? editor->EditorView() : CTextPageView{};
    if (!record.Store(GetText(), view)) {
        PopUndoStep();
        return kStatusOutOfMemory;
    }
    return 0;
}

void CTxtDoc::SwapTextPage(CUndoRecord& common)
{
    CTextPageUndoRecord& record = AsTextRecord(common);
    const std::string saved = record.text;
    const CTextPageView savedView = record.view;
    const std::string live = editor ? editor->EditorText() : GetText();
    // The record takes the live page before the page changes, so that a step that fails here
    // leaves both as they were.
    if (!record.Store(live, editor ? editor->EditorView() : CTextPageView{}))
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
    // A run of changes is replayed by the editor control that made it.
    if (record.kind == kUndoTyping) {
        if (static_cast<CTxtChangeRecord&>(record).Replay())
            NotifyChanged();
        return;
    }
    if (record.kind != kUndoTextPage)
        return;
    SwapTextPage(record);
    NotifyChanged();
    Notify(CDocChange::UndoStep(CRedrawFlags::kAfterUndo));
}
