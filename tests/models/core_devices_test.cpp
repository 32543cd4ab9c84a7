// The Transformer component's expansion (models/core_devices.h): its two windings, their coupling
// and the tie resistor, and the fields it refuses.
#include "models/core_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class TransformerExpansion : public ::testing::Test {
protected:
    TransformerExpansion()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        // Nodes 1..4: OUT+, OUT-, IN+, IN-.
        const char* names[] = {"OP", "OM", "IP", "IM"};
        run.nodes.entries.clear();
        run.nodes.entries.resize(5);
        run.nodes.entries[0] = {"0", 0, 1, 0};
        for (int i = 0; i < 4; ++i) {
            run.nodes.entries[static_cast<size_t>(i + 1)] = {names[i], i + 1, 1, 0};
            run.nameTables.nodeTable.push_back({names[i], 0, 1});
            run.nameTables.analogNodes.push_back(i);
        }
        run.nodes.count = 5;
    }
    ~TransformerExpansion() override { ResetUserBreak(); }

    int Expand(const std::string& value)
    {
        CCirRecord& element = elements.emplace_back();
        element.compKind = kCompTransformer;
        element.SetAttrValue(CirAttr(kAttrPart), "T1");
        element.SetAttrValue(CirAttr(kAttrValue), value);
        for (int pin = 1; pin <= 4; ++pin)
            element.pins.push_back({std::to_string(pin), pin});
        return GetComponentExpander(kCompTransformer)(run, element);
    }
    std::string FirstMessage() const
    {
        return messages.presenter.boxes.empty() ? std::string() : messages.presenter.boxes.front().text;
    }

    testdoubles::MessageEnvironment messages;
    std::deque<CCirRecord> elements;
    CThread run;
};

TEST_F(TransformerExpansion, MakesTwoCoupledWindingsAndATieResistor)
{
    ASSERT_EQ(Expand("1m,4m,0.99"), kStatusOk) << FirstMessage();
    CInductorHeader& inductors = run.deviceFamilies.inductor;
    ASSERT_EQ(inductors.count, 2);
    const CInductorDevice* lp = inductors.FindByName("T1.LP");
    const CInductorDevice* ls = inductors.FindByName("T1.LS");
    ASSERT_TRUE(lp && ls);
    // The primary on the input pins, the secondary on the output pins.
    EXPECT_EQ(lp->n1, 3);
    EXPECT_EQ(lp->n2, 4);
    EXPECT_DOUBLE_EQ(lp->nominal, 1e-3);
    EXPECT_EQ(ls->n1, 1);
    EXPECT_EQ(ls->n2, 2);
    EXPECT_DOUBLE_EQ(ls->nominal, 4e-3);
    ASSERT_EQ(run.deviceFamilies.mutualInductor.count, 1);
    const auto& k = static_cast<const CMutualInductorDevice&>(*run.deviceFamilies.mutualInductor.head);
    EXPECT_DOUBLE_EQ(k.coupling, 0.99);
    ASSERT_EQ(k.inductorNames, (std::vector<std::string>{"T1.LP", "T1.LS"}));
    // The coupling is bound at expansion, to LP and LS in that order, and the K lines' binding
    // leaves it so.
    ASSERT_EQ(run.SetUpCouplings(), kStatusOk) << FirstMessage();
    ASSERT_EQ(k.inductors.size(), 2u);
    EXPECT_EQ(k.inductors[0], lp);
    EXPECT_EQ(k.inductors[1], ls);
    // 1/GMIN from the plus input to the plus output.
    ASSERT_EQ(run.deviceFamilies.resistor.count, 1);
    const auto& tie = static_cast<const CResistorDevice&>(*run.deviceFamilies.resistor.head);
    EXPECT_EQ(tie.n1, 3);
    EXPECT_EQ(tie.n2, 1);
    EXPECT_DOUBLE_EQ(tie.nominal, 1.0 / run.options.gmin);
}

TEST_F(TransformerExpansion, ACommaInsideParenthesesDoesNotSeparate)
{
    // "(1m+1m)" with a comma-free group, and a coupling expression in braces kept as its text.
    ASSERT_EQ(Expand("(1m+1m),max(2m,3m),{0.5*2}"), kStatusOk) << FirstMessage();
    EXPECT_DOUBLE_EQ(run.deviceFamilies.inductor.FindByName("T1.LP")->nominal, 2e-3);
    EXPECT_DOUBLE_EQ(run.deviceFamilies.inductor.FindByName("T1.LS")->nominal, 3e-3);
    const auto& k = static_cast<const CMutualInductorDevice&>(*run.deviceFamilies.mutualInductor.head);
    EXPECT_EQ(k.couplingText, "{0.5*2}");
    EXPECT_FALSE(k.constantCoupling);
}

TEST_F(TransformerExpansion, MissingFieldsAreRefused)
{
    for (const char* value : {"1m,,0.99", "1m,4m", "1m,4m,", ""}) {
        SCOPED_TRACE(value);
        messages.presenter.boxes.clear();
        EXPECT_EQ(Expand(value), kStatusAlreadyReported);
        EXPECT_NE(FirstMessage().find("Missing parameter."), std::string::npos) << FirstMessage();
    }
}

} // namespace
