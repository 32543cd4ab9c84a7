// File > Translate > IBIS to SPICE File... on Qt's offscreen platform, driven by QTest events, on
// dialog.ibs of tests/gui/data/ibis (written for these tests after the published IBIS format: the
// components ADRV1 and QDRV2, the 2.5 V output DRV25 with straight-line drivers and the input
// RCV25):
//  - the dialog opens from its menu; the file typed into "Input File" is checked and listed (its
//    components sorted, QDRV2's pins, pin 1's row); "Create Standard IBIS Models" writes the same
//    library, byte for byte, as the batch line "dialog.ibs /TYP /STANDARD /COMPONENT=QDRV2 /PIN=1"
//    of the program, and opens it in a text window;
//  - the preview draws the chosen table's points where its scale puts the file's values (within
//    one pixel, in the curve's colour), and the dialog with its preview matches its golden image;
//  - failures: a file the checker cannot read shows the report's line and lists nothing, so
//    nothing can be written; with no pin selected the create button says so and the dialog stays;
//    an existing library is replaced only after a Yes.
#include "box_answerer.h"
#include "golden_compare.h"
#include "app/ibis_session.h"
#include "app/path_settings.h"
#include "app/window_settings.h"
#include "gui/command_table.h"
#include "gui/ibis_dialog.h"
#include "gui/ibis_preview.h"
#include "gui/main_frame_window.h"
#include "models/library_path.h"
#include "../app/shell_command.h"
#include "../common/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

std::string Fixture()
{
    return std::string(ONDRIX_TEST_DATA) + "/ibis/dialog.ibs";
}

class IbisDialogTest : public ::testing::Test {
protected:
    IbisDialogTest()
    {
        std::filesystem::create_directories(dir / "lib");
        std::filesystem::create_directories(dir / "data");
        savedData_ = PathSettings().data;
        PathSettings().data = dir / "data";
        SetLibraryFolders({dir / "lib"});
        TheIbisSettings() = IbisSettings{};
        WriteBytes(dir / "dialog.ibs", ReadBytes(Fixture()));
        // The library folder holds no component library: the component panel, which would load
        // one (and say it is missing), stays hidden.
        savedPanelShow_ = WindowSettings().panels.show;
        WindowSettings().panels.show = 0;
    }
    ~IbisDialogTest() override
    {
        WindowSettings().panels.show = savedPanelShow_;
        PathSettings().data = savedData_;
        ResetLibraryFolders();
        TheIbisSettings() = IbisSettings{};
    }

    // Opens the dialog from the frame's menu and hands it to drive while it is modal.
    void WithDialog(CMainFrameWindow& frame, const std::function<void(CIBISDialog&)>& drive)
    {
        bool driven = false;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = qobject_cast<CIBISDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            driven = true;
            drive(*dialog);
            if (dialog->isVisible())
                QTest::mouseClick(dialog->Control<QPushButton>(kIbisClose), Qt::LeftButton);
        });
        QAction* action = frame.CommandAction(kCmdIbisToSpice);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(driven);
    }

    // Types the path into "Input File" and leaves the field, which loads the file.
    static void ChooseFile(CIBISDialog& dialog, const std::string& path)
    {
        QApplication::setActiveWindow(&dialog);
        QLineEdit* input = dialog.Control<QLineEdit>(kIbisInputEdit);
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, QString::fromStdString(path));
        QTest::keyClick(input, Qt::Key_Tab);
    }

    // A click on the box's indicator (a click beyond its caption misses).
    static void Tick(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    static void ClickItem(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }

    static std::vector<std::string> Texts(const QListWidget* list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }

    // The file loaded, QDRV2 chosen (ADRV1 comes first by name).
    static void ChooseQdrv2(CIBISDialog& dialog, const std::string& path)
    {
        ChooseFile(dialog, path);
        ClickItem(dialog.Control<QListWidget>(kIbisComponents), "QDRV2");
    }

    TempDir dir;
    std::string savedData_;
    int savedPanelShow_ = 1;
};

TEST_F(IbisDialogTest, TheMenuOpensTheDialogWhichListsTheFileAndWritesTheBatchTranslation)
{
    CMainFrameWindow frame;
    const std::string library = dir / "dialog.lib";
    WithDialog(frame, [&](CIBISDialog& dialog) {
        ChooseFile(dialog, dir / "dialog.ibs");
        auto* components = dialog.Control<QListWidget>(kIbisComponents);
        EXPECT_EQ(Texts(components), (std::vector<std::string>{"ADRV1", "QDRV2"}));
        EXPECT_EQ(components->currentItem()->text(), "ADRV1");
        EXPECT_NE(dialog.Control<QPlainTextEdit>(kIbisReport)->toPlainText().toStdString().find("File Passed"),
                  std::string::npos);
        EXPECT_EQ(dialog.Control<QLineEdit>(kIbisOutputEdit)->text().toStdString(), library);
        ClickItem(components, "QDRV2");
        auto* pins = dialog.Control<QListWidget>(kIbisPins);
        EXPECT_EQ(Texts(pins), (std::vector<std::string>{"1", "2", "3", "4"}));
        ASSERT_EQ(pins->selectedItems().size(), 1);
        EXPECT_EQ(pins->selectedItems().front()->text(), "1");   // the first pin that drives
        EXPECT_EQ(dialog.Control<QRadioButton>(kIbisViewPin)->text(), "Pin (4)");
        EXPECT_EQ(dialog.Control<QRadioButton>(kIbisViewPin + 2)->text(), "Model (4)");
        auto* rows = dialog.Control<QTreeWidget>(kIbisRows);
        ASSERT_EQ(rows->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = rows->topLevelItem(0);
        EXPECT_EQ(row->text(0) + "," + row->text(1) + "," + row->text(2) + "," + row->text(3), "1,DOUT,DRV25,Output");
        QTest::mouseClick(dialog.Control<QPushButton>(kIbisStandard), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
    });
    ASSERT_TRUE(std::filesystem::exists(library));
    // The library opened in a text window.
    bool shown = false;
    for (QMdiSubWindow* window : frame.findChild<QMdiArea*>()->subWindowList())
        shown = shown || window->windowTitle().contains("dialog.lib");
    EXPECT_TRUE(shown);

    // The batch line of the program on a copy of the file in a folder of its own.
    TempDir batch;
    std::filesystem::create_directories(batch / "root/data");
    WriteBytes(batch / "root/ondx.dat", "[Main]\r\nFileType=ONDX.DAT\r\nModelLibPath=" + (dir / "lib") + "\r\n");
    WriteBytes(batch / "dialog.ibs", ReadBytes(Fixture()));
    WriteBytes(batch / "runs.bat", "dialog.ibs /TYP /STANDARD /COMPONENT=QDRV2 /PIN=1\n");
    testdoubles::RunBatchFile(batch, "runs.bat");
    const std::string expected = ReadBytes(batch / "dialog.lib");
    ASSERT_FALSE(expected.empty()) << testdoubles::ReadText(batch, "runs.DOC");
    // Byte for byte, but for the folder that the header's "Output file" line names.
    const auto withoutFolder = [](std::string text, const std::string& folder) {
        for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
            text.replace(at, folder.size(), "<folder>");
        return text;
    };
    EXPECT_TRUE(withoutFolder(ReadBytes(library), dir.Path()) == withoutFolder(expected, batch.Path()));
}

TEST_F(IbisDialogTest, ThePreviewPutsTheTablePointsWhereTheScaleSaysAndMatchesItsGoldenImage)
{
    CMainFrameWindow frame;
    WithDialog(frame, [&](CIBISDialog& dialog) {
        dialog.resize(1000, 660);
        ChooseQdrv2(dialog, dir / "dialog.ibs");
        // A driver shows its waveforms first.
        EXPECT_TRUE(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewRisingLow])->isChecked());
        EXPECT_EQ(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewRisingLow])->text(), "Rising Waveform for VFIX = 0");
        EXPECT_EQ(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewRisingHigh])->text(), "Rising Waveform");
        EXPECT_FALSE(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewRisingHigh])->isEnabled());
        CIbisPreview& preview = dialog.Preview();
        double limits[4];
        ASSERT_TRUE(preview.Scale(limits));
        // A waveform of 2 ns: the time axis from 0 to 2 ns.
        EXPECT_DOUBLE_EQ(limits[0], 0.0);
        EXPECT_NEAR(limits[1], 2e-9, 1e-18);

        // The pull-down table at the typical corner only: a table box clears the waveform boxes.
        Tick(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewPulldown]));
        EXPECT_FALSE(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewRisingLow])->isChecked());
        Tick(dialog.Control<QCheckBox>(kIbisCornerBoxes[1]));
        Tick(dialog.Control<QCheckBox>(kIbisCornerBoxes[2]));
        ASSERT_TRUE(preview.Scale(limits));
        // X is the table's own range; Y is rounded out to ten nice divisions around -50 .. 100 mA.
        EXPECT_DOUBLE_EQ(limits[0], -2.5);
        EXPECT_DOUBLE_EQ(limits[1], 5.0);
        EXPECT_LE(limits[2], -0.05);
        EXPECT_GE(limits[3], 0.1);
        EXPECT_LE(limits[3] - limits[2], 0.3);
        const double volts[6] = {-2.5, -1, 0, 1, 2.5, 5};
        const double amps[6] = {-0.05, -0.02, 0, 0.02, 0.05, 0.1};
        const QRect area = preview.PlotArea();
        const std::vector<QPointF> pixels = preview.CurvePixels(kPreviewPulldown, 0);
        ASSERT_EQ(pixels.size(), 6u);
        const QImage image = preview.grab().toImage();
        const QColor colour = CIbisPreview::SlotColor(kPreviewPulldown);
        for (int i = 0; i < 6; ++i) {
            const double x = area.left() + (volts[i] - limits[0]) / (limits[1] - limits[0]) * (area.width() - 1);
            const double y = area.bottom() - (amps[i] - limits[2]) / (limits[3] - limits[2]) * (area.height() - 1);
            EXPECT_NEAR(pixels[static_cast<size_t>(i)].x(), x, 1.0) << i;
            EXPECT_NEAR(pixels[static_cast<size_t>(i)].y(), y, 1.0) << i;
            // The curve is drawn there: a pixel of its colour within one pixel.
            bool drawn = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint at(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
                    drawn = drawn || (area.contains(at) && image.pixelColor(at) == colour);
                }
            EXPECT_TRUE(drawn) << "point " << i;
        }

        // The legends: each table box's square in its curve's colour, and the corner boxes' lines
        // solid (Typ), dashed (Min) and dotted (Max), in black.
        const QImage whole = dialog.grab().toImage();
        for (int slot = 0; slot < 8; ++slot) {
            const QRect square = dialog.LegendSquare(slot);
            EXPECT_EQ(square.right() + 1 + 4, dialog.Control<QCheckBox>(kIbisTableBoxes[slot])->geometry().left());
            EXPECT_EQ(whole.pixelColor(square.center()), CIbisPreview::SlotColor(slot)) << slot;
        }
        int blackRuns[3] = {};
        int blacks[3] = {};
        for (int c = 0; c < 3; ++c) {
            const QLine line = dialog.LegendLine(c);
            ASSERT_GT(line.dx(), 40);
            bool wasBlack = false;
            for (int x = line.x1(); x <= line.x2(); ++x) {
                const bool black = whole.pixelColor(x, line.y1()) == QColor(Qt::black);
                blacks[c] += black;
                blackRuns[c] += black && !wasBlack;
                wasBlack = black;
            }
            EXPECT_GT(blacks[c], line.dx() / 4) << c;
        }
        EXPECT_EQ(blackRuns[0], 1);           // Typ: one unbroken line
        EXPECT_GT(blackRuns[1], 3);           // Min: dashes
        EXPECT_GT(blackRuns[2], blackRuns[1]);  // Max: dots, shorter and more of them

        // Back to the waveforms at every corner for the picture; the paths read the same on every
        // machine.
        Tick(dialog.Control<QCheckBox>(kIbisCornerBoxes[1]));
        Tick(dialog.Control<QCheckBox>(kIbisCornerBoxes[2]));
        Tick(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewRisingLow]));
        Tick(dialog.Control<QCheckBox>(kIbisTableBoxes[kPreviewFallingLow]));
        dialog.Control<QLineEdit>(kIbisInputEdit)->setText("dialog.ibs");
        dialog.Control<QLineEdit>(kIbisOutputEdit)->setText("dialog.lib");
        QApplication::processEvents();   // the layout follows the new captions
        golden::ExpectMatchesGolden(dialog.grab().toImage(), "ibis_dialog.png", "ibis_dialog", {8, 1, 0.002});
    });
}

TEST_F(IbisDialogTest, AFileTheCheckerCannotReadShowsItsLineAndListsNothing)
{
    CMainFrameWindow frame;
    WriteBytes(dir / "junk.ibs", "this is no IBIS file\n[Component] X\n");
    WithDialog(frame, [&](CIBISDialog& dialog) {
        ChooseFile(dialog, dir / "junk.ibs");
        const std::string report = dialog.Control<QPlainTextEdit>(kIbisReport)->toPlainText().toStdString();
        EXPECT_NE(report.find("ERROR (line    2) - IBIS Version Cannot Be Determined.  Exiting."), std::string::npos)
            << report;
        EXPECT_EQ(dialog.Control<QListWidget>(kIbisComponents)->count(), 0);
        EXPECT_FALSE(dialog.Control<QPushButton>(kIbisStandard)->isEnabled());
        EXPECT_FALSE(dialog.Control<QPushButton>(kIbisGolden)->isEnabled());
        QTest::mouseClick(dialog.Control<QPushButton>(kIbisStandard), Qt::LeftButton);
    });
    EXPECT_FALSE(std::filesystem::exists(dir / "junk.lib"));
}

TEST_F(IbisDialogTest, NoPinSelectedIsRefusedAndTheDialogStays)
{
    CMainFrameWindow frame;
    CBoxAnswerer answerer(kIdOk);
    WithDialog(frame, [&](CIBISDialog& dialog) {
        ChooseQdrv2(dialog, dir / "dialog.ibs");
        auto* pins = dialog.Control<QListWidget>(kIbisPins);
        QTest::mouseClick(pins->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pins->visualItemRect(pins->item(0)).center());
        ASSERT_TRUE(pins->selectedItems().isEmpty());
        EXPECT_EQ(dialog.Control<QTreeWidget>(kIbisRows)->topLevelItemCount(), 0);
        QTest::mouseClick(dialog.Control<QPushButton>(kIbisStandard), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
    });
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("No pin is selected: choose the pins to translate."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "dialog.lib"));
}

TEST_F(IbisDialogTest, AnExistingLibraryIsReplacedOnlyAfterYes)
{
    CMainFrameWindow frame;
    const std::string library = dir / "dialog.lib";
    WriteBytes(library, "kept\n");
    CBoxAnswerer answerer(kIdNo);
    WithDialog(frame, [&](CIBISDialog& dialog) {
        ChooseQdrv2(dialog, dir / "dialog.ibs");
        QTest::mouseClick(dialog.Control<QPushButton>(kIbisStandard), Qt::LeftButton);
        EXPECT_EQ(ReadBytes(library), "kept\n");
        answerer.SetAnswer(kIdYes);
        QTest::mouseClick(dialog.Control<QPushButton>(kIbisStandard), Qt::LeftButton);
    });
    ASSERT_EQ(answerer.texts.size(), 2u);
    EXPECT_NE(answerer.texts[0].find("The file " + library + " already exists."), std::string::npos) << answerer.texts[0];
    EXPECT_NE(testdoubles::ReadText(dir, "dialog.lib").find(".SUBCKT DRV25_1_TYP IN EN OUT VCC VEE\n"), std::string::npos);
}

}  // namespace
