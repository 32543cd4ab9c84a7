#include "gui/schematic_window.h"

#include "app/info_mode.h"
#include "app/item_modes.h"
#include "app/view_modes.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "circuit/pane_settings.h"
#include "gui/build_command_dialog.h"
#include "gui/command_table.h"
#include "gui/draw_fonts.h"
#include "gui/file_dialogs.h"
#include "gui/font_page.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "support/recent_list.h"
#include "gui/text_view.h"
#include "platform/presenter.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace schematic_window {

// The property of a page tab's content that names its page in its section.
constexpr const char* kPageProperty = "circuitPage";

// The font of a text page whose keys name none: Courier New at 10 points.
FontSpec PlainTextPageFont()
{
    FontSpec font;
    font.SetDefault();
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Courier New"));
    font.height = static_cast<int16_t>(PointsToLogicalHeight(10));
    font.styleBits = 0;
    font.color = 0;
    return font;
}

// A text page of the window: its text as the document has it, shown again after every change of
// the document (an edit, an undo step), in the page's font.
class CPageTextTab : public QPlainTextEdit, public CDocObserver {
public:
    CPageTextTab(CCTDoc& document, int section, int page) : document_(&document), section_(section), page_(page)
    {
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
    // The font the page's text shows in: its "Font" key, else Courier New at 10 points.
    FontSpec PageFont() const
    {
        const CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
        const CCirPage* page = section ? section->Page(page_) : nullptr;
        return page ? TextPageFontOf(*page, PlainTextPageFont()) : PlainTextPageFont();
    }

private:
    void ShowText()
    {
        const CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
        const CCirPage* page = section ? section->Page(page_) : nullptr;
        QFont shown = CFont2(PageFont()).font;
        shown.setStyleHint(QFont::Monospace);
        if (shown != font())
            setFont(shown);
        const QString text = page ? QString::fromStdString(page->Text()).replace("\r\n", "\n") : QString();
        if (text != toPlainText())
            setPlainText(text);
    }

    CCTDoc* document_;
    int section_;
    int page_;
};

// A page of a subcircuit's level: the text that defines the subcircuit, or the circuit's Info page,
// as it was when the level opened, read-only; the text tab shows the line of the .SUBCKT statement
// at its top with the caret at its start.
class CLevelTextTab : public QPlainTextEdit {
public:
    CLevelTextTab(const std::string& text, int line)
    {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QFont shown = CFont2(PlainTextPageFont()).font;
        shown.setStyleHint(QFont::Monospace);
        setFont(shown);
        setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
        line_ = std::max(line, 1);
        QTextCursor at(document()->findBlockByNumber(line_ - 1));
        setTextCursor(at);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QPlainTextEdit::showEvent(event);
        if (placed_)
            return;
        placed_ = true;
        // The line at the top (as far as the text reaches), and again once the tab is laid out at
        // its size.
        verticalScrollBar()->setValue(line_ - 1);
        QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(line_ - 1); });
    }

private:
    int line_ = 1;
    bool placed_ = false;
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

// The bar between two panes, in pixels.
constexpr int kSplitterBar = 6;

} // namespace schematic_window

namespace schematic_window {

// The tab of the page in the pane's tabs; null when there is none.
QWidget* TabOf(const QTabWidget& tabs, int section, int page)
{
    for (int i = 0; i < tabs.count(); ++i) {
        QWidget* tab = tabs.widget(i);
        if (tab->property(kSectionProperty).toInt() == section && tab->property(kPageProperty).toInt() == page)
            return tab;
    }
    return nullptr;
}

// Lets the document go from every view and text tab under the widget.
void DetachPages(QWidget& widget)
{
    for (CCirView* view : widget.findChildren<CCirView*>())
        view->Detach();
    for (QPlainTextEdit* edit : widget.findChildren<QPlainTextEdit*>())
        if (auto* text = dynamic_cast<CPageTextTab*>(edit))
            text->Detach();
}

} // namespace schematic_window

using schematic_window::DetachPages;
using schematic_window::TabOf;

// The client of a schematic window: it holds the panes, places them when it changes its size and
// lets the bars between them be dragged.
class CCirPaneArea : public QWidget {
public:
    explicit CCirPaneArea(CCirFrame& frame) : frame_(frame)
    {
        setObjectName("schematicPanes");
        setMouseTracking(true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        frame_.LayoutPanes();
    }
    // Each bar: five lines across the client from the split on, lit on the first and shaded on the
    // last.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette::ColorRole roles[] = {QPalette::Light, QPalette::Button, QPalette::Button, QPalette::Midlight,
                                             QPalette::Shadow};
        const int x = frame_.SplitX() ? frame_.BarX() : 0;
        const int y = frame_.SplitY() ? frame_.BarY() : 0;
        for (int i = 0; i < 5; ++i) {
            painter.setPen(palette().color(roles[i]));
            if (x)
                painter.drawLine(x + i, 0, x + i, height() - 1);
            if (y)
                painter.drawLine(0, y + i, width() - 1, y + i);
        }
    }
    // The bar under the point: 1 the vertical one, 2 the horizontal one, 3 where they cross; 0 none.
    int BarAt(QPoint point) const
    {
        const int x = frame_.SplitX() ? frame_.BarX() : 0;
        const int y = frame_.SplitY() ? frame_.BarY() : 0;
        const bool across = x && point.x() >= x - 1 && point.x() < x + schematic_window::kSplitterBar;
        const bool down = y && point.y() >= y - 1 && point.y() < y + schematic_window::kSplitterBar;
        return (across ? 1 : 0) | (down ? 2 : 0);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        dragged_ = event->button() == Qt::LeftButton ? BarAt(event->position().toPoint()) : 0;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        const int bar = dragged_ ? dragged_ : BarAt(at);
        setCursor(bar == 3 ? Qt::SizeAllCursor : bar == 1 ? Qt::SizeHorCursor : bar == 2 ? Qt::SizeVerCursor
                                                                                        : Qt::ArrowCursor);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!dragged_ || event->button() != Qt::LeftButton)
            return;
        const QPoint at = event->position().toPoint();
        const int bar = dragged_;
        dragged_ = 0;
        if (bar & 1)
            frame_.SetSplitX(at.x());
        if (bar & 2)
            frame_.SetSplitY(at.y());
    }

private:
    CCirFrame& frame_;
    int dragged_ = 0;
};

using schematic_window::ByteOffsetOf;
using schematic_window::CLevelTextTab;
using schematic_window::CPageTextTab;
using schematic_window::PlainTextPageFont;
using schematic_window::ShownPositionOf;
using schematic_window::kPageProperty;

CCirFrame::CCirFrame(std::unique_ptr<CCTDoc> document, bool untitled)
    : document_(std::move(document)), untitled_(untitled)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("schematicFrame");
    circuitPages_.fill({-1, -1});
    // The splits and the panes' pages the file keeps.
    const CPaneSettings kept = ReadPaneSettings(*document_);
    splitX_ = kept.splitX;
    splitY_ = kept.splitY;
    std::copy(kept.pages.begin(), kept.pages.end(), keptPages_.begin());
    area_ = new CCirPaneArea(*this);
    setWidget(area_);
    MakePane(kMainCirPane);
    setWindowTitle(DocumentName() + "[*]");
    resize(640, 480);
    // The pane that takes the focus becomes the active one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (int pane = 0; pane < kCirPanes && now; ++pane)
            if (panes_[static_cast<size_t>(pane)] && panes_[static_cast<size_t>(pane)]->isAncestorOf(now))
                activePane_ = pane;
    });
}

CCirFrame::~CCirFrame()
{
    // A window destroyed without a close (with the program's frame) still ends what depends on its
    // document first.
    if (document_)
        Q_EMIT Closing();
    // The pages let the document go before it goes: the window's base still sends them events.
    DetachPages(*this);
}

QTabWidget* CCirFrame::MakePane(int pane)
{
    auto* tabs = new QTabWidget(area_);
    tabs->setObjectName("pane" + QString::number(pane));
    tabs->setTabPosition(QTabWidget::South);
    tabs->setDocumentMode(true);
    FillPane(*tabs);
    panes_[static_cast<size_t>(pane)] = tabs;
    const auto [section, page] = keptPages_[static_cast<size_t>(pane)];
    if (section >= 0)
        ShowInPane(pane, section, page);
    // The page a pane shows is its section's page of that kind to come back to.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
        QWidget* shown = tabs->widget(index);
        if (shown && document_ && shownLevel_.level == kCircuitLevel)
            document_->circuit.RememberPage(shown->property(kSectionProperty).toInt(),
                                            shown->property(kPageProperty).toInt());
    });
    connect(tabs, &QTabWidget::tabBarClicked, this, [this, pane] { activePane_ = pane; });
    tabs->show();
    return tabs;
}

void CCirFrame::FillPane(QTabWidget& pages)
{
    if (shownLevel_.subcircuit) {
        // A subcircuit's level: its text at its .SUBCKT line, and the circuit's Info page.
        const std::pair<const char*, QWidget*> tabs[] = {
            {"Text", new CLevelTextTab(shownLevel_.text, shownLevel_.line)},
            {"Info", new CLevelTextTab(shownLevel_.info, 1)}};
        for (int page = 0; page < 2; ++page) {
            QWidget* content = tabs[page].second;
            content->setObjectName("page" + QString::number(page));
            content->setProperty(kSectionProperty, 0);
            content->setProperty(kPageProperty, page);
            pages.addTab(content, tabs[page].first);
        }
        return;
    }
    CCTDoc& shown = ShownDocument();
    const bool atLevel = shownLevel_.level > kCircuitLevel;
    const CCircuit& circuit = shown.circuit;
    const bool named = !atLevel && circuit.SectionCount() > 1;
    for (int s = 0; s < circuit.SectionCount(); ++s) {
        // A macro's level shows the section its instance uses.
        if (atLevel && s != shownLevel_.section)
            continue;
        const CCirSection& section = circuit.sections[static_cast<size_t>(s)];
        for (int p = 0; p < section.PageCount(); ++p) {
            const CCirPage& page = *section.Page(p);
            if (!page.exists)
                continue;
            const QString pageName = QString::fromStdString(page.name);
            QWidget* content = nullptr;
            if (page.IsTextPage()) {
                content = new CPageTextTab(shown, s, p);
            } else {
                auto* view = new CCirView(shown, s, p);
                if (atLevel)
                    view->SetLevel(*document_, shownLevel_.level);
                content = view;
            }
            content->setObjectName("page" + QString::number(pages.count()));
            content->setProperty(kSectionProperty, s);
            content->setProperty(kPageProperty, p);
            pages.addTab(content, named ? QString::fromStdString(section.name) + ": " + pageName : pageName);
        }
    }
}


QWidget* CCirFrame::PageTab(int section, int page) const
{
    return TabOf(Pages(), section, page);
}

QTabWidget* CCirFrame::PaneTabs(int pane) const
{
    return pane >= 0 && pane < kCirPanes ? panes_[static_cast<size_t>(pane)] : nullptr;
}

std::pair<int, int> CCirFrame::PanePage(int pane) const
{
    if (QTabWidget* tabs = PaneTabs(pane)) {
        QWidget* shown = tabs->currentWidget();
        if (!shown)
            return {-1, -1};
        return {shown->property(kSectionProperty).toInt(), shown->property(kPageProperty).toInt()};
    }
    return keptPages_[static_cast<size_t>(pane)];
}

void CCirFrame::ShowInPane(int pane, int section, int page)
{
    keptPages_[static_cast<size_t>(pane)] = {section, page};
    if (QTabWidget* tabs = PaneTabs(pane))
        if (QWidget* tab = TabOf(*tabs, section, page))
            tabs->setCurrentWidget(tab);
}

int CCirFrame::ScrollBarSize() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QRect CCirFrame::PaneRect(int pane) const
{
    const int width = area_->width();
    const int height = area_->height();
    const bool right = pane == 0 || pane == 3;
    const bool bottom = pane == 2 || pane == 3;
    const int x = SplitX();
    const int y = SplitY();
    // The right panes stand beside a vertical split within the client, the left ones only with a
    // split; likewise the rows.
    if ((right && x && x >= width) || (!right && x == 0) || (bottom && y && y >= height) || (!bottom && y == 0))
        return {};
    const int left = right ? (x ? x + schematic_window::kSplitterBar - 1 : 0) : 0;
    const int last = right ? width - 1 : BarX() - 2;
    const int top = bottom ? (y ? y + schematic_window::kSplitterBar - 1 : 0) : 0;
    const int lowest = bottom ? height - 1 : BarY() - 2;
    const QRect rect(QPoint(left, top), QPoint(last, lowest));
    return rect.isValid() ? rect : QRect();
}

int CCirFrame::FirstVisiblePane() const
{
    if (!PaneRect(activePane_).isEmpty())
        return activePane_;
    for (int pane = 0; pane < kCirPanes; ++pane)
        if (!PaneRect(pane).isEmpty())
            return pane;
    return activePane_;
}

void CCirFrame::LayoutPanes()
{
    for (int pane = 0; pane < kCirPanes; ++pane) {
        const QRect rect = PaneRect(pane);
        QTabWidget*& tabs = panes_[static_cast<size_t>(pane)];
        if (rect.isEmpty() && tabs && pane != kMainCirPane) {
            // A pane that goes keeps its page for when it comes back.
            keptPages_[static_cast<size_t>(pane)] = PanePage(pane);
            DetachPages(*tabs);
            delete tabs;
            tabs = nullptr;
        } else if (!rect.isEmpty() && !tabs) {
            MakePane(pane);
        }
        if (tabs)
            tabs->setGeometry(rect.isEmpty() ? QRect() : rect);
    }
    activePane_ = FirstVisiblePane();
    if (!panes_[static_cast<size_t>(activePane_)])
        activePane_ = kMainCirPane;
    area_->update();
}

namespace schematic_window {

// A split as it is read: none, the stored one, or beyond the far edge (size + 1) when the stored one
// leaves no room for the bar and a scroll bar before it.
int ReadSplit(int stored, int size, int scrollBar)
{
    if (stored == 0)
        return 0;
    return size - scrollBar - 5 < stored ? size + 1 : stored;
}

// A split as it is stored: near the near edge none, near the far edge beyond it.
int StoreSplit(int split, int size, int scrollBar)
{
    if (split < 2 * scrollBar)
        return 0;
    return split > size - 2 * scrollBar ? 2 * size : split;
}

} // namespace schematic_window

int CCirFrame::SplitX() const
{
    return schematic_window::ReadSplit(splitX_, area_->width(), ScrollBarSize());
}

int CCirFrame::SplitY() const
{
    return schematic_window::ReadSplit(splitY_, area_->height(), ScrollBarSize());
}

int CCirFrame::BarX() const
{
    const int x = SplitX();
    return x >= area_->width() ? area_->width() - schematic_window::kSplitterBar : x;
}

int CCirFrame::BarY() const
{
    const int y = SplitY();
    return y >= area_->height() ? area_->height() - schematic_window::kSplitterBar : y;
}

void CCirFrame::SetSplitX(int x)
{
    splitX_ = schematic_window::StoreSplit(x, area_->width(), ScrollBarSize());
    LayoutPanes();
}

void CCirFrame::SetSplitY(int y)
{
    splitY_ = schematic_window::StoreSplit(y, area_->height(), ScrollBarSize());
    LayoutPanes();
}

void CCirFrame::StorePanes()
{
    CPaneSettings settings;
    // At a level the file keeps the circuit's splits.
    const bool atCircuit = shownLevel_.level == kCircuitLevel;
    settings.splitX = atCircuit ? splitX_ : circuitSplits_.first;
    settings.splitY = atCircuit ? splitY_ : circuitSplits_.second;
    // At a macro's level the file keeps the pages the panes showed of the circuit.
    for (int pane = 0; pane < kCirPanes; ++pane)
        settings.pages[static_cast<size_t>(pane)] =
            shownLevel_.level == kCircuitLevel ? PanePage(pane) : circuitPages_[static_cast<size_t>(pane)];
    StorePaneSettings(*document_, settings);
}

bool CCirFrame::CanDoPaneCommand(int id) const
{
    if (!document_)
        return false;
    if (id == kCmdGoUpALevel)
        return shownLevel_.level > kCircuitLevel && document_->currentAnalysisDoc;
    // The panes of a macro's level are only looked at.
    if (shownLevel_.level > kCircuitLevel)
        return false;
    switch (id) {
    case kCmdRemoveSplitters:
    case kCmdSpaceSplittersEvenly: return splitX_ != 0 || splitY_ != 0;
    case kCmdSplitVertical:
    case kCmdSplitHorizontal:
    case kCmdToggleDrawingText: return true;
    default: return false;
    }
}

void CCirFrame::DoPaneCommand(int id)
{
    if (!CanDoPaneCommand(id))
        return;
    switch (id) {
    case kCmdRemoveSplitters: RemoveSplitters(); break;
    case kCmdSpaceSplittersEvenly: SpaceSplittersEvenly(); break;
    case kCmdSplitVertical: SplitVertical(); break;
    case kCmdSplitHorizontal: SplitHorizontal(); break;
    case kCmdToggleDrawingText: ToggleDrawingText(); break;
    case kCmdGoUpALevel: SwitchToLevel(shownLevel_.parent); break;
    default: break;
    }
}

void CCirFrame::SplitVertical()
{
    const int section = PanePage(activePane_).first;
    const int drawing = document_->circuit.GetDrawPageIndex(section);
    const int text = document_->circuit.GetSectionTextPage(section);
    if (drawing < 0 || text < 0)
        return;
    const int x = (area_->width() - 4) / 2;
    splitX_ = x < 2 * ScrollBarSize() ? 0 : x;
    ShowInPane(1, section, drawing);
    ShowInPane(0, section, text);
    LayoutPanes();
}

void CCirFrame::SplitHorizontal()
{
    const int section = PanePage(activePane_).first;
    const int drawing = document_->circuit.GetDrawPageIndex(section);
    const int text = document_->circuit.GetSectionTextPage(section);
    if (drawing < 0 || text < 0)
        return;
    splitY_ = area_->height() / 2;
    ShowInPane(0, section, drawing);
    ShowInPane(kMainCirPane, section, text);
    LayoutPanes();
}

void CCirFrame::RemoveSplitters()
{
    splitX_ = splitY_ = 0;
    LayoutPanes();
    if (auto* view = qobject_cast<CCirView*>(panes_[kMainCirPane]->currentWidget())) {
        view->horizontalScrollBar()->setValue(0);
        view->verticalScrollBar()->setValue(0);
    }
}

void CCirFrame::SpaceSplittersEvenly()
{
    const int least = 2 * ScrollBarSize();
    if (splitX_) {
        const int x = (area_->width() - 4) / 2;
        splitX_ = x < least ? 0 : x;
    }
    if (splitY_) {
        const int y = (area_->height() - 4) / 2;
        splitY_ = y < least ? 0 : y;
    }
    LayoutPanes();
}

void CCirFrame::ToggleDrawingText()
{
    const auto [section, page] = PanePage(activePane_);
    const CCirSection* record = document_->circuit.GetSection(section);
    const CCirPage* shown = record ? record->Page(page) : nullptr;
    if (!shown)
        return;
    int target = -1;
    if (shown->IsTextPage()) {
        target = document_->circuit.GetDrawPageIndex(section);
    } else {
        // The drawing page is the one to come back to.
        document_->circuit.RememberPage(section, page);
        target = document_->circuit.GetSectionTextPage(section);
        // A pane that shows that text page already takes the drawing page instead.
        for (int pane = 0; pane < kCirPanes && target >= 0; ++pane)
            if (pane != activePane_ && PaneTabs(pane) && PanePage(pane) == std::make_pair(section, target))
                ShowInPane(pane, section, page);
    }
    if (target < 0)
        return;
    const int active = activePane_;
    ShowInPane(active, section, target);
    LayoutPanes();
    if (QWidget* tab = PaneTabs(active) ? PaneTabs(active)->currentWidget() : nullptr)
        tab->setFocus();
}

bool CCirFrame::CanMoveText() const
{
    // A macro's level is only looked at.
    if (shownLevel_.level > kCircuitLevel)
        return false;
    QWidget* shown = Pages().currentWidget();
    if (auto* view = qobject_cast<CCirView*>(shown))
        return !view->SelectedItems().texts.empty();
    auto* text = dynamic_cast<CPageTextTab*>(shown);
    return text && text->textCursor().hasSelection();
}

void CCirFrame::MoveText()
{
    if (!document_ || !CanMoveText())
        return;
    QWidget* shown = Pages().currentWidget();
    const int section = shown->property(kSectionProperty).toInt();
    if (auto* view = qobject_cast<CCirView*>(shown)) {
        int textPage = -1;
        std::pair<size_t, size_t> moved;
        if (MoveTextsToTextPage(*document_, section, view->SelectedItems().texts, &textPage, &moved) != 0)
            return;
        auto* text = dynamic_cast<CPageTextTab*>(PageTab(section, textPage));
        if (!text)
            return;
        QTabWidget& pages = Pages();
        // The moved texts stand chosen at the end of the page's text (positions in characters).
        const std::string& body = document_->circuit.GetSection(section)->Page(textPage)->Text();
        const int begin = ShownPositionOf(body, moved.first);
        const int end = ShownPositionOf(body, moved.second);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(begin);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        pages.setCurrentWidget(text);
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
    Pages().setCurrentWidget(view);
    view->setFocus();
}

void CCirFrame::SwitchToLevel(int level)
{
    if (!document_ || level < kCircuitLevel || level == shownLevel_.level)
        return;
    CShownLevel next;
    if (level > kCircuitLevel) {
        if (!GetShownLevel(*document_, level, &next))
            return;
        if (AskLevelPassword(*document_, level) != CLevelAccess::kGranted)
            return;
    }
    if (shownLevel_.level == kCircuitLevel) {
        for (int pane = 0; pane < kCirPanes; ++pane)
            circuitPages_[static_cast<size_t>(pane)] = PanePage(pane);
        circuitSplits_ = {splitX_, splitY_};
    }
    // Every pane takes the pages of the new level.
    for (QTabWidget*& tabs : panes_) {
        if (!tabs)
            continue;
        DetachPages(*tabs);
        delete tabs;
        tabs = nullptr;
    }
    shownLevel_ = next;
    if (level == kCircuitLevel) {
        keptPages_ = circuitPages_;
        splitX_ = circuitSplits_.first;
        splitY_ = circuitSplits_.second;
    } else if (next.subcircuit) {
        // One pane, without splits.
        keptPages_.fill({-1, -1});
        splitX_ = splitY_ = 0;
    } else {
        // A macro's level takes the splits and the panes' pages its own circuit's file keeps.
        const CPaneSettings kept = ReadPaneSettings(*next.content);
        splitX_ = kept.splitX;
        splitY_ = kept.splitY;
        std::copy(kept.pages.begin(), kept.pages.end(), keptPages_.begin());
    }
    MakePane(kMainCirPane);
    LayoutPanes();
    setWindowTitle(LevelTitle());
    if (QTabWidget* tabs = PaneTabs(activePane_); tabs && tabs->currentWidget())
        tabs->currentWidget()->setFocus();
}

QString CCirFrame::LevelTitle() const
{
    if (shownLevel_.level == kCircuitLevel)
        return DocumentName() + "[*]";
    const QString name = QString::fromStdString(shownLevel_.name);
    const QString file = QString::fromStdString(shownLevel_.sourceFile);
    if (!shownLevel_.sectionName.empty())
        return QString("%1 [%2] (%3:%4)").arg(DocumentName(), name, file, QString::fromStdString(shownLevel_.sectionName));
    return QString("%1 [%2] (%3)").arg(DocumentName(), name, file);
}

void CCirFrame::ModeClick(int mode, const CCirRecord* part, const CCirText* text, bool anything)
{
    if (!document_)
        return;
    // (The link's text is read with the defines expanded, which takes the part as the run does.)
    auto* record = const_cast<CCirRecord*>(part);
    if (mode == kModeHelp) {
        if (!HelpOnObject(record, text)) {
            const std::string prompt = FindMainCommand(kModeHelp)->prompt;
            GetPresenter().SetStatusText(prompt.substr(0, prompt.find('\n')).c_str());
        }
        return;
    }
    if (mode == kModeFileLink) {
        if (anything)
            FileLinkOnObject(ShownDocument(), record, text);
        return;
    }
    if (mode != kModeInfo)
        return;
    // A Macro part opens its level at any level, a Subckt part at the circuit's own.
    const int shown = shownLevel_.level;
    if (part && document_->currentAnalysisDoc &&
        (IsMacroPart(*part) || (IsSubcktPart(*part) && shown == kCircuitLevel))) {
        const int level = FindLevelIndex(*document_, *part, shown);
        if (level > kCircuitLevel) {
            SwitchToLevel(level);
            return;
        }
    }
    if (!anything)
        return;
    // At a level of the analysis nothing but its Macro parts opens (above).
    if (shown != kCircuitLevel) {
        GetPresenter().SetStatusText("At the level of a macro or subcircuit part Info Mode opens the levels of its "
                                     "Macro parts only.");
        return;
    }
    const CInfoResult result = InfoOnObject(*document_, record, text, shown);
    if (result.action == CInfoAction::kEditPart && part) {
        if (auto* view = qobject_cast<CCirView*>(Pages().currentWidget()))
            view->EditComponent(*record);
    } else if (result.action == CInfoAction::kShowSection) {
        const int page = document_->circuit.FindSchematicPage(result.section);
        ShowInPane(activePane_, result.section, std::max(page, 0));
        LayoutPanes();
    } else if (!result.shown && result.status == kStatusOk) {
        GetPresenter().SetStatusText("Info Mode: the item clicked has no model, file, definition or subcircuit to show.");
    }
}

bool CCirFrame::ShowTextLine(int section, int page, int line)
{
    if (!document_)
        return false;
    if (shownLevel_.level != kCircuitLevel)
        SwitchToLevel(kCircuitLevel);
    auto* text = dynamic_cast<CPageTextTab*>(PageTab(section, page));
    if (!text || line < 1 || line > text->document()->blockCount())
        return false;
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    Pages().setCurrentWidget(text);
    QTextCursor cursor(text->document()->findBlockByNumber(line - 1));
    text->setTextCursor(cursor);
    text->ensureCursorVisible();
    text->setFocus();
    return true;
}

bool CCirFrame::ShowItem(const CCirRecord* object, const CCirText* text)
{
    if (!document_ || (!object && !text))
        return false;
    // The item is looked for by its address alone: one that was deleted is not read.
    bool present = false;
    CCircuit& circuit = document_->circuit;
    for (CLinkNode* node = circuit.objectList.head; node && object && !present; node = node->next)
        present = ObjectOfNode(node) == object;
    for (CLinkNode* node = circuit.gridTextList.head; node && !object && !present; node = node->next)
        present = GridTextOfNode(node) == text;
    if (!present)
        return false;
    if (shownLevel_.level != kCircuitLevel)
        SwitchToLevel(kCircuitLevel);
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    const int section = object ? object->section : text->section;
    const int page = object ? object->page : text->page;
    const QPoint where = object ? ObjectPosition(*object) : QPoint(text->x, text->y);
    CCirView* any = nullptr;
    for (int i = 0; i < Pages().count() && !any; ++i)
        any = qobject_cast<CCirView*>(Pages().widget(i));
    CCirView* view = any ? any->ShowFlag(section, page, where) : nullptr;
    if (!view)
        return false;
    CPageItems items;
    if (object)
        items.objects.push_back(const_cast<CCirRecord*>(object));
    else
        items.texts.push_back(const_cast<CCirText*>(text));
    view->SetSelection(items);
    view->setFocus();
    return true;
}

bool CCirFrame::CanChangeTextPageFont() const
{
    return document_ && dynamic_cast<CPageTextTab*>(Pages().currentWidget()) != nullptr;
}

void CCirFrame::ChangeTextPageFont()
{
    auto* text = CanChangeTextPageFont() ? dynamic_cast<CPageTextTab*>(Pages().currentWidget()) : nullptr;
    if (!text)
        return;
    FontSpec font = text->PageFont();
    if (!DoFontDialog(this, font))
        return;
    SetTextPageFont(*document_, text->property(kSectionProperty).toInt(), text->property(kPageProperty).toInt(), font);
}

bool CCirFrame::CanBuildCommandIntoText() const
{
    QWidget* shown = document_ ? Pages().currentWidget() : nullptr;
    if (!dynamic_cast<CPageTextTab*>(shown))
        return false;
    const CCirSection* section = document_->circuit.GetSection(shown->property(kSectionProperty).toInt());
    const CCirPage* page = section ? section->Page(shown->property(kPageProperty).toInt()) : nullptr;
    return page && page->kind == kPageText;
}

void CCirFrame::BuildCommandIntoText()
{
    if (!CanBuildCommandIntoText())
        return;
    auto* text = dynamic_cast<CPageTextTab*>(Pages().currentWidget());
    std::string statement;
    CBuildCommandDlg dialog(this, &statement);
    if (dialog.DoModal() != QDialog::Accepted || statement.empty() || !document_)
        return;
    const int section = text->property(kSectionProperty).toInt();
    const int page = text->property(kPageProperty).toInt();
    const std::string body = document_->circuit.GetSection(section)->Page(page)->Text();
    const QTextCursor chosen = text->textCursor();
    size_t caret = 0;
    if (InsertTextPageStatement(*document_, section, page, ByteOffsetOf(body, chosen.selectionStart()),
                                ByteOffsetOf(body, chosen.selectionEnd()), statement, &caret) != 0)
        return;
    QTextCursor after = text->textCursor();
    after.setPosition(ShownPositionOf(document_->circuit.GetSection(section)->Page(page)->Text(), caret));
    text->setTextCursor(after);
    text->ensureCursorVisible();
    text->setFocus();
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
    StorePanes();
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
    StorePanes();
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
    DetachPages(*this);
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
