#include "gui/printing_commands.h"

#include "app/analysis_pictures.h"
#include "gui/analysis_view.h"
#include "gui/printer_preview.h"
#include "gui/text_print.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "text/txt_doc.h"

#include <QDir>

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
    return PrintingTextFrame(window) || PrintingPlotFrame(window);
}

std::unique_ptr<CPrintPages> WindowPrintPages(QMdiSubWindow* window, std::string* pdfPath)
{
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
    std::string pdfPath;
    const std::unique_ptr<CPrintPages> pages = WindowPrintPages(window, &pdfPath);
    return pages && PrintPages(*pages, pdfPath, parent, false);
}

void PreviewWindow(QMdiSubWindow* window, QWidget* parent)
{
    std::string pdfPath;
    const std::unique_ptr<CPrintPages> pages = WindowPrintPages(window, &pdfPath);
    if (!pages)
        return;
    // An analysis window shows the layout of its panes on the sheet; a text window its pages.
    if (CG2DFrame* plots = PrintingPlotFrame(window)) {
        CPrinterPreviewDlg dialog(*plots, pdfPath, parent);
        dialog.DoModal();
        return;
    }
    CPrintPreviewDlg dialog(*pages, pdfPath, parent);
    dialog.DoModal();
}
