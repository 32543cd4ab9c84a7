// Monte Carlo > Options... driven by events: on the RC schematic's transient the dialog shows the
// document's options, "Eliminate Outliers" follows "Gauss", OK stores what was typed (the run then
// makes as many cases as asked), the saved file holds a "Monte Carlo Options" section that opens
// with the same options, and Cancel leaves the file as it was; "Get Last" gives the last run's seed;
// on a text circuit OK writes the .MC statement the next run reads.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "modal_answer.h"
#include "text_window_helpers.h"

#include "app/workspace.h"
#include "gui/monte_carlo_options_dialog.h"
#include "gui/text_view.h"
#include "netlist/analysis_limit_kinds.h"
#include "text/txt_doc.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace monte_carlo_options_dialog_test {

void TypeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Click(CMonteCarloOptionsDlg& dialog, int id)
{
    QWidget* control = dialog.Control<QWidget>(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

class MonteCarloOptionsTest : public component_params_test::SavedRcTransientTest {
protected:
    bool Options(std::function<void(CMonteCarloOptionsDlg&)> answer)
    {
        CModalAnswer<CMonteCarloOptionsDlg> answerer(std::move(answer));
        EXPECT_TRUE(frame_->IsCommandEnabled(kMonteCarloOptionsTemplate));
        frame_->CommandAction(kMonteCarloOptionsTemplate)->trigger();
        QApplication::processEvents();
        return answerer.Answered();
    }
};

TEST_F(MonteCarloOptionsTest, OkStoresTheOptionsTheRunMakesItsCasesAndTheFileKeepsThem)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    bool defaultsShown = false, outliersFollowGauss = false;
    ASSERT_TRUE(Options([&](CMonteCarloOptionsDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Monte Carlo Options");
        // A new circuit's options: Gauss, off, no runs.
        defaultsShown = dialog.Control<QRadioButton>(kMcOptGauss)->isChecked() &&
                        dialog.Control<QRadioButton>(kMcOptOff)->isChecked() &&
                        dialog.Control<QLineEdit>(kMcOptRuns)->text().isEmpty() &&
                        dialog.Control<QCheckBox>(kMcOptEliminateOutliers)->isEnabled();
        Click(dialog, kMcOptUniform);
        const bool offWithUniform = !dialog.Control<QCheckBox>(kMcOptEliminateOutliers)->isEnabled();
        Click(dialog, kMcOptGauss);
        outliersFollowGauss = offWithUniform && dialog.Control<QCheckBox>(kMcOptEliminateOutliers)->isEnabled();
        Click(dialog, kMcOptOn);
        TypeInto(dialog.Control<QLineEdit>(kMcOptRuns), " 5 ");
        TypeInto(dialog.Control<QLineEdit>(kMcOptSeed), "7");
        TypeInto(dialog.Control<QLineEdit>(kMcOptReportWhen), "V(OUT)>0.5");
        Click(dialog, kMcOptEliminateOutliers);
        Click(dialog, kMcOptZeroTolerance);
        Click(dialog, 1);
    }));
    EXPECT_TRUE(defaultsShown);
    EXPECT_TRUE(outliersFollowGauss);
    CG2DDoc& doc = Transient();
    EXPECT_EQ(doc.monteCarloRuns, "5");   // trimmed
    EXPECT_EQ(doc.monteCarloSeed, "7");
    EXPECT_EQ(doc.monteCarloReportWhen, "V(OUT)>0.5");
    EXPECT_EQ(doc.optionBits, 1u | kOptionMonteCarlo);
    EXPECT_TRUE(doc.monteCarloEliminateOutliers);
    EXPECT_TRUE(doc.monteCarloFromSecondCase);
    EXPECT_TRUE(window_->IsChanged());

    // The run makes the five cases asked for.
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    ClickRun(*frame_->LimitsWindow());
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(frame_->AnalysisWindow()->View().Document().waveforms.branchCount, 5);

    const std::string saved = SavedNow();
    EXPECT_NE(saved.find("[Monte Carlo Options]\r\nAnalysis=Transient\r\nStatus=On\r\nZero Tolerance=True\r\n"
                         "Eliminate Outliers=True\r\nDistribution=Normal\r\nNumber of Runs=5\r\nSeed=7\r\n"
                         "Performance=V(OUT)>0.5\r\n"),
              std::string::npos)
        << saved;
    // Opened again, the file gives the same options; saved unchanged, the section stays as written.
    const std::string copy = (dir_ / "reopened.cir").string();
    std::ofstream(copy, std::ios::binary) << saved;
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> reopened(Workspace().OpenCircuit(copy, &status));
    ASSERT_NE(reopened, nullptr);
    const CG2DDoc& again = *reopened->AnalysisDoc(kAnalysisTransient);
    EXPECT_EQ(again.monteCarloRuns, "5");
    EXPECT_EQ(again.monteCarloSeed, "7");
    EXPECT_EQ(again.monteCarloReportWhen, "V(OUT)>0.5");
    EXPECT_EQ(again.optionBits & (3u | kOptionMonteCarlo), 1u | kOptionMonteCarlo);
    EXPECT_TRUE(again.monteCarloEliminateOutliers);
    EXPECT_TRUE(again.monteCarloFromSecondCase);
    EXPECT_FALSE(Workspace().AnalysisSettingsChanged(*reopened));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(MonteCarloOptionsTest, CancelChangesNothingAndGetLastGivesTheLastSeed)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    Transient().monteCarlo.lastSeed = 4321;
    std::string seedShown;
    ASSERT_TRUE(Options([&](CMonteCarloOptionsDlg& dialog) {
        Click(dialog, kMcOptOn);
        Click(dialog, kMcOptWorstCase);
        TypeInto(dialog.Control<QLineEdit>(kMcOptRuns), "50");
        Click(dialog, kMcOptGetLast);
        seedShown = dialog.Control<QLineEdit>(kMcOptSeed)->text().toStdString();
        Click(dialog, 2);
    }));
    EXPECT_EQ(seedShown, "4321");
    EXPECT_EQ(Transient().monteCarloRuns, "");
    EXPECT_EQ(Transient().optionBits, 1u);
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_EQ(SavedNow(), before_);
    // OK without an edit changes nothing either.
    ASSERT_TRUE(Options([&](CMonteCarloOptionsDlg& dialog) { Click(dialog, 1); }));
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_EQ(SavedNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A seed that is no number stops the run with its message in the error window, and the options
// dialog comes up after it (with the seed to mend); the mended seed runs the cases.
TEST_F(MonteCarloOptionsTest, ASeedThatIsNoNumberBringsTheDialogBackAfterItsError)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    ASSERT_TRUE(Options([&](CMonteCarloOptionsDlg& dialog) {
        Click(dialog, kMcOptOn);
        TypeInto(dialog.Control<QLineEdit>(kMcOptRuns), "4");
        TypeInto(dialog.Control<QLineEdit>(kMcOptSeed), "abc");
        Click(dialog, 1);
    }));
    std::string seedShown;
    CModalAnswer<CMonteCarloOptionsDlg> again([&](CMonteCarloOptionsDlg& dialog) {
        seedShown = dialog.Control<QLineEdit>(kMcOptSeed)->text().toStdString();
        TypeInto(dialog.Control<QLineEdit>(kMcOptSeed), "3");
        Click(dialog, 1);
    });
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    ClickRun(*frame_->LimitsWindow());
    for (int i = 0; i < 50 && !again.Answered(); ++i)
        QApplication::processEvents();
    ASSERT_TRUE(again.Answered());
    EXPECT_EQ(seedShown, "abc");
    const std::string errors = boxes.AllTexts() + frame_->ErrorText().toStdString();
    EXPECT_NE(errors.find("In Monte Carlo Options Seed"), std::string::npos) << errors;
    EXPECT_EQ(Transient().monteCarloSeed, "3");
    EXPECT_FALSE(Transient().offerMonteCarloOptions);
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    ClickRun(*frame_->LimitsWindow());
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(frame_->AnalysisWindow()->View().Document().waveforms.branchCount, 4);
}

// A text circuit keeps its options in its .MC statement: OK writes it into the text, and the run
// reads it back (three cases).
TEST_F(MonteCarloOptionsTest, OnATextCircuitOkWritesTheMcStatementTheRunReads)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string circuit = Write("rc.cir", "RC step\nV1 IN 0 PULSE(0 1 0 1u 1u 1 2)\nR1 IN OUT 1k LOT=1%\n"
                                                "C1 OUT 0 1u\n.TRAN 50u 5m\n.PRINT TRAN V(OUT)\n.END\n");
    CAnalysisLimitsDlg& limits = OpenLimits(circuit);
    ASSERT_TRUE(Options([&](CMonteCarloOptionsDlg& dialog) {
        Click(dialog, kMcOptOn);
        TypeInto(dialog.Control<QLineEdit>(kMcOptRuns), "3");
        TypeInto(dialog.Control<QLineEdit>(kMcOptSeed), "11");
        Click(dialog, 1);
    }));
    CTxtFrame* text = frame_->TopTextFrame();
    ASSERT_NE(text, nullptr);
    const std::string written = PlainText(text->View()).toStdString();
    EXPECT_NE(written.find(".MC 3 TRAN V(1) YMAX SEED=11"), std::string::npos) << written;
    ClickRun(limits);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(frame_->AnalysisWindow()->View().Document().waveforms.branchCount, 3);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace monte_carlo_options_dialog_test
