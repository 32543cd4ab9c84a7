#include "gui/printing_commands.h"

#include "app/analysis_pictures.h"
#include "app/circuit_pictures.h"
#include "gui/analysis_view.h"
#include "gui/printer_preview.h"
#include "gui/schematic_print.h"
#include "gui/schematic_window.h"
#include "gui/text_print.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "text/txt_doc.h"

#include "platform/presenter.h"
#include "support/message_info.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <filesystem>

namespace printing_commands {

CTxtFrame* PrintingTextFrame(QMdiSubWindow* window)
{
    auto* text = dynamic_cast<CTxtFrame*>(window);
    return text && text->HasDocument() ? text : nullptr;
}

CG2DFrame* PrintingPlotFrame(QMdiSubWindow* window)
{
    auto* plots = qobject_cast<CG2DFrame*>(window);
    return plots && !plots->Ended() ? plots : nullptr;
}

} // namespace printing_commands

using namespace printing_commands;

bool WindowPrints(QMdiSubWindow* window)
{
    return PrintingTextFrame(window) || PrintingPlotFrame(window) ||
           SchematicWindowPrints(qobject_cast<CCirFrame*>(window));
}

std::unique_ptr<CPrintPages> WindowPrintPages(QMdiSubWindow* window, std::string* pdfPath)
{
    if (auto* schematic = qobject_cast<CCirFrame*>(window); SchematicWindowPrints(schematic)) {
        *pdfPath = CircuitPrintFile(schematic->CircuitDocument().path);
        return std::make_unique<CSchematicPrintPages>(schematic->CircuitDocument());
    }
    if (CTxtFrame* text = PrintingTextFrame(window)) {
        std::filesystem::path file(text->Document().path);
        if (file.parent_path().empty())
            file = std::filesystem::path(QDir::homePath().toStdString()) / file.filename();
        *pdfPath = file.replace_extension(".pdf").string();
        return std::make_unique<CTextPrintPages>(*text);
    }
    if (CG2DFrame* plots = PrintingPlotFrame(window)) {
        const CG2DDoc& analysis = plots->View().Document();
        const std::string circuit = analysis.circuitDocument ? analysis.circuitDocument->path : std::string();
        *pdfPath = AnalysisPrintFile(circuit, analysis.analysisKind);
        BuildPrintLayout(*plots);
        return std::make_unique<CLayoutPrintPages>(*plots);
    }
    return nullptr;
}

bool PrintWindow(QMdiSubWindow* window, QWidget* parent)
{
    // A schematic prints its marked pages, or opens the preview to choose them.
    if (auto* schematic = qobject_cast<CCirFrame*>(window); SchematicWindowPrints(schematic))
        return PrintSchematicWindow(*schematic, parent);
    std::string pdfPath;
    const std::unique_ptr<CPrintPages> pages = WindowPrintPages(window, &pdfPath);
    if (!pages || !PrintPages(*pages, pdfPath, parent, false))
        return false;
    // The layout an analysis printed (a first item placed on the whole sheet) stays with its documents.
    if (CG2DFrame* plots = PrintingPlotFrame(window))
        StorePrintLayout(*plots);
    return true;
}

namespace printing_commands {

// A captured picture on one page, scaled and centred.
class CPicturePages : public CPrintPages {
public:
    CPicturePages(QImage picture, QString title, double screenDpiX, double screenDpiY)
        : picture_(std::move(picture)), title_(std::move(title)), screenDpiX_(screenDpiX), screenDpiY_(screenDpiY)
    {
    }
    QString Title() const override { return title_; }
    int PageCount(const QPrinter&) override { return picture_.isNull() ? 0 : 1; }
    void PaintPage(QPainter& painter, const QRect& area, int) override
    {
        // The larger of the two resolutions over the smaller, each way; then the picture shrinks
        // (both ways alike) until it fits the printable width, then the height.
        const auto ratio = [](double a, double b) { return std::max(a, b) / std::min(a, b); };
        double sx = ratio(painter.device()->logicalDpiX(), screenDpiX_);
        double sy = ratio(painter.device()->logicalDpiY(), screenDpiY_);
        const double w = picture_.width();
        const double h = picture_.height();
        if (w * sx > area.width()) {
            const double fit = area.width() / w;
            sy *= fit / sx;
            sx = fit;
        }
        if (h * sy > area.height()) {
            const double fit = area.height() / h;
            sx *= fit / sy;
            sy = fit;
        }
        const QRectF target(area.width() / 2.0 - w * sx / 2, area.height() / 2.0 - h * sy / 2, w * sx, h * sy);
        painter.drawImage(target, picture_);
    }

private:
    QImage picture_;
    QString title_;
    double screenDpiX_;
    double screenDpiY_;
};

} // namespace printing_commands

bool PrintWindowPicture(QWidget* window, QMdiSubWindow* active)
{
    if (!window || window->rect().isEmpty())
        return false;
    std::string pdfPath;
    std::filesystem::path file = QDir::homePath().toStdString() + "/ondrix.pdf";
    if (WindowPrintPages(active, &pdfPath))
        file = pdfPath;
    file.replace_filename(file.stem().string() + "_window.pdf");
    CPrintJob job(window->windowTitle(), file.string());
    if (!job.RunDialog(window))
        return false;
    // The part of the window on the primary screen.
    QRect part = window->geometry();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        part = part.intersected(screen->geometry());
    if (part.isEmpty())
        return false;
    const QImage picture = window->grab(QRect(part.topLeft() - window->geometry().topLeft(), part.size())).toImage();
    CPicturePages pages(picture, window->windowTitle(), window->logicalDpiX(), window->logicalDpiY());
    const std::string failure = PrintPageRange(pages, job, window, 1, 1);
    if (!failure.empty()) {
        GetPresenter().PlainMessageBox(failure.c_str(), WarningCaptionWord(), kStyleErrorIcon);
        return false;
    }
    return !job.Cancelled();
}

void PreviewWindow(QMdiSubWindow* window, QWidget* parent)
{
    std::string pdfPath;
    const std::unique_ptr<CPrintPages> pages = WindowPrintPages(window, &pdfPath);
    if (!pages)
        return;
    if (auto* schematic = qobject_cast<CCirFrame*>(window); SchematicWindowPrints(schematic)) {
        PreviewSchematicWindow(*schematic, parent);
        return;
    }
    // An analysis window shows the layout of its panes on the sheet; a text window its pages.
    if (CG2DFrame* plots = PrintingPlotFrame(window)) {
        CPrinterPreviewDlg dialog(*plots, pdfPath, parent);
        dialog.DoModal();
        return;
    }
    CTxtFrame* text = PrintingTextFrame(window);
    CPrintPreviewDlg dialog(*pages, pdfPath, parent, [text](QWidget* owner) {
        return text && EditTextPrintProperties(*text, owner);
    });
    dialog.DoModal();
}
