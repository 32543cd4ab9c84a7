#include "gui/schematic_window.h"

#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "gui/file_dialogs.h"
#include "gui/page_view.h"
#include "support/recent_list.h"
#include "gui/text_view.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>

namespace schematic_window {

// The property of a page tab's content that names its page in its section.
constexpr const char* kPageProperty = "circuitPage";

// A text page of the window: its text as the document has it, shown again after every change of
// the document (an edit, an undo step).
class CPageTextTab : public QPlainTextEdit, public CDocObserver {
public:
    CPageTextTab(CCTDoc& document, int section, int page) : document_(&document), section_(section), page_(page)
    {
        QFont font("Courier New", 10);
        font.setStyleHint(QFont::Monospace);
        setFont(font);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setReadOnly(true);
        // Read-only, the text can still be chosen with the mouse and the keys.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        ShowText();
        document.Subscribe(*this);
    }
    ~CPageTextTab() override { Detach(); }
    void Detach()
    {
        if (document_)
            document_->Unsubscribe(*this);
        document_ = nullptr;
    }
    void OnDocChange(CDoc&, const CDocChange&) override { ShowText(); }

private:
    void ShowText()
    {
        const CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
        const CCirPage* page = section ? section->Page(page_) : nullptr;
        const QString text = page ? QString::fromStdString(page->Text()).replace("\r\n", "\n") : QString();
        if (text != toPlainText())
            setPlainText(text);
    }

    CCTDoc* document_;
    int section_;
    int page_;
};

// The byte offset in a page's text of a position of the text as its tab shows it (where a CR LF is
// one character).
size_t ByteOffsetOf(const std::string& body, int shownPosition)
{
    const QString full = QString::fromStdString(body);
    int shown = 0;
    qsizetype at = 0;
    for (; at < full.size() && shown < shownPosition; ++at)
        if (!(full[at] == '\r' && at + 1 < full.size() && full[at + 1] == '\n'))
            ++shown;
    return full.left(at).toStdString().size();
}

// The position in the tab of a byte offset of the page's text.
int ShownPositionOf(const std::string& body, size_t offset)
{
    return static_cast<int>(QString::fromStdString(body.substr(0, offset)).replace("\r\n", "\n").size());
}

} // namespace schematic_window

using schematic_window::ByteOffsetOf;
using schematic_window::CPageTextTab;
using schematic_window::ShownPositionOf;
using schematic_window::kPageProperty;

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
    for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>())
        if (auto* text = dynamic_cast<CPageTextTab*>(edit))
            text->Detach();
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
                content = new CPageTextTab(*document_, s, p);
            } else {
                content = new CCirView(*document_, s, p);
            }
            content->setObjectName("page" + QString::number(pages_->count()));
            content->setProperty(kSectionProperty, s);
            content->setProperty(kPageProperty, p);
            pages_->addTab(content, named ? QString::fromStdString(section.name) + ": " + pageName : pageName);
        }
    }
}

QWidget* CCirFrame::PageTab(int section, int page) const
{
    for (int i = 0; i < pages_->count(); ++i) {
        QWidget* tab = pages_->widget(i);
        if (tab->property(kSectionProperty).toInt() == section && tab->property(kPageProperty).toInt() == page)
            return tab;
    }
    return nullptr;
}

bool CCirFrame::CanMoveText() const
{
    QWidget* shown = pages_->currentWidget();
    if (auto* view = qobject_cast<CCirView*>(shown))
        return !view->SelectedItems().texts.empty();
    auto* text = dynamic_cast<CPageTextTab*>(shown);
    return text && text->textCursor().hasSelection();
}

void CCirFrame::MoveText()
{
    if (!document_ || !CanMoveText())
        return;
    QWidget* shown = pages_->currentWidget();
    const int section = shown->property(kSectionProperty).toInt();
    if (auto* view = qobject_cast<CCirView*>(shown)) {
        int textPage = -1;
        std::pair<size_t, size_t> moved;
        if (MoveTextsToTextPage(*document_, section, view->SelectedItems().texts, &textPage, &moved) != 0)
            return;
        auto* text = dynamic_cast<CPageTextTab*>(PageTab(section, textPage));
        if (!text)
            return;
        // The moved texts stand chosen at the end of the page's text (positions in characters).
        const std::string& body = document_->circuit.GetSection(section)->Page(textPage)->Text();
        const int begin = ShownPositionOf(body, moved.first);
        const int end = ShownPositionOf(body, moved.second);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(begin);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        pages_->setCurrentWidget(text);
        text->setFocus();
        return;
    }
    auto* text = dynamic_cast<CPageTextTab*>(shown);
    const int page = shown->property(kPageProperty).toInt();
    const QTextCursor cursor = text->textCursor();
    const std::string body = document_->circuit.GetSection(section)->Page(page)->Text();
    const size_t begin = ByteOffsetOf(body, cursor.selectionStart());
    const size_t end = ByteOffsetOf(body, cursor.selectionEnd());
    const int drawing = document_->circuit.GetDrawPageIndex(section);
    auto* view = qobject_cast<CCirView*>(PageTab(section, drawing));
    const QPoint at = view ? view->LastClickPoint() : QPoint(kDocGridUnit * 4, kDocGridUnit * 4);
    CCirText* made = nullptr;
    if (MoveTextToDrawingPage(*document_, section, page, begin, end, at.x(), at.y(), &made) != 0 || !view)
        return;
    CPageItems selected;
    selected.texts.push_back(made);
    view->SetSelection(selected);
    pages_->setCurrentWidget(view);
    view->setFocus();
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
    for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>())
        if (auto* text = dynamic_cast<CPageTextTab*>(edit))
            text->Detach();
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
