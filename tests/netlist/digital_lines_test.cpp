#include "netlist/digital_primitives.h"

#include "../support/recording_presenter.h"
#include "run/component_expand.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class DigitalLinesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(run_.InitLevels(), kStatusOk); }

    // The elements of the run in the order they were made.
    std::vector<CCirRecord*> Elements()
    {
        std::vector<CCirRecord*> all;
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next)
            all.push_back(ObjectOfNode(node));
        return all;
    }
    // The node names bound to the element's pins, joined by blanks.
    std::string Pins(const CCirRecord* element)
    {
        std::string text;
        for (const CElementPin& pin : element->pins)
            text += (text.empty() ? "" : " ") + (run_.nodes.PinName(pin).empty() ? "-" : run_.nodes.PinName(pin));
        return text;
    }
    std::string Attr(const CCirRecord* element, int id) { return element->GetAttrValue(CirAttr(id)); }
    std::string FirstMessage() const
    {
        if (env_.presenter.boxes.empty())
            return "<none>";
        const std::string& text = env_.presenter.boxes[0].text;
        return text.substr(0, text.find('\n'));
    }

    MessageEnvironment env_;
    CThread run_;
};

TEST_F(DigitalLinesTest, AnInputInterfaceLineReadsCompletely)
{
    ASSERT_EQ(run_.AddDigitalInputLine("N1 1 0 5 DINMOD DGTLNET=D1 DIOMOD IS=1"), kStatusOk) << FirstMessage();
    const std::vector<CCirRecord*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    const CCirRecord* n1 = elements[0];
    EXPECT_EQ(n1->compKind, kCompKindDigitalInput);
    EXPECT_EQ(Pins(n1), "1 0 5 D1");
    EXPECT_EQ(ElementPinNode(run_, *n1, 1), 0);   // ground
    EXPECT_EQ(Attr(n1, kAttrPart), "N1");
    EXPECT_EQ(Attr(n1, kAttrModel), "DINMOD");
    EXPECT_EQ(Attr(n1, kAttrIoModel), "DIOMOD");
    EXPECT_EQ(Attr(n1, kAttrIs), "1");
    EXPECT_TRUE(env_.presenter.boxes.empty());
}

TEST_F(DigitalLinesTest, AnOutputInterfaceLineHasTwoAnalogNodes)
{
    ASSERT_EQ(run_.AddDigitalOutputLine("O1 3 0 DOUTMOD DGTLNET=Q DIOMOD"), kStatusOk) << FirstMessage();
    const CCirRecord* o1 = Elements().at(0);
    EXPECT_EQ(o1->compKind, kCompKindDigitalOutput);
    EXPECT_EQ(Pins(o1), "3 0 Q");
    EXPECT_EQ(Attr(o1, kAttrModel), "DOUTMOD");
    EXPECT_EQ(Attr(o1, kAttrIoModel), "DIOMOD");
}

TEST_F(DigitalLinesTest, InterfaceLineFaultsAreNamed)
{
    struct Case {
        bool input;
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {true, "N1 1 0 5 DINMOD D1 DIOMOD", "Expecting 'DGTLNET' but found 'D1'."},
        {true, "N1 1 0 5 DINMOD", "Expecting 'DGTLNET' but found 'nothing'."},
        {true, "N1 1 0 5 DINMOD DGTLNET D1 DIOMOD", "Expecting '='."},
        {true, "N1 1 0 5 DINMOD DGTLNET=D1 DIOMOD IS 1", "Expecting '=' to follow 'IS'."},
        {true, "N1 1 0", "Missing nodes."},
        {false, "O1 3 0 DOUTMOD DGTLNET=Q DIOMOD EXTRA", "Extra text 'EXTRA' found."},
        {false, "O1 3 0 DOUTMOD NET=Q DIOMOD", "Expecting 'DGTLNET' but found 'NET'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        env_.presenter.boxes.clear();
        CThread run;
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        const int rc = c.input ? run.AddDigitalInputLine(c.line) : run.AddDigitalOutputLine(c.line);
        EXPECT_EQ(rc, kStatusAlreadyReported);
        EXPECT_EQ(FirstMessage(), c.message);
        // The element stays in place.
        EXPECT_NE(run.Circuit().objectList.head, nullptr);
    }
}

TEST_F(DigitalLinesTest, AGateTakesItsNodesAndModels)
{
    ASSERT_EQ(run_.AddDigitalPrimitive("U1 AND(2) $G_DPWR $G_DGND IN1 IN2 OUT D0_GATE IO_STD MNTYMXDLY=2"),
              kStatusOk)
        << FirstMessage();
    const std::vector<CCirRecord*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    const CCirRecord* u1 = elements[0];
    ASSERT_NE(run_.DigitalDefOf(u1), nullptr);
    EXPECT_EQ(run_.DigitalDefOf(u1)->type, "AND");
    EXPECT_EQ(run_.DigitalDefOf(u1)->params, (std::vector<int32_t>{2}));
    EXPECT_EQ(run_.DigitalDefOf(u1)->pinCount, 3);
    EXPECT_EQ(Pins(u1), "IN1 IN2 OUT");
    EXPECT_EQ(Attr(u1, 10), "$G_DPWR");   // POWER NODE
    EXPECT_EQ(Attr(u1, 11), "$G_DGND");   // GROUND NODE
    EXPECT_EQ(Attr(u1, 6), "D0_GATE");    // TIMING MODEL
    EXPECT_EQ(Attr(u1, kAttrIoModel), "IO_STD");
    EXPECT_EQ(Attr(u1, 8), "2");          // MNTYMXDLY
}

TEST_F(DigitalLinesTest, AGateArrayBecomesOneElementPerGate)
{
    ASSERT_EQ(run_.AddDigitalPrimitive("U2 NANDA(2,4) VCC 0 A1 B1 A2 B2 A3 B3 A4 B4 Y1 Y2 Y3 Y4 TM IOM"), kStatusOk)
        << FirstMessage();
    const std::vector<CCirRecord*> elements = Elements();
    ASSERT_EQ(elements.size(), 4u);
    const char* parts[] = {"U2", "U2__1", "U2__2", "U2__3"};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Attr(elements[k], kAttrPart), parts[k]);
        ASSERT_NE(run_.DigitalDefOf(elements[k]), nullptr);
        EXPECT_EQ(run_.DigitalDefOf(elements[k])->type, "NAND");
        EXPECT_EQ(run_.DigitalDefOf(elements[k])->params, (std::vector<int32_t>{2}));
        // The gates share one definition.
        EXPECT_EQ(elements[k]->compDef, elements[0]->compDef);
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(Pins(elements[k]), "A" + n + " B" + n + " Y" + n);
        EXPECT_EQ(Attr(elements[k], 6), "TM");
        EXPECT_EQ(Attr(elements[k], kAttrIoModel), "IOM");
    }
}

TEST_F(DigitalLinesTest, FlipFlopsShareTheirControlNodes)
{
    ASSERT_EQ(run_.AddDigitalPrimitive("U3 DFF(2) VCC 0 PRE CLR CLK D1 D2 Q1 Q2 QB1 QB2 TM IOM"), kStatusOk)
        << FirstMessage();
    const std::vector<CCirRecord*> elements = Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(Pins(elements[0]), "PRE CLR CLK D1 Q1 QB1");
    EXPECT_EQ(Pins(elements[1]), "PRE CLR CLK D2 Q2 QB2");
    EXPECT_EQ(ElementPinNode(run_, *elements[0], 2), ElementPinNode(run_, *elements[1], 2));
}

TEST_F(DigitalLinesTest, TristateArraysShareTheEnable)
{
    ASSERT_EQ(run_.AddDigitalPrimitive("U4 BUF3A(2) VCC 0 I1 I2 EN O1 O2 TM IOM"), kStatusOk) << FirstMessage();
    const std::vector<CCirRecord*> elements = Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(Pins(elements[0]), "I1 EN O1");
    EXPECT_EQ(Pins(elements[1]), "I2 EN O2");
}

TEST_F(DigitalLinesTest, ExpressionPrimitivesKeepTheirText)
{
    ASSERT_EQ(run_.AddDigitalPrimitive("U5 LOGICEXP(2,1) VCC 0 A B Y D0 IOM LOGIC: Y = { A & B }"), kStatusOk)
        << FirstMessage();
    const CCirRecord* u5 = Elements().at(0);
    EXPECT_EQ(Pins(u5), "A B Y");
    // Joined as an expression: no blank before or after '='.
    EXPECT_EQ(Attr(u5, 15), "LOGIC: Y={ A & B }");

    ASSERT_EQ(run_.AddDigitalPrimitive("U6 STIM(1,1) VCC 0 S IOM TIMESTEP=10NS 0 1 10NS 0"), kStatusOk)
        << FirstMessage();
    const CCirRecord* u6 = Elements().at(1);
    EXPECT_EQ(Pins(u6), "S");
    EXPECT_EQ(Attr(u6, 12), "1");        // FORMAT
    EXPECT_EQ(Attr(u6, 14), "10NS");     // TIMESTEP
    EXPECT_EQ(Attr(u6, 13), "0 1 10NS 0");   // COMMAND
}

// The rest of a LOGICEXP, PINDLY, CONSTRAINT or STIM line is one expression text: a blank after each
// token except before ')', '=' or ',' and after '(', '=' or ','; LOG is the natural logarithm LN
// unless the text is SPICE3; one pair of parentheses around a whole logic text goes.
TEST_F(DigitalLinesTest, TheRestOfAnExpressionLineIsJoinedAsAnExpression)
{
    struct Case {
        const char* line;
        int dialect;
        int attribute;
        const char* text;
    };
    const Case cases[] = {
        {"U1 LOGICEXP(1,1) VCC 0 A Y D0 IOM LOGIC: Y = { LOG ( A ) }", kDialectPSpice, 15, "LOGIC: Y={ LN (A) }"},
        {"U1 LOGICEXP(1,1) VCC 0 A Y D0 IOM LOGIC: Y = { LOG ( A ) }", kDialectSpice3, 15, "LOGIC: Y={ LOG (A) }"},
        {"U1 LOGICEXP(1,1) VCC 0 A Y D0 IOM LOGIC: Y = { LOG ( A ) }", kDialectHSpice, 15, "LOGIC: Y={ LN (A) }"},
        {"U1 LOGICEXP(1,1) VCC 0 A Y D0 IOM ( LOGIC: Y = { ~ A } )", kDialectPSpice, 15, "LOGIC: Y={ ~ A }"},
        {"U1 PINDLY(1,0,0) VCC 0 A Y IOM PINDLY: Y = { DELAY ( 1NS , 2NS , 3NS ) }", kDialectPSpice, 16,
         "PINDLY: Y={ DELAY (1NS,2NS,3NS) }"},
        {"U1 CONSTRAINT(1) VCC 0 D IOM WIDTH: NODE = D MIN_HI = 10NS", kDialectPSpice, 17,
         "WIDTH: NODE=D MIN_HI=10NS"},
        {"U1 STIM(1,1) VCC 0 S IOM 0NS 0 LABEL = START", kDialectPSpice, 13, "0NS 0 LABEL=START"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CThread run;
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        run.spiceDialect = c.dialect;
        ASSERT_EQ(run.AddDigitalPrimitive(c.line), kStatusOk) << FirstMessage();
        ASSERT_NE(run.Circuit().objectList.head, nullptr);
        EXPECT_EQ(Attr(ObjectOfNode(run.Circuit().objectList.head), c.attribute), c.text);
    }
}

TEST_F(DigitalLinesTest, PrimitiveFaultsAreNamed)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"U1 AND(X) VCC 0 A B Y TM IOM", "Illegal number 'X'."},
        {"U1 FOO VCC 0 A Y", "Unknown component FOO."},
        {"U1 AND 2 VCC 0 A B Y TM IOM", "Expecting '('."},
        {"U1 AND(2 VCC 0 A B Y TM IOM", "Expecting ')'."},
        {"U1 ANDA(2) VCC 0 A B Y TM IOM", "Expecting ','."},
        {"U1 AND() VCC 0 A B Y TM IOM", "Expecting 'value'."},
        {"U1 ANDA(2,0) VCC 0 TM IOM", "Illegal number of gates."},
        {"U1 AND(2) VCC 0 A B", "Missing nodes."},
        {"U1 LOGICEXP(1,1) VCC 0 0 Y TM IOM", "Can't use 0 for a digital node name."},
        {"U1 INV VCC 0 A Y TM IOM MORE", "Extra text 'MORE' found."},
        {"U1 INV VCC 0 A Y TM IOM MNTYMXDLY 2", "Expecting '='."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        env_.presenter.boxes.clear();
        CThread run;
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        EXPECT_EQ(run.AddDigitalPrimitive(c.line), kStatusAlreadyReported);
        EXPECT_EQ(FirstMessage(), c.message);
    }
}

} // namespace
