// The slider windows in the window program, driven by events on the offscreen platform: on the
// drawn RC circuit (V(OUT) = 1 - exp(-t/RC), C1 = 1u) a slider added on R1 from Kind > Slider > Add
// Slider... moves with the keys and the mouse, every move is one undo step and runs the transient
// again, and the painted curve follows the new R within a pixel; saved and opened again the slider
// is back on R1; a range of zero width, texts the dialog cannot read, a Default it cannot set and a
// value the run refuses each get their message, and the circuit keeps its last good value.
#include "box_answerer.h"
#include "cirdata/object_file_data.h"
#include "golden_compare.h"
#include "limits_fixture.h"
#include "modal_answer.h"
#include "app/option_items.h"
#include "app/window_settings.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/font_page.h"
#include "gui/format_dialog.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/slider_window.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"
#include "support/undo_record.h"
#include "mouse_steps.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <tuple>

namespace slider_window_test {

constexpr double kC1 = 1e-6;

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first drawn part named name; null when none.
CCirRecord* PartOf(CCTDoc& doc, const std::string& name)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjComponent && object->Drawn() && object->GetAttrValue(CirAttr(kAttrPart)) == name)
            return object;
    }
    return nullptr;
}

// The Slider dialog's fields filled in, then OK (or, with cancelAfter, the message read and Cancel).
struct CSliderAnswer {
    std::string link = "R1";
    std::string min = "500";
    std::string max = "2k";
    std::string step = "100";
    std::string defaultValue = "1k";
    int method = kSliderLinearRadio;
};

void FillSliderDialog(CSliderDlg& dialog, const CSliderAnswer& answer)
{
    dialog.Parameter()->setCurrentText(QString::fromStdString(answer.link));
    QTest::mouseClick(dialog.Method(answer.method), Qt::LeftButton);
    const std::pair<int, const std::string*> fields[] = {{kSliderMinEdit, &answer.min},
                                                         {kSliderMaxEdit, &answer.max},
                                                         {kSliderStepEdit, &answer.step},
                                                         {kSliderDefaultEdit, &answer.defaultValue}};
    for (const auto& [id, text] : fields) {
        QLineEdit* field = dialog.Field(id);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromStdString(*text));
    }
}

void ClickOk(CSliderDlg& dialog, QDialogButtonBox::StandardButton which = QDialogButtonBox::Ok)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(which), Qt::LeftButton);
}

class SliderWindowTest : public limits_fixture::LimitsWindowTest {
protected:
    // schem_rc.cir as the program saves it, opened in its window, its transient run once.
    void OpenAndRun()
    {
        path_ = Fixture("schem_rc.cir");
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
            ASSERT_NE(circuit, nullptr);
            ASSERT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
        }
        RunTransientOf(path_);
    }
    void RunTransientOf(const std::string& path)
    {
        app_.InitInstance({path}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->CommandAction(kCmdTransient)->trigger();
        QApplication::processEvents();
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        ClickRun(*frame_->LimitsWindow());
        ASSERT_NE(frame_->AnalysisWindow(), nullptr);
        frame_->AnalysisWindow()->View().resize(800, 600);
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string ResistanceNow() { return PartOf(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)); }
    // Kind > Slider > Add Slider... answered; the new window, or null.
    CSliderWindow* AddSlider(const CSliderAnswer& answer)
    {
        CModalAnswer<CSliderDlg> answerer([&](CSliderDlg& dialog) {
            FillSliderDialog(dialog, answer);
            ClickOk(dialog);
        });
        EXPECT_TRUE(frame_->IsCommandEnabled(kCmdAddSlider));
        frame_->CommandAction(kCmdAddSlider)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answerer.Answered());
        const auto windows = frame_->Sliders().Windows();
        return windows.empty() ? nullptr : windows.back();
    }
    // The largest distance of the stored V(OUT) from 1 - exp(-t/(R C1)).
    double WorstDistance(double resistance)
    {
        CG2DDoc& run = frame_->AnalysisWindow()->View().Document();
        const auto points = limits_fixture::CurvePoints(run, run.PlotArray()->front());
        EXPECT_GT(points.size(), 20u);
        double worst = 0.0;
        for (const auto& [t, v] : points)
            worst = std::max(worst, std::fabs(v - (1.0 - std::exp(-t / (resistance * kC1)))));
        return worst;
    }
    // Whether the painted V(OUT) lies within a pixel of 1 - exp(-t/(R C1)) at ten times.
    void ExpectPaintedCurve(double resistance)
    {
        CG2DView& view = frame_->AnalysisWindow()->View();
        const QImage image = view.RenderImage();
        const CPlot& plot = view.Document().PlotArray()->front();
        const uint32_t c = plot.style.lineColor;
        const QColor curve(QRgb(0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)));
        for (int i = 1; i <= 10; ++i) {
            const double t = i * 0.45e-3;
            const int x = plot.ValueToPixel(0, kPlotX, t);
            const int y = plot.ValueToPixel(0, kPlotY, 1.0 - std::exp(-t / (resistance * kC1)));
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    found = image.pixelColor(x + dx, y + dy) == curve;
            EXPECT_TRUE(found) << "R=" << resistance << " t=" << t << " at " << x << "," << y;
        }
    }
    // A press on the trackbar at a pixel of its groove from the low end.
    static void PressAt(CSliderWindow& window, int position)
    {
        QSlider* bar = window.Trackbar();
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
        const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
        const QPoint at = bar->orientation() == Qt::Horizontal
                              ? QPoint(groove.left() + handle.width() / 2 + position, bar->height() / 2)
                              : QPoint(bar->width() / 2, groove.bottom() - handle.height() / 2 - position);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    std::string path_;
    CCirFrame* window_ = nullptr;
};

// R1 = 1K, a Linear slider from 500 to 2k by 100: End takes R1 to 2K and runs the transient again,
// whose V(OUT) follows RC = 2 ms within 1e-3 (the run's own error) and is painted within a pixel;
// Up from 2K stays at the end; a press at a quarter of the groove gives the value of that place cut
// to whole steps; Down steps 100 below it. Each move is one undo step named after it, and Undo
// takes the last one back.
TEST_F(SliderWindowTest, MovingTheSliderOnRRunsTheTransientAgainAndTheCurveFollows)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    EXPECT_LT(WorstDistance(1e3), 1e-3);
    // R1 selected on the schematic: the dialog opens on it.
    auto* page = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(page, nullptr);
    page->resize(800, 600);
    page->SetZoom(1);
    QApplication::processEvents();
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, QPoint(240, 82));
    ASSERT_EQ(page->SelectedItems().objects.size(), 1u);
    std::string offered;
    CModalAnswer<CSliderDlg> answerer([&](CSliderDlg& dialog) {
        offered = dialog.Parameter()->currentText().toStdString();
        FillSliderDialog(dialog, CSliderAnswer{});
        ClickOk(dialog);
    });
    frame_->CommandAction(kCmdAddSlider)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(offered, "R1");
    ASSERT_EQ(frame_->Sliders().Windows().size(), 1u);
    CSliderWindow* window = frame_->Sliders().Windows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "R1");
    EXPECT_EQ(window->ValueText().toStdString(), "1K");
    ASSERT_EQ(Doc().sliderLists[0].sliders.size(), 1u);
    const CSliderFloats& slider = window->Slider();
    EXPECT_EQ(slider.stepSize, "100");
    EXPECT_EQ(slider.method, kSliderLinear);

    QTest::keyClick(window->Trackbar(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(ResistanceNow(), "2K");
    EXPECT_EQ(window->ValueText().toStdString(), "2K");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for R1 to 2K");
    EXPECT_LT(WorstDistance(2e3), 1e-3);
    EXPECT_NEAR(limits_fixture::CurvePoints(frame_->AnalysisWindow()->View().Document(),
                                            frame_->AnalysisWindow()->View().Document().PlotArray()->front())
                    .back()
                    .second,
                1.0 - std::exp(-2.5), 1e-3);
    ExpectPaintedCurve(2e3);
    EXPECT_EQ(window->Trackbar()->value(), window->Pane().TrackLength());

    // At the end already: nothing changes, no run, no step.
    const CUndoRecord* before = Doc().UndoRecord();
    QTest::keyClick(window->Trackbar(), Qt::Key_Up);
    EXPECT_EQ(Doc().UndoRecord(), before);

    // A press at a quarter of the groove: 500 + 1500/4 = 875, cut to whole steps of 100: 800.
    const int length = window->Pane().TrackLength();
    ASSERT_GT(length, 40);
    PressAt(*window, length / 4);
    const double pressed = std::floor((500.0 + (length / 4) * 1500.0 / length) / 100.0 + 1e-9) * 100.0;
    EXPECT_EQ(pressed, 800.0);
    EXPECT_EQ(ResistanceNow(), "800");
    EXPECT_LT(WorstDistance(800.0), 1e-3);
    ExpectPaintedCurve(800.0);

    QTest::keyClick(window->Trackbar(), Qt::Key_Down);
    EXPECT_EQ(ResistanceNow(), "700");
    EXPECT_LT(WorstDistance(700.0), 1e-3);

    // Undo from the circuit's window: 800 again, and the next run of the open analysis takes it;
    // the slider reads it after the run.
    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(ResistanceNow(), "800");
    EXPECT_EQ(frame_->RunOpenAnalysis(), kStatusOk);
    EXPECT_LT(WorstDistance(800.0), 1e-3);
    EXPECT_EQ(window->ValueText().toStdString(), "800");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The slider is saved in the circuit file's Slider section and comes back, on R1 with its range,
// step and method, when the file is opened again and its transient runs.
TEST_F(SliderWindowTest, TheSliderIsSavedWithTheCircuitAndComesBackWhenItOpens)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    CSliderWindow* window = AddSlider({"R1", "200", "5k", "10%", "1k", kSliderLogRadio});
    ASSERT_NE(window, nullptr);
    // Log: Right multiplies by the factor (5k / 200)^0.1 = 1.3797.
    QTest::keyClick(window->Trackbar(), Qt::Key_Right);
    EXPECT_EQ(ResistanceNow(), "1.38K");
    EXPECT_LT(WorstDistance(1e3 * std::pow(25.0, 0.1)), 2e-3);
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = FileBytes(path_);
    EXPECT_NE(saved.find("[Slider]"), std::string::npos);
    EXPECT_NE(saved.find("Link=R1"), std::string::npos);
    EXPECT_NE(saved.find("Method=Log"), std::string::npos);
    app_.ExitInstance();

    RunTransientOf(path_);
    const auto windows = frame_->Sliders().Windows();
    ASSERT_EQ(windows.size(), 1u);
    const CSliderFloats& back = windows.front()->Slider();
    EXPECT_EQ(back.link, "R1");
    EXPECT_EQ(back.minText, "200");
    EXPECT_EQ(back.maxText, "5k");
    EXPECT_EQ(back.stepSize, "10%");
    EXPECT_EQ(back.method, kSliderLog);
    EXPECT_TRUE(windows.front()->isVisible());
    EXPECT_EQ(windows.front()->ValueText().toStdString(), "1.38K");
    // Closing the analysis takes the windows away; the slider stays in the circuit.
    frame_->AnalysisWindow()->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame_->Sliders().Windows().empty());
    EXPECT_EQ(Doc().sliderLists[0].sliders.size(), 1u);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// What the Slider dialog refuses: each message under the fields, the dialog stays open, and Cancel
// then adds no slider and leaves the circuit as it was.
TEST_F(SliderWindowTest, TheDialogRefusesARangeOfZeroWidthAndTextsItCannotRead)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    const struct {
        CSliderAnswer answer;
        const char* message;
    } cases[] = {
        {{"R1", "1k", "1k", "100", "1k"}, "The slider's range has no width: Min and Max are both 1K."},
        {{"R1", "1kk", "2k", "100", "1k"}, "Min \"1kk\" cannot be read"},
        {{"R9", "500", "2k", "100", "1k"}, "There is no part named R9 in the circuit."},
        {{"R1", "0", "2k", "10%", "1k", kSliderLogRadio}, SliderLogRangeMessage()},
        {{"R1", "500", "2k", "100", "1e999"}, "Default \"1e999\" cannot be read"},
    };
    for (const auto& c : cases) {
        std::string message;
        bool stayedOpen = false;
        CModalAnswer<CSliderDlg> answerer([&](CSliderDlg& dialog) {
            FillSliderDialog(dialog, c.answer);
            ClickOk(dialog);
            stayedOpen = dialog.isVisible();
            message = dialog.Message()->isVisible() ? dialog.Message()->text().toStdString() : "";
            ClickOk(dialog, QDialogButtonBox::Cancel);
        });
        frame_->CommandAction(kCmdAddSlider)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answerer.Answered()) << c.message;
        EXPECT_TRUE(stayedOpen) << c.message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_TRUE(frame_->Sliders().Windows().empty());
        EXPECT_TRUE(Doc().sliderLists[0].sliders.empty());
        EXPECT_EQ(ResistanceNow(), "1K");
        EXPECT_EQ(Doc().UndoRecord(), nullptr);
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// "Set Default" fills the range around R1's present 1K: half and twice it, the value itself as
// Default; for the List method the three values in the List field, which the slider steps through;
// "Set as Default" and "Default" of the window's menu.
TEST_F(SliderWindowTest, SetDefaultFillsARangeAroundThePresentValue)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    std::vector<std::string> linear, list;
    CModalAnswer<CSliderDlg> answerer([&](CSliderDlg& dialog) {
        dialog.Parameter()->setCurrentText("R1");
        auto* setDefault = dialog.findChild<QPushButton*>(QString("slider%1").arg(kSliderSetDefault));
        ASSERT_NE(setDefault, nullptr);
        QTest::mouseClick(setDefault, Qt::LeftButton);
        for (int id : {kSliderMinEdit, kSliderMaxEdit, kSliderDefaultEdit})
            linear.push_back(dialog.Field(id)->text().toStdString());
        QTest::mouseClick(dialog.Method(kSliderListRadio), Qt::LeftButton);
        EXPECT_TRUE(dialog.Field(kSliderListEdit)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.Field(kSliderMinEdit)->isVisibleTo(&dialog));
        QTest::mouseClick(setDefault, Qt::LeftButton);
        list.push_back(dialog.Field(kSliderListEdit)->text().toStdString());
        ClickOk(dialog);
    });
    frame_->CommandAction(kCmdAddSlider)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answerer.Answered());
    EXPECT_EQ(linear, (std::vector<std::string>{"500", "2K", "1K"}));
    EXPECT_EQ(list, (std::vector<std::string>{"500,1K,2K"}));
    // The List slider steps through its values.
    ASSERT_EQ(frame_->Sliders().Windows().size(), 1u);
    CSliderWindow& window = *frame_->Sliders().Windows().front();
    QTest::keyClick(window.Trackbar(), Qt::Key_Up);
    EXPECT_EQ(ResistanceNow(), "2K");
    EXPECT_LT(WorstDistance(2e3), 1e-3);
    // "Set as Default" keeps 2K as the Default and marks the circuit changed; "Default" with 500
    // moves there.
    window.SetAsDefault();
    EXPECT_EQ(window.Slider().defaultText, "2K");
    window.Slider().defaultText = "500";
    EXPECT_TRUE(window.ApplyDefault());
    EXPECT_EQ(ResistanceNow(), "500");
    EXPECT_LT(WorstDistance(500.0), 1e-3);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A method radio of the Slider dialog with the "Smart Entry" preference on runs "Set Default" when
// the method's fields are empty (Min and Max, or List): around R1's 1K; fields with a text stay.
// Off, the radios only show their fields.
TEST_F(SliderWindowTest, SmartEntryFillsTheEmptyFieldsOfTheMethodChosen)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    const COptionItem* item = FindOptionItem("Smart Entry");
    ASSERT_TRUE(item && item->intVar);
    const int saved = *item->intVar;
    struct CCase {
        int smart;
        std::vector<std::string> log, list, typed;
    };
    const CCase cases[] = {
        {1, {"500", "2K", "1K"}, {"500,1K,2K", "1K"}, {"100", "", "1K"}},
        {0, {"", "", ""}, {"", ""}, {"100", "", ""}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.smart);
        *item->intVar = c.smart;
        std::vector<std::string> log, list, typed;
        CModalAnswer<CSliderDlg> answerer([&](CSliderDlg& dialog) {
            dialog.Parameter()->setCurrentText("R1");
            QTest::mouseClick(dialog.Method(kSliderLogRadio), Qt::LeftButton);
            for (int id : {kSliderMinEdit, kSliderMaxEdit, kSliderDefaultEdit})
                log.push_back(dialog.Field(id)->text().toStdString());
            QTest::mouseClick(dialog.Method(kSliderListRadio), Qt::LeftButton);
            for (int id : {kSliderListEdit, kSliderDefaultEdit})
                list.push_back(dialog.Field(id)->text().toStdString());
            // Min typed, Max empty: Linear keeps what the fields hold.
            dialog.Field(kSliderMaxEdit)->clear();
            dialog.Field(kSliderMinEdit)->setText("100");
            QTest::mouseClick(dialog.Method(kSliderLinearRadio), Qt::LeftButton);
            for (int id : {kSliderMinEdit, kSliderMaxEdit, kSliderDefaultEdit})
                typed.push_back(dialog.Field(id)->text().toStdString());
            ClickOk(dialog, QDialogButtonBox::Cancel);
        });
        frame_->CommandAction(kCmdAddSlider)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answerer.Answered());
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(typed, c.typed);
        EXPECT_TRUE(frame_->Sliders().Windows().empty());
    }
    *item->intVar = saved;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Values the slider cannot set: a Default that does not read ("Default" of the window's menu) is
// refused with its message in the error window; a value the run refuses (C1 = 1e300 at End, the
// run's floating-point overflow) is taken back after the failed run, with its message, and the
// transient runs again with the last good value. Nothing crashes, and no undo step is left.
TEST_F(SliderWindowTest, AValueTheSliderCannotSetLeavesTheLastGoodValue)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    CSliderWindow* window = AddSlider({"C1", "1u", "1e300", "10%", "1u"});
    ASSERT_NE(window, nullptr);
    window->Slider().defaultText = "1kk";
    EXPECT_FALSE(window->ApplyDefault());
    EXPECT_NE(frame_->ErrorText().toStdString().find("The slider's Default \"1kk\" is no value the slider can set"),
              std::string::npos)
        << frame_->ErrorText().toStdString();
    EXPECT_EQ(Doc().UndoRecord(), nullptr);

    QTest::keyClick(window->Trackbar(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(PartOf(Doc(), "C1")->GetAttrValue(CirAttr(kAttrCapacitance)), "1u");
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().RedoRecord(), nullptr);
    EXPECT_DOUBLE_EQ(window->Slider().value, 1e-6);
    const std::string errors = frame_->ErrorText().toStdString();
    EXPECT_NE(errors.find("overflow"), std::string::npos) << errors;
    EXPECT_NE(errors.find("The run failed with C1 = "), std::string::npos) << errors;
    EXPECT_NE(errors.find("the slider change was taken back, C1 is 1u again."), std::string::npos) << errors;
    EXPECT_LT(WorstDistance(1e3), 1e-3);
    ExpectPaintedCurve(1e3);
}

// The window at a fixed size as it paints itself: floating, 260 by 96.
QImage PaneImage(CSliderWindow& window)
{
    window.setFloating(true);
    window.resize(260, 96);
    QApplication::processEvents();
    return window.Pane().grab().toImage();
}

// The Slider dialog opened by a double click on the window's trackbar, answered by the function.
void EditByDoubleClick(CSliderWindow& window, const std::function<void(CSliderDlg&)>& answer)
{
    CModalAnswer<CSliderDlg> answerer(answer);
    DoubleClickAndRelease(window.Trackbar(), Qt::LeftButton, {}, window.Trackbar()->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(answerer.Answered());
}

// "Format..." and "Font..." of the Slider dialog: the program's Format dialog and font sheet on the
// slider's format and font. Cancel of the Slider dialog keeps both as they were; OK gives them to the
// slider, whose window then paints its texts in the new font and format (golden pictures before and
// after), and the circuit file keeps them.
TEST_F(SliderWindowTest, FontAndFormatOfTheDialogChangeWhatTheWindowPaints)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    CSliderWindow* window = AddSlider(CSliderAnswer{});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ValueText().toStdString(), "1K");
    const QImage plain = PaneImage(*window);
    golden::ExpectMatchesGolden(plain, "slider_window_plain.png", "slider_window_plain", golden::Tolerance{8, 0, 0.0005});
    const std::string formatBefore = window->Slider().format.text;
    const int heightBefore = window->Slider().font.height;

    const auto editFontAndFormat = [](CSliderDlg& dialog) {
        CModalAnswer<CFormatDlg> format([](CFormatDlg& formatDialog) {
            formatDialog.Group().StyleButton(kFormatScientificButton)->click();
            formatDialog.Group().Digits().setValue(4);
            formatDialog.accept();
        });
        dialog.findChild<QPushButton*>(QString("slider%1").arg(kSliderFormatButton))->click();
        EXPECT_TRUE(format.Answered());
        CModalAnswer<CFontProp> font([](CFontProp& sheet) {
            CFontPage& page = *sheet.FontPage();
            page.SizeCombo()->setEditText("14");
            page.OnSizeChange();
            sheet.accept();
        });
        dialog.findChild<QPushButton*>(QString("slider%1").arg(kSliderFontButton))->click();
        EXPECT_TRUE(font.Answered());
    };
    // Cancelled: nothing changes.
    EditByDoubleClick(*window, [&](CSliderDlg& dialog) {
        editFontAndFormat(dialog);
        EXPECT_NE(std::string(dialog.EditedFormat().text), formatBefore);
        ClickOk(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(std::string(window->Slider().format.text), formatBefore);
    EXPECT_EQ(window->Slider().font.height, heightBefore);
    EXPECT_EQ(window->ValueText().toStdString(), "1K");

    EditByDoubleClick(*window, [&](CSliderDlg& dialog) {
        editFontAndFormat(dialog);
        ClickOk(dialog);
    });
    const std::string formatAfter = window->Slider().format.text;
    EXPECT_NE(formatAfter, formatBefore);
    EXPECT_NE(window->Slider().font.height, heightBefore);
    const std::string shown = window->ValueText().toStdString();
    EXPECT_EQ(shown, FormatSliderValue(window->Slider(), 1e3));
    EXPECT_NE(shown.find('E'), std::string::npos) << shown;
    EXPECT_EQ(ResistanceNow(), "1K");
    // The window took the size its new texts need.
    EXPECT_GE(window->Pane().width(), window->Pane().sizeHint().width());
    const QImage edited = PaneImage(*window);
    EXPECT_NE(edited, plain);
    golden::ExpectMatchesGolden(edited, "slider_window_font_format.png", "slider_window_font_format",
                                golden::Tolerance{8, 0, 0.0005});
    const int heightAfter = window->Slider().font.height;

    // Saved and opened again: the section brings the format and the font back.
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = FileBytes(path_);
    EXPECT_NE(saved.find("Format=" + formatAfter), std::string::npos) << saved;
    app_.ExitInstance();
    RunTransientOf(path_);
    const auto windows = frame_->Sliders().Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(std::string(windows.front()->Slider().format.text), formatAfter);
    EXPECT_EQ(windows.front()->Slider().font.height, heightAfter);
    EXPECT_EQ(windows.front()->ValueText().toStdString(), shown);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The Slider submenu of the analysis menu ends with one checked item per slider; choosing one hides
// its window, choosing it again shows it. The menu lists the first ten sliders only.
QMenu* SliderMenuOf(CMainFrameWindow& frame)
{
    for (QMenu* menu : frame.findChildren<QMenu*>())
        if (menu->title() == "Slider" && menu->actions().contains(frame.CommandAction(kCmdAddSlider)))
            return menu;
    return nullptr;
}

std::vector<QAction*> SliderItems(const QMenu& menu)
{
    std::vector<QAction*> items;
    for (QAction* action : menu.actions())
        if (action->objectName() == "sliderItem" && !action->isSeparator())
            items.push_back(action);
    return items;
}

TEST_F(SliderWindowTest, TheSliderMenusListTheSlidersAndShowOrHideThem)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdSliderWindows));
    ASSERT_NE(AddSlider(CSliderAnswer{}), nullptr);
    ASSERT_NE(AddSlider({"C1", "0.5u", "2u", "10%", "1u"}), nullptr);
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdSliderWindows));
    QMenu* menu = SliderMenuOf(*frame_);
    ASSERT_NE(menu, nullptr);
    menu->aboutToShow();
    auto items = SliderItems(*menu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text().toStdString(), "R1");
    EXPECT_EQ(items[1]->text().toStdString(), "C1");
    EXPECT_EQ(items[0]->data().toInt(), kCmdSliderFirst);
    EXPECT_TRUE(items[0]->isChecked());
    CSliderFloats& r1 = *Doc().sliderLists[0].sliders[0];
    items[0]->trigger();
    EXPECT_FALSE(frame_->Sliders().IsShown(r1));
    menu->aboutToShow();
    items = SliderItems(*menu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    items[0]->trigger();
    EXPECT_TRUE(frame_->Sliders().IsShown(r1));
    EXPECT_TRUE(frame_->Sliders().WindowOf(r1)->isVisible());

    // The tool-bar button's menu: the two commands, a separator, the sliders.
    QStringList popupTexts;
    QTimer::singleShot(50, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions())
                popupTexts << (action->isSeparator() ? QString("-") : action->text());
            popup->close();
        }
    });
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdSliderMenu));
    frame_->CommandAction(kCmdSliderMenu)->trigger();
    EXPECT_EQ(popupTexts.join("|").toStdString(), "&Add Slider...|Slider &Windows...|-|R1|C1");

    // Twelve sliders: ten items.
    for (int i = 0; i < 10; ++i) {
        auto more = std::make_unique<CSliderFloats>();
        more->link = "R1";
        more->document = &Doc();
        Doc().sliderLists[0].sliders.push_back(std::move(more));
    }
    menu->aboutToShow();
    EXPECT_EQ(SliderItems(*menu).size(), 10u);
    EXPECT_EQ(SliderItems(*menu).back()->data().toInt(), kCmdSliderFirst + 9);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Slider Windows...: the sliders by name; Close Window(s) hides the chosen ones, Show Window(s) shows
// them again, Delete Window(s) takes them out of the circuit with their windows. The buttons wait for
// a choice.
TEST_F(SliderWindowTest, SliderWindowsShowsHidesAndDeletesTheSliders)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    ASSERT_NE(AddSlider(CSliderAnswer{}), nullptr);
    ASSERT_NE(AddSlider({"C1", "0.5u", "2u", "10%", "1u"}), nullptr);
    CSliderFloats* c1 = Doc().sliderLists[0].sliders[1].get();
    std::vector<std::string> rows;
    bool waited = false;
    CModalAnswer<CSliderWindowsDlg> answerer([&](CSliderWindowsDlg& dialog) {
        QTreeWidget& list = dialog.List();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            rows.push_back(list.topLevelItem(i)->text(0).toStdString());
        waited = !dialog.Button(kSliderWindowsShow)->isEnabled() && !dialog.Button(kSliderWindowsClose)->isEnabled() &&
                 !dialog.Button(kSliderWindowsDelete)->isEnabled();
        list.topLevelItem(0)->setSelected(true);   // C1
        QTest::mouseClick(dialog.Button(kSliderWindowsClose), Qt::LeftButton);
        EXPECT_FALSE(frame_->Sliders().IsShown(*c1));
        EXPECT_TRUE(frame_->Sliders().IsShown(*Doc().sliderLists[0].sliders[0]));
        list.topLevelItem(0)->setSelected(true);
        QTest::mouseClick(dialog.Button(kSliderWindowsShow), Qt::LeftButton);
        EXPECT_TRUE(frame_->Sliders().IsShown(*c1));
        QTest::mouseClick(dialog.Button(kSliderWindowsDelete), Qt::LeftButton);
        EXPECT_EQ(list.topLevelItemCount(), 1);
        EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "R1");
        dialog.findChild<QPushButton*>("closeButton")->click();
    });
    frame_->CommandAction(kCmdSliderWindows)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answerer.Answered());
    EXPECT_EQ(rows, (std::vector<std::string>{"C1", "R1"}));
    EXPECT_TRUE(waited);
    ASSERT_EQ(Doc().sliderLists[0].sliders.size(), 1u);
    EXPECT_EQ(Doc().sliderLists[0].sliders[0]->link, "R1");
    ASSERT_EQ(frame_->Sliders().Windows().size(), 1u);
    EXPECT_EQ(frame_->Sliders().Windows().front()->windowTitle().toStdString(), "R1");
    // The deleted slider is not saved.
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = FileBytes(path_);
    EXPECT_EQ(saved.find("Link=C1"), std::string::npos);
    EXPECT_NE(saved.find("Link=R1"), std::string::npos);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Where a part stands.
std::pair<int, int> PlaceOf(const CCirRecord& part)
{
    return part.FileData() ? std::make_pair(part.FileData()->x, part.FileData()->y) : std::make_pair(0, 0);
}

// The arrow keys on R1 selected on the schematic while the transient is open: Up steps R1 by 10 %
// (the Slider page's step) of its component slider's range, -1K to 3K, to 1.4K as one undo step, and
// the transient runs again: the curve's time constant is 1.4 ms. Undo and a run give 1 ms again.
// With the analysis closed Up moves the part instead and leaves its value.
TEST_F(SliderWindowTest, TheArrowKeysStepTheSelectedResistorAndTheCurveFollows)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    auto* page = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(page, nullptr);
    page->resize(800, 600);
    page->SetZoom(1);
    QApplication::processEvents();
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, QPoint(240, 82));
    ASSERT_EQ(page->SelectedItems().objects.size(), 1u);
    const CCirRecord* r1 = PartOf(Doc(), "R1");
    const std::pair<int, int> position = PlaceOf(*r1);

    QTest::keyClick(page, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(ResistanceNow(), "1.4K");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for R1 to 1.4K");
    EXPECT_LT(WorstDistance(1.4e3), 1e-3);
    ExpectPaintedCurve(1.4e3);
    EXPECT_EQ(PlaceOf(*PartOf(Doc(), "R1")), position);
    QTest::keyClick(page, Qt::Key_Down);
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_EQ(ResistanceNow(), "600");
    EXPECT_LT(WorstDistance(600.0), 1e-3);

    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(ResistanceNow(), "1.4K");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(ResistanceNow(), "1K");
    EXPECT_EQ(frame_->RunOpenAnalysis(), kStatusOk);
    EXPECT_LT(WorstDistance(1e3), 1e-3);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();

    frame_->AnalysisWindow()->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_FALSE(Workspace().AnalysisOpen(Doc()));
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, QPoint(240, 82));
    ASSERT_EQ(page->SelectedItems().objects.size(), 1u);
    QTest::keyClick(page, Qt::Key_Up);
    EXPECT_EQ(ResistanceNow(), "1K");
    EXPECT_NE(PlaceOf(*PartOf(Doc(), "R1")), position);
}

// define_rc.cir: the RC filter with R1 = {RV} and the grid text ".DEFINE RV 1K", and the diode D1
// of model DMOD (IS=1e-14, on the text page) at VD = 0.6 V, whose current is V(DB) over RS = 1m.
class StatementSliderTest : public SliderWindowTest {
protected:
    CCirText* DefineText()
    {
        for (CLinkNode* node = Doc().circuit.gridTextList.head; node; node = node->next)
            if (GridTextOfNode(node)->text.rfind(".DEFINE", 0) == 0)
                return GridTextOfNode(node);
        return nullptr;
    }
    std::string DefineNow()
    {
        const CCirText* text = DefineText();
        return text ? text->text : "";
    }
    std::string TextPage() { return Doc().circuit.GetSection(0)->Page(1)->Text(); }
    // The diode's current at the end of the run (the last curve, V(DB) over 1 mOhm).
    double DiodeCurrent()
    {
        CG2DDoc& run = frame_->AnalysisWindow()->View().Document();
        EXPECT_GE(run.PlotArray()->size(), 2u);
        if (run.PlotArray()->size() < 2)
            return 0.0;
        const auto points = limits_fixture::CurvePoints(run, run.PlotArray()->back());
        return points.empty() ? 0.0 : points.back().second / 1e-3;
    }
};

// A slider on PARAM RV: End takes the .DEFINE to 2K in one undo step and the transient runs again
// with RC = 2 ms; Undo brings back 1K. The arrow keys on the selected .DEFINE text step it to 1.4K,
// 1.8K and back by 400 each, 10 % of the range around its first value.
// A slider on D DMOD(IS) moved to its end (1e-13) rewrites the .MODEL statement and the diode's
// current grows tenfold, as IS (exp(V/Vt) - 1) gives; the saved file has the new texts.
TEST_F(StatementSliderTest, SlidersOnASymbolAndAModelParameterRewriteTheirStatements)
{
    CBoxAnswerer boxes(kIdOk, true);
    path_ = Fixture("define_rc.cir");
    RunTransientOf(path_);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(frame_->AnalysisWindow()->View().Document().PlotArray()->empty()) << boxes.AllTexts();
    EXPECT_LT(WorstDistance(1e3), 1e-3);
    const double current = DiodeCurrent();
    EXPECT_GT(std::fabs(current), 1e-5);

    // The .DEFINE text selected alone: the dialog offers its symbol.
    auto* page = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(DefineText(), nullptr);
    CPageItems items;
    items.texts = {DefineText()};
    page->SetSelection(items);
    std::string offered;
    CModalAnswer<CSliderDlg> answerer([&](CSliderDlg& dialog) {
        offered = dialog.Parameter()->currentText().toStdString();
        FillSliderDialog(dialog, {"PARAM RV", "500", "2k", "100", "1k", kSliderLinearRadio});
        ClickOk(dialog);
    });
    frame_->CommandAction(kCmdAddSlider)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(offered, "PARAM RV");
    ASSERT_EQ(frame_->Sliders().Windows().size(), 1u);
    CSliderWindow* window = frame_->Sliders().Windows().front();
    EXPECT_EQ(window->Slider().link, "PARAM RV");
    EXPECT_EQ(window->ValueText().toStdString(), "1K");
    QTest::keyClick(window->Trackbar(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(DefineNow(), ".DEFINE RV 2K") << boxes.AllTexts();
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for PARAM RV to 2K");
    EXPECT_LT(WorstDistance(2e3), 1e-3);
    EXPECT_EQ(window->ValueText().toStdString(), "2K");
    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(DefineNow(), ".DEFINE RV 1K");
    EXPECT_EQ(frame_->RunOpenAnalysis(), kStatusOk);
    EXPECT_LT(WorstDistance(1e3), 1e-3);

    // The arrow keys on the selected .DEFINE text: 1K + 10 % of -1K..3K.
    ASSERT_NE(DefineText(), nullptr);
    items.texts = {DefineText()};
    page->SetSelection(items);
    QTest::keyClick(page, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(DefineNow(), ".DEFINE RV 1.4K");
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for .DEFINE RV to 1.4K");
    EXPECT_LT(WorstDistance(1.4e3), 1e-3);
    // The range stays on the first 1K: Up adds 400 again (not 10 % of -1.4K..4.2K), Down takes
    // them off, and the runs follow.
    for (const auto& [key, value, rc] : {std::tuple{Qt::Key_Up, "1.8K", 1.8e3}, std::tuple{Qt::Key_Down, "1.4K", 1.4e3}}) {
        ASSERT_NE(DefineText(), nullptr);
        items.texts = {DefineText()};
        page->SetSelection(items);
        QTest::keyClick(page, key);
        QApplication::processEvents();
        EXPECT_EQ(DefineNow(), std::string(".DEFINE RV ") + value);
        EXPECT_LT(WorstDistance(rc), 1e-3);
    }

    AddSlider({"D DMOD(IS)", "1e-15", "1e-13", "1e-15", "1e-14", kSliderLinearRadio});
    CSliderWindow* model = nullptr;
    for (CSliderWindow* each : frame_->Sliders().Windows())
        if (each->Slider().link == "D DMOD(IS)")
            model = each;
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->ValueText().toStdString(), "10f");
    QTest::keyClick(model->Trackbar(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_NE(TextPage().find(".MODEL DMOD D(IS=1e-13 N=1)"), std::string::npos) << TextPage();
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for D DMOD(IS) to 1e-13");
    // I = IS (exp(V/Vt) - 1): ten times IS, ten times the current.
    EXPECT_NEAR(DiodeCurrent() / current, 10.0, 1e-2);
    EXPECT_LT(WorstDistance(1.4e3), 1e-3);

    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = FileBytes(path_);
    EXPECT_NE(saved.find("Text=\".DEFINE RV 1.4K\""), std::string::npos);
    EXPECT_NE(saved.find("Text=.MODEL DMOD D(IS=1e-13 N=1)"), std::string::npos);
    EXPECT_NE(saved.find("Link=PARAM RV"), std::string::npos);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// With "Show Slider" on, R1 of the open transient shows its component slider: the track beside it
// and the knob at 1K, halfway along its range of -1K to 3K. A press at the track's high end takes
// R1 to 3K as one undo step and the transient runs again (time constant 3 ms); the knob is painted
// there, and R1 is the selection for the keys. With "Show Slider" off nothing is drawn and a press there moves nothing.
TEST_F(SliderWindowTest, TheComponentSliderOfRIsDrawnAndAPressMovesIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    const int shown = WindowSettings().sliders.show;
    WindowSettings().sliders.show = 1;
    auto* page = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(page, nullptr);
    page->resize(800, 600);
    page->SetZoom(1);
    QApplication::processEvents();
    ASSERT_TRUE(page->ComponentSlidersShown());
    const auto paneOf = [&](CPixelPoint at) {
        const QPoint origin = page->Origin();
        return QPoint(static_cast<int>((at.x - origin.x()) / page->Zoom()), static_cast<int>((at.y - origin.y()) / page->Zoom()));
    };
    const auto knobPainted = [&](CPixelPoint at) {
        const QImage image = page->viewport()->grab().toImage();
        const QPoint p = paneOf(at);
        return image.pixelColor(p) == QColor(192, 192, 192);
    };
    CComponentSliderPlace place;
    ASSERT_TRUE(ComponentSliderPlace(*PartOf(Doc(), "R1"), Doc().GetThread(), &place));
    EXPECT_TRUE(place.across);
    EXPECT_EQ(place.knob.x - place.low.x, kComponentSliderTrack / 2);
    EXPECT_TRUE(knobPainted(place.knob));

    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, paneOf(place.high));
    QApplication::processEvents();
    EXPECT_EQ(ResistanceNow(), "3K");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for R1 to 3K");
    EXPECT_LT(WorstDistance(3e3), 1e-3);
    // Only the part that moved keeps its first value.
    EXPECT_EQ(PartOf(Doc(), "R1")->GetAttrValue(CirAttr(" SLIDER_ORG ")), "1000");
    EXPECT_EQ(PartOf(Doc(), "C1")->GetAttrValue(CirAttr(" SLIDER_ORG ")), "");
    // R1 is selected: Down goes on from 3K by 10 % of the range.
    ASSERT_EQ(page->SelectedItems().objects.size(), 1u);
    EXPECT_EQ(page->SelectedItems().objects[0]->GetAttrValue(CirAttr(kAttrPart)), "R1");
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_EQ(ResistanceNow(), "2.6K");
    QTest::keyClick(page, Qt::Key_Up);
    EXPECT_EQ(ResistanceNow(), "3K");
    ASSERT_TRUE(ComponentSliderPlace(*PartOf(Doc(), "R1"), Doc().GetThread(), &place));
    EXPECT_EQ(place.knob.x, place.high.x);
    EXPECT_TRUE(knobPainted(place.knob));

    WindowSettings().sliders.show = 0;
    page->viewport()->update();
    QApplication::processEvents();
    EXPECT_FALSE(knobPainted(place.knob));
    const CUndoRecord* before = Doc().UndoRecord();
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, paneOf(place.low));
    EXPECT_EQ(ResistanceNow(), "3K");
    EXPECT_EQ(Doc().UndoRecord(), before);
    WindowSettings().sliders.show = shown;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A "Slider Percentage Step Size" that does not read: the parts step by 10 % and the error window
// says why.
TEST_F(SliderWindowTest, AStepSizeThatDoesNotReadStepsByTenPercentWithItsMessage)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenAndRun();
    const std::string step = WindowSettings().sliders.step;
    WindowSettings().sliders.step = "ten";
    auto* page = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(page, nullptr);
    page->resize(800, 600);
    page->SetZoom(1);
    QApplication::processEvents();
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, QPoint(240, 82));
    ASSERT_EQ(page->SelectedItems().objects.size(), 1u);
    QTest::keyClick(page, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(ResistanceNow(), "1.4K");
    EXPECT_LT(WorstDistance(1.4e3), 1e-3);
    const std::string errors = frame_->ErrorText().toStdString();
    EXPECT_NE(errors.find("The Slider Percentage Step Size \"ten\" cannot be read"), std::string::npos) << errors;
    EXPECT_NE(errors.find("the parts step by 10 %."), std::string::npos) << errors;
    WindowSettings().sliders.step = step;
}

} // namespace slider_window_test
