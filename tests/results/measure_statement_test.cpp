// Reading .MEASURE and .BEGIN_MEASURE lines into their records (no run: the statuses only; the
// messages are checked through the program in tests/app/measure_batch_test.cpp):
//  - the three classes with their texts, edge kinds and counts, the analysis word, quoted values;
//  - a statement of another analysis is dropped, one without an analysis word kept;
//  - every malformed form fails with 15055;
//  - block lines: parameters, defaults, the required count, AUTO_ADD, and the substitution of a call.
#include "results/measure_statement.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Parse(const std::string& text, CMeasureRecord& record, int kind = 0)
{
    CMeasureParseInput input;
    input.text = text;
    input.currentKind = kind;
    return ParseMeasureStatement(input, record);
}

TEST(MeasureStatement, TrigTargRecordHasBothSides)
{
    CMeasureRecord r;
    ASSERT_EQ(Parse(".MEASURE Tran rise1 TRIG v(1) VAL=0.5 RISE=1 TARG v(1) VAL=0.5 RISE=2", r), 0);
    EXPECT_EQ(r.measureClass, kMeasureClassTrigTarg);
    EXPECT_EQ(r.analysis, 0);
    EXPECT_EQ(r.name, "rise1");
    for (int side = 0; side < 2; ++side) {
        EXPECT_TRUE(r.given[side]);
        EXPECT_EQ(r.trigger[side], "v(1)");
        EXPECT_EQ(r.val[side], "0.5");
        EXPECT_EQ(r.edge[side], kEdgeRise);
    }
    EXPECT_EQ(r.count[0], "1");
    EXPECT_EQ(r.count[1], "2");
}

TEST(MeasureStatement, ClassesAndTexts)
{
    struct Case {
        const char* text;
        int measureClass;
        int subKind;
        const char* expression;   // class 1 expression, or the class 3 WHEN left side
    } cases[] = {
        {".MEASURE y1 FIND v(2) WHEN v(1)=0.5", kMeasureClassFindWhen, 0, "v(1)"},
        {".MEAS TRAN m MAX v(out) FROM=1m TO = 2m", kMeasureClassSingle, kMeasMax, "v(out)"},
        {".MEAS TRAN p PARAM = 2*x", kMeasureClassSingle, kMeasParam, "2*x"},
        {".MEAS TRAN q PARAM='a + b'", kMeasureClassSingle, kMeasParam, "{a + b}"},
        {".MEAS TRAN s INTEGRAL i(r1)", kMeasureClassSingle, kMeasInteg, "i(r1)"},
        {".MEAS TRAN w WHEN v(a) + v(b) = 2*v(c) FALL=LAST", kMeasureClassFindWhen, 0, "v(a) + v(b)"},
        // Blanks a netlist dialect writes between every token.
        {".MEASURE TRAN VMAX MAX V ( OUT ) FROM = 1M", kMeasureClassSingle, kMeasMax, "V( OUT )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMeasureRecord r;
        ASSERT_EQ(Parse(c.text, r), 0);
        EXPECT_EQ(r.measureClass, c.measureClass);
        EXPECT_EQ(r.subKind, c.subKind);
        EXPECT_EQ(c.measureClass == kMeasureClassSingle ? r.expression : r.whenLeft, c.expression);
    }
    CMeasureRecord r;
    ASSERT_EQ(Parse(".MEASURE y1 FIND v(2) WHEN v(1)=0.5", r), 0);
    EXPECT_EQ(r.analysis, kMeasureAnyAnalysis);
    EXPECT_EQ(r.find, "v(2)");
    EXPECT_EQ(r.whenRight, "0.5");
    EXPECT_EQ(r.edgeKind, kEdgeCross);
    EXPECT_EQ(r.edgeCount, "1");
    CMeasureRecord m;
    ASSERT_EQ(Parse(".MEAS TRAN m AVG v(out) FROM='t1*2' TO=3m", m), 0);
    EXPECT_EQ(m.fromText, "{t1*2}");
    EXPECT_EQ(m.toText, "3m");
    CMeasureRecord w;
    ASSERT_EQ(Parse(".MEAS TRAN w WHEN v(a) + v(b) = 2*v(c) FALL=LAST TD=1u", w), 0);
    EXPECT_EQ(w.whenRight, "2*v(c)");
    EXPECT_EQ(w.edgeKind, kEdgeFall);
    EXPECT_EQ(w.edgeCount, "LAST");
    EXPECT_EQ(w.tdText, "1u");
    // A first word that is no analysis is the NAME.
    CMeasureRecord op;
    ASSERT_EQ(Parse(".MEASURE OP MAX v(1)", op), 0);
    EXPECT_EQ(op.name, "OP");
    // TRIG AT= with a TARG crossing.
    CMeasureRecord a;
    ASSERT_EQ(Parse(".MEASURE a TRIG AT=1m TARG v(1) VAL=1 CROSS=1", a), 0);
    EXPECT_EQ(a.edge[0], kEdgeAt);
    EXPECT_EQ(a.at[0], "1m");
    EXPECT_TRUE(a.trigger[0].empty());
}

TEST(MeasureStatement, OtherAnalysesAreDropped)
{
    CMeasureRecord r;
    EXPECT_EQ(Parse(".MEAS AC gmax MAX db(v(out))", r, 0), 1);
    CMeasureRecord ac;
    EXPECT_EQ(Parse(".MEAS AC gmax MAX db(v(out))", ac, 1), 0);
    EXPECT_EQ(ac.analysis, 1);
    CMeasureRecord dc;
    EXPECT_EQ(Parse(".MEAS DC x MAX v(1)", dc, 7), 0);   // Dynamic DC runs DC measures
}

TEST(MeasureStatement, MalformedStatementsFail)
{
    for (const char* text : {
             ".MEASURE p PARAM =2*x FROM=1",                       // 11022
             ".MEASURE a TRIG AT=1m VAL=2 TARG v(1) VAL=1 CROSS=1",  // 11031 VAL
             ".MEASURE d DERIV v(1) FIND v(2) AT=1",               // 11033
             ".MEASURE x FIND v(1)",                               // 11028 WHEN or AT
             ".MEASURE x FOO v(1)",                                // 11024
             ".MEASURE x",                                         // 11024
             ".MEASURE x MAX v(1) FROM=1 FROM=2",                  // 11027
             ".MEASURE x MAX v(1) UNTIL 2",                        // 11021
             ".MEASURE x TRIG v(1) VAL=1 VAL=2 RISE=1",            // 11025
             ".MEASURE x TRIG v(1) VAL=1 RISE=1 FALL=1",           // 11026
             ".MEASURE x TRIG v(1) RISE=1",                        // 11028 VAL
             ".MEASURE x TRIG v(1) VAL=1",                         // 11028 edge
             ".MEASURE x TRIG v(1) VAL=1 RISE=1 TRIG v(2)",        // 11027 TRIG
             ".MEASURE x WHEN v(1)=1 RISE=1 FALL=1",               // 11029
             ".MEASURE x FIND v(1) AT=1 RISE=1",                   // 11030
             ".MEASURE x WHEN v(1)=1 TD=1 TD=2",                   // 11032
             ".MEASURE x FIND v(1) WHEN v(2)=1 FIND v(3)",         // 11034
             ".MEASURE x FIND v(1) AT=1 TD=1",                     // 11031 TD
             ".MEASURE x WHEN v(1) 1",                             // 11028 =
             ".MEASURE x WHEN v(1)=1 WHEN v(2)=2",                 // 11027 WHEN
         }) {
        SCOPED_TRACE(text);
        CMeasureRecord r;
        EXPECT_EQ(Parse(text, r), kStatusAlreadyReported);
    }
}

TEST(MeasureBlockLine, ParametersDefaultsAndRequired)
{
    CMeasureBlockDef block;
    ASSERT_EQ(ParseMeasureBlockLine(nullptr, ".BEGIN_MEASURE rise(sig, lo=0.1, hi=0.9)", {}, block), 0);
    EXPECT_EQ(block.name, "RISE");
    ASSERT_EQ(block.parameters.size(), 3u);
    EXPECT_EQ(block.parameters[0], "SIG");
    EXPECT_EQ(block.parameters[2], "HI");
    EXPECT_EQ(block.defaults[0], "");
    EXPECT_EQ(block.defaults[1], "0.1");
    EXPECT_EQ(block.required, 1);
    EXPECT_FALSE(block.autoAdd);
    CMeasureBlockDef autoBlock;
    ASSERT_EQ(ParseMeasureBlockLine(nullptr, ".BEGIN_MEASURE span AUTO_ADD", {}, autoBlock), 0);
    EXPECT_TRUE(autoBlock.autoAdd);
    EXPECT_TRUE(autoBlock.parameters.empty());
    for (const char* text : {".BEGIN_MEASURE 1abc", ".BEGIN_MEASURE", ".BEGIN_MEASURE f(a", ".BEGIN_MEASURE f(a) more"}) {
        SCOPED_TRACE(text);
        CMeasureBlockDef bad;
        EXPECT_EQ(ParseMeasureBlockLine(nullptr, text, {}, bad), kStatusAlreadyReported);
    }
}

TEST(MeasureBlockLine, CallValuesTakeTheParametersPlaces)
{
    CMeasureBlockDef block;
    ASSERT_EQ(ParseMeasureBlockLine(nullptr, ".BEGIN_MEASURE rise(sig, lo=0.1, hi=0.9)", {}, block), 0);
    // Whole words only: SIGMA and 1.5LO stay; an expression value goes in parentheses.
    EXPECT_EQ(SubstituteBlockParameters(block, {"v(1)-v(2)", "", "0.8"},
                                        ".MEAS TRAN rise TRIG sig VAL=lo RISE=1 TARG sig VAL=hi*SIGMA RISE=1"),
              ".MEAS TRAN rise TRIG (v(1)-v(2)) VAL=0.1 RISE=1 TARG (v(1)-v(2)) VAL=0.8*SIGMA RISE=1");
    EXPECT_EQ(SplitMeasureArguments(" v(a, b) , 2 ,x"), (std::vector<std::string>{"v(a, b)", "2", "x"}));
    EXPECT_TRUE(SplitMeasureArguments("").empty());
}

TEST(MeasureStatement, BracedTokensAndDisplayText)
{
    EXPECT_EQ(CopyTokenBraced(" 'V(1)*2' "), "{V(1)*2}");
    EXPECT_EQ(CopyTokenBraced("'"), "'");
    CMeasureRecord r;
    r.name = "rise";
    EXPECT_EQ(r.DisplayText(), "rise");
    r.arguments = {"V( OUT )", "0.1"};
    EXPECT_EQ(r.DisplayText(), "rise(V(OUT),0.1)");
}

} // namespace
