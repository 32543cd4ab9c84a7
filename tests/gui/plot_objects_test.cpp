// The graphic objects of the analysis window on Qt's offscreen platform: a text placed by mouse in
// Text mode stands at the clicked data position and follows the plot's scale (or keeps its place on
// the window once absolute), a formula text shows the value of the run, shapes dragged out show
// their handles when selected, Delete and Undo take them away and bring them back, objects behind
// the curves are covered by the curves and those over them are not, a polygon closes, pastes land
// at the mouse press and cascade, objects of another window's curves are pasted onto the plot under
// the mouse, and the "Analysis Text" sheet reads its controls as its pages say.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "text_sheet_helpers.h"
#include "gui/analysis_text_sheet.h"
#include "gui/analysis_view.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_objects_draw.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_edits.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace plot_objects_test {

using namespace text_sheet_helpers;

// Types the text into the sheet's text box and confirms.
std::function<void(CAnalysisTextSheet&)> Typed(const std::string& text)
{
    return [text](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText(QString::fromStdString(text));
        ClickOk(sheet);
    };
}

QColor ColorOf(uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// A value shown by a formula ("0.993262" or "993.262m").
double ShownNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end && *end == 'm' ? value * 1e-3 : value;
}

class PlotObjectsTest : public CFrameFixture {
protected:
    PlotObjectsTest() : CFrameFixture("ondrix_objects_") {}
    CG2DView& Shown() { return ShowStepTransient(frame_); }
    static const CPlot& Plot(CG2DView& view) { return view.Document().PlotArray()->front(); }
    // A point of the plot area at fractions of its width and height from its top left corner.
    static QPoint At(CG2DView& view, double fx, double fy)
    {
        const WinRect area = Plot(view).plotArea[0];
        return QPoint(area.left + static_cast<int>(fx * (area.right - area.left)),
                      area.top + static_cast<int>(fy * (area.bottom - area.top)));
    }
    // Places a text in Text mode at the point, the sheet answered by the function.
    static void PlaceText(CG2DView& view, QPoint at, std::function<void(CAnalysisTextSheet&)> answer)
    {
        ASSERT_TRUE(view.SetMode(kAnalysisModeText));
        CSheetAnswer sheet(std::move(answer));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(sheet.Answered());
    }
    static void Drag(CG2DView& view, QPoint from, QPoint to)
    {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

// The text stands with its top left corner at the clicked point, bound to the plot under it at the
// data values of that point; a zoom moves it with the data. Switched to "Absolute" it keeps its
// place on the window and no longer follows the zoom.
TEST_F(PlotObjectsTest, ATextPlacedByMouseStandsAtTheClickedDataPosition)
{
    CG2DView& view = Shown();
    const CPlot& plot = Plot(view);
    const QPoint at = At(view, 0.7, 0.6);   // far below the curve, which is near 1 V there
    const QImage before = view.RenderImage();
    PlaceText(view, at, Typed("Hello"));

    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& text = doc.objects.front();
    EXPECT_EQ(text.kind, kObjText);
    EXPECT_EQ(text.text, "Hello");
    EXPECT_EQ(text.plotIndex, 0);
    EXPECT_DOUBLE_EQ(text.x1, plot.PixelToValue(kPlotX, 0, at.x()));
    EXPECT_DOUBLE_EQ(text.y1, plot.PixelToValue(kPlotY, 0, at.y()));
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Add Text");

    const QRect drawn = DifferenceBox(before, view.RenderImage());
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.left(), at.x());
    EXPECT_LE(drawn.left(), at.x() + 3);
    EXPECT_GE(drawn.top(), at.y());
    EXPECT_LE(drawn.top(), at.y() + 5);
    EXPECT_GT(drawn.width(), 15);   // five letters
    EXPECT_LT(drawn.height(), 30);  // one line

    // A zoom moves the text with its data position.
    ASSERT_TRUE(frame_->OnCommand(kCmdZoomIn));
    const QPoint moved(plot.ValueToPixel(0, kPlotX, text.x1), plot.ValueToPixel(0, kPlotY, text.y1));
    EXPECT_NE(moved, at);
    doc.objects.front().style.state |= kObjHiddenNoPlot;
    const QImage zoomedEmpty = view.RenderImage();
    doc.objects.front().style.state &= ~kObjHiddenNoPlot;
    const QRect zoomed = DifferenceBox(zoomedEmpty, view.RenderImage());
    EXPECT_GE(zoomed.left(), moved.x());
    EXPECT_LE(zoomed.left(), moved.x() + 3);
    EXPECT_GE(zoomed.top(), moved.y());
    EXPECT_LE(zoomed.top(), moved.y() + 5);

    // "Absolute": the text stays where it is on the window, whatever the zoom.
    {
        CSheetAnswer sheet([](CAnalysisTextSheet& s) {
            Control<QRadioButton>(s, kTextAbsolute)->click();
            ClickOk(s);
        });
        view.EditObject(doc.objects.front());
        EXPECT_TRUE(sheet.Answered());
    }
    EXPECT_EQ(text.plotIndex, -1);
    const CObjectView place = view.ObjectView();
    EXPECT_EQ(CoordToPixel(place, -1, text.x1, kPlotX), moved.x());
    EXPECT_EQ(CoordToPixel(place, -1, text.y1, kPlotY), moved.y());
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Text change");
    ASSERT_TRUE(frame_->OnCommand(kCmdZoomOut));
    EXPECT_EQ(CoordToPixel(place, -1, text.x1, kPlotX), moved.x());
    EXPECT_EQ(CoordToPixel(place, -1, text.y1, kPlotY), moved.y());
}

// Cancelling the sheet, or a text left empty, adds nothing and records no undo step; Esc in the
// text box cancels.
TEST_F(PlotObjectsTest, ACancelledOrEmptyTextAddsNothing)
{
    CG2DView& view = Shown();
    const struct {
        const char* what;
        std::function<void(CAnalysisTextSheet&)> answer;
    } cases[] = {
        {"cancelled", [](CAnalysisTextSheet& sheet) { sheet.reject(); }},
        {"empty", Typed("")},
        {"only line ends", Typed("\r\n\r\n")},
        {"Esc in the text box",
         [](CAnalysisTextSheet& sheet) {
             Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("Typed");
             QTest::keyClick(Control<QPlainTextEdit>(sheet, kTextBox), Qt::Key_Escape);
         }},
    };
    for (const auto& item : cases) {
        PlaceText(view, At(view, 0.5, 0.5), item.answer);
        EXPECT_TRUE(view.Document().objects.empty()) << item.what;
        EXPECT_EQ(view.Document().UndoRecord(), nullptr) << item.what;
    }
}

// "=V(OUT)" shows the expression and the value at the run's end, 1 - exp(-5 ms / 1 ms); a formula
// text replaces its part between the delimiters; an "=" text that cannot be evaluated becomes the
// comment ";=..." and is not evaluated again.
TEST_F(PlotObjectsTest, AFormulaTextShowsTheValueOfTheRun)
{
    CG2DView& view = Shown();
    const double expected = 1.0 - std::exp(-5.0);   // 0.993262
    PlaceText(view, At(view, 0.2, 0.7), Typed("=V(OUT)"));
    PlaceText(view, At(view, 0.5, 0.7), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("Vout is {V(OUT)} V");
        Control<QCheckBox>(sheet, kTextFormula)->setChecked(true);
        Control<QLineEdit>(sheet, kTextDelimiter)->setText("{}");
        ClickOk(sheet);
    });
    PlaceText(view, At(view, 0.8, 0.7), Typed("=V(NOSUCHNODE)+"));
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.objects.size(), 3u);
    auto it = doc.objects.begin();   // the newest first
    const CPlotObject& broken = *it++;
    const CPlotObject& delimited = *it++;
    const CPlotObject& expression = *it;

    ASSERT_EQ(expression.displayText.rfind("V(OUT)=", 0), 0u) << expression.displayText;
    EXPECT_NEAR(ShownNumber(expression.displayText.substr(7)), expected, 2e-3) << expression.displayText;
    EXPECT_EQ(delimited.delimiters, "{}");
    ASSERT_EQ(delimited.displayText.rfind("Vout is ", 0), 0u) << delimited.displayText;
    EXPECT_NEAR(ShownNumber(delimited.displayText.substr(8)), expected, 2e-3) << delimited.displayText;
    EXPECT_EQ(delimited.displayText.substr(delimited.displayText.size() - 2), " V");
    EXPECT_EQ(broken.text, ";=V(NOSUCHNODE)+");
    EXPECT_TRUE(broken.displayText.empty());

    // Evaluated again (after a run, a cursor move), the comment stays a comment.
    EvaluateTextFormulas(doc);
    EXPECT_EQ(broken.text, ";=V(NOSUCHNODE)+");
    EXPECT_EQ(expression.DrawnText(), expression.displayText);
}

// A rectangle dragged out in Rectangle mode has the corners of the drag; clicked in Select mode it
// is selected and its four corners show filled handles; a click on nothing unselects it.
TEST_F(PlotObjectsTest, ASelectedObjectShowsItsHandles)
{
    CG2DView& view = Shown();
    const CPlot& plot = Plot(view);
    const QPoint from = At(view, 0.3, 0.5), to = At(view, 0.6, 0.8);
    ASSERT_TRUE(view.SetMode(kAnalysisModeRectangle));
    Drag(view, from, to);
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& box = doc.objects.front();
    EXPECT_EQ(box.kind, kObjRectangle);
    EXPECT_DOUBLE_EQ(box.x1, plot.PixelToValue(kPlotX, 0, from.x()));
    EXPECT_DOUBLE_EQ(box.y2, plot.PixelToValue(kPlotY, 0, to.y()));
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Add Rectangle");

    const QPoint corners[] = {from, QPoint(to.x(), from.y()), to, QPoint(from.x(), to.y())};
    auto handles = [&](const QImage& image) {
        int full = 0;
        for (const QPoint& corner : corners) {
            bool all = true;
            for (int dy = -kObjectHandleSize / 2; dy <= kObjectHandleSize / 2; ++dy)
                for (int dx = -kObjectHandleSize / 2; dx <= kObjectHandleSize / 2; ++dx)
                    all = all && image.pixelColor(corner.x() + dx, corner.y() + dy) == ColorOf(kObjectHandleColor);
            full += all ? 1 : 0;
        }
        return full;
    };
    EXPECT_EQ(handles(view.RenderImage()), 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.Mode(), kAnalysisModeSelect);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), (from.y() + to.y()) / 2));
    EXPECT_TRUE(box.Selected());
    const QImage selected = view.RenderImage();
    EXPECT_EQ(handles(selected), 4);
    // Its border is drawn in the selection colour.
    bool selectColor = false;
    for (int dy = -1; dy <= 1; ++dy)
        selectColor = selectColor || selected.pixelColor((from.x() + to.x()) / 2, from.y() + dy) == ColorOf(kObjectSelectColor);
    EXPECT_TRUE(selectColor);

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.1, 0.9));
    EXPECT_FALSE(box.Selected());
    EXPECT_EQ(handles(view.RenderImage()), 0);
}

// Delete removes the selected object; Undo brings it back where it was, Redo takes it again. Delete
// All Objects takes every object without an undo step.
TEST_F(PlotObjectsTest, DeleteAndUndoRestoreAnObject)
{
    CG2DView& view = Shown();
    const QImage empty = view.RenderImage();
    ASSERT_TRUE(view.SetMode(kAnalysisModeLine));
    Drag(view, At(view, 0.2, 0.4), At(view, 0.7, 0.9));
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject line = doc.objects.front();
    const QImage drawn = view.RenderImage();
    EXPECT_NE(drawn, empty);

    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.45, 0.65));
    ASSERT_TRUE(doc.objects.front().Selected());
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdClear)->isEnabled());
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(view.RenderImage(), empty);
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Clear\tCtrl+Z");

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects.front().x1, line.x1);
    EXPECT_EQ(doc.objects.front().y2, line.y2);
    doc.objects.front().style.state &= ~kObjSelected;
    EXPECT_EQ(view.RenderImage(), drawn);
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_TRUE(doc.objects.empty());
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_EQ(doc.objects.size(), 1u);

    const CUndoRecord* record = doc.UndoRecord();
    ASSERT_TRUE(frame_->OnCommand(kCmdDeleteAllObjects));
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), record);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdDeleteAllObjects)->isEnabled());
}

// Edit > Copy with a line selected puts the line on the object clipboard (not the picture); Paste
// adds a copy, selected, at the last mouse press: pressed at the line's own top-left end, the copy
// stands where the line stood on its plot, drawn as the line is; Cut takes the original away and
// Paste (pressed there again) brings it back; each is one undo step. With nothing selected Copy puts
// the window's picture on the system clipboard, and Cut is disabled; Paste is disabled until
// something was copied.
TEST_F(PlotObjectsTest, CutCopyAndPasteMoveObjectsThroughTheObjectClipboard)
{
    CG2DView& view = Shown();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdPaste)->isEnabled());
    EXPECT_FALSE(frame_->CommandAction(kCmdCut)->isEnabled());
    const QImage empty = view.RenderImage();
    ASSERT_TRUE(view.SetMode(kAnalysisModeLine));
    Drag(view, At(view, 0.2, 0.4), At(view, 0.7, 0.9));
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject line = doc.objects.front();
    QTest::keyClick(&view, Qt::Key_Escape);
    const QImage drawn = view.RenderImage();

    // Nothing selected: Copy copies the picture.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(frame_->OnCommand(kCmdCopy));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdPaste)->isEnabled());

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.2, 0.4));
    ASSERT_TRUE(doc.objects.front().Selected());
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdCut)->isEnabled());
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(frame_->OnCommand(kCmdCopy));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_EQ(doc.objects.size(), 1u);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdPaste)->isEnabled());

    ASSERT_TRUE(frame_->OnCommand(kCmdPaste));
    ASSERT_EQ(doc.objects.size(), 2u);
    const CPlotObject& copy = doc.objects.back();
    EXPECT_EQ(copy.kind, kObjLine);
    EXPECT_TRUE(copy.Selected());
    EXPECT_FALSE(doc.objects.front().Selected());
    EXPECT_EQ(copy.plotIndex, line.plotIndex);
    EXPECT_EQ(copy.x1, line.x1);
    EXPECT_EQ(copy.y2, line.y2);
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Paste\tCtrl+Z");
    // Unselected, the two lines on one another draw as the one did.
    SelectAllObjects(doc, nullptr, false);
    EXPECT_EQ(view.RenderImage(), drawn);

    // Cut the original: the copy stays; Paste gives the line back, selected; Undo takes that paste
    // away again.
    doc.objects.front().style.state |= kObjSelected;
    ASSERT_TRUE(frame_->OnCommand(kCmdCut));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_FALSE(doc.objects.front().Selected());
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Cut\tCtrl+Z");
    EXPECT_FALSE(frame_->CommandAction(kCmdCut)->isEnabled());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.2, 0.4));
    ASSERT_TRUE(frame_->OnCommand(kCmdPaste));
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_TRUE(doc.objects.back().Selected());
    EXPECT_EQ(doc.objects.back().x2, line.x2);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_EQ(doc.objects.size(), 1u);
    SelectAllObjects(doc, nullptr, false);
    EXPECT_EQ(view.RenderImage(), drawn);
    EXPECT_NE(drawn, empty);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A text and a Point Tag copied, a click at a free point, Paste twice: the first copy's top-left
// corner (the text's anchor) stands at the click on the plot's scales, the second one buffer width
// (what the copies cover when drawn) to the right; the tag's label corner keeps its distance to the
// text and its point stands on the curve again. Each paste is one undo step: Undo takes the second
// away and leaves the first. With nothing on the clipboard Paste is disabled and pastes nothing.
TEST_F(PlotObjectsTest, RepeatedPastesCascadeFromTheMousePress)
{
    CG2DView& view = Shown();
    const CPlot& plot = Plot(view);
    CG2DDoc& doc = view.Document();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdPaste)->isEnabled());
    const CUndoRecord* none = doc.UndoRecord();
    EXPECT_EQ(view.PasteObjects(CObjectClipboard{}), 0);
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), none);

    PlaceText(view, At(view, 0.1, 0.3), Typed("Note"));
    CPlotObject* tag = view.AddObject(0, kObjPointTag, 0, QRect(At(view, 0.3, 0.6), At(view, 0.35, 0.5)));
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(doc.objects.size(), 2u);
    ASSERT_TRUE(view.SetMode(kAnalysisModeSelect));
    const CObjectView place = view.ObjectView();
    const CPlotObject text = doc.objects.back();
    ASSERT_EQ(text.kind, kObjText);
    const QPoint anchor(CoordToPixel(place, 0, text.x1, kPlotX), CoordToPixel(place, 0, text.y1, kPlotY));
    const WinPoint label{CoordToPixel(place, 0, tag->x2, kPlotX), CoordToPixel(place, 0, tag->y2, kPlotY)};
    const WinRect textBounds = GetObjectBounds(place, text);
    const WinRect tagBounds = GetObjectBounds(place, *tag);
    const int width = std::max(textBounds.right, tagBounds.right) -
                      std::min({anchor.x(), textBounds.left, tagBounds.left});
    EXPECT_GT(width, label.x - anchor.x());   // the region reaches past the tag's label corner
    ASSERT_TRUE(frame_->OnCommand(kCmdSelectAll));
    ASSERT_TRUE(frame_->OnCommand(kCmdCopy));

    const QPoint click = At(view, 0.05, 0.1);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, click);
    EXPECT_EQ(CountSelectedObjects(doc), 0);
    ASSERT_TRUE(frame_->OnCommand(kCmdPaste));
    ASSERT_TRUE(frame_->OnCommand(kCmdPaste));
    ASSERT_EQ(doc.objects.size(), 6u);
    const auto firstText = std::find_if(std::next(doc.objects.begin(), 2), doc.objects.end(),
                                        [](const CPlotObject& o) { return o.kind == kObjText; });
    ASSERT_NE(firstText, doc.objects.end());
    const auto secondText = std::find_if(std::next(firstText), doc.objects.end(),
                                         [](const CPlotObject& o) { return o.kind == kObjText; });
    ASSERT_NE(secondText, doc.objects.end());
    for (const auto& [copy, x] : {std::pair{firstText, click.x()}, std::pair{secondText, click.x() + width}}) {
        EXPECT_EQ(copy->text, "Note");
        EXPECT_EQ(copy->plotIndex, 0);
        EXPECT_DOUBLE_EQ(copy->x1, plot.PixelToValue(kPlotX, 0, x));
        EXPECT_DOUBLE_EQ(copy->y1, plot.PixelToValue(kPlotY, 0, click.y()));
        EXPECT_TRUE(copy->Selected() == (copy == secondText));
    }
    // The second paste's tag: its label as far from its text as the original's, its point on the
    // curve, inside the plot's X range.
    const CPlotObject& pastedTag = doc.objects.back().kind == kObjPointTag ? doc.objects.back() : *std::prev(doc.objects.end(), 2);
    ASSERT_EQ(pastedTag.kind, kObjPointTag);
    EXPECT_EQ(CoordToPixel(place, 0, pastedTag.x2, kPlotX), click.x() + width + label.x - anchor.x());
    EXPECT_EQ(CoordToPixel(place, 0, pastedTag.y2, kPlotY), click.y() + label.y - anchor.y());
    EXPECT_GE(pastedTag.x1, plot.PixelToValue(kPlotX, 0, plot.plotArea[0].left));
    EXPECT_LE(pastedTag.x1, plot.PixelToValue(kPlotX, 0, plot.plotArea[0].right));

    // The originals and the two copies side by side, the second one selected.
    golden::ExpectMatchesGolden(view.RenderImage(), "objects_pasted_twice.png", "objects_pasted_twice", {8, 1, 0.001});

    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Paste\tCtrl+Z");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_EQ(doc.objects.size(), 4u);
    EXPECT_EQ(std::count_if(doc.objects.begin(), doc.objects.end(),
                            [](const CPlotObject& o) { return o.kind == kObjText; }),
              2);
    const auto kept = std::find_if(std::next(doc.objects.begin(), 2), doc.objects.end(),
                                   [](const CPlotObject& o) { return o.kind == kObjText; });
    ASSERT_NE(kept, doc.objects.end());
    EXPECT_DOUBLE_EQ(kept->x1, plot.PixelToValue(kPlotX, 0, click.x()));
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Objects copied from rc_two_curves.cir's second curve, its window closed, are pasted into
// rc_step.cir's window, which has one curve: they land on its plot under the mouse press, their
// corners taken into that plot's scales (the region's top-left corner at the press, the sizes in
// pixels kept), selected, as one undo step; the window looks as the golden picture shows.
TEST_F(PlotObjectsTest, ObjectsOfAnotherWindowsCurvesArePastedOntoThePlotUnderTheMouse)
{
    frame_ = &Open({Fixture("rc_two_curves.cir")});
    CG2DView* two = RunTransientWindow(*frame_);
    ASSERT_NE(two, nullptr) << frame_->ErrorText().toStdString();
    two->RenderImage();
    ASSERT_EQ(two->Document().PlotArray()->size(), 2u);
    ASSERT_TRUE(two->SetMode(kAnalysisModeLine));
    Drag(*two, At(*two, 0.2, 0.4), At(*two, 0.7, 0.9));
    ASSERT_TRUE(two->SetMode(kAnalysisModeRectangle));
    Drag(*two, At(*two, 0.1, 0.1), At(*two, 0.3, 0.3));
    CG2DDoc& source = two->Document();
    ASSERT_EQ(source.objects.size(), 2u);
    // Both on the second plot (V(OUT)), where they stand in its scales.
    const CObjectView sourceView = two->ObjectView();
    for (CPlotObject& object : source.objects) {
        const WinRect pixels = GetObjectRect(sourceView, object);
        object.plotIndex = object.plotIndex2 = 1;
        SetObjectCoords(sourceView, pixels, object, 0, 0xF00);
    }
    const WinRect boxPixels = NormalizedRect(GetObjectRect(sourceView, source.objects.front()));
    const WinRect linePixels = NormalizedRect(GetObjectRect(sourceView, source.objects.back()));
    ASSERT_EQ(source.objects.front().kind, kObjRectangle);
    SelectAllObjects(source, nullptr, true);
    ASSERT_TRUE(frame_->OnCommand(kCmdCopy));
    frame_->CloseLimits();
    frame_->AnalysisWindow()->close();
    for (int i = 0; i < 50 && frame_->AnalysisWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(frame_->AnalysisWindow(), nullptr);

    ASSERT_NE(frame_->OpenCircuitFile(Fixture("rc_step.cir")), nullptr);
    CG2DView* one = RunTransientWindow(*frame_);
    ASSERT_NE(one, nullptr) << frame_->ErrorText().toStdString();
    CG2DDoc& target = one->Document();
    ASSERT_EQ(target.PlotArray()->size(), 1u);
    one->RenderImage();
    const CPlot& plot = target.PlotArray()->front();
    // The keys and commands go to the plot, not to the Limits window's cells.
    ASSERT_TRUE(one->SetMode(kAnalysisModeSelect));
    const QPoint click = At(*one, 0.4, 0.5);
    QTest::mouseClick(one, Qt::LeftButton, Qt::NoModifier, click);
    const CUndoRecord* record = target.UndoRecord();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdPaste)->isEnabled());
    ASSERT_TRUE(frame_->OnCommand(kCmdPaste));
    ASSERT_EQ(target.objects.size(), 2u);
    const CPlotObject& box = target.objects.front();
    const CPlotObject& line = target.objects.back();
    ASSERT_EQ(box.kind, kObjRectangle);
    ASSERT_EQ(line.kind, kObjLine);
    for (const CPlotObject* object : {&box, &line}) {
        EXPECT_EQ(object->plotIndex, 0);
        EXPECT_TRUE(object->Selected());
    }
    EXPECT_DOUBLE_EQ(std::min(box.x1, box.x2), plot.PixelToValue(kPlotX, 0, click.x()));
    EXPECT_DOUBLE_EQ(std::max(box.y1, box.y2), plot.PixelToValue(kPlotY, 0, click.y()));   // Y grows upward
    const WinRect pastedBox = NormalizedRect(GetObjectRect(one->ObjectView(), box));
    const WinRect pastedLine = NormalizedRect(GetObjectRect(one->ObjectView(), line));
    EXPECT_EQ(pastedBox.right - pastedBox.left, boxPixels.right - boxPixels.left);
    EXPECT_EQ(pastedBox.bottom - pastedBox.top, boxPixels.bottom - boxPixels.top);
    EXPECT_EQ(pastedLine.left - pastedBox.left, linePixels.left - boxPixels.left);
    EXPECT_EQ(pastedLine.bottom - pastedBox.top, linePixels.bottom - boxPixels.top);
    EXPECT_NE(target.UndoRecord(), record);
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Paste\tCtrl+Z");
    SelectAllObjects(target, nullptr, false);
    golden::ExpectMatchesGolden(one->RenderImage(), "objects_pasted_from_other_window.png",
                                "objects_pasted_from_other_window", {8, 1, 0.001});
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_TRUE(target.objects.empty());
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A filled rectangle over the curve: marked "First" it lies behind the curve, whose pixels show
// through it; otherwise it covers them. Selected, a "First" object is drawn over the curves.
TEST_F(PlotObjectsTest, ObjectsBehindTheCurvesAreCoveredByThem)
{
    CG2DView& view = Shown();
    const CPlot& plot = Plot(view);
    const QImage empty = view.RenderImage();
    const QColor curve = ColorOf(static_cast<uint32_t>(plot.style.lineColor));
    // A pixel of the curve at t = 1 ms.
    const double t = 1e-3;
    QPoint onCurve(plot.ValueToPixel(0, kPlotX, t), plot.ValueToPixel(0, kPlotY, 1.0 - std::exp(-t / 1e-3)));
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
        if (empty.pixelColor(onCurve.x(), onCurve.y() + dy) == curve) {
            onCurve.ry() += dy;
            found = true;
        }
    ASSERT_TRUE(found);

    const QPoint from = onCurve - QPoint(40, 40), to = onCurve + QPoint(40, 40);
    CPlotObject* box = view.AddObject(0, kObjRectangle, 0, QRect(from, to));
    ASSERT_NE(box, nullptr);
    const uint32_t green = 0x00C000;
    box->style.fill = green;
    const QPoint offCurve = onCurve + QPoint(0, 30);
    const struct {
        bool first;
        bool selected;
        QColor atCurve;
    } cases[] = {
        {true, false, curve},
        {false, false, ColorOf(green)},
        {true, true, ColorOf(green)},
    };
    for (const auto& item : cases) {
        box->drawFirst = item.first;
        box->style.state = item.selected ? kObjSelected : 0;
        EXPECT_EQ(ObjectPass(*box, true), item.first && !item.selected ? kPassUnderCurves : kPassOverCurves);
        const QImage image = view.RenderImage();
        EXPECT_EQ(image.pixelColor(onCurve), item.atCurve) << item.first << item.selected;
        EXPECT_EQ(image.pixelColor(offCurve), ColorOf(green)) << item.first << item.selected;
    }
}

// A polygon clicked at A, B and C and closed by Esc holds four points, the fourth equal to A; a
// polygon of one point is discarded.
TEST_F(PlotObjectsTest, APolygonClosesAndAOnePointPolygonIsDiscarded)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    ASSERT_TRUE(view.SetMode(kAnalysisModePolygon));
    for (const QPoint at : {At(view, 0.2, 0.5), At(view, 0.4, 0.9), At(view, 0.6, 0.6)})
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(view.IsDrawingPolygon());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.IsDrawingPolygon());
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& polygon = doc.objects.front();
    EXPECT_EQ(polygon.kind, kObjPolygon);
    ASSERT_EQ(polygon.pointCount, 4);
    EXPECT_EQ(polygon.points[3], polygon.points[0]);
    EXPECT_DOUBLE_EQ(polygon.points[1].x, Plot(view).PixelToValue(kPlotX, 0, At(view, 0.4, 0.9).x()));

    ASSERT_TRUE(view.SetMode(kAnalysisModePolygon));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(view, 0.8, 0.8));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Add Polygon");

    // Another window made active ends the polygon being drawn.
    ASSERT_TRUE(view.SetMode(kAnalysisModePolygon));
    for (const QPoint at : {At(view, 0.7, 0.5), At(view, 0.9, 0.5)})
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(view.IsDrawingPolygon());
    frame_->MdiArea().setActiveSubWindow(frame_->TopTextFrame());
    EXPECT_FALSE(view.IsDrawingPolygon());
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects.front().pointCount, 3);
}

// The text page reads its controls: the angle by its magnitude modulo 360 (the box shows what is
// kept), an empty delimiter box as "[]" and only the first two characters of a longer one; in
// plain text the style buttons set the font's bits and Superscript is disabled; the border page
// gives colour and weight.
TEST_F(PlotObjectsTest, TheTextSheetReadsItsControls)
{
    CG2DView& view = Shown();
    const struct {
        const char* angle;
        const char* delimiters;
        int keptAngle;
        const char* keptDelimiters;
    } cases[] = {
        {"-450", "", 90, "[]"},
        {"720", "<>|", 0, "<>"},
        {"45", "%", 45, "%"},
    };
    int index = 0;
    for (const auto& item : cases) {
        PlaceText(view, At(view, 0.2 + 0.2 * index++, 0.8), [&item](CAnalysisTextSheet& sheet) {
            Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("Angled\r\n");
            Control<QCheckBox>(sheet, kTextFormula)->setChecked(true);
            Control<QLineEdit>(sheet, kTextAngle)->setText(item.angle);
            Control<QLineEdit>(sheet, kTextDelimiter)->setText(item.delimiters);
            EXPECT_FALSE(Control<QToolButton>(sheet, kTextSuperscript)->isEnabled());
            Control<QToolButton>(sheet, kTextBold)->click();
            EXPECT_FALSE(sheet.ApplyButton()->isVisible());   // a new text has no Apply
            sheet.SetActivePage(1);
            QTest::mouseClick(Control<CColorGrid>(sheet, kBorderColor)->Cell(9), Qt::LeftButton);   // Red
            Control<QComboBox>(sheet, kBorderWeight)->setCurrentIndex(2);
            sheet.ApplyPages();
            EXPECT_EQ(Control<QLineEdit>(sheet, kTextAngle)->text().toStdString(), std::to_string(item.keptAngle));
            ClickOk(sheet);
        });
        const CPlotObject& text = view.Document().objects.front();
        EXPECT_EQ(text.angle, item.keptAngle) << item.angle;
        EXPECT_EQ(text.delimiters, item.keptDelimiters) << item.angle;
        EXPECT_EQ(text.text, "Angled");
        EXPECT_TRUE(text.font.styleBits & kFontBold);
        EXPECT_EQ(text.style.border, 0x0000FFu);
        EXPECT_EQ(text.style.width, 3);
    }
}

} // namespace plot_objects_test

namespace plot_objects_test {

// What the passes leave out and how they paint, drawn into a picture of the view: an object of
// another page is not drawn; a text written in its fill colour takes the complement and keeps it;
// a polygon without a fill is drawn open, with a fill closed; while a run goes only the objects
// under the curves are drawn.
TEST_F(PlotObjectsTest, WhatThePassesDrawAndLeaveOut)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    const QImage empty = view.RenderImage();

    // Page.
    CPlotObject* box = view.AddObject(0, kObjRectangle, 0, QRect(At(view, 0.2, 0.5), At(view, 0.4, 0.7)));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(view.RenderImage(), empty);
    box->pageIndex = -1;
    box->pageName = "Second";
    EXPECT_EQ(view.RenderImage(), empty);
    box->pageName = "main";
    EXPECT_NE(view.RenderImage(), empty);
    DeleteAllObjects(doc, false);

    // Contrast.
    PlaceText(view, At(view, 0.3, 0.6), Typed("Green on green"));
    CPlotObject& text = doc.objects.front();
    ASSERT_FALSE(text.Selected());
    text.style.fill = 0x00C000;
    text.font.color = 0x00C000;
    const QImage written = view.RenderImage();
    EXPECT_EQ(text.font.color, 0xFF3FFFu);   // the complement stays in the object
    const QRect drawn = DifferenceBox(empty, written);
    int complement = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            complement += written.pixelColor(x, y).red() > 128 ? 1 : 0;   // the green fill has none
    EXPECT_GT(complement, 40);
    DeleteAllObjects(doc, false);

    // Open and closed polygons: the edge from the last vertex back to the first.
    const QPoint a = At(view, 0.15, 0.55), b = At(view, 0.35, 0.95), c = At(view, 0.55, 0.55);
    const QPoint closing((a.x() + c.x()) / 2, a.y());
    for (const uint32_t fill : {kColorNone, 0x00C000u}) {
        CPlotObject* polygon = view.AddObject(0, kObjPolygon, 0, QRect());
        ASSERT_NE(polygon, nullptr);
        for (const QPoint at : {a, b, c})
            AddPolygonVertex(view.ObjectView(), *polygon, WinPoint{at.x(), at.y()});
        polygon->style.fill = fill;
        const QImage image = view.RenderImage();
        EXPECT_EQ(image.pixelColor(closing) == empty.pixelColor(closing), fill == kColorNone) << fill;
        DeleteAllObjects(doc, false);
    }

    // During a run: a line not marked "First" is left out, one marked "First" is drawn.
    CPlotObject* line = view.AddObject(0, kObjLine, 0, QRect(At(view, 0.1, 0.6), At(view, 0.5, 0.9)));
    ASSERT_NE(line, nullptr);
    for (const bool first : {false, true})
        for (const bool running : {true, false}) {
            line->drawFirst = first;
            QImage image(view.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            CDrawContext context(&painter);
            CContextTextMeasure measure(context);
            CObjectPaint paint;
            paint.dc = &context;
            paint.view = view.ObjectView();
            paint.view.measure = &measure;
            paint.runInProgress = running;
            DrawAllObjects(doc, paint, kPassUnderCurves);
            DrawAllObjects(doc, paint, kPassOverCurves);
            painter.end();
            QImage blank(view.size(), QImage::Format_RGB32);
            blank.fill(Qt::white);
            EXPECT_EQ(image != blank, first || !running) << first << running;
        }
}

// A stability margin mark (origin 1 to 4) opens no sheet; a user's text does, and Apply then Cancel
// gives it back as it was, while OK keeps the change as one undo step "Text change".
TEST_F(PlotObjectsTest, EditingATextAppliesCancelsAndUndoes)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    const QPoint at = At(view, 0.4, 0.6);
    PlaceText(view, at, Typed("One"));
    CPlotObject& text = doc.objects.front();

    text.origin = kOriginNyquistGM;
    {
        CSheetAnswer sheet([](CAnalysisTextSheet& s) { s.reject(); });
        EXPECT_EQ(view.EditTextObject(text, false), kSheetCancel);
        EXPECT_FALSE(sheet.Answered());
    }
    text.origin = kOriginUser;

    ASSERT_TRUE(view.SetMode(kAnalysisModeSelect));
    {
        CSheetAnswer sheet([&text](CAnalysisTextSheet& s) {
            EXPECT_EQ(Control<QPlainTextEdit>(s, kTextBox)->toPlainText().toStdString(), "One");
            Control<QPlainTextEdit>(s, kTextBox)->setPlainText("Two");
            ASSERT_TRUE(s.ApplyButton()->isVisible());
            ASSERT_TRUE(s.ApplyButton()->isEnabled());
            s.ApplyButton()->click();
            EXPECT_EQ(text.text, "Two");
            s.reject();
        });
        DoubleClickAndRelease(&view, Qt::LeftButton, Qt::NoModifier, at + QPoint(4, 4));
        EXPECT_TRUE(sheet.Answered());
    }
    EXPECT_EQ(text.text, "One");
    EXPECT_TRUE(text.Selected());
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Add Text");

    {
        CSheetAnswer sheet(Typed("Three"));
        DoubleClickAndRelease(&view, Qt::LeftButton, Qt::NoModifier, at + QPoint(4, 4));
        EXPECT_TRUE(sheet.Answered());
    }
    EXPECT_EQ(doc.objects.front().text, "Three");
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Text change");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(doc.objects.front().text, "One");
}

// A selected object dragged in Select mode moves by the drag, as one undo step "Move".
TEST_F(PlotObjectsTest, ASelectedObjectIsMovedByDragging)
{
    CG2DView& view = Shown();
    const CPlot& plot = Plot(view);
    const QPoint from = At(view, 0.3, 0.5), to = At(view, 0.6, 0.8);
    ASSERT_TRUE(view.SetMode(kAnalysisModeRectangle));
    Drag(view, from, to);
    ASSERT_TRUE(view.SetMode(kAnalysisModeSelect));
    const QPoint edge(from.x(), (from.y() + to.y()) / 2);
    Drag(view, edge, edge + QPoint(20, 10));
    const CPlotObject& box = view.Document().objects.front();
    EXPECT_TRUE(box.Selected());
    EXPECT_NEAR(box.x1, plot.PixelToValue(kPlotX, 0, from.x() + 20), 1e-12);
    EXPECT_NEAR(box.y2, plot.PixelToValue(kPlotY, 0, to.y() + 10), 1e-12);
    EXPECT_EQ(std::string(view.Document().UndoRecord()->Name()), "Move");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_DOUBLE_EQ(view.Document().objects.front().x1, plot.PixelToValue(kPlotX, 0, from.x()));
}

} // namespace plot_objects_test

namespace plot_objects_test {

// A turned text is painted inside the box the geometry gives it (the box hit tests and repaints
// use), at every angle: the painted pixels lie in that box grown by two pixels, and reach near each
// of its sides.
TEST_F(PlotObjectsTest, ATurnedTextIsPaintedInsideItsBox)
{
    CG2DView& view = Shown();
    const QImage empty = view.RenderImage();
    const QPoint at = At(view, 0.5, 0.6);
    PlaceText(view, at, Typed("Turned text"));
    CPlotObject& text = view.Document().objects.front();
    for (const int angle : {0, 90, 180, 270, 45}) {
        text.SetAngle(angle);
        const QRect drawn = DifferenceBox(empty, view.RenderImage());
        const WinRect box = MeasureTextObject(view.ObjectView(), text);
        const QRect expected(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1));
        EXPECT_TRUE(expected.adjusted(-2, -2, 2, 2).contains(drawn)) << angle;
        // The painted text fills its box but for the blank edge of the glyphs.
        EXPECT_GT(drawn.width() * drawn.height(), expected.width() * expected.height() / 3) << angle;
        EXPECT_EQ(angle == 90 || angle == 270, drawn.height() > drawn.width()) << angle;
    }
}

} // namespace plot_objects_test
