// The print of a text window: its lines page by page in the window's font scaled to the printer,
// 0.7 inch from the left edge, with the header and footer of the printer settings
// (app/printer_settings.h) above and below, their page macros expanded for each page.
#pragma once
#include "app/printer_settings.h"
#include "gui/print_job.h"
#include "gui/property_sheet.h"

#include <QFont>
#include <QStringList>

class CTxtFrame;
class QPlainTextEdit;

class CTextPrintPages : public CPrintPages {
public:
    explicit CTextPrintPages(CTxtFrame& frame);
    QString Title() const override;
    int PageCount(const QPrinter& printer) override;
    void PaintPage(QPainter& painter, const QRect& area, int page) override;
    // The text lines a page holds (after PageCount).
    int LinesPerPage() const { return layout_.linesPerPage; }

private:
    // A title's lines, each part at its place, from row top.
    void DrawTitle(QPainter& painter, const QRect& block, double top, double pitch, const std::string& title,
                   int page) const;

    CTxtFrame& frame_;
    QStringList lines_;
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

// The "Properties" of text prints (no Apply): the Header/Footer page over the printer settings'
// titles. Whether they were confirmed.
bool EditTextPrintTitles(QWidget* parent);
