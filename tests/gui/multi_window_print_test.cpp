// The Printer Preview of an analysis of a schematic on the offscreen platform, with no printer
// installed: the plots and the circuit's drawing pages are laid out on one sheet (a golden image of
// the two), the size cursors show the handles before a press, the mouse moves and sizes the items,
// File > Print prints what the preview shows (pdftoppm renders the file, with the items where they
// stand), "&Close" keeps the layout with the documents and Cancel puts it back; the circuit file keeps
// the layout, read back the same, and a layout whose page has gone drops it.
#include "background_pixels.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/printer_settings.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_print.h"
#include "gui/analysis_view.h"
#include "gui/circuit_frame.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/printer_preview.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QMdiArea>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace multi_window_print_test {
namespace fs = std::filesystem;

constexpr int kPaperA4 = 9;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int PagesOfPdf(const fs::path& pdf)
{
    std::string info;
    if (FILE* pipe = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            info.append(buffer, n);
        pclose(pipe);
    }
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Accepts the print dialog the next command opens as it is (the PDF file beside the circuit).
void AcceptPrint(QObject* context, bool* seen)
{
    QTimer::singleShot(50, context, [seen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        dialog->done(QDialog::Accepted);
    });
}

QPushButton* ButtonOf(QWidget* dialog, const char* text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The point of the sheet at the fractions (x, y) of the part of the printable area the items take.
QPoint SheetPoint(const CLayoutSheet& sheet, double x, double y)
{
    const QRect area = sheet.SheetArea();
    return {area.left() + static_cast<int>(std::lround(x * area.width())),
            area.top() + static_cast<int>(std::lround(y * area.height()))};
}

void ExpectPlacement(const CLayoutPlacement& place, const CLayoutPlacement& expected)
{
    EXPECT_DOUBLE_EQ(place.left, expected.left);
    EXPECT_DOUBLE_EQ(place.top, expected.top);
    EXPECT_DOUBLE_EQ(place.right, expected.right);
    EXPECT_DOUBLE_EQ(place.bottom, expected.bottom);
}

class MultiWindowPrintTest : public CFrameFixture {
protected:
    MultiWindowPrintTest() : CFrameFixture("ondrix_multiprint_") {}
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
    }
    // The program on the circuit with A4 paper, its transient run in its window, which is active.
    CG2DFrame* RunOn(const std::string& circuit)
    {
        app_.InitInstance({circuit}, -1);
        QApplication::processEvents();
        PrinterSettings().paperSize = kPaperA4;
        CMainFrameWindow& frame = *app_.Frame();
        if (!RunTransientWindow(frame))
            return nullptr;
        frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
        return frame.AnalysisWindow();
    }
    // Runs check on the Printer Preview that File > Print Preview opens; whether it opened.
    bool InPreview(const std::function<void(CPrinterPreviewDlg&)>& check)
    {
        bool shown = false;
        QTimer::singleShot(50, app_.Frame(), [&] {
            auto* preview = qobject_cast<CPrinterPreviewDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            shown = true;
            check(*preview);
            if (preview->isVisible())
                preview->reject();
        });
        app_.Frame()->CommandAction(kCmdPrintPreview)->trigger();
        return shown;
    }
};

TEST_F(MultiWindowPrintTest, ThePreviewLaysOutThePlotsAndTheDrawingPageAndThePrintShowsThemWhereTheyStand)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string circuit = Fixture("placed_rc.cir", "layout_rc.cir");
    CG2DFrame* window = RunOn(circuit);
    ASSERT_NE(window, nullptr);
    const CLayoutPlacement plotPlace{0, 0, 0.5, 0.5};
    const CLayoutPlacement pagePlace{0.5, 0.5, 1, 1};
    ASSERT_TRUE(InPreview([&](CPrinterPreviewDlg& preview) {
        CPrintLayoutState& layout = preview.Layout();
        // The plots and the drawing page; the text page is no window of the layout.
        ASSERT_EQ(preview.WindowList().count(), 2);
        EXPECT_EQ(preview.WindowList().item(1)->text(), "layout_rc.cir:Main");
        ASSERT_EQ(layout.items.size(), 2u);
        EXPECT_FALSE(layout.items[0].IsPage());
        EXPECT_TRUE(layout.items[1].IsPage());
        EXPECT_EQ(layout.items[1].section, 0);
        EXPECT_EQ(layout.items[1].page, 0);
        // The active window alone is chosen, on the whole sheet.
        EXPECT_EQ(layout.SelectedCount(), 1);
        EXPECT_TRUE(layout.items[0].selected);
        ExpectPlacement(layout.items[0].placement, kWholeSheet);

        // Both chosen and tiled: one column, the plots above the drawing.
        preview.WindowList().item(1)->setSelected(true);
        EXPECT_TRUE(layout.items[1].selected);
        preview.TileButton().click();
        ExpectPlacement(layout.items[0].placement, {0, 0, 1, 0.5});
        ExpectPlacement(layout.items[1].placement, {0, 0.5, 1, 1});
        CLayoutSheet& sheet = preview.Sheet();
        sheet.setFixedSize(440, 600);
        golden::ExpectMatchesGolden(sheet.grab().toImage(), "printer_preview_two_windows.png",
                                    "printer_preview_two_windows", {40, 1, 0.01});

        // Before a press the cursor tells what a press grabs: an edge, a corner, or nothing to size.
        const struct {
            double x, y;
            QPoint nudge;
            Qt::CursorShape shape;
        } cursors[] = {
            {1, 0.25, {-2, 0}, Qt::SizeHorCursor},
            {0, 0.25, {2, 0}, Qt::SizeHorCursor},
            {0.5, 0, {0, 2}, Qt::SizeVerCursor},
            {0, 0, {2, 2}, Qt::SizeFDiagCursor},
            {1, 1, {-2, -2}, Qt::SizeFDiagCursor},
            {1, 0, {-2, 2}, Qt::SizeBDiagCursor},
            {0, 1, {2, -2}, Qt::SizeBDiagCursor},
            {0.3, 0.2, {0, 0}, Qt::ArrowCursor},
        };
        for (const auto& c : cursors) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
            const QPointF at = SheetPoint(sheet, c.x, c.y) + c.nudge;
            QMouseEvent over(QEvent::MouseMove, at, sheet.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&sheet, &over);
            EXPECT_EQ(sheet.cursor().shape(), c.shape);
        }

        // The drawing's left edge dragged to the middle, then the drawing moved up by a tenth.
        const QPoint edge = SheetPoint(sheet, 0, 0.75) + QPoint(2, 0);
        QTest::mousePress(&sheet, Qt::LeftButton, {}, edge);
        const QPoint middle = SheetPoint(sheet, 0.5, 0.75);
        for (int x = edge.x(); x <= middle.x(); x += 4)
            QTest::mouseMove(&sheet, QPoint(x, edge.y()));
        QTest::mouseMove(&sheet, middle);
        QTest::mouseRelease(&sheet, Qt::LeftButton, {}, middle);
        const double across = 1.0 / sheet.SheetArea().width();
        const double down = 1.0 / sheet.SheetArea().height();
        EXPECT_NEAR(layout.items[1].placement.left, 0.5, 2 * across);
        EXPECT_DOUBLE_EQ(layout.items[1].placement.right, 1.0);
        const QPoint inside = SheetPoint(sheet, 0.75, 0.75);
        const QPoint up = SheetPoint(sheet, 0.75, 0.65);
        QTest::mousePress(&sheet, Qt::LeftButton, {}, inside);
        QTest::mouseMove(&sheet, (inside + up) / 2);
        QTest::mouseMove(&sheet, up);
        QTest::mouseRelease(&sheet, Qt::LeftButton, {}, up);
        EXPECT_NEAR(layout.items[1].placement.top, 0.4, 2 * down);
        EXPECT_NEAR(layout.items[1].placement.bottom, 0.9, 2 * down);

        // Placed exactly, then "&Close" keeps the layout.
        layout.items[0].placement = plotPlace;
        layout.items[1].placement = pagePlace;
        ASSERT_NE(ButtonOf(&preview, "&Close"), nullptr);
        ButtonOf(&preview, "&Close")->click();
        EXPECT_EQ(preview.result(), QDialog::Accepted);
    }));
    // The drawing page keeps its place for the transient, and the circuit is changed.
    CCTDoc& document = window->CircuitWindow()->CircuitDocument();
    EXPECT_TRUE((PagePrintPreview(document.circuit.sections[0].pages[0], kAnalysisTransient) ==
                 CPrintPreviewMark{true, 0.5, 0.5, 1, 1}));
    EXPECT_TRUE(window->CircuitWindow()->IsChanged());

    // File > Print prints the layout on one page: the plots in the top-left quarter, the drawing
    // in the bottom-right one, nothing in the other two.
    bool printed = false;
    AcceptPrint(app_.Frame(), &printed);
    app_.Frame()->CommandAction(kCmdPrint)->trigger();
    ASSERT_TRUE(printed);
    fs::path written;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        if (entry.path().extension() == ".pdf")
            written = entry.path();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(PagesOfPdf(written), 1);
    const std::string prefix = (dir_ / "layout").string();
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + written.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull());
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const auto inked = [&](double left, double top, double right, double bottom) {
        int count = 0;
        for (int y = area.top() + static_cast<int>(top * area.height()) + 3;
             y < area.top() + static_cast<int>(bottom * area.height()) - 3; ++y)
            for (int x = area.left() + static_cast<int>(left * area.width()) + 3;
                 x < area.left() + static_cast<int>(right * area.width()) - 3; ++x)
                count += page.valid(x, y) && qGray(page.pixel(x, y)) < 200;
        return count;
    };
    EXPECT_GT(inked(0, 0, 0.5, 0.5), 500);
    EXPECT_GT(inked(0.5, 0.5, 1, 1), 100);
    EXPECT_EQ(inked(0.5, 0, 1, 0.5), 0);
    EXPECT_EQ(inked(0, 0.5, 0.5, 1), 0);

    // Saved, the circuit file holds the layout: the page's and the plot page's places and choices.
    ASSERT_EQ(window->CircuitWindow()->Save(), kStatusOk);
    const std::string saved = Bytes(circuit);
    EXPECT_NE(saved.find("\nT.PrintPreview=On,0.5,0.5,1,1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nPrintPreview=On,0,0,0.5,0.5\r\n"), std::string::npos) << saved;

    // Read back, the layout is the same.
    ASSERT_TRUE(app_.Frame()->close());
    app_.ExitInstance();
    CG2DFrame* again = RunOn(circuit);
    ASSERT_NE(again, nullptr);
    BuildPrintLayout(*again);
    const CPrintLayoutState& layout = again->PrintLayout();
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_FALSE(layout.items[0].IsPage());
    EXPECT_TRUE(layout.items[0].selected);
    ExpectPlacement(layout.items[0].placement, plotPlace);
    EXPECT_TRUE(layout.items[1].IsPage());
    EXPECT_TRUE(layout.items[1].selected);
    ExpectPlacement(layout.items[1].placement, pagePlace);
}

// The preview's "Print Background" shows the preference, switches it, changes the circuit and
// redraws the sheet: the dark graph background on the sheet only while it is on.
TEST_F(MultiWindowPrintTest, PrintBackgroundSwitchesThePreferenceAndTheSheetsGraphBackground)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DFrame* window = RunOn(Fixture("placed_rc.cir", "background_rc.cir"));
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->CircuitWindow()->IsChanged());
    // A dark purple (red in the low byte) that no curve or text of the plot uses.
    window->View().Document().plotStyles.background = 0x500050;
    const auto purple = background_pixels::PurplePixels;
    PrinterSettings().printBackground = 1;
    ASSERT_TRUE(InPreview([&](CPrinterPreviewDlg& preview) {
        CLayoutSheet& sheet = preview.Sheet();
        const QRect area = sheet.PrintableArea();
        ASSERT_GT(area.width(), 100);
        const int sheetArea = area.width() * area.height();
        EXPECT_TRUE(preview.PrintBackground().isChecked());
        EXPECT_GT(purple(sheet.grab().toImage()), sheetArea / 5);
        // Opening the preview placed the layout's items (a change of its own): taken back here.
        CCTDoc& circuit = window->CircuitWindow()->CircuitDocument();
        circuit.changed = false;
        preview.PrintBackground().setChecked(false);
        EXPECT_EQ(PrinterSettings().printBackground, 0);
        EXPECT_TRUE(circuit.changed);
        EXPECT_TRUE(window->CircuitWindow()->IsChanged());
        EXPECT_LT(purple(sheet.grab().toImage()), sheetArea / 200);
        preview.PrintBackground().setChecked(true);
        EXPECT_EQ(PrinterSettings().printBackground, 1);
        EXPECT_GT(purple(sheet.grab().toImage()), sheetArea / 5);
    }));
    // The preference stays as the box left it.
    EXPECT_EQ(PrinterSettings().printBackground, 1);
}

TEST_F(MultiWindowPrintTest, CancelPutsTheLayoutBackAndTheCircuitStaysUnchanged)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DFrame* window = RunOn(Fixture("placed_rc.cir", "cancel_rc.cir"));
    ASSERT_NE(window, nullptr);
    CCTDoc& document = window->CircuitWindow()->CircuitDocument();
    ASSERT_FALSE(window->CircuitWindow()->IsChanged());
    ASSERT_TRUE(InPreview([&](CPrinterPreviewDlg& preview) {
        ButtonOf(&preview, "&All ")->click();
        preview.TileButton().click();
        preview.BlackBorder().setChecked(true);
        CLayoutSheet& sheet = preview.Sheet();
        const QPoint inside = SheetPoint(sheet, 0.5, 0.75);
        QTest::mousePress(&sheet, Qt::LeftButton, {}, inside);
        QTest::mouseMove(&sheet, inside + QPoint(0, -20));
        QTest::mouseRelease(&sheet, Qt::LeftButton, {}, inside + QPoint(0, -20));
        EXPECT_LT(preview.Layout().items[1].placement.top, 0.5);
        QTest::keyClick(&preview, Qt::Key_Escape);
        EXPECT_EQ(preview.result(), QDialog::Rejected);
    }));
    const CPrintLayoutState& layout = window->PrintLayout();
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_TRUE(layout.items[0].selected);
    EXPECT_FALSE(layout.items[1].selected);
    ExpectPlacement(layout.items[0].placement, kWholeSheet);
    ExpectPlacement(layout.items[1].placement, kWholeSheet);
    EXPECT_FALSE(layout.blackBorder);
    EXPECT_TRUE(PagePrintPreview(document.circuit.sections[0].pages[0], kAnalysisTransient) == CPrintPreviewMark{});
    EXPECT_FALSE(window->View().Document().printBlackBorder);
    EXPECT_FALSE(window->CircuitWindow()->IsChanged());
}

TEST_F(MultiWindowPrintTest, ALayoutWhosePageHasGoneDropsItAndOneWithBadPlacesReadsThemAsUnplaced)
{
    CBoxAnswerer answerer(kIdOk, true);
    // A second drawing page chosen by the file's layout, a third whose place is no place, and a plot
    // page that no pane shows.
    std::string text = Bytes(fs::path(ONDRIX_TEST_DATA) / "placed_rc.cir");
    const size_t pages = text.find("[Page]");
    ASSERT_NE(pages, std::string::npos);
    text.insert(pages, "[Page]\nIndex=2\nSection=0\nPrint=True\nEnable=True\nName=Second\n"
                       "T.PrintPreview=On,0,0.5,1,1\n\n"
                       "[Page]\nIndex=3\nSection=0\nPrint=True\nEnable=True\nName=Third\n"
                       "T.PrintPreview=On,0.9,0,0.1,nonsense\nA.PrintPreview=On,0,0,1,1\n\n");
    text += "\n[APage]\nAnalysis=Transient\nName=\"Main\"\n\n[APage]\nAnalysis=Transient\nName=\"Gone\"\n"
            "PrintPreview=On,0,0,1,0.5\n";
    const fs::path path = dir_ / "stale_rc.cir";
    std::ofstream(path, std::ios::binary) << text;
    CG2DFrame* window = RunOn(path.string());
    ASSERT_NE(window, nullptr);
    CCTDoc& document = window->CircuitWindow()->CircuitDocument();
    ASSERT_EQ(document.circuit.sections[0].PageCount(), 4);
    ASSERT_TRUE(InPreview([&](CPrinterPreviewDlg& preview) {
        ASSERT_EQ(preview.WindowList().count(), 4);
        EXPECT_EQ(preview.WindowList().item(2)->text(), "stale_rc.cir:Second");
        const CPrintLayoutState& layout = preview.Layout();
        // The file's choice: the second page at its place; the third's bad place is the whole sheet.
        EXPECT_EQ(layout.SelectedCount(), 1);
        EXPECT_TRUE(layout.items[2].selected);
        ExpectPlacement(layout.items[2].placement, {0, 0.5, 1, 1});
        EXPECT_FALSE(layout.items[3].selected);
        ExpectPlacement(layout.items[3].placement, kWholeSheet);
        EXPECT_TRUE(preview.WindowList().item(2)->isSelected());
        ButtonOf(&preview, "&Close")->click();
    }));
    // The second page is no longer printed: the layout drops it; the print has the rest.
    document.circuit.sections[0].pages[2].print = false;
    ASSERT_TRUE(InPreview([&](CPrinterPreviewDlg& preview) {
        ASSERT_EQ(preview.WindowList().count(), 3);
        EXPECT_EQ(preview.WindowList().item(2)->text(), "stale_rc.cir:Third");
        const CPrintLayoutState& layout = preview.Layout();
        ASSERT_EQ(layout.items.size(), 3u);
        for (const CPrintLayoutItem& item : layout.items) {
            EXPECT_FALSE(item.IsPage() && item.page == 2);
        }
        // Nothing chosen is left: the first item is, on the whole sheet.
        EXPECT_EQ(layout.SelectedCount(), 1);
        EXPECT_TRUE(layout.items[0].selected);
        bool printed = false;
        AcceptPrint(&preview, &printed);
        ButtonOf(&preview, "&Print...")->click();
        EXPECT_TRUE(printed);
    }));
    bool found = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        if (entry.path().extension() == ".pdf") {
            found = true;
            EXPECT_EQ(PagesOfPdf(entry.path()), 1);
        }
    EXPECT_TRUE(found);
    // A page's choice and place are the page's own: what it holds now is what the layout takes.
    SetPagePrintPreview(document.circuit.sections[0].pages[3], kAnalysisTransient, {true, 0, 0, 0.5, 0.5});
    BuildPrintLayout(*window);
    const CPrintLayoutState& layout = window->PrintLayout();
    ASSERT_EQ(layout.items.size(), 3u);
    EXPECT_EQ(layout.items[2].page, 3);
    EXPECT_TRUE(layout.items[2].selected);
    ExpectPlacement(layout.items[2].placement, {0, 0, 0.5, 0.5});
}

} // namespace multi_window_print_test
