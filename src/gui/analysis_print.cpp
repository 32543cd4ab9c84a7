// The print of an analysis view: the whole view scaled to the printable area of one page (landscape
// unless the printer settings say otherwise), on the default printer, or into a PDF file when no
// printer is set up.
#include "gui/analysis_print.h"

#include "gui/analysis_view.h"
#include "plots/g2d_doc.h"

#include <QPainter>
#include <QPrinter>

CAnalysisPrintPages::CAnalysisPrintPages(const CG2DView& view) : view_(view) {}

QString CAnalysisPrintPages::Title() const
{
    return view_.windowTitle().isEmpty() ? QStringLiteral("Analysis") : view_.windowTitle();
}

int CAnalysisPrintPages::PageCount(const QPrinter&)
{
    return 1;
}

const CCTDoc* CAnalysisPrintPages::TitleDocument() const
{
    return view_.Document().circuitDocument;
}

void CAnalysisPrintPages::PaintPage(QPainter& painter, const QRect& area, int)
{
    // The view is drawn at the page's size in the printer's pixels (screen resolution, so that the
    // plot font keeps its proportion to the plot).
    view_.PaintWith(painter, area.size());
}

std::string CG2DView::PrintPicture(const std::string& pdfPath, std::string* printedTo) const
{
    CAnalysisPrintPages pages(*this);
    CPrintJob job(pages.Title(), pdfPath);
    const std::string failure = PrintPageRange(pages, job, nullptr, 1, 1);
    if (failure.empty())
        *printedTo = job.Target();
    return failure;
}
