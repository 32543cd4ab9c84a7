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
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CTxtView::CTxtView(QWidget* parent) : CTxtEditWnd(parent)
{
    // A run of Backspace is one step, as a run of typing is.
    SetEraseRuns(true);
}

CTxtFrame::CTxtFrame(std::unique_ptr<CTxtDoc> document) : document_(std::move(document))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* area = new QWidget(this);
    pages_ = new QStackedWidget(area);
    view_ = new CTxtView(pages_);
    info_ = new CTxtEditWnd(pages_);
    info_->setObjectName("infoPage");
    pages_->addWidget(view_);
    pages_->addWidget(info_);
    tabs_ = new QTabBar(area);
    tabs_->setObjectName("pageTabs");
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->addTab("Text");
    tabs_->addTab("Info");
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
    layout->addWidget(tabs_);
    setWidget(area);
    setFocusProxy(view_);
    // What the status bar says while the mouse is over a page.
    view_->viewport()->setStatusTip("Text area");
    info_->viewport()->setStatusTip("The Info page shows the name and location of the models used in the analysis.");
    // The control shows the document's text page in its colours and font, byte for byte; the
    // other one its info page.
    view_->Attach(document_.get());
    info_->AttachPage(document_.get(), 1);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int page) { ShowPage(page); });
    // A run fills the info page while another window is in front: coming back shows its text.
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        if (document_ && ShownPage() == 1)
            info_->RefreshFromDocument();
    });
    histories_[0] = new CTextEditHistory(*view_, *document_);
    histories_[1] = new CTextEditHistory(*info_, *document_);
    setWindowTitle(DocumentName() + "[*]");
    ShowWritableState();
    for (CTxtEditWnd* editor : {static_cast<CTxtEditWnd*>(view_), info_})
        for (auto signal : {&CTxtEditWnd::TextChanged, &CTxtEditWnd::PageChanged})
            connect(editor, signal, this, [this] { setWindowModified(IsChanged()); });
}

CTxtFrame::~CTxtFrame()
{
    // A window destroyed without a close (with the program's frame) still ends what depends on its
    // document first.
    if (document_)
        Q_EMIT Closing();
    for (CTextEditHistory* history : histories_)
        history->Detach();
    view_->Attach(nullptr);
    info_->Attach(nullptr);
}

CTxtEditWnd& CTxtFrame::PageView(int page)
{
    return page == 1 ? *info_ : static_cast<CTxtEditWnd&>(*view_);
}

int CTxtFrame::ShownPage() const
{
    return pages_->currentIndex();
}

void CTxtFrame::ShowPage(int page)
{
    if (page != 0 && page != 1)
        return;
    if (page == 1)
        info_->RefreshFromDocument();
    pages_->setCurrentIndex(page);
    if (tabs_->currentIndex() != page)
        tabs_->setCurrentIndex(page);
    // The window's focus goes to the editor of the page shown.
    setFocusProxy(&PageView(page));
    PageView(page).setFocus();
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
    ShowWritableState();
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
    // The definitions follow the text read anew.
    view_->ApplyTextChanges();
    info_->SetPageSettings(document_->pageSettings);
    info_->RefreshFromDocument();
    document_->changed = false;
    view_->MarkUnchanged();
    setWindowModified(false);
    ShowWritableState();
    return kStatusOk;
}

void CTxtFrame::ShowWritableState()
{
    view_->SetReadOnly(!document_->writable);
}

void CTxtFrame::MarkSaved()
{
    document_->changed = false;
    view_->MarkUnchanged();
    setWindowModified(false);
}

void CTxtFrame::ReleaseDocument()
{
    for (CTextEditHistory* history : histories_)
        history->Detach();
    view_->Attach(nullptr);
    info_->Attach(nullptr);
    document_.reset();
}
