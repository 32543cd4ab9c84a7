#include "gui/schematic_window.h"

#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "gui/file_dialogs.h"
#include "gui/page_view.h"
#include "support/recent_list.h"
#include "gui/text_view.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>

CCirFrame::CCirFrame(std::unique_ptr<CCTDoc> document, bool untitled)
    : document_(std::move(document)), pages_(new QTabWidget(this)), untitled_(untitled)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("schematicFrame");
    pages_->setTabPosition(QTabWidget::South);
    pages_->setDocumentMode(true);
    setWidget(pages_);
    ShowPages();
    setWindowTitle(DocumentName() + "[*]");
    resize(640, 480);
}

CCirFrame::~CCirFrame()
{
    // A window destroyed without a close (with the program's frame) still ends what depends on its
    // document first.
    if (document_)
        Q_EMIT Closing();
    // The pages let the document go before it goes: the window's base still sends them events.
    for (CCirView* view : findChildren<CCirView*>())
        view->Detach();
}

void CCirFrame::ShowPages()
{
    const CCircuit& circuit = document_->circuit;
    const bool named = circuit.SectionCount() > 1;
    for (int s = 0; s < circuit.SectionCount(); ++s) {
        const CCirSection& section = circuit.sections[static_cast<size_t>(s)];
        for (int p = 0; p < section.PageCount(); ++p) {
            const CCirPage& page = *section.Page(p);
            if (!page.exists)
                continue;
            const QString pageName = QString::fromStdString(page.name);
            QWidget* content = nullptr;
            if (page.IsTextPage()) {
                auto* text = new QPlainTextEdit;
                QFont font("Courier New", 10);
                font.setStyleHint(QFont::Monospace);
                text->setFont(font);
                text->setLineWrapMode(QPlainTextEdit::NoWrap);
                text->setReadOnly(true);
                text->setPlainText(QString::fromStdString(page.Text()));
                content = text;
            } else {
                content = new CCirView(*document_, s, p);
            }
            content->setObjectName("page" + QString::number(pages_->count()));
            content->setProperty(kSectionProperty, s);
            pages_->addTab(content, named ? QString::fromStdString(section.name) + ": " + pageName : pageName);
        }
    }
}

QString CCirFrame::DocumentName() const
{
    if (document_->path.empty())
        return "unnamed";
    return QFileInfo(QString::fromStdString(document_->path)).fileName();
}

bool CCirFrame::IsChanged() const
{
    return document_->changed || Workspace().AnalysisSettingsChanged(*document_);
}

int CCirFrame::Save()
{
    if (untitled_ || document_->path.empty())
        return SaveAs();
    const int status = Workspace().SaveSchematic(*document_);
    if (status != kStatusOk) {
        // The failure was reported with the file's name; the analysis settings stay stored in the
        // document, which stays changed.
        document_->changed = true;
        return status;
    }
    document_->changed = false;
    setWindowModified(false);
    return kStatusOk;
}

int CCirFrame::SaveAs()
{
    const std::string path = PromptSaveSchematicAs(*this);
    if (path.empty())
        return kStatusAlreadyReported;
    return SaveTo(path);
}

int CCirFrame::SaveTo(const std::string& path)
{
    if (path == document_->path && !untitled_)
        return Save();
    const int status = Workspace().SaveSchematicAs(*document_, path);
    if (status != kStatusOk) {
        // Reported with the path; the document keeps its name, its file and its changes.
        document_->changed = true;
        return status;
    }
    untitled_ = false;
    document_->changed = false;
    setWindowModified(false);
    RecentFiles().Add(document_->path.c_str(), 0, nullptr);
    setWindowTitle(DocumentName() + "[*]");
    return kStatusOk;
}

void CCirFrame::ReleaseDocument()
{
    for (CCirView* view : findChildren<CCirView*>())
        view->Detach();
    document_.reset();
}

CCirFrame* NewSchematicWindow(const std::string& path)
{
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> circuit(Workspace().NewSchematic(path, &status));
    if (!circuit)
        return nullptr;
    return new CCirFrame(std::move(circuit), true);
}

CCircuitFrame* OpenCircuitWindow(const std::string& path)
{
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
    if (!circuit)
        return nullptr;
    if (circuit->documentKind != kDocText)
        return new CCirFrame(std::move(circuit));
    std::unique_ptr<CTxtDoc> text(static_cast<CTxtDoc*>(circuit.release()));
    return new CTxtFrame(std::move(text));
}
