// LOGICEXP and PINDLY texts: reading and compiling (the names, the rules, every fault with its
// message), the six states through the expression operators, the transition predicates and
// CHANGED windows of the delay expressions, delay triples completed from a typical value, and a
// program deeper than any fixed stack.
#include "digital/digital_simulator.h"
#include "digital/logic_expression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace digital;

StateWord LetterWord(char letter)
{
    if (letter == 'Z')
        return MakeWord(kLevelX, 0);
    const int level = letter == '0' ? kLevel0 : letter == 'R' ? kLevelR : letter == 'F' ? kLevelF
                    : letter == '1' ? kLevel1 : kLevelX;
    return MakeWord(level, kStrongest);
}

// The six states through each operator of a LOGICEXP: NOT, AND, OR, XOR of two inputs A and B.
// Expected letters worked out from the state algebra by hand: a Z input reads as unknown, "0" AND
// anything is "0", "1" OR anything is "1", a transition against a constant keeps or flips its
// direction, and two opposite transitions may glitch ("X").
TEST(LogicExpression, SixStatesThroughTheOperators)
{
    CExpressionDevice compiled;
    CExprError error;
    ASSERT_EQ(CompileLogicExpression("LOGIC: NA = {~A} AB = {A & B} OB = {A | B} XB = {A ^ B}", {"A", "B", "NA", "AB", "OB", "XB"},
                                     2, compiled, error),
              0)
        << error.message << error.first;
    CDigitalSimulator sim;
    sim.Reset(6);
    CDigitalDeviceDesc source;
    source.kind = DeviceKind::kSource;
    source.outputs = {1, 2};
    const int32_t src = sim.AddDevice(source);
    CDigitalDeviceDesc device;
    device.kind = DeviceKind::kLogicExpression;
    device.inputs = {1, 2};
    device.outputs = {3, 4, 5, 6};
    device.expression = std::make_shared<CExpressionDevice>(compiled);
    ASSERT_GE(sim.AddDevice(device), 0);
    sim.Finish();
    struct CRow {
        const char* inputs;    // A B
        const char* outputs;   // ~A, A&B, A|B, A^B
    };
    const CRow rows[] = {
        {"00", "1000"}, {"01", "1011"}, {"11", "0110"}, {"10", "0011"}, {"0X", "10XX"}, {"1X", "0X1X"},
        {"0Z", "10XX"}, {"1Z", "0X1X"}, {"XX", "XXXX"}, {"ZZ", "XXXX"}, {"Z0", "X0XX"}, {"R0", "F0RR"},
        {"R1", "FR1F"}, {"F1", "RF1R"}, {"RF", "FXXX"}, {"X0", "X0XX"}, {"X1", "XX1X"},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.inputs);
        sim.StartRun();
        sim.SetSourceOutput(src, 0, LetterWord(row.inputs[0]));
        sim.SetSourceOutput(src, 1, LetterWord(row.inputs[1]));
        ASSERT_EQ(sim.SettleOperatingPoint(), kDigitalOk);
        std::string got;
        for (int32_t node = 3; node <= 6; ++node)
            got += StateLetter(sim.NodeState(node));
        EXPECT_EQ(got, row.outputs);
    }
}

TEST(LogicExpression, NamesResolveToPinsAndTemporariesOnce)
{
    CExpressionDevice compiled;
    CExprError error;
    // A temporary assigned twice keeps one entry; an output read after its assignment is the pin.
    ASSERT_EQ(CompileLogicExpression("LOGIC: t = {a & b} T = {t | a} y = {T} z = {~Y}", {"A", "B", "Y", "Z"}, 2,
                                     compiled, error),
              0)
        << error.message << error.first;
    ASSERT_EQ(compiled.names.size(), 5u);
    EXPECT_EQ(compiled.names[4].name, "T");
    EXPECT_EQ(compiled.names[4].flag, kNameTemporary);
    ASSERT_EQ(compiled.assignments.size(), 4u);
    EXPECT_EQ(compiled.assignments[0].target, 4);
    EXPECT_EQ(compiled.assignments[1].target, 4);
    EXPECT_EQ(compiled.assignments[2].target, 2);
    EXPECT_EQ(compiled.assignments[3].target, 3);
    EXPECT_EQ(compiled.assignments[3].program.cells[0].operand, 2);   // Y read as the output pin
}

struct CFault {
    const char* what;
    bool pinDelay;
    const char* text;
    int message;
    const char* first;
    const char* second;
};

TEST(LogicExpression, FaultsGiveTheirMessages)
{
    const CFault faults[] = {
        {"blank before LOGIC:", false, " LOGIC: Y = {A}", kMsgMustSpecifyLogic, "", ""},
        {"no LOGIC:", false, "Y = {A}", kMsgMustSpecifyLogic, "", ""},
        {"assignment to an input", false, "LOGIC: A = {B}", kMsgAssignToInput, "A", ""},
        {"undefined name", false, "LOGIC: Y = {A & Q}", kMsgExprUnknownName, "Q", ""},
        {"missing operand", false, "LOGIC: Y = {A & }", kMsgExprExpecting, "operand", "Nothing"},
        {"missing parenthesis", false, "LOGIC: Y = {(A & B}", kMsgExprExpecting, ")", "Nothing"},
        {"extra operand", false, "LOGIC: Y = {A B}", kMsgExprExpecting, "operator", "B"},
        {"missing brace", false, "LOGIC: Y = A & B", kMsgExpectingAfter, "{", "A"},
        {"missing closing brace", false, "LOGIC: Y = {A & B", kMsgExpectingAfter, "}", "Nothing"},
        {"bad temporary", false, "LOGIC: 9T = {A}", kMsgIllegalTemporary, "", ""},
        {"rule before a section", true, "Y = {DELAY(1NS,2NS,3NS)}", kMsgMustSpecifySection, "", ""},
        {"delay to an input", true, "PINDLY: A = {DELAY(1NS,2NS,3NS)}", kMsgAssignExpression, "A", ""},
        {"delay to an enable pin", true, "PINDLY: EN = {DELAY(1NS,2NS,3NS)}", kMsgAssignExpression, "EN", ""},
        {"case without default", true, "PINDLY: Y = {CASE(TRN_LH, DELAY(1NS,2NS,3NS))}", kMsgNoDelayTriple, "", ""},
        {"empty delay", true, "PINDLY: Y = { }", kMsgNoDelayTriple, "", ""},
        {"short triple", true, "PINDLY: Y = {DELAY(1NS,2NS)}", kMsgExprExpecting, ",", ")"},
        {"no delay", true, "PINDLY: Y = {A & B}", kMsgExprExpecting, "DELAY or CASE", "A"},
        {"bad time", true, "PINDLY: Y = {DELAY(1NS,1.2.3NS,3NS)}", kMsgExprExpecting, "time", "1.2.3NS"},
        {"changed of an output", true, "PINDLY: Y = {CASE(CHANGED(Y,0), DELAY(1,2,3), DELAY(1,2,3))}",
         kMsgExprExpecting, "input pin", "Y"},
        {"unknown predicate", true, "PINDLY: Y = {CASE(TRN_QQ, DELAY(1,2,3), DELAY(1,2,3))}", kMsgExprUnknownName,
         "TRN_QQ", ""},
        {"tristate without ENABLE", true, "TRISTATE: HI = EN Y = {DELAY(1,2,3)}", kMsgMustSpecifyEnable, "", ""},
        {"tristate without level", true, "TRISTATE: ENABLE = EN Y = {DELAY(1,2,3)}", kMsgMustSpecifyEnable, "", ""},
        {"tristate enable not an enable pin", true, "TRISTATE: ENABLE HI = A Y = {DELAY(1,2,3)}", kMsgAssignEnable,
         "A", ""},
        {"tristate without =", true, "TRISTATE: ENABLE HI EN Y = {DELAY(1,2,3)}", kMsgExpectingAfter, "=", "EN"},
        {"boolean to an input", true, "BOOLEAN: A = {B}", kMsgAssignToInput, "A", ""},
    };
    for (const CFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        CExpressionDevice compiled;
        CExprError error;
        const int got = fault.pinDelay
                            ? CompilePinDelay(fault.text, {"A", "B", "EN", "Y", "Z"}, 2, 1, 0, compiled, error)
                            : CompileLogicExpression(fault.text, {"A", "B", "Y"}, 2, compiled, error);
        EXPECT_EQ(got, fault.message);
        EXPECT_EQ(error.message, fault.message);
        EXPECT_EQ(error.first, fault.first);
        EXPECT_EQ(error.second, fault.second);
    }
    CExpressionDevice compiled;
    CExprError error;
    EXPECT_EQ(CompileLogicExpression("LOGIC: Y = {A}", {"A", "B-1", "Y"}, 2, compiled, error), kMsgIllegalVariable);
    EXPECT_EQ(error.first, "B-1");
}

TEST(PinDelay, RulesSectionsAndOutputs)
{
    CExpressionDevice compiled;
    CExprError error;
    ASSERT_EQ(CompilePinDelay("BOOLEAN: FAST = {A & ~B} PINDLY: Y Z = {CASE(FAST, DELAY(1NS,2NS,3NS), DELAY(-1,4NS,-1))} "
                              "TRISTATE: ENABLE LO = EN Z = {DELAY(1NS,1NS,1NS)}",
                              {"A", "B", "EN", "Y", "Z"}, 2, 1, 0, compiled, error),
              0)
        << error.message << error.first;
    ASSERT_EQ(compiled.rules.size(), 3u);
    EXPECT_EQ(compiled.rules[0].kind, RuleKind::kBoolean);
    EXPECT_EQ(compiled.rules[0].target, 5);
    EXPECT_EQ(compiled.rules[1].kind, RuleKind::kPinDelay);
    EXPECT_EQ(compiled.rules[1].outputs, (std::vector<int32_t>{0, 1}));   // one program for both outputs
    EXPECT_EQ(compiled.rules[2].kind, RuleKind::kTristate);
    EXPECT_EQ(compiled.rules[2].enable, 2);
    EXPECT_EQ(compiled.rules[2].activeLevel, 2);
    // DELAY(-1,4NS,-1) completes with DIGMNTYSCALE 0.4 and DIGTYMXSCALE 1.6: 1.6, 4 and 6.4 ns.
    ConvertExpressionTimes(compiled, 1e-10, 0.4, 1.6);
    const CExprCell* triple = nullptr;
    for (const CExprCell& cell : compiled.rules[1].program.cells)
        if (cell.op == ExprOp::kDelay)
            triple = &cell;
    ASSERT_NE(triple, nullptr);
    EXPECT_EQ(triple->units[0], 16u);
    EXPECT_EQ(triple->units[1], 40u);
    EXPECT_EQ(triple->units[2], 64u);
    // A check section opens one clause that all its items fill.
    ASSERT_EQ(CompilePinDelay("PINDLY: Y = {DELAY(1,2,3)} SETUP_HOLD: CLOCK LH = A DATA(1) = B SETUPTIME = 1NS "
                              "PINDLY: Z = {DELAY(1,2,3)}",
                              {"A", "B", "EN", "Y", "Z"}, 2, 1, 0, compiled, error),
              0)
        << error.message << error.first;
    ASSERT_EQ(compiled.clauses.size(), 1u);
    EXPECT_EQ(compiled.clauses[0].clock, 0);
    EXPECT_EQ(compiled.clauses[0].data, (std::vector<int32_t>{1}));
    EXPECT_DOUBLE_EQ(compiled.clauses[0].seconds[kSetupTime], 1e-9);
    EXPECT_EQ(compiled.rules.size(), 2u);
}

// The classes of an output change and the predicates they make true.
TEST(PinDelay, TransitionPredicates)
{
    struct CCase {
        char from, to;
        bool tristate;
        const char* trueOnes;   // predicates expected true, blank-separated
    };
    const CCase cases[] = {
        {'0', '1', false, "TRN_LH TRN_L$ TRN_$H"},
        {'X', '1', false, "TRN_LH TRN_L$ TRN_$H"},   // an unknown side is the opposite of the known side
        {'1', 'X', false, "TRN_HL TRN_H$ TRN_$L"},
        {'1', '0', false, "TRN_HL TRN_H$ TRN_$L"},
        {'1', 'Z', true, "TRN_HZ TRN_H$ TRN_$Z"},
        {'1', 'Z', false, "TRN_H$ TRN_$H"},          // a plain output never reads Z: its class is the final level
        {'Z', '0', true, "TRN_ZL TRN_Z$ TRN_$L"},
        {'R', '0', false, "TRN_HL TRN_H$ TRN_$L"},   // final levels
    };
    const char* predicates[] = {"TRN_LH", "TRN_LZ", "TRN_L$", "TRN_HL", "TRN_HZ", "TRN_H$",
                                "TRN_ZL", "TRN_ZH", "TRN_Z$", "TRN_$L", "TRN_$H", "TRN_$Z"};
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.from) + " to " + c.to + (c.tristate ? " tristate" : ""));
        StateWord oldWord = LetterWord(c.from), newWord = LetterWord(c.to);
        if (c.to == 'Z')
            newWord = MakeWord(kLevel1, 0);   // the path input stays "1", the enable went off
        std::vector<uint8_t> state(5, kLevelX);
        CPinDelayInputs inputs;
        inputs.state = &state;
        TransitionClasses(oldWord, newWord, c.tristate, inputs.oldClass, inputs.newClass);
        std::string got;
        for (const char* name : predicates) {
            CExprProgram program;
            CExprError error;
            CExpressionDevice compiled;
            const std::string text = std::string("PINDLY: Y = {CASE(") + name + ", DELAY(1,1,1), DELAY(2,2,2))}";
            ASSERT_EQ(CompilePinDelay(text, {"A", "B", "EN", "Y", "Z"}, 2, 1, 0, compiled, error), 0) << name;
            ConvertExpressionTimes(compiled, 1.0, 0.4, 1.6);
            uint32_t triple[3] = {0, 0, 0};
            ASSERT_TRUE(EvaluateDelay(compiled.rules[0].program, inputs, triple));
            if (triple[0] == 1)
                got += std::string(got.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(got, c.trueOnes);
    }
}

// CHANGED(A, 0) is true only at the evaluation in which A changed; CHANGED(A, 5) for 5 units after.
TEST(PinDelay, ChangedWindows)
{
    CExpressionDevice compiled;
    CExprError error;
    ASSERT_EQ(CompilePinDelay("BOOLEAN: NOW = {CHANGED(A,0)} SOON = {CHANGED(A,5)} UP = {CHANGED_LH(A,5)} "
                              "DOWN = {CHANGED_HL(A,5)}",
                              {"A", "B", "EN", "Y", "Z"}, 2, 1, 0, compiled, error),
              0)
        << error.message;
    ConvertExpressionTimes(compiled, 1.0, 0.4, 1.6);
    std::vector<uint8_t> state(compiled.names.size(), kLevelX);
    uint32_t lastChange[3] = {10, UINT32_MAX, UINT32_MAX};
    uint8_t lastCode[3] = {1, 4, 4};
    CPinDelayInputs inputs;
    inputs.state = &state;
    inputs.lastChange = lastChange;
    inputs.lastCode = lastCode;
    inputs.inputSide = 3;
    struct CCase {
        uint32_t now;
        uint8_t code;
        const char* expected;   // NOW SOON UP DOWN
    };
    const CCase cases[] = {{10, 1, "1110"}, {12, 1, "0110"}, {14, 2, "0101"}, {15, 1, "0000"}, {9, 1, "0000"}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.now);
        inputs.now = c.now;
        lastCode[0] = c.code;
        std::string got;
        for (size_t r = 0; r < 4; ++r)
            got += EvaluateCondition(compiled.rules[r].program, inputs) == kLevel1 ? '1' : '0';
        EXPECT_EQ(got, c.expected);
    }
    // An empty condition is true.
    EXPECT_EQ(EvaluateCondition(CExprProgram{}, inputs), kLevel1);
}

// A program nested far deeper than 1000 entries runs to the right answer: the stacks are sized
// from the depth the compiler recorded, not from a fixed size or the code length.
TEST(LogicExpression, DeepProgramsRunWithinTheirRecordedStack)
{
    const int depth = 1500;
    std::string expression;
    for (int k = 0; k < depth; ++k)
        expression += "(A ^ ";
    expression += "B";
    for (int k = 0; k < depth; ++k)
        expression += ")";
    CExpressionDevice compiled;
    CExprError error;
    ASSERT_EQ(CompileLogicExpression("LOGIC: Y = {" + expression + "}", {"A", "B", "Y"}, 2, compiled, error), 0);
    EXPECT_EQ(compiled.assignments[0].program.depth, static_cast<size_t>(depth + 1));
    // 1500 XORs with A = 1 leave B: "0" stays "0", "1" stays "1".
    EXPECT_EQ(EvaluateStateExpression(compiled.assignments[0].program, {kLevel1, kLevel0, kLevelX}), kLevel0);
    EXPECT_EQ(EvaluateStateExpression(compiled.assignments[0].program, {kLevel1, kLevel1, kLevelX}), kLevel1);
    // The same depth in a CASE condition of a delay expression: the pin-delay evaluator's stack
    // follows the program too, whatever the length of its code.
    CExpressionDevice delays;
    ASSERT_EQ(CompilePinDelay("PINDLY: Y = {CASE(" + expression + ", DELAY(1,1,1), DELAY(2,2,2))}",
                              {"A", "B", "Y"}, 1, 0, 1, delays, error),
              0)
        << error.message << error.first;
    ConvertExpressionTimes(delays, 1.0, 0.4, 1.6);
    for (const uint8_t b : {uint8_t{kLevel0}, uint8_t{kLevel1}}) {
        std::vector<uint8_t> state = {kLevel1, b, kLevelX};
        CPinDelayInputs inputs;
        inputs.state = &state;
        uint32_t triple[3] = {0, 0, 0};
        ASSERT_TRUE(EvaluateDelay(delays.rules[0].program, inputs, triple));
        EXPECT_EQ(triple[1], b == kLevel1 ? 1u : 2u);
    }
    // Nesting beyond 2000 levels is refused with a message, never a crash.
    std::string deep;
    for (int k = 0; k < 2500; ++k)
        deep += "(";
    EXPECT_EQ(CompileLogicExpression("LOGIC: Y = {" + deep + "A}", {"A", "B", "Y"}, 2, compiled, error), kMsgExprExpecting);
    EXPECT_EQ(error.first, "at most 2000 nested levels");
}

} // namespace
