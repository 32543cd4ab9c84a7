/*
 * Prints pages supplied by a CPrintPages object, to the default printer or, when none is
 * installed, to a PDF file, and shows the same pages in a preview. PrintPages builds a CPrintJob,
 * counts the pages, may ask for a range and then runs Start, the page loop and End in that order;
 * between pages the loop asks the job whether to go on, which also lets the Cancel button work.
 * Preview and print share that loop, so both place the title block alike. Orientation, colour and
 * paper size travel through the shared PrinterSettings(), read before a print or preview and
 * written back after a dialog.
 */
#include "gui/print_job.h"

#include "app/printer_settings.h"
#include "app/startup_switches.h"
#include "gui/print_title_block.h"
#include "platform/presenter.h"
#include "support/message_info.h"
#include "support/message_table.h"
#include "support/verbose_log.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace print_job {

constexpr int kPrintingTemplate = 209;
constexpr int kPreviewTemplate = 12540;
constexpr int kMsgUnableToStartJob = 14092;

// The printable area of the printer's page in its pixels, from (0, 0).
QRect PageArea(const QPrinter& printer)
{
    return QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
}

// Paints one page of a print of pageCount pages: the window's drawing, and on a page that carries
// it the printer title block, the drawing then taking the rest of the page.
void PaintOnePage(CPrintPages& pages, const CPrinterTitleLayout& title, QPainter& painter, const QRect& area,
                  int page, int pageCount)
{
    // The outer save and restore keep whatever pen, clip or transform a page leaves behind from
    // reaching the next page, since one painter serves the whole job.
    painter.save();
    if (!title.Shown() || !pages.CarriesPrinterTitle(page)) {
        pages.PaintPage(painter, area, page);
        painter.restore();
        return;
    }
    const QRect content = title.ContentArea();
    painter.save();
    // The window draws as if its area began at (0, 0); the translation puts that area where the
    // title layout left room. It must be undone before the title is painted, because the title
    // works in the coordinates of the full page.
    painter.translate(content.topLeft());
    pages.PaintPage(painter, QRect(QPoint(0, 0), content.size()), page);
    painter.restore();
    // The inner restore brings back the clip the painter had on entry, which could still cut off
    // the title block, so clipping is turned off; the outer restore reinstates it for the caller.
    painter.setClipping(false);
    title.Paint(painter, pages.TitleDocument(), CTitlePage{pages.Title().toStdString(), page, pageCount});
    painter.restore();
}

// Paints every page from first to last (from 0) of a print of pageCount pages into a painter that
// is active on the printer; between pages goOn (when given) decides whether the job goes on.
// Whether every page was painted.
template <typename GoOn>
bool PaintPageRange(CPrintPages& pages, QPrinter& printer, QPainter& painter, int first, int last, int pageCount,
                    GoOn goOn)
{
    const QRect area = PageArea(printer);
    const CPrinterTitleLayout title(PrinterSettings().titleBlock, area, printer.resolution());
    for (int page = first; page <= last; ++page) {
        // A printer starts on its first page by itself, so newPage is called only before the later
        // ones. Pages 2 to 4 of a print come in as first 1 and last 3 and cause two calls; calling
        // it for the first as well would put out a blank sheet.
        if (page > first && !printer.newPage())
            return false;
        if (!goOn())
            return false;
        PaintOnePage(pages, title, painter, area, page, pageCount);
    }
    // Asked once more after the last page, so that a cancel made while that page was painted still
    // counts. An empty range, with last below first, paints nothing and ends here too.
    return goOn();
}

} // namespace print_job

using namespace print_job;

// Paints a single page for a caller with its own painter and area; page counts from 0, and dpi
// must be the resolution that area is measured in, as the title block is laid out from both.
void PaintPrintedPage(CPrintPages& pages, QPainter& painter, const QRect& area, int page, int pageCount, double dpi)
{
    PaintOnePage(pages, CPrinterTitleLayout(PrinterSettings().titleBlock, area, dpi), painter, area, page, pageCount);
}

bool CPrintPages::CarriesPrinterTitle(int) const
{
    // By default each page leaves room for the title block; a window overrides this for pages that
    // are to fill the whole area.
    return true;
}

const CCTDoc* CPrintPages::TitleDocument() const
{
    return nullptr;
}

void ApplyPrinterSettings(QPrinter& printer)
{
    const CPrinterSettings& settings = PrinterSettings();
    printer.setPageOrientation(settings.orientation == kOrientationPortrait ? QPageLayout::Portrait
                                                                              : QPageLayout::Landscape);
    printer.setColorMode(settings.forceBlackAndWhite ? QPrinter::GrayScale : QPrinter::Color);
    // -1 stands for no stored paper size and leaves the printer's own. A number that matches no
    // known page size gives an invalid QPageSize, which is likewise passed over instead of being
    // forced on the printer.
    if (settings.paperSize != -1) {
        const QPageSize size(QPageSize::id(settings.paperSize));
        if (size.isValid())
            printer.setPageSize(size);
    }
}

void RememberPrinterSettings(const QPrinter& printer)
{
    CPrinterSettings& settings = PrinterSettings();
    settings.orientation =
        printer.pageLayout().orientation() == QPageLayout::Portrait ? kOrientationPortrait : kOrientationLandscape;
    settings.forceBlackAndWhite = printer.colorMode() == QPrinter::GrayScale;
    settings.paperSize = printer.pageLayout().pageSize().windowsId();
    // With PDF output there is no real printer behind the name, so the stored one is left alone.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        settings.printerName = printer.printerName().toStdString();
}

// ---- the "Printing" dialog ----

CPrintingDlg::CPrintingDlg(const QString& document, const QString& printer, QWidget* parent)
    : CDialog2(kPrintingTemplate, nullptr, parent)
{
    setWindowTitle("Printing");
    setObjectName("printingDialog");
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel("Now Printing", this);
    caption->setAlignment(Qt::AlignCenter);
    document_ = new QLabel(QString("'%1' on the").arg(document.left(260)), this);
    document_->setAlignment(Qt::AlignCenter);
    printer_ = new QLabel(printer, this);
    printer_->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    layout->addWidget(document_);
    layout->addWidget(printer_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
    // No close box: Cancel ends the job.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    buttons->button(QDialogButtonBox::Cancel)->setFocus();
}

// Only sets the flag and hides the window. The dialog object has to stay alive, because
// CPrintJob::GoOn reads the flag between pages and End destroys the dialog.
void CPrintingDlg::OnCancel()
{
    cancelled_ = true;
    hide();
}

// ---- the job ----

CPrintJob::CPrintJob(const QString& title, const std::string& pdfPath)
    : printer_(QPrinter::ScreenResolution), title_(title.isEmpty() ? QStringLiteral("Document") : title)
{
    VerboseLog("GetPrinterDC\n");
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    if (installed.isNull()) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(QString::fromStdString(pdfPath));
    } else {
        printer_.setPrinterName(installed.printerName());
    }
    printer_.setDocName(title_);
    ApplyPrinterSettings(printer_);
}

CPrintJob::~CPrintJob()
{
    // A job that was started but never ended, for instance when painting threw, is closed as
    // cancelled, so the output is aborted and a partial file removed.
    if (started_) {
        cancelled_ = true;
        End();
    }
}

std::string CPrintJob::Target() const
{
    // While a PDF job runs, the printer's file name is the temporary one and file_ holds the real
    // one; outside a job file_ is empty and the printer has the real name. Either way the caller
    // sees "out.pdf", not "out.pdf.part".
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        return file_.empty() ? printer_.outputFileName().toStdString() : file_;
    return printer_.printerName().toStdString();
}

bool CPrintJob::RunDialog(QWidget* parent, int maxPage, int* from, int* to)
{
    // The full range is set before anything else, so batch mode and an accepted dialog without a
    // page range leave it as the answer. Pages count from 1 here, and either pointer may be null.
    if (from)
        *from = 1;
    if (to)
        *to = maxPage;
    if (BatchMode != kBatchModeNone)
        return true;
    VerboseLog("dlgPrint\n");
    QPrintDialog dialog(&printer_, parent);
    dialog.setWindowTitle("Print");
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (maxPage > 0) {
        options |= QAbstractPrintDialog::PrintPageRange;
        dialog.setMinMax(1, maxPage);
        printer_.setFromTo(1, maxPage);
    }
    // A file is the only choice without a printer; a printer prints on itself.
    if (ToFile())
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    VerboseLog("did dlgPrint\n");
    VerboseLog("call DoPrintDialog\n");
    const int answer = dialog.exec();
    VerboseLog("did DoPrintDialog\n");
    if (answer != QDialog::Accepted)
        return false;
    // Reached only after the dialog was accepted, so a cancelled dialog leaves the stored settings
    // as they were.
    RememberPrinterSettings(printer_);
    VerboseLog("did GetOrientation\n");
    if (maxPage > 0 && printer_.printRange() == QPrinter::PageRange && printer_.fromPage() > 0) {
        if (from)
            *from = std::max(1, printer_.fromPage());
        // The end is held between the first page asked for and maxPage. Of 5 pages, a request for
        // 3 to 9 gives 3 to 5, and a reversed 4 to 2 gives page 4 alone.
        if (to)
            *to = std::min(maxPage, std::max(printer_.fromPage(), printer_.toPage()));
    }
    return true;
}

// Returns an empty string on success and otherwise the text to show. After a success End must
// follow; after a failure started_ stays false, so End does nothing.
std::string CPrintJob::Start(QWidget* parent)
{
    VerboseLog("printWindowSetup\n");
    cancelled_ = false;
    failed_ = false;
    if (ToFile()) {
        file_ = printer_.outputFileName().toStdString();
        // The pages go to a file beside the target, so a file already there stays whole until the
        // new one is complete. End puts the real name back.
        printer_.setOutputFileName(QString::fromStdString(file_) + ".part");
    }
    VerboseLog("call StartDoc.\n");
    if (!painter_.begin(&printer_)) {
        VerboseLog("StartDoc error %d.\n", 0);
        // The + 2 skips the first two characters of the stored message text.
        if (!ToFile())
            return FindMessageText(kMsgUnableToStartJob) + 2;
        QFile::remove(printer_.outputFileName());
        printer_.setOutputFileName(QString::fromStdString(file_));
        // The name is copied because file_ must be emptied for Target to work again, yet the
        // message still needs it.
        const std::string file = file_;
        file_.clear();
        return "Cannot access '" + file + "'.";
    }
    started_ = true;
    parent_ = parent;
    dialog_ = std::make_unique<CPrintingDlg>(title_, QString::fromStdString(Target()), parent);
    // The windows take no input while the job runs; the dialog's Cancel does.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->show();
    VerboseLog("exit printWindowSetup\n");
    return {};
}

bool CPrintJob::GoOn()
{
    if (!dialog_ || cancelled_)
        return !cancelled_;
    // Painting runs in the same thread as the windows, so without this the dialog would neither
    // draw itself nor receive the click on Cancel. Once cancelled_ is set, the test above returns
    // early and the job cannot resume.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    cancelled_ = dialog_->Cancelled();
    return !cancelled_;
}

std::string CPrintJob::End()
{
    if (!started_)
        return {};
    // Cleared first, so that a second End, or the destructor after a normal one, finds nothing to
    // do.
    started_ = false;
    // The abort has to come before the painter ends, since ending the painter is what completes
    // the document.
    if (cancelled_ || failed_)
        printer_.abort();
    const bool ended = painter_.isActive() ? painter_.end() : true;
    // The modal dialog goes before the parent is activated, as the parent takes no input while it
    // exists.
    dialog_.reset();
    if (parent_)
        parent_->activateWindow();
    if (!ToFile())
        return ended && !failed_ ? std::string() : "Cannot print on '" + Target() + "'.";
    const QString temporary = printer_.outputFileName();
    const std::string file = file_;
    printer_.setOutputFileName(QString::fromStdString(file_));
    file_.clear();
    // A cancel is not an error: the partial file goes, an earlier file of the target's name stays
    // untouched, and the empty result keeps the caller from showing a message.
    if (cancelled_) {
        QFile::remove(temporary);
        return {};
    }
    std::error_code error;
    // The temporary file takes the target's name only if the painter ended well, no page failed
    // and something was written. The rename replaces an existing target; if it fails, control
    // falls through to the removal and the message below.
    if (ended && !failed_ && QFileInfo(temporary).size() > 0) {
        std::filesystem::rename(temporary.toStdString(), file, error);
        if (!error)
            return {};
    }
    QFile::remove(temporary);
    return "Cannot access '" + file + "'.";
}

// Takes pages counted from 1 and hands them on counted from 0: from 2 to 4 becomes 1 to 3. The
// page count is raised to at least the last page, so the title block cannot show a page number
// beyond the total.
std::string PrintPageRange(CPrintPages& pages, CPrintJob& job, QWidget* parent, int from, int to, int pageCount)
{
    if (std::string failure = job.Start(parent); !failure.empty())
        return failure;
    const bool painted = PaintPageRange(pages, job.Printer(), job.Painter(), from - 1, to - 1, std::max(pageCount, to),
                                        [&job] { return job.GoOn(); });
    // A page the printer refused fails the job; a cancelled one is given up without a word.
    if (!painted && !job.Cancelled())
        job.Fail();
    return job.End();
}

bool PrintPages(CPrintPages& pages, const std::string& pdfPath, QWidget* parent, bool noDialog, std::string* printedTo)
{
    // The job comes before the count, because the number of pages depends on the printer's paper
    // and resolution.
    CPrintJob job(pages.Title(), pdfPath);
    const int count = pages.PageCount(job.Printer());
    // Nothing to print ends quietly, before any dialog.
    if (count <= 0)
        return false;
    int from = 1;
    int to = count;
    if (!noDialog && !job.RunDialog(parent, count, &from, &to))
        return false;
    const std::string failure = PrintPageRange(pages, job, parent, from, to, count);
    if (!failure.empty()) {
        GetPresenter().PlainMessageBox(failure.c_str(), WarningCaptionWord(), kStyleErrorIcon);
        return false;
    }
    // Target is read after the job has ended, when the real file name is back in place. It is
    // filled in for a cancelled job too, so the caller must go by the return value.
    if (printedTo)
        *printedTo = job.Target();
    return !job.Cancelled();
}

bool OnPrintSetup(QWidget* parent)
{
    // This printer prints nothing; it only carries the stored settings into the page setup dialog
    // and back.
    QPrinter printer(QPrinter::ScreenResolution);
    if (QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(printer);
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print Setup");
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    RememberPrinterSettings(printer);
    return confirmed;
}

// ---- the preview ----

CPrintPreviewDlg::CPrintPreviewDlg(CPrintPages& pages, const std::string& pdfPath, QWidget* parent,
                                   std::function<bool(QWidget*)> editProperties)
    : CDialog2(kPreviewTemplate, nullptr, parent), pages_(pages), pdfPath_(pdfPath),
      printer_(std::make_unique<QPrinter>(QPrinter::ScreenResolution)), properties_(std::move(editProperties))
{
    setWindowTitle("Print Preview");
    setObjectName("printPreview");
    // The preview lays its pages out for PDF, so it works without an installed printer. The dialog
    // keeps a reference to pages, which must outlive it.
    printer_->setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(*printer_);
    preview_ = new QPrintPreviewWidget(printer_.get(), this);
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->setZoomMode(QPrintPreviewWidget::FitInView);
    // Runs whenever the preview needs its pages again. They are counted afresh, since setup or
    // properties may have changed them; with a count of 0 the last page is -1 and nothing is
    // painted. There is no job to cancel, so the loop is always told to go on.
    QObject::connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        const int count = pages_.PageCount(*printer);
        PaintPageRange(pages_, *printer, painter, 0, count - 1, count, [] { return true; });
    });
    QObject::connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { ShowPageNumber(); });

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", this);
    auto* cancel = new QPushButton("&Cancel", this);
    auto* print = new QPushButton("Print...", this);
    auto* setup = new QPushButton("&Setup...", this);
    auto* properties = new QPushButton("&Properties...", this);
    auto* prior = new QPushButton("Prior", this);
    auto* next = new QPushButton("Next", this);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName("previewPage");
    pageLabel_->setAlignment(Qt::AlignCenter);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QPushButton* button : {ok, cancel, print, setup, properties, prior, next})
        button->setAutoDefault(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{ok, cancel, print, setup, properties})
        buttons->addWidget(widget);
    buttons->addStretch(1);
    for (QWidget* widget : std::initializer_list<QWidget*>{prior, pageLabel_, next})
        buttons->addWidget(widget);
    properties->setEnabled(static_cast<bool>(properties_));
    QObject::connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(print, &QPushButton::clicked, this, [this] { OnPrint(); });
    QObject::connect(setup, &QPushButton::clicked, this, [this] { OnSetup(); });
    QObject::connect(properties, &QPushButton::clicked, this, [this] {
        // The callback's true result means that something changed, so the pages are painted again
        // only then.
        if (properties_ && properties_(this))
            preview_->updatePreview();
    });
    QObject::connect(prior, &QPushButton::clicked, this, [this] { TurnTo(preview_->currentPage() - 1); });
    QObject::connect(next, &QPushButton::clicked, this, [this] { TurnTo(preview_->currentPage() + 1); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(preview_, 1);
    resize(900, 700);
    preview_->updatePreview();
    ShowPageNumber();
}

CPrintPreviewDlg::~CPrintPreviewDlg() = default;

int CPrintPreviewDlg::PageCount() const
{
    return preview_->pageCount();
}

int CPrintPreviewDlg::CurrentPage() const
{
    return preview_->currentPage();
}

void CPrintPreviewDlg::ShowPageNumber()
{
    pageLabel_->setText(QString("%1 of %2").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

void CPrintPreviewDlg::OnPrint()
{
    // The preview closes only after a completed print; a cancelled dialog, a cancelled job or a
    // failure leaves it open.
    if (PrintPages(pages_, pdfPath_, this, false))
        OnOK();
}

void CPrintPreviewDlg::OnSetup()
{
    OnPrintSetup(this);
    // The preview's printer is a separate object, so the new settings must be copied to it before
    // the pages are laid out again.
    ApplyPrinterSettings(*printer_);
    preview_->updatePreview();
}

void CPrintPreviewDlg::TurnTo(int page)
{
    // Pages count from 1. With 5 pages, Next on the last asks for 6 and stays at 5, and Prior on
    // the first asks for 0 and stays at 1. The inner max keeps the upper bound at 1 for an empty
    // preview, as std::clamp needs bounds in order.
    preview_->setCurrentPage(std::clamp(page, 1, std::max(1, preview_->pageCount())));
    ShowPageNumber();
}

void CPrintPreviewDlg::keyPressEvent(QKeyEvent* event)
{
    const int current = preview_->currentPage();
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right: TurnTo(current + 1); break;
    case Qt::Key_PageUp:
    case Qt::Key_Left: TurnTo(current - 1); break;
    case Qt::Key_Home: TurnTo(1); break;
    case Qt::Key_End: TurnTo(preview_->pageCount()); break;
    // Other keys go on to the base dialog, which keeps its own key handling working.
    default: CDialog2::keyPressEvent(event); return;
    }
}
