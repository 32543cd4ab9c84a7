#include "models/controlled_sources.h"
#include "models/switch_devices.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/model_record.h"
#include "run/component_expand.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using testdoubles::MessageEnvironment;

// Reads netlist lines into the run's elements, numbers the nodes named in `nodes` 1, 2, ... and
// binds every element pin to its number.
class Expansion : public ::testing::Test {
protected:
    void SetUp() override
    {
    }

    void Read(const std::string& text, const std::vector<std::string>& nodes = {"1", "2", "3", "4"})
    {
        const std::string path = dir / "lines.cir";
        WriteBytes(path, "* title\n" + text);
        ASSERT_EQ(run->PushIncludeFile(path.c_str()), 0);
        char* line = nullptr;
        while (ReadSpiceLine(run->includeStack.Current(), &line, 0, nullptr) == 0)
            ASSERT_EQ(run->ProcessSpiceLine(line), 0) << line;
        str_free(&line);
        // The element lines entered their nodes; give node i of the list the number i + 1 so that
        // the expectations read plainly.
        for (size_t i = 0; i < nodes.size(); ++i) {
            run->nameTables.nodeTable.push_back({nodes[i], 0, 1});
            run->nameTables.analogNodes.push_back(static_cast<int>(i));
            const int entry = run->nodes.FindName(nodes[i]);
            if (entry > 0) {
                run->nodes.entries[static_cast<size_t>(entry)].number = static_cast<int32_t>(i + 1);
            } else {
                // A node no line named: entered for elements the test makes by hand.
                run->nodes.entries.resize(run->nodes.entries.size() + 1);
                run->nodes.entries[run->nodes.entries.size() - 1] = {CShortText(nodes[i]), static_cast<int32_t>(i + 1), 1, 0};
                run->nodes.count = static_cast<int32_t>(run->nodes.entries.size());
            }
        }
    }
    CCirRecord* Element(const char* name)
    {
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next)
            if (strcasecmp(ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)).c_str(), name) == 0)
                return ObjectOfNode(node);
        return nullptr;
    }
    int Expand(const char* name)
    {
        CCirRecord* element = Element(name);
        EXPECT_NE(element, nullptr) << name;
        if (!element)
            return -1;
        const ComponentExpander expander = GetComponentExpander(element->compKind);
        EXPECT_NE(expander, nullptr) << name;
        return expander ? expander(*run, *element) : -1;
    }
    std::string FirstMessage() const
    {
        if (env.presenter.boxes.empty())
            return {};
        const std::string& text = env.presenter.boxes[0].text;
        return text.substr(0, text.find('\n'));
    }

    MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CThread> run = std::make_unique<CThread>();
    void Fresh() { run = std::make_unique<CThread>(); }
};

struct PolyReadCase {
    const char* line;
    int kind;
    std::vector<std::pair<int, int>> inputs;   // node pairs (E, G)
    std::vector<double> coefficients;
};

TEST_F(Expansion, PolyValueTextsGiveTheirInputsAndCoefficients)
{
    const PolyReadCase cases[] = {
        {"E1 4 0 3 0 2.5", kCompEVofV, {{3, 0}}, {0.0, 2.5}},
        {"E1 4 0 POLY(2) 1 0 2 0 0 1 1", kCompEVofV, {{1, 0}, {2, 0}}, {0.0, 1.0, 1.0}},
        {"G1 4 0 POLY(1) (1,2) {2*3} 0.5", kCompGIofV, {{1, 2}}, {6.0, 0.5}},
        {"G1 4 0 POLY(3) 1 0 2 0 3 0 1m, 2 3 4", kCompGIofV, {{1, 0}, {2, 0}, {3, 0}}, {1e-3, 2.0, 3.0, 4.0}},
    };
    for (const PolyReadCase& c : cases) {
        SCOPED_TRACE(c.line);
        Fresh();
        Read(std::string(c.line) + "\n");
        ASSERT_EQ(Expand(c.line[0] == 'E' ? "E1" : "G1"), 0) << FirstMessage();
        auto* source = static_cast<CSpicePolySource*>(run->deviceFamilies[kFamilySpicePoly].tail);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->kind, c.kind);
        EXPECT_EQ(source->outputPlus, 4);
        EXPECT_EQ(source->outputMinus, 0);
        ASSERT_EQ(source->inputs.size(), c.inputs.size());
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            EXPECT_EQ(source->inputs[i].first, c.inputs[i].first);
            EXPECT_EQ(source->inputs[i].second, c.inputs[i].second);
        }
        EXPECT_EQ(source->coefficients, c.coefficients);
        EXPECT_EQ(source->terms.size(), c.coefficients.size());
    }
}

TEST_F(Expansion, CurrentControlledPolySourcesKeepTheirSourceElements)
{
    Read("VSENSE 1 0 1\nVOTHER 2 0 1\nF1 4 0 POLY(2) VSENSE VOTHER 0 10 -1\nH1 3 0 vsense 100\n");
    ASSERT_EQ(Expand("F1"), 0) << FirstMessage();
    ASSERT_EQ(Expand("H1"), 0) << FirstMessage();
    auto* f = static_cast<CSpicePolySource*>(run->deviceFamilies[kFamilySpicePoly].head);
    auto* h = static_cast<CSpicePolySource*>(f->next);
    ASSERT_EQ(f->controlElements.size(), 2u);
    EXPECT_EQ(f->controlElements[0], Element("VSENSE"));
    EXPECT_EQ(f->controlElements[1], Element("VOTHER"));
    EXPECT_EQ(f->entries[1].name, "VOTHER");
    EXPECT_EQ(f->coefficients, (std::vector<double>{0.0, 10.0, -1.0}));
    EXPECT_EQ(f->BranchUnknownCount(), 0);
    ASSERT_EQ(h->controlElements.size(), 1u);
    EXPECT_EQ(h->controlElements[0], Element("VSENSE"));
    EXPECT_EQ(h->coefficients, (std::vector<double>{0.0, 100.0}));
    EXPECT_EQ(h->BranchUnknownCount(), 1);
    EXPECT_EQ(Element("H1")->device, h);
}

struct PolyErrorCase {
    const char* lines;
    const char* name;
    const char* message;
};

TEST_F(Expansion, MalformedPolyTextsAreReported)
{
    const PolyErrorCase cases[] = {
        {"E1 4 0 POLY(0) 1 0 1\n", "E1", "Too many dimensions in source."},
        {"E1 4 0 POLY(100) 1 0 1\n", "E1", "Too many dimensions in source."},
        {"E1 4 0 NOWHERE 0 2\n", "E1", "Bad controlling node 'NOWHERE' in source."},
        {"E1 4 0 POLY(2) 1 0 2\n", "E1", "Missing controlling node in source."},
        {"E1 4 0 1 0 2*3\n", "E1", "Expressions used in poly coefficients require curly brackets '{' '}'."},
        {"E1 4 0 1 0 2 IC=1\n", "E1", "Extra text 'IC=1' found."},
        {"VSENSE 1 0 1\nF1 4 0 POLY(1) XSENSE 0 10\n", "F1", "Bad label or too few labels in source."},
        {"F1 4 0 VMISSING 2\n", "F1", "Can't find the source 'VMISSING'."},
    };
    for (const PolyErrorCase& c : cases) {
        SCOPED_TRACE(c.lines);
        Fresh();
        env.presenter.boxes.clear();
        Read(c.lines);
        EXPECT_EQ(Expand(c.name), kStatusAlreadyReported);
        EXPECT_EQ(FirstMessage(), c.message);
    }
    // A current-controlled row whose value is a VALUE expression is refused.
    Fresh();
    env.presenter.boxes.clear();
    Read("VSENSE 1 0 1\nH1 4 0 VSENSE 1\n");
    Element("H1")->SetAttrValue(CirAttr(kAttrValue), "VALUE={V(1)}");
    EXPECT_EQ(Expand("H1"), kStatusAlreadyReported);
    EXPECT_EQ(FirstMessage(), "VALUE syntax can be used on E and G devices only.");
}

TEST_F(Expansion, LinearDependentSourcesTakeTheirGainAndPins)
{
    Read("");
    CCirRecord* element = nullptr;
    ASSERT_EQ(run->NewNetlistElement("G5", kCompIofI, &element), 0);
    element->pins = {{"4", 3}, {"0", -1}, {"1", 0}, {"2", 1}};   // out+, out-, in+, in-
    element->SetAttrValue(CirAttr(kAttrValue), "2.5m");
    ASSERT_EQ(GetComponentExpander(kCompIofI)(*run, *element), 0) << FirstMessage();
    auto* source = static_cast<CDependentSource*>(run->deviceFamilies[kFamilyDependentSource].head);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->kind, kCompIofI);
    EXPECT_EQ(source->gain, 2.5e-3);
    EXPECT_EQ(source->outputPlus, 4);
    EXPECT_EQ(source->outputMinus, 0);
    EXPECT_EQ(source->controlPlus, 1);
    EXPECT_EQ(source->controlMinus, 2);
    EXPECT_EQ(source->BranchUnknownCount(), 1);
    EXPECT_EQ(element->device, source);

    element->SetAttrValue(CirAttr(kAttrValue), "{1/}");
    EXPECT_EQ(GetComponentExpander(kCompIofI)(*run, *element), kStatusAlreadyReported);
    EXPECT_FALSE(FirstMessage().empty());
}

TEST_F(Expansion, SwitchesTakeTheirModelAndControls)
{
    CModelOrigin origin;
    ASSERT_EQ(run->AddModelStatement(0, ".MODEL SMOD VSWITCH(RON=2 ROFF=2MEG VT=1 VH=0.25)", origin, 0), 0);
    ASSERT_EQ(run->AddModelStatement(0, ".MODEL WMOD ISWITCH(RON=3 ROFF=3MEG ION=2M IOFF=1M)", origin, 0), 0);
    run->runSection = 0;
    Read("VSENSE 1 0 1\nS1 4 0 1 2 SMOD\nW1 3 0 VSENSE WMOD\nW2 3 0 VNONE WMOD\n");
    ASSERT_EQ(Expand("S1"), 0) << FirstMessage();
    ASSERT_EQ(Expand("W1"), 0) << FirstMessage();
    auto* s = static_cast<CSDevice*>(run->deviceFamilies[kFamilySDevice].head);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nodePlus, 4);
    EXPECT_EQ(s->controlPlus, 1);
    EXPECT_EQ(s->controlMinus, 2);
    EXPECT_TRUE(s->hysteresis);
    EXPECT_EQ(s->ron, 2.0);
    EXPECT_EQ(s->roff, 2e6);
    EXPECT_EQ(s->onValue, 1.25);
    EXPECT_EQ(s->offValue, 0.75);
    auto* w = static_cast<CWDevice*>(run->deviceFamilies[kFamilyWDevice].head);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->controlElement, Element("VSENSE"));
    EXPECT_FALSE(w->hysteresis);
    EXPECT_EQ(w->onValue, 2e-3);
    EXPECT_EQ(w->offValue, 1e-3);
    EXPECT_DOUBLE_EQ(w->lm, std::log(std::sqrt(3.0 * 3e6)));

    EXPECT_EQ(Expand("W2"), kStatusAlreadyReported);
    EXPECT_EQ(FirstMessage(), "Can't find the source 'VNONE'.");
}

} // namespace
