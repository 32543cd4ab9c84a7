// The print of a text window: its lines page by page in the window's font scaled to the printer,
// 0.7 inch from the left edge, with the header and footer of the printer settings
// (app/printer_settings.h) above and below, their page macros expanded for each page.
#pragma once
#include "app/printer_settings.h"
#include "platform/draw_styles.h"
#include "gui/print_job.h"
#include "gui/property_sheet.h"
#include "text/txt_doc.h"

#include <QFont>
#include <QStringList>

class CTxtFrame;
class QPlainTextEdit;

// The characters of a line that print (the rest is cut), and the size of each part's buffer (a part
// holds one character less).
constexpr int kPrintLineLimit = 499;
constexpr int kPrintPartSize = 500;

// One line split for printing: the code part up to the comment, the comment part from the first
// ';' of the line, or from a '*' that is its first non-blank character, on (a ";$OXE" comment is
// a comment here too). A TAB becomes two blanks; the line is taken to kPrintLineLimit characters
// without its line end, and each part stops growing one character before its size.
void FormatPrintLine(const QString& line, QString* code, int codeSize, QString* comment, int commentSize);

class CTextPrintPages : public CPrintPages {
public:
    explicit CTextPrintPages(CTxtFrame& frame);
    // The lines of a text page of a circuit (a schematic's text pages) in the font and the page
    // colours given; the titles' macros read the document.
    CTextPrintPages(const QString& title, const std::string& text, const QFont& font, const CCTDoc* document,
                    const TextPageSettings& colours);
    QString Title() const override;
    int PageCount(const QPrinter& printer) override;
    void PaintPage(QPainter& painter, const QRect& area, int page) override;
    // The window's document (a circuit's text page: the circuit).
    const CCTDoc* TitleDocument() const override;
    // The text lines a page holds (after PageCount).
    int LinesPerPage() const { return layout_.linesPerPage; }

private:
    // A title's lines, each part at its place, from row top.
    void DrawTitle(QPainter& painter, const QRect& block, double top, double pitch, const std::string& title,
                   int page) const;

    // Adds a line's code and comment parts.
    void AddLine(const QString& line);

    CTxtFrame* frame_ = nullptr;   // a text window's print follows its window's font and colours
    QString title_;
    QFont baseFont_;
    const CCTDoc* document_ = nullptr;
    TextPageSettings colours_;
    // Each line's code and comment parts.
    QStringList codes_;
    QStringList comments_;
    QFont font_;
    int lineHeight_ = 1;
    CTextPageLayout layout_{1, 0};
    std::string header_;
    std::string footer_;
};

// "Header/Footer": the header (116) and footer (118) of text prints in two edit boxes, each '\' 'n'
// of the texts shown as a line break; OK stores them back.
class CTextHeaderPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CTextHeaderPage(std::string& header, std::string& footer);
    QPlainTextEdit& HeaderEdit() const { return *headerEdit_; }
    QPlainTextEdit& FooterEdit() const { return *footerEdit_; }
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    std::string& header_;
    std::string& footer_;
    QPlainTextEdit* headerEdit_;
    QPlainTextEdit* footerEdit_;
};

class CFontPage;

// "Properties" of text prints (no Apply): "Font" over a copy of the page's text font (the font
// page's options given by the caller) and "Header/Footer" over the printer settings' titles.
class CTextPrintSheet : public CPropertySheet2 {
public:
    CTextPrintSheet(QWidget* parent, const FontSpec& font, int fontOptions);
    ~CTextPrintSheet() override;
    // The font as the sheet edits it (the font page stores it back on OK).
    const FontSpec& Font() const { return font_; }
    CFontPage& FontPage() const { return *fontPage_; }
    CTextHeaderPage& HeaderPage() const { return *headerPage_; }

private:
    FontSpec font_;
    CFontPage* fontPage_;
    CTextHeaderPage* headerPage_;
};

// The font options of the font page opened from the print preview.
constexpr int kPreviewFontOptions = 17409;

// The text font of the window's page, and the window's page given a new text font (its view and
// its print follow; the document is changed).
FontSpec TextPageFont(CTxtFrame& frame);
// The font of text settings as the font page edits it.
FontSpec TextSettingsFontSpec(const TextPageSettings& settings);
void ChangeTextPageFont(CTxtFrame& frame, const FontSpec& font);

// The print preview's Properties of a text window: the sheet; a confirmed sheet gives the page its
// font. Whether it was confirmed.
bool EditTextPrintProperties(CTxtFrame& frame, QWidget* parent);
