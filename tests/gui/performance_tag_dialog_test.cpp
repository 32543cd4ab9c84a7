// The "Performance Tag" dialog of the analysis window on Qt's offscreen platform, on placed_rc.cir
// (an RC step, V(OUT) = 1 - exp(-t/1 ms) up to 5 ms, whose transient window holds the tag
// "Rise_Time(V(OUT),1,1,0.1,0.9)"). A double click or Enter on the tag opens the dialog; OK puts the
// edited call, style, weight and colours into the tag as one undo step "Change Object", the tag shows
// the new value where the function found it and the circuit file holds it after Save; Cancel after
// Apply gives the tag back; "Get" composes the call in the Get Performance Function dialog, which
// refuses an argument that is no value; a call naming no curve shows "No Value" as a text; the
// Performance Tag mode adds a tag where the plot is clicked when the dialog is confirmed.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/circuit_frame.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/goto_sheet.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/performance_tag_dialog.h"
#include "gui/style_combos.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object.h"
#include "plots/plot_object_edits.h"
#include "plots/tag_create.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVariant>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace performance_tag_dialog_test {

constexpr const char* kFileCall = "Rise_Time(V(OUT),1,1,0.1,0.9)";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value after the "=" of a tag's display text ("2.197m", "993.262m", "367.9").
double ShownValue(const std::string& display)
{
    const size_t at = display.rfind('=');
    if (at == std::string::npos)
        return NAN;
    char* end = nullptr;
    const double value = std::strtod(display.c_str() + at + 1, &end);
    if (end && *end == 'm')
        return value * 1e-3;
    if (end && *end == 'u')
        return value * 1e-6;
    return value;
}

void ChooseData(QComboBox* combo, int data)
{
    const int index = combo->findData(data);
    ASSERT_GE(index, 0) << data;
    combo->setCurrentIndex(index);
}

class PerformanceTagDialogTest : public CFrameFixture {
protected:
    PerformanceTagDialogTest() : CFrameFixture("ondrix_ptag_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
        set_object_kind_default_option(kObjPerformanceTag, 0);
        path_ = Fixture("placed_rc.cir", "ptag_rc.cir");
        frame_ = &Open({path_});
        view_ = RunTransientWindow(*frame_);
        ASSERT_NE(view_, nullptr);
        view_->RenderImage();
        ASSERT_TRUE(view_->SetMode(kAnalysisModeSelect));
        ASSERT_NE(Tag(), nullptr);
    }
    CG2DDoc& Doc() { return view_->Document(); }
    // The file's tag (the first Performance Tag of the list).
    CPlotObject* Tag()
    {
        for (CPlotObject& object : Doc().objects)
            if (object.kind == kObjPerformanceTag)
                return &object;
        return nullptr;
    }
    int CountTags()
    {
        int count = 0;
        for (const CPlotObject& object : Doc().objects)
            count += object.kind == kObjPerformanceTag;
        return count;
    }
    // The middle of the tag's label as the view draws it.
    QPoint LabelPoint(const CPlotObject& tag)
    {
        const WinRect box = TagShape(view_->ObjectView(), tag).text;
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    QPoint PlotPoint(double fx, double fy)
    {
        const WinRect area = Doc().PlotArray()->front().plotArea[0];
        return QPoint(area.left + static_cast<int>(fx * (area.right - area.left)),
                      area.top + static_cast<int>(fy * (area.bottom - area.top)));
    }
    // A double click on the tag's label with the dialog answered by the function.
    void EditByDoubleClick(const std::function<void(CPerformanceTagDlg&)>& answer)
    {
        CModalAnswer<CPerformanceTagDlg> dialog(answer);
        DoubleClickAndRelease(view_, Qt::LeftButton, Qt::NoModifier, LabelPoint(*Tag()));
        EXPECT_TRUE(dialog.Answered());
    }
    // The dialog on the file's tag, its call replaced by the text and confirmed; whether the tag
    // changed.
    bool EditPerformanceTagFor(const std::string& call)
    {
        CModalAnswer<CPerformanceTagDlg> dialog([&](CPerformanceTagDlg& d) {
            d.Expression()->setText(QString::fromStdString(call));
            d.findChild<QPushButton*>("c1")->click();
        });
        const bool changed = EditPerformanceTag(*view_, *Tag());
        EXPECT_TRUE(dialog.Answered());
        return changed;
    }
    // The analysis window ends and the circuit is saved from its own window.
    void CloseAndSave()
    {
        frame_->CloseLimits();
        frame_->AnalysisWindow()->close();
        for (int i = 0; i < 50 && frame_->AnalysisWindow(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(frame_->AnalysisWindow(), nullptr);
        frame_->MdiArea().setActiveSubWindow(frame_->TopCircuitFrame());
        ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    }

    CBoxAnswerer answerer_{kIdOk, true};
    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CG2DView* view_ = nullptr;
};

// The file's tag: 1 ms x ln 9 between the 10 % and 90 % crossings, a Horizontal Tag. Edited to
// X_Level at 0.5 it becomes a Point Tag at ln 2 ms (the run's points 10 us apart: the straight line
// between them is off by far less than the 2 us allowed), with the open arrow, weight 3 and a border
// colour; Undo gives the rise time back, Redo the new call, and Save writes it into the file.
TEST_F(PerformanceTagDialogTest, ADoubleClickEditsTheTagAsOneUndoStepAndSaveKeepsIt)
{
    CPlotObject* tag = Tag();
    ASSERT_EQ(tag->text, kFileCall);
    EXPECT_EQ(tag->baseKind, kObjHorizontalTag);
    EXPECT_NEAR(ShownValue(tag->displayText), 1e-3 * std::log(9.0), 2e-6);
    uint32_t border = 0;
    EditByDoubleClick([&](CPerformanceTagDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Performance Tag");
        EXPECT_EQ(dialog.Expression()->text().toStdString(), kFileCall);
        EXPECT_EQ(dialog.focusWidget(), dialog.Expression());
        EXPECT_EQ(dialog.Expression()->selectedText().toStdString(), kFileCall);
        EXPECT_TRUE(dialog.Button(kPTagApply)->isVisible());
        EXPECT_EQ(dialog.WeightList()->count(), 11);
        EXPECT_EQ(dialog.WeightList()->itemText(0).toStdString(), "Default");
        EXPECT_EQ(dialog.StyleList()->count(), 5);
        EXPECT_EQ(dialog.PatternList()->count(), 11);
        EXPECT_EQ(dialog.BorderGrid()->GetItemColor(), 0x800000u);   // the file's "#000080"
        dialog.Expression()->setText("X_Level(V(OUT),1,1,0.5)");
        ChooseData(dialog.StyleList(), kObjEndArrow);
        ChooseData(dialog.WeightList(), 3);
        dialog.BorderGrid()->Cell(5)->click();
        border = dialog.BorderGrid()->GetItemColor();
        dialog.findChild<QPushButton*>("c1")->click();
    });
    ASSERT_EQ(Tag(), tag);
    EXPECT_NE(border, 0x800000u);
    EXPECT_EQ(tag->text, "X_Level(V(OUT),1,1,0.5)");
    EXPECT_EQ(tag->baseKind, kObjPointTag);
    EXPECT_NEAR(tag->x1, 1e-3 * std::log(2.0), 2e-6);
    EXPECT_NEAR(tag->y1, 0.5, 1e-9);
    EXPECT_EQ(tag->displayText.rfind("X_Level(V(OUT),1,1,0.5)=", 0), 0u) << tag->displayText;
    EXPECT_NEAR(ShownValue(tag->displayText), 1e-3 * std::log(2.0), 2e-6);
    EXPECT_EQ(tag->flags & 0xF, kObjEndArrow);
    EXPECT_EQ(tag->style.width, 3);
    EXPECT_EQ(tag->style.border, border);
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Change Object");
    // The look is kept for the next new tag.
    EXPECT_EQ(object_kind_default_option(kObjPerformanceTag) & 0xF, kObjEndArrow);
    EXPECT_TRUE(Doc().performanceTagLook.set);
    EXPECT_EQ(Doc().performanceTagLook.style.width, 3);

    // Drawn as a Point Tag at the crossing, its leader ending in the open arrow, in the new colour.
    view_->resize(640, 480);
    golden::ExpectMatchesGolden(view_->RenderImage(), "performance_tag_edited.png", "performance_tag_edited",
                                {8, 0, 0.0005});

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_NE(Tag(), nullptr);
    EXPECT_EQ(Tag()->text, kFileCall);
    EXPECT_EQ(Tag()->baseKind, kObjHorizontalTag);
    EXPECT_NEAR(ShownValue(Tag()->displayText), 1e-3 * std::log(9.0), 2e-6);
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_EQ(Tag()->text, "X_Level(V(OUT),1,1,0.5)");
    EXPECT_EQ(Tag()->baseKind, kObjPointTag);

    CloseAndSave();
    const std::string saved = ReadText(path_);
    const size_t at = saved.find("Object=PTag");
    ASSERT_NE(at, std::string::npos);
    const std::string section = saved.substr(at, saved.find("\r\n\r\n", at) - at);
    EXPECT_NE(section.find("Text=\"X_Level(V(OUT),1,1,0.5)\""), std::string::npos) << section;
    EXPECT_NE(section.find("Weight=3"), std::string::npos) << section;
    EXPECT_NE(section.find("EndPoint="), std::string::npos) << section;
    EXPECT_EQ(section.find(kFileCall), std::string::npos) << section;
    // Read again.
    CCTDoc read(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(read, path_, 0), kStatusOk);
    ASSERT_EQ(read.CreateAnalysisDocs(), kStatusOk);
    ApplyCarriedLimits(read);
    bool found = false;
    for (const CPlotObject& object : read.AnalysisDoc(0)->objects)
        if (object.kind == kObjPerformanceTag) {
            found = true;
            EXPECT_EQ(object.text, "X_Level(V(OUT),1,1,0.5)");
            EXPECT_EQ(object.style.width, 3);
            EXPECT_EQ(object.style.border, border);
            EXPECT_EQ(object.flags & 0xF, kObjEndArrow);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// The dialog as it opens on the file's tag: the three colour grids, Style, Weight and Pattern, the
// call under "Performance" with "Get", and the buttons (the call drawn without its selection and focus).
TEST_F(PerformanceTagDialogTest, TheDialogShowsItsControls)
{
    CModalAnswer<CPerformanceTagDlg> dialog([](CPerformanceTagDlg& d) {
        d.resize(d.sizeHint());
        // The selection's colour and the focus frame follow whether the window is the active one.
        d.Expression()->deselect();
        d.Expression()->clearFocus();
        golden::ExpectMatchesGolden(d.grab().toImage(), "performance_tag_dialog.png", "performance_tag_dialog",
                                    {8, 0, 0.002});
        d.reject();
    });
    EXPECT_FALSE(EditPerformanceTag(*view_, *Tag()));
    EXPECT_TRUE(dialog.Answered());
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
}

// Enter on the selected tag opens the dialog too. Apply shows the new call's value at once (the
// highest point, the run's last: 1 - exp(-5)); Cancel then gives the tag back as it was and leaves
// no undo step. OK without a change records nothing either.
TEST_F(PerformanceTagDialogTest, CancelAfterApplyGivesTheTagBack)
{
    CPlotObject* tag = Tag();
    const std::string shown = tag->displayText;
    const double x1 = tag->x1;
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, LabelPoint(*tag));
    ASSERT_TRUE(tag->Selected());
    ASSERT_EQ(Doc().UndoRecord(), nullptr);
    {
        CModalAnswer<CPerformanceTagDlg> dialog([&](CPerformanceTagDlg& d) {
            d.Expression()->setText("High_Y(V(OUT))");
            ChooseData(d.WeightList(), 5);
            d.Button(kPTagApply)->click();
            EXPECT_EQ(tag->text, "High_Y(V(OUT))");
            EXPECT_EQ(tag->baseKind, kObjPointTag);
            EXPECT_EQ(tag->style.width, 5);
            EXPECT_NEAR(ShownValue(tag->displayText), 1.0 - std::exp(-5.0), 2e-3) << tag->displayText;
            EXPECT_NEAR(tag->x1, 5e-3, 1e-12);
            d.findChild<QPushButton*>("c2")->click();
        });
        QTest::keyClick(view_, Qt::Key_Return);
        EXPECT_TRUE(dialog.Answered());
    }
    ASSERT_EQ(Tag(), tag);
    EXPECT_EQ(tag->text, kFileCall);
    EXPECT_EQ(tag->displayText, shown);
    EXPECT_EQ(tag->baseKind, kObjHorizontalTag);
    EXPECT_EQ(tag->x1, x1);
    EXPECT_NE(tag->style.width, 5);
    EXPECT_TRUE(tag->Selected());
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_FALSE(Doc().performanceTagLook.set);
    // OK with nothing changed.
    {
        CModalAnswer<CPerformanceTagDlg> dialog([](CPerformanceTagDlg& d) { d.findChild<QPushButton*>("c1")->click(); });
        QTest::keyClick(view_, Qt::Key_Return);
        EXPECT_TRUE(dialog.Answered());
    }
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(tag->text, kFileCall);
}

// Calls the tag cannot compute show their text, "=" and "No Value" as a text, keep their place and
// say nothing in a box: a curve that is not plotted, a function the table does not hold, levels the
// curve never passes; an empty call shows "No Value" alone.
TEST_F(PerformanceTagDialogTest, ACallTheTagCannotComputeShowsNoValueAsAText)
{
    const struct {
        const char* call;
        const char* shown;
    } cases[] = {
        {"Peak_Y(V(NOSUCH),1,1)", "Peak_Y(V(NOSUCH),1,1)=No Value"},
        {"Peak_Q(V(OUT),1,1)", "Peak_Q(V(OUT),1,1)=No Value"},
        {"Rise_Time(V(OUT),1,1,5,6)", "Rise_Time(V(OUT),1,1,5,6)=No Value"},
        {"", "No Value"},
    };
    for (const auto& item : cases) {
        CPlotObject* tag = Tag();
        const double x1 = tag->x1;
        const double y1 = tag->y1;
        ASSERT_TRUE(EditPerformanceTagFor(item.call)) << item.call;
        tag = Tag();
        EXPECT_EQ(tag->text, item.call);
        EXPECT_EQ(tag->baseKind, kObjText) << item.call;
        EXPECT_EQ(TagLabelText(*tag), item.shown) << item.call;
        EXPECT_EQ(tag->x1, x1) << item.call;
        EXPECT_EQ(tag->y1, y1) << item.call;
        // Back to the file's call for the next case: it computes again.
        ASSERT_TRUE(EditPerformanceTagFor(kFileCall));
        EXPECT_EQ(Tag()->baseKind, kObjHorizontalTag);
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Arithmetic on calls, entered in the dialog by a double click on the tag: the value of the whole
// expression as a text where the tag stood (1 ms x ln 9 between the 10 % and 90 % crossings, times
// 1000), drawn in the window; a text the compiler refuses shows its message, never a value;
// Undo gives the computed rise time back.
TEST_F(PerformanceTagDialogTest, ArithmeticOnCallsShowsTheValueOfTheWholeExpression)
{
    const double x1 = Tag()->x1;
    const double y1 = Tag()->y1;
    const std::string call = std::string(kFileCall) + "*1000";
    EditByDoubleClick([&](CPerformanceTagDlg& d) {
        d.Expression()->setText(QString::fromStdString(call));
        d.findChild<QPushButton*>("c1")->click();
    });
    CPlotObject* tag = Tag();
    EXPECT_EQ(tag->text, call);
    EXPECT_EQ(tag->baseKind, kObjText);
    EXPECT_EQ(tag->plotIndex, 0);
    EXPECT_EQ(tag->x1, x1);
    EXPECT_EQ(tag->y1, y1);
    ASSERT_EQ(TagLabelText(*tag).rfind(call + "=", 0), 0u) << TagLabelText(*tag);
    EXPECT_NEAR(ShownValue(TagLabelText(*tag)), std::log(9.0), 0.002) << TagLabelText(*tag);
    // The label is painted: dark text inside the text box of the tag.
    const QImage image = view_->RenderImage();
    const WinRect box = TagShape(view_->ObjectView(), *tag).text;
    int dark = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            dark += image.valid(x, y) && qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);

    ASSERT_TRUE(EditPerformanceTagFor(std::string(kFileCall) + "*"));
    tag = Tag();
    EXPECT_EQ(tag->baseKind, kObjText);
    const std::string shown = TagLabelText(*tag);
    EXPECT_EQ(shown.rfind(std::string(kFileCall) + "*=", 0), 0u) << shown;
    EXPECT_EQ(shown, std::string(kFileCall) + "*=Operand expected in '" + kFileCall + "*'.");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(Tag()->text, kFileCall);
    EXPECT_EQ(Tag()->baseKind, kObjHorizontalTag);
}

// "Get" opens the Get Performance Function dialog on the edit's call: Rise_Time on V(OUT) with its
// own arguments. An argument that is no value is said and the dialog stays open, and so it does
// without a curve; High_Y then gives its call, which replaces the edit's selection (the whole call, selected when the dialog opened).
TEST_F(PerformanceTagDialogTest, GetComposesTheCallInTheGetPerformanceFunctionDialog)
{
    bool asked = false;
    EditByDoubleClick([&](CPerformanceTagDlg& dialog) {
        CModalAnswer<CPerformanceSheet> sheet([&](CPerformanceSheet& get) {
            asked = true;
            EXPECT_EQ(get.windowTitle().toStdString(), "Get Performance Function");
            ASSERT_EQ(get.GetPageCount(), 1);
            CPerformancePage& page = get.Page();
            EXPECT_EQ(page.Kind(), kPerfRiseTime);
            EXPECT_EQ(page.ExpressionList()->currentText().toStdString(), "V(OUT)");
            EXPECT_EQ(page.ArgumentEdit(0)->text().toStdString(), "1");
            EXPECT_EQ(page.ArgumentEdit(1)->text().toStdString(), "0.1");
            EXPECT_EQ(page.ArgumentEdit(2)->text().toStdString(), "0.9");
            // No Go To buttons: OK and Cancel.
            EXPECT_EQ(get.Button(kGoToLeftButton), nullptr);
            EXPECT_TRUE(get.ButtonBox()->button(QDialogButtonBox::Ok)->isVisible());
            EXPECT_TRUE(get.ButtonBox()->button(QDialogButtonBox::Cancel)->isVisible());
            page.SetArgumentText(1, "0.1+");
            get.ButtonBox()->button(QDialogButtonBox::Ok)->click();
            EXPECT_TRUE(get.isVisible());
            EXPECT_TRUE(get.Result().empty());
            page.FunctionList()->setCurrentIndex(page.FunctionList()->findData(kPerfHighY));
            // Without a curve there is no call: the dialog stays open.
            const QString curve = page.ExpressionList()->currentText();
            const QVariant plot = page.ExpressionList()->currentData();
            page.ExpressionList()->clear();
            get.ButtonBox()->button(QDialogButtonBox::Ok)->click();
            EXPECT_TRUE(get.isVisible());
            EXPECT_TRUE(get.Result().empty());
            page.ExpressionList()->addItem(curve, plot);
            get.ButtonBox()->button(QDialogButtonBox::Ok)->click();
            EXPECT_FALSE(get.isVisible());
            EXPECT_EQ(get.Result(), "High_Y(V(OUT),1)");
        });
        dialog.Button(kPTagGet)->click();
        EXPECT_EQ(dialog.Expression()->text().toStdString(), "High_Y(V(OUT),1)");
        EXPECT_EQ(dialog.focusWidget(), dialog.Expression());
        // Cancel in the Get dialog leaves the edit as it is.
        CModalAnswer<CPerformanceSheet> cancel([](CPerformanceSheet& get) { get.reject(); });
        dialog.Button(kPTagGet)->click();
        EXPECT_TRUE(cancel.Answered());
        EXPECT_EQ(dialog.Expression()->text().toStdString(), "High_Y(V(OUT),1)");
        dialog.findChild<QPushButton*>("c1")->click();
    });
    EXPECT_TRUE(asked);
    ASSERT_EQ(answerer_.Texts().size(), 1u) << answerer_.AllTexts();
    EXPECT_EQ(Tag()->text, "High_Y(V(OUT),1)");
    EXPECT_EQ(Tag()->baseKind, kObjPointTag);
    EXPECT_NEAR(ShownValue(Tag()->displayText), 1.0 - std::exp(-5.0), 2e-3) << Tag()->displayText;
}

// Options > Performance Tag: a click on the plot opens the dialog for a new tag there; Cancel adds
// nothing, OK adds it with the undo step "Add Performance Tag" and it shows its value: the average
// of 1 - exp(-t/1 ms) over 0 .. 5 ms, 1 - (1 - exp(-5)) / 5 = 0.80135 (within the run's 2e-3), as a
// text at the clicked point. It takes the look the last confirmed tag left.
TEST_F(PerformanceTagDialogTest, ThePerformanceTagModeAddsATagWhereThePlotIsClicked)
{
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kAnalysisModePerformanceTag)->isEnabled());
    frame_->CommandAction(kAnalysisModePerformanceTag)->trigger();
    ASSERT_EQ(view_->Mode(), kAnalysisModePerformanceTag);
    const QPoint at = PlotPoint(0.3, 0.7);
    {
        CModalAnswer<CPerformanceTagDlg> dialog([](CPerformanceTagDlg& d) {
            EXPECT_FALSE(d.Button(kPTagApply)->isVisible());
            EXPECT_TRUE(d.Expression()->text().isEmpty());
            d.Expression()->setText("Average(V(OUT),1,0,5m)");
            d.reject();
        });
        QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(dialog.Answered());
    }
    EXPECT_EQ(CountTags(), 1);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    // The look of a confirmed edit: weight 4.
    ASSERT_TRUE(view_->SetMode(kAnalysisModeSelect));
    {
        CModalAnswer<CPerformanceTagDlg> dialog([](CPerformanceTagDlg& d) {
            ChooseData(d.WeightList(), 4);
            d.findChild<QPushButton*>("c1")->click();
        });
        EditPerformanceTag(*view_, *Tag());
        EXPECT_TRUE(dialog.Answered());
    }
    ASSERT_TRUE(view_->SetMode(kAnalysisModePerformanceTag));
    {
        CModalAnswer<CPerformanceTagDlg> dialog([](CPerformanceTagDlg& d) {
            EXPECT_EQ(d.WeightList()->currentData().toInt(), 4);
            d.Expression()->setText("Average(V(OUT),1,0,5m)");
            d.findChild<QPushButton*>("c1")->click();
        });
        QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(dialog.Answered());
    }
    ASSERT_EQ(CountTags(), 2);
    const CPlotObject& made = Doc().objects.front();
    EXPECT_EQ(made.kind, kObjPerformanceTag);
    EXPECT_EQ(made.text, "Average(V(OUT),1,0,5m)");
    EXPECT_EQ(made.baseKind, kObjText);
    EXPECT_EQ(made.style.width, 4);
    EXPECT_NEAR(ShownValue(made.displayText), 1.0 - (1.0 - std::exp(-5.0)) / 5.0, 2e-3) << made.displayText;
    const CPlot& plot = Doc().PlotArray()->front();
    EXPECT_DOUBLE_EQ(made.x1, plot.PixelToValue(kPlotX, 0, at.x()));
    EXPECT_DOUBLE_EQ(made.y1, plot.PixelToValue(kPlotY, 0, at.y()));
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Add Performance Tag");
    // It is painted: the picture differs from the one without it.
    const QImage with = view_->RenderImage();
    Doc().objects.front().style.state |= kObjHiddenNoPlot;
    const QImage without = view_->RenderImage();
    Doc().objects.front().style.state &= ~kObjHiddenNoPlot;
    EXPECT_NE(with, without);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(CountTags(), 1);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

} // namespace performance_tag_dialog_test
