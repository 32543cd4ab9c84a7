// File > Print and Print Preview of a schematic window on the offscreen platform, with no printer
// installed: the marked drawing pages print into "<name>_Circuit.pdf" beside the circuit, each cut
// into sheets at its print scale (pdftoppm renders them, with the parts where they stand); the
// preview lists the pages, turns the sheets, reads its User percentage (1 to 600, else its
// message and the scale kept), keeps the scales on OK (the file saves them) and puts them back on
// Cancel; with no page marked File > Print opens the preview and prints nothing.
#include "background_pixels.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/printer_settings.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_print.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_print.h"
#include "gui/schematic_window.h"
#include "platform/folders.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace schematic_print_test {
namespace fs = std::filesystem;

constexpr int kPaperA4 = 9;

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

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int PdfPageCount(const fs::path& pdf)
{
    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The pages of the PDF rendered by pdftoppm at the resolution, in page order.
std::vector<QImage> RenderPdf(const fs::path& pdf, const fs::path& dir, int dpi)
{
    const std::string prefix = (dir / "sheet").string();
    std::vector<QImage> pages;
    if (std::system(("pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" + prefix + "' 2>/dev/null")
                        .c_str()) != 0)
        return pages;
    for (int page = 1;; ++page) {
        const fs::path png = dir / ("sheet-" + std::to_string(page) + ".png");
        if (!fs::exists(png))
            break;
        pages.push_back(QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// The dark pixels of the image inside the rectangle (the whole image when null).
int DarkPixels(const QImage& image, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    area = area.intersected(image.rect());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

// Accepts the print dialog the next command opens as it is.
void AcceptPrintDialog(QObject* context, bool* seen)
{
    QTimer::singleShot(50, context, [seen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        dialog->done(QDialog::Accepted);
    });
}

// Runs work on the schematic preview once it is open (the command's modal loop runs it).
void OnPreview(QObject* context, bool* seen, std::function<void(CSchematicPreviewDlg&)> work)
{
    QTimer::singleShot(50, context, [seen, work] {
        auto* dialog = qobject_cast<CSchematicPreviewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        work(*dialog);
        if (dialog->isVisible())
            dialog->OnCancel();
    });
}

class SchematicPrintTest : public CFrameFixture {
protected:
    SchematicPrintTest() : CFrameFixture("ondrix_schprint_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        setenv("CUPS_SERVER", (dir_ / "no-cups-server").c_str(), 1);
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "a printer is installed here: these tests print into PDF files only";
        if (std::system("pdfinfo -v >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdfinfo and pdftoppm (poppler) are not installed";
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        PrinterSettings() = CPrinterSettings{};
        DrawSettings() = CDrawSettings{};
    }
    // The program on the print fixture (a small RC on "Main", a wide drawing on "Wide", an unmarked
    // text page) with A4 paper, landscape.
    CCirFrame& OpenFixture()
    {
        circuit_ = Fixture("print_pages.cir");
        CMainFrameWindow& frame = Open({circuit_});
        PrinterSettings().paperSize = kPaperA4;
        frame_ = &frame;
        auto* window = qobject_cast<CCirFrame*>(frame.findChild<QMdiArea*>()->activeSubWindow());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    fs::path Pdf() const { return dir_ / "print_pages_Circuit.pdf"; }
    std::string circuit_;
    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(SchematicPrintTest, FilePrintPrintsTheMarkedPagesSheetBySheetIntoAPdfBesideTheCircuit)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    QAction* print = frame_->CommandAction(kCmdPrint);
    ASSERT_TRUE(print->isEnabled());
    EXPECT_TRUE(frame_->CommandAction(kCmdPrintPreview)->isEnabled());

    // The layout the print makes: "Main" on one sheet, "Wide" (1850 units across at 100 %) on two
    // sheets side by side; the text page does not print.
    CSchematicPrintPages pages(window.CircuitDocument());
    CPrintJob job("x", (dir_ / "unused.pdf").string());
    ASSERT_EQ(pages.PageCount(job.Printer()), 3);
    const CPrintGeometry geometry = PrinterGeometryOf(job.Printer());
    EXPECT_EQ(pages.Sheets()[0].page, 0);
    EXPECT_EQ(pages.Sheets()[1].page, 1);
    EXPECT_EQ(pages.Sheets()[2].page, 1);
    EXPECT_EQ(pages.Sheets()[1].size.width, geometry.horzRes);   // 100 % at the screen's resolution
    EXPECT_EQ(pages.Sheets()[2].origin.x, geometry.horzRes);
    EXPECT_EQ(pages.Sheets()[2].origin.y, 0);
    EXPECT_EQ(pages.Sheets()[2].number, 2);
    EXPECT_EQ(pages.Sheets()[2].count, 2);

    bool seen = false;
    AcceptPrintDialog(frame_, &seen);
    print->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    ASSERT_TRUE(fs::exists(Pdf()));
    EXPECT_FALSE(fs::exists(Pdf().string() + ".part"));
    ASSERT_EQ(PdfPageCount(Pdf()), 3);

    // Rendered at 24 dpi: A4 landscape pages; the RC of "Main" near the top-left corner of the first;
    // on "Wide" the wire runs out of the first sheet into the second, where R2 and its text stand
    // (at 1800 less the first sheet's width from that sheet's left edge, 600 down); the first
    // sheet's middle, right of the RC and above the title block, is empty.
    const std::vector<QImage> rendered = RenderPdf(Pdf(), dir_, 24);
    ASSERT_EQ(rendered.size(), 3u);
    for (const QImage& image : rendered) {
        EXPECT_GT(image.width(), image.height());
        EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 297.0 / 210.0, 0.02);
    }
    // One document unit is 1/96 inch: 0.25 pixels here; the printable area starts at the margin.
    const double k = 24.0 / 96;
    const double marginX = (rendered[0].width() - geometry.horzRes * k) / 2;
    const double marginY = (rendered[0].height() - geometry.vertRes * k) / 2;
    const auto at = [&](int x, int y, int w, int h) {
        return QRect(static_cast<int>(marginX + x * k), static_cast<int>(marginY + y * k), static_cast<int>(w * k) + 1,
                     static_cast<int>(h * k) + 1);
    };
    EXPECT_GT(DarkPixels(rendered[0], at(120, 60, 260, 120)), 20);
    EXPECT_EQ(DarkPixels(rendered[0], at(450, 250, 200, 250)), 0);
    EXPECT_GT(DarkPixels(rendered[2], at(1800 - geometry.horzRes - 220, 520, 300, 140)), 10);
    EXPECT_GT(DarkPixels(rendered[1]), 20);
    // The first sheet's title block ends inside that sheet: nothing of it at the second's left edge.
    EXPECT_EQ(DarkPixels(rendered[2], at(0, geometry.vertRes - 100, 16, 80)), 0);
    // The title block stands at the bottom-right corner of every sheet with its page's and sheet's
    // numbers and the circuit's name.
    const std::string text = CommandOutput("pdftotext -layout '" + Pdf().string() + "' - 2>/dev/null");
    std::vector<std::string> sheets;
    std::stringstream split(text);
    for (std::string sheet; std::getline(split, sheet, '\f');)
        sheets.push_back(sheet);
    ASSERT_GE(sheets.size(), 3u) << text;
    const char* numbers[] = {"Sheet 1 of 1", "Sheet 1 of 2", "Sheet 2 of 2"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(sheets[i].find(numbers[i]), std::string::npos) << i << ": " << sheets[i];
        EXPECT_NE(sheets[i].find("Title: print_pages"), std::string::npos) << i << ": " << sheets[i];
    }
    golden::ExpectMatchesGolden(rendered[0], "schematic_print_main.png", "schematic_print_main", {40, 1, 0.01});
}

TEST_F(SchematicPrintTest, ThePreviewListsThePagesTurnsTheSheetsAndKeepsTheScaleOnOk)
{
    CBoxAnswerer answerer(kIdOk);
    OpenFixture();
    bool seen = false;
    OnPreview(frame_, &seen, [&](CSchematicPreviewDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Print Preview");
        ASSERT_EQ(dialog.PageList().count(), 3);
        EXPECT_EQ(dialog.PageList().item(0)->text(), "Main");
        EXPECT_EQ(dialog.PageList().item(1)->text(), "Wide");
        EXPECT_EQ(dialog.PageList().item(2)->text(), "Text");
        EXPECT_EQ(dialog.PageList().item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.PageList().item(2)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.CurrentItem(), 0);
        // "Main" at 100 %: one sheet, drawn in the preview where the RC is.
        EXPECT_TRUE(dialog.UserButton().isChecked());
        EXPECT_EQ(dialog.ScaleEdit().text(), "100");
        EXPECT_EQ(dialog.SheetText().text(), "1 of 1");
        dialog.Preview().resize(566, 400);
        const QImage first = dialog.Preview().grab().toImage();
        const QRect printable = dialog.Preview().PrintableRect();
        EXPECT_GT(DarkPixels(first, QRect(printable.left(), printable.top(), printable.width() / 3, printable.height() / 3)),
                  20);

        // The text page: its printed text, one sheet, no scale.
        dialog.SelectItem(2);
        EXPECT_EQ(dialog.SheetText().text(), "1 of 1");
        EXPECT_FALSE(dialog.AutoButton().isEnabled());
        EXPECT_FALSE(dialog.ScaleEdit().isEnabled());
        EXPECT_EQ(dialog.AutoPercent().text(), "");
        const QImage text = dialog.Preview().grab().toImage();
        EXPECT_GT(DarkPixels(text, QRect(printable.left(), printable.top(), printable.width() / 2, printable.height() / 4)),
                  10);
        EXPECT_EQ(dialog.ReadScale(true), kStatusAlreadyReported);
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

        // "Wide": two sheets; Next shows the second, where R2 stands.
        dialog.SelectItem(1);
        EXPECT_EQ(dialog.SheetText().text(), "1 of 2");
        EXPECT_TRUE(dialog.PriorSheet().isEnabled());
        QTest::mouseClick(&dialog.NextSheet(), Qt::LeftButton);
        EXPECT_EQ(dialog.SheetText().text(), "2 of 2");
        EXPECT_EQ(dialog.CurrentSheet(), 1);
        QTest::mouseClick(&dialog.NextSheet(), Qt::LeftButton);
        EXPECT_EQ(dialog.CurrentSheet(), 1);   // no sheet beyond the last

        // Auto: one sheet, its percentage shown, the sheet controls off.
        QTest::mouseClick(&dialog.AutoButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.AutoButton().isChecked());
        EXPECT_EQ(dialog.SheetText().text(), "");
        EXPECT_FALSE(dialog.NextSheet().isEnabled());
        const int percent = dialog.AutoPercent().text().toInt();
        EXPECT_GT(percent, 40);
        EXPECT_LT(percent, 70);

        // User 50 %: the drawing fits one sheet; 0 and 601 are refused with the message, the
        // scale kept.
        QTest::mouseClick(&dialog.UserButton(), Qt::LeftButton);
        for (const char* bad : {"0", "601", "x"}) {
            SCOPED_TRACE(bad);
            answerer.texts.clear();
            dialog.ScaleEdit().setText(bad);
            EXPECT_EQ(dialog.ReadScale(true), kStatusAlreadyReported);
            ASSERT_EQ(answerer.Texts().size(), 1u);
            EXPECT_EQ(answerer.Texts()[0], "Scale Range Must be in the range of 1 to 600.");
        }
        dialog.ScaleEdit().setText("50");
        EXPECT_EQ(dialog.ReadScale(true), kStatusOk);
        EXPECT_EQ(dialog.SheetText().text(), "1 of 1");
        dialog.OnOK();
    });
    frame_->CommandAction(kCmdPrintPreview)->trigger();
    EXPECT_TRUE(seen);
    CCTDoc& document = qobject_cast<CCirFrame*>(frame_->findChild<QMdiArea*>()->activeSubWindow())->CircuitDocument();
    EXPECT_DOUBLE_EQ(PagePrintScale(document.circuit.sections[0].pages[1]), 2.0);
    EXPECT_TRUE(document.changed);
    EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(SchematicPrintTest, CancelPutsTheScalesBackAndFilePrintWithNoMarkedPageOpensThePreview)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    bool seen = false;
    OnPreview(frame_, &seen, [&](CSchematicPreviewDlg& dialog) {
        dialog.SelectItem(1);
        dialog.ShareScale().click();
        dialog.ScaleEdit().setText("25");
        EXPECT_EQ(dialog.ReadScale(true), kStatusOk);
        EXPECT_DOUBLE_EQ(PagePrintScale(document.circuit.sections[0].pages[0]), 4.0);
        dialog.OnCancel();
    });
    frame_->CommandAction(kCmdPrintPreview)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_DOUBLE_EQ(PagePrintScale(document.circuit.sections[0].pages[0]), 1.0);
    EXPECT_DOUBLE_EQ(PagePrintScale(document.circuit.sections[0].pages[1]), 1.0);
    EXPECT_FALSE(PrintScaleShared(document));
    EXPECT_FALSE(document.changed);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

    // No page marked: Print opens the preview (it marks the page it shows); cancelled, nothing is
    // printed.
    for (CCirPage& page : document.circuit.sections[0].pages)
        page.print = false;
    seen = false;
    OnPreview(frame_, &seen, [&](CSchematicPreviewDlg& dialog) {
        EXPECT_EQ(dialog.PageList().item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.PageList().item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.PageList().item(2)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(dialog.PrintButton().isEnabled());
    });
    frame_->CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(fs::exists(Pdf()));
}

// A marked text page prints after the drawing sheets, as a text window prints it (the header and
// footer of the printer settings around its lines); a page named prints on one sheet and no text.
TEST_F(SchematicPrintTest, AMarkedTextPageFollowsTheSheets)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    document.circuit.sections[0].pages[2].print = true;
    CPrintJob job("x", (dir_ / "unused.pdf").string());
    CSchematicPrintPages named(document, 0, 1);
    EXPECT_EQ(named.PageCount(job.Printer()), 1);
    EXPECT_EQ(named.TextPageCount(), 0);
    bool seen = false;
    AcceptPrintDialog(frame_, &seen);
    frame_->CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    ASSERT_EQ(PdfPageCount(Pdf()), 4);
    const std::string text = CommandOutput("pdftotext -f 4 -l 4 -layout '" + Pdf().string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("* the circuit's text"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
    const std::string sheet = CommandOutput("pdftotext -f 3 -l 3 -layout '" + Pdf().string() + "' - 2>/dev/null");
    EXPECT_EQ(sheet.find("the circuit's text"), std::string::npos) << sheet;
}

// The drawing sheets carry the circuit's own title blocks; the printer title block stands on the
// text page that follows them, numbered among the printed pages and naming the circuit.
TEST_F(SchematicPrintTest, ThePrinterTitleBlockStandsOnTheTextPagesNotOnTheDrawingSheets)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    document.circuit.sections[0].pages[2].print = true;
    CPrinterTitleBlock& block = PrinterSettings().titleBlock;
    block.shown = true;
    block.SetField("#Field1", "Printed $name");
    block.SetField("#Field5", "Printed page $page of $maxpage");
    bool seen = false;
    AcceptPrintDialog(frame_, &seen);
    frame_->CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    ASSERT_EQ(PdfPageCount(Pdf()), 4);
    for (int page = 1; page <= 3; ++page) {
        const std::string sheet = CommandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                                " -layout '" + Pdf().string() + "' - 2>/dev/null");
        EXPECT_EQ(sheet.find("Printed"), std::string::npos) << page << sheet;
    }
    const std::string text = CommandOutput("pdftotext -f 4 -l 4 -layout '" + Pdf().string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("* the circuit's text"), std::string::npos) << text;
    EXPECT_NE(text.find("Printed page 4 of 4"), std::string::npos) << text;
    const std::string name = "Printed " + fs::path(document.path).stem().string();
    EXPECT_NE(text.find(name), std::string::npos) << text;
}

// The page list's check boxes are the print marks; the arrows step the percentage; Print... prints
// the marked pages only (here "Wide" alone, on its two sheets).
TEST_F(SchematicPrintTest, ThePreviewsChecksChooseThePagesItsPrintPrints)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    bool seen = false;
    bool printed = false;
    OnPreview(frame_, &seen, [&](CSchematicPreviewDlg& dialog) {
        dialog.PageList().item(0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(document.circuit.sections[0].pages[0].print);
        EXPECT_TRUE(dialog.PrintButton().isEnabled());
        dialog.SelectItem(1);
        auto* up = dialog.findChild<QToolButton*>("scaleUp");
        auto* down = dialog.findChild<QToolButton*>("scaleDown");
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        QTest::mouseClick(up, Qt::LeftButton);
        EXPECT_EQ(dialog.ScaleEdit().text(), "101");
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        EXPECT_EQ(dialog.ScaleEdit().text(), "99");
        QTest::mouseClick(up, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(PagePrintScale(document.circuit.sections[0].pages[1]), 1.0);
        AcceptPrintDialog(&dialog, &printed);
        QTest::mouseClick(&dialog.PrintButton(), Qt::LeftButton);
        // Nothing marked: Print... is off.
        dialog.PageList().item(1)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(dialog.PrintButton().isEnabled());
    });
    frame_->CommandAction(kCmdPrintPreview)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(printed);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_EQ(PdfPageCount(Pdf()), 2);
}

// A print into a place that cannot be written is reported; the circuit, its window and the file in
// the way are as they were, and no part file is left.
TEST_F(SchematicPrintTest, APrintThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    const std::string before = ReadBytes(circuit_);
    const fs::path blocked = dir_ / "blocked";
    { std::ofstream(blocked) << "not a folder"; }
    const fs::path target = blocked / "print_pages_Circuit.pdf";
    QTimer::singleShot(50, frame_, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFileName(QString::fromStdString(target.string()));
        dialog->done(QDialog::Accepted);
    });
    frame_->CommandAction(kCmdPrint)->trigger();
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{"Cannot access '" + target.string() + "'."}));
    EXPECT_FALSE(window.IsChanged());
    EXPECT_EQ(ReadBytes(circuit_), before);
    EXPECT_EQ(ReadBytes(blocked.string()), "not a folder");
    EXPECT_FALSE(fs::exists(Pdf()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With tracing on, the print of the sheets writes its steps into the trace log.
TEST_F(SchematicPrintTest, APrintWritesItsStepsIntoTheTraceLog)
{
    CBoxAnswerer answerer(kIdOk);
    OpenFixture();
    const std::string savedRoot = RootFolder();
    SetRootFolder(dir_.string());
    LogLevel = 1;
    bool seen = false;
    AcceptPrintDialog(frame_, &seen);
    frame_->CommandAction(kCmdPrint)->trigger();
    LogLevel = 0;
    SetRootFolder(savedRoot);
    ASSERT_TRUE(seen);
    std::ifstream log(dir_ / "Verbose.Doc");
    std::vector<std::string> steps;
    for (std::string line; std::getline(log, line);)
        if (const size_t blank = line.find(' '); blank != std::string::npos)
            steps.push_back(line.substr(blank + 1));
    // Per page "PrintSchematic Banding=0", per sheet the abort check and the paint.
    std::vector<std::string> expected = {"printWindowSetup", "exit printWindowSetup"};
    for (int sheet = 0; sheet < 3; ++sheet) {
        if (sheet != 2)
            expected.push_back("PrintSchematic Banding=0");
        for (const char* step : {"call AbortProc", "call circuit_paint", "dir circuit_paint"})
            expected.push_back(step);
    }
    expected.push_back("call printWindowClose");
    size_t next = 0;
    for (const std::string& step : steps)
        if (next < expected.size() && step.size() >= expected[next].size() &&
            step.compare(step.size() - expected[next].size(), std::string::npos, expected[next]) == 0)
            ++next;
    EXPECT_EQ(next, expected.size()) << "missing from: " << (next < expected.size() ? expected[next] : "");
}

TEST_F(SchematicPrintTest, BlackAndWhiteAndGrayScalePrintNoColourAndGreysNeedAColourPrinter)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CSchematicPrintPages pages(window.CircuitDocument(), 0, 0);
    CPrintJob job("x", (dir_ / "unused.pdf").string());
    ASSERT_EQ(pages.PageCount(job.Printer()), 1);
    const QSize area(566, 400);
    const auto paint = [&] {
        QImage image(area, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.PaintPage(painter, QRect(QPoint(0, 0), area), 0);
        return image;
    };
    const auto coloured = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            }
        return count;
    };
    const QImage colour = paint();
    EXPECT_GT(coloured(colour), 0);
    // The preview's Gray Scale is off for a printer that prints in two colours.
    for (const bool twoColour : {false, true}) {
        PrinterSettings().forceBlackAndWhite = twoColour;
        CSchematicPreviewDlg preview(window.CircuitDocument(), 0, 0, Pdf().string(), &window);
        EXPECT_EQ(preview.GrayScale().isEnabled(), !twoColour) << twoColour;
    }
    PrinterSettings().forceBlackAndWhite = false;
    PrinterSettings().blackAndWhite = true;
    const QImage plain = paint();
    EXPECT_EQ(coloured(plain), 0);
    EXPECT_GT(DarkPixels(plain), 20);
    PrinterSettings().blackAndWhite = false;
    PrinterSettings().grayScale = true;
    EXPECT_EQ(coloured(paint()), 0);
}

// "Print Background" on a drawing page whose background is a dark purple: off, the printed sheet
// is white paper (as a print of an analysis window is) and the picture the preview paints of it
// too; on, both are purple where nothing is drawn. In black and white a black page background
// prints black with the preference on (the mapping turned round) and white with it off.
TEST_F(SchematicPrintTest, PrintBackgroundFillsTheSheetWithThePagesBackground)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCirPage* page = window.CircuitDocument().circuit.GetSection(0)->Page(0);
    ASSERT_NE(page, nullptr);
    page->keptKeys.push_back({-1, "Background Color=#500050"});
    const auto purple = background_pixels::PurplePixels;
    const auto share = [](const QImage& image, const std::function<bool(QRgb)>& test) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += test(image.pixel(x, y));
        return static_cast<double>(count) / (image.width() * image.height());
    };
    const auto white = [](QRgb p) { return qGray(p) > 245; };
    const auto black = [](QRgb p) { return qGray(p) < 10; };
    // The first sheet ("Main") of File > Print, rendered at 24 dpi.
    const auto printed = [&] {
        fs::remove(Pdf());
        bool seen = false;
        AcceptPrintDialog(frame_, &seen);
        frame_->CommandAction(kCmdPrint)->trigger();
        EXPECT_TRUE(seen);
        const std::vector<QImage> sheets = RenderPdf(Pdf(), dir_, 24);
        return sheets.empty() ? QImage() : sheets.front();
    };
    // The picture the preview paints of the sheet.
    CSchematicPrintPages pages(window.CircuitDocument(), 0, 0);
    CPrintJob job("x", (dir_ / "unused.pdf").string());
    ASSERT_EQ(pages.PageCount(job.Printer()), 1);
    const auto pictured = [&] {
        QImage image(QSize(566, 400), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.PaintPage(painter, image.rect(), 0);
        return image;
    };

    PrinterSettings().printBackground = 0;
    const QImage plain = printed();
    ASSERT_FALSE(plain.isNull()) << answerer.AllTexts();
    EXPECT_LT(purple(plain), plain.width() * plain.height() / 200);
    EXPECT_GT(share(plain, white), 0.8);
    const QImage plainPicture = pictured();
    EXPECT_EQ(purple(plainPicture), 0);
    EXPECT_GT(share(plainPicture, white), 0.8);

    PrinterSettings().printBackground = 1;
    const QImage filled = printed();
    ASSERT_FALSE(filled.isNull());
    EXPECT_GT(purple(filled), filled.width() * filled.height() / 2);
    EXPECT_GT(purple(pictured()), 566 * 400 / 2);

    page->keptKeys.back().line = "Background Color=#000000";
    PrinterSettings().blackAndWhite = true;
    EXPECT_GT(share(printed(), black), 0.5);
    EXPECT_GT(share(pictured(), black), 0.5);
    PrinterSettings().printBackground = 0;
    EXPECT_GT(share(printed(), white), 0.8);
    EXPECT_GT(share(pictured(), white), 0.8);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace schematic_print_test
