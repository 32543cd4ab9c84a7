// File > Print, Print Preview and Print Setup on the offscreen platform, with no printer installed:
// a text window prints its lines page by page with the print titles into a PDF file beside its
// document, an analysis window its picture on one page; the "Printing" dialog's Esc gives the job
// up; a file that cannot be written is reported and nothing is lost; the preview shows the pages
// and turns them by key; the page settings are kept across a restart.
#include "background_pixels.h"
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "frame_fixture.h"
#include "app/analysis_pictures.h"
#include "app/printer_settings.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/font_page.h"
#include "gui/main_frame_window.h"
#include "gui/plot_splitter.h"
#include "gui/print_job.h"
#include "gui/property_sheet.h"
#include "gui/printer_preview.h"
#include "gui/text_print.h"
#include "gui/text_view.h"
#include "platform/folders.h"
#include "plots/g2d_doc.h"
#include "support/user_identity.h"
#include "support/verbose_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QImage>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace printing_test {
namespace fs = std::filesystem;

constexpr int kLongTextLines = 150;
constexpr int kPaperA4 = 9;

// The output of a command line (the poppler tools).
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int PdfPageCount(const fs::path& pdf)
{
    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The text of each page, as pdftotext finds it (the pages end with a form feed).
std::vector<std::string> PdfPageTexts(const fs::path& pdf)
{
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', start)) {
        pages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pages;
}

std::string LineText(int i)
{
    char text[64];
    std::snprintf(text, sizeof text, "* printed line %03d of the long text", i);
    return text;
}

// Accepts the print dialog the next command opens, as it is (the PDF file beside the document),
// or after change(dialog); then runs after() (while a print job may run).
void AcceptPrintDialog(QObject* context, bool* seen, std::function<void(QPrintDialog&)> change = {},
                       std::function<void()> after = {})
{
    QTimer::singleShot(50, context, [seen, change, after] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        if (change)
            change(*dialog);
        if (after)
            QTimer::singleShot(0, after);
        // done() keeps the printer as the program set it up (accept() would read the widgets back).
        dialog->done(QDialog::Accepted);
    });
}

class PrintingTest : public CFrameFixture {
protected:
    PrintingTest() : CFrameFixture("ondrix_printing_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        // No print server: every print goes into a PDF file.
        setenv("CUPS_SERVER", (dir_ / "no-cups-server").c_str(), 1);
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "a printer is installed here: these tests print into PDF files only";
        if (std::system("pdfinfo -v >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdfinfo, pdftotext and pdftoppm (poppler) are not installed";
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        UserIdentity() = CUserIdentity{};
        PrinterSettings() = CPrinterSettings{};
    }
    // A text circuit of kLongTextLines comment lines and ".end".
    std::string LongText()
    {
        const fs::path path = dir_ / "long_text.cir";
        std::ofstream out(path);
        for (int i = 1; i <= kLongTextLines; ++i)
            out << LineText(i) << "\n";
        out << ".end\n";
        return path.string();
    }
    // Opens the program on the file with A4 paper (so that the pages do not follow the locale).
    CMainFrameWindow& OpenOnA4(const std::string& file, const std::string& settings = "")
    {
        app_.InitInstance({file}, -1, settings);
        QApplication::processEvents();
        PrinterSettings().paperSize = kPaperA4;
        UserIdentity().userName = "Ada Lovelace";
        UserIdentity().companyName = "Analytical Engines";
        return *app_.Frame();
    }
};

TEST_F(PrintingTest, PrintingATextWindowToPdfGivesPagesThatPdftoppmRendersWithTheTextAndTheTitles)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = OpenOnA4(LongText());
    ASSERT_NE(frame.TopTextFrame(), nullptr);
    QAction* print = frame.CommandAction(kCmdPrint);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));

    bool seen = false;
    AcceptPrintDialog(&frame, &seen);
    print->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    const fs::path pdf = dir_ / "long_text.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(pdf.string() + ".part"));

    // Every page holds the same number of text lines (the last one the rest), between a header of
    // the user and company names and a footer with the page's number.
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    const int count = PdfPageCount(pdf);
    ASSERT_GE(count, 2);
    ASSERT_EQ(static_cast<int>(pages.size()), count);
    const int lines = kLongTextLines + 1;   // and ".end"
    int perPage = 0;
    for (int i = 1; i <= kLongTextLines && pages[0].find(LineText(i)) != std::string::npos; ++i)
        perPage = i;
    ASSERT_GT(perPage, 10);
    EXPECT_EQ(count, (lines + perPage - 1) / perPage);
    for (int page = 0; page < count; ++page) {
        SCOPED_TRACE(page);
        const std::string& text = pages[page];
        const size_t user = text.find("Ada Lovelace");
        const size_t company = text.find("Analytical Engines");
        const size_t footer = text.find("Page " + std::to_string(page + 1));
        ASSERT_NE(user, std::string::npos);
        ASSERT_NE(company, std::string::npos);
        ASSERT_NE(footer, std::string::npos);
        EXPECT_LT(user, company);
        size_t last = company;
        for (int i = page * perPage + 1; i <= std::min(kLongTextLines, (page + 1) * perPage); ++i) {
            const size_t at = text.find(LineText(i));
            ASSERT_NE(at, std::string::npos) << LineText(i);
            EXPECT_GT(at, last);
            last = at;
        }
        EXPECT_GT(footer, last);
        if (page + 1 < count) {
            EXPECT_EQ(text.find(LineText((page + 1) * perPage + 1)), std::string::npos);
        }
    }
    EXPECT_NE(pages.back().find(".end"), std::string::npos);

    // pdftoppm renders each page: A4 landscape, with dark text in the text block.
    const std::string prefix = (dir_ / "page").string();
    ASSERT_EQ(std::system(("pdftoppm -r 40 -png '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
    int rendered = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
        if (entry.path().extension() != ".png")
            continue;
        ++rendered;
        const QImage image(QString::fromStdString(entry.path().string()));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), image.height());
        EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 297.0 / 210.0, 0.01);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 50) << entry.path();
    }
    EXPECT_EQ(rendered, count);
}

TEST_F(PrintingTest, EscInThePrintingDialogGivesTheJobUpAndKeepsTheOldFile)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = OpenOnA4(LongText());
    const fs::path pdf = dir_ / "long_text.pdf";
    { std::ofstream(pdf) << "the print before"; }
    bool seen = false;
    bool dialogShown = false;
    AcceptPrintDialog(&frame, &seen, {}, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* printing = qobject_cast<CPrintingDlg*>(widget);
            if (!printing || !printing->isVisible())
                continue;
            dialogShown = true;
            EXPECT_EQ(printing->windowTitle(), "Printing");
            EXPECT_EQ(printing->DocumentLine().text(), "'long_text.cir' on the");
            EXPECT_EQ(printing->PrinterLine().text().toStdString(), pdf.string());
            EXPECT_EQ(QApplication::activeModalWidget(), printing);
            QTest::keyClick(printing, Qt::Key_Escape);
        }
    });
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    std::string kept;
    std::getline(std::ifstream(pdf), kept);
    EXPECT_EQ(kept, "the print before");
    EXPECT_FALSE(fs::exists(pdf.string() + ".part"));
    // The windows take input again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(frame.CommandAction(kCmdPrint)->isEnabled());
}

TEST_F(PrintingTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = OpenOnA4(LongText());
    // A file where the folder should be: nobody (not even root) can write below it.
    const fs::path blocked = dir_ / "blocked";
    { std::ofstream(blocked) << "not a folder"; }
    const fs::path target = blocked / "long_text.pdf";
    const QString before = PlainText(frame.TopTextFrame()->View());
    bool seen = false;
    AcceptPrintDialog(&frame, &seen, [&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFileName(QString::fromStdString(target.string()));
    });
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{"Cannot access '" + target.string() + "'."}));
    EXPECT_EQ(PlainText(frame.TopTextFrame()->View()), before);
    EXPECT_FALSE(frame.TopTextFrame()->IsChanged());
    std::string kept;
    std::getline(std::ifstream(blocked), kept);
    EXPECT_EQ(kept, "not a folder");
    EXPECT_FALSE(fs::exists(dir_ / "long_text.pdf"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PrintingTest, ThePreviewShowsThePagesOfThePrintAndTurnsThemByKey)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = OpenOnA4(LongText());
    CTxtFrame* text = frame.TopTextFrame();
    ASSERT_NE(text, nullptr);
    // The pages of a print on A4 landscape, as the printer lays them out.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(printer);
    CTextPrintPages pages(*text);
    const int expected = pages.PageCount(printer);
    ASSERT_GE(expected, 2);
    EXPECT_EQ(expected, (kLongTextLines + 1 + pages.LinesPerPage() - 1) / pages.LinesPerPage());

    bool shown = false;
    QTimer::singleShot(50, &frame, [&] {
        auto* preview = qobject_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shown = true;
        EXPECT_EQ(preview->windowTitle(), "Print Preview");
        EXPECT_EQ(preview->PageCount(), expected);
        EXPECT_EQ(preview->CurrentPage(), 1);
        const struct {
            Qt::Key key;
            int page;
        } turns[] = {{Qt::Key_PageUp, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_End, expected},
                     {Qt::Key_PageDown, expected}, {Qt::Key_PageUp, expected - 1}, {Qt::Key_Home, 1}};
        for (const auto& turn : turns) {
            QTest::keyClick(preview, turn.key);
            EXPECT_EQ(preview->CurrentPage(), turn.page) << turn.key;
            EXPECT_EQ(preview->findChild<QLabel*>("previewPage")->text(), QString("%1 of %2").arg(turn.page).arg(expected));
        }
        const auto click = [preview](const char* text) {
            for (QPushButton* b : preview->findChildren<QPushButton*>())
                if (b->text() == text)
                    b->click();
        };
        click("Next");
        click("Next");
        EXPECT_EQ(preview->CurrentPage(), 3);
        click("Prior");
        EXPECT_EQ(preview->CurrentPage(), 2);

        // Properties: the header and footer in two boxes, a line break for each '\' 'n'; OK keeps
        // what they say, and the pages show it.
        bool edited = false;
        QTimer::singleShot(50, preview, [&] {
            auto* sheet = qobject_cast<CPropertySheet2*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            edited = true;
            EXPECT_EQ(sheet->windowTitle(), "Properties");
            EXPECT_FALSE(sheet->ApplyButton()->isVisible());
            // The Font page comes first, the Header/Footer page second.
            EXPECT_NE(qobject_cast<CFontPage*>(sheet->GetPage(0)), nullptr);
            sheet->SetActivePage(1);
            auto* page = qobject_cast<CTextHeaderPage*>(sheet->GetPage(1));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Caption(), "Header/Footer");
            EXPECT_EQ(page->HeaderEdit().toPlainText(), "$<$user\n$company");
            EXPECT_EQ(page->FooterEdit().toPlainText(), "$|Page $Page");
            page->HeaderEdit().setPlainText("One\nTwo\nThree\nFour$>$page");
            page->FooterEdit().setPlainText("");
            sheet->accept();
        });
        click("&Properties...");
        EXPECT_TRUE(edited);
        EXPECT_EQ(PrinterSettings().header, "One\\nTwo\\nThree\\nFour$>$page");
        EXPECT_EQ(PrinterSettings().footer, "");
        // Four header lines and no footer: the pages hold one line less than before.
        EXPECT_EQ(preview->PageCount(), (kLongTextLines + 1 + pages.LinesPerPage() - 2) / (pages.LinesPerPage() - 1));
        click("&Cancel");
    });
    frame.CommandAction(kCmdPrintPreview)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(PrintingTest, AnAnalysisWindowPrintsItsPictureOnOnePage)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = OpenOnA4(Fixture("rc_step.cir"));
    ASSERT_NE(RunTransientWindow(frame), nullptr);
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    ASSERT_TRUE(frame.CommandAction(kCmdPrint)->isEnabled());
    bool seen = false;
    AcceptPrintDialog(&frame, &seen);
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    const fs::path pdf = AnalysisPrintFile((dir_ / "rc_step.cir").string(), 0);
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // Rendered at the printer's resolution, the printable area of the page is the view drawn at
    // that size: nearly every pixel the view draws is drawn on the page too (a pixel's
    // neighbours count, for the rasters' own rounding).
    const std::string prefix = (dir_ / "plot").string();
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    EXPECT_NEAR(page.width(), printer.pageLayout().fullRectPixels(printer.resolution()).width(), 1);
    const QImage view = frame.AnalysisWindow()->View().RenderImage(area.size());
    const auto drawn = [](QRgb pixel) { return qGray(pixel) < 235; };
    int viewDrawn = 0;
    int alsoOnPage = 0;
    for (int y = 1; y + 1 < view.height(); ++y)
        for (int x = 1; x + 1 < view.width(); ++x) {
            if (!drawn(view.pixel(x, y)))
                continue;
            ++viewDrawn;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const QPoint at = area.topLeft() + QPoint(x + dx, y + dy);
                    found = page.valid(at) && drawn(page.pixel(at));
                }
            alsoOnPage += found;
        }
    ASSERT_GT(viewDrawn, 1000);
    EXPECT_GT(static_cast<double>(alsoOnPage) / viewDrawn, 0.9) << alsoOnPage << " of " << viewDrawn;
}

TEST_F(PrintingTest, PrintSetupChangesTheNextPrintAndIsKeptAcrossARestart)
{
    CBoxAnswerer answerer(kIdYes, true);
    const std::string settings = (dir_ / "config" / "ondx.dat").string();
    CMainFrameWindow& frame = OpenOnA4(LongText(), settings);
    EXPECT_EQ(PrinterSettings().orientation, kOrientationLandscape);
    QAction* setup = frame.CommandAction(kCmdPrintSetup);
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isEnabled());
    bool seen = false;
    QTimer::singleShot(50, &frame, [&] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        QRadioButton* portrait = nullptr;
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>())
            if (button->text().remove('&').startsWith("Portrait"))
                portrait = button;
        ASSERT_NE(portrait, nullptr);
        portrait->click();
        dialog->accept();
    });
    setup->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(PrinterSettings().orientation, kOrientationPortrait);
    EXPECT_EQ(PrinterSettings().paperSize, kPaperA4);

    bool printed = false;
    AcceptPrintDialog(&frame, &printed);
    frame.CommandAction(kCmdPrint)->trigger();
    ASSERT_TRUE(printed);
    const std::string info = CommandOutput("pdfinfo '" + (dir_ / "long_text.pdf").string() + "'");
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos);
    EXPECT_NE(info.find("595 x 842", size), std::string::npos) << info;   // A4 portrait, in points

    ASSERT_TRUE(frame.close());
    app_.ExitInstance();
    PrinterSettings() = CPrinterSettings{};
    ASSERT_TRUE(fs::exists(settings));
    app_.InitInstance({}, -1, settings);
    EXPECT_EQ(PrinterSettings().orientation, kOrientationPortrait);
    EXPECT_EQ(PrinterSettings().paperSize, kPaperA4);
    EXPECT_EQ(PrinterSettings().header, "$<$user\\n$company");
}

// File > New starts no document while an analysis is open, and again once it has closed.
TEST_F(PrintingTest, FileNewIsDisabledWhileAnAnalysisWindowIsOpen)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    QAction* fileNew = frame.CommandAction(kCmdFileNew);
    frame.UpdateCommandStates();
    EXPECT_TRUE(fileNew->isEnabled());
    ASSERT_NE(RunTransientWindow(frame), nullptr);
    for (QMdiSubWindow* window : {static_cast<QMdiSubWindow*>(frame.AnalysisWindow()),
                                  static_cast<QMdiSubWindow*>(frame.TopTextFrame())}) {
        frame.MdiArea().setActiveSubWindow(window);
        frame.UpdateCommandStates();
        EXPECT_FALSE(fileNew->isEnabled());
        EXPECT_FALSE(frame.OnCommand(kCmdFileNew));
    }
    frame.AnalysisWindow()->close();
    for (int i = 0; i < 50 && frame.AnalysisWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(frame.AnalysisWindow(), nullptr);
    frame.UpdateCommandStates();
    EXPECT_TRUE(fileNew->isEnabled());
}

// The Printer Preview of a split analysis window lists its panes; All and Tile put them in a grid,
// the mouse drags an edge no closer than 0.02 of the sheet to the other, the right button brings an
// item to the front, and with Individual Pages each chosen pane prints on a page of its own.
TEST_F(PrintingTest, ThePrinterPreviewTilesThePanesAndTheMousePlacesThem)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = OpenOnA4(Fixture("rc_step.cir"));
    ASSERT_NE(RunTransientWindow(frame), nullptr);
    CG2DFrame* window = frame.AnalysisWindow();
    frame.MdiArea().setActiveSubWindow(window);
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    ASSERT_NE(window->Splitter(), nullptr);
    int panes = 0;
    for (int pane = 0; pane < 16; ++pane)
        panes += window->Splitter()->PaneView(pane) != nullptr;
    ASSERT_EQ(panes, 4);

    bool shown = false;
    const fs::path pdf = AnalysisPrintFile((dir_ / "rc_step.cir").string(), 0);
    QTimer::singleShot(50, &frame, [&] {
        auto* preview = qobject_cast<CPrinterPreviewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shown = true;
        EXPECT_EQ(preview->windowTitle(), "Printer Preview");
        CPrintLayoutState& layout = preview->Layout();
        ASSERT_EQ(preview->WindowList().count(), 4);
        ASSERT_EQ(layout.items.size(), 4u);
        // The first pane alone, on the whole sheet.
        EXPECT_EQ(layout.SelectedCount(), 1);
        EXPECT_TRUE(layout.items[0].selected);
        EXPECT_DOUBLE_EQ(layout.items[0].placement.right, 1.0);
        EXPECT_DOUBLE_EQ(layout.items[0].placement.bottom, 1.0);

        const auto button = [preview](const char* text) {
            for (QPushButton* b : preview->findChildren<QPushButton*>())
                if (b->text() == text)
                    return b;
            return static_cast<QPushButton*>(nullptr);
        };
        ASSERT_NE(button("&All "), nullptr);
        button("&All ")->click();
        EXPECT_EQ(layout.SelectedCount(), 4);
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(preview->WindowList().item(row)->isSelected());
        button("&Tile")->click();
        const std::vector<CLayoutPlacement> grid = TileLayout(4);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(layout.items[i].placement.left, grid[i].left);
            EXPECT_DOUBLE_EQ(layout.items[i].placement.bottom, grid[i].bottom);
        }
        // Three chosen in the list: one column of three.
        preview->WindowList().item(3)->setSelected(false);
        EXPECT_FALSE(layout.items[3].selected);
        button("&Tile")->click();
        EXPECT_DOUBLE_EQ(layout.items[2].placement.left, 0.0);
        EXPECT_DOUBLE_EQ(layout.items[2].placement.right, 1.0);
        EXPECT_DOUBLE_EQ(layout.items[2].placement.top, 2.0 / 3);

        // The sheet shows the panes in the printable area.
        CLayoutSheet& sheet = preview->Sheet();
        const QRect area = sheet.PrintableArea();
        ASSERT_GT(area.width(), 100);
        const QImage picture = sheet.grab().toImage();
        int drawn = 0;
        for (int y = area.top() + 2; y < area.bottom() - 2; ++y)
            for (int x = area.left() + 2; x < area.right() - 2; ++x)
                drawn += picture.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(drawn, area.width() * area.height() / 100);

        // The right edge of the first item dragged left, a pixel at a time, past its left edge.
        const CLayoutPlacement first = layout.items[0].placement;
        const int y = area.top() + static_cast<int>((first.top + first.bottom) / 2 * area.height());
        int x = area.left() + static_cast<int>(std::lround(first.right * area.width())) - 2;
        QTest::mousePress(&sheet, Qt::LeftButton, {}, QPoint(x, y));
        for (; x > area.left() - 10; --x)
            QTest::mouseMove(&sheet, QPoint(x, y));
        QTest::mouseRelease(&sheet, Qt::LeftButton, {}, QPoint(x, y));
        const double width = layout.items[0].placement.right - layout.items[0].placement.left;
        EXPECT_GE(width, kLayoutMinimumExtent);
        EXPECT_LT(width, kLayoutMinimumExtent + 3.0 / area.width());
        EXPECT_DOUBLE_EQ(layout.items[0].placement.left, first.left);

        // The right button on the second item: it goes to the end, drawn on top.
        const int pane = layout.items[1].pane;
        const CLayoutPlacement second = layout.items[1].placement;
        const QPoint inside(area.left() + static_cast<int>((second.left + second.right) / 2 * area.width()),
                            area.top() + static_cast<int>((second.top + second.bottom) / 2 * area.height()));
        QTest::mouseClick(&sheet, Qt::RightButton, {}, inside);
        EXPECT_EQ(layout.items.back().pane, pane);
        EXPECT_TRUE(layout.items.back().selected);
        EXPECT_TRUE(preview->WindowList().item(3)->isSelected());

        // Auto Tile: the chosen items are tiled whenever the sheet is drawn, and "&Tile" is off.
        preview->AutoTile().setChecked(true);
        EXPECT_FALSE(preview->TileButton().isEnabled());
        sheet.grab();
        for (const CPrintLayoutItem& item : layout.items)
            if (item.selected) {
                EXPECT_DOUBLE_EQ(item.placement.right - item.placement.left, 1.0);
            }
        preview->AutoTile().setChecked(false);
        EXPECT_TRUE(preview->TileButton().isEnabled());

        // Individual Pages: nothing to tile, and each chosen pane is a page of its own; the sheet
        // shows the first at full size, framed in black with Black Border.
        preview->IndividualPages().setChecked(true);
        EXPECT_FALSE(preview->TileButton().isEnabled());
        EXPECT_FALSE(preview->AutoTile().isEnabled());
        preview->BlackBorder().setChecked(true);
        const QImage framed = sheet.grab().toImage();
        int black = 0;
        for (int y = area.top() + 4; y < area.bottom() - 4; ++y)
            black += qGray(framed.pixel(area.left() + 1, y)) < 80;
        EXPECT_GT(black, (area.height() - 8) * 9 / 10);
        preview->BlackBorder().setChecked(false);
        const QImage unframed = sheet.grab().toImage();
        black = 0;
        for (int y = area.top() + 4; y < area.bottom() - 4; ++y)
            black += qGray(unframed.pixel(area.left() + 1, y)) < 80;
        EXPECT_LT(black, (area.height() - 8) / 2);
        bool printed = false;
        AcceptPrintDialog(preview, &printed);
        button("&Print...")->click();
        EXPECT_TRUE(printed);
        preview->reject();
    });
    frame.CommandAction(kCmdPrintPreview)->trigger();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 3);
    // The layout stays with the window: File > Print prints the three again.
    fs::remove(pdf);
    bool printed = false;
    AcceptPrintDialog(&frame, &printed);
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(printed);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    window->PrintLayout().individualPages = false;
    fs::remove(pdf);
    printed = false;
    AcceptPrintDialog(&frame, &printed);
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// The Printer Preview's "Gray Scale" and "Black and White" (checking one clears the other): the
// printed picture has the plot's colours without them and none with either.
TEST_F(PrintingTest, GrayScaleAndBlackAndWhitePrintTheAnalysisWithoutColour)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = OpenOnA4(Fixture("rc_step.cir"));
    ASSERT_NE(RunTransientWindow(frame), nullptr);
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    const fs::path pdf = AnalysisPrintFile((dir_ / "rc_step.cir").string(), 0);
    // The pixels of the printed page whose channels differ by more than a little.
    const auto coloured = [&] {
        const std::string prefix = (dir_ / "colours").string();
        EXPECT_EQ(std::system(("pdftoppm -r 48 -png -singlefile '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
        const QImage page(QString::fromStdString(prefix + ".png"));
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
            }
        fs::remove(pdf);
        return count;
    };
    const struct {
        const char* name;
        bool grey, blackAndWhite;
    } cases[] = {{"colour", false, false}, {"Gray Scale", true, false}, {"Black and White", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        bool printed = false;
        QTimer::singleShot(50, &frame, [&] {
            auto* preview = qobject_cast<CPrinterPreviewDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            shown = true;
            // Each box clears the other.
            preview->GrayScale().setChecked(true);
            preview->BlackAndWhite().setChecked(true);
            EXPECT_FALSE(preview->GrayScale().isChecked());
            preview->GrayScale().setChecked(true);
            EXPECT_FALSE(preview->BlackAndWhite().isChecked());
            preview->GrayScale().setChecked(c.grey);
            preview->BlackAndWhite().setChecked(c.blackAndWhite);
            EXPECT_EQ(PrinterSettings().grayScale, c.grey);
            EXPECT_EQ(PrinterSettings().blackAndWhite, c.blackAndWhite);
            AcceptPrintDialog(preview, &printed);
            for (QPushButton* b : preview->findChildren<QPushButton*>())
                if (b->text() == "&Print...")
                    b->click();
            preview->reject();
        });
        frame.CommandAction(kCmdPrintPreview)->trigger();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(printed);
        ASSERT_TRUE(fs::exists(pdf));
        if (c.grey || c.blackAndWhite) {
            EXPECT_EQ(coloured(), 0);
        } else {
            EXPECT_GT(coloured(), 100);
        }
    }
}

// "Print Background" off leaves the paper white where the view fills its graphs with a dark
// background; on, the printed page shows the colour.
TEST_F(PrintingTest, PrintBackgroundFillsTheGraphBackgroundOnThePrintedPage)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = OpenOnA4(Fixture("rc_step.cir"));
    CG2DView* view = RunTransientWindow(frame);
    ASSERT_NE(view, nullptr);
    CG2DFrame* window = frame.AnalysisWindow();
    frame.MdiArea().setActiveSubWindow(window);
    // A dark purple (red in the low byte) that no curve or text of the plot uses.
    view->Document().plotStyles.background = 0x500050;
    const auto purple = background_pixels::PurplePixels;
    const auto white = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) > 245;
        return count;
    };
    // On the screen the graphs are purple whatever the preference.
    const QImage screen = view->RenderImage(QSize(400, 300));
    ASSERT_GT(purple(screen), 400 * 300 / 4);

    const fs::path pdf = AnalysisPrintFile((dir_ / "rc_step.cir").string(), 0);
    const auto printedPage = [&] {
        fs::remove(pdf);
        bool printed = false;
        AcceptPrintDialog(&frame, &printed);
        frame.CommandAction(kCmdPrint)->trigger();
        EXPECT_TRUE(printed);
        const std::string prefix = (dir_ / "background").string();
        fs::remove(prefix + ".png");
        EXPECT_EQ(std::system(("pdftoppm -r 48 -png -singlefile '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
        return QImage(QString::fromStdString(prefix + ".png"));
    };
    PrinterSettings().printBackground = 0;
    const QImage plain = printedPage();
    ASSERT_FALSE(plain.isNull());
    const int pageArea = plain.width() * plain.height();
    EXPECT_LT(purple(plain), pageArea / 200);
    EXPECT_GT(white(plain), pageArea * 8 / 10);
    PrinterSettings().printBackground = 1;
    const QImage filled = printedPage();
    ASSERT_FALSE(filled.isNull());
    EXPECT_GT(purple(filled), pageArea / 5);

    // Black and white on a black graph background: with the preference on, the graphs print
    // black (the mapping turned round); off, the paper stays white.
    view->Document().plotStyles.background = 0;
    PrinterSettings().blackAndWhite = true;
    const auto black = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 10;
        return count;
    };
    const QImage inverted = printedPage();
    ASSERT_FALSE(inverted.isNull());
    EXPECT_GT(black(inverted), pageArea / 5);
    PrinterSettings().printBackground = 0;
    const QImage paper = printedPage();
    ASSERT_FALSE(paper.isNull());
    EXPECT_LT(black(paper), pageArea / 20);
    EXPECT_GT(white(paper), pageArea * 8 / 10);
}

// Ctrl+Shift+W prints a capture of the window: at the screen's resolution the picture keeps its
// size (the printer's resolution is the screen's), centred in the printable area.
TEST_F(PrintingTest, PrintActiveWindowPrintsTheWindowsPictureCentredAtItsSize)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = OpenOnA4(LongText());
    frame.resize(640, 420);
    QApplication::processEvents();
    auto* action = frame.findChild<QAction*>("printActiveWindow");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    const QImage window = frame.grab().toImage();
    bool seen = false;
    AcceptPrintDialog(&frame, &seen);
    action->trigger();
    ASSERT_TRUE(seen);
    const fs::path pdf = dir_ / "long_text_window.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const std::string prefix = (dir_ / "window").string();
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull());
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    ASSERT_LE(window.width(), area.width());
    const QPoint origin = area.topLeft() + QPoint((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
    // A pixel of the picture is on the page where it belongs when the page has its colour there or
    // one pixel beside it (the page's image is resampled when the PDF is drawn).
    const auto close = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    int same = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const QColor a = window.pixelColor(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = close(a, page.pixelColor(origin + QPoint(x + dx, y + dy)));
            same += found;
        }
    EXPECT_GT(static_cast<double>(same) / (window.width() * window.height()), 0.95);
    // Outside the picture the page is blank.
    EXPECT_EQ(page.pixelColor(origin - QPoint(4, 4)), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(origin + QPoint(window.width() + 3, window.height() + 3)), QColor(Qt::white));
}

// With the trace log on, the print dialog and the start of the job write their steps in order.
TEST_F(PrintingTest, APrintWritesItsStepsIntoTheTraceLog)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = OpenOnA4(LongText());
    const std::string savedRoot = RootFolder();
    SetRootFolder(dir_.string());
    LogLevel = 1;
    bool seen = false;
    AcceptPrintDialog(&frame, &seen);
    frame.CommandAction(kCmdPrint)->trigger();
    LogLevel = 0;
    SetRootFolder(savedRoot);
    ASSERT_TRUE(seen);
    std::ifstream log(dir_ / "Verbose.Doc");
    std::vector<std::string> steps;
    for (std::string line; std::getline(log, line);)
        if (const size_t blank = line.find(' '); blank != std::string::npos)
            steps.push_back(line.substr(blank + 1));
    const std::vector<std::string> expected = {"GetPrinterDC",       "dlgPrint",           "did dlgPrint",
                                               "call DoPrintDialog", "did DoPrintDialog",  "did GetOrientation",
                                               "printWindowSetup",   "call StartDoc.",     "exit printWindowSetup"};
    size_t next = 0;
    for (const std::string& step : steps)
        if (next < expected.size() && step.find(expected[next]) != std::string::npos &&
            step.size() - step.find(expected[next]) == expected[next].size())
            ++next;
    EXPECT_EQ(next, expected.size()) << "missing from: " << (next < expected.size() ? expected[next] : "");
}

} // namespace printing_test
