/*
 * Prints a text page with header and footer, and edits the titles and font used for it. Lines are
 * split into a code and a comment part when the page source is built and kept in two parallel
 * lists. PageCount then takes over the titles, font and layout for a printer, and PaintPage draws
 * from that stored state, so PageCount has to run first. The property sheet writes the titles
 * straight into the printer settings, while a changed font goes to the document as an undoable
 * step.
 */
#include "gui/text_print.h"

#include "gui/font_page.h"
#include "gui/print_title_block.h"
#include "gui/text_view.h"
#include "text/txt_doc.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QPrinter>

namespace text_print {

constexpr int kTitlePartLimit = 99;

// A colour of the page settings (red in the low byte).
QColor ColourOf(uint32_t colour)
{
    // The value 0xFF8000 gives red 0, green 128 and blue 255; the top byte is ignored.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace text_print

// Splits a line where its comment begins: at a ';' anywhere, or at a '*' that is the first
// non-blank character. The marker stays with the comment and blanks before it stay with the code,
// so "R1 a b ;load" gives "R1 a b " and ";load". Drawn one after the other, the parts make up the
// whole line again.
void FormatPrintLine(const QString& line, QString* code, int codeSize, QString* comment, int commentSize)
{
    code->clear();
    comment->clear();
    const QString text = line.left(kPrintLineLimit);
    const qsizetype firstNonBlank = [&] {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != ' ' && text[i] != '\t')
                return i;
        // A blank line yields its length, an index the loop below never reaches.
        return text.size();
    }();
    bool inComment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n')
            break;
        if (!inComment && (c == ';' || (c == '*' && i == firstNonBlank)))
            inComment = true;
        QString& part = inComment ? *comment : *code;
        const int size = inComment ? commentSize : codeSize;
        for (const QChar put : c == '\t' ? QString("  ") : QString(c))
            if (part.size() < size - 1)
                part.append(put);
    }
}

CTextPrintPages::CTextPrintPages(CTxtFrame& frame) : frame_(&frame)
{
    // The lines of the editor control, its bytes as characters.
    const CTxtView& view = frame.View();
    for (int line = 0; line < view.GetLineCount(); ++line) {
        const std::string bytes = view.GetLine(line);
        AddLine(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    // A text that ends with a line break has no last line of its own.
    if (!codes_.isEmpty() && codes_.back().isEmpty() && comments_.back().isEmpty()) {
        // Just one empty line goes, from both lists to keep them in step. Blank lines before it
        // are still printed, and an empty text leaves no lines at all.
        codes_.pop_back();
        comments_.pop_back();
    }
}

CTextPrintPages::CTextPrintPages(const QString& title, const std::string& text, const QFont& font,
                                 const CCTDoc* document, const TextPageSettings& colours)
    : title_(title), baseFont_(font), document_(document), colours_(colours)
{
    // Splitting at line feeds leaves the carriage return of a CR LF pair on the line;
    // FormatPrintLine stops there, so it is not printed.
    for (const QString& line : QString::fromStdString(text).split('\n'))
        AddLine(line);
    if (!codes_.isEmpty() && codes_.back().isEmpty() && comments_.back().isEmpty()) {
        codes_.pop_back();
        comments_.pop_back();
    }
}

void CTextPrintPages::AddLine(const QString& line)
{
    QString code;
    QString comment;
    FormatPrintLine(line, &code, kPrintPartSize, &comment, kPrintPartSize);
    // Both parts are added even when empty, because PaintPage uses one index for the two lists.
    codes_.push_back(code);
    comments_.push_back(comment);
}

QString CTextPrintPages::Title() const
{
    return frame_ ? frame_->DocumentName() : title_;
}

int CTextPrintPages::PageCount(const QPrinter& printer)
{
    // The titles are copied so that the line counts used for the layout still fit the titles
    // painted later, even if the settings change in between.
    header_ = PrinterSettings().header;
    footer_ = PrinterSettings().footer;
    font_ = QFont(frame_ ? frame_->View().font() : baseFont_, &printer);
    // Measured for the printer, in its own units. The minimum of 1 keeps the division below valid.
    lineHeight_ = std::max(1, QFontMetrics(font_, &printer).lineSpacing());
    const int height = PrintContentArea(printer).height();
    // The division rounds down to whole lines: a height of 1000 with lines of 30 gives 33.
    layout_ = LayoutTextPages(static_cast<int>(codes_.size()), height / lineHeight_, TitleLineCount(header_),
                              TitleLineCount(footer_));
    return layout_.pageCount;
}

const CCTDoc* CTextPrintPages::TitleDocument() const
{
    return frame_ ? (frame_->HasDocument() ? &frame_->Document() : nullptr) : document_;
}

void CTextPrintPages::DrawTitle(QPainter& painter, const QRect& block, double top, double pitch,
                                const std::string& title, int page) const
{
    const CCTDoc* document = TitleDocument();
    // Macros are expanded before the split, so the text they produce is divided into lines and
    // parts like the rest of the title.
    const std::string expanded = ExpandPageMacros(title, document, page, layout_.pageCount);
    const std::vector<CTitleLine> lines = SplitTitleLines(expanded);
    const QFontMetrics metrics(painter.font(), painter.device());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int y = static_cast<int>(top + static_cast<double>(i) * pitch) + metrics.ascent();
        // Each part prints at most 99 characters.
        const QString left = QString::fromStdString(lines[i].left).left(text_print::kTitlePartLimit);
        const QString centre = QString::fromStdString(lines[i].centre).left(text_print::kTitlePartLimit);
        const QString right = QString::fromStdString(lines[i].right).left(text_print::kTitlePartLimit);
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
    // At 96 dpi the margin is 67 units. The width stays at least 1 when the area is narrower than
    // that.
    const QRect block(area.left() + left, area.top(), std::max(1, area.width() - left), area.height());
    // The rows share the full height, which spreads out what the rounding in PageCount left over:
    // 2 header, 30 text and 1 footer lines on 1000 units are 30.3 apart.
    const double pitch = static_cast<double>(block.height()) / (headerLines + layout_.linesPerPage + footerLines);
    // Lines are not wrapped; the clip cuts them at the block's right edge.
    painter.setClipRect(block);
    painter.setFont(font_);
    // The page's colours; a print in black and white (or greys) on white.
    const TextPageSettings& colours = frame_ ? frame_->Document().pageSettings : colours_;
    const bool colour = !PrinterSettings().forceBlackAndWhite;
    painter.fillRect(block, colour ? text_print::ColourOf(colours.backgroundColor) : QColor(Qt::white));
    const QColor textColour = colour ? text_print::ColourOf(colours.textColor) : QColor(Qt::black);
    const QColor commentColour = colour ? text_print::ColourOf(colours.commentColor) : QColor(Qt::black);
    painter.setPen(textColour);
    const QFontMetrics metrics(font_, painter.device());
    DrawTitle(painter, block, block.top(), pitch, header_, page);
    const int first = page * layout_.linesPerPage;
    const int last = std::min(static_cast<int>(codes_.size()), first + layout_.linesPerPage);
    for (int line = first; line < last; ++line) {
        const int y = static_cast<int>(block.top() + (headerLines + line - first) * pitch) + metrics.ascent();
        painter.setPen(textColour);
        painter.drawText(block.left(), y, codes_[line]);
        if (!comments_[line].isEmpty()) {
            painter.setPen(commentColour);
            painter.drawText(block.left() + metrics.horizontalAdvance(codes_[line]), y, comments_[line]);
        }
    }
    // The last line may have left the comment colour in the pen. The footer row is reckoned from a
    // full page of lines, so it stays at the bottom of a short last page.
    painter.setPen(textColour);
    DrawTitle(painter, block, block.top() + (headerLines + layout_.linesPerPage) * pitch, pitch, footer_, page);
    painter.setClipping(false);
}

// ---- the titles' page ----

namespace text_print {

constexpr int kHeaderPageTemplate = 459;

// A title's '\' 'n' pairs as line breaks, and back.
QString TitleToEdit(const std::string& title)
{
    // A title is stored on one line, with a backslash and an 'n' for each break.
    return QString::fromStdString(title).replace("\\n", "\n");
}

std::string EditToTitle(const QString& text)
{
    QString title = text;
    title.remove('\r');
    return title.replace("\n", "\\n").toStdString();
}

} // namespace text_print

// The page keeps references to the caller's strings, which must outlive it. They change in OnOK,
// so cancelling leaves them as they were.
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
    // Filling the editors fires textChanged, which reports a change, so the flag is reset after
    // both are set.
    SetModified(false);
}

void CTextHeaderPage::OnOK()
{
    header_ = text_print::EditToTitle(headerEdit_->toPlainText());
    footer_ = text_print::EditToTitle(footerEdit_->toPlainText());
}

CTextPrintSheet::CTextPrintSheet(QWidget* parent, const FontSpec& font, int fontOptions)
    : CPropertySheet2("Properties", nullptr, parent, nullptr), font_(font), fontPage_(new CFontPage(15686)),
      headerPage_(new CTextHeaderPage(PrinterSettings().header, PrinterSettings().footer))
{
    // The font page works on the sheet's own copy of the font; the caller fetches the result with
    // Font() after the dialog is accepted.
    fontPage_->SetFontSpec(&font_, fontOptions);
    AddPage(fontPage_);
    AddPage(headerPage_);
    if (QPushButton* apply = ApplyButton())
        apply->hide();
}

CTextPrintSheet::~CTextPrintSheet() = default;

FontSpec TextPageFont(CTxtFrame& frame)
{
    return TextSettingsFontSpec(frame.Document().pageSettings);
}

FontSpec TextSettingsFontSpec(const TextPageSettings& settings)
{
    FontSpec font;
    font.color = settings.textColor;
    font.height = static_cast<int16_t>(settings.size);
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex(settings.face.c_str()));
    font.styleBits = static_cast<uint8_t>(settings.style);
    return font;
}

void ChangeTextPageFont(CTxtFrame& frame, const FontSpec& font)
{
    // One step "Font Change"; the editors show the pages in the new font.
    frame.Document().ChangePageFont(GetFaceName(font.faceIndex), font.height, font.styleBits, true);
    // The window's mark follows the document's state, not the mere fact that a font was set.
    frame.setWindowModified(frame.IsChanged());
}

bool EditTextPrintProperties(CTxtFrame& frame, QWidget* parent)
{
    CTextPrintSheet sheet(parent, TextPageFont(frame), kPreviewFontOptions);
    if (sheet.DoModal() != QDialog::Accepted)
        return false;
    // ChangePageFont takes no colour, so a difference in colour alone must not make an undo step.
    // The result is true for an accepted dialog even when the font stayed the same.
    if (FontSpecDiffersIgnoringColor(sheet.Font(), TextPageFont(frame)))
        ChangeTextPageFont(frame, sheet.Font());
    return true;
}
