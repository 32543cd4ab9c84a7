// The drawing page of a schematic window: the program opens a circuit and its page view paints the
// page (grid, wires, junction dots, components as their placeholder with pin markers and attribute
// texts, grid texts, text boxes, flags and every kind of graphic object); the pictures of two
// fixtures at two zooms each must equal their golden PNGs (tests/gui/data/golden/schematic_*.png,
// looked at when they were made): a channel may differ by 8 in at most 0.05 % of the pixels. The
// mouse selects what it points at, and a box selects what it hits; Ctrl+wheel steps the zoom
// table. Bad input (a wire dropped on itself, an object far outside the page) paints without
// fault.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "circuit/cir_doc.h"
#include "circuit/circuit_edits.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace schematic_paint_test {

class SchematicPaintTest : public CFrameFixture {
protected:
    SchematicPaintTest() : CFrameFixture("ondrix_schematic_paint_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0)
            << "DejaVu Sans is missing (install fonts-dejavu-core: scripts/install-deps.sh)";
    }
    // The page view of the first drawing page of the circuit opened by the program.
    CCirView* Open(const std::string& path)
    {
        app_.InitInstance({path}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        auto* window = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        if (!window)
            return nullptr;
        window->resize(700, 560 + OwnBarHeight(*window, 700));
        window->show();
        QApplication::processEvents();
        return window->findChild<CCirView*>();
    }
    std::string Example(const std::string& name)
    {
        const fs::path target = dir_ / name;
        fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / name, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    std::string GraphicsPage()
    {
        fs::create_directories(dir_ / "pictures");
        fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "pictures" / "gradient.png", dir_ / "pictures" / "gradient.png",
                      fs::copy_options::overwrite_existing);
        return Fixture("graphics_page.cir");
    }
    // The number of pixels of the colour (red in the low byte) in the image.
    static int CountColor(const QImage& image, uint32_t color)
    {
        const QRgb wanted = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return count;
    }

    // The pixels whose green stands out (texts are smoothed: their pixels only lean to the colour).
    static int CountGreenish(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
            }
        return count;
    }

    // The box around the pixels whose green stands out within the rows top..bottom (empty: none).
    static QRect GreenishBox(const QImage& image, int top, int bottom)
    {
        QRect box;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

constexpr golden::Tolerance kPageTolerance{8, 0, 0.0005};

TEST_F(SchematicPaintTest, TheLoopGainPageMatchesItsGoldensAtTwoZooms)
{
    CCirView* view = Open(Example("loop_gain.cir"));
    ASSERT_NE(view, nullptr) << answerer_.AllTexts();
    // The page holds 26 parts and 24 node names; its extent covers them all.
    const CDocRect extent = view->PageExtent();
    EXPECT_GT(extent.right, 1208);
    EXPECT_GT(extent.bottom, 240);
    golden::ExpectMatchesGolden(view->RenderImage({1280, 300}, 1.0, {0, 0}), "schematic_loop_gain_1.png",
                                "schematic_loop_gain_1", kPageTolerance);
    EXPECT_EQ(view->PaintState().textsDrawn, 24);
    golden::ExpectMatchesGolden(view->RenderImage({640, 150}, 2.0, {0, 0}), "schematic_loop_gain_2.png",
                                "schematic_loop_gain_2", kPageTolerance);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(SchematicPaintTest, TheGraphicsPageMatchesItsGoldensAtTwoZooms)
{
    CCirView* view = Open(GraphicsPage());
    ASSERT_NE(view, nullptr) << answerer_.AllTexts();
    golden::ExpectMatchesGolden(view->RenderImage({600, 480}, 1.0, {0, 0}), "schematic_graphics_1.png",
                                "schematic_graphics_1", kPageTolerance);
    // Every graphic object, wire and the part are drawn.
    EXPECT_EQ(view->PaintState().objectsDrawn, 14 + 5 + 2);
    golden::ExpectMatchesGolden(view->RenderImage({800, 640}, 0.5, {0, 0}), "schematic_graphics_half.png",
                                "schematic_graphics_half", kPageTolerance);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(SchematicPaintTest, TheWindowPaintsThePageInItsPageArea)
{
    CCirView* view = Open(GraphicsPage());
    ASSERT_NE(view, nullptr);
    const QImage shown = view->viewport()->grab().toImage();
    // The picture, the wires' colours and the junction dot are on the screen.
    EXPECT_GT(CountColor(shown, 0x008000), 50) << "the green wire";
    EXPECT_GT(CountColor(shown, 0xC00000), 50) << "the page's wires and the junction dots";
    // Scrolling moves the page: the origin follows the scroll bars.
    view->verticalScrollBar()->setValue(40);
    EXPECT_EQ(view->Origin(), QPoint(0, 40));
}

TEST_F(SchematicPaintTest, AClickSelectsTheItemUnderItAndABoxWhatItHits)
{
    CCirView* view = Open(GraphicsPage());
    ASSERT_NE(view, nullptr);
    QWidget* area = view->viewport();
    // On the line of the rounded rectangle (328,32 .. 440,96): its left edge.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(328, 60));
    ASSERT_EQ(view->Selection().size(), 1u);
    const auto* picked = static_cast<const CCirRecord*>(*view->Selection().begin());
    EXPECT_EQ(picked->graphicKind, 3);
    // Inside the unfilled rectangle, away from its edges: nothing; the selection goes.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(384, 64));
    EXPECT_TRUE(view->Selection().empty());
    // A filled ellipse is hit inside.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(248, 64));
    ASSERT_EQ(view->Selection().size(), 1u);
    EXPECT_EQ(static_cast<const CCirRecord*>(*view->Selection().begin())->graphicKind, 2);
    // The selection shows in the selection colour (pure red) with its handles.
    EXPECT_GT(CountColor(view->RenderImage(), 0x0000FF), 100);
    // Ctrl adds the wire under the mouse.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(80, 352));
    EXPECT_EQ(view->Selection().size(), 2u);
    // A box over the four wires of the loop (and nothing else) selects them alone.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(110, 340));
    QMouseEvent move(QEvent::MouseMove, QPointF(210, 410), area->mapToGlobal(QPointF(210, 410)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    EXPECT_EQ(view->PaintState().box, (CDocRect{110, 340, 210, 410}));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(210, 410));
    EXPECT_EQ(view->Selection().size(), 5u) << "the five wires that meet the box";
    EXPECT_EQ(view->PaintState().boxPage, -1) << "the box goes with the release";
}

TEST_F(SchematicPaintTest, CtrlWheelStepsTheZoomTableAndKeepsThePointUnderTheMouse)
{
    CCirView* view = Open(GraphicsPage());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Zoom(), 1.0);
    QWidget* area = view->viewport();
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), area->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    };
    wheel(120);
    EXPECT_DOUBLE_EQ(view->Zoom(), 2.0 / 3.0);
    wheel(120);
    EXPECT_DOUBLE_EQ(view->Zoom(), 0.5);
    EXPECT_EQ(view->PaneToDoc({100, 100}), QPoint(100, 100)) << "the point under the mouse stays";
    for (int i = 0; i < 5; ++i)
        wheel(-120);
    EXPECT_DOUBLE_EQ(view->Zoom(), 8.0 / 3.0);
    for (int i = 0; i < 10; ++i)
        wheel(-120);
    EXPECT_DOUBLE_EQ(view->Zoom(), 16.0) << "clamped at the table's end";
    // An empty part of the page shows the grid's dots up to zoom 2, none beyond it.
    EXPECT_GT(CountColor(view->RenderImage({200, 200}, 2.0, {4000, 4000}), 0x000000), 100);
    EXPECT_EQ(CountColor(view->RenderImage({200, 200}, 4.0, {4000, 4000}), 0x000000), 0);
}

TEST_F(SchematicPaintTest, AWireDroppedOnItselfAndAnObjectFarOffThePagePaintWithoutFault)
{
    const fs::path file = dir_ / "bad_input.cir";
    {
        std::ofstream out(file);
        out << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
               "[Wire]\nPxs=80,80,80,80\n\n"
               "[Object]\nObject=Rectangle\nCBorder=#000000\nPx=250000,250000,250100,250100\n\n"
               "[Object]\nObject=Line\nCBorder=#000000\nPx=40,40,40,40\n\n"
               "[Object]\nObject=Picture\nPx=100,100,180,160\nOrgName=missing.png\n\n"
               "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
               "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n";
    }
    CCirView* view = Open(file.string());
    ASSERT_NE(view, nullptr) << answerer_.AllTexts();
    const QImage near = view->RenderImage({200, 200}, 1.0, {0, 0});
    // The wire of no length is a point of the wire colour (its pen draws one pixel).
    EXPECT_GE(CountColor(near, 0xC00000), 1);
    // A picture whose file is missing shows its frame, crossed, in grey.
    EXPECT_EQ(near.pixel(140, 100) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(near.pixel(140, 130) & 0xFFFFFF, 0x808080u) << "where the cross meets";
    // The far object is painted where it lies and nowhere else.
    const QImage far = view->RenderImage({200, 200}, 1.0, {249950, 249950});
    EXPECT_GT(CountColor(far, 0x000000), 300);
    EXPECT_EQ(view->PaintState().objectsDrawn, 1);
    // The scroll bars reach it at every zoom.
    view->SetZoom(0.25);
    EXPECT_GE(view->horizontalScrollBar()->maximum(), 250100 * 4 - view->viewport()->width());
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(SchematicPaintTest, TheFilesDisplaySwitchesChooseTheGridAndTheTexts)
{
    const fs::path file = dir_ / "switches.cir";
    auto write = [&](const std::string& sections) {
        std::ofstream out(file);
        out << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
               "[Comp]\nName=Resistor\nPx=80,80\n\n[Attr]\nON=16,-24,PART\nV=R1\nStyle=8192\n\n"
               "[Grid Text]\nText=\"IN\"\nPx=80,160\n\n"
            << sections
            << "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
               "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n";
    };
    // Without the sections: no grid, both kinds of text.
    write("");
    CCirView* view = Open(file.string());
    ASSERT_NE(view, nullptr) << answerer_.AllTexts();
    EXPECT_EQ(view->Options().gridStyle, kGridNone);
    const QImage plain = view->RenderImage({300, 200}, 1.0, {0, 0});
    EXPECT_EQ(view->PaintState().textsDrawn, 1);
    EXPECT_GT(CountGreenish(plain), 10) << "the attribute text R1";
    EXPECT_EQ(plain.pixel(200, 160) & 0xFFFFFF, 0xFFFFFFu) << "no grid dot";
    app_.ExitInstance();
    // The grid of the Schematic section; texts switched off in the Circuit section.
    write("[Circuit]\nShow Attribute Text=False\nShow Grid Text=False\n\n[Schematic]\nScale=0.5\nGridType=Bold5\n\n");
    view = Open(file.string());
    ASSERT_NE(view, nullptr) << answerer_.AllTexts();
    EXPECT_EQ(view->Options().gridStyle, kGridBold5);
    EXPECT_DOUBLE_EQ(view->Zoom(), 0.5);
    const QImage switched = view->RenderImage({300, 200}, 1.0, {0, 0});
    EXPECT_EQ(view->PaintState().textsDrawn, 0);
    EXPECT_EQ(CountGreenish(switched), 0) << "no attribute text";
    EXPECT_EQ(switched.pixel(200, 160) & 0xFFFFFF, 0x000000u) << "a grid dot";
    // Grid Bold 5: a bold dot at every fifth grid point (40 units), 3 device pixels wide.
    EXPECT_EQ(switched.pixel(201, 161) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(switched.pixel(193, 161) & 0xFFFFFF, 0xFFFFFFu) << "a plain dot is one pixel";
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(SchematicPaintTest, AttributeTextsStandAtTheirOffsetFromThePartWhateverItsOrientation)
{
    // R1 lies flat, R2 is turned a quarter: both show PART at (16, -24) from their position, R2's
    // with its name (display flags 0x3000); R1's MODEL has no display flag and shows nothing.
    const fs::path file = dir_ / "attribute_places.cir";
    {
        std::ofstream out(file);
        out << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
               "[Comp]\nName=Resistor\nPx=80,80\n\n[Attr]\nON=16,-24,PART\nV=R1\nStyle=8192\n\n"
               "[Attr]\nON=16,-64,MODEL\nV=HIDDENMODELNAME\n\n"
               "[Comp]\nName=Resistor\nPx=80,200\nRot=1\n\n[Attr]\nON=16,-24,PART\nV=R2\nStyle=12288\n\n"
               "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
               "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n";
    }
    CCirView* view = Open(file.string());
    ASSERT_NE(view, nullptr) << answerer_.AllTexts();
    const QImage image = view->RenderImage({400, 300}, 1.0, {0, 0});
    EXPECT_TRUE(GreenishBox(image, 0, 50).isEmpty()) << "a hidden attribute shows nothing";
    const QRect flat = GreenishBox(image, 50, 120);
    const QRect turned = GreenishBox(image, 150, 300);
    ASSERT_FALSE(flat.isEmpty());
    ASSERT_FALSE(turned.isEmpty());
    // The text's box has its top-left corner at position + offset: (96, 56) and (96, 176); the
    // glyphs start within a few pixels of it (a turned offset would put R2's at (104, 216)).
    EXPECT_NEAR(flat.left(), 96, 2);
    EXPECT_NEAR(flat.top(), 56, 5);
    EXPECT_NEAR(turned.left(), 96, 2);
    EXPECT_NEAR(turned.top(), 176, 5);
    EXPECT_LT(turned.bottom(), 176 + 16);
    // "PART=R2" is much wider than "R1".
    EXPECT_GT(turned.width(), 2 * flat.width());
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(SchematicPaintTest, EditsOfTheDocumentRepaintThePageAndDropWhatTheyRemoveFromTheSelection)
{
    CCirView* view = Open(GraphicsPage());
    ASSERT_NE(view, nullptr);
    auto* window = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window, nullptr);
    auto& doc = static_cast<CCirDoc&>(window->CircuitDocument());
    auto wirePixel = [&] { return view->RenderImage().pixel(100, 456) & 0xFFFFFF; };
    EXPECT_EQ(wirePixel(), 0xFFFFFFu);
    // A wire dropped on itself is refused; nothing is drawn.
    EXPECT_EQ(AddWire(doc, 0, 0, 5, 57, 5, 57).status, kEditNoSuchObject);
    EXPECT_EQ(wirePixel(), 0xFFFFFFu);
    // A wire from (40,456) to (160,456) appears in the wire colour.
    const CEditResult wire = AddWire(doc, 0, 0, 5, 57, 20, 57);
    ASSERT_TRUE(wire.Ok());
    EXPECT_EQ(wirePixel(), 0x0000C0u);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, 456));
    ASSERT_EQ(view->Selection().size(), 1u);
    // Deleting it takes it out of the selection and off the page; undo brings it back unselected.
    const int32_t id = static_cast<const CCirRecord*>(*view->Selection().begin())->objectId;
    const CEditResult removed = DeleteObjects(doc, {id});
    ASSERT_TRUE(removed.Ok()) << removed.status;
    EXPECT_TRUE(view->Selection().empty());
    EXPECT_EQ(wirePixel(), 0xFFFFFFu);
    ASSERT_EQ(doc.UndoStep(), 1) << "one record applied";
    EXPECT_TRUE(view->Selection().empty());
    EXPECT_EQ(wirePixel(), 0x0000C0u);
}

} // namespace schematic_paint_test
