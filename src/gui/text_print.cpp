#include "gui/text_print.h"

#include "gui/text_view.h"
#include "text/txt_doc.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>

namespace text_print {

// A line as printed: a TAB becomes two blanks.
QString PrintedLine(const QString& line)
{
    QString printed = line;
    printed.replace('\t', "  ");
    return printed;
}

} // namespace text_print

CTextPrintPages::CTextPrintPages(CTxtFrame& frame) : frame_(frame)
{
    for (QTextBlock block = frame.View().document()->begin(); block.isValid(); block = block.next())
        lines_.push_back(text_print::PrintedLine(block.text()));
    // A text that ends with a line break has no last line of its own.
    if (!lines_.isEmpty() && lines_.back().isEmpty())
        lines_.pop_back();
}

QString CTextPrintPages::Title() const
{
    return frame_.DocumentName();
}

int CTextPrintPages::PageCount(const QPrinter& printer)
{
    header_ = PrinterSettings().header;
    footer_ = PrinterSettings().footer;
    font_ = QFont(frame_.View().font(), &printer);
    lineHeight_ = std::max(1, QFontMetrics(font_, &printer).lineSpacing());
    const int height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    layout_ = LayoutTextPages(static_cast<int>(lines_.size()), height / lineHeight_, TitleLineCount(header_),
                              TitleLineCount(footer_));
    return layout_.pageCount;
}

void CTextPrintPages::DrawTitle(QPainter& painter, const QRect& block, double top, double pitch,
                                const std::string& title, int page) const
{
    const CCTDoc* document = frame_.HasDocument() ? &frame_.Document() : nullptr;
    const std::string expanded = ExpandPageMacros(title, document, page, layout_.pageCount);
    const std::vector<CTitleLine> lines = SplitTitleLines(expanded);
    const QFontMetrics metrics(painter.font(), painter.device());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int y = static_cast<int>(top + static_cast<double>(i) * pitch) + metrics.ascent();
        const QString left = QString::fromStdString(lines[i].left);
        const QString centre = QString::fromStdString(lines[i].centre);
        const QString right = QString::fromStdString(lines[i].right);
        painter.drawText(block.left(), y, left);
        painter.drawText(block.left() + (block.width() - metrics.horizontalAdvance(centre)) / 2, y, centre);
        painter.drawText(block.right() - metrics.horizontalAdvance(right), y, right);
    }
}

void CTextPrintPages::PaintPage(QPainter& painter, const QRect& area, int page)
{
    const int headerLines = TitleLineCount(header_);
    const int footerLines = TitleLineCount(footer_);
    // The text block begins 0.7 inch from the left edge of the paper's printable area.
    const int left = static_cast<int>(0.7 * painter.device()->logicalDpiX());
    const QRect block(area.left() + left, area.top(), std::max(1, area.width() - left), area.height());
    const double pitch = static_cast<double>(block.height()) / (headerLines + layout_.linesPerPage + footerLines);
    painter.setClipRect(block);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font_, painter.device());
    DrawTitle(painter, block, block.top(), pitch, header_, page);
    const int first = page * layout_.linesPerPage;
    const int last = std::min(static_cast<int>(lines_.size()), first + layout_.linesPerPage);
    for (int line = first; line < last; ++line) {
        const double y = block.top() + (headerLines + line - first) * pitch;
        painter.drawText(block.left(), static_cast<int>(y) + metrics.ascent(), lines_[line]);
    }
    DrawTitle(painter, block, block.top() + (headerLines + layout_.linesPerPage) * pitch, pitch, footer_, page);
    painter.setClipping(false);
}

// ---- the titles' page ----

namespace text_print {

constexpr int kHeaderPageTemplate = 459;

// A title's '\' 'n' pairs as line breaks, and back.
QString TitleToEdit(const std::string& title)
{
    return QString::fromStdString(title).replace("\\n", "\n");
}

std::string EditToTitle(const QString& text)
{
    QString title = text;
    title.remove('\r');
    return title.replace("\n", "\\n").toStdString();
}

} // namespace text_print

CTextHeaderPage::CTextHeaderPage(std::string& header, std::string& footer)
    : CPropertyPage2(text_print::kHeaderPageTemplate, "Header/Footer"), header_(header), footer_(footer)
{
    auto* layout = new QVBoxLayout(this);
    headerEdit_ = new QPlainTextEdit(this);
    headerEdit_->setObjectName("headerEdit");
    footerEdit_ = new QPlainTextEdit(this);
    footerEdit_->setObjectName("footerEdit");
    layout->addWidget(new QLabel("Header", this));
    layout->addWidget(headerEdit_);
    layout->addWidget(new QLabel("Footer", this));
    layout->addWidget(footerEdit_);
    for (QPlainTextEdit* edit : {headerEdit_, footerEdit_})
        QObject::connect(edit, &QPlainTextEdit::textChanged, this, [this] { OnControlChanged(); });
}

void CTextHeaderPage::OnInitDialog()
{
    headerEdit_->setPlainText(text_print::TitleToEdit(header_));
    footerEdit_->setPlainText(text_print::TitleToEdit(footer_));
    SetModified(false);
}

void CTextHeaderPage::OnOK()
{
    header_ = text_print::EditToTitle(headerEdit_->toPlainText());
    footer_ = text_print::EditToTitle(footerEdit_->toPlainText());
}

bool EditTextPrintTitles(QWidget* parent)
{
    CPropertySheet2 sheet("Properties", nullptr, parent, nullptr);
    sheet.AddPage(new CTextHeaderPage(PrinterSettings().header, PrinterSettings().footer));
    if (QPushButton* apply = sheet.ApplyButton())
        apply->hide();
    return sheet.DoModal() == QDialog::Accepted;
}
