// The result checks of worst-case ("/WC") and optimizer ("/OPTIMIZE") batch lines: the lists read
// into their records, every way a list can be wrong said in the report with the circuit's name in
// front, and a line whose list reads telling that its analysis cannot be run yet.
#include "app/batch_checks.h"
#include "batch_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reading {
    std::string rest;
    std::vector<std::string> messages;
    int status = 0;
};

// The reader keeps a reference to messages, so the vector must outlive it. With the name "a.cir"
// (5 characters) and a width of 8, each message starts with the name and three spaces, which is
// the prefix the expected texts below carry.
CBatchCheckReader Reader(std::vector<std::string>& messages)
{
    CBatchCheckReader reader;
    reader.recordName = "a.cir";
    reader.width = 8;
    reader.report = [&messages](const std::string& text) { messages.push_back(text); };
    return reader;
}

// A list is an analysis switch followed by its /Output entries, each with one or more targets; the
// next analysis switch starts a new record. Here /T gives the first record with two outputs and
// /DCOP the second with one.
TEST(BatchChecksTest, AWorstCaseListReadsIntoItsRecords)
{
    std::vector<std::string> messages;
    CBatchCheckReader reader = Reader(messages);
    std::vector<BatchWcCheck> checks;
    std::string text = "/T /Output=\"V(OUT)\" /RSS_HIGH /ErrorTol=1m /Value=2*0.51 /eva_low /Value=0.9 /ErrorTol=.01 "
                       "/Output=\"I(R1)\" /MCA_LOW /Value=1u /ErrorTol=1n /DCOP /Output=\"V(1)\" /RSS_LOW /Value=1 /ErrorTol=0";
    // The stream after the assertion is evaluated only on failure; the empty() test keeps
    // messages[0] from being read when parsing failed without a message.
    ASSERT_EQ(ParseWcCheckList(text, reader, checks), 0) << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(reader.reported);
    // The parser takes the text by reference and removes what it has read, so an empty string
    // means that nothing of the list was left over.
    EXPECT_TRUE(text.empty());
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].analysis, 0);
    EXPECT_EQ(checks[1].analysis, 9);
    ASSERT_EQ(checks[0].outputs.size(), 2u);
    EXPECT_EQ(checks[0].outputs[0].expression, "V(OUT)");
    ASSERT_EQ(checks[0].outputs[0].targets.size(), 2u);
    EXPECT_EQ(checks[0].outputs[0].targets[0].measure, 1);        // RSS_HIGH, ErrorTol before Value
    // 2*0.51 = 1.02, so the whole text after '=' goes through the evaluator and not only its
    // leading number.
    EXPECT_DOUBLE_EQ(checks[0].outputs[0].targets[0].value, 1.02); // an expression is evaluated
    EXPECT_DOUBLE_EQ(checks[0].outputs[0].targets[0].tolerance, 1e-3);
    EXPECT_EQ(checks[0].outputs[0].targets[1].measure, 2);        // EVA_LOW, in any case
    EXPECT_DOUBLE_EQ(checks[0].outputs[1].targets[0].value, 1e-6);
    EXPECT_EQ(checks[0].outputs[1].targets[0].measure, 4);
}

// /Find and /That entries of one analysis go into separate vectors, however they are mixed in the
// list, and the order of /Optimized and /ErrorTol within an entry is free, as /That shows with its
// tolerance first.
TEST(BatchChecksTest, AnOptimizerListReadsIntoItsRecords)
{
    std::vector<std::string> messages;
    CBatchCheckReader reader = Reader(messages);
    std::vector<BatchOptimizeCheck> checks;
    std::string text = "/A /Find=\"R1\" /Optimized=1k /ErrorTol=1 /That=\"VDB(OUT)\" /ErrorTol=0.1 /Optimized=-3 "
                       "/PercentError=0 /ErrorTol=0.5 /DYDC /Find=\"C1\" /Optimized=1u /ErrorTol=1n";
    ASSERT_EQ(ParseOptimizeCheckList(text, reader, checks), 0) << (messages.empty() ? "" : messages[0]);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].analysis, 1);
    EXPECT_EQ(checks[1].analysis, 7);
    ASSERT_EQ(checks[0].find.size(), 1u);
    EXPECT_EQ(checks[0].find[0].expression, "R1");
    EXPECT_DOUBLE_EQ(checks[0].find[0].optimized, 1000.0);
    ASSERT_EQ(checks[0].that.size(), 1u);
    EXPECT_DOUBLE_EQ(checks[0].that[0].optimized, -3.0);
    EXPECT_DOUBLE_EQ(checks[0].that[0].tolerance, 0.1);
    // The list asks for a percent error of 0, which the value alone could not tell from no request
    // at all; the flag makes the difference, and for /DYDC it stays false.
    EXPECT_TRUE(checks[0].percentErrorGiven);
    EXPECT_DOUBLE_EQ(checks[0].percentErrorTolerance, 0.5);
    EXPECT_FALSE(checks[1].percentErrorGiven);
}

TEST(BatchChecksTest, EveryWrongListSaysWhatIsWrong)
{
    // The quote after these 100 characters is present, yet the expected message is the one for a
    // missing ending quote: an expression this long is refused in the same way as an unclosed one.
    const std::string longExpression(100, 'V');
    struct Case {
        bool optimize;
        std::string text;
        std::string message;
    };
    // The texts are compared whole, with padding and newline. The accepted analysis switches
    // depend on the kind of list: /DCOP opens a worst-case record but is refused for the
    // optimizer, whose message names /DYAC and /DYDC instead. A bare "/" is told as missing, not
    // as unexpected.
    const std::vector<Case> cases = {
        {false, "/X /Output=\"V(1)\"", "a.cir   Error unexpected /X. Missing Analysis type /T,/A,/D or /DCOP\n"},
        {false, "/ /Output=\"V(1)\"", "a.cir   Error missing Analysis type /T,/A,/D or /DCOP\n"},
        {false, "/T", "a.cir   Error missing /Output for /WC /T\n"},
        {false, "/T /Output \"V(1)\"", "a.cir   Error missing '=' for /Output Value\n"},
        {false, "/T /Output=V(1)", "a.cir   Error missing Quote for /Output Value\n"},
        {false, "/T /Output=\"V(1)", "a.cir   Error missing ending Quote for /Output Value\n"},
        {false, "/T /Output=\"" + longExpression + "\" /RSS_LOW /Value=1 /ErrorTol=1",
         "a.cir   Error missing ending Quote for /Output Value\n"},
        {false, "/T /Output=\"V(1)\"",
         "a.cir   Error following an /Output=\"V(1)\" there must be one of the following: "
         "/RSS_LOW,/RSS_HIGH,/EVA_LOW,/EVA_HIGH,/MCA_LOW, or /MCA_HIGH\n"},
        {false, "/T /Output=\"V(1)\" /RSS_HIGH /Value=1", "a.cir   Error missing /ErrorTol=<value>\n"},
        {false, "/T /Output=\"V(1)\" /RSS_HIGH /ErrorTol=1", "a.cir   Error missing /Value=<value>\n"},
        {false, "/T /Output=\"V(1)\" /RSS_HIGH /Value 1", "a.cir   Error missing '=' for /Value Value\n"},
        {true, "/DCOP /Find=\"R1\"", "a.cir   Error unexpected /DCOP. Missing Analysis type /T,/A,/D,/DYAC or /DYDC\n"},
        {true, "/T", "a.cir   Error need at least one /Find, /That or /PercentError for /OPTIMIZE /T\n"},
        {true, "/T /PercentError=1", "a.cir   Error missing /ErrorTol for /PercentError\n"},
        {true, "/T /Find=\"R1\" /ErrorTol=1", "a.cir   Error missing /Optimized=<value>\n"},
        {true, "/T /That=\"R1\" /Optimized=1", "a.cir   Error missing /ErrorTol=<value>\n"},
        {true, "/T /Find \"R1\"", "a.cir   Error missing '=' for /Find Value\n"},
        {true, "/T /That=R1", "a.cir   Error missing Quote for /That Value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> messages;
        CBatchCheckReader reader = Reader(messages);
        // The parser shortens its argument, so it gets a copy of the constant case.
        std::string text = c.text;
        std::vector<BatchWcCheck> wc;
        std::vector<BatchOptimizeCheck> optimize;
        const int status = c.optimize ? ParseOptimizeCheckList(text, reader, optimize)
                                      : ParseWcCheckList(text, reader, wc);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(reader.reported);
        // Exactly one message: reading stops at the first mistake, and no follow-up error is added
        // on the way out.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
    }
}

TEST(BatchChecksTest, AValueThatDoesNotEvaluateSaysWhyForItsSwitch)
{
    std::vector<std::string> messages;
    CBatchCheckReader reader = Reader(messages);
    std::vector<BatchWcCheck> checks;
    std::string text = "/T /Output=\"V(1)\" /RSS_LOW /Value=NOSUCH_SYMBOL+1 /ErrorTol=1";
    EXPECT_EQ(ParseWcCheckList(text, reader, checks), 1);
    ASSERT_EQ(messages.size(), 1u);
    // A search from position 0 backwards matches only at the start of the message. Just this
    // prefix and the ending are checked, which leaves the evaluator free to word the middle.
    EXPECT_EQ(messages[0].rfind("a.cir   ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(" for /Value\n"), std::string::npos) << messages[0];
    // The evaluator's message is not the list's own: the batch line says where reading stopped.
    EXPECT_FALSE(reader.reported);
    // The failing /Value and its expression are already taken from the text when the error
    // returns, so what remains starts at the next switch.
    EXPECT_EQ(text, "/ErrorTol=1");
}

// Since the reader leaves reported false for an evaluator error, the batch line adds its own
// message, built from the rest of the text: here "/ErrorTol=1".
TEST_F(BatchRunTest, AValueThatDoesNotEvaluateIsFollowedByWhereReadingStopped)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /WC /T /Output=\"V(1)\" /RSS_LOW /Value=NOSUCH_SYMBOL+1 /ErrorTol=1\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas(" for /Value\n")) << report;
    EXPECT_TRUE(ReportHas("a.cir   Error unknown command for /WC starting at /ErrorTol=1\n")) << report;
    EXPECT_TRUE(runner.runs.empty());
}

// No report function is set on this reader, so the error must pass without calling one, while the
// return value and the reported flag still tell of it.
TEST(BatchChecksTest, TheCountPassWritesNothing)
{
    CBatchCheckReader reader;
    reader.recordName = "a.cir";
    std::vector<BatchWcCheck> checks;
    std::string text = "/X";
    EXPECT_EQ(ParseWcCheckList(text, reader, checks), 1);
    EXPECT_TRUE(reader.reported);   // and nothing was written anywhere
}

// One batch line calls the runner once for each analysis in its list, in list order: /T and /A
// give 0 and 1, /D and /DYAC give 2 and 6. The recording runner returns its default sample result,
// which the batch counts as a success.
TEST_F(BatchRunTest, WorstCaseAndOptimizerLinesRunEachAnalysisOfTheirLists)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /WC /T /Output=\"V(1)\" /RSS_HIGH /Value=1 /ErrorTol=0.1 /A /Output=\"VDB(1)\" "
                       "/EVA_LOW /Value=-3 /ErrorTol=1\n"
                       "a.cir /OPTIMIZE /D /PercentError=0 /ErrorTol=1 /DYAC /Find=\"R1\" /Optimized=1 /ErrorTol=1\n"),
              kBatchExitOk)
        << report;
    const std::vector<std::pair<std::string, int>> expected = {{"a.cir", 0}, {"a.cir", 1}};
    EXPECT_EQ(runner.worstCases, expected);
    // The dynamic modes' optimizations run as the analyses' do.
    const std::vector<std::pair<std::string, int>> optimized = {{"a.cir", 2}, {"a.cir", 6}};
    EXPECT_EQ(runner.optimizations, optimized);
    EXPECT_EQ(report.find("/WC /T was not run"), std::string::npos) << report;
    EXPECT_EQ(report.find("was not run"), std::string::npos) << report;
    // Only RunAnalysis adds to runs, so an empty vector shows that neither line was also run as a
    // plain analysis.
    EXPECT_TRUE(runner.runs.empty());
}

// The first line lacks /ErrorTol and the second is valid: the exit code still tells of the error,
// although the later line ran.
TEST_F(BatchRunTest, ALineWhoseChecksDoNotReadRunsNothingAndTheBatchGoesOn)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /WC /T /Output=\"V(1)\" /RSS_HIGH /Value=1\na.cir /T\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("a.cir   Error missing /ErrorTol=<value>\n")) << report;
    // The message of the list is the only one for the line.
    EXPECT_EQ(report.find("unknown command"), std::string::npos) << report;
    // A single run with analysis 0 can only come from the second line's /T, because a worst case
    // would be recorded in worstCases.
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].analysis, 0);
}

} // namespace
