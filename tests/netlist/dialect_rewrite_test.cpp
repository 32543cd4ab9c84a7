#include "netlist/dialect_rewrite.h"

#include "netlist/run_object.h"
#include "netlist/spice_translation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/token_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Node-name texts "IN" (analog node 5) and "CLK" (digital, pin "CLKIN") on level 1; interface texts
// are "N<number>", except node 9's, "9".
class FakeTranslation : public CSpiceTextTranslation {
public:
    bool IsTranslating(const CThread&) const override { return translating; }
    bool FindNodeNameText(const CThread&, const char* name, int level, CNodeNameTextRef& out) const override
    {
        if (level != 1)
            return false;
        if (std::strcmp(name, "IN") == 0) {
            out = {5, false, {}};
            return true;
        }
        if (std::strcmp(name, "CLK") == 0) {
            out = {2, true, "CLKIN"};
            return true;
        }
        return false;
    }
    std::string InterfaceText(const CThread&, int nodeNumber, int, int) const override
    {
        return nodeNumber == 9 ? "9" : "N" + std::to_string(nodeNumber);
    }
    bool translating = true;
};

std::string Take(char* owned)
{
    std::string result = owned ? owned : "<null>";
    str_free(&owned);
    return result;
}

const char* DialectName(int dialect)
{
    switch (dialect) {
    case kDialectSpice2G: return "SPICE2G";
    case kDialectPSpice: return "PSPICE";
    case kDialectSpice3: return "SPICE3";
    case kDialectHSpice: return "HSPICE";
    case kDialectOndxSpice: return "ONDXSPICE";
    default: return "other";
    }
}

class DialectRewriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Analog nodes 1 OUT, 2 A; digital node 1 Q.
        run.nameTables.nodeTable = {{"OUT", 0, 1}, {"A", 0, 1}, {"Q", 0, 1}};
        run.nameTables.analogNodes = {0, 1};
        run.nameTables.digitalNodes = {2};
    }
    void TearDown() override
    {
        SetSpiceTextTranslation(nullptr);
        SpiceWriteDialect = kDialectPSpice;
    }

    std::string Read(const char* text, int dialect = kDialectPSpice)
    {
        run.spiceDialect = dialect;
        std::string result = text;
        EXPECT_EQ(run.NormalizeMeasureText(result), 0);
        return result;
    }

    std::string Write(const char* text, int dialect, int flags = 0)
    {
        SpiceWriteDialect = dialect;
        CTokenTable tokens;
        EXPECT_EQ(tokens.Tokenize(text, 0), 0);
        return Take(run.TranslateExpressionTokens(tokens, 1, flags));
    }

    CThread run;
    FakeTranslation translation;
};

TEST_F(DialectRewriteTest, SuffixedNodeFunctionsAreExpandedWhenRead)
{
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"VDB(OUT)", "DB(V(OUT))"},
        {"VM(3)", "MAG(V(3))"},
        {"IP(R1)", "PH(I(R1))"},
        {"VR(2)", "RE(V(2))"},
        {"vi(2)", "IM(v(2))"},
        {"IG(Q1)", "IG(Q1)"},                  // IG is no suffixed function
        {"VG(2)", "GD(V(2))"},
        {"VDB(2,3)", "DB(V(2,3))"},
        {"VP([A],[B])", "PH(V(A,B))"},         // brackets go
        {"V([OUT])", "V(OUT)"},
        {"IMG(X)", "IMG(X)"},
        {"VX(2)", "VX(2)"},                    // X is no suffix
        {"VDB(2,3,4)", "VDB(2,3,4)"},          // at most two nodes
        {"VDB(2", "VDB(2"},
        {"DB(V(2))", "DB(V(2))"},
        {".PRINT AC VM(1) VP(1)", ".PRINT AC MAG(V(1)) PH(V(1))"},
        // The blanks stay where they were written; what a name is glued to stays in front.
        {".MEAS AC m  MAX  VM( 3 )", ".MEAS AC m MAX MAG(V( 3 ))"},
        {"MAX 'VM(3)'", "MAX 'MAG(V(3))'"},
        {"MAX {2*VDB(3)/IM(R1)}", "MAX {2*DB(V(3))/MAG(I(R1))}"},
        {"FIND 'V(OUT)@1' AT=1m", "FIND 'V(OUT)@1' AT=1m"},
        {"FIND {V(OUT)-V(OUT)@@2}", "FIND {V(OUT)-V(OUT)@@2}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text), c.read);
    }
}

TEST_F(DialectRewriteTest, TheProgramsOwnDialectIsLeftAsWritten)
{
    EXPECT_EQ(Read("VDB(OUT) [A]", kDialectOndxSpice), "VDB(OUT) [A]");
    EXPECT_EQ(Write("VDB ( OUT ) + ATN(X)+LN(2)", kDialectOndxSpice), "VDB(OUT)+ATN(X)+LN(2)");
}

// The whole rewrite table, written for each dialect and read back from it.
TEST_F(DialectRewriteTest, RewriteTableInBothDirections)
{
    const struct {
        int dialect;
        const char* program;   // this program's notation
        const char* written;   // as written for the dialect
        const char* readBack;  // the written text read back (null: not a read rule)
    } cases[] = {
        {kDialectPSpice, "DB(V(OUT))", "VDB(OUT)", "DB(V(OUT))"},
        {kDialectSpice3, "DB(V(OUT))", "VDB(OUT)", "DB(V(OUT))"},
        {kDialectHSpice, "DB(V(2,3))", "VDB(2,3)", "DB(V(2,3))"},
        {kDialectSpice2G, "db(v(2))", "VDB(2)", "DB(V(2))"},
        {kDialectPSpice, "MAG(V(3))", "VM(3)", "MAG(V(3))"},
        {kDialectPSpice, "PH(I(R1))", "IP(R1)", "PH(I(R1))"},
        {kDialectPSpice, "RE(V(2))", "VR(2)", "RE(V(2))"},
        {kDialectPSpice, "GD(V(2))", "VG(2)", "GD(V(2))"},
        // IM is renamed before collapsing: the imaginary part stays a function.
        {kDialectPSpice, "IM(V(2))", "IMG(V(2))", nullptr},
        {kDialectSpice3, "IM(X)", "IMG(X)", nullptr},
        {kDialectSpice2G, "ATN(X)", "ATAN(X)", nullptr},
        {kDialectPSpice, "ATN(X)", "ATAN(X)", nullptr},
        {kDialectSpice3, "ATN(X)", "ATAN(X)", nullptr},
        {kDialectHSpice, "ATN(X)", "ATAN(X)", nullptr},
        {kDialectPSpice, "LN(X)", "LOG(X)", nullptr},
        {kDialectPSpice, "LOG(X)", "LOG10(X)", nullptr},
        {kDialectHSpice, "LOG10(X)", "LOG10(X)", nullptr},
        {kDialectSpice3, "LN(X)", "LN(X)", nullptr},
        {kDialectSpice3, "LOG10(X)", "LOG(X)", nullptr},
        {kDialectSpice3, "LOG(X)", "LOG(X)", nullptr},
        {kDialectPSpice, "2*PI", "2*3.14159265358979323846", nullptr},
        {kDialectSpice3, "SIN(T)", "SIN(TIME)", nullptr},
        {kDialectHSpice, "POW(A,2)", "PWR(A,2)", nullptr},
        {kDialectPSpice, "VAP+VAM", "VA+VA", nullptr},
        {kDialectSpice3, "VBP*VBM", "VB*VB", nullptr},
        // Names inside a node list are nodes, never functions.
        {kDialectPSpice, "V(T)+V(PI)", "V(T)+V(PI)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(DialectName(c.dialect)) + " " + c.program);
        const std::string written = Write(c.program, c.dialect);
        EXPECT_EQ(written, c.written);
        if (c.readBack) {
            EXPECT_EQ(Read(written.c_str(), c.dialect), c.readBack);
        }
    }
}

TEST(FunctionRenames, Spice3HasItsOwnTable)
{
    EXPECT_EQ(FunctionRenames(kDialectSpice3).size(), 10u);
    for (int dialect : {kDialectSpice2G, kDialectPSpice, kDialectHSpice, kDialectAmbiguous})
        EXPECT_EQ(FunctionRenames(dialect).size(), 11u);
    ASSERT_EQ(SuffixFunctions().size(), 6u);
    EXPECT_STREQ(SuffixFunctions()[5].suffix, "DB");
}

TEST_F(DialectRewriteTest, InitialConditionsForSpice2GUseNodeNumbersInCapitals)
{
    SetSpiceTextTranslation(&translation);
    EXPECT_EQ(Write(".ic v(out)=1 v(a)=2", kDialectSpice2G), ".IC V (1)=1 V (2)=2");
    EXPECT_EQ(Write(".nodeset V(IN)=0", kDialectSpice2G), ".NODESET V (5)=0");
    EXPECT_EQ(Write(".ic v(out)=1", kDialectPSpice), ".ic v (out)=1");
}

TEST_F(DialectRewriteTest, PSpiceNodeNamesGoInBracketsWhenAsked)
{
    SetSpiceTextTranslation(&translation);
    EXPECT_EQ(Write("DB(V(OUT))", kDialectPSpice, kTranslateBracketNodes), "VDB([OUT])");
    EXPECT_EQ(Write("V(OUT,A)", kDialectPSpice, kTranslateBracketNodes), "V([OUT],[A])");
    EXPECT_EQ(Write("V(OUT)", kDialectPSpice), "V(OUT)");
    // A written name that begins with a digit stays bare; digital lists get the definition's pin name.
    EXPECT_EQ(Write("V(2)", kDialectPSpice, kTranslateBracketNodes), "V([N2])");
    EXPECT_EQ(Write("V(9)", kDialectPSpice, kTranslateBracketNodes), "V(9)");
    EXPECT_EQ(Write("D(CLK)", kDialectPSpice, kTranslateBracketNodes), "D(CLKIN)");
    EXPECT_EQ(Write("V(IN)", kDialectHSpice, kTranslateBracketNodes), "V(N5)");
}

// While a PSpice or SPICE3 file is written, POW(a,b) becomes a**b (SPICE3: a^b), what that file's
// .func POWER computes (a statement without braces cannot call such a function), an operand of more
// than one token or call in parentheses; elsewhere the table's PWR.
TEST_F(DialectRewriteTest, PowBecomesThePowerOperatorOnlyWhileTranslatingPSpiceOrSpice3)
{
    EXPECT_EQ(Write("POW(A,2)", kDialectPSpice), "PWR(A,2)");
    SetSpiceTextTranslation(&translation);
    EXPECT_EQ(Write("POW(A,2)", kDialectHSpice), "PWR(A,2)");
    EXPECT_EQ(Write("POW(A,2)", kDialectSpice3), "(A^2)");
    EXPECT_EQ(Write("POW(V(OUT),2)+1", kDialectPSpice), "(V(OUT)**2)+1");
    EXPECT_EQ(Write("POW(A+1,POW(B,0.5)*2)", kDialectPSpice), "((A+1)**((B**0.5)*2))");
    EXPECT_EQ(Write("LN(POW(ATN(A),-1))", kDialectPSpice), "LOG((ATAN(A)**(-1)))");
    EXPECT_EQ(Write("POW(ATN(A)+ATN(B),2)", kDialectPSpice), "((ATAN(A)+ATAN(B))**2)");
    // Not a call of two arguments: left to the table.
    EXPECT_EQ(Write("POW(A)", kDialectSpice3), "PWR(A)");
    EXPECT_EQ(Write("POW(A,B,C)", kDialectSpice3), "PWR(A,B,C)");
}

TEST_F(DialectRewriteTest, TranslateNodeName)
{
    const struct {
        int dialect;
        bool installed;
        bool translating;
        const char* name;
        int translated;
        const char* result;
    } cases[] = {
        {kDialectPSpice, true, true, "IN", 1, "N5"},        // node-name text: its interface text
        {kDialectSpice2G, true, false, "IN", 1, "5"},       // SPICE2G writes the number
        {kDialectPSpice, true, false, "CLK", 1, "CLKIN"},   // digital text: the pin name
        {kDialectPSpice, true, true, "OUT", 1, "OUT"},      // a known node keeps its name
        {kDialectPSpice, true, false, "OUT", 0, "OUT"},     // not translating
        {kDialectPSpice, false, false, "OUT", 0, "OUT"},
        {kDialectPSpice, true, true, "NONE", 0, "NONE"},
        {kDialectPSpice, true, true, "7", 1, "N7"},         // digits only: the node's interface text
        {kDialectSpice2G, true, true, "7", 0, "7"},
        {kDialectPSpice, true, true, "Q", 1, "Q"},          // a digital node
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(DialectName(c.dialect)) + " " + c.name);
        translation.translating = c.translating;
        SetSpiceTextTranslation(c.installed ? &translation : nullptr);
        SpiceWriteDialect = c.dialect;
        std::string result;
        EXPECT_EQ(run.TranslateNodeName(result, c.name, 1, 0), c.translated);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DialectRewriteTest, InterfaceNodesCountAsTranslatedWithoutTranslation)
{
    run.nameTables.nodeTable.push_back({"X$ATOD", 0, 1});
    run.nameTables.analogNodes.push_back(3);
    std::string result;
    EXPECT_EQ(run.TranslateNodeName(result, "X$ATOD", 1, 0), 1);
    EXPECT_EQ(run.TranslateNodeName(result, "$ATOD", 1, 0), 0);   // too short to be one
}

TEST(ExpandSuffixFunction, RewritesOnlyTheTokenAtIndex)
{
    CTokenTable tokens;
    ASSERT_EQ(tokens.Tokenize("VM(1) VP(1)", kTokenWords), 0);
    ASSERT_EQ(ExpandSuffixFunction(tokens, 4), 0);
    std::string joined;
    for (uint32_t i = 0; !tokens.slots[i].IsEmpty(); ++i)
        joined += std::string(tokens.Token(i)) + " ";
    EXPECT_EQ(joined, "VM ( 1 ) PH ( V ( 1 ) ) ");
    EXPECT_EQ(ExpandSuffixFunction(tokens, 99), 0);
}

TEST(BraceQuotedText, QuotesBecomeBraces)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"'A+1'", "{A+1}"}, {"''", "{}"}, {"'", "'"}, {"'A", "'A"}, {"A'", "A'"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        BraceQuotedText(text.data());
        EXPECT_EQ(text, c.result) << c.text;
    }
    BraceQuotedText(nullptr);
}

TEST(CrLf, EveryLineEndBecomesCrLf)
{
    EXPECT_EQ(Take(NormalizeCrLf("A\nB\rC\r\nD\n")), "A\r\nB\r\nC\r\nD\r\n");
    EXPECT_EQ(NormalizeCrLf("A\r\nB"), nullptr);   // nothing to do
    EXPECT_EQ(NormalizeCrLf(nullptr), nullptr);

    char* owned = str_dup("X\nY");
    EXPECT_EQ(ReplaceWithCrLf(&owned), 1);
    EXPECT_STREQ(owned, "X\r\nY");
    EXPECT_EQ(ReplaceWithCrLf(&owned), 0);
    str_free(&owned);

    char fits[6] = "X\nY";
    EXPECT_EQ(CopyWithCrLf(fits, sizeof fits), 1);
    EXPECT_STREQ(fits, "X\r\nY");
    char tight[4] = "X\nY";   // "X\r\nY" needs 5 bytes: left whole rather than cut
    EXPECT_EQ(CopyWithCrLf(tight, sizeof tight), 0);
    EXPECT_STREQ(tight, "X\nY");
}

} // namespace
