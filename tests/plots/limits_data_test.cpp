// The range-field tables of the analysis kinds and the turning of range texts into numbers.
#include "plots/limits_data.h"
#include "plots/limits_eval.h"

#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot_rows.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the field tables by kind and field index: how many fields each kind has, and for chosen
// fields the shown name, the key and the default text. Adding, removing or moving a field shifts
// the indices that the other tests here use as plain numbers.
TEST(LimitFieldTable, EveryKindHasItsFieldsKeysAndDefaults)
{
    // Indexed by analysis kind, 0 to 5. The kinds on either side, -1 and 6, must count 0 fields,
    // so a loop over the fields of an unknown kind does nothing.
    const int counts[] = {5, 6, 7, 13, 14, 5};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(GetLimitFieldCount(kind), counts[kind]) << kind;
    EXPECT_EQ(GetLimitFieldCount(-1), 0);
    EXPECT_EQ(GetLimitFieldCount(6), 0);

    struct Row {
        int kind, field;
        const char *name, *key, *defaultText;
    };
    // A three-part default reads end, start, step: "10,0,.5" sweeps from 0 to 10 in steps of 0.5,
    // as the untyped DC test below evaluates it.
    const Row rows[] = {
        {0, 0, "Time Range", "TRange", "1u"},
        {0, 4, "Retrace Runs", "RetraceRuns", "1"},
        {1, 0, "Frequency Range", "FRange", "1E8,1Meg"},
        {1, 4, "Noise Input", "NInput", "NONE"},
        {2, 0, "Variable 2 Range", "I2Range", ""},
        {2, 2, "Variable 1 Range", "I1Range", "10,0,.5"},
        {2, 6, "Maximum Change %", "MaxChng", "5"},
        {3, 8, "Steady State Tolerance", "THDStopTol", "1u"},
        {3, 12, "Number of Frequency Points", "NFPts", "51"},
        {4, 0, "F1 Frequency", "F1", "13Khz"},
        {4, 10, "Max Simulation Cycles", "Cycles", "4"},
        {5, 0, "Frequency Range", "FRange", "1E8,1K"},
        {5, 4, "Method", "Method", "Tian"},
    };
    // Defaults are asked for with no document, so these rows must have a default that doesn't
    // depend on one.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_STREQ(GetLimitFieldName(row.kind, row.field), row.name);
        EXPECT_STREQ(GetLimitFieldKey(row.kind, row.field), row.key);
        EXPECT_EQ(GetLimitFieldDefault(nullptr, row.kind, row.field), row.defaultText);
    }
    // Help takes two look-ups, from the field to an id and from the id to its text.
    EXPECT_STREQ(GetLimitFieldHelpText(GetLimitFieldHelpId(0, 1)), "Specifies the maximum time step for the run.");
    EXPECT_STREQ(GetLimitFieldHelpText(GetLimitFieldHelpId(5, 3)),
                 "Specifies the part name of the Loop Gain Probe that will be used for the analysis.");
}

TEST(LimitFieldTable, FieldsOutsideAKindsTableAreEmpty)
{
    // Kind 0 has fields 0 to 4 and kind 4 has fields 0 to 13, so 5 and 14 are the first indices
    // past the end; kind 7 has no table at all.
    for (const auto& [kind, field] : {std::pair{0, 5}, std::pair{0, -1}, std::pair{4, 14}, std::pair{7, 0}}) {
        // EXPECT_STREQ tells a null pointer from "", so a miss must return an empty string that
        // callers can use unchecked.
        EXPECT_STREQ(GetLimitFieldName(kind, field), "");
        EXPECT_STREQ(GetLimitFieldKey(kind, field), "");
        EXPECT_EQ(GetLimitFieldDefault(nullptr, kind, field), "");
        // Id 0 means no help, and its text is empty too, so the two look-ups can be chained for a
        // field that doesn't exist.
        EXPECT_EQ(GetLimitFieldHelpId(kind, field), 0);
    }
    EXPECT_STREQ(GetLimitFieldHelpText(0), "");
}

TEST(LimitFieldTable, TemperatureFieldsTemplatesAndXExpressions)
{
    // The temperature index is looked up apart from the field names; the name check in the loop
    // catches an index left behind when a field moves.
    const int temperature[] = {3, 2, 5, 6, 9, 2};
    const int templates[] = {16072, 16073, 16074, 277, 399, 402};
    // Kinds 0 to 2 have a separate dialog for a nonzero probe mode, while kinds 3 to 5 use the
    // same id in both.
    const int probeTemplates[] = {16075, 16076, 16077, 277, 399, 402};
    const char* x[] = {"T", "F", "DCINPUT1", "T", "T", "F"};
    for (int kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(GetTemperatureFieldIndex(kind), temperature[kind]) << kind;
        EXPECT_STREQ(GetLimitFieldName(kind, temperature[kind]), "Temperature") << kind;
        EXPECT_EQ(GetLimitsDialogId(kind, 0), templates[kind]) << kind;
        EXPECT_EQ(GetLimitsDialogId(kind, 3), probeTemplates[kind]) << kind;
        EXPECT_STREQ(GetDefaultXExpression(kind), x[kind]) << kind;
    }
    // The miss is -1 here because 0 is a valid field index; for dialog ids 0 can serve as the
    // miss.
    EXPECT_EQ(GetTemperatureFieldIndex(6), -1);
    EXPECT_EQ(GetLimitsDialogId(6, 0), 0);
    EXPECT_STREQ(GetLimitsDialogTitle(399), "Intermodulation Distortion Analysis Limits");
}

// A document that names a fixed load resistor, so a default taken from the document can be told
// from one held in the table.
class DistortionDoc : public CG2DDoc {
public:
    std::string KnownLoadResistor() const override { return "RLOAD"; }
};

TEST(LimitFieldTable, LoadResistorDefaultsToTheOneTheDocumentKnows)
{
    DistortionDoc doc;
    // Only the load resistor fields ask the document: field 6 of kind 4 keeps its "None" with the
    // same document, and without a document the load default is empty.
    EXPECT_EQ(GetLimitFieldDefault(&doc, 3, 4), "RLOAD");
    EXPECT_EQ(GetLimitFieldDefault(&doc, 4, 7), "RLOAD");
    EXPECT_EQ(GetLimitFieldDefault(&doc, 4, 6), "None");
    EXPECT_EQ(GetLimitFieldDefault(nullptr, 3, 4), "");
}

TEST(LimitsTemplate, SelectionFollowsTheDocumentAndTheCurrentKind)
{
    // The kind that runs now is the one of the run of the document's circuit.
    CCTDoc circuit{kDocSchematic};
    // A reference into the circuit's own run, so setting the kind through it later changes what
    // the selection sees without touching the document.
    CRunContext& running = circuit.GetThread()->Context();
    CG2DDoc doc;
    doc.circuitDocument = &circuit;
    doc.analysisKind = 2;
    // Mode 4 picks 16077, the probe dialog that the table test gets for mode 3.
    doc.probeMode = 4;
    int count = -1;
    EXPECT_EQ(SelectLimitsTemplate(doc, &count), &doc.limits);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(LimitsTemplate.templateId, 16077);
    // The document still says kind 2, which has 7 fields; the count of 5 comes from the kind of
    // the run.
    running.SetAnalysisKind(0);
    SelectLimitsTemplate(doc, &count);
    EXPECT_EQ(count, 5);
    // Kind 8 has no table. The run's kind is still valid, so the document's kind must be checked
    // as well, and the global template's limits pointer is cleared rather than left from the last
    // selection.
    doc.analysisKind = 8;
    EXPECT_EQ(SelectLimitsTemplate(doc, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(LimitsTemplate.limits, nullptr);
}

TEST(RangeValues, CountsThePartsGivenAndSplitsOnlyAtTopLevelCommas)
{
    struct Case {
        const char* text;
        int count;
        double first, second, third;
    };
    // The count is of parts that hold text, not the position of the last one: "10,,2" counts 2 and
    // leaves the second value 0. The comma inside max(1,2) belongs to the call, so that text has
    // two parts, 2 and 3.
    const Case cases[] = {
        {"5", 1, 5, 0, 0},
        {"10,,2", 2, 10, 0, 2},
        {"10,0,.5", 3, 10, 0, 0.5},
        {"max(1,2),3", 2, 2, 3, 0},
        {" 1k , 2 ", 2, 1000, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // New outputs for each case, so a part that isn't given reads 0 and not the value of the
        // case before.
        CRangeValue a, b, d;
        int count = -1;
        std::string error;
        ASSERT_EQ(EvalRangeValues(c.text, &a, &b, &d, &count, &error, nullptr), 0) << error;
        EXPECT_EQ(count, c.count);
        EXPECT_DOUBLE_EQ(a.value, c.first);
        EXPECT_DOUBLE_EQ(b.value, c.second);
        EXPECT_DOUBLE_EQ(d.value, c.third);
    }
    CRangeValue a, b;
    int count = -1;
    // The third output and the error string may be null. Each output keeps its part as written,
    // "1k", beside the number.
    ASSERT_EQ(EvalRangeValues("1k,2", &a, &b, nullptr, &count, nullptr, nullptr), 0);
    EXPECT_EQ(a.text, "1k");
    EXPECT_EQ(b.text, "2");
    // Without a second output the whole text is one value.
    EXPECT_EQ(EvalRangeValues("max(3,4)", &a, nullptr, nullptr, &count, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(a.value, 4);
    EXPECT_EQ(count, 1);
}

TEST(RangeValues, TheFirstFailureStopsAndKeepsItsMessage)
{
    CRangeValue a, b, c;
    int count = -1;
    std::string error;
    // The parenthesis never closes, so the comma after 2 isn't at top level and the second part is
    // "(2,3". It fails after one good value, hence the count of 1.
    EXPECT_EQ(EvalRangeValues("1,(2,3", &a, &b, &c, &count, &error, nullptr), 1);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(error.empty());
    // The third value is everything after the second comma.
    error.clear();
    EXPECT_EQ(EvalRangeValues("1,2,3,4", &a, &b, &c, &count, &error, nullptr), 1);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(error.empty());
}

// Ties a run to an analysis document. Dynamic mode lives in the workspace state, outside the
// fixture, so the destructor resets it; otherwise a mode set in one test would change the field
// texts read by the next.
struct RunWithLimits : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CThread run;
    CG2DDoc doc;
    RunWithLimits() { run.analysisDocument = &doc; }
    ~RunWithLimits() override { WorkspaceState().dynamicMode = CDynamicModeState{}; }
};

TEST_F(RunWithLimits, UntypedDcSetUpSweepsVariableOneOverTheDefaultRange)
{
    doc.analysisKind = 2;
    EXPECT_EQ(SetDefaultLimits(doc, false, false, false), 1);
    // The start begins at -1 because the expected start is 0, which an untouched variable would
    // otherwise match.
    double end = 0, start = -1, step = 0;
    int count = 0;
    // The outputs come in the order of the text: end, start, step.
    ASSERT_EQ(EvalLimitField(doc.RunLimits(), run, 2, &end, &start, &step, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(end, 10);
    EXPECT_DOUBLE_EQ(start, 0);
    EXPECT_DOUBLE_EQ(step, 0.5);
    int points = 0;
    ASSERT_EQ(EvalLimitPointCount(doc.RunLimits(), run, 4, &points), 0);
    EXPECT_EQ(points, 51);
    double temperature = 0;
    ASSERT_EQ(EvalLimitValue(doc.RunLimits(), run, 5, &temperature), 0);
    EXPECT_DOUBLE_EQ(temperature, 27);
    // The second variable's range has an empty default, so it stays empty after the defaults are
    // set.
    EXPECT_EQ(doc.limits.Text(0), "");
    EXPECT_EQ(doc.limits.Text(1), "");
}

TEST_F(RunWithLimits, PointCountsBelowTwoAreOneAndBadTextsGiveFive)
{
    struct Case {
        const char* text;
        int status, count;
    };
    // Fractions are cut, not rounded: 100.7 gives 100. A text that can't be evaluated returns
    // status 15055 and still sets the count to 5, so the caller has a usable number either way.
    for (const Case& c : {Case{"0.5", 0, 1}, Case{"1", 0, 1}, Case{"2", 0, 2}, Case{"100.7", 0, 100},
                          Case{"(", 15055, 5}}) {
        doc.limits.SetText(2, c.text);
        int count = 0;
        EXPECT_EQ(EvalLimitPointCount(doc.RunLimits(), run, 2, &count), c.status) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST_F(RunWithLimits, DynamicModeSuppliesTemperatureAndFrequency)
{
    doc.analysisKind = 1;
    doc.limits.SetText(0, "1E8,1Meg");
    doc.limits.SetText(2, "27");
    doc.dynamic.temperature = "50";
    doc.dynamic.frequencyList = "1k";
    // The dynamic texts are already stored, but with the mode off the typed limits win.
    EXPECT_EQ(GetLimitField(doc.RunLimits(), run, 2), "27");
    // From here the same reads return the document's dynamic texts; the typed limits are hidden,
    // not overwritten, as the hold below shows.
    WorkspaceState().dynamicMode.mode = kDynamicAc;
    EXPECT_EQ(GetLimitField(doc.RunLimits(), run, 2), "50");
    EXPECT_EQ(GetLimitField(doc.RunLimits(), run, 0), "1k");
    // Holding this entry gives field 0 its typed range back while dynamic mode stays on.
    WorkspaceState().dynamicMode.hold[1] = 1;
    EXPECT_EQ(GetLimitField(doc.RunLimits(), run, 0), "1E8,1Meg");
}

} // namespace
