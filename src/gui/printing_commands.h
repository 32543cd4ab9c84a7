// File > Print, Print Preview and Print Setup of the main frame: the active window prints its pages
// (a text window its lines, an analysis window its picture on one page); without an installed
// printer the print goes into a PDF file beside the document (the print dialog offers it).
#pragma once
#include <memory>
#include <string>

class CPrintPages;
class QMdiSubWindow;
class QWidget;

// Whether the window prints: a text window with its document, or an analysis window.
bool WindowPrints(QMdiSubWindow* window);
// The pages of the window and the PDF file its print goes into without a printer; null for a
// window that does not print.
std::unique_ptr<CPrintPages> WindowPrintPages(QMdiSubWindow* window, std::string* pdfPath);
// File > Print: the print dialog, then the pages. Whether they were printed.
bool PrintWindow(QMdiSubWindow* window, QWidget* parent);
// File > Print Preview: the preview dialog of the window's pages (its Print prints them).
void PreviewWindow(QMdiSubWindow* window, QWidget* parent);
// Print Active Window (Ctrl+Shift+W): after the print dialog, a screen capture of the whole window
// (its part on the primary screen) on one page, as large as the printable area allows, centred.
// Without a printer the PDF file is "<document>_window.pdf" beside the active document's file.
// Whether it was printed.
bool PrintWindowPicture(QWidget* window, QMdiSubWindow* active);
