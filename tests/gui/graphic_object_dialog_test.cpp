// The graphic object dialog on Qt's offscreen platform: opened by Enter and a double click on a
// shape of an analysis window and of a schematic page, it writes its values back as one undo step
// "Change Object" (Undo gives the object, and the schematic's file, back), Cancel after Apply puts
// the object back without a step, OK remembers the option word new objects of the kind start with,
// the polygon's point grid refuses what it cannot take, and the kinds whose editors are missing say
// so.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/edit_element_dialog.h"
#include "gui/format_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/style_combos.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_edits.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace graphic_object_dialog_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's section of an object, from its "Object=" line to the blank line after it.
std::string SectionOf(const std::string& file, const char* type)
{
    const size_t at = file.find(std::string("Object=") + type + "\r\n");
    return at == std::string::npos ? "" : file.substr(at, file.find("\r\n\r\n", at) - at);
}

// Selects the item of a sample combo that carries the value.
void SelectData(QComboBox* combo, int value)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << value;
    combo->setCurrentIndex(index);
}

class GraphicObjectDialogTest : public CFrameFixture {
protected:
    GraphicObjectDialogTest() : CFrameFixture("ondrix_graphobj_") {}
    void TearDown() override
    {
        for (int kind = 0; kind < 20; ++kind)
            set_object_kind_default_option(kind, 0);
        object_kind_default_option(-1);
        CFrameFixture::TearDown();
    }
    CG2DView& Plot()
    {
        frame_ = &Open({Fixture("rc_step.cir")});
        CG2DView* view = RunTransientWindow(*frame_);
        EXPECT_NE(view, nullptr);
        view->RenderImage();
        return *view;
    }
    // graphics_page.cir in its window at zoom 1 from the page's corner.
    CCirView& Page()
    {
        std::filesystem::create_directories(dir_ / "pictures");
        std::filesystem::copy_file(std::filesystem::path(ONDRIX_TEST_DATA) / "pictures" / "gradient.png",
                                   dir_ / "pictures" / "gradient.png",
                                   std::filesystem::copy_options::overwrite_existing);
        frame_ = &Open({Fixture("graphics_page.cir")});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        page_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(page_, nullptr);
        page_->resize(800, 600);
        page_->SetZoom(1);
        QApplication::processEvents();
        return *page_;
    }
    // The view point of a document point (zoom 1).
    QPoint At(QPoint doc) const { return doc - page_->PaneToDoc({0, 0}); }
    // A click and a double click at the document point.
    void DoubleClick(QPoint doc)
    {
        QTest::mouseClick(page_->viewport(), Qt::LeftButton, {}, At(doc));
        DoubleClickAndRelease(page_->viewport(), Qt::LeftButton, {}, At(doc));
        QApplication::processEvents();
    }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(window_->CircuitDocument(), now), kStatusOk);
        return ReadBytes(now);
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* page_ = nullptr;
};

// Enter on a selected rectangle opens its dialog; OK writes round corners, weight, fill and hatch as
// one step "Change Object", and Undo gives the rectangle back as it was.
TEST_F(GraphicObjectDialogTest, EnterOnAPlotRectangleEditsItAsOneUndoStep)
{
    CG2DView& view = Plot();
    CPlotObject* box = view.AddObject(0, kObjRectangle, -1, QRect(QPoint(100, 400), QPoint(200, 450)));
    ASSERT_NE(box, nullptr);
    const CPlotObject before = *box;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 425));
    ASSERT_TRUE(box->Selected());
    CG2DDoc& doc = view.Document();
    const CUndoRecord* stepBefore = doc.UndoRecord();
    bool opened = false;
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            opened = true;
            EXPECT_EQ(dialog.windowTitle(), "Rectangle");
            EXPECT_EQ(dialog.TemplateId(), kTemplatePlotRectangle);
            EXPECT_EQ(dialog.EndStyle(), nullptr);
            ASSERT_NE(dialog.RoundCorners(), nullptr);
            EXPECT_FALSE(dialog.RoundCorners()->isChecked());
            EXPECT_TRUE(dialog.AbsoluteButton()->isChecked());
            dialog.RoundCorners()->setChecked(true);
            dialog.Weight()->setCurrentIndex(2);   // "3"
            SelectData(dialog.FillPattern(), 4);   // Cross
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(box->flags & 0xFFFF, kObjRounded);
    EXPECT_EQ(box->style.width, 3);
    EXPECT_EQ(box->style.fillPattern, 4);
    EXPECT_TRUE(box->Selected());
    ASSERT_NE(doc.UndoRecord(), stepBefore);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Change Object");
    EXPECT_EQ(object_kind_default_option(kObjRectangle), kObjRounded);
    ASSERT_EQ(doc.UndoStep(), 1);
    const CPlotObject& undone = doc.objects.front();
    EXPECT_EQ(undone.flags, before.flags);
    EXPECT_EQ(undone.style.width, before.style.width);
    EXPECT_EQ(undone.style.fillPattern, before.style.fillPattern);
    EXPECT_EQ(doc.UndoRecord(), stepBefore);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Apply shows the change at once; Cancel afterwards puts the object back exactly and leaves no step.
// A double click on the object opens the dialog too.
TEST_F(GraphicObjectDialogTest, CancelAfterApplyPutsThePlotObjectBackWithoutAStep)
{
    CG2DView& view = Plot();
    CPlotObject* ellipse = view.AddObject(0, kObjEllipse, -1, QRect(QPoint(300, 300), QPoint(400, 380)));
    ASSERT_NE(ellipse, nullptr);
    const CPlotObject before = *ellipse;
    const CUndoRecord* stepBefore = view.Document().UndoRecord();
    int widthWhileOpen = 0;
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Ellipse");
            dialog.Weight()->setCurrentIndex(6);   // "7"
            QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
            widthWhileOpen = ellipse->style.width;
            dialog.reject();
        });
        DoubleClickAndRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 340));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(widthWhileOpen, 7);
    EXPECT_EQ(ellipse->style.width, before.style.width);
    EXPECT_EQ(ellipse->flags, before.flags);
    EXPECT_EQ(ellipse->style.border, before.style.border);
    EXPECT_EQ(view.Document().UndoRecord(), stepBefore);
    EXPECT_EQ(object_kind_default_option(kObjEllipse), 0);   // Cancel remembers nothing
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A line's end style of value 2 and begin style of value 0x4000 give 0x4002; the next line starts
// with that word. OK with no change takes no step but still remembers the word.
TEST_F(GraphicObjectDialogTest, TheLineEndsAreRememberedForTheNextLine)
{
    CG2DView& view = Plot();
    CPlotObject* line = view.AddObject(0, kObjLine, -1, QRect(QPoint(100, 200), QPoint(300, 200)));
    ASSERT_NE(line, nullptr);
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Line");
            EXPECT_EQ(dialog.FillPattern(), nullptr);
            EXPECT_EQ(dialog.SecondColor(), nullptr);
            SelectData(dialog.EndStyle(), 2);
            SelectData(dialog.BeginStyle(), 0x4000);
            dialog.accept();
        });
        EXPECT_EQ(view.EditGraphicObject(*line), 1);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(line->flags & 0xFFFF, 0x4002u);
    EXPECT_EQ(object_kind_default_option(kObjLine), 0x4002);
    CPlotObject* next = view.AddObject(0, kObjLine, -1, QRect(QPoint(100, 250), QPoint(300, 250)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->flags & 0xFFFF, 0x4002u);

    const CUndoRecord* stepBefore = view.Document().UndoRecord();
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(SampleComboGetSel(dialog.EndStyle()), 2);
            EXPECT_EQ(SampleComboGetSel(dialog.BeginStyle()), 0x4000);
            SelectData(dialog.EndStyle(), 0);
            SelectData(dialog.BeginStyle(), 0);
            // Back as it was: nothing changed.
            SelectData(dialog.EndStyle(), 2);
            SelectData(dialog.BeginStyle(), 0x4000);
            dialog.accept();
        });
        EXPECT_EQ(view.EditGraphicObject(*next), 0);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(view.Document().UndoRecord(), stepBefore);
    EXPECT_EQ(object_kind_default_option(kObjLine), 0x4002);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// The point grid of a polygon: "-" is refused below four points; "+" on the first row of a
// four-point polygon puts (0, 0) second; "MIN" and "max" are the ends of the axis; a text the
// evaluator cannot read is refused with its message and the value stays.
TEST_F(GraphicObjectDialogTest, ThePolygonPointGridAddsDeletesAndRefuses)
{
    CG2DView& view = Plot();
    CPlotObject* polygon = view.AddObject(0, kObjPolygon, -1, QRect(QPoint(200, 200), QPoint(200, 200)));
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->ReservePoints(3), 0);
    polygon->pointCount = 3;
    polygon->points[0] = {1000, 1000, kVertexValue, kVertexValue};
    polygon->points[1] = {5000, 1000, kVertexValue, kVertexValue};
    polygon->points[2] = {3000, 6000, kVertexValue, kVertexValue};
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Polygon");
            EXPECT_EQ(dialog.AbsoluteButton(), nullptr);
            EXPECT_TRUE(dialog.PointX(2)->isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.PointX(3)->isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.PointScroll()->isVisibleTo(&dialog));
            EXPECT_EQ(dialog.PointX(1)->text(), "5000");
            QTest::mouseClick(dialog.MinusButton(1), Qt::LeftButton);
            EXPECT_EQ(dialog.PointError()->text(), "A polygon keeps at least three points.");
            EXPECT_TRUE(dialog.PointX(2)->isVisibleTo(&dialog));

            dialog.PointY(2)->setText("max");
            Q_EMIT dialog.PointY(2)->editingFinished();
            EXPECT_EQ(dialog.PointY(2)->text(), "MAX");
            dialog.PointX(0)->setText("1k+");
            Q_EMIT dialog.PointX(0)->editingFinished();
            EXPECT_FALSE(dialog.PointError()->text().isEmpty());
            EXPECT_EQ(dialog.PointX(0)->text(), "1000");
            dialog.PointX(0)->setText("2*750");
            Q_EMIT dialog.PointX(0)->editingFinished();
            EXPECT_EQ(dialog.PointX(0)->text(), "1500");
            EXPECT_TRUE(dialog.PointError()->text().isEmpty());

            QTest::mouseClick(dialog.PlusButton(2), Qt::LeftButton);   // a fourth point
            QTest::mouseClick(dialog.PlusButton(0), Qt::LeftButton);   // (0, 0) after the first
            EXPECT_TRUE(dialog.PointX(4)->isVisibleTo(&dialog));
            EXPECT_EQ(dialog.PointX(1)->text(), "0");
            EXPECT_EQ(dialog.focusWidget(), dialog.PointX(1));
            dialog.accept();
        });
        EXPECT_EQ(view.EditGraphicObject(*polygon), 1);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(polygon->pointCount, 5);
    EXPECT_EQ(polygon->points[0], (CObjectPoint{1500, 1000, kVertexValue, kVertexValue}));
    EXPECT_EQ(polygon->points[1], (CObjectPoint{0, 0, kVertexValue, kVertexValue}));
    EXPECT_EQ(polygon->points[3], (CObjectPoint{3000, 0, kVertexValue, kVertexMax}));
    EXPECT_EQ(polygon->points[4], (CObjectPoint{0, 0, kVertexValue, kVertexValue}));
    EXPECT_STREQ(view.Document().UndoRecord()->Name(), "Change Object");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A double click on a schematic rectangle edits it; the saved file holds the change and Undo gives
// the file back byte for byte.
TEST_F(GraphicObjectDialogTest, ADoubleClickOnASchematicRectangleChangesTheSavedFile)
{
    Page();
    const std::string original = FileNow();
    EXPECT_EQ(SectionOf(original, "Rectangle"),
              "Object=Rectangle\r\nCBorder=#006000\r\nCFill=NONE\r\nWeight=3\r\nRounded=True\r\nPx=328,32,440,96");
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Rectangle");
            EXPECT_EQ(dialog.TemplateId(), kTemplateRectangle);
            EXPECT_EQ(dialog.AbsoluteButton(), nullptr);   // schematic objects have no plot
            EXPECT_TRUE(dialog.RoundCorners()->isChecked());
            EXPECT_EQ(dialog.Weight()->currentText(), "3");
            dialog.RoundCorners()->setChecked(false);
            dialog.Weight()->setCurrentIndex(4);   // "5"
            dialog.accept();
        });
        DoubleClick(QPoint(328, 64));
        EXPECT_TRUE(answer.Answered());
    }
    const std::string changed = FileNow();
    EXPECT_EQ(SectionOf(changed, "Rectangle"),
              "Object=Rectangle\r\nWeight=5\r\nCBorder=#006000\r\nPx=328,32,440,96");
    EXPECT_TRUE(window_->CircuitDocument().changed);
    ASSERT_NE(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_STREQ(window_->CircuitDocument().UndoRecord()->Name(), "Change Object");
    ASSERT_EQ(window_->CircuitDocument().UndoStep(), 1);
    EXPECT_EQ(FileNow(), original);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Enter on a selected Region Enable box: its check box disables the expression and Show; OK with it
// on stores "1". Apply and Cancel on the box leave the file and the history as they were.
TEST_F(GraphicObjectDialogTest, ARegionEnableBoxWithItsCheckBoxOnStoresOne)
{
    CCirView& page = Page();
    const std::string original = FileNow();
    QTest::mouseClick(page.viewport(), Qt::LeftButton, Qt::NoModifier, At(QPoint(168, 280)));
    ASSERT_EQ(page.SelectedItems().objects.size(), 1u);
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Region Enable");
            dialog.CheckBox()->setChecked(false);
            dialog.ExpressionEdit()->setText("TEMP>50");
            QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
            dialog.reject();
        });
        QTest::keyClick(&page, Qt::Key_Return);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(FileNow(), original);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->CircuitDocument().changed);

    QTest::mouseClick(page.viewport(), Qt::LeftButton, Qt::NoModifier, At(QPoint(168, 280)));
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_TRUE(dialog.CheckBox()->isChecked());
            EXPECT_FALSE(dialog.ExpressionEdit()->isEnabled());
            EXPECT_FALSE(dialog.ShowCheck()->isEnabled());
            EXPECT_EQ(dialog.focusWidget(), dialog.CheckBox());
            dialog.CheckBox()->setChecked(false);
            EXPECT_TRUE(dialog.ExpressionEdit()->isEnabled());
            dialog.ExpressionEdit()->setText("TEMP>50");
            dialog.CheckBox()->setChecked(true);
            dialog.accept();
        });
        QTest::keyClick(&page, Qt::Key_Return);
        EXPECT_TRUE(answer.Answered());
    }
    const std::string section = SectionOf(FileNow(), "RegionEnable");
    EXPECT_NE(section.find("Check=True"), std::string::npos) << section;
    const std::string file = FileNow();
    EXPECT_NE(file.find("FORMULA\r\nV=1\r\n"), std::string::npos);
    EXPECT_STREQ(window_->CircuitDocument().UndoRecord()->Name(), "Change Object");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Pictures and title blocks have editors of their own that the program does not have yet: the
// status bar says so and nothing changes.
TEST_F(GraphicObjectDialogTest, APictureOrTitleBlockSaysItsEditorIsMissing)
{
    Page();
    const std::string original = FileNow();
    const struct {
        QPoint at;
        const char* said;
    } cases[] = {{QPoint(88, 272), "The Picture cannot be edited: its editor is not part of the program yet."},
                 {QPoint(360, 280), "The Title Block cannot be edited: its editor is not part of the program yet."}};
    for (const auto& c : cases) {
        frame_->SetStatusText("");
        DoubleClick(c.at);
        EXPECT_EQ(frame_->StatusText().toStdString(), c.said);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(FileNow(), original);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
}

// The look of the line dialog.
TEST_F(GraphicObjectDialogTest, TheLineDialogLooksAsItShould)
{
    CObjectStyle style;
    InitStyle(style);
    style.border = 0x0000C0;
    style.width = 2;
    CEditElementDlg dialog(kTemplateLine, 0x1002, kObjLine, style, nullptr);
    dialog.applyValues = [](CEditElementDlg&) {};
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(SampleComboGetSel(dialog.EndStyle()), 2);
    EXPECT_EQ(SampleComboGetSel(dialog.BeginStyle()), 0x1000);
    const QImage picture = dialog.grab().toImage();
    golden::ExpectMatchesGolden(picture, "graphic_object_line_dialog.png", "graphic_object_line_dialog", {24, 1, 0.01});
    dialog.reject();
}

} // namespace graphic_object_dialog_test

namespace graphic_object_dialog_test {

// A new Point Tag starts with the closed arrow of the tag kinds; its dialog shows Lock (on for new
// tags), hides Show Branch for a tag without a branch, edits the X and Y formats, and OK writes the
// style and the lock and remembers them for the next tag.
TEST_F(GraphicObjectDialogTest, APointTagEditsItsStyleLockAndFormats)
{
    CG2DView& view = Plot();
    CPlotObject* tag = view.AddObject(0, kObjPointTag, 0, QRect(QPoint(300, 300), QPoint(360, 260)));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->flags & 0xFFFF, kObjEndArrowF | kObjLocked);
    const std::string xBefore = tag->xFormat;
    bool formatAnswered = false;
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Tag");
            EXPECT_EQ(dialog.TemplateId(), kTemplateTag);
            ASSERT_NE(dialog.Lock(), nullptr);
            EXPECT_TRUE(dialog.Lock()->isChecked());
            EXPECT_FALSE(dialog.ShowBranch()->isVisibleTo(&dialog));
            EXPECT_EQ(SampleComboGetSel(dialog.EndStyle()), kObjEndArrowF);
            EXPECT_EQ(dialog.BeginStyle(), nullptr);
            EXPECT_TRUE(dialog.RelativeButton()->isChecked());
            dialog.Lock()->setChecked(false);
            SelectData(dialog.EndStyle(), kObjEndDiamond);
            CModalAnswer<CFormatXYDlg> format([&](CFormatXYDlg& formats) {
                formatAnswered = true;
                formats.Group().Digits().setValue(xBefore == "2" ? 3 : 2);
                formats.accept();
            });
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(kCtlFormat)), Qt::LeftButton);
            dialog.accept();
        });
        EXPECT_EQ(view.EditGraphicObject(*tag), 1);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(formatAnswered);
    EXPECT_EQ(tag->flags & 0xFFFF, kObjEndDiamond);
    EXPECT_NE(tag->xFormat, xBefore);
    EXPECT_EQ(object_kind_default_option(kObjPointTag), kObjEndDiamond);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// An absolute rectangle over a graph made Relative follows the plot under it and stays where it
// stands on the screen; a weight of 0 shows as 1 and is stored as 1.
TEST_F(GraphicObjectDialogTest, RelativeBindsTheObjectToThePlotUnderItWhereItStands)
{
    CG2DView& view = Plot();
    CPlotObject* box = view.AddObject(0, kObjRectangle, -1, QRect(QPoint(300, 250), QPoint(380, 300)));
    ASSERT_NE(box, nullptr);
    box->style.width = 0;
    const int under = view.PlotAtPoint(QPoint(340, 275));
    ASSERT_GE(under, 0);
    const WinRect before = GetObjectRect(view.ObjectView(), *box);
    {
        CModalAnswer<CEditElementDlg> answer([&](CEditElementDlg& dialog) {
            EXPECT_EQ(dialog.Weight()->currentText(), "1");
            ASSERT_TRUE(dialog.AbsoluteButton()->isChecked());
            EXPECT_TRUE(dialog.RelativeButton()->isEnabled());
            EXPECT_FALSE(dialog.PlotCombo()->isEnabled());
            QTest::mouseClick(dialog.RelativeButton(), Qt::LeftButton);
            EXPECT_TRUE(dialog.PlotCombo()->isEnabled());
            EXPECT_EQ(dialog.PlotCombo()->currentData().toInt(), under);
            dialog.accept();
        });
        EXPECT_EQ(view.EditGraphicObject(*box), 1);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(box->plotIndex, under);
    EXPECT_EQ(box->style.width, 1);
    const WinRect after = GetObjectRect(view.ObjectView(), *box);
    EXPECT_NEAR(after.left, before.left, 1);
    EXPECT_NEAR(after.top, before.top, 1);
    EXPECT_NEAR(after.right, before.right, 1);
    EXPECT_NEAR(after.bottom, before.bottom, 1);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// In an analysis window too, a picture and a performance tag say that their editors are missing,
// open no dialog and take no step.
TEST_F(GraphicObjectDialogTest, APlotPictureOrPerformanceTagSaysItsEditorIsMissing)
{
    CG2DView& view = Plot();
    const struct {
        int kind;
        const char* said;
    } cases[] = {{kObjPicture, "The Picture cannot be edited: its editor is not part of the program yet."},
                 {kObjPerformanceTag, "The Performance Tag cannot be edited: its editor is not part of the program yet."}};
    for (const auto& c : cases) {
        CPlotObject* object = view.AddObject(0, c.kind, -1, QRect(QPoint(200, 200), QPoint(260, 240)));
        ASSERT_NE(object, nullptr);
        const CUndoRecord* stepBefore = view.Document().UndoRecord();
        frame_->SetStatusText("");
        EXPECT_EQ(view.EditGraphicObject(*object), 0);
        EXPECT_EQ(frame_->StatusText().toStdString(), c.said);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(view.Document().UndoRecord(), stepBefore);
    }
}

} // namespace graphic_object_dialog_test
