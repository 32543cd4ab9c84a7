// Circuits with the parts that only a schematic places (sample-and-hold, animated switches,
// relay, meter, LED, motor, loop-gain probe ...), run through the netlist generation and the
// engine. A SPICE text circuit holds every other element; a V, J or S element whose name the test
// lists stands in for such a part: at expansion it takes the part's component kind and attributes
// (the schematic's pins are its nodes, in the same order) and goes to that kind's expander. The
// transient records the nodes asked for at every accepted point.
#pragma once
#include "../common/spice_run.h"
#include "cirdata/circuit_records.h"
#include "run/component_expand.h"
#include "plots/g2d_doc.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace schematicparts {

// Component kinds of the parts.
constexpr int kSampleAndHold = 135;
constexpr int kSpst = 137;
constexpr int kSpdt = 138;
constexpr int kDpst = 139;
constexpr int kTrafficLight = 140;
constexpr int kAnalogLed = 141;
constexpr int kMeter = 142;
constexpr int kBar = 143;
constexpr int kRelay = 144;
constexpr int kMotor = 145;
constexpr int kLoopGainProbe = 155;

// A part: its component kind and its attributes by name.
struct PartSpec {
    int kind = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// The parts of the circuit being generated, by element name (upper case).
inline std::map<std::string, PartSpec>& Parts()
{
    static std::map<std::string, PartSpec> parts;
    return parts;
}

// The stand-in element kinds and the expanders they had.
inline std::map<int, ComponentExpander>& SavedExpanders()
{
    static std::map<int, ComponentExpander> saved;
    return saved;
}

inline int StandInExpander(CThread& run, CCirRecord& element)
{
    std::string name = element.GetAttrValue(CirAttr(kAttrPart));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto found = Parts().find(name);
    if (found == Parts().end())
        return SavedExpanders()[element.compKind](run, element);
    element.compKind = found->second.kind;
    for (const auto& [attribute, value] : found->second.attributes)
        element.SetAttrValue(CirAttr(attribute.c_str()), value);
    const ComponentExpander expander = GetComponentExpander(element.compKind);
    EXPECT_NE(expander, nullptr) << "kind " << element.compKind;
    return expander ? expander(run, element) : kStatusAlreadyReported;
}

// Keeps the time and the voltages of chosen nodes at every accepted point.
class RecordingDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        times.push_back(run.time);
        for (size_t i = 0; i < nodes.size(); ++i)
            values[i].push_back(run.realSolution[nodes[i]]);
    }
    std::vector<int> nodes;
    std::vector<double> times;
    std::vector<std::vector<double>> values;
};

class PartsRun : public spicerun::SpiceTransientRun<RecordingDocument> {
protected:
    static constexpr int kStandIns[] = {30, 25, 115};   // V, J and S elements

    void SetUp() override
    {
        SpiceTransientRun::SetUp();
        Parts().clear();
        for (const int kind : kStandIns)
            SavedExpanders()[kind] = SetComponentExpander(kind, StandInExpander);
    }
    void TearDown() override
    {
        for (const int kind : kStandIns)
            SetComponentExpander(kind, SavedExpanders()[kind]);
        Parts().clear();
        SpiceTransientRun::TearDown();
    }

    void Place(const std::string& name, int kind, std::vector<std::pair<std::string, std::string>> attributes)
    {
        Parts()[name] = {kind, std::move(attributes)};
    }

    // Generation and the operating point of the text.
    int Solve(const std::string& text)
    {
        SetText(text);
        return GenerateAndSolve();
    }

    // Reads the text, records the named nodes and runs the transient analysis of its .TRAN.
    void RunTransient(const std::string& text, const std::vector<std::string>& nodeNames)
    {
        ASSERT_NO_FATAL_FAILURE(GenerateText(text));
        for (const std::string& name : nodeNames) {
            const int entry = run->nodes.FindName(name.c_str());
            ASSERT_GE(entry, 0) << name;
            analysis.nodes.push_back(run->nodes.entries[static_cast<size_t>(entry)].number);
        }
        analysis.values.resize(nodeNames.size());
        run->ReleaseRun(1);
        ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
        ASSERT_GT(analysis.times.size(), 10u);
    }

    // The recorded value of node i at the first accepted point at or after t.
    double At(size_t i, double t) const
    {
        const auto after = std::lower_bound(analysis.times.begin(), analysis.times.end(), t);
        const size_t k = after == analysis.times.end() ? analysis.times.size() - 1
                                                        : static_cast<size_t>(after - analysis.times.begin());
        return analysis.values[i][k];
    }
};

} // namespace schematicparts
