// Pictures of an analysis window on Qt's offscreen platform: an Image entry of the clipboard list
// pasted into the transient window of a schematic circuit becomes a Picture at the image's size
// where the mouse was last pressed, painted there; it moves with the mouse, Undo takes each step
// back, and the circuit saved and opened again shows it from the image kept in the file. A linked
// picture whose file is gone when the circuit opens shows what is missing in its place, and a save
// keeps it and every other object as they were.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/clipboard_list.h"
#include "gui/analysis_view.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object.h"
#include "support/picture_data.h"
#include "support/status_codes.h"
#include "support/text_file.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plot_picture_test {

constexpr QRgb kLeftColor = qRgb(200, 30, 30);
constexpr QRgb kRightColor = qRgb(30, 60, 200);

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG of 40 x 24 pixels: its left half red, its right half blue.
std::string ChipPng()
{
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(kLeftColor);
    for (int y = 0; y < 24; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, kRightColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The "AObject" section of the file that holds a Picture, up to the next section.
std::string PictureSection(const std::string& file)
{
    const size_t object = file.find("Object=Picture\r\n");
    if (object == std::string::npos)
        return "";
    const size_t start = file.rfind("[AObject]", object);
    const size_t end = file.find("\r\n[", object);
    return file.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

// The values of the section's "Data" lines.
std::vector<std::string> DataValues(const std::string& section)
{
    std::vector<std::string> values;
    for (size_t at = section.find("\r\nData="); at != std::string::npos; at = section.find("\r\nData=", at + 1)) {
        const size_t from = at + 7;
        values.push_back(section.substr(from, section.find("\r\n", from) - from));
    }
    return values;
}

class PlotPictureTest : public CFrameFixture {
protected:
    PlotPictureTest() : CFrameFixture("ondrix_plotpicture_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        listPath_ = ClipboardListPath();
        std::filesystem::create_directories(std::filesystem::path(listPath_).parent_path());
        const std::vector<CClipItem> list = {ImageClipItem("Chip", "chip.png", ChipPng()),
                                             ImageClipItem("Broken", "broken.png", "no picture at all"),
                                             TextClipItem("Note", "kept note")};
        ASSERT_EQ(WriteWholeFile(listPath_.c_str(), WriteClipboardListText(list)), kStatusOk);
        EmptyClipboardList();
        circuit_ = Fixture("placed_rc.cir", "picture_rc.cir");
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        std::filesystem::remove(listPath_);
        EmptyClipboardList();
    }
    // The circuit opened and its transient run in its window.
    CG2DView& Run()
    {
        if (!frame_)
            frame_ = &Open({circuit_});
        else
            EXPECT_NE(frame_->OpenCircuitFile(circuit_), nullptr) << answerer_.AllTexts();
        QApplication::processEvents();
        CG2DView* view = RunTransientWindow(*frame_);
        EXPECT_NE(view, nullptr);
        view->RenderImage();
        return *view;
    }
    // The analysis and the circuit closed.
    void Close()
    {
        frame_->CommandAction(kCmdExitAnalysis)->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
        QApplication::processEvents();
    }
    static const CPlot& Plot(CG2DView& view) { return view.Document().PlotArray()->front(); }
    static QPoint At(CG2DView& view, double fx, double fy)
    {
        const WinRect area = Plot(view).plotArea[0];
        return QPoint(area.left + static_cast<int>(fx * (area.right - area.left)),
                      area.top + static_cast<int>(fy * (area.bottom - area.top)));
    }
    // The picture's top left corner on the view.
    static QPoint Corner(CG2DView& view, const CPlotObject& picture)
    {
        return QPoint(Plot(view).ValueToPixel(0, kPlotX, picture.x1), Plot(view).ValueToPixel(0, kPlotY, picture.y1));
    }
    static void Drag(CG2DView& view, QPoint from, QPoint to)
    {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    }
    // Edit > Paste From Clipboard List... with the row of the entry named chosen and OK.
    void PasteEntry(const std::string& name)
    {
        CModalAnswer<CClipboardDlg> choose([&](CClipboardDlg& dialog) {
            QTreeWidget* list = dialog.List();
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                if (list->topLevelItem(row)->text(1).toStdString() == name)
                    list->setCurrentItem(list->topLevelItem(row));
            dialog.findChild<QPushButton*>("c1")->click();
        });
        EXPECT_TRUE(frame_->OnCommand(kCmdPasteFromClipList));
        QApplication::processEvents();
        EXPECT_TRUE(choose.Answered());
    }
    static const CPlotObject* FindPicture(CG2DDoc& doc)
    {
        for (const CPlotObject& object : doc.objects)
            if (object.kind == kObjPicture)
                return &object;
        return nullptr;
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
    std::string listPath_;
    std::string circuit_;
};

// The pasted picture stands with its top left corner where the mouse was pressed, bound to the plot,
// 40 x 24 pixels as its image, painted there in its two colours; a drag moves it (one step "Move"),
// Undo puts it back and a second Undo takes the paste away; Redo brings it back. Saved, the file
// holds its name and its image; opened again, the window paints it in the same place.
TEST_F(PlotPictureTest, APastedPictureIsPaintedMovedUndoneAndSavedWithTheCircuit)
{
    CG2DView& view = Run();
    CG2DDoc& doc = view.Document();
    const size_t objectsBefore = doc.objects.size();
    const QPoint click = At(view, 0.7, 0.3);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, click);
    const CUndoRecord* before = doc.UndoRecord();
    PasteEntry("Chip");
    ASSERT_EQ(doc.objects.size(), objectsBefore + 1);
    const CPlotObject* picture = FindPicture(doc);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->pictureEmbedded);
    EXPECT_EQ(picture->pictureFile, "chip.png");
    ASSERT_NE(picture->picture, nullptr);
    EXPECT_EQ(picture->picture->bytes, ChipPng());
    EXPECT_EQ(picture->plotIndex, 0);
    const CPlot& plot = Plot(view);
    const double x1 = plot.PixelToValue(kPlotX, 0, click.x()), y1 = plot.PixelToValue(kPlotY, 0, click.y());
    EXPECT_DOUBLE_EQ(picture->x1, x1);
    EXPECT_DOUBLE_EQ(picture->y1, y1);
    EXPECT_DOUBLE_EQ(picture->x2, plot.PixelToValue(kPlotX, 0, click.x() + 40));
    EXPECT_DOUBLE_EQ(picture->y2, plot.PixelToValue(kPlotY, 0, click.y() + 24));
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Paste From Clipboard List");
    ASSERT_NE(doc.circuitDocument, nullptr);
    EXPECT_TRUE(doc.circuitDocument->changed);

    const QImage painted = view.RenderImage();
    EXPECT_EQ(painted.pixel(click + QPoint(5, 12)), kLeftColor);
    EXPECT_EQ(painted.pixel(click + QPoint(35, 12)), kRightColor);
    golden::ExpectMatchesGolden(painted, "plot_picture_pasted.png", "plot_picture_pasted", {8, 1, 0.001});

    // Moved by 30 and 20 pixels in Select mode.
    ASSERT_TRUE(view.SetMode(kAnalysisModeSelect));
    Drag(view, click + QPoint(10, 10), click + QPoint(40, 30));
    picture = FindPicture(doc);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->x1, plot.PixelToValue(kPlotX, 0, click.x() + 30), 1e-12);
    EXPECT_NEAR(picture->y1, plot.PixelToValue(kPlotY, 0, click.y() + 20), 1e-12);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Move");
    EXPECT_EQ(view.RenderImage().pixel(click + QPoint(35, 32)), kLeftColor);

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    picture = FindPicture(doc);
    ASSERT_NE(picture, nullptr);
    EXPECT_DOUBLE_EQ(picture->x1, plot.PixelToValue(kPlotX, 0, click.x()));
    EXPECT_DOUBLE_EQ(picture->y1, plot.PixelToValue(kPlotY, 0, click.y()));
    EXPECT_EQ(view.RenderImage().pixel(click + QPoint(35, 12)), kRightColor);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FindPicture(doc), nullptr);
    EXPECT_EQ(doc.UndoRecord(), before);
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    picture = FindPicture(doc);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->picture, nullptr);
    EXPECT_EQ(picture->picture->bytes, ChipPng());

    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string section = PictureSection(FileText(circuit_));
    for (const std::string key : {"Analysis=Transient\r\n", "KeepAspectRatio=False\r\n", "OrgName=chip.png\r\n",
                                  "Embed=True\r\n", "ImageID=0\r\n"})
        EXPECT_NE(section.find(key), std::string::npos) << key << " in " << section;
    EXPECT_NE(section.find("DataSize=" + std::to_string(ChipPng().size()) + "\r\n"), std::string::npos) << section;
    EXPECT_EQ(DecodePictureData(DataValues(section), ChipPng().size()), ChipPng());
    EXPECT_NE(FileText(circuit_).find("Object=PTag\r\n"), std::string::npos);

    Close();
    CG2DView& again = Run();
    ASSERT_EQ(again.Document().objects.size(), objectsBefore + 1);
    const CPlotObject* read = FindPicture(again.Document());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->picture, nullptr);
    EXPECT_EQ(read->picture->bytes, ChipPng());
    EXPECT_EQ(read->pictureFile, "chip.png");
    EXPECT_TRUE(read->pictureEmbedded);
    EXPECT_DOUBLE_EQ(read->x1, x1);
    EXPECT_DOUBLE_EQ(read->y1, y1);
    const QImage reopened = again.RenderImage();
    const QPoint corner = Corner(again, *read);
    EXPECT_EQ(reopened.pixel(corner + QPoint(5, 12)), kLeftColor);
    EXPECT_EQ(reopened.pixel(corner + QPoint(35, 12)), kRightColor);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A picture that links its file (no "Embed") shows the file while it is there; opened again after
// the file is gone, it stands in its place with "Missing Picture:for file chip.png." in a white box,
// and a save writes its section and the window's other objects as they were.
TEST_F(PlotPictureTest, APictureWhoseFileIsGoneShowsItsMessageAndLosesNothing)
{
    CG2DView& view = Run();
    const QPoint click = At(view, 0.7, 0.3);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, click);
    PasteEntry("Chip");
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.7, 0.7));
    PasteEntry("Note");
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    Close();

    // The picture made a linked one: its name, no data; the file beside the circuit.
    std::string file = FileText(circuit_);
    const std::string embedded = PictureSection(file);
    const std::string name = "OrgName=chip.png\r\n";
    const size_t at = embedded.find(name);
    ASSERT_NE(at, std::string::npos) << embedded;
    const std::string linked = embedded.substr(0, at + name.size()) + "\r\n";
    file.replace(file.find(embedded), embedded.size(), linked);
    ASSERT_EQ(WriteWholeFile(circuit_.c_str(), file), kStatusOk);
    const std::filesystem::path image = std::filesystem::path(circuit_).parent_path() / "chip.png";
    std::ofstream(image, std::ios::binary) << ChipPng();

    CG2DView& shown = Run();
    const CPlotObject* picture = FindPicture(shown.Document());
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pictureEmbedded);
    EXPECT_EQ(shown.RenderImage().pixel(Corner(shown, *picture) + QPoint(35, 12)), kRightColor);
    Close();

    std::filesystem::remove(image);
    CG2DView& missing = Run();
    const size_t objects = missing.Document().objects.size();
    picture = FindPicture(missing.Document());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->picture, nullptr);
    EXPECT_EQ(picture->pictureFile, "chip.png");
    const QImage painted = missing.RenderImage();
    // The box's black frame where the picture stood, 40 pixels wide; the message is in the golden.
    const QPoint corner = Corner(missing, *picture);
    EXPECT_EQ(painted.pixel(corner + QPoint(0, 12)), qRgb(0, 0, 0));
    EXPECT_EQ(painted.pixel(corner + QPoint(40, 12)), qRgb(0, 0, 0));
    EXPECT_EQ(painted.pixel(corner + QPoint(-1, 12)), qRgb(255, 255, 255));
    golden::ExpectMatchesGolden(painted, "plot_picture_missing.png", "plot_picture_missing", {8, 1, 0.001});

    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string saved = FileText(circuit_);
    EXPECT_EQ(PictureSection(saved), linked);
    EXPECT_NE(saved.find("Text=\"kept note\"\r\n"), std::string::npos);
    EXPECT_NE(saved.find("Object=PTag\r\n"), std::string::npos);
    Close();
    CG2DView& last = Run();
    EXPECT_EQ(last.Document().objects.size(), objects);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// An Image entry whose bytes are no picture is refused with its message: no object, no undo step.
TEST_F(PlotPictureTest, AnImageThatIsNoPictureIsRefused)
{
    CG2DView& view = Run();
    CG2DDoc& doc = view.Document();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.5, 0.5));
    const size_t objects = doc.objects.size();
    const CUndoRecord* before = doc.UndoRecord();
    PasteEntry("Broken");
    EXPECT_EQ(doc.objects.size(), objects);
    EXPECT_EQ(doc.UndoRecord(), before);
    ASSERT_EQ(answerer_.Texts().size(), 1u) << answerer_.AllTexts();
    EXPECT_EQ(answerer_.Texts()[0], "The image \"Broken\" of the clipboard list is no picture this program can show: "
                                    "nothing was pasted.");
}

} // namespace plot_picture_test
