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

CTxtView::CTxtView(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont font("Courier New", 10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

CTxtFrame::CTxtFrame(std::unique_ptr<CTxtDoc> document) : document_(std::move(document)), view_(new CTxtView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    view_->setPlainText(QString::fromStdString(document_->GetText()));
    view_->document()->setModified(false);
    history_ = new CTextEditHistory(*view_, *document_);
    setWindowTitle(DocumentName() + "[*]");
    connect(view_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
}

CTxtFrame::~CTxtFrame()
{
    // A window destroyed without a close (with the program's frame) still ends what depends on its
    // document first.
    if (document_)
        Q_EMIT Closing();
    history_->Detach();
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
    if (!view_->document()->isModified() && !document_->changed)
        return;
    const std::string text = view_->toPlainText().toStdString();
    if (text != document_->GetText()) {
        document_->SetText(text);
        document_->MarkChanged();
    }
}

bool CTxtFrame::IsChanged() const
{
    return view_->document()->isModified() || document_->changed;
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
    view_->document()->setModified(false);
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
    history_->ShowText(document_->GetText(), CTextPageView{});
    document_->changed = false;
    view_->document()->setModified(false);
    return kStatusOk;
}

void CTxtFrame::ReleaseDocument()
{
    history_->Detach();
    document_.reset();
}
