// CONSTRAINT texts read into check clauses: the fields of each section, the derived periods and
// limits, and every fault with its message; and the clause checks run by the logic simulator on a
// hand-built device (a rejected step takes their records back).
#include "digital/digital_simulator.h"
#include "digital/logic_expression.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace digital;

// Clauses and rules store names as indices into this list, so its order is part of every
// expectation below: CLK is 0, D1 is 1, D2 is 2, EN is 3, and the first name a text defines itself
// gets 4.
const std::vector<std::string> kPins = {"CLK", "D1", "D2", "EN"};

// One text holds five sections. The four check sections must each open a clause of their own, in
// text order, while BOOLEAN: must produce a rule and no clause. The text also mixes spacing around
// "=" and the case of a pin name.
TEST(ConstraintText, SectionsFillOneClauseEach)
{
    CExpressionDevice device;
    CExprError error;
    ASSERT_EQ(CompileConstraint("SETUP_HOLD: CLOCK LH = CLK DATA(2) = D1 D2 SETUPTIME = 2NS HOLDTIME=1NS "
                                "RELEASETIME_LH = 3NS WHEN = {EN} MESSAGE = \"late data\" "
                                "WIDTH: NODE = clk MIN_HI = 5NS MIN_LO = 4NS ERRORLIMIT = 0 "
                                "FREQ: NODE = CLK MAXFREQ = 100MEG MINFREQ = 1MEG "
                                "BOOLEAN: BOTH = {D1 & D2} "
                                "GENERAL: WHEN = {BOTH}",
                                kPins, 7, device, error),
              0)
        << error.message << error.first << error.second;
    ASSERT_EQ(device.clauses.size(), 4u);
    // These references point into device.clauses, so the units that ConvertExpressionTimes fills
    // in later are read through them. They must not be used once the device is compiled again.
    const CCheckClause& setup = device.clauses[0];
    EXPECT_EQ(setup.kind, CheckKind::kSetupHold);
    EXPECT_EQ(setup.clockEdge, 1);
    EXPECT_EQ(setup.clock, 0);
    // DATA(2) takes exactly two names, stored as pin indices in the order written.
    EXPECT_EQ(setup.data, (std::vector<int32_t>{1, 2}));
    EXPECT_DOUBLE_EQ(setup.seconds[kSetupTime], 2e-9);
    EXPECT_DOUBLE_EQ(setup.seconds[kHoldTime], 1e-9);
    EXPECT_DOUBLE_EQ(setup.seconds[kReleaseTimeRise], 3e-9);
    EXPECT_EQ(setup.message, "late data");
    EXPECT_FALSE(setup.when.cells.empty());
    EXPECT_EQ(setup.errorLimit, 7u);   // DIGERRDEFAULT
    const CCheckClause& width = device.clauses[1];
    EXPECT_EQ(width.node, 0);          // names are found without regard to case
    EXPECT_EQ(width.errorLimit, 0u);   // ERRORLIMIT = 0: no limit
    const CCheckClause& freq = device.clauses[2];
    EXPECT_DOUBLE_EQ(freq.seconds[kMinPeriod], 1e-8);   // 1 / 100 MHz
    // The limits swap roles when a frequency becomes a period: MINFREQ gives the longest period, 1
    // / 1 MHz = 1e-6 s.
    EXPECT_DOUBLE_EQ(freq.seconds[kMaxPeriod], 1e-6);
    EXPECT_EQ(device.clauses[3].kind, CheckKind::kGeneral);
    ASSERT_EQ(device.rules.size(), 1u);
    // BOTH is no pin, so it is entered after the four pins, at index 4.
    EXPECT_EQ(device.rules[0].target, 4);
    // Units: trunc(seconds / unit + 0.5); a FREQ: clause without MINFREQ has no longest period.
    ConvertExpressionTimes(device, 1e-10, 0.4, 1.6);
    // 2e-9 / 1e-10 gives 20 units. Adding the half before truncating keeps a quotient that lands
    // just below 20 from becoming 19.
    EXPECT_EQ(setup.units[kSetupTime], 20u);
    EXPECT_EQ(freq.units[kMinPeriod], 100u);
    // Compiling into the used device must replace its old contents: the new FREQ: clause is read
    // at index 0, where the SETUP_HOLD: clause was.
    ASSERT_EQ(CompileConstraint("FREQ: NODE = CLK MAXFREQ = 100MEG", kPins, 0, device, error), 0);
    ConvertExpressionTimes(device, 1e-10, 0.4, 1.6);
    EXPECT_EQ(device.clauses[0].units[kMaxPeriod], 1000000000u);
}

TEST(ConstraintText, FaultsGiveTheirMessages)
{
    struct CFault {
        const char* what;
        const char* text;
        int message;
        // The three texts that go with the message. For kMsgExpectingAfter they are what was
        // expected, what was found ("Nothing" at the end of the text) and the keyword it should
        // follow. An empty string requires the field to be empty.
        const char* first;
        const char* second;
        const char* third;
    };
    const CFault faults[] = {
        {"item before a section", "NODE = CLK", kMsgMustSpecifyCheck, "", "", ""},
        {"PINDLY: is no constraint section", "PINDLY: Y = {DELAY(1,2,3)}", kMsgMustSpecifyCheck, "", "", ""},
        {"keyword of another section", "WIDTH: MAXFREQ = 1MEG", kMsgUnknownClauseItem, "MAXFREQ", "", ""},
        {"clock edge letters apart", "SETUP_HOLD: CLOCK L H = CLK", kMsgExpectingAfter, "LH or HL", "L", "CLOCK"},
        {"clock without =", "SETUP_HOLD: CLOCK HL CLK", kMsgExpectingAfter, "=", "CLK", "CLOCK"},
        {"DATA(0)", "SETUP_HOLD: CLOCK LH = CLK DATA(0) = D1", kMsgIllegalDataRange, "0", "", ""},
        {"DATA(-1)", "SETUP_HOLD: CLOCK LH = CLK DATA(-1) = D1", kMsgIllegalDataRange, "-1", "", ""},
        {"DATA short of names", "SETUP_HOLD: CLOCK LH = CLK DATA(3) = D1 D2", kMsgExpectingAfter, "values", "Nothing",
         "DATA"},
        {"node that is not a pin", "WIDTH: NODE = Q MIN_HI = 1NS", kMsgNotInputNode, "Q", "", ""},
        {"data that is not a pin", "SETUP_HOLD: CLOCK LH = CLK DATA(1) = Q", kMsgNotInputNode, "Q", "", ""},
        {"bad node name", "WIDTH: NODE = 9A", kMsgIllegalConstraintNode, "", "", ""},
        {"bad data name", "SETUP_HOLD: CLOCK LH = CLK DATA(1) = 9A", kMsgIllegalDataNode, "", "", ""},
        {"bad time", "WIDTH: NODE = CLK MIN_HI = fast", kMsgExpectingAfter, "value", "fast", "MIN_HI"},
        {"message without quote", "GENERAL: MESSAGE = late", kMsgExpectingAfter, "\"", "late", "MESSAGE"},
        {"WHEN without brace", "GENERAL: WHEN = CLK", kMsgExpectingAfter, "{", "CLK", "WHEN"},
        {"WHEN with an undefined signal", "GENERAL: WHEN = {CLK & Q}", kMsgExprUnknownName, "Q", "", ""},
        {"error limit not a number", "GENERAL: ERRORLIMIT = many", kMsgExpectingAfter, "whole number", "many",
         "ERRORLIMIT"},
        {"boolean to a pin", "BOOLEAN: D1 = {CLK}", kMsgAssignToInput, "D1", "", ""},
    };
    for (const CFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // A fresh device and error for each row, so that texts left by one fault cannot satisfy
        // the next.
        CExpressionDevice device;
        CExprError error;
        EXPECT_EQ(CompileConstraint(fault.text, kPins, 0, device, error), fault.message);
        EXPECT_EQ(error.first, fault.first);
        EXPECT_EQ(error.second, fault.second);
        EXPECT_EQ(error.third, fault.third);
    }
}

// A WIDTH: clause on a simulator device: a 2-unit high pulse against MIN_HI 5 units; the warning
// waits for its point to be accepted, and an undone point leaves neither warning nor record.
TEST(ConstraintChecks, WidthViolationWaitsForItsPointAndUndoes)
{
    CExpressionDevice compiled;
    CExprError error;
    ASSERT_EQ(CompileConstraint("WIDTH: NODE = A MIN_HI = 5", {"A"}, 0, compiled, error), 0);
    // Must come before the device is copied into the shared pointer below, or the simulator's copy
    // would lack the converted units. With a unit of 1.0, MIN_HI = 5 becomes 5 units.
    ConvertExpressionTimes(compiled, 1.0, 0.4, 1.6);
    CDigitalSimulator sim;
    sim.Reset(1);
    CDigitalDeviceDesc source;
    source.kind = DeviceKind::kSource;
    source.outputs = {1};
    const int32_t src = sim.AddDevice(source);
    CDigitalDeviceDesc check;
    check.kind = DeviceKind::kConstraint;
    // Simulator nodes count from 1 here but clause pins from 0: pin 0 of the clause is the first
    // entry of this list, node 1.
    check.inputs = {1};
    check.expression = std::make_shared<CExpressionDevice>(compiled);
    ASSERT_GE(sim.AddDevice(check), 0);
    sim.Finish();
    std::vector<CTimingViolation> seen;
    // The lambda captures nothing; the vector reaches it through the context pointer passed as the
    // second argument.
    sim.SetTimingSink([](void* context, const CTimingViolation& v) {
        static_cast<std::vector<CTimingViolation>*>(context)->push_back(v);
    }, &seen);
    sim.StartRun();
    // Starting from a settled 0 makes the change at 10 a real rise, which starts the measured
    // pulse.
    sim.SetSourceOutput(src, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), kDigitalOk);
    sim.SetJournaling(true);
    ASSERT_TRUE(sim.QueueSourceChange(src, 0, 10, kStrong1));
    ASSERT_EQ(sim.ProcessUntil(10), kDigitalOk);
    sim.Accept();
    // Queued and accepted before it is processed, so the later Undo takes back only the
    // processing. The fall stays queued, and the second run to 12 meets it again.
    ASSERT_TRUE(sim.QueueSourceChange(src, 0, 12, kStrong0));
    sim.Accept();   // the queued fall belongs to the accepted past
    ASSERT_EQ(sim.ProcessUntil(12), kDigitalOk);
    EXPECT_TRUE(seen.empty());   // not yet accepted
    sim.Undo();
    EXPECT_TRUE(seen.empty());
    // The same fall again, now accepted: one warning, measured 2 against 5.
    ASSERT_EQ(sim.ProcessUntil(12), kDigitalOk);
    sim.Accept();
    // Exactly one: a warning kept from the undone step would make it two.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].check, TimingCheck::kClauseWidthHigh);
    EXPECT_EQ(seen[0].clause, 0);
    EXPECT_EQ(seen[0].name, 0);
    EXPECT_EQ(seen[0].now, 12u);
    // The earlier time is the rise at 10, so the pulse measures 12 - 10 = 2 units. This also shows
    // that the record of the rise survived the Undo.
    EXPECT_EQ(seen[0].now - seen[0].earlier, 2u);
    EXPECT_EQ(seen[0].required, 5u);
}

} // namespace
