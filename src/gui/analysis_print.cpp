// The print of an analysis view: the whole view scaled to a landscape page of the default printer,
// or of a PDF file when no printer is set up.
#include "gui/analysis_view.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>
#include <system_error>

std::string CG2DView::PrintPicture(const std::string& pdfPath, std::string* printedTo) const
{
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    const bool toFile = installed.isNull();
    QPrinter printer = toFile ? QPrinter(QPrinter::ScreenResolution) : QPrinter(installed, QPrinter::ScreenResolution);
    const QString temporary = QString::fromStdString(pdfPath) + ".part";
    if (toFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temporary);
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle().isEmpty() ? QStringLiteral("Analysis") : windowTitle());
    // The view is drawn at its page's size in the printer's pixels (screen resolution, so that the
    // plot font keeps its proportion to the plot).
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const bool painted = PaintOn(printer, page);
    if (!toFile) {
        if (!painted)
            return "Cannot print on '" + installed.printerName().toStdString() + "'.";
        *printedTo = installed.printerName().toStdString();
        return {};
    }
    std::error_code error;
    if (painted && QFileInfo(temporary).size() > 0) {
        std::filesystem::rename(temporary.toStdString(), pdfPath, error);
        if (!error) {
            *printedTo = pdfPath;
            return {};
        }
    }
    QFile::remove(temporary);
    return "Cannot access '" + pdfPath + "'.";
}
