// .IC and .NODESET statements compiled into initial-condition records, and the node lookups they
// use.
#include "netlist/initial_conditions.h"

#include "../support/recording_presenter.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// The circuit under test is a divider with an inductor branch: R1 from IN to OUT, R2 from OUT to
// ground, L1 from OUT to MID and R3 from MID to ground. It gives the tests three named analog
// nodes, one inductor for I() items and resistors that I() must refuse.
class InitialConditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The levels must exist before any line is read, because Read enters the nodes at level 1.
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        Read({"R1 IN OUT 1K", "R2 OUT 0 1K", "L1 OUT MID 1U", "R3 MID 0 1"});
        ASSERT_EQ(run.RemapDigitalNodes(), kStatusOk);
    }

    // Reads netlist lines and enters every pin's node into the node table, as the expansion does.
    void Read(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            // ProcessSpiceLine and AddNode take writable C strings, so each text is copied into a
            // buffer, and the terminator that the iterator range leaves out is added by hand.
            std::vector<char> buffer(line.begin(), line.end());
            buffer.push_back('\0');
            ASSERT_EQ(run.ProcessSpiceLine(buffer.data()), kStatusOk) << line;
        }
        // The walk covers the whole object list, not just the lines read by this call, so it runs
        // once after the last line.
        for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
            for (CElementPin& pin : ObjectOfNode(node)->pins) {
                const std::string bound = run.nodes.PinName(pin);
                std::vector<char> name(bound.begin(), bound.end());
                name.push_back('\0');
                ASSERT_EQ(run.AddNode(nullptr, name.data(), &pin.nodeIndex, 1, -1, 0, 0, 0), kStatusOk);
            }
        }
    }
    int Compile(const std::vector<std::string>& statements)
    {
        // Texts kept by an earlier call are dropped first. Without this, a test that compiles
        // several times would also compile the statements of its previous cases.
        FreeInitialConditionTexts(run);
        CSourceOrigin origin;
        origin.Set(2, 1, 7, 0, -1);
        // EXPECT is used here because the fatal ASSERT macros need a function returning void, and
        // this one returns the compile status.
        for (const std::string& statement : statements)
            EXPECT_EQ(AddInitialConditionText(run, statement.c_str(), origin), kStatusOk);
        return CompileInitialConditions(run);
    }
    // Looks the name up at level 1 among the analog nodes (class 0), so the tests compare numbers
    // without fixing how nodes are numbered.
    int Node(const char* name) { return run.FindNodeNumber(name, 1, 0); }
    const std::vector<CInitialCondition>& Records() const { return run.initialConditions.records; }

    MessageEnvironment env;
    CThread run;
};

TEST_F(InitialConditionsTest, ItemsBecomeRecords)
{
    // Covers the accepted spellings: either letter case, items parted by a blank or a comma, a
    // braced expression and a scaled number. {2*3} gives 6.0 and 1M gives 1e-3, since M is milli.
    ASSERT_EQ(Compile({".ic v(out)=1 V(IN,OUT)=0.5, V(MID)={2*3}", ".IC I(L1)=1M"}), kStatusOk);
    ASSERT_EQ(Records().size(), 4u);
    const struct {
        char letter;
        int node;
        int node2;
        double value;
    } expected[] = {
        {'V', Node("OUT"), 0, 1.0}, {'V', Node("IN"), Node("OUT"), 0.5}, {'V', Node("MID"), 0, 6.0},
        {'I', Node("OUT"), Node("MID"), 1e-3},
    };
    for (size_t i = 0; i < Records().size(); ++i) {
        const CInitialCondition& record = Records()[i];
        EXPECT_EQ(record.letter, expected[i].letter) << i;
        EXPECT_EQ(record.node, expected[i].node) << i;
        EXPECT_EQ(record.node2, expected[i].node2) << i;
        EXPECT_DOUBLE_EQ(record.value, expected[i].value) << i;
        EXPECT_EQ(record.kind, kInitialConditionIc) << i;
    }
    // A current record also points to its inductor, the same element that a search by name finds
    // at level 1.
    EXPECT_EQ(Records()[3].element, run.FindComponent("L1", 1));
    EXPECT_EQ(run.newton.hasInitialConditions, 1);
    EXPECT_EQ(run.newton.hasNodesets, 0);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(InitialConditionsTest, StatementsKeptByTheDotCommandHandlerAreCompiledAtTheirLevel)
{
    // Inside a subcircuit instance the dispatcher keeps the statements (the circuit's own come with
    // its definitions); their nodes are looked up in the instance's scope.
    ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
    run.levelTable[2].scope = "X1";
    // The same name as the circuit's IN, entered at level 2, makes a separate entry. The two
    // statements below must find this one.
    std::string inner = "IN";
    int innerEntry = -1;
    ASSERT_EQ(run.AddNode(nullptr, inner.data(), &innerEntry, 2, -1, 0, 0, 0), kStatusOk);
    // The fixture's RemapDigitalNodes ran before this entry existed, so the test sets its class
    // and number itself. Number 9 in the record then shows that the instance's IN was found.
    run.nodes.entries[static_cast<size_t>(innerEntry)].nodeClass = 0;
    run.nodes.entries[static_cast<size_t>(innerEntry)].number = 9;
    run.currentLevel = 2;
    for (std::string line : {".NODESET V(IN)=2", ".IC V(IN,0)=1"})
        ASSERT_EQ(run.ProcessSpiceLine(line.data()), kStatusOk) << line;
    // Compilation runs with the current level back at 1, so the scope has to come from the level
    // stored in each statement's origin.
    run.currentLevel = 1;
    ASSERT_EQ(run.initialStatements.size(), 2u);
    EXPECT_EQ(run.initialStatements[0].origin.level, 2);
    ASSERT_EQ(CompileInitialConditions(run), kStatusOk);
    // V(IN) and V(IN,0) name the same pair of nodes, since a missing second node is ground. The
    // two statements therefore share one record, and the .IC value 1 replaces the .NODESET value
    // 2.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].kind, kInitialConditionIc);
    EXPECT_EQ(Records()[0].node, 9);
    EXPECT_DOUBLE_EQ(Records()[0].value, 1.0);
    // Compiling again starts from the statements, not from the records of the last generation.
    ASSERT_EQ(CompileInitialConditions(run), kStatusOk);
    EXPECT_EQ(Records().size(), 1u);
    FreeInitialConditionTexts(run);
    ASSERT_EQ(CompileInitialConditions(run), kStatusOk);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(run.newton.hasNodesets, 0);
}

TEST_F(InitialConditionsTest, NodesetNeverOverridesIcOnTheSameNode)
{
    // Both orders are tried: a later .NODESET must leave the .IC record alone, and a later .IC
    // must take over the .NODESET record.
    for (const auto& statements : {std::vector<std::string>{".IC V(OUT)=1", ".NODESET V(OUT)=2"},
                                   std::vector<std::string>{".NODESET V(OUT)=2", ".IC V(OUT)=1"}}) {
        ASSERT_EQ(Compile(statements), kStatusOk);
        ASSERT_EQ(Records().size(), 1u) << statements[0];
        EXPECT_EQ(Records()[0].kind, kInitialConditionIc) << statements[0];
        EXPECT_DOUBLE_EQ(Records()[0].value, 1.0) << statements[0];
        // The flag stays set although the one record left is an .IC, so it tells that a .NODESET
        // was compiled, not that a record of that kind remains.
        EXPECT_EQ(run.newton.hasNodesets, 1);
        EXPECT_EQ(run.newton.hasInitialConditions, 1);
    }
    // A repeated item of the same kind updates its record; another node adds one.
    ASSERT_EQ(Compile({".NODESET V(OUT)=2 V(IN)=3", ".NODESET V(OUT)=4"}), kStatusOk);
    // OUT keeps its first place and goes from 2 to 4, while IN has the second record.
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_DOUBLE_EQ(Records()[0].value, 4.0);
    EXPECT_EQ(Records()[0].kind, kInitialConditionNodeset);
    // The loop above left this flag at 1, so a 0 here shows that each compilation sets the flags
    // anew.
    EXPECT_EQ(run.newton.hasInitialConditions, 0);
}

TEST_F(InitialConditionsTest, FaultsAreReportedWithTheirTexts)
{
    const struct {
        const char* statement;
        const char* text;
    } cases[] = {
        {".IC V(NOPE)=1", "Node not defined."},
        {".IC V OUT)=1", "Expecting '('."},
        {".IC V(OUT=1", "Expecting ')'."},
        {".IC V(OUT)=1 X Y", "Extra text 'X Y' found."},
        {".IC VV(OUT)=1", "Extra text 'VV ( OUT ) = 1' found."},
        {".IC I(R1)=1", "Inductor not defined."},
        {".IC V(OUT)=", "Expecting a value but found 'nothing'."},
        {".IC V(OUT)={1+}", "Expecting a value but found '{1+}'."},
        {".IC D(OUT)=1", "Node not defined."},   // OUT is an analog node
    };
    // Each faulty statement must give exactly one message box, holding both the fault's text and
    // the statement as it was written.
    for (const auto& test : cases) {
        env.presenter.boxes.clear();
        EXPECT_EQ(Compile({test.statement}), kStatusAlreadyReported) << test.statement;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << test.statement;
        // The two parts of the box are joined, so the checks hold whichever part carries the text.
        const std::string shown = env.presenter.boxes[0].text + "\n" + env.presenter.boxes[0].infoText;
        EXPECT_NE(shown.find(test.text), std::string::npos) << test.statement << "\n" << shown;
        EXPECT_NE(shown.find(test.statement), std::string::npos) << shown;
    }
    // The last case left its box behind, and at(0) would read that one instead of the new message.
    env.presenter.boxes.clear();
    EXPECT_EQ(Compile({".IC V(NOPE)=1"}), kStatusAlreadyReported);
    // The node's name stands on an info line of its own.
    EXPECT_NE(env.presenter.boxes.at(0).infoText.find("Node:"), std::string::npos) << env.presenter.boxes[0].infoText;
    EXPECT_NE(env.presenter.boxes.at(0).infoText.find("NOPE"), std::string::npos) << env.presenter.boxes[0].infoText;
}

TEST_F(InitialConditionsTest, NodeLookupsByNameAndPin)
{
    // Ground by any scope, a lower-case name at level 1, a global name from inside a subcircuit.
    char global[] = "$G_VCC";
    int globalEntry = -1;
    ASSERT_EQ(run.AddNode(nullptr, global, &globalEntry, 1, -1, 0, 0, 0), kStatusOk);
    ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
    run.levelTable[2].scope = "X1";
    char inner[] = "IN";
    int innerEntry = -1;
    ASSERT_EQ(run.AddNode(nullptr, inner, &innerEntry, 2, -1, 0, 0, 0), kStatusOk);
    // The entry's name is stored with its scope in front, which keeps it apart from the circuit's
    // IN.
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(innerEntry)].Name(), "X1.IN");

    // Ground is entry 0, and a scoped "X1.0" leads to the same entry, as ground belongs to no
    // instance.
    EXPECT_EQ(run.FindNodeIndex("0", 1, 0), 0);
    EXPECT_EQ(run.FindNodeIndex("X1.0", 2, -1), 0);
    const int out = run.FindNodeIndex("out", 1, 0);
    // Stops the test before the index is used below: -1 would mean not found and 0 would be
    // ground.
    ASSERT_GT(out, 0);
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(out)].Name(), "OUT");
    EXPECT_EQ(run.FindNodeIndex("$g_vcc", 2, -1), globalEntry);
    EXPECT_EQ(run.FindNodeIndex("in", 2, -1), innerEntry);
    // Class 0 asks for analog nodes and -1 for either class; at level 1 both must give the
    // circuit's own IN, not the instance's.
    EXPECT_EQ(run.FindNodeIndex("IN", 1, 0), run.FindNodeIndex("IN", 1, -1));
    EXPECT_NE(run.FindNodeIndex("IN", 1, 0), innerEntry);
    EXPECT_EQ(run.FindNodeIndex("OUT", 1, 1), -1);   // no digital OUT
    EXPECT_EQ(run.FindNodeIndex("NOPE", 1, -1), -1);

    // By pin: the number's entry at the level, else the last one at any level.
    const int outNumber = Node("OUT");
    EXPECT_EQ(run.FindPinNodeIndex(outNumber, 1, 0), out);
    // Level 5 has no entry with this number, so the look-up falls back to the entry at level 1.
    EXPECT_EQ(run.FindPinNodeIndex(outNumber, 5, 0), out);
    EXPECT_EQ(run.FindPinNodeIndex(outNumber, 1, 1), -1);
    EXPECT_EQ(run.GetPinNodeName(outNumber, 1, 0, 1), "OUT");
    EXPECT_EQ(run.GetPinNodeRawName(outNumber, 1, 0), "OUT");
    // Number and class are set by hand, as the look-ups by number below need both.
    run.nodes.entries[static_cast<size_t>(innerEntry)].number = 9;
    run.nodes.entries[static_cast<size_t>(innerEntry)].nodeClass = 0;
    EXPECT_EQ(run.GetPinNodeName(9, 2, 0, 1), "IN");
    EXPECT_EQ(run.GetPinNodeRawName(9, 2, 0), "X1.IN");
    EXPECT_EQ(run.GetPinNodeName(12345, 1, 0, 1), "");

    // By number for display: the level's own entry, else any entry's last name part.
    EXPECT_EQ(run.GetNodeName(9, 2, 0, 1), "IN");
    EXPECT_EQ(run.GetNodeName(9, 2, 0, 0), "IN");
    EXPECT_EQ(run.GetNodeName(outNumber, 2, 0, 1), "OUT");
    // With the entry moved to level 3, level 1 has none numbered 9, which forces the fallback to
    // another level's entry. The last argument then decides the form: 0 gives the last name part,
    // "IN", and 1 the whole "X1.IN".
    run.nodes.entries[static_cast<size_t>(innerEntry)].level = 3;
    EXPECT_EQ(run.GetNodeName(9, 1, 0, 0), "IN");
    EXPECT_EQ(run.GetNodeName(9, 1, 0, 1), "X1.IN");
    EXPECT_EQ(run.GetNodeName(9, 1, 1, 0), "");
}

} // namespace
