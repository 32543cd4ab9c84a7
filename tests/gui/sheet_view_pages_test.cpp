// The Colors, Scope and Numeric Output pages of the plot property sheet and the curve menu's
// "Scales and Formats..." on Qt's offscreen platform, on the transient of schem_rc.cir (an RC step
// response, as the program writes the circuit): each page's change reaches what the window draws
// or the numeric output it writes, survives Save and a new opening of the circuit, and Cancel leaves
// the circuit file as it was.
#include "box_answerer.h"
#include "modal_answer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/colour_grid.h"
#include "gui/colour_page.h"
#include "gui/format_dialog.h"
#include "gui/format_page.h"
#include "gui/num_out_header_page.h"
#include "gui/numeric_output_page.h"
#include "gui/plot_sheet.h"
#include "gui/scope_page.h"
#include "platform/draw_styles.h"
#include "plots/curve_style.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"
#include "plots/scope_options.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace sheet_view_pages_test {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixels of the image in a colour (a colour code of the program, 0x00BBGGRR).
int PixelsOf(const QImage& image, uint32_t color)
{
    const QRgb rgb = qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                          static_cast<int>((color >> 16) & 0xFF));
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return count;
}

// Whether the report holds a section of that title (the title over a line of "=").
bool HasSection(const std::string& report, const std::string& title)
{
    const std::string rule(title.size(), '=');
    return report.find(title + "\n" + rule) != std::string::npos || report.find(title + "\r\n" + rule) != std::string::npos;
}

class SheetViewPagesTest : public CFrameFixture {
protected:
    SheetViewPagesTest() : CFrameFixture("ondrix_viewpages_") {}

    // schem_rc.cir as the program writes it, opened, its transient run from the menu; the view at
    // 800 x 600 (null when no window opened).
    CG2DView* RunSchematic()
    {
        path_ = Fixture("schem_rc.cir");
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
            EXPECT_NE(circuit, nullptr);
            if (!circuit)
                return nullptr;
            EXPECT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
        }
        frame_ = &Open({path_});
        EXPECT_EQ(frame_->RunTopAnalysis(0), kStatusOk) << frame_->ErrorText().toStdString();
        if (!frame_->AnalysisWindow())
            return nullptr;
        CG2DView& view = frame_->AnalysisWindow()->View();
        view.resize(800, 600);
        return &view;
    }
    // Runs act on the sheet once it is open (closed afterwards if act left it open); whether it ran.
    static void WhenSheetOpens(QObject* context, const std::function<void(CG2DPropSheet&)>& act, bool* ran)
    {
        auto* timer = new QTimer(context);
        QObject::connect(timer, &QTimer::timeout, context, [timer, act, ran] {
            auto* sheet = qobject_cast<CG2DPropSheet*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            timer->stop();
            timer->deleteLater();
            *ran = true;
            act(*sheet);
            if (sheet->isVisible())
                sheet->reject();
        });
        timer->start(10);
    }
    // A double click on the view opens the sheet; act runs on it.
    static void WithSheet(CG2DView& view, const std::function<void(CG2DPropSheet&)>& act)
    {
        bool ran = false;
        WhenSheetOpens(&view, act, &ran);
        DoubleClickAndRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        EXPECT_TRUE(ran);
    }
    template <typename Page>
    static Page& ShowPage(CG2DPropSheet& sheet)
    {
        Page* page = sheet.findChild<Page*>();
        EXPECT_NE(page, nullptr);
        sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
        return *page;
    }
    static QWidget* ActivePage(CG2DPropSheet& sheet) { return sheet.findChild<QTabWidget*>()->currentWidget(); }
    static void Ok(CG2DPropSheet& sheet)
    {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    static void Cancel(CG2DPropSheet& sheet)
    {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }
    static void Click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
    void Save() { ASSERT_TRUE(frame_->OnCommand(kCmdFileSave)); }
    // The circuit file read anew into a document of its own (the window keeps its own open), with
    // its analysis documents.
    std::unique_ptr<CCTDoc> Reopen()
    {
        auto circuit = std::make_unique<CCTDoc>(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(*circuit, path_, 0), kStatusOk);
        EXPECT_EQ(circuit->CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(*circuit);
        return circuit;
    }
    // The [Transient] window section of the saved circuit.
    std::string TransientSection() const
    {
        const std::string text = ReadBytes(path_);
        const size_t start = text.find("[Transient]");
        if (start == std::string::npos)
            return {};
        return text.substr(start, text.find('[', start + 1) - start);
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CBoxAnswerer answerer_{kIdOk, true};
};

// The Scope page: "Data Points" marks the stored points of the curve (more curve pixels), "Plus
// Mark" turns "Ruler" off, "Cursor" as the mode at the end of a run puts the window in Cursor mode
// when the next run ends; OK, Save and a new opening keep them in the window section.
TEST_F(SheetViewPagesTest, TheScopePagesOptionsAreDrawnAppliedToTheNextRunAndSaved)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const uint32_t curve = static_cast<uint32_t>(doc.PlotArray()->front().style.lineColor);
    const int before = PixelsOf(view->RenderImage(), curve);
    ASSERT_GT(before, 300);
    doc.viewOptions.ruler = 1;
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& page = ShowPage<CG2DScopePage>(sheet);
        EXPECT_TRUE(page.Check(18401)->isChecked());
        // The stability margins belong to a stability window.
        EXPECT_FALSE(page.Check(18415)->isEnabled());
        Click(page.Check(18400));
        Click(page.Check(18407));
        EXPECT_FALSE(page.Check(18401)->isChecked());
        Click(page.findChild<QRadioButton*>(QString::number(kAnalysisModeCursor)));
        EXPECT_EQ(doc.viewOptions.dataPoints, 0);
        Ok(sheet);
    });
    EXPECT_EQ(doc.viewOptions.dataPoints, 1);
    EXPECT_EQ(doc.viewOptions.plusMark, 1);
    EXPECT_EQ(doc.viewOptions.ruler, 0);
    EXPECT_EQ(doc.viewOptions.endMode, kAnalysisModeCursor);
    EXPECT_GT(PixelsOf(view->RenderImage(), curve), before + 200);
    EXPECT_EQ(view->Mode(), kAnalysisModeSelect);
    ASSERT_EQ(frame_->AnalysisWindow()->Run(), kStatusOk);
    EXPECT_EQ(frame_->AnalysisWindow()->View().Mode(), kAnalysisModeCursor);

    Save();
    const std::string section = TransientSection();
    EXPECT_NE(section.find("DataPoints=True"), std::string::npos) << section;
    EXPECT_NE(section.find("PlusMark=True"), std::string::npos) << section;
    EXPECT_NE(section.find("EndMode="), std::string::npos) << section;
    std::unique_ptr<CCTDoc> again = Reopen();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->AnalysisDoc(0), nullptr);
    EXPECT_EQ(ScopeOptionsOf(*again->AnalysisDoc(0)), ScopeOptionsOf(doc));
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// "Set Default" makes the page's options the defaults of new windows; "Default" on another window
// loads them (the margin displays off outside a stability window).
TEST_F(SheetViewPagesTest, SetDefaultAndDefaultExchangeTheOptionsWithTheDefaultsOfNewWindows)
{
    const CScopeOptions saved = DefaultScopeOptions();
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& page = ShowPage<CG2DScopePage>(sheet);
        Click(page.Check(18402));
        Click(page.Button(kScopeSetDefaultButton));
        EXPECT_EQ(DefaultScopeOptions().flags[kScopeTokens], 1);
        Click(page.Check(18402));
        Click(page.Check(16501));
        Click(page.Button(kScopeDefaultButton));
        EXPECT_TRUE(page.Check(18402)->isChecked());
        EXPECT_EQ(page.Check(16501)->isChecked(), saved.flags[kScopeTrackerIntercept] != 0);
        EXPECT_EQ(page.Working().flags[kScopeMarginText], 0);
        Cancel(sheet);
    });
    EXPECT_EQ(view->Document().viewOptions.tokens, 0);
    SetDefaultScopeOptions(saved);
}

// The Colors page: a palette colour for the graph background fills the graphs with it, one for the
// curve draws the curve in it; OK, Save and a new opening keep the background in the window section.
TEST_F(SheetViewPagesTest, TheColorsPagesChoicesAreDrawnAndTheBackgroundIsSaved)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    constexpr int kBackgroundCell = 30;
    constexpr int kCurveCell = 9;
    const uint32_t background = PaletteColor(kBackgroundCell);
    const uint32_t curve = PaletteColor(kCurveCell);
    ASSERT_NE(background, curve);
    const QImage before = view->RenderImage();
    ASSERT_LT(PixelsOf(before, background), 100);
    ASSERT_LT(PixelsOf(before, curve), 100);
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& page = ShowPage<CG2DColorPage>(sheet);
        ASSERT_EQ(page.List()->item(page.PlotAllIndex())->text().toStdString(), "Plot All");
        page.List()->setCurrentRow(CG2DColorPage::kBackgroundEntry);
        Click(page.LineGrid().Cell(kBackgroundCell));
        page.List()->setCurrentRow(page.FirstCurve());
        Click(page.LineGrid().Cell(kCurveCell));
        QComboBox* width = page.Combo(kColorWidthCombo);
        ASSERT_EQ(width->currentData().toInt(), 1);
        width->setFocus();
        QTest::keyClick(width, Qt::Key_Down);
        QTest::keyClick(width, Qt::Key_Down);
        EXPECT_EQ(width->currentData().toInt(), 3);
        // Nothing reaches the window before OK.
        EXPECT_LT(PixelsOf(view->RenderImage(), background), 100);
        Ok(sheet);
    });
    const QImage after = view->RenderImage();
    EXPECT_GT(PixelsOf(after, background), 100000);
    EXPECT_GT(PixelsOf(after, curve), 600);
    EXPECT_EQ(doc.PlotArray()->front().style.lineWidth, 3);
    // The next run draws the curve in its new colour too.
    ASSERT_EQ(frame_->AnalysisWindow()->Run(), kStatusOk);
    EXPECT_GT(PixelsOf(frame_->AnalysisWindow()->View().RenderImage(), curve), 600);

    Save();
    char html[16];
    FormatHtmlColor(html, sizeof html, background);
    EXPECT_NE(TransientSection().find(std::string("Graph Background=") + html), std::string::npos)
        << TransientSection();
    FormatHtmlColor(html, sizeof html, curve);
    const std::string text = ReadBytes(path_);
    EXPECT_NE(text.find(std::string("Line Color=") + html), std::string::npos) << text;
    EXPECT_NE(text.find("LWdth=3"), std::string::npos) << text;
    std::unique_ptr<CCTDoc> again = Reopen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->AnalysisDoc(0)->plotStyles.background, background);
    // The curve's row keeps its style for the next run.
    ASSERT_FALSE(again->AnalysisDoc(0)->plotRows.empty());
    EXPECT_EQ(static_cast<uint32_t>(again->AnalysisDoc(0)->plotRows.front().style.lineColor), curve);
    EXPECT_EQ(again->AnalysisDoc(0)->plotRows.front().style.lineWidth, 3);
}

// The Colors page's "Set Default" makes its entries those of new windows (the graph background and
// the first curve style among them); "Default" loads them again after another choice.
TEST_F(SheetViewPagesTest, TheColorsPagesSetDefaultAndDefaultExchangeTheEntriesWithNewWindows)
{
    const CPreferenceRecords preferences = PreferenceRecords();
    const CPlotDefaults plotDefaults = PlotDefaults();
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    const uint32_t chosen = PaletteColor(30);
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& page = ShowPage<CG2DColorPage>(sheet);
        page.List()->setCurrentRow(CG2DColorPage::kBackgroundEntry);
        Click(page.LineGrid().Cell(30));
        page.List()->setCurrentRow(page.FirstCurve());
        Click(page.LineGrid().Cell(9));
        Click(page.findChild<QPushButton*>(QString::number(kColorSetDefaultButton)));
        EXPECT_EQ(PreferenceRecords().analysis.formats.graphBackground.color, chosen);
        EXPECT_EQ(static_cast<uint32_t>(PlotDefaults().curveStyles[0].lineColor), PaletteColor(9));
        page.List()->setCurrentRow(CG2DColorPage::kBackgroundEntry);
        Click(page.LineGrid().Cell(31));
        EXPECT_EQ(page.Entries()[CG2DColorPage::kBackgroundEntry].line, PaletteColor(31));
        Click(page.findChild<QPushButton*>(QString::number(kColorDefaultButton)));
        EXPECT_EQ(page.Entries()[CG2DColorPage::kBackgroundEntry].line, chosen);
        EXPECT_EQ(page.Entries()[static_cast<size_t>(page.FirstCurve())].line, PaletteColor(9));
        Cancel(sheet);
    });
    PreferenceRecords() = preferences;
    PlotDefaults() = plotDefaults;
}

// The Header and Numeric Output pages: a header text of the user's and no analysis limits reach the
// report the next run writes; Save and a new opening keep both.
TEST_F(SheetViewPagesTest, TheNumericOutputAndHeaderPagesReachTheWrittenReport)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    const std::filesystem::path report = dir_ / "schem_rc.TNO";
    ASSERT_TRUE(HasSection(ReadBytes(report), "Limits")) << ReadBytes(report);
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& header = ShowPage<CG2DNumOutHeaderPage>(sheet);
        auto* left = header.findChild<QPlainTextEdit*>(QString::number(kHeaderLeftEdit));
        ASSERT_NE(left, nullptr);
        left->setFocus();
        left->selectAll();
        QTest::keyClicks(left, "RC sheet test");
        auto& output = ShowPage<CG2DNumericOutputPage>(sheet);
        ASSERT_NE(output.Check(1973), nullptr);
        EXPECT_TRUE(output.Check(1973)->isChecked());
        Click(output.Check(1973));
        // "Auto" shows the name the report gets beside the circuit.
        EXPECT_TRUE(output.findChild<QCheckBox*>(QString::number(kNumOutAutoFile))->isChecked());
        EXPECT_EQ(output.Edit(kNumOutFileEdit)->text().toStdString(), report.string());
        Ok(sheet);
    });
    EXPECT_EQ(view->Document().numericOutput.includeAnalysisLimits, 0);
    ASSERT_EQ(frame_->AnalysisWindow()->Run(), kStatusOk);
    const std::string written = ReadBytes(report);
    EXPECT_NE(written.find("RC sheet test"), std::string::npos) << written;
    EXPECT_FALSE(HasSection(written, "Limits")) << written;

    Save();
    const std::string section = TransientSection();
    EXPECT_NE(section.find("Num Out Header Left=\"RC sheet test\""), std::string::npos) << section;
    EXPECT_NE(section.find("Num Out Write Limits=False"), std::string::npos) << section;
    std::unique_ptr<CCTDoc> again = Reopen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->AnalysisDoc(0)->numericOutput.headerTemplates[0], "RC sheet test");
    EXPECT_EQ(again->AnalysisDoc(0)->numericOutput.includeAnalysisLimits, 0);
}

// Changes on every new page, then Cancel: the document and the saved circuit stay as they were.
TEST_F(SheetViewPagesTest, CancelLeavesTheDocumentAndTheCircuitFileAsTheyWere)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    Save();
    const std::string before = ReadBytes(path_);
    const CScopeOptions scope = ScopeOptionsOf(doc);
    const uint32_t background = doc.plotStyles.background;
    const int32_t color = doc.PlotArray()->front().style.lineColor;
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& scopePage = ShowPage<CG2DScopePage>(sheet);
        Click(scopePage.Check(18400));
        Click(scopePage.Check(18406));
        auto& colors = ShowPage<CG2DColorPage>(sheet);
        colors.List()->setCurrentRow(CG2DColorPage::kBackgroundEntry);
        Click(colors.LineGrid().Cell(30));
        colors.List()->setCurrentRow(colors.PlotAllIndex());
        Click(colors.LineGrid().Cell(9));
        auto& output = ShowPage<CG2DNumericOutputPage>(sheet);
        Click(output.Check(1986));
        Click(output.findChild<QCheckBox*>(QString::number(kNumOutAutoFile)));
        auto& header = ShowPage<CG2DNumOutHeaderPage>(sheet);
        header.findChild<QPlainTextEdit*>(QString::number(kHeaderRightEdit))->setPlainText("changed");
        // Apply writes them, Cancel takes them back.
        QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(doc.viewOptions.dataPoints, 1);
        Cancel(sheet);
    });
    EXPECT_EQ(ScopeOptionsOf(doc), scope);
    EXPECT_EQ(doc.plotStyles.background, background);
    EXPECT_EQ(doc.PlotArray()->front().style.lineColor, color);
    EXPECT_EQ(doc.numericOutput.includeMainHeader, 1);
    EXPECT_EQ(doc.numericOutput.headerTemplates[2], "$date $time");
    Save();
    EXPECT_EQ(ReadBytes(path_), before);
}

// A right click on a curve's label opens its menu; "Scales and Formats..." opens the sheet at the Scales
// and Formats page. The page the sheet is left on is where Properties opens it next time.
TEST_F(SheetViewPagesTest, ScalesAndFormatsOpensItsPageAndTheSheetRemembersTheLastPage)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    view->RenderImage();
    QPoint label(-1, -1);
    for (int y = 0; y < view->height() && label.x() < 0; y += 2)
        for (int x = 0; x < view->width() && label.x() < 0; x += 2)
            if (view->CurveLabelAt(QPoint(x, y)) == 0)
                label = QPoint(x + 2, y + 2);
    ASSERT_GE(label.x(), 0);
    bool menuShown = false;
    auto* menuTimer = new QTimer(view);
    QObject::connect(menuTimer, &QTimer::timeout, view, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuTimer->stop();
        menuShown = true;
        ASSERT_FALSE(menu->actions().isEmpty());
        // The window entries first (Add Histogram... of this curve), then the curve's own commands.
        EXPECT_EQ(menu->actions().front()->text().toStdString(), "&Add Histogram...");
        QAction* scales = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "Scales and Formats...") {
                scales = action;
                break;
            }
        if (!scales) {
            menu->close();
            FAIL() << "no Scales and Formats... in the curve menu";
        }
        menu->setActiveAction(scales);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    menuTimer->start(10);
    bool ran = false;
    WhenSheetOpens(view, [&](CG2DPropSheet& sheet) {
        EXPECT_NE(qobject_cast<CG2DFormatPage*>(ActivePage(sheet)), nullptr);
        ShowPage<CG2DScopePage>(sheet);
        Cancel(sheet);
    }, &ran);
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, label);
    // The menu pops up and goes on in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(ran);
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        EXPECT_NE(qobject_cast<CG2DScopePage*>(ActivePage(sheet)), nullptr);
    });
}

// The Scales and Formats page's "Format" beside "Scale": the Format dialog's scientific style for
// the X scale numbers reaches the plot (its axis numbers drawn anew) with its description shown;
// the cursor format of Y stays.
TEST_F(SheetViewPagesTest, TheScaleFormatOfAnAxisIsChosenInTheFormatDialog)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const std::string cursorY = doc.PlotArray()->front().axisFormats.value[kPlotY].text;
    const std::string svg = (dir_ / "plot.svg").string();
    ASSERT_EQ(view->ExportPicture(svg), "");
    const std::string before = ReadBytes(svg);
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& page = ShowPage<CG2DFormatPage>(sheet);
        {
            CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
                dialog.Group().StyleButton(kFormatScientificButton)->click();
                dialog.accept();
            });
            page.findChild<QPushButton*>(QString::number(kFormatScaleFormatButton))->click();
            EXPECT_TRUE(format.Answered());
        }
        const CPlot& edited = sheet.SetB().front();
        EXPECT_EQ(std::string(edited.axisFormats.scale[kPlotX].text).back(), 'E');
        EXPECT_EQ(page.findChild<QLabel*>("19787")->text().toStdString(),
                  edited.axisFormats.scale[kPlotX].GetDescription());
        EXPECT_TRUE(page.IsModified());
        Ok(sheet);
    });
    const CPlot& plot = doc.PlotArray()->front();
    EXPECT_EQ(std::string(plot.axisFormats.scale[kPlotX].text).back(), 'E');
    EXPECT_EQ(plot.axisFormats.value[kPlotY].text, cursorY);
    ASSERT_EQ(view->ExportPicture(svg), "");
    EXPECT_NE(ReadBytes(svg), before);
    EXPECT_NE(ReadBytes(svg).find("E-"), std::string::npos);
}

// The Scope page as the sheet shows it, against its golden picture.
TEST_F(SheetViewPagesTest, GoldenPictureOfTheScopePage)
{
    CG2DView* view = RunSchematic();
    ASSERT_NE(view, nullptr);
    QImage picture;
    WithSheet(*view, [&](CG2DPropSheet& sheet) {
        auto& page = ShowPage<CG2DScopePage>(sheet);
        sheet.resize(640, 520);
        QApplication::processEvents();
        picture = page.grab().toImage();
    });
    golden::ExpectMatchesGolden(picture, "plot_sheet_scope.png", "plot_sheet_scope", {24, 1, 0.002});
}

} // namespace sheet_view_pages_test
