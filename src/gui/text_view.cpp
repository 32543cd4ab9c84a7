#include "gui/text_view.h"

#include "gui/text_edit_history.h"
#include "gui/file_dialogs.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <QFileInfo>

CTxtView::CTxtView(QWidget* parent) : CTxtEditWnd(parent)
{
    // A run of Backspace is one step, as a run of typing is.
    SetEraseRuns(true);
}

CTxtFrame::CTxtFrame(std::unique_ptr<CTxtDoc> document) : document_(std::move(document)), view_(new CTxtView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    // The control shows the document's text page in its colours and font, byte for byte.
    view_->Attach(document_.get());
    history_ = new CTextEditHistory(*view_, *document_);
    setWindowTitle(DocumentName() + "[*]");
    connect(view_, &CTxtEditWnd::TextChanged, this, [this] { setWindowModified(IsChanged()); });
}

CTxtFrame::~CTxtFrame()
{
    // A window destroyed without a close (with the program's frame) still ends what depends on its
    // document first.
    if (document_)
        Q_EMIT Closing();
    history_->Detach();
    view_->Attach(nullptr);
}

CCTDoc& CTxtFrame::CircuitDocument()
{
    return *document_;
}

QString CTxtFrame::DocumentName() const
{
    if (document_->path.empty())
        return "unnamed";
    return QFileInfo(QString::fromStdString(document_->path)).fileName();
}

void CTxtFrame::UpdateDocument()
{
    if (!document_ || (!view_->IsChanged() && !document_->changed))
        return;
    // The control keeps the document's copy up to date edit by edit; a copy that differs anyway
    // takes the control's text.
    if (view_->Text().Length() != static_cast<int>(document_->GetText().size()) ||
        view_->GetTextCopy() != document_->GetText()) {
        document_->SetText(view_->GetTextCopy());
        document_->MarkChanged();
    }
}

bool CTxtFrame::IsChanged() const
{
    return view_->IsChanged() || (document_ && document_->changed);
}

int CTxtFrame::Save()
{
    if (untitled_ || document_->path.empty())
        return SaveAs();
    return SaveTo(document_->path);
}

int CTxtFrame::SaveAs()
{
    const std::string path = PromptSaveTextAs(*this);
    if (path.empty())
        return kStatusAlreadyReported;
    return SaveTo(path);
}

int CTxtFrame::SaveTo(const std::string& path)
{
    UpdateDocument();
    const std::string previous = document_->path;
    const int status = document_->SaveFile(path);
    if (status != kStatusOk) {
        // The document keeps its name and stays changed: nothing of it was saved.
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        if (document_->path != previous)
            document_->SetTitle(previous);
        return status;
    }
    untitled_ = false;
    document_->changed = false;
    view_->MarkUnchanged();
    setWindowModified(false);
    if (path != previous) {
        RecentFiles().Add(document_->path.c_str(), 0, nullptr);
        setWindowTitle(DocumentName() + "[*]");
    }
    return kStatusOk;
}

int CTxtFrame::Reload()
{
    const int status = document_->LoadFile(document_->path);
    if (status != kStatusOk)
        return status;
    // The caret stands at the previous anchor, within the new text.
    const int anchor = view_->AnchorIndex();
    view_->SetPageSettings(document_->pageSettings);
    view_->SetText(document_->GetText());
    view_->SetSel(anchor, anchor);
    document_->changed = false;
    view_->MarkUnchanged();
    setWindowModified(false);
    return kStatusOk;
}

void CTxtFrame::MarkSaved()
{
    document_->changed = false;
    view_->MarkUnchanged();
    setWindowModified(false);
}

void CTxtFrame::ReleaseDocument()
{
    history_->Detach();
    view_->Attach(nullptr);
    document_.reset();
}
