// Paste From Clipboard List in an analysis window on Qt's offscreen platform: the list offers its
// Text, RTF and Image entries; a Text or RTF entry becomes a text of the window where the mouse was
// last pressed, bound to the plot under it, as one undo step; an Image entry becomes a Picture
// (tests/gui/plot_picture_test.cpp has more of them); Cancel pastes nothing, the window and the
// list's file left as they were.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/clipboard_limits.h"
#include "app/clipboard_list.h"
#include "gui/analysis_view.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object.h"
#include "support/rtf_text.h"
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

namespace clipboard_plot_paste_test {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// "Note" in bold, then " plain".
std::string BoldNoteRtf()
{
    CRichFormat bold;
    bold.style = kFontBold;
    CRichText text;
    text.Append(bold, "Note");
    text.Append(CRichFormat(), " plain");
    return WriteRtf(text);
}

class ClipboardPlotPasteTest : public CFrameFixture {
protected:
    ClipboardPlotPasteTest() : CFrameFixture("ondrix_clipplot_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        listPath_ = ClipboardListPath();
        std::filesystem::create_directories(std::filesystem::path(listPath_).parent_path());
        // One entry of every kind the list keeps, in the file as the next start reads it.
        CClipLimits limits;
        limits.kind = 0;
        std::vector<CClipItem> list = {TextClipItem("Gain note", "Gain = 20 dB\r\nat 1 kHz"),
                                       CircuitClipItem("Stage", {"[Comp]", "Name=Resistor"}),
                                       RtfClipItem("Bold note", BoldNoteRtf()), LimitsClipItem("Limit", limits),
                                       ImageClipItem("Red patch", "patch.png", PngBytes())};
        fileBefore_ = WriteClipboardListText(list);
        ASSERT_EQ(WriteWholeFile(listPath_.c_str(), fileBefore_), kStatusOk);
        EmptyClipboardList();
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        std::filesystem::remove(listPath_);
        EmptyClipboardList();
    }
    static const CPlot& Plot(CG2DView& view) { return view.Document().PlotArray()->front(); }
    static QPoint At(CG2DView& view, double fx, double fy)
    {
        const WinRect area = Plot(view).plotArea[0];
        return QPoint(area.left + static_cast<int>(fx * (area.right - area.left)),
                      area.top + static_cast<int>(fy * (area.bottom - area.top)));
    }
    // Edit > Paste From Clipboard List... with the dialog answered: the row of the entry named
    // chosen with OK, or (name empty) Cancel. The rows the dialog listed, as "type|name".
    std::vector<std::string> PasteEntry(const std::string& name)
    {
        std::vector<std::string> rows;
        CModalAnswer<CClipboardDlg> choose([&](CClipboardDlg& dialog) {
            QTreeWidget* list = dialog.List();
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = list->topLevelItem(row);
                rows.push_back(item->text(0).toStdString() + "|" + item->text(1).toStdString());
                if (item->text(1).toStdString() == name)
                    list->setCurrentItem(item);
            }
            dialog.findChild<QPushButton*>(name.empty() ? "c2" : "c1")->click();
        });
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->CommandAction(kCmdPasteFromClipList)->isEnabled());
        EXPECT_FALSE(frame_->CommandAction(kCmdCopyToClipList)->isEnabled());
        EXPECT_TRUE(frame_->OnCommand(kCmdPasteFromClipList));
        QApplication::processEvents();
        EXPECT_TRUE(choose.Answered());
        return rows;
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
    std::string listPath_;
    std::string fileBefore_;
};

// A Text entry pasted after a click on the plot: the window's text holds the entry's text (its line
// break kept) with its corner at the clicked data values, the plot's; one undo step named "Paste
// From Clipboard List" takes it away and Redo brings it back. The dialog lists the Text, RTF and
// Image entries only, and the list's file is left as it was.
TEST_F(ClipboardPlotPasteTest, ATextEntryBecomesATextWhereTheMouseWasPressed)
{
    CG2DView& view = ShowStepTransient(frame_);
    CG2DDoc& doc = view.Document();
    const QPoint click = At(view, 0.6, 0.7);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, click);
    ASSERT_TRUE(doc.objects.empty());
    const CUndoRecord* before = doc.UndoRecord();

    const std::vector<std::string> rows = PasteEntry("Gain note");
    EXPECT_EQ(rows, (std::vector<std::string>{"Text|Gain note", "RTF|Bold note", "Image<png>|Red patch"}));
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& text = doc.objects.front();
    EXPECT_EQ(text.kind, kObjText);
    EXPECT_EQ(text.text, "Gain = 20 dB\nat 1 kHz");
    EXPECT_TRUE(text.rtfText.empty());
    EXPECT_EQ(text.plotIndex, 0);
    EXPECT_DOUBLE_EQ(text.x1, Plot(view).PixelToValue(kPlotX, 0, click.x()));
    EXPECT_DOUBLE_EQ(text.y1, Plot(view).PixelToValue(kPlotY, 0, click.y()));
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Paste From Clipboard List");
    EXPECT_NE(doc.UndoRecord(), before);
    EXPECT_EQ(FileText(listPath_), fileBefore_);

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), before);
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects.front().text, "Gain = 20 dB\nat 1 kHz");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// An RTF entry keeps its rich text (the bold word drawn bold) and takes its plain text as the
// object's text; pressed outside every plot, the text stands where the window was clicked.
TEST_F(ClipboardPlotPasteTest, AnRtfEntryKeepsItsFormats)
{
    CG2DView& view = ShowStepTransient(frame_);
    CG2DDoc& doc = view.Document();
    const QPoint click = At(view, 0.3, 0.5);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, click);
    PasteEntry("Bold note");
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& text = doc.objects.front();
    EXPECT_EQ(text.text, "Note plain");
    EXPECT_EQ(text.rtfText, BoldNoteRtf());
    ASSERT_NE(doc.circuitDocument, nullptr);
    EXPECT_TRUE(doc.circuitDocument->changed);
    golden::ExpectMatchesGolden(view.RenderImage(), "cliplist_plot_rtf_text.png", "cliplist_plot_rtf_text",
                                {8, 1, 0.001});

    const WinRect area = Plot(view).plotArea[0];
    const QPoint outside(area.left / 2, area.top / 2);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, outside);
    PasteEntry("Gain note");
    ASSERT_EQ(doc.objects.size(), 2u);
    const CPlotObject& absolute = doc.objects.front();
    EXPECT_EQ(absolute.text, "Gain = 20 dB\nat 1 kHz");
    EXPECT_EQ(absolute.plotIndex, -1);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// An Image entry becomes a Picture of its image, named after its file, as one undo step; Cancel
// pastes nothing: no object, no undo step, the window unchanged and the list's file byte for byte
// as it was.
TEST_F(ClipboardPlotPasteTest, AnImageBecomesAPictureAndCancelPastesNothing)
{
    CG2DView& view = ShowStepTransient(frame_);
    CG2DDoc& doc = view.Document();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.5, 0.5));
    const CUndoRecord* before = doc.UndoRecord();
    ASSERT_NE(doc.circuitDocument, nullptr);

    PasteEntry("Red patch");
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects.front().kind, kObjPicture);
    EXPECT_EQ(doc.objects.front().pictureFile, "patch.png");
    ASSERT_NE(doc.objects.front().picture, nullptr);
    EXPECT_EQ(doc.objects.front().picture->bytes, PngBytes());
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Paste From Clipboard List");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    EXPECT_EQ(FileText(listPath_), fileBefore_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), before);
    const bool changed = doc.circuitDocument->changed;

    PasteEntry("");
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), before);
    EXPECT_EQ(doc.circuitDocument->changed, changed);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    EXPECT_EQ(FileText(listPath_), fileBefore_);

    // An index that no entry has pastes nothing.
    EXPECT_EQ(view.PasteClipItem(99), kStatusOk);
    EXPECT_EQ(view.PasteClipItem(-1), kStatusOk);
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), before);
}

} // namespace clipboard_plot_paste_test
