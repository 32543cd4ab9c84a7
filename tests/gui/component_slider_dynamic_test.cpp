// The component sliders in Dynamic DC, driven by events on the offscreen platform: on the divider of
// dynamic_ac.cir (VCC 10 V, R3 10K to MID, R4 5K to ground, RB 100K into Q1's base) R4 selected and
// moved with Up by the "Slider Percentage Step Size" (10 % of its range -5K to 15K: 7K) is one undo
// step, and the mode runs again at once: the shown V(MID) follows, and R4 is what the currents at
// MID give; Undo brings 5K and its values back. A slider window of the mode (Dynamic > Slider > Add
// Slider...) on R4 moves it the same way, goes when the mode ends and comes back with it.
#include "frame_fixture.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "gui/slider_window.h"
#include "plots/dynamic_mode.h"
#include "plots/plot_default_records.h"
#include "support/attr_kinds.h"
#include "support/undo_record.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace component_slider_dynamic_test {

class ComponentSliderDynamicTest : public CFrameFixture {
public:
    ComponentSliderDynamicTest() : CFrameFixture("ondrix_compslider_") {}
    void TearDown() override
    {
        StopDynamicMode();
        PreferenceRecords().nodeVoltage = savedFormat_;
        CFrameFixture::TearDown();
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    CCirRecord* Part(const std::string& name)
    {
        for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
            if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
                return part;
        return nullptr;
    }
    double Volts(const std::string& net)
    {
        for (const CShownLabel& label : ShownLabels(Doc(), view_->Section(), view_->PageIndex()))
            if (!label.part && label.node == net)
                return std::strtod(label.text.c_str(), nullptr);
        ADD_FAILURE() << "no label at " << net;
        return 0.0;
    }
    // R4 from the currents at MID: (10 - V(MID)) / R3 in, V(MID) / R4 down, (V(MID) - V(B)) / RB on.
    double R4OfCurrents()
    {
        const double mid = Volts("MID"), base = Volts("B");
        return mid / ((10.0 - mid) / 10e3 - (mid - base) / 100e3);
    }

    void EnterDynamicDc()
    {
        frame_->UpdateCommandStates();
        CModalAnswer<CDynamicLimitDlg> limits([](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
        frame_->CommandAction(kCmdDynamicDc)->trigger();
        ASSERT_TRUE(limits.Answered());
        QApplication::processEvents();
    }
    void OpenDivider()
    {
        frame_ = &Open({Fixture("dynamic_ac.cir")});
        savedFormat_ = PreferenceRecords().nodeVoltage;
        PreferenceRecords().nodeVoltage.Set("7E");
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        view_->resize(1300, 420);
        view_->SetZoom(1);
        QApplication::processEvents();
    }

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
    CNumFormat savedFormat_;
};

TEST_F(ComponentSliderDynamicTest, UpOnR4InDynamicDcRunsTheModeAndTheValuesFollow)
{
    OpenDivider();
    EnterDynamicDc();
    const double midBefore = Volts("MID");
    EXPECT_NEAR(R4OfCurrents(), 5e3, 5.0);

    CPageItems items;
    items.objects.push_back(Part("R4"));
    view_->SetSelection(items);
    QTest::keyClick(view_, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(Part("R4")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "7K");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for R4 to 7K");
    EXPECT_GT(Volts("MID"), midBefore);
    EXPECT_NEAR(R4OfCurrents(), 7e3, 7.0);

    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_EQ(Part("R4")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "5K");
    EXPECT_NEAR(Volts("MID"), midBefore, 1e-6);
}

TEST_F(ComponentSliderDynamicTest, ASliderWindowOfDynamicDcMovesR4AndTheValuesFollow)
{
    OpenDivider();
    EnterDynamicDc();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdAddSlider)->isEnabled());
    EXPECT_FALSE(frame_->CommandAction(kCmdSliderWindows)->isEnabled());
    CModalAnswer<CSliderDlg> answer([](CSliderDlg& dialog) {
        dialog.Parameter()->setCurrentText("R4");
        dialog.Field(kSliderMinEdit)->setText("1k");
        dialog.Field(kSliderMaxEdit)->setText("20k");
        dialog.Field(kSliderStepEdit)->setText("1k");
        dialog.Field(kSliderDefaultEdit)->setText("5k");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame_->CommandAction(kCmdAddSlider)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answer.Answered());
    ASSERT_EQ(Doc().sliderLists[7].sliders.size(), 1u);
    ASSERT_EQ(frame_->Sliders().Windows().size(), 1u);
    CSliderWindow* window = frame_->Sliders().Windows().front();
    EXPECT_EQ(window->ValueText().toStdString(), "5K");

    QTest::keyClick(window->Trackbar(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(Part("R4")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "20K");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Slider change for R4 to 20K");
    EXPECT_NEAR(R4OfCurrents(), 20e3, 20.0);
    QTest::keyClick(window->Trackbar(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Part("R4")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "19K");
    EXPECT_NEAR(R4OfCurrents(), 19e3, 19.0);

    // The mode ends: the window goes, the slider stays; the mode again: it is back.
    ASSERT_TRUE(frame_->OnCommand(kCmdExitAnalysis));
    QApplication::processEvents();
    EXPECT_TRUE(frame_->Sliders().Windows().empty());
    EXPECT_EQ(Doc().sliderLists[7].sliders.size(), 1u);
    EnterDynamicDc();
    ASSERT_EQ(frame_->Sliders().Windows().size(), 1u);
    EXPECT_TRUE(frame_->Sliders().Windows().front()->isVisible());
    EXPECT_EQ(frame_->Sliders().Windows().front()->ValueText().toStdString(), "19K");
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdSliderWindows)->isEnabled());
}

} // namespace component_slider_dynamic_test
