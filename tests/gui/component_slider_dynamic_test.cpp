// The component sliders in Dynamic DC, driven by events on the offscreen platform: on the divider of
// dynamic_ac.cir (VCC 10 V, R3 10K to MID, R4 5K to ground, RB 100K into Q1's base) R4 selected and
// moved with Up by the "Slider Percentage Step Size" (10 % of its range -5K to 15K: 7K) is one undo
// step, and the mode runs again at once: the shown V(MID) follows, and R4 is what the currents at
// MID give; Undo brings 5K and its values back.
#include "frame_fixture.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "plots/dynamic_mode.h"
#include "plots/plot_default_records.h"
#include "support/attr_kinds.h"
#include "support/undo_record.h"

#include <QApplication>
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

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
    CNumFormat savedFormat_;
};

TEST_F(ComponentSliderDynamicTest, UpOnR4InDynamicDcRunsTheModeAndTheValuesFollow)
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
    frame_->UpdateCommandStates();
    {
        CModalAnswer<CDynamicLimitDlg> limits([](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
        frame_->CommandAction(kCmdDynamicDc)->trigger();
        ASSERT_TRUE(limits.Answered());
    }
    QApplication::processEvents();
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

} // namespace component_slider_dynamic_test
