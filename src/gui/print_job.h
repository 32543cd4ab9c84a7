// What every printing window shares: the printer with the remembered settings (the default printer,
// or a PDF file when none is installed), the print dialog and Print Setup, the print job with its
// "Printing" dialog (Cancel and Esc stop the job between pages), and the print preview. A window
// prints by describing its pages (CPrintPages); PrintPages and CPrintPreviewDlg lay them out.
#pragma once
#include "gui/dialog_base.h"

#include <QPainter>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>
#include <string>

class CCTDoc;
class QLabel;
class QPrintPreviewWidget;

// The pages of a window's print.
class CPrintPages {
public:
    virtual ~CPrintPages() = default;
    // The caption of the print job.
    virtual QString Title() const = 0;
    // The pages on the printer's page: called before the first page is painted.
    virtual int PageCount(const QPrinter& printer) = 0;
    // Paints page (from 0) into the printable area, page (0, 0) to the area's size in pixels
    // (less the printer title block's band on a page that carries it, gui/print_title_block.h).
    virtual void PaintPage(QPainter& painter, const QRect& area, int page) = 0;
    // Whether page carries the printer title block: every page but a schematic's drawing sheets,
    // which carry the circuit's own title blocks.
    virtual bool CarriesPrinterTitle(int page) const;
    // The document whose file and dates the printer title block's macros name, or null.
    virtual const CCTDoc* TitleDocument() const;
};

// Paints page (from 0) of a print of pageCount pages into the printable area (from (0, 0)) of a
// printer of dpi dots per inch, as the printer prints it: with the printer title block on a page
// that carries it (previews that draw a page themselves).
void PaintPrintedPage(CPrintPages& pages, QPainter& painter, const QRect& area, int page, int pageCount, double dpi);

// The remembered orientation, paper size and black and white written into the printer's settings.
void ApplyPrinterSettings(QPrinter& printer);
// The printer's orientation, paper size, colour mode and name remembered.
void RememberPrinterSettings(const QPrinter& printer);

// The "Printing" dialog of a job: "Now Printing", the document ("'%s' on the") and the printer;
// Cancel (and Esc) stop the job.
class CPrintingDlg : public CDialog2 {
    Q_OBJECT
public:
    CPrintingDlg(const QString& document, const QString& printer, QWidget* parent);
    QLabel& DocumentLine() const { return *document_; }
    QLabel& PrinterLine() const { return *printer_; }
    bool Cancelled() const { return cancelled_; }
    void OnCancel() override;

private:
    QLabel* document_;
    QLabel* printer_;
    bool cancelled_ = false;
};

class CPrintJob {
public:
    // A print named title on the default printer with the remembered settings, or, without an
    // installed printer, into the PDF file pdfPath.
    CPrintJob(const QString& title, const std::string& pdfPath);
    ~CPrintJob();
    QPrinter& Printer() { return printer_; }
    bool ToFile() const { return printer_.outputFormat() == QPrinter::PdfFormat; }
    // The printer's name, or the PDF file.
    std::string Target() const;
    // The print dialog over parent (skipped with yes in a batch run): maxPage > 0 offers the pages
    // 1 to maxPage and *from, *to receive the chosen ones. On yes the settings are remembered.
    bool RunDialog(QWidget* parent, int maxPage = 0, int* from = nullptr, int* to = nullptr);
    // Starts the document (a PDF file is written as "<file>.part" until the job ends), shows the
    // "Printing" dialog over parent; the windows take no input until the job ends. Empty, or why
    // the document could not be started.
    std::string Start(QWidget* parent);
    QPainter& Painter() { return painter_; }
    // The waiting events run (the "Printing" dialog's Cancel and Esc among them): false once the
    // job is cancelled.
    bool GoOn();
    // Ends the document (given up after a cancel: nothing is written), the dialog goes and the
    // windows take input again; a PDF file then takes its name. Empty, or why it failed.
    std::string End();
    bool Cancelled() const { return cancelled_; }
    // The job failed (a page could not be started): End gives it up and says so.
    void Fail() { failed_ = true; }

private:
    QPrinter printer_;
    QPainter painter_;
    QString title_;
    std::unique_ptr<CPrintingDlg> dialog_;
    QPointer<QWidget> parent_;
    std::string file_;   // the PDF file, while the job writes its ".part"
    bool started_ = false;
    bool cancelled_ = false;
    bool failed_ = false;
};

// Prints pages from to to (from 1) of a print of pageCount pages (0: to) in the job: Start, the
// pages (each after the waiting events, so that Cancel stops the job between pages), End. Empty,
// or why it failed.
std::string PrintPageRange(CPrintPages& pages, CPrintJob& job, QWidget* parent, int from, int to, int pageCount = 0);

// Prints the pages: the print dialog (unless noDialog or a batch run), then the chosen pages with
// the "Printing" dialog over parent. A failure is shown in a message box. Whether the pages were
// printed; printedTo receives the printer or the file.
bool PrintPages(CPrintPages& pages, const std::string& pdfPath, QWidget* parent, bool noDialog,
                std::string* printedTo = nullptr);

// File > Print Setup: the page setup dialog with the remembered settings; its settings are
// remembered whatever the answer. Whether it was confirmed.
bool OnPrintSetup(QWidget* parent);

// "Print Preview" of a text window: its pages as the printer prints them, a page at a time ("Next"
// and "Prior", Page Down and Page Up, Home and End turn them; "%d of %d" tells which), with "&OK",
// "&Cancel", "Print...", "&Setup..." and "&Properties..." (the print's own properties: the preview
// shows them when properties answers true).
class CPrintPreviewDlg : public CDialog2 {
    Q_OBJECT
public:
    CPrintPreviewDlg(CPrintPages& pages, const std::string& pdfPath, QWidget* parent,
                     std::function<bool(QWidget*)> properties);
    ~CPrintPreviewDlg() override;
    int PageCount() const;
    int CurrentPage() const;   // from 1
    QPrintPreviewWidget& Preview() const { return *preview_; }
    // "Print...": the print dialog, then the pages.
    void OnPrint();
    void OnSetup();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPageNumber();
    // The page shown (from 1, kept within the pages).
    void TurnTo(int page);

    CPrintPages& pages_;
    std::string pdfPath_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* preview_;
    QLabel* pageLabel_;
    std::function<bool(QWidget*)> properties_;
};
