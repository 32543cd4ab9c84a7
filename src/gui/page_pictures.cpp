#include "gui/page_pictures.h"

#include "circuit/circuit_doc.h"
#include "gui/page_view.h"
#include "gui/picture_file.h"
#include "gui/print_job.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

// A view's first size, the picture of a page with nothing on it.
constexpr int kEmptyPageWidth = 640;
constexpr int kEmptyPageHeight = 480;

// One printed page: the page's picture area scaled to fit the printable area, kept in proportion
// and centred.
class CPagePrintPages : public CPrintPages {
public:
    CPagePrintPages(CCirView& view, QString title) : view_(view), title_(std::move(title)) {}
    QString Title() const override { return title_; }
    int PageCount(const QPrinter&) override { return 1; }
    void PaintPage(QPainter& painter, const QRect& area, int) override
    {
        const QRect shown = PagePictureArea(view_);
        const double scale = std::min(static_cast<double>(area.width()) / shown.width(),
                                      static_cast<double>(area.height()) / shown.height());
        painter.save();
        painter.translate((area.width() - shown.width() * scale) / 2, (area.height() - shown.height() * scale) / 2);
        painter.scale(scale, scale);
        view_.PaintOn(painter, shown.size(), 1.0, shown.topLeft());
        painter.restore();
    }

private:
    CCirView& view_;
    QString title_;
};

} // namespace

QRect PagePictureArea(const CCirView& view)
{
    const CDocRect extent = view.PageExtent();
    if (extent.IsEmpty())
        return {0, 0, kEmptyPageWidth, kEmptyPageHeight};
    const CDocRect shown = extent.Inflated(kPagePictureMargin, kPagePictureMargin);
    return {shown.left, shown.top, shown.Width(), shown.Height()};
}

std::string CWindowCircuitPictures::ExportCircuitPicture(CCTDoc& circuit, int section, int page,
                                                         const std::string& path)
{
    CCirView view(circuit, section, page);
    const QRect shown = PagePictureArea(view);
    return WritePictureFile(path, shown.size(), view.logicalDpiX(), [&](QPainter& painter, QSize size) {
        view.PaintOn(painter, size, 1.0, shown.topLeft());
    });
}

std::string CWindowCircuitPictures::PrintCircuitPage(CCTDoc& circuit, int section, int page,
                                                     const std::string& pdfPath, std::string* printedTo)
{
    CCirView view(circuit, section, page);
    CPagePrintPages pages(view, QFileInfo(QString::fromStdString(circuit.path)).fileName());
    CPrintJob job(pages.Title(), pdfPath);
    const std::string failure = PrintPageRange(pages, job, nullptr, 1, 1);
    if (failure.empty())
        *printedTo = job.Target();
    return failure;
}
