// The commands of an analysis window on its selected objects and the cursors picked with the mouse,
// on Qt's offscreen platform: a Ctrl+click makes an object the align anchor and Edit > Align > Align
// Left lines the other selected texts up with it as one undo step; Edit > Change > Color... and
// Font... run their dialogs on the selection; Next Object walks the list; Enter and a double click
// edit the object under the selection (a text in its sheet, another kind in the graphic object
// dialog); in Cursor mode a press gives the cursor the curve nearest the mouse, and an Alt+click
// moves a cursor to the branch under the mouse of a stepped run.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "gui/analysis_text_sheet.h"
#include "gui/analysis_view.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/edit_element_dialog.h"
#include "gui/font_page.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/object_commands.h"
#include "plots/g2d_doc.h"
#include "plots/object_align.h"
#include "plots/plot_cursors.h"
#include "plots/plot_object_edits.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace object_commands_test {

// The action of an item of a submenu of the Edit menu.
QAction* EditSubmenuItem(CMainFrameWindow& frame, const QString& submenu, const QString& item)
{
    QMenu* edit = frame.menuBar()->findChild<QMenu*>("editMenu");
    if (!edit)
        return nullptr;
    for (QAction* action : edit->actions())
        if (action->menu() && action->text() == submenu)
            for (QAction* inner : action->menu()->actions())
                if (inner->text() == item)
                    return inner;
    return nullptr;
}

class ObjectCommandsTest : public CFrameFixture {
protected:
    ObjectCommandsTest() : CFrameFixture("ondrix_objcmd_") {}
    // The transient of a fixture in its window at 800 x 600, laid out once.
    CG2DView& Shown(const char* circuit)
    {
        frame_ = &Open({Fixture(circuit)});
        CG2DView* view = RunTransientWindow(*frame_);
        EXPECT_NE(view, nullptr);
        view->RenderImage();
        return *view;
    }
    // An absolute text at a pixel.
    static CPlotObject& AddText(CG2DView& view, QPoint at, const char* text)
    {
        CPlotObject* object = view.AddObject(0, kObjText, -1, QRect(at, at));
        EXPECT_NE(object, nullptr);
        object->text = text;
        return *object;
    }
    static CPlotObject* Named(CG2DView& view, const std::string& text)
    {
        for (CPlotObject& object : view.Document().objects)
            if (object.text == text)
                return &object;
        return nullptr;
    }
    bool Enabled(int id)
    {
        frame_->UpdateCommandStates();
        return frame_->CommandAction(id)->isEnabled();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(ObjectCommandsTest, AlignLeftLinesTheSelectedTextsUpWithTheCtrlClickedAnchor)
{
    CG2DView& view = Shown("rc_step.cir");
    ASSERT_EQ(view.Mode(), kAnalysisModeSelect);
    const QPoint anchorAt(200, 150), secondAt(320, 260), thirdAt(450, 380);
    AddText(view, anchorAt, "Anchor");
    AddText(view, secondAt, "Second");
    AddText(view, thirdAt, "Third");
    const QPoint inside(4, 4);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, secondAt + inside);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, thirdAt + inside);
    EXPECT_EQ(CountSelectedObjects(view.Document()), 2);
    EXPECT_EQ(view.AlignAnchor(), nullptr);
    EXPECT_FALSE(Enabled(kCmdAlignLeft));   // no anchor yet

    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, anchorAt + inside);
    ASSERT_EQ(view.AlignAnchor(), Named(view, "Anchor"));
    EXPECT_EQ(CountSelectedObjects(view.Document()), 3);
    ASSERT_TRUE(Enabled(kCmdAlignLeft));
    QAction* alignLeft = EditSubmenuItem(*frame_, "Align", "Align Left\tCtrl+Shift+Alt+L");
    ASSERT_NE(alignLeft, nullptr);
    ASSERT_EQ(alignLeft, frame_->CommandAction(kCmdAlignLeft));
    const double thirdY = Named(view, "Third")->y1;
    alignLeft->trigger();

    // The texts' boxes now start at the anchor's left edge; their Y stays.
    const CObjectView objects = view.ObjectView();
    const int left = GetAlignBounds(objects, *Named(view, "Anchor")).left;
    EXPECT_EQ(left, anchorAt.x());
    EXPECT_EQ(GetAlignBounds(objects, *Named(view, "Second")).left, left);
    EXPECT_EQ(GetAlignBounds(objects, *Named(view, "Third")).left, left);
    EXPECT_DOUBLE_EQ(Named(view, "Third")->y1, thirdY);
    EXPECT_EQ(std::string(view.Document().UndoRecord()->Name()), "Align Left");
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Align Left\tCtrl+Z");

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(GetAlignBounds(view.ObjectView(), *Named(view, "Second")).left, secondAt.x());
    EXPECT_EQ(GetAlignBounds(view.ObjectView(), *Named(view, "Third")).left, thirdAt.x());
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Red on a text colours only its letters; on a rectangle without fill its border, and the fill
// stays "NONE". A cancelled dialog changes nothing. The font dialog gives the selection its face and
// style and keeps its colour.
TEST_F(ObjectCommandsTest, TheColourAndFontDialogsChangeTheSelection)
{
    CG2DView& view = Shown("rc_step.cir");
    CPlotObject& text = AddText(view, QPoint(300, 200), "Colour");
    CPlotObject* box = view.AddObject(0, kObjRectangle, -1, QRect(QPoint(100, 400), QPoint(200, 450)));
    ASSERT_NE(box, nullptr);
    const uint32_t border = box->style.border, textBorder = text.style.border;
    EXPECT_EQ(border, 0x800000u);   // the default object's line colour
    EXPECT_EQ(textBorder, kColorNone);
    ASSERT_EQ(box->style.fill, kColorNone);
    EXPECT_FALSE(Enabled(kCmdChangeColor));   // nothing selected
    ASSERT_TRUE(view.SelectAllObjects());
    ASSERT_TRUE(Enabled(kCmdChangeColor));

    auto redIn = [&view](const WinRect& area) {
        const QImage image = view.RenderImage();
        int red = 0;
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x)
                red += qRed(image.pixel(x, y)) > 160 && qGreen(image.pixel(x, y)) < 96 && qBlue(image.pixel(x, y)) < 96;
        return red;
    };
    const WinRect textBox = GetAlignBounds(view.ObjectView(), text);
    EXPECT_EQ(redIn(textBox), 0);
    {
        CModalAnswer<CColorDlg> answer([](CColorDlg& dialog) {
            QTest::mouseClick(dialog.Grid().Cell(9), Qt::LeftButton);   // the fixed red
            dialog.reject();
        });
        EXPECT_FALSE(RunObjectCommand(view, kCmdChangeColor));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(text.font.color, 0u);
    {
        CModalAnswer<CColorDlg> answer([&textBorder](CColorDlg& dialog) {
            // The last selected object's line colour: the text's, which has none (the default
            // object's border is not applied to texts).
            EXPECT_EQ(dialog.Color(), textBorder);
            QTest::mouseClick(dialog.Grid().Cell(9), Qt::LeftButton);
            dialog.accept();
        });
        frame_->CommandAction(kCmdChangeColor)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(text.font.color, 0x0000FFu);
    EXPECT_EQ(text.style.border, textBorder);
    EXPECT_EQ(box->style.border, 0x0000FFu);
    EXPECT_EQ(box->style.fill, kColorNone);
    EXPECT_EQ(std::string(view.Document().UndoRecord()->Name()), "Change Color");
    // A selected text is drawn in the selection colour: its own colour shows once it is not.
    SelectAllObjects(view.Document(), nullptr, false);
    EXPECT_GT(redIn(textBox), 0);
    ASSERT_TRUE(view.SelectAllObjects());

    std::string face;
    {
        CModalAnswer<CFontProp> answer([&face](CFontProp& dialog) {
            CFontPage& page = *dialog.FontPage();
            page.FaceCombo()->setEditText(kPlotFontFace);
            page.OnFaceKillFocus();
            page.StyleCombo()->setCurrentIndex(page.StyleCombo()->findData(kFontStyleBoldItalic));
            page.OnStyleSelChange();
            page.SizeCombo()->setEditText("14");
            page.OnSizeChange();
            face = page.LogFont().faceName;
            dialog.accept();
        });
        frame_->CommandAction(kCmdChangeFont)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(text.font.styleBits & (kFontBold | kFontItalic), kFontBold | kFontItalic);
    EXPECT_EQ(GetFaceName(text.font.faceIndex), face);
    EXPECT_EQ(text.font.color, 0x0000FFu);
    EXPECT_EQ(std::string(view.Document().UndoRecord()->Name()), "Change Font");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(Named(view, "Colour")->font.styleBits & kFontBold, 0);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Next Object walks the list from the one selected object and wraps; Enter edits the selected
// object: a text in its sheet, a rectangle in the graphic object dialog. A double click on the
// rectangle does the same instead of opening the window's properties.
TEST_F(ObjectCommandsTest, NextObjectAndEnterEditTheSelectedObject)
{
    CG2DView& view = Shown("rc_step.cir");
    CPlotObject* box = view.AddObject(0, kObjRectangle, -1, QRect(QPoint(100, 400), QPoint(200, 450)));
    ASSERT_NE(box, nullptr);
    CPlotObject& text = AddText(view, QPoint(300, 200), "Edit me");
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(&doc.objects.front(), &text);   // new objects go to the head of the list
    EXPECT_FALSE(Enabled(kCmdNextObject));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(304, 204));
    ASSERT_TRUE(text.Selected());
    ASSERT_TRUE(Enabled(kCmdNextObject));
    frame_->CommandAction(kCmdNextObject)->trigger();
    EXPECT_TRUE(box->Selected());
    EXPECT_FALSE(text.Selected());
    frame_->CommandAction(kCmdNextObject)->trigger();   // the last one: back to the first
    EXPECT_TRUE(text.Selected());
    EXPECT_FALSE(box->Selected());

    {
        CModalAnswer<CAnalysisTextSheet> sheet([](CAnalysisTextSheet& s) { s.reject(); });
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_TRUE(sheet.Answered());
    }
    frame_->CommandAction(kCmdNextObject)->trigger();
    ASSERT_TRUE(box->Selected());
    {
        CModalAnswer<CEditElementDlg> dialog([](CEditElementDlg& d) { d.reject(); });
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_TRUE(dialog.Answered());
    }
    {
        CModalAnswer<CEditElementDlg> dialog([](CEditElementDlg& d) { d.reject(); });
        DoubleClickAndRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 425));
        EXPECT_TRUE(dialog.Answered());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// V(IN) (a 1 V step) and V(OUT) = 1 - exp(-t/1 ms) share one graph: a right press in Cursor mode
// on V(OUT) at 1 ms gives the right cursor that curve (the first plot of the graph before), and the
// cursor stands at the press.
TEST_F(ObjectCommandsTest, ACursorPressTakesTheNearestCurve)
{
    CG2DView& view = Shown("rc_two_curves.cir");
    const std::vector<CPlot>& plots = *view.Document().PlotArray();
    ASSERT_EQ(plots.size(), 2u);
    ASSERT_EQ(plots[1].yExpression, "V(OUT)");
    ASSERT_TRUE(view.SetMode(kAnalysisModeCursor));
    view.RenderImage();
    const CPlot& out = plots[1];
    const QPoint at(out.ValueToPixel(0, kPlotX, 1e-3), out.ValueToPixel(0, kPlotY, 1.0 - std::exp(-1.0)));
    ASSERT_EQ(view.PlotAtPoint(at), 0);   // the graph's first plot holds the point
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(view.Document().cursorState.cursorPlot[kRightCursor], 1);
    EXPECT_NEAR(out.cursors.X(kRightCursor), 1e-3, 2.0 / (out.ValueToPixelF(0, kPlotX, 1.0) - out.ValueToPixelF(0, kPlotX, 0.0)));
    EXPECT_NEAR(out.cursors.Y(kRightCursor), 1.0 - std::exp(-1.0), 0.01);
    // A left press on V(IN) gives the left cursor V(IN).
    const CPlot& in = plots[0];
    const QPoint onInput(in.ValueToPixel(0, kPlotX, 3e-3), in.ValueToPixel(0, kPlotY, 1.0));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, onInput);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, onInput);
    EXPECT_EQ(view.Document().cursorState.cursorPlot[kLeftCursor], 0);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// The DC sweep of transistor_curves.cir: IC(Q1) over VCE for three base currents, the highest on
// top (three branches). An Alt+click near branch 2 at 8 V brings the left cursor onto branch 2 at
// its own X (5 V); with Keep Cursors on Same Branch an Alt+right click near branch 1 takes both.
TEST_F(ObjectCommandsTest, AnAltClickMovesTheCursorToTheBranchUnderTheMouse)
{
    const std::filesystem::path circuit = dir_ / "transistor_curves.cir";
    std::filesystem::copy_file(std::filesystem::path(ONDRIX_EXAMPLES_DIR) / "transistor_curves.cir", circuit);
    frame_ = &Open({circuit.string()});
    ASSERT_EQ(frame_->RunTopAnalysis(2), kStatusOk) << frame_->ErrorText().toStdString();
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DView& view = frame_->AnalysisWindow()->View();
    view.resize(640, 480);
    view.RenderImage();
    CG2DDoc& doc = view.Document();
    const CPlot& plot = doc.PlotArray()->front();
    ASSERT_EQ(plot.yExpression, "IC(Q1)");
    ASSERT_EQ(plot.branchFirst.size(), 3u);
    ASSERT_TRUE(MoveCursorToX(doc, 0, 5.0, kLeftCursor, 0, 0));
    ASSERT_TRUE(MoveCursorToX(doc, 0, 7.0, kRightCursor, 0, 0));
    // The pixel of a branch's curve at 8 V.
    auto onBranch = [&doc, &plot](int branch) {
        CCursorValue value;
        EXPECT_GE(FindPointAtX(doc, 0, 8.0, 0, branch, &value), 0);
        return QPoint(plot.ValueToPixel(0, kPlotX, value.x), plot.ValueToPixel(0, kPlotY, value.y));
    };
    CCursorValue top;
    ASSERT_GE(FindPointAtX(doc, 0, 5.0, 0, 2, &top), 0);

    QTest::mouseClick(&view, Qt::LeftButton, Qt::AltModifier, onBranch(2));
    EXPECT_EQ(plot.cursors.branch[kLeftCursor], 2);
    EXPECT_NEAR(plot.cursors.X(kLeftCursor), 5.0, 1e-9);
    EXPECT_NEAR(plot.cursors.Y(kLeftCursor), top.y, 1e-12);
    EXPECT_EQ(plot.cursors.branch[kRightCursor], 0);   // the other cursor stays

    doc.cursorState.sameBranch = true;
    QTest::mouseClick(&view, Qt::RightButton, Qt::AltModifier, onBranch(1));
    EXPECT_EQ(plot.cursors.branch[kRightCursor], 1);
    EXPECT_NEAR(plot.cursors.X(kRightCursor), 7.0, 1e-9);
    EXPECT_EQ(plot.cursors.branch[kLeftCursor], 1);
    EXPECT_NEAR(plot.cursors.X(kLeftCursor), 5.0, 1e-9);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

} // namespace object_commands_test
