// The undo history of a text circuit: its records save the text page (its text, and the editor's
// selection and first visible line), a snapshot also the other text and info pages of the main
// section; a step exchanges them with the live pages.
#include "text/txt_doc.h"

#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/undo_record.h"
#include "text/txt_edit_text.h"

#include <new>
#include <utility>
#include <vector>

namespace {

CTextPageUndoRecord& AsTextRecord(CUndoRecord& record)
{
    return static_cast<CTextPageUndoRecord&>(record);
}

// A snapshot: the text page, and the texts of the main section's other text and info pages by
// index (an edit of several pages, such as Replace All over all of them, is one step).
class CTextPagesUndoRecord : public CTextPageUndoRecord {
public:
    using CTextPageUndoRecord::CTextPageUndoRecord;
    std::vector<std::pair<int, std::string>> otherPages;
};

// Kind 10: the page settings (font, colours, whether the file keeps them), the dialect and the Info
// page switches before a font change or the property sheet's OK.
class CPageSettingsUndoRecord : public CUndoRecord {
public:
    using CUndoRecord::CUndoRecord;
    CTextCircuitProperties before;
};

bool SameInfo(const CInfoPageSettings& a, const CInfoPageSettings& b)
{
    for (const auto field : kInfoPageSettingFields)
        if ((a.*field != 0) != (b.*field != 0))
            return false;
    return true;
}

} // namespace

void CTxtDoc::ChangePageFont(const std::string& face, int size, int style, bool saveUndo)
{
    if (face == pageSettings.face && size == pageSettings.size && style == pageSettings.style)
        return;
    if (saveUndo && CanRecordUndo()) {
        NewUndoRecord(kUndoPageFont, "Font Change");
        if (auto* record = dynamic_cast<CPageSettingsUndoRecord*>(UndoRecord()))
            record->before = Properties();
    }
    pageSettings.face = face;
    pageSettings.size = size;
    pageSettings.style = style;
    hasPageSettings = true;
    NotifyChanged();
    Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
}

CTextCircuitProperties CTxtDoc::Properties() const
{
    CTextCircuitProperties props;
    props.page = pageSettings;
    props.saveOptions = hasPageSettings;
    const CThread* run = GetThread();
    props.spiceDialect = run ? run->spiceDialect : kDialectNone;
    props.info = infoListing.settings;
    return props;
}

void CTxtDoc::StoreProperties(const CTextCircuitProperties& props)
{
    pageSettings = props.page;
    hasPageSettings = props.saveOptions;
    infoListing.settings = props.info;
    CThread* run = GetThread();
    if (run && run->spiceDialect != props.spiceDialect) {
        run->spiceDialect = props.spiceDialect;
        // The keyword colours and the definitions follow the dialect (none for a plain text).
        ApplyTextChanges(0);
    }
}

void CTxtDoc::ApplyProperties(const CTextCircuitProperties& props)
{
    const CTextCircuitProperties now = Properties();
    if (now.page == props.page && now.saveOptions == props.saveOptions && now.spiceDialect == props.spiceDialect &&
        SameInfo(now.info, props.info))
        return;
    if (CanRecordUndo()) {
        NewUndoRecord(kUndoPageFont, "Properties");
        if (auto* record = dynamic_cast<CPageSettingsUndoRecord*>(UndoRecord()))
            record->before = now;
    }
    StoreProperties(props);
    NotifyChanged();
    Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
}

bool CTxtDoc::StepPageFontSize(bool larger)
{
    const int size = pageSettings.size;
    const int magnitude = size < 0 ? -size : size;
    if (larger ? magnitude >= 72 : magnitude <= 2)
        return false;
    const int stepped = larger ? magnitude + 1 : magnitude - 1;
    ChangePageFont(pageSettings.face, size < 0 ? -stepped : stepped, pageSettings.style, true);
    return true;
}

std::unique_ptr<CUndoRecord> CTxtDoc::MakeUndoRecord(int kind, const char* name)
{
    if (kind == kUndoPageFont)
        return std::unique_ptr<CUndoRecord>(new (std::nothrow) CPageSettingsUndoRecord(kind, name ? name : ""));
    if (kind == kUndoTyping)
        return std::unique_ptr<CUndoRecord>(new (std::nothrow) CTxtChangeRecord(name));
    if (kind != kUndoSnapshot && kind != kUndoTextPage)
        return CDoc::MakeUndoRecord(kind, name);
    if (kind == kUndoSnapshot)
        return std::unique_ptr<CUndoRecord>(new (std::nothrow) CTextPagesUndoRecord(kind, name ? name : ""));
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
    if (auto* pages = dynamic_cast<CTextPagesUndoRecord*>(&record)) {
        CThread* run = GetThread();
        const int main = run ? run->Circuit().FindMainSection() : -1;
        const CCirSection* section = run ? run->Circuit().GetSection(main) : nullptr;
        const int textPage = section ? run->Circuit().FindTextAreaPage(main) : -1;
        try {
            for (int page = 0; section && page < section->PageCount(); ++page)
                if (const std::string* text = PageText(page); text && page != textPage)
                    pages->otherPages.emplace_back(page, *text);
        } catch (const std::bad_alloc&) {
            PopUndoStep();
            return kStatusOutOfMemory;
        }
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
    if (auto* pages = dynamic_cast<CTextPagesUndoRecord*>(&record)) {
        for (auto& [page, text] : pages->otherPages) {
            std::string live = PageText(page) ? *PageText(page) : std::string();
            SetPageText(page, text);
            text.swap(live);
        }
    }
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
    if (record.kind == kUndoPageFont) {
        // The step exchanges the page settings with the ones it holds.
        if (auto* settings = dynamic_cast<CPageSettingsUndoRecord*>(&record)) {
            const CTextCircuitProperties live = Properties();
            StoreProperties(settings->before);
            settings->before = live;
            NotifyChanged();
            Notify(CDocChange::UndoStep(CRedrawFlags::kAfterUndo));
        }
        return;
    }
    if (record.kind != kUndoTextPage)
        return;
    SwapTextPage(record);
    NotifyChanged();
    Notify(CDocChange::UndoStep(CRedrawFlags::kAfterUndo));
}
