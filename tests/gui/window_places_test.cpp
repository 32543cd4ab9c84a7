// The places of an analysis's windows and the numeric output's font, as a schematic circuit file
// keeps them in its analysis window section: placed_rc.cir (schem_rc.cir with a transient window
// placement, a numeric-output font and placement, data-point labels on V(OUT) and a performance
// tag) opens its windows there; a window the user moved is written back on Save and read again; a
// damaged placement or font is said with its line and the default is used, and a save keeps the
// file's line. The same run labels V(OUT) at its data points (a golden picture) and gives the
// performance tag the rise time of 1 - exp(-t/1 ms) from 10 % to 90 %, 1 ms x ln 9.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/label_points_dialog.h"
#include "gui/mdi_placement.h"
#include "modal_answer.h"
#include "gui/text_view.h"
#include "plots/data_point_labels.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QFontDatabase>
#include <QCheckBox>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace window_places_test {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class WindowPlacesTest : public CFrameFixture {
protected:
    WindowPlacesTest() : CFrameFixture("ondrix_places_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }
    // Analysis > Transient on the circuit: its analysis window (null when none opened).
    CG2DFrame* OpenTransient(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdTransient)->trigger();
        QApplication::processEvents();
        return frame.AnalysisWindow();
    }
    CG2DDoc& Transient(CMainFrameWindow& frame) { return frame.AnalysisWindow()->View().Document(); }
    // The analysis window ends, and the circuit is saved from its own window.
    void CloseAndSave(CMainFrameWindow& frame)
    {
        frame.CloseLimits();
        frame.AnalysisWindow()->close();
        for (int i = 0; i < 50 && frame.AnalysisWindow(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(frame.AnalysisWindow(), nullptr);
        frame.MdiArea().setActiveSubWindow(frame.TopCircuitFrame());
        ASSERT_TRUE(frame.OnCommand(kCmdFileSave));
    }
    // The analysis window section of the file as text ("[Transient]" up to the next section).
    static std::string TransientSection(const std::string& text)
    {
        const size_t at = text.find("[Transient]");
        return at == std::string::npos ? std::string() : text.substr(at, text.find("\r\n\r\n", at) - at);
    }
    CBoxAnswerer answerer_{kIdOk, true};
};

// The analysis window opens at the file's placement; after a run Numeric Output opens the report at
// the file's numeric-output placement in its font (DejaVu Sans Mono, 12 points, bold, colour
// #800000 = red 0x80).
TEST_F(WindowPlacesTest, TheWindowsOpenWhereTheFileSaysInTheFontItGives)
{
    CMainFrameWindow& frame = Open({Fixture("placed_rc.cir")});
    CG2DFrame* plots = OpenTransient(frame);
    ASSERT_NE(plots, nullptr) << frame.ErrorText().toStdString();
    EXPECT_FALSE(plots->isMaximized());
    EXPECT_EQ(plots->geometry(), QRect(30, 20, 600, 400));
    ASSERT_NE(frame.LimitsWindow(), nullptr);
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    frame.UpdateCommandStates();
    frame.CommandAction(kCmdNumericOutput)->trigger();
    auto* output = qobject_cast<CTxtFrame*>(frame.MdiArea().activeSubWindow());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->geometry(), QRect(50, 60, 400, 300));
    const TextPageSettings& settings = output->View().PageSettings();
    EXPECT_EQ(settings.face, "DejaVu Sans Mono");
    EXPECT_EQ(settings.size, 12);
    EXPECT_EQ(settings.style, kFontBold);
    EXPECT_EQ(settings.textColor, 0x000080u);
    EXPECT_TRUE(output->View().viewport()->font().bold());
}

// A window the user moved keeps its new place: Save writes it into the
// window section's "Window Placement" (the other keys as they were) and the file read again gives
// it back, where the window opens next time.
TEST_F(WindowPlacesTest, AWindowMovedIsSavedAndReadAgain)
{
    const std::string path = Fixture("placed_rc.cir");
    const std::string before = ReadText(path);
    CMainFrameWindow& frame = Open({path});
    CG2DFrame* plots = OpenTransient(frame);
    ASSERT_NE(plots, nullptr);
    frame.CloseLimits();
    // The user moves it (the area places its children as their title bar's drag does).
    plots->move(70, 45);
    ASSERT_EQ(plots->geometry(), QRect(70, 45, 600, 400));
    CloseAndSave(frame);
    const std::string after = ReadText(path);
    EXPECT_EQ(TransientSection(after),
              Replaced(TransientSection(before), "Window Placement=0,1, -1,-1, -1,-1, 30,20,630,420",
                       "Window Placement=0,1, 0,0, 0,0, 70,45,670,445"));
    // Only that line changed.
    EXPECT_EQ(after, Replaced(before, "Window Placement=0,1, -1,-1, -1,-1, 30,20,630,420",
                              "Window Placement=0,1, 0,0, 0,0, 70,45,670,445"));
    // Read again into a document of its own.
    CCTDoc read(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(read, path, 0), kStatusOk);
    ASSERT_EQ(read.CreateAnalysisDocs(), kStatusOk);
    ApplyCarriedLimits(read);
    const WinPlacement& placement = read.AnalysisDoc(0)->windowPlaces.window;
    EXPECT_EQ(PlacementText(placement), "0,1, 0,0, 0,0, 70,45,670,445");
    EXPECT_EQ(FontText(read.AnalysisDoc(0)->windowPlaces.numericOutputFont),
              "Height=12,FStyle=4,Color=#800000,Name=DejaVu Sans Mono");
}

// The numeric-output window the user moves and sizes keeps its place: Save writes it into the
// window section's "Num Out Window Placement" (only that line of the section changes), and Numeric
// Output opens it there after the file is opened again. A report left where it opened changes
// nothing of the section.
TEST_F(WindowPlacesTest, ANumericOutputWindowMovedIsSavedAndOpensThereAgain)
{
    const std::string path = Fixture("placed_rc.cir");
    const std::string before = ReadText(path);
    const auto report = [&](CMainFrameWindow& frame) -> CTxtFrame* {
        if (!OpenTransient(frame) || !frame.LimitsWindow())
            return nullptr;
        frame.LimitsWindow()->Button(kLimitsRun)->click();
        frame.UpdateCommandStates();
        frame.CommandAction(kCmdNumericOutput)->trigger();
        return qobject_cast<CTxtFrame*>(frame.MdiArea().activeSubWindow());
    };
    {
        CMainFrameWindow& frame = Open({path});
        CTxtFrame* output = report(frame);
        ASSERT_NE(output, nullptr) << frame.ErrorText().toStdString();
        ASSERT_EQ(output->geometry(), QRect(50, 60, 400, 300));
        // Opened and left alone: the window section is saved as it was (the run's tag writes its
        // own section anew).
        output->close();
        CloseAndSave(frame);
        EXPECT_EQ(TransientSection(ReadText(path)), TransientSection(before));
        app_.ExitInstance();
    }
    {
        CMainFrameWindow& frame = Open({path});
        CTxtFrame* output = report(frame);
        ASSERT_NE(output, nullptr) << frame.ErrorText().toStdString();
        ASSERT_EQ(output->geometry(), QRect(50, 60, 400, 300));
        // The user moves and sizes it (as its title bar and frame do).
        output->setGeometry(QRect(120, 80, 360, 240));
        QApplication::processEvents();
        // Closed, the report keeps the place it had; Save goes to the circuit's own window.
        output->close();
        CloseAndSave(frame);
        EXPECT_EQ(TransientSection(ReadText(path)),
                  Replaced(TransientSection(before), "Num Out Window Placement=0,1, -1,-1, -1,-1, 50,60,450,360",
                           "Num Out Window Placement=0,1, 0,0, 0,0, 120,80,480,320"));
        app_.ExitInstance();
    }
    CMainFrameWindow& frame = Open({path});
    CTxtFrame* output = report(frame);
    ASSERT_NE(output, nullptr) << frame.ErrorText().toStdString();
    EXPECT_EQ(output->geometry(), QRect(120, 80, 360, 240));
}

// Damaged keys: a placement of four numbers and a font whose height is no number are each said with
// the file's line and leave the default (the window over the whole area, the report in Courier New
// 10); a save without edits keeps both lines, so nothing of the file is lost.
TEST_F(WindowPlacesTest, ADamagedPlacementOrFontIsSaidWithItsLineAndTheDefaultIsUsed)
{
    const std::string path = Fixture("placed_rc.cir", "damaged_rc.cir");
    std::string text = Replaced(ReadText(path), "Window Placement=0,1, -1,-1, -1,-1, 30,20,630,420",
                                "Window Placement=0,1, 30,20");
    text = Replaced(text, "Num Out Font=Height=12,", "Num Out Font=Height=big,");
    WriteText(path, text);
    CMainFrameWindow& frame = Open({path});
    const std::string errors = frame.ErrorText().toStdString() + answerer_.AllTexts();
    EXPECT_NE(errors.find("Section [Transient], line 152: Window Placement: a window placement is ten integers, "
                          "'0,1, 30,20' holds 4 fields; the default is used."),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Section [Transient], line 154: Num Out Font: the Height 'big' of the font"),
              std::string::npos)
        << errors;
    CG2DFrame* plots = OpenTransient(frame);
    ASSERT_NE(plots, nullptr);
    EXPECT_EQ(plots->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(plots->geometry().size(), frame.MdiArea().viewport()->size());
    EXPECT_EQ(FontText(Transient(frame).windowPlaces.numericOutputFont), FontText(DefaultNumericOutputFont()));
    CloseAndSave(frame);
    EXPECT_EQ(ReadText(path), text);
}

// A placement that lies off the area (the window saved on a larger screen) is moved back into it
// with its size; one that shows enough of itself stays.
TEST(WindowPlacement, APlaceOffTheAreaIsMovedBack)
{
    const QRect area(0, 0, 800, 600);
    struct Case {
        QRect saved;
        QRect placed;
    } cases[] = {
        {QRect(30, 20, 600, 400), QRect(30, 20, 600, 400)},
        {QRect(780, 20, 600, 400), QRect(780, 20, 600, 400)},     // 20 pixels still show
        {QRect(790, 20, 600, 400), QRect(200, 20, 600, 400)},     // too little shows
        {QRect(-700, -500, 600, 400), QRect(0, 0, 600, 400)},     // beyond the top left
        {QRect(3000, 2000, 1000, 900), QRect(0, 0, 800, 600)},    // larger than the area
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepInArea(c.saved, area), c.placed) << c.saved.x() << "," << c.saved.y();
}

// Performance tag and data-point labels after the run: the tag reads the rise time from 10 % to
// 90 % of V(OUT) = 1 - exp(-t/1 ms), 1 ms x ln 9 = 2.197 ms (the run's points 10 us apart: linear
// interpolation is off by far less than the 0.1 % allowed), drawn as a Horizontal Tag between the two
// crossings; a call the table does not know and a curve that is not plotted show "No Value" as a
// text. The labels stand at 1m, 2m and 4m (the empty item left out) with their Y values.
TEST_F(WindowPlacesTest, ThePerformanceTagAndTheLabelsFollowTheRun)
{
    CMainFrameWindow& frame = Open({Fixture("placed_rc.cir")});
    ASSERT_NE(OpenTransient(frame), nullptr);
    // Two more tags that find nothing: a function the table does not hold and a curve not plotted.
    for (const char* call : {"Rise_Tim(V(OUT),1,1,0.1,0.9)", "Rise_Time(V(NONE),1,1,0.1,0.9)"}) {
        CPlotObject& other = Transient(frame).objects.emplace_back();
        other.SetDefaults();
        other.kind = kObjPerformanceTag;
        other.baseKind = kObjPointTag;
        other.text = call;
    }
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    CG2DView* view = &frame.AnalysisWindow()->View();
    CG2DDoc& doc = view->Document();
    const CPlotObject* tag = nullptr;
    std::vector<const CPlotObject*> others;
    for (const CPlotObject& object : doc.objects)
        if (object.kind == kObjPerformanceTag)
            (object.text.rfind("Rise_Time(V(OUT)", 0) == 0 ? tag : others.emplace_back()) = &object;
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(others.size(), 2u);
    for (const CPlotObject* other : others) {
        EXPECT_EQ(other->displayText, other->text + "=No Value");
        EXPECT_EQ(other->baseKind, kObjText);
    }
    const double riseTime = 1e-3 * std::log(9.0);
    EXPECT_EQ(tag->displayText, "Rise_Time(V(OUT),1,1,0.1,0.9)=2.197m");
    EXPECT_EQ(tag->baseKind, kObjHorizontalTag);
    EXPECT_NEAR(tag->x1, 1e-3 * std::log(1.0 / 0.9), 1e-3 * riseTime);
    EXPECT_NEAR(tag->x2 - tag->x1, riseTime, 1e-3 * riseTime);
    EXPECT_NEAR(tag->y1, 0.1, 1e-3);
    EXPECT_NEAR(tag->y2, 0.9, 1e-3);

    const std::vector<CPlot>& plots = *doc.PlotArray();
    int out = -1;
    for (size_t i = 0; i < plots.size(); ++i)
        if (plots[i].yExpression == "V(OUT)")
            out = static_cast<int>(i);
    ASSERT_GE(out, 0);
    const CPlot& plot = plots[static_cast<size_t>(out)];
    EXPECT_TRUE(ShowsDataPointLabels(doc, out));
    EXPECT_EQ(plot.labelTexts, (std::vector<std::string>{"1m", "2m", "4m"}));
    ASSERT_EQ(plot.labelPoints.size(), 1u);
    ASSERT_EQ(plot.labelPoints[0].size(), 3u);
    const double xs[] = {1e-3, 2e-3, 4e-3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(plot.labelPoints[0][i].x, xs[i]);
        EXPECT_NEAR(plot.labelPoints[0][i].y, 1.0 - std::exp(-xs[i] / 1e-3), 1e-3);
    }
    // The picture shows the file's tag alone.
    doc.objects.remove_if([](const CPlotObject& object) { return object.text.rfind("Rise_Time(V(OUT)", 0) != 0; });
    view->resize(640, 480);
    golden::ExpectMatchesGolden(view->RenderImage(), "data_point_labels.png", "data_point_labels", {8, 0, 0.0005});
}

// Scope > Label Data Points... on the current curve: the dialog shows the row's list, typing in it
// chooses "On", OK labels the curve at the new values; "Off" hides the labels again.
TEST_F(WindowPlacesTest, LabelDataPointsEditsTheCurvesList)
{
    CMainFrameWindow& frame = Open({Fixture("placed_rc.cir")});
    CG2DView* view = RunTransientWindow(frame);
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const int plot = view->CurrentPlot();
    ASSERT_GE(plot, 0);
    ASSERT_EQ((*doc.PlotArray())[static_cast<size_t>(plot)].yExpression, "V(OUT)");
    frame.UpdateCommandStates();
    QAction* command = frame.CommandAction(kCmdLabelDataPoints);
    ASSERT_TRUE(command->isEnabled());
    // A transient's points are time points.
    EXPECT_EQ(command->text(), "Label Time Points...");
    std::string shownList;
    {
        CModalAnswer<CLabelPointsDlg> answer([&](CLabelPointsDlg& dialog) {
            shownList = dialog.List()->toPlainText().toStdString();
            dialog.Off()->setChecked(true);
            dialog.List()->selectAll();
            QTest::keyClicks(dialog.List(), "3m,");
            EXPECT_TRUE(dialog.On()->isChecked());
            dialog.LabelY()->setChecked(false);
            dialog.accept();
        });
        command->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(shownList, "1m, 2m,,4m");
    const CPlot& labelled = (*doc.PlotArray())[static_cast<size_t>(plot)];
    EXPECT_EQ(labelled.labelTexts, (std::vector<std::string>{"3m"}));
    ASSERT_EQ(labelled.labelPoints.size(), 1u);
    ASSERT_EQ(labelled.labelPoints[0].size(), 1u);
    EXPECT_NEAR(labelled.labelPoints[0][0].y, 1.0 - std::exp(-3.0), 1e-3);
    EXPECT_EQ(RowOfPlot(doc, plot)->showDataPointsLabelY, 0);
    EXPECT_TRUE(ShowsDataPointLabels(doc, plot));
    {
        CModalAnswer<CLabelPointsDlg> answer([](CLabelPointsDlg& dialog) {
            dialog.Off()->setChecked(true);
            dialog.accept();
        });
        command->trigger();
    }
    EXPECT_FALSE(ShowsDataPointLabels(doc, plot));
}

} // namespace window_places_test
