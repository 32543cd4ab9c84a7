// The printed sheets as the schematic window shows them and the print's look choices, on the
// offscreen platform with no printer installed (a PDF file's A4 page stands in): the sheet borders
// are the printer's sheets at the page's print scale (one outline over the drawing for Auto), and a
// drag of the first sheet's right or bottom edge (the size cursors show over it before a press)
// sets the page's User scale; the preview's "Ignore
// Disabled Items" leaves disabled parts and texts and hidden Region Enable boxes out of the print
// (pdftoppm renders it); its "&Properties..." opens the text print sheet on a text page and the
// circuit's property sheet on a drawing page; a text page's print font is one undo step.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/printer_settings.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_print.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_print.h"
#include "gui/schematic_window.h"
#include "gui/text_print.h"
#include "support/undo_record.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QPrintDialog>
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
#include <vector>

namespace schematic_sheets_test {
namespace fs = std::filesystem;

constexpr int kPaperA4 = 9;
constexpr uint32_t kBorderGrey = 0x808080;   // the page's default Title Block Border colour

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pages of the PDF rendered by pdftoppm at the resolution, in page order.
std::vector<QImage> RenderPdf(const fs::path& pdf, const fs::path& dir, const std::string& prefix, int dpi)
{
    std::vector<QImage> pages;
    const std::string stem = (dir / prefix).string();
    if (std::system(("pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" + stem + "' 2>/dev/null")
                        .c_str()) != 0)
        return pages;
    for (int page = 1;; ++page) {
        const fs::path png = dir / (prefix + "-" + std::to_string(page) + ".png");
        if (!fs::exists(png))
            break;
        pages.push_back(QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// The pixels of the image inside the rectangle that are not white (anti-aliased greys count).
int InkPixels(const QImage& image, QRect area)
{
    area = area.intersected(image.rect());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 245;
    return ink;
}

bool ColumnHas(const QImage& image, int x, int y0, int y1, uint32_t color)
{
    for (int y = y0; y <= y1; ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == color)
            return true;
    return false;
}

class SchematicSheetsTest : public CFrameFixture {
protected:
    SchematicSheetsTest() : CFrameFixture("ondrix_schsheets_") {}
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
    // The print fixture (a small RC on "Main", a wide drawing on "Wide" with a title block, an
    // unmarked text page), with a Region Enable box on "Main" right of the RC; A4 paper, landscape.
    CCirFrame& OpenFixture()
    {
        PrinterSettings().paperSize = kPaperA4;
        circuit_ = Fixture("print_pages.cir", "print_sheets.cir");
        {
            std::ofstream out(circuit_, std::ios::app | std::ios::binary);
            out << "\n[Object]\nObject=RegionEnable\nCBorder=#000000\nPx=480,40,640,200\n";
        }
        frame_ = &Open({circuit_});
        auto* window = qobject_cast<CCirFrame*>(frame_->findChild<QMdiArea*>()->activeSubWindow());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    CCirView* ViewOf(CCirFrame& window, int page)
    {
        for (CCirView* view : window.findChildren<CCirView*>())
            if (view->Section() == 0 && view->PageIndex() == page)
                return view;
        return nullptr;
    }
    CPrintGeometry Geometry()
    {
        CPrintJob job("x", (dir_ / "unused.pdf").string());
        return PrinterGeometryOf(job.Printer());
    }
    fs::path Pdf() const { return dir_ / "print_sheets_Circuit.pdf"; }
    std::string circuit_;
    CMainFrameWindow* frame_ = nullptr;
};

// The borders on the page are the printer's sheets: at 100 % a sheet is the printable area in
// screen pixels; 50 % doubles it; Auto makes one sheet over the drawing and one outline; the
// paper turned upright makes the sheet narrower and higher.
TEST_F(SchematicSheetsTest, TheSheetBordersOnThePageAreThePrintersSheetsAtThePagesScale)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    CCirView* view = ViewOf(window, 1);
    ASSERT_NE(view, nullptr);
    view->RunCommand(kCmdBorder);
    ASSERT_TRUE(view->IsCommandChecked(kCmdBorder));
    const CPrintGeometry geometry = Geometry();
    const CSheetSize full = PrintSheetSize(geometry, 1.0);
    ASSERT_GT(full.width, full.height);
    EXPECT_EQ(view->PageSheetSize().width, full.width);
    EXPECT_EQ(view->PageSheetSize().height, full.height);

    // At 4 units a pixel: the first sheet's right edge and bottom edge in the border grey, and the
    // second sheet's bottom edge right of it ("Wide" is two sheets across, one down).
    QImage image = view->RenderImage(QSize(560, 260), 4.0, QPoint(0, 0));
    EXPECT_TRUE(ColumnHas(image, full.width / 4, 20, 60, kBorderGrey) ||
                ColumnHas(image, full.width / 4 - 1, 20, 60, kBorderGrey));
    EXPECT_TRUE(ColumnHas(image, full.width / 2, 20, 60, kBorderGrey) ||
                ColumnHas(image, full.width / 2 - 1, 20, 60, kBorderGrey));
    EXPECT_EQ(image.pixel(full.width / 4 + 40, full.height / 4 + 20) & 0xFFFFFF, 0xFFFFFFu);
    golden::ExpectMatchesGolden(image, "schematic_sheet_borders.png", "schematic_sheet_borders", {40, 1, 0.01});

    CCirPage& wide = document.circuit.sections[0].pages[1];
    SetPagePrintScale(wide, 2.0);
    EXPECT_EQ(view->PageSheetSize().width, PrintSheetSize(geometry, 2.0).width);
    // Auto: the one sheet covers the drawing; Border shows one outline and no edge inside it.
    SetPagePrintScale(wide, kAutoPrintScale);
    const CSheetSize automatic = view->PageSheetSize();
    const CDocRect extent = view->PageExtent();
    EXPECT_GE(automatic.width, extent.right);
    EXPECT_GE(automatic.height, extent.bottom);
    image = view->RenderImage(QSize(560, 260), 4.0, QPoint(0, 0));
    EXPECT_FALSE(ColumnHas(image, full.width / 4, 20, 60, kBorderGrey));
    EXPECT_TRUE(ColumnHas(image, automatic.width / 4, 20, 60, kBorderGrey) ||
                ColumnHas(image, automatic.width / 4 - 1, 20, 60, kBorderGrey));

    // The paper turned upright after Print Setup: the sheet is measured again.
    SetPagePrintScale(wide, 1.0);
    PrinterSettings().orientation = kOrientationPortrait;
    const CSheetSize upright = view->PageSheetSize();
    EXPECT_LT(upright.width, full.width);
    EXPECT_GT(upright.height, full.height);
    EXPECT_EQ(upright.width, PrintSheetSize(Geometry(), 1.0).width);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A press on the first sheet's right edge drags it: the page's User scale follows so that the
// sheet ends where the button comes up, and the circuit is changed; the bottom edge likewise,
// never beyond 600 %. A page at Auto and a press off the edges drag nothing.
TEST_F(SchematicSheetsTest, DraggingTheSheetsEdgeSetsThePagesUserScale)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    window.Pages().setCurrentIndex(1);
    CCirView* view = ViewOf(window, 1);
    ASSERT_NE(view, nullptr);
    view->RunCommand(kCmdBorder);
    ASSERT_EQ(window.Save(), 0);
    ASSERT_FALSE(document.changed);
    view->resize(700, 500);
    view->SetZoom(4.0);
    ASSERT_EQ(view->Zoom(), 4.0);
    ASSERT_EQ(view->Origin(), QPoint(0, 0));
    const CPrintGeometry geometry = Geometry();
    const CSheetSize sheet = view->PageSheetSize();
    QWidget* area = view->viewport();
    const auto pane = [&](int docX, int docY) {
        return QPoint(static_cast<int>(std::lround(docX / 4.0)), static_cast<int>(std::lround(docY / 4.0)));
    };
    CCirPage& wide = document.circuit.sections[0].pages[1];

    // Before a press the size cursors show over the edges, and go again off them.
    const auto hover = [&](QPoint at) {
        QMouseEvent over(QEvent::MouseMove, QPointF(at), area->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &over);
        return area->cursor().shape();
    };
    EXPECT_TRUE(area->hasMouseTracking());
    EXPECT_EQ(hover(pane(sheet.width, 100)), Qt::SizeHorCursor);
    EXPECT_EQ(hover(pane(sheet.width - 40, 100)), Qt::ArrowCursor);
    EXPECT_EQ(hover(pane(200, sheet.height)), Qt::SizeVerCursor);
    EXPECT_EQ(hover(pane(200, sheet.height - 40)), Qt::ArrowCursor);
    EXPECT_FALSE(document.changed);

    // Off the edges: no drag.
    EXPECT_EQ(view->SheetBorderHit(QPoint(sheet.width - 40, 100)), 0);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, pane(sheet.width - 40, 100));
    EXPECT_EQ(view->SheetBorderDragged(), 0);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, pane(sheet.width - 40, 100));
    EXPECT_FALSE(document.changed);

    // The right edge, 200 units out.
    EXPECT_EQ(view->SheetBorderHit(view->PaneToDoc(pane(sheet.width, 100))), 1);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, pane(sheet.width, 100));
    EXPECT_EQ(view->SheetBorderDragged(), 1);
    const QPoint to = pane(sheet.width + 200, 100);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(view->SheetBorderDragged(), 0);
    const int edge = view->PaneToDoc(to).x();
    EXPECT_DOUBLE_EQ(PagePrintScale(wide), (edge + 1) * geometry.printerDpiX / (geometry.screenDpiX * geometry.horzRes));
    EXPECT_NEAR(view->PageSheetSize().width, edge + 1, 1);
    EXPECT_TRUE(document.changed);

    // The bottom edge pulled up to 100 units: the scale stops at 600 %.
    const CSheetSize grown = view->PageSheetSize();
    const QPoint bottom = pane(200, grown.height);
    EXPECT_EQ(view->SheetBorderHit(view->PaneToDoc(bottom)), 2);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, bottom);
    const QPoint up = pane(200, 100);
    QMouseEvent upMove(QEvent::MouseMove, QPointF(up), area->mapToGlobal(QPointF(up)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(area, &upMove);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_DOUBLE_EQ(PagePrintScale(wide), 1.0 / 6);
    EXPECT_EQ(PrintPercentOfScale(PagePrintScale(wide)), 600);

    // Auto: the edges stay where the drawing puts them.
    SetPagePrintScale(wide, kAutoPrintScale);
    const CSheetSize automatic = view->PageSheetSize();
    EXPECT_EQ(view->SheetBorderHit(QPoint(automatic.width, 100)), 0);
    // Border and Title Block both off: no edges to drag.
    SetPagePrintScale(wide, 1.0);
    view->RunCommand(kCmdBorder);
    view->Options().titleBlocks = false;
    EXPECT_EQ(view->SheetBorderHit(QPoint(view->PageSheetSize().width, 100)), 0);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// "Ignore Disabled Items" in the preview: the print leaves out the disabled R1 with its texts, the
// disabled grid text and the hidden Region Enable box; the wires stay. Off, they all print.
TEST_F(SchematicSheetsTest, IgnoreDisabledItemsLeavesDisabledPartsAndHiddenBoxesOutOfThePrint)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    int found = 0;
    for (CLinkNode* node = document.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrPart)) == "R1") {
            object->disabled = 1;
            ++found;
        }
        if (object && object->kind == kObjGraphic && object->graphicKind == 18) {
            object->flags |= kObjectHidden;
            ++found;
        }
    }
    for (CLinkNode* node = document.circuit.gridTextList.head; node; node = node->next)
        if (CCirText* text = GridTextOfNode(node); text && text->text == "IN") {
            text->disabled = 1;
            ++found;
        }
    ASSERT_EQ(found, 3);
    for (CCirPage& page : document.circuit.sections[0].pages)
        page.print = page.name == "Main";

    const auto print = [&](bool ignore, const std::string& prefix) {
        fs::remove(Pdf());
        bool seen = false;
        bool printed = false;
        QTimer::singleShot(50, frame_, [&] {
            auto* dialog = qobject_cast<CSchematicPreviewDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->IgnoreDisabled().text(), "Ignore Disabled Items");
            if (dialog->IgnoreDisabled().isChecked() != ignore)
                QTest::mouseClick(&dialog->IgnoreDisabled(), Qt::LeftButton);
            EXPECT_EQ(PrinterSettings().ignoreDisabledItems, ignore);
            QTimer::singleShot(50, dialog, [&printed] {
                auto* box = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                printed = true;
                box->done(QDialog::Accepted);
            });
            QTest::mouseClick(&dialog->PrintButton(), Qt::LeftButton);
            dialog->OnCancel();
        });
        frame_->CommandAction(kCmdPrintPreview)->trigger();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(printed);
        return RenderPdf(Pdf(), dir_, prefix, 48);
    };
    const CPrintGeometry geometry = Geometry();
    const auto check = [&](const std::vector<QImage>& rendered, bool ignore) {
        ASSERT_EQ(rendered.size(), 1u);
        const QImage& sheet = rendered[0];
        const double k = 48.0 / 96;
        const double marginX = (sheet.width() - geometry.horzRes * k) / 2;
        const double marginY = (sheet.height() - geometry.vertRes * k) / 2;
        const auto at = [&](int x, int y, int w, int h) {
            return QRect(static_cast<int>(marginX + x * k), static_cast<int>(marginY + y * k), static_cast<int>(w * k),
                         static_cast<int>(h * k));
        };
        // R1's body and its texts between the wire ends at 200 and 248; the text "IN" left of the
        // first wire; the Region Enable box's frame; the wire into R1 and the one to C1.
        const int r1 = InkPixels(sheet, at(204, 50, 40, 44));
        const int in = InkPixels(sheet, at(100, 56, 60, 20));
        const int box = InkPixels(sheet, at(470, 30, 180, 180));
        EXPECT_GT(InkPixels(sheet, at(130, 78, 60, 5)), 5);
        EXPECT_GT(InkPixels(sheet, at(256, 78, 90, 5)), 5);
        if (ignore) {
            EXPECT_EQ(r1, 0);
            EXPECT_EQ(in, 0);
            EXPECT_EQ(box, 0);
        } else {
            EXPECT_GT(r1, 20);
            EXPECT_GT(in, 5);
            EXPECT_GT(box, 50);
        }
    };
    {
        SCOPED_TRACE("printed as they are");
        check(print(false, "all"), false);
    }
    {
        SCOPED_TRACE("Ignore Disabled Items");
        check(print(true, "shown"), true);
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Properties... opens the text print sheet on a text page and the circuit's property sheet on a
// drawing page; closed without OK, nothing changes.
TEST_F(SchematicSheetsTest, PropertiesOpensTheTextPrintSheetOrTheCircuitsPropertySheet)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    bool seen = false;
    std::vector<std::string> opened;
    QTimer::singleShot(50, frame_, [&] {
        auto* dialog = qobject_cast<CSchematicPreviewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->PropertiesButton().text(), "&Properties...");
        for (int item : {2, 0}) {
            dialog->SelectItem(item);
            QTimer::singleShot(50, dialog, [&opened] {
                QWidget* sheet = QApplication::activeModalWidget();
                ASSERT_NE(sheet, nullptr);
                opened.push_back(dynamic_cast<CTextPrintSheet*>(sheet)  ? "text print sheet"
                                 : dynamic_cast<CCirPropSheet*>(sheet) ? "circuit property sheet"
                                                                       : sheet->metaObject()->className());
                qobject_cast<QDialog*>(sheet)->reject();
            });
            QTest::mouseClick(&dialog->PropertiesButton(), Qt::LeftButton);
        }
        dialog->OnCancel();
    });
    frame_->CommandAction(kCmdPrintPreview)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(opened, (std::vector<std::string>{"text print sheet", "circuit property sheet"}));
    EXPECT_FALSE(document.changed);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The font a text page is given for its print is one undo step "Font Change" kept in its Text Area
// before the text; the print takes it; Undo gives the file back byte for byte.
TEST_F(SchematicSheetsTest, ATextPagesPrintFontIsOneUndoStepKeptInTheFile)
{
    CBoxAnswerer answerer(kIdOk);
    CCirFrame& window = OpenFixture();
    CCTDoc& document = window.CircuitDocument();
    ASSERT_EQ(window.Save(), 0);
    const std::string before = ReadBytes(circuit_);
    const CCirPage& text = document.circuit.sections[0].pages[2];
    FontSpec font = CircuitTextPageFont(text, FontSpec());
    font.height = 20;
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Courier New"));
    ASSERT_EQ(ChangeCircuitTextPageFont(document, 0, 2, font), 0);
    EXPECT_TRUE(document.changed);
    EXPECT_EQ(CircuitTextPageFont(text, FontSpec()).height, 20);
    // The same font again makes no step.
    const CUndoRecord* step = document.UndoRecord();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->name, "Font Change");
    ASSERT_EQ(ChangeCircuitTextPageFont(document, 0, 2, font), 0);
    EXPECT_EQ(document.UndoRecord(), step);
    ASSERT_EQ(window.Save(), 0);
    const std::string saved = ReadBytes(circuit_);
    const size_t area = saved.find("[Text Area]");
    ASSERT_NE(area, std::string::npos);
    const size_t key = saved.find("Font=Height=20,", area);
    ASSERT_NE(key, std::string::npos) << saved.substr(area);
    EXPECT_LT(key, saved.find("Text=", area));
    // The printed page is larger type: fewer lines fit, the page count does not fall.
    CPrintJob job("x", (dir_ / "unused.pdf").string());
    EXPECT_GE(TextPagePrint(document, 0, 2)->PageCount(job.Printer()), 1);

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    // (The undo step gives the circuit its pages back: the page is read anew.)
    EXPECT_EQ(CircuitTextPageFont(document.circuit.sections[0].pages[2], FontSpec()).height, 0);
    ASSERT_EQ(window.Save(), 0);
    EXPECT_EQ(ReadBytes(circuit_), before);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace schematic_sheets_test
